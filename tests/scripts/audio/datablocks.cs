// Audio datablocks: defaults, the clamps on registration, the pointer fields and the
// networkable-description rule. No driver is needed.
datablock AudioDescription(Defaults) { type = 0; };
echo("defaults" SPC Defaults.volume SPC Defaults.isLooping SPC Defaults.referenceDistance SPC
     Defaults.maxDistance SPC Defaults.coneInsideAngle SPC Defaults.coneVector SPC Defaults.loopCount SPC Defaults.type);

datablock AudioDescription(Spatial)
{
   is3D = true;
   volume = 1.5;
   coneInsideAngle = 400;
   coneOutsideAngle = 90;
   referenceDistance = 5;
   maxDistance = 5;
   coneVector = "0 0 2";
   loopCount = -7;
   minLoopGap = 500;
   maxLoopGap = 100;
   type = 40;
};
echo("3D" SPC Spatial.volume SPC Spatial.coneInsideAngle SPC Spatial.coneOutsideAngle SPC Spatial.maxDistance SPC
     Spatial.coneVector SPC Spatial.loopCount SPC Spatial.minLoopGap SPC Spatial.maxLoopGap SPC Spatial.type);

datablock AudioDescription(Flat)
{
   coneInsideAngle = 400;
   coneOutsideAngle = 90;
   minLoopGap = -5;
   type = 12;
};
echo("2D" SPC Flat.coneInsideAngle SPC Flat.coneOutsideAngle SPC Flat.minLoopGap SPC Flat.maxLoopGap SPC Flat.type);

datablock AudioSampleEnvironment(Muffled) { occlusion = 0.5; direct = -200; };
datablock AudioEnvironment(Cave) { room = "cave"; useRoom = false; };
echo("environment" SPC Cave.room SPC Cave.useRoom SPC Cave.environmentSize SPC Cave.decayTime SPC Muffled.occlusion);

// Pointer fields read back as ids and accept only their class.
datablock AudioProfile(Shot) { filename = "shot.wav"; description = Spatial; environment = Muffled; preload = true; };
echo("profile" SPC (Shot.description == Spatial.getId()) SPC (Shot.environment == Muffled.getId()));
Shot.description = Muffled;
echo("wrong class" SPC "[" @ Shot.description @ "]");
Shot.description = "";
echo("cleared" SPC "[" @ Shot.description @ "]");

// A datablock profile cannot name a description made with new.
%local = new AudioDescription() { volume = 0.5; };
datablock AudioProfile(Bad) { filename = "x.wav"; description = %local; };
echo("refused" SPC isObject(Bad));
%ok = new AudioProfile() { filename = "x.wav"; description = %local; };
echo("local profile" SPC isObject(%ok));
quit();
