// Fuzz target: random argument texts through the scene window's script methods. The first
// byte picks a method; the rest, split at zero bytes, are its arguments. Every method must
// answer with its warning or its result, never read past a text or hang.
#include <cstdint>
#include <string>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"
#include "fuzzCommon.h"

static k2dSceneWindow *gWindow;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   FuzzCommon::startQuietEngine();
   k2dSceneGraph *scene = new k2dSceneGraph;
   scene->registerObject("FuzzScene");
   k2dSceneObject *object = new k2dSceneObject;
   object->registerObject("FuzzObject");
   scene->addToScene(object, false);
   gWindow = new k2dSceneWindow;
   gWindow->mBounds = RectI(0, 0, 640, 480);
   gWindow->registerObject("FuzzWindow");
   gWindow->setSceneGraph(scene);
   return 0;
}

// Methods whose arguments have shapes (the banner's font is left alone: it opens files).
static const char *const kMethods[] = {
   "setCurrentCameraArea", "setTargetCameraArea", "setCurrentCameraPosition", "setTargetCameraPosition",
   "setViewLimitOn", "setRenderGroups", "setRenderLayers", "setRenderMasks", "setObjectMouseEventGroupFilter",
   "setObjectMouseEventLayerFilter", "setObjectMouseEventFilter", "getWorldPoint", "getWindowPoint",
   "getCanvasPoint", "getIsWindowPoint", "setMousePosition", "mount", "dismount", "setCurrentCameraZoom",
   "startCameraMove", "undoCameraMove", "startCameraShake", "setCameraInterpolationMode", "setDontRenderObject",
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1)
      return 0;
   const std::vector<std::string> args = FuzzCommon::splitAtZeros(data + 1, size - 1, 18);
   const char *method = kMethods[data[0] % (sizeof(kMethods) / sizeof(kMethods[0]))];
   std::vector<const char *> argv = {method, ""};
   for (const std::string &a : args)
      argv.push_back(a.c_str());
   Con::execute(gWindow, S32(argv.size()), argv.data());
   // A few ticks run any move or shake the call started.
   for (U32 i = 0; i < 3; i++)
      gWindow->processTick();
   gWindow->calculateCameraView(&gWindow->mCameraCurrent);
   return 0;
}
