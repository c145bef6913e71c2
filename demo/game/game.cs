// The demo's arcade level: a maze of tiles in a scene window, a player moved by an action map,
// gems to collect (triggers), two enemies (one walks a path, one chases the player on an A*
// grid), looping music, a pause menu and a game-over screen. The best score is kept in the
// preferences folder and shown on the menu.
//
// main.cs execs this file first and calls:
//    gameCommandLine()   before opening the window (false: do not open it);
//    gameHookMenu()      once the menu is built (adds "Play" and the best score);
// The command line takes:
//    -record FILE   records this run as a journal (input, time, console lines);
//    -replay FILE   plays a recorded journal back and ends with it;
//    -shot FILE     on exit, saves the last frame as a PNG (with -record or -replay);
//    -makeLevel     rebuilds game/level.map (tools/makeLevel.cs) and quits.
// With -record or -replay the game prints its result when it ends:
//    "Game result: score S lives L position X Y after T s" (T: the game's time).

exec("./datablocks.cs");

$Game::TileSize = 5;
$Game::PlayerSpeed = 20;
$Game::ChaserSpeed = 9;
$Game::PatrolSpeed = 12;
$Game::StartTile = "1 1";
$Game::GemTiles = "4 1" TAB "8 1" TAB "12 1" TAB "18 5" TAB "13 7" TAB "1 9" TAB "6 13" TAB
                  "14 13" TAB "9 3" TAB "18 11";

// ---- start-up ---------------------------------------------------------------------------

function gameLoadPrefs()
{
   if (isFile("prefs.cs"))
      exec("prefs.cs");
   if ($pref::Demo::bestScore $= "")
      $pref::Demo::bestScore = 0;
}

function gameSavePrefs()
{
   export("$pref::Demo::*", "prefs.cs");
}

function gameCommandLine()
{
   gameLoadPrefs();
   for (%i = 1; %i < $Game::argc; %i++)
   {
      %arg = $Game::argv[%i];
      if (%arg $= "-makeLevel")
      {
         exec("tools/makeLevel.cs");
         return false;
      }
      if (%arg $= "-record" || %arg $= "-replay" || %arg $= "-shot")
      {
         %i++;
         if (%i >= $Game::argc)
         {
            error("The demo's " @ %arg @ " option needs a file name.");
            continue;
         }
         if (%arg $= "-shot")
            $Game::shotFile = $Game::argv[%i];
         else
         {
            $Game::journal = getSubStr(%arg, 1, 6);
            $Game::journalFile = $Game::argv[%i];
         }
      }
   }
   if ($Game::journal !$= "")
   {
      activatePackage(GameJournalReport);
      if ($Game::journal $= "record")
         saveJournal($Game::journalFile);
      else
      {
         if (!isFile($Game::journalFile))
            error("The journal " @ $Game::journalFile @ " does not exist.");
         playJournal($Game::journalFile, true);
      }
   }
   return true;
}

package GameJournalReport
{
   function onExit()
   {
      gameReport();
      if ($Game::shotFile !$= "" && isObject(Canvas))
         screenShot($Game::shotFile, "PNG");
      Parent::onExit();
   }
};

/// Prints the game's state: the journal tests compare it between recording and playback.
function gameReport()
{
   %pos = isObject(GamePlayer) ? GamePlayer.getPosition() : "0 0";
   echo("Game result: score " @ mFloor($Game::score) @ " lives " @ mFloor($Game::lives) @ " position " @
        mFloatLength(getWord(%pos, 0), 2) SPC mFloatLength(getWord(%pos, 1), 2) @ " after " @
        mFloatLength(getSimTime() / 1000, 1) @ " s");
}

function gameHookMenu()
{
   DemoContent.add(new GuiButtonCtrl(DemoPlayButton)
   {
      Profile = DemoButtonProfile;
      Position = "412 170";
      Extent = "200 40";
      HorizSizing = "center";
      text = "Play";
      Command = "gameStart();";
   });
   DemoContent.add(new GuiTextCtrl(DemoBestLabel)
   {
      Profile = DemoLabelProfile;
      Position = "412 600";
      Extent = "200 30";
      HorizSizing = "center";
      text = "";
   });
   gameShowBest();
   DemoSound.Command = "gameApplySound();";
   DemoVolume.Command = "gameApplySound();";
   gameStartMusic();
}

function gameShowBest()
{
   if (isObject(DemoBestLabel))
      DemoBestLabel.setText("Best score: " @ $pref::Demo::bestScore);
}

// ---- sound ------------------------------------------------------------------------------

/// Names the sound files that are missing: the game goes on without them.
function gameCheckSounds()
{
   %profiles = "GamePickupSound GameHitSound GameMusic";
   for (%i = 0; %i < getWordCount(%profiles); %i++)
   {
      %file = getWord(%profiles, %i).fileName;
      if (!isFile(%file))
         error("The sound file " @ %file @ " is missing: the game plays without it.");
   }
}

function gameStartMusic()
{
   gameCheckSounds();
   if (!$Game::music)
      $Game::music = alxPlay(GameMusic);
   if (!$Game::music)
      echo("The demo plays without music.");
   gameApplySound();
}

/// The menu's "Sound" check box and volume slider act on the music and the effects.
function gameApplySound()
{
   %volume = $pref::Demo::sound ? $pref::Demo::volume : 0;
   alxSetChannelVolume(0, %volume);
   alxSetChannelVolume(1, %volume);
   gameSavePrefs();
}

function gamePlaySound(%profile)
{
   if ($pref::Demo::sound)
      alxPlay(%profile);
}

// ---- the screens ------------------------------------------------------------------------

function gameBuildGui()
{
   new GuiControlProfile(GameBackProfile)
   {
      opaque = true;
      fillColor = "8 10 16";
   };
   new GuiControlProfile(GameDialogProfile)
   {
      opaque = true;
      fillColor = "20 30 50 230";
      border = 1;
      borderColor = "200 210 230";
      modal = true;
   };
   new GuiControlProfile(GameShadeProfile)
   {
      opaque = false;
      modal = true;
   };
   new GuiControl(GameContent)
   {
      Profile = GameBackProfile;
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";

      new k2dSceneWindow(GameWindow)
      {
         Position = "112 84";
         Extent = "800 600";
         HorizSizing = "center";
         VertSizing = "center";
      };
   };
   %panel = gameDialog(GamePauseDialog, "300 240", "Paused");
   %panel.add(gameButton(GameResumeButton, "50 100", "Resume", "gameResume();"));
   %panel.add(gameButton(GameQuitButton, "50 160", "Quit to menu", "gameEnd();"));
   %panel = gameDialog(GameOverDialog, "400 260", "Game over");
   %panel.add(new GuiTextCtrl(GameOverScore) { Profile = DemoLabelProfile; Position = "20 90"; Extent = "360 30"; });
   %panel.add(new GuiTextCtrl(GameOverBest) { Profile = DemoLabelProfile; Position = "20 125"; Extent = "360 30"; });
   %panel.add(gameButton(GameOverButton, "100 190", "Menu", "gameEnd();"));
   new ActionMap(GameMoveMap);
   %keys = "right R" TAB "d R" TAB "left L" TAB "a L" TAB "down D" TAB "s D" TAB "up U" TAB "w U";
   for (%i = 0; %i < getFieldCount(%keys); %i++)
   {
      %key = getWord(getField(%keys, %i), 0);
      %dir = getWord(getField(%keys, %i), 1);
      GameMoveMap.bindCmd(keyboard, %key, "gameKey(\"" @ %dir @ "\", 1);", "gameKey(\"" @ %dir @ "\", 0);");
   }
   GameMoveMap.bind(joystick0, "xaxis", "D", "-0.2 0.2", gameJoyX);
   GameMoveMap.bind(joystick0, "yaxis", "D", "-0.2 0.2", gameJoyY);
}

/// A modal layer over the whole window holding a centred panel with a title; returns the panel.
function gameDialog(%name, %extent, %title)
{
   %w = getWord(%extent, 0);
   %h = getWord(%extent, 1);
   %panel = new GuiControl()
   {
      Profile = GameDialogProfile;
      Position = (1024 - %w) / 2 SPC (768 - %h) / 2;
      Extent = %extent;
      HorizSizing = "center";
      VertSizing = "center";
   };
   %panel.add(new GuiTextCtrl() { Profile = DemoTextProfile; Position = "20 20"; Extent = %w - 40 SPC 50; text = %title; });
   %layer = new GuiControl(%name)
   {
      Profile = GameShadeProfile;
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";
   };
   %layer.add(%panel);
   return %panel;
}

function gameButton(%name, %position, %text, %command)
{
   return new GuiButtonCtrl(%name)
   {
      Profile = DemoButtonProfile;
      Position = %position;
      Extent = "200 40";
      text = %text;
      Command = %command;
   };
}

// ---- playing ----------------------------------------------------------------------------

function gameStart()
{
   if (!isObject(GameContent))
      gameBuildGui();
   Canvas.setContent(GameContent);
   GlobalActionMap.bindCmd(keyboard, "escape", "gameEscape();", "");
   GameMoveMap.push();
   if (isJoystickDetected())
      enableJoystick();
   $Game::keys = "";
   $Game::joyX = 0;
   $Game::joyY = 0;
   $Game::score = 0;
   $Game::lives = 3;
   $Game::paused = false;
   $Game::over = false;
   gameBuildLevel();
   echo("Game started.");
}

/// World coordinates of a tile's centre.
function gameTileCentre(%tile)
{
   %s = $Game::TileSize;
   return (-50 + %s * getWord(%tile, 0) + %s / 2) SPC (-37.5 + %s * getWord(%tile, 1) + %s / 2);
}

function gameBuildLevel()
{
   new k2dSceneGraph(GameScene);
   GameWindow.setSceneGraph(GameScene);
   GameWindow.setCurrentCameraPosition("0 0 100 75");

   %map = GameScene.getGlobalTileMap();
   if (!%map.loadTileMap("game/level.map") || %map.getTileLayerCount() < 2)
      error("The level game/level.map could not be loaded: the maze is empty.");
   else
   {
      %floor = %map.getTileLayer(0);
      %walls = %map.getTileLayer(1);
      for (%i = 0; %i < 2; %i++)
      {
         %layer = %map.getTileLayer(%i);
         %layer.setPosition("0 0");
         %layer.setSize("100 75");
      }
      %floor.setLayer(30);
      %walls.setLayer(29);
      %walls.setCollisionActive(false, true);
      %walls.setGraphGroup(1);
      $Game::walls = %walls;
   }

   new k2dAnimatedSprite(GamePlayer) { scenegraph = GameScene; Layer = 10; };
   GamePlayer.setSize("4.4 4.4");
   GamePlayer.playAnimation(GamePlayerWalk);
   GamePlayer.setCollisionDetection(CIRCLE);
   GamePlayer.setCollisionCircleSuperscribed(false);
   GamePlayer.setCollisionActive(true, true);
   // Only the walls and the enemies (graph group 1) stop the player.
   GamePlayer.setCollisionGroups(1);
   GamePlayer.setCollisionResponse(CLAMP);
   GamePlayer.setCollisionCallback(true);
   gameRespawn();

   // The turret is an active tile of the wall layer: it turns towards the player.
   if (isObject($Game::walls))
   {
      %turret = $Game::walls.setActiveTile(10, 7, k2dGunTurret);
      if (isObject(%turret))
      {
         %turret.setImageMap(GameTurretMap);
         %turret.setTrackObject(GamePlayer);
      }
      $Game::walls.setTileCollisionActive(10, 7, true);
      $Game::walls.setTileCustomData(10, 7, "10");
   }

   // The patrol walks the bottom corridor to and fro.
   new k2dPath(GamePatrolPath) { scenegraph = GameScene; };
   GamePatrolPath.addNode(gameTileCentre("2 13"));
   GamePatrolPath.addNode(gameTileCentre("17 13"));
   gameMakeEnemy(GamePatrol, "2 13");
   GamePatrolPath.attachObject(GamePatrol, $Game::PatrolSpeed, 1, 0, 1, "reverse", 0, true);
   GamePatrolPath.setOrient(GamePatrol, false);

   // The chaser follows an A* route to the player over the wall layer's blocking tiles.
   gameMakeEnemy(GameChaser, "9 10");
   new pathGrid2d(GameGrid) { scenegraph = GameScene; };
   if (isObject($Game::walls))
      GameGrid.setTileLayer($Game::walls);
   GameGrid.setDiagonalMovement(false);
   $Game::chaseEvent = schedule(400, 0, gameChase);

   // The score line over the top wall (its box is taller than the line, which starts at
   // the box's top).
   new k2dTextObject(GameHud) { scenegraph = GameScene; Layer = 0; };
   GameHud.font = "DejaVu Sans";
   GameHud.fontSizes = "26";
   GameHud.wordWrap = true;
   GameHud.setSize("90 16");
   GameHud.lineHeight = 3.2;
   GameHud.aspectRatio = 1;
   GameHud.textAlign = "Center";
   GameHud.textColor = "1 1 1 1";
   GameHud.setPosition("0 -28.6");
   gameShowHud();

   $Game::gemsLeft = 0;
   gamePlaceGems();
}

function gameMakeEnemy(%name, %tile)
{
   %enemy = new k2dAnimatedSprite(%name) { scenegraph = GameScene; Layer = 11; };
   %enemy.setSize("4.4 4.4");
   %enemy.setPosition(gameTileCentre(%tile));
   %enemy.playAnimation(GameEnemyWalk);
   %enemy.setCollisionDetection(CIRCLE);
   %enemy.setCollisionCircleSuperscribed(false);
   %enemy.setCollisionActive(false, true);
   // Nothing the player does pushes an enemy.
   %enemy.setCollisionPhysics(false, false);
   %enemy.setGraphGroup(1);
   %enemy.isEnemy = true;
   return %enemy;
}

function gamePlaceGems()
{
   for (%i = 0; %i < getFieldCount($Game::GemTiles); %i++)
   {
      %pos = gameTileCentre(getField($Game::GemTiles, %i));
      %sprite = new k2dStaticSprite() { scenegraph = GameScene; Layer = 12; };
      %sprite.setImageMap(GameGemMap);
      %sprite.setSize("2.6 2.6");
      %sprite.setPosition(%pos);
      %gem = new k2dTrigger() { scenegraph = GameScene; class = GameGem; };
      %gem.setSize("2.6 2.6");
      %gem.setPosition(%pos);
      %gem.setCollisionActiveReceive(false);
      %gem.sprite = %sprite;
      $Game::gemsLeft++;
   }
}

function GameGem::onEnter(%this, %object)
{
   if (%object != GamePlayer.getId() || $Game::over)
      return;
   $Game::score += 10;
   gameShowHud();
   gamePlaySound(GamePickupSound);
   gameBurst(%this.getPosition());
   %this.sprite.safeDelete();
   %this.safeDelete();
   $Game::gemsLeft--;
   if ($Game::gemsLeft <= 0)
      $Game::gemsEvent = schedule(1000, 0, gamePlaceGems);
}

/// A short burst of sparks where a gem was taken.
function gameBurst(%pos)
{
   %fx = new k2dParticleEffect() { scenegraph = GameScene; Layer = 5; };
   %fx.setPosition(%pos);
   %fx.setSize("2 2");
   %e = %fx.addEmitter();
   %e.setImageMap(GameSparkMap);
   %e.setIntenseParticles(true);
   %graphs = "quantity_base 120" TAB "particlelife_base 0.6" TAB "sizex_base 1.4" TAB
             "sizey_base 1.4" TAB "speed_base 14" TAB "red_life 0.5" TAB "blue_life 0.6";
   for (%i = 0; %i < getFieldCount(%graphs); %i++)
   {
      %e.selectGraph(getWord(getField(%graphs, %i), 0));
      %e.setDataKeyValue(0, getWord(getField(%graphs, %i), 1));
   }
   %e.selectGraph("visibility_life");
   %e.addDataKey(1, 0);
   %fx.setEffectLifeMode(KILL, 0.15);
   %fx.playEffect();
}

function gameShowHud()
{
   GameHud.text = "Score " @ $Game::score @ "      Lives " @ $Game::lives;
}

// ---- input and motion -------------------------------------------------------------------

function gameKey(%dir, %down)
{
   %has = strstr($Game::keys, %dir) >= 0;
   if (%down && !%has)
      $Game::keys = $Game::keys @ %dir;
   else if (!%down && %has)
      $Game::keys = strreplace($Game::keys, %dir, "");
}

function gameJoyX(%value) { $Game::joyX = %value; }
function gameJoyY(%value) { $Game::joyY = %value; }

/// The direction the keys and the stick ask for, each axis within -1..1.
function gameWantedDirection()
{
   %x = (strstr($Game::keys, "R") >= 0) - (strstr($Game::keys, "L") >= 0) + $Game::joyX;
   %y = (strstr($Game::keys, "D") >= 0) - (strstr($Game::keys, "U") >= 0) + $Game::joyY;
   return mClamp(%x, -1, 1) SPC mClamp(%y, -1, 1);
}

function GameScene::onUpdateSceneTick(%this)
{
   if (!isObject(GamePlayer))
      return;
   // The velocity is set again each tick: a wall the player slid along has clamped it.
   %dir = gameWantedDirection();
   %x = getWord(%dir, 0);
   %y = getWord(%dir, 1);
   GamePlayer.setLinearVelocity(%x * $Game::PlayerSpeed SPC %y * $Game::PlayerSpeed);
   if (%x != 0 || %y != 0)
   {
      GamePlayer.setFlipX(%x < 0);
      GamePlayer.setRotation(%x != 0 ? 0 : (%y > 0 ? 90 : 270) * (%x < 0 ? -1 : 1));
   }
   if ($Game::safeUntil !$= "" && %this.getSceneTime() >= $Game::safeUntil)
   {
      $Game::safeUntil = "";
      GamePlayer.setBlendAlpha(1);
   }
}

function gameChase()
{
   $Game::chaseEvent = schedule(400, 0, gameChase);
   if ($Game::paused || $Game::over || !isObject(GameChaser) || !isObject(GamePlayer))
      return;
   %path = GameGrid.createPath(GameChaser.getPosition(), GamePlayer.getPosition(), false, false);
   if (!isObject(%path))
      return;
   if (%path.getSteps() > 0)
      GameChaser.moveTo(%path.getNodeWorldCoords(1), $Game::ChaserSpeed, true, false, true);
   GameGrid.deletePathId(%path);
}

function GamePlayer::onCollision(%this, %other)
{
   if (!%other.isEnemy || $Game::safeUntil !$= "" || $Game::over)
      return;
   $Game::lives--;
   gameShowHud();
   gamePlaySound(GameHitSound);
   GameWindow.startCameraShake(1.5, 0.3);
   if ($Game::lives <= 0)
   {
      gameOver();
      return;
   }
   gameRespawn();
}

function gameRespawn()
{
   GamePlayer.setPosition(gameTileCentre($Game::StartTile));
   GamePlayer.setLinearVelocity("0 0");
   GamePlayer.setBlendAlpha(0.5);
   $Game::safeUntil = GameScene.getSceneTime() + 2;
}

// ---- pause, game over, back to the menu -------------------------------------------------

function gameEscape()
{
   if ($Game::over)
      gameEnd();
   else if ($Game::paused)
      gameResume();
   else
      gamePause();
}

function gamePause()
{
   $Game::paused = true;
   GameScene.setScenePause(true);
   Canvas.pushDialog(GamePauseDialog);
}

function gameResume()
{
   $Game::paused = false;
   Canvas.popDialog(GamePauseDialog);
   GameScene.setScenePause(false);
}

function gameOver()
{
   $Game::over = true;
   GameScene.setScenePause(true);
   if ($Game::score > $pref::Demo::bestScore)
   {
      $pref::Demo::bestScore = $Game::score;
      gameSavePrefs();
   }
   GameOverScore.setText("Your score: " @ $Game::score);
   GameOverBest.setText("Best score: " @ $pref::Demo::bestScore);
   Canvas.pushDialog(GameOverDialog);
   echo("Game over: score " @ $Game::score @ ".");
}

function gameEnd()
{
   cancel($Game::chaseEvent);
   cancel($Game::gemsEvent);
   Canvas.popDialog(GamePauseDialog);
   Canvas.popDialog(GameOverDialog);
   GameMoveMap.pop();
   if ($Game::score > $pref::Demo::bestScore)
   {
      $pref::Demo::bestScore = $Game::score;
      gameSavePrefs();
   }
   GameWindow.setSceneGraph();
   if (isObject(GameScene))
      GameScene.delete();
   $Game::walls = "";
   $Game::paused = false;
   $Game::over = false;
   GlobalActionMap.bindCmd(keyboard, "escape", "quit();", "");
   gameShowBest();
   Canvas.setContent(DemoContent);
   echo("Back to the menu.");
}
