// Scene object methods: argument forms, refused values and their messages.
function onExit() {}

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
new k2dSceneObject(Box);

// Points as one argument or two; other shapes are refused.
Box.setPosition("3 4");
echo(Box.getPosition());
Box.setPosition(5, 6);
echo(Box.getPosition());
Box.setPosition("1 2", 3);
Box.setSize(5);
echo(Box.getSize() SPC Box.getArea());
Box.setSize("2 8");
Box.setWidth(4);
echo(Box.getSize() SPC Box.getWidth() SPC Box.getHeight());
Box.setArea("0 0 10 20");
echo(Box.getPosition() SPC Box.getSize() SPC Box.getAreaMin() SPC Box.getAreaMax());
Box.setArea(1, 2, 3);

// Rotation, flips and local and world points.
Box.setRotation(450);
echo(Box.getRotation() SPC Box.getFlip());
echo(Box.getWorldPoint("1 0") SPC Box.getLocalPoint(Box.getWorldPoint(0.5, -0.25)));
Box.setRotation(0);
echo(Box.getIsPointInObject("5 10") SPC Box.getIsPointInObject(11, 10) SPC Box.getIsPointInObject(5));

// Non-finite and huge numbers change nothing, with a warning.
Box.setPosition("nan 1");
Box.setPosition(inf, 1);
Box.setSize("1 -inf");
Box.setRotation("nan");
Box.setLinearVelocity("inf 0");
Box.setAngularVelocity("nan");
Box.setLifetime("inf");
echo(Box.getPosition() SPC Box.getSize() SPC Box.getRotation() SPC Box.getLinearVelocity() SPC Box.getLifetime());
Box.setPosition("1e38 -1e38");
Box.setSize("1e38 1e38");
echo("huge: still in the scene " @ (Box.getSceneGraph() == Scene.getId()) @ ", " @ getWordCount(Scene.pickRect("0 -2e38 2e38 2e38")) @ " picked");
Box.setPosition("5 10");
Box.setSize("10 20");

// Layers, groups and masks.
Box.setLayer(-1);
Box.setGraphGroup(32);
echo(Box.getLayer() SPC Box.getGraphGroup());
Box.setCollisionGroups("0 31 32");
echo("groups " @ Box.getCollisionGroups() @ " / mask " @ getWord(Box.getCollisionMasks(), 0));
Box.setCollisionLayers(2, 0);
echo("layers " @ Box.getCollisionLayers());
Box.setCollisionLayers("");
echo("no layers '" @ Box.getCollisionLayers() @ "'");
Box.setCollisionMasks(5);
echo("masks " @ Box.getCollisionMasks() @ ", groups of mask 5: " @ Box.getCollisionGroups());

// Collision shape.
Box.setCollisionPolyCustom(3, "-1 -1", "1 -1", "0 1");
echo(Box.getCollisionPolyCount() @ ": " @ Box.getCollisionPoly());
Box.setCollisionPolyCustom(3, -1, -1, 1, -1, 0);
Box.setCollisionPolyCustom(3, "-1 -1 1 -1 0");
Box.setCollisionPolyCustom(2, "-1 -1", "1 1 1");
Box.setCollisionPolyCustom(3, "0 0", "2 0", "0 1");
Box.setCollisionPolyCustom(0, "0 0");
Box.setCollisionPolyCustom(-2, "0 0");
Box.setCollisionPolyCustom(65, "0 0");
Box.setCollisionPolyCustom(3, "0 1 1 -1 -1 -1");
echo("clockwise input is stored turning the other way: " @ Box.getCollisionPoly());
Box.setCollisionPolyPrimitive(0);
Box.setCollisionPolyPrimitive(65);
Box.setCollisionPolyPrimitive(-3);
Box.setCollisionPolyPrimitive(1);
echo("one point: " @ Box.getCollisionPoly());
Box.CollisionPolyList = "";
Box.setCollisionPolyScale("0.5 1");
echo(Box.getCollisionPolyScale());
Box.setCollisionPolyScale(1.01, 1);
Box.setCollisionPolyScale(0);
Box.setCollisionPolyScale("nan 1");
Box.setCollisionCircleScale(-1);
Box.setCollisionDetection("SQUARE");
Box.setCollisionResponse("BOUNCY");
echo(Box.getCollisionDetection() SPC Box.getCollisionResponse() SPC Box.getCollisionPolyScale());
Box.setFriction(-1);
Box.setRestitution(1.5);
Box.setDensity("nan");
Box.setDamping(-0.5);
echo(Box.getFriction() SPC Box.getRestitution() SPC Box.getDensity() SPC Box.getDamping());

Box.setCollisionActive(true, false);
Box.setCollisionSuppress(true);
echo("suppressed: " @ Box.getCollisionActive() @ ", stored " @ Box.CollisionActiveSend);

// Blending.
Box.setBlending(true, "DST_COLOR", "NOPE");
echo(Box.getBlending());
Box.setSrcBlendFactor("nope");
echo("'" @ Box.getSrcBlendFactor() @ "' " @ Box.SrcBlendFactor);
Box.setBlendColour("0.1 0.2 0.3");
echo(Box.getBlendColor());
Box.setBlendColor(1, 2);
Box.BlendColor = "1 1";
Box.setBlendAlpha(0.5);
echo(Box.getBlendColour());

// Velocities and their limits.
Box.setMaxLinearVelocity(10);
Box.setLinearVelocity(30, 40);
echo(Box.getLinearVelocity() SPC Box.getLinearVelocityPolar());
Box.setMinLinearVelocity(5);
Box.setLinearVelocityPolar(90, 3);
echo(Box.getLinearVelocity() SPC Box.getAtRest());
Box.setLinearVelocityPolar(180, 8);
echo(Box.getLinearVelocity());
Box.setImmovable();
echo(Box.getImmovable() SPC Box.getLinearVelocity());
quit();
