#!/usr/bin/env python3
"""The script methods of the scene classes: the class dump lists exactly the documented
methods of k2dSceneObject, k2dSceneGraph and k2dSceneWindow, and every method refuses a
call with too many arguments (and the window's, with too few) with its usage text.

    method_lists.py ORVANE
"""
import os, re, subprocess, sys, tempfile

SCENE_WINDOW = """setSceneGraph resetSceneGraph getSceneGraph getWindowExtents setCurrentCameraArea
setTargetCameraArea getCurrentCameraArea getCurrentCameraSize setCurrentCameraPosition
setTargetCameraPosition getCurrentCameraPosition setCurrentCameraZoom setTargetCameraZoom
getCurrentCameraZoom setCameraInterpolationTime setCameraInterpolationMode startCameraMove
undoCameraMove stopCameraMove completeCameraMove getIsCameraMoving getIsCameraMounted
startCameraShake stopCameraShake mount dismount setViewLimitOn setViewLimitOff setRenderGroups
setRenderLayers setRenderMasks getRenderLayerMask getRenderGroupMask setDontRenderObject
getDontRenderObject setUseWindowMouseEvents getUseWindowMouseEvents setUseObjectMouseEvents
getUseObjectMouseEvents setLockMouse getLockMouse setObjectMouseEventGroupFilter
setObjectMouseEventLayerFilter setObjectMouseEventInvisibleFilter setObjectMouseEventFilter
getWorldPoint getWindowPoint getCanvasPoint getIsWindowPoint setMousePosition getMousePosition
setDebugBanner""".split()

SCENE_GRAPH = """getGlobalTileMap initialise resizeContainerBins addToScene removeFromScene clearScene
setLayerDrawOrder setSceneDrawOrder setConstantForce setConstantForcePolar getConstantForce
stopConstantForce setScenePause getScenePause loadScene saveScene getSceneTime
getSceneObjectCount getSceneObject getSceneObjectList setDebugOn setDebugOff getDebugOn
pickPoint pickLine pickRect pickRadius performPostInit""".split()

SCENE_OBJECT = """addLinkPoint addToScene attachGui behavior castCollision castCollisionList clone
cloneWithBehaviors copy detachGui disableUpdateCallback dismount enableUpdateCallback
getAllLinkpointIDs getAllMountedChildren getAngularVelocity getArea getAreaMax getAreaMin getAtRest
getAttachedToPath getAutoMassInertia getAutoMountRotation getAutoRotation getBlendAlpha
getBlendColor getBlendColour getBlending getBlendingStatus getChildrenOfLinkpoint
getCollisionActive getCollisionActiveReceive getCollisionActiveSend getCollisionCallback
getCollisionCircleScale getCollisionCircleSuperscribed getCollisionDetection getCollisionGroups
getCollisionLayers getCollisionMasks getCollisionMaxIterations getCollisionPhysics
getCollisionPhysicsReceive getCollisionPhysicsSend getCollisionPoly getCollisionPolyCount
getCollisionPolyScale getCollisionResponse getCollisionSuppress getConfigDatablock
getConstantForce getConstantForceX getConstantForceY getDamping getDensity getDstBlendFactor
getFlip getFlipX getFlipY getForceScale getForwardMovementOnly getFriction getGraphGroup
getGraviticConstantForce getHeight getImmovable getInertialMoment getIsChild getIsMounted
getIsPointInObject getLayer getLifetime getLinearVelocity getLinearVelocityPolar
getLinearVelocityX getLinearVelocityY getLinkCount getLinkPoint getLocalPoint getMass
getMaxAngularVelocity getMaxLinearVelocity getMinAngularVelocity getMinLinearVelocity
getMountForce getMountInheritAttributes getMountOwned getMountRotation getMountTrackRotation
getMountedParent getMouseLocked getPaused getPhysicsSuppress getPosition getPositionX
getPositionY getRenderPosition getRenderRotation getRestitution getRotation getSceneGraph getSize
getSizeX getSizeY getSortPoint getSortPointX getSortPointY getSrcBlendFactor getUseMouseEvents
getVisible getWidth getWorldLimit getWorldPoint loadCopy mount mountToLinkpoint moveTo
removeAllLinkPoints removeFromScene removeLinkPoint rotateTo safeDelete saveCopy
setAngularVelocity setArea setAtRest setAutoMassInertia setAutoMountRotation setAutoRotation
setBlendAlpha setBlendColor setBlendColour setBlending setBlendingStatus setCollisionActive
setCollisionActiveReceive setCollisionActiveSend setCollisionAgainst setCollisionCallback
setCollisionCircleScale setCollisionCircleSuperscribed setCollisionDetection setCollisionGroups
setCollisionLayers setCollisionMasks setCollisionMaterial setCollisionMaxIterations
setCollisionPhysics setCollisionPhysicsReceive setCollisionPhysicsSend setCollisionPolyCustom
setCollisionPolyPrimitive setCollisionPolyScale setCollisionResponse setCollisionSuppress
setConfigDatablock setConstantForce setConstantForcePolar setConstantForceX setConstantForceY
setDamping setDebugOff setDebugOn setDefaultWorldLimit setDensity setDstBlendFactor setEnabled
setFlip setFlipX setFlipY setForceScale setForwardMovementOnly setForwardSpeed setFriction
setGraphGroup setGraviticConstantForce setHeight setImmovable setImpulseForce
setImpulseForcePolar setInertialMoment setLayer setLifetime setLinearVelocity
setLinearVelocityPolar setLinearVelocityX setLinearVelocityY setLinkPoint setMass
setMaxAngularVelocity setMaxLinearVelocity setMinAngularVelocity setMinLinearVelocity
setMountForce setMountInheritAttributes setMountOwned setMountRotation setMountTrackRotation
setMouseLocked setPaused setPhysicsSuppress setPosition setPositionTarget setPositionTargetOff
setPositionX setPositionY setRestitution setRotation setRotationTarget setRotationTargetOff
setSize setSizeX setSizeY setSortPoint setSortPointX setSortPointY setSrcBlendFactor
setTimerOff setTimerOn setUseMouseEvents setVisible setWidth setWorldLimit
stopConstantForce""".split()

# Methods that other parts of the scene work register (scene files, groups, paths and the
# remaining object methods). Each may be missing on a branch that lacks that work; once all
# of it is merged this set is emptied.
LANDING_ELSEWHERE = set()

# Methods whose largest argument count lies beyond the 20 arguments a script call can pass:
# a script cannot give them too many.
BEYOND_SCRIPT_LIMIT = set("""setRenderGroups setRenderLayers setObjectMouseEventGroupFilter
setObjectMouseEventLayerFilter setCollisionGroups setCollisionLayers setCollisionPolyCustom""".split())

EXPECTED = {"k2dSceneWindow": SCENE_WINDOW, "k2dSceneGraph": SCENE_GRAPH, "k2dSceneObject": SCENE_OBJECT}

def run(engine, script):
    with tempfile.TemporaryDirectory(prefix="orvane-methods-") as d:
        with open(os.path.join(d, "main.cs"), "w") as f:
            f.write(script)
        env = dict(os.environ, HOME=d, XDG_RUNTIME_DIR=d, XDG_DATA_HOME=os.path.join(d, ".local/share"))
        env.pop("DISPLAY", None)
        p = subprocess.run([engine, "main.cs"], cwd=d, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=120)
        return p.stdout.decode("latin-1")

def main():
    engine = sys.argv[1]
    dump = run(engine, "function onExit() {}\ndumpConsoleClasses(false, true);\nquit();\n")
    failures = []
    registered = {}
    for cls in EXPECTED:
        m = re.search(r"^class\s+%s\b.*?\n(.*?)^\s*\};" % cls, dump, re.S | re.M)
        if not m:
            failures.append("no class %s in the dump" % cls)
            continue
        names = re.findall(r"^\s*virtual \S+ (\w+)\(", m.group(1), re.M)
        registered[cls] = names
        expected = set(EXPECTED[cls])
        extra = sorted(set(names) - expected)
        missing = sorted(expected - set(names) - LANDING_ELSEWHERE)
        if len(set(EXPECTED[cls])) != len(EXPECTED[cls]):
            failures.append("%s: the expected list repeats a name" % cls)
        if extra:
            failures.append("%s registers methods not in its list: %s" % (cls, " ".join(extra)))
        if missing:
            failures.append("%s lacks: %s" % (cls, " ".join(missing)))
    if len(SCENE_WINDOW) != 52 or len(SCENE_GRAPH) != 28 or len(SCENE_OBJECT) != 224:
        failures.append("list sizes %d %d %d" % (len(SCENE_WINDOW), len(SCENE_GRAPH), len(SCENE_OBJECT)))

    # Argument-count limits: 20 arguments (the most a script call passes) exceed every
    # method's maximum but those above; the window's methods that need an argument refuse none.
    instance = {"k2dSceneWindow": "W", "k2dSceneGraph": "S", "k2dSceneObject": "O"}
    calls = ["function onExit() {}", "new k2dSceneGraph(S);", "new k2dSceneObject(O) { scenegraph = S; };",
             "new k2dSceneWindow(W);"]
    many = ", ".join(["1"] * 20)
    usage = re.compile(r"virtual \S+ (\w+)\((.*)\) \{\}")
    needs_argument = set()
    for line in dump.split("\n"):
        m = usage.search(line)
        if m and m.group(1) in SCENE_WINDOW and m.group(2) and not m.group(2).startswith("["):
            needs_argument.add(m.group(1))
    for cls, names in registered.items():
        for n in names:
            calls.append("%s.%s(%s);" % (instance[cls], n, many))
            if cls == "k2dSceneWindow" and n in needs_argument:
                calls.append("%s.%s();" % (instance[cls], n))
    calls.append("quit();")
    out = run(engine, "\n".join(calls) + "\n")
    refused = re.findall(r"(\w+)::(\w+) - wrong number of arguments\.", out)
    counts = {}
    for cls, n in refused:
        counts[(cls, n)] = counts.get((cls, n), 0) + 1
    for cls, names in registered.items():
        for n in names:
            want = (0 if n in BEYOND_SCRIPT_LIMIT else 1) + (cls == "k2dSceneWindow" and n in needs_argument)
            if counts.get((cls, n), 0) != want:
                failures.append("%s::%s refused %d of %d bad calls" % (cls, n, counts.get((cls, n), 0), want))
    if len(needs_argument) < 25:
        failures.append("only %d window methods need an argument" % len(needs_argument))
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0

if __name__ == "__main__":
    sys.exit(main())
