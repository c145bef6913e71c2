// The demo game's image maps, animations and sounds. The level maker (tools/makeLevel.cs)
// loads them too, since the saved level names its tiles' image maps.

datablock k2dImageMapDatablock(GameTilesMap)
{
   imageName = "art/tiles.png";
   imageMode = CELL;
   cellWidth = 32;
   cellHeight = 32;
   filterMode = NONE;
};

datablock k2dImageMapDatablock(GamePlayerMap)
{
   imageName = "art/player.png";
   imageMode = CELL;
   cellWidth = 32;
   cellHeight = 32;
   filterMode = NONE;
};

datablock k2dImageMapDatablock(GameEnemyMap)
{
   imageName = "art/enemy.png";
   imageMode = CELL;
   cellWidth = 32;
   cellHeight = 32;
   filterMode = NONE;
};

datablock k2dImageMapDatablock(GameGemMap)
{
   imageName = "art/gem.png";
   imageMode = FULL;
   filterMode = NONE;
};

datablock k2dImageMapDatablock(GameSparkMap)
{
   imageName = "art/spark.png";
   imageMode = FULL;
};

datablock k2dImageMapDatablock(GameTurretMap)
{
   imageName = "art/turret.png";
   imageMode = FULL;
   filterMode = NONE;
};

datablock k2dAnimationDatablock(GameWaterAnim)
{
   imageMap = GameTilesMap;
   animationFrames = "2 3";
   animationTime = 1.2;
   animationCycle = true;
};

datablock k2dAnimationDatablock(GamePlayerWalk)
{
   imageMap = GamePlayerMap;
   animationFrames = "0 1 2 3";
   animationTime = 0.4;
   animationCycle = true;
};

datablock k2dAnimationDatablock(GameEnemyWalk)
{
   imageMap = GameEnemyMap;
   animationFrames = "0 1";
   animationTime = 0.5;
   animationCycle = true;
};

datablock AudioDescription(GameEffectDesc)
{
   volume = 1.0;
   isLooping = false;
   is3D = false;
   type = 0;
};

datablock AudioDescription(GameMusicDesc)
{
   volume = 1.0;
   isLooping = true;
   isStreaming = true;
   is3D = false;
   type = 1;
};

datablock AudioProfile(GamePickupSound)
{
   fileName = "sound/pickup.wav";
   description = GameEffectDesc;
   preload = true;
};

datablock AudioProfile(GameHitSound)
{
   fileName = "sound/hit.wav";
   description = GameEffectDesc;
   preload = true;
};

datablock AudioProfile(GameMusic)
{
   fileName = "sound/music.ogg";
   description = GameMusicDesc;
};
