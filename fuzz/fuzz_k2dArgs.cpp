// Fuzz target: random argument texts through the 2D scene's argument readers. The first
// byte picks a scene-object, scene-graph or 3D-shape-object method (or the element helpers
// alone); the rest,
// split at zero bytes, are its arguments. Every method must answer with its warning or its
// result, never read past a text or hang.
#include <cstdint>
#include <string>
#include <vector>

#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dShape3D.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "fuzzCommon.h"

static void quiet(U32, const char *) {}
static k2dSceneGraph *gScene;
static k2dSceneObject *gObject;
static k2dShape3D *gShape3D;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   gScene = new k2dSceneGraph;
   gScene->registerObject("FuzzScene");
   gObject = new k2dSceneObject;
   gObject->registerObject("FuzzObject");
   gScene->addToScene(gObject, false);
   gShape3D = new k2dShape3D;
   gShape3D->registerObject("FuzzShape3D");
   gScene->addToScene(gShape3D, false);
   return 0;
}

// Methods whose arguments have shapes; none of them can allocate without bound.
static const char *const kObjectMethods[] = {
   "setPosition", "setSize", "setArea", "setSortPoint", "getLocalPoint", "getWorldPoint", "getIsPointInObject",
   "setLinearVelocity", "setConstantForce", "setCollisionGroups", "setCollisionLayers", "setCollisionPolyCustom",
   "setCollisionPolyScale", "setCollisionPolyPrimitive", "setBlending", "setBlendColor", "setDebugOn",
   "setRotation", "setLayer", "setLifetime", "setCollisionDetection", "setCollisionMasks", "setDensity",
   "setTimerOn", "setConfigDatablock", "setLinearVelocityPolar",
};
static const char *const kSceneMethods[] = {
   "pickPoint", "pickLine", "pickRect", "pickRadius", "setDebugOn", "setDebugOff", "setConstantForce",
   "setConstantForcePolar", "setLayerDrawOrder", "getSceneObject", "getDebugOn",
};

// The 3D shape object's methods that load no file (it has no shape: each refuses with its
// message after reading its arguments).
static const char *const kShape3DMethods[] = {
   "playAnimation", "playAnimationSequence", "setTimeScale", "setShapeRotation", "setShapeAngularVelocity",
   "setShapeOffset", "setShapeScale", "setTriggerActive", "setDetailLevel", "getDetailLevelCount",
   "getCurrentDetailLevel", "getCurrentIntraDetailLevel", "getShapeAngularVelocity", "getShapeAngularRotation",
   "getShapeRotation", "getShapeOffset", "getShapeScale", "getTextureFileList",
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1)
      return 0;
   const std::vector<std::string> args = FuzzCommon::splitAtZeros(data + 1, size - 1, 18);

   const U32 objectCount = sizeof(kObjectMethods) / sizeof(kObjectMethods[0]);
   const U32 sceneCount = sizeof(kSceneMethods) / sizeof(kSceneMethods[0]);
   const U32 shapeCount = sizeof(kShape3DMethods) / sizeof(kShape3DMethods[0]);
   const U32 pick = data[0] % (objectCount + sceneCount + 1 + shapeCount);
   if (pick == objectCount + sceneCount)
   {
      // The element helpers and the point-list type on the first text.
      const char *text = args[0].c_str();
      const U32 n = countElements(text);
      for (U32 i = 0; i < n + 1 && i < 64; i++)
         (void)extractElement(text, i);
      (void)parsePoint2F(text, n ? n - 1 : 0);
      (void)parseRectF(text, 1);
      Vector<Point2F> points;
      std::vector<const char *> argv;
      for (const std::string &a : args)
         argv.push_back(a.c_str());
      Con::setTypedValue(TypePoint2FVector, &points, 0, S32(argv.size()), argv.data());
      (void)Con::getTypedValue(TypePoint2FVector, &points, 0);
      return 0;
   }
   SimObject *target = gShape3D;
   const char *method;
   if (pick < objectCount)
   {
      target = gObject;
      method = kObjectMethods[pick];
   }
   else if (pick < objectCount + sceneCount)
   {
      target = gScene;
      method = kSceneMethods[pick - objectCount];
   }
   else
      method = kShape3DMethods[pick - objectCount - sceneCount - 1];
   std::vector<const char *> argv = {method, ""};
   for (const std::string &a : args)
      argv.push_back(a.c_str());
   Con::execute(target, S32(argv.size()), argv.data());
   gObject->setTimerOff();
   return 0;
}
