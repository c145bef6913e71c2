// Fuzz target: random bytes as a scene file read into a scene graph (the scene block with
// its object blocks and their physics blocks). A bad file must fail with its message and
// leave the scene empty, never crash, hang or allocate by a count it holds.
#include <cstdint>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFile.h"
#include "quietEngine.h"

static k2dSceneGraph *gScene;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   gScene = new k2dSceneGraph;
   gScene->registerObject("FuzzScene");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   k2dMemoryStream stream(data, U32(size));
   Vector<k2dSceneObject *> loaded;
   gScene->mLoading = true;
   gScene->loadStream(stream, gScene, loaded, 0);
   gScene->mLoading = false;
   gScene->clearScene(true);
   gScene->processDeleteRequests(true);
   Con::clearLogBuffer();
   return 0;
}
