// Fuzz target: the fields a saved level gives a path ("nodeCount", "node<i>", "objectCount",
// "object<i>") filled with random texts, then read back by performPostInit and stepped a few
// ticks (the path type follows the input's length). The input is
// split at zero bytes into those texts; malformed or huge values must be skipped with a
// warning, never read past their text or looped over without bound.
#include <cstdint>
#include <string>
#include <vector>

#include "K2D/k2dPath.h"
#include "K2D/k2dSceneGraph.h"
#include "fuzzCommon.h"

static k2dSceneGraph *gScene;
static k2dSceneObject *gObject;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   FuzzCommon::startQuietEngine();
   gScene = new k2dSceneGraph;
   gScene->registerObject("FuzzScene");
   gObject = new k2dSceneObject;
   gObject->registerObject("FuzzMounted");
   gScene->addToScene(gObject, false);
   gObject->writeField(StringTable->insert("mountID"), nullptr, "1");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (!gScene)
      LLVMFuzzerInitialize(nullptr, nullptr);
   std::vector<std::string> texts(1);
   for (size_t i = 0; i < size && texts.size() <= 8; i++)
      if (data[i] == 0)
         texts.emplace_back();
      else
         texts.back() += char(data[i]);
   texts.resize(8);
   k2dPath *path = new k2dPath;
   path->registerObject();
   gScene->addToScene(path, false);
   path->setPathType(S32(size % 4));
   path->writeField(StringTable->insert("nodeCount"), nullptr, texts[0].c_str());
   path->writeField(StringTable->insert("objectCount"), nullptr, texts[1].c_str());
   for (U32 i = 0; i < 3; i++)
   {
      const std::string index = std::to_string(i);
      path->writeField(StringTable->insert("node"), index.c_str(), texts[2 + i].c_str());
      path->writeField(StringTable->insert("object"), index.c_str(), texts[5 + i].c_str());
   }
   path->performPostInit();
   for (U32 tick = 0; tick < 3; tick++)
      path->preIntegrate(0.0f, 0.032f, nullptr);
   path->deleteObject();
   return 0;
}
