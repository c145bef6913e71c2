// ShipConfiguration datablocks: only values that differ from the default datablock's apply,
// dynamic fields are copied; datablock fields refuse datablocks of other kinds.
function onExit() {}

datablock k2dSceneObjectDatablock(Defaults) { Layer = 5; };
datablock k2dSceneObjectDatablock(ShipConfig)
{
   Layer = 5;               // equal to the default's: not applied
   Size = "3 4";            // differs: applied
   CollisionDetectionMode = "CIRCLE";
   BlendColor = "0.5 0.25 1 1";
   myTag = "hello";         // a dynamic field: copied
};
setDefaultSceneObjectDatablock(Defaults);

new k2dSceneObject(Obj);
Obj.setConfigDatablock(ShipConfig);
echo("layer " @ Obj.getLayer() @ ", size " @ Obj.getSize() @ ", detection " @ Obj.getCollisionDetection());
echo("blend " @ Obj.getBlendColor() @ ", tag " @ Obj.myTag @ ", config " @ Obj.getConfigDatablock());

// A name that is no scene-object datablock leaves the default; without a default every
// non-empty value applies.
datablock k2dSceneObjectDatablock(Other) { Layer = 5; };
setDefaultSceneObjectDatablock(NoSuchDatablock);
new k2dSceneObject(Obj1) { config = ShipConfig; };
Defaults.delete();
new k2dSceneObject(Obj2) { config = ShipConfig; };
echo("obj1 layer " @ Obj1.getLayer());
echo("obj2 layer " @ Obj2.getLayer() @ ", config field " @ Obj2.config);
Obj2.setConfigDatablock("NONE");
echo("cleared: '" @ Obj2.getConfigDatablock() @ "'");
Obj2.setConfigDatablock(NoSuchDatablock);
echo("unknown name leaves it: '" @ Obj2.getConfigDatablock() @ "'");

// The base datablock and its set.
echo("valid " @ ShipConfig.getIsValid() @ ", class " @ ShipConfig.getDatablockClassName() @ ", in set " @
     getK2DDatablockSet().isMember(ShipConfig));
echo("default config " @ ShipConfig.setDefaultConfigDatablock("Other") @ " / " @ ShipConfig.getDefaultConfigDatablock());

// A scene graph's config must be a 2D datablock.
datablock SimDataBlock(PlainData) { note = 1; };
new k2dSceneGraph(G) { config = PlainData; };
echo("config after a plain datablock: '" @ G.config @ "'");
datablock k2dSceneGraphDatablock(SmallGrid) { containerBinSize = 5; containerBinCount = 8; };
new k2dSceneGraph(H) { config = SmallGrid; };
echo("config " @ (H.config == SmallGrid.getId()));

// Collision materials copy their values into the physics.
datablock k2dCollisionMaterialDatablock(Rubber) { friction = 0.9; restitution = 0.5; automassinertia = false; mass = 3; };
new k2dSceneObject(Ball);
Ball.setCollisionMaterial(Rubber);
echo("rubber: " @ Ball.getFriction() SPC Ball.getRestitution() SPC Ball.getMass() SPC Ball.getAutoMassInertia());
Ball.setCollisionMaterial(ShipConfig);
Ball.setCollisionMaterial("");
quit();
