// Fuzz target: random bytes as one scene object's block read into an object in a scene,
// as a copy file is read. A bad block must fail with its message, never crash or hang.
#include <cstdint>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFile.h"
#include "quietEngine.h"

static k2dSceneGraph *gScene;
static k2dSceneObject *gParent;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   gScene = new k2dSceneGraph;
   gScene->registerObject("FuzzScene");
   gParent = new k2dSceneObject;
   gParent->registerObject("FuzzParent");
   gScene->addToScene(gParent, false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   k2dSceneObject *object = new k2dSceneObject;
   object->registerObject();
   gScene->addToScene(object, false);
   // The parent stands in the loaded-object list, so mount records are followed too.
   Vector<k2dSceneObject *> loaded;
   gParent->mSerialiseKey = 1;
   loaded.push_back(gParent);
   k2dMemoryStream stream(data, U32(size));
   object->loadStream(stream, gScene, loaded, true);
   gScene->removeFromScene(object);
   object->deleteObject();
   gParent->removeAllLinkPoints();
   Con::clearLogBuffer();
   return 0;
}
