// Fuzz target: random bytes as particle files. The first byte picks what the rest is read as:
// a keyed graph block ("2DGF"), an emitter file ("2DPE") read into an emitter of an effect,
// or an effect file (the scene object block, then "2DPF") read into an effect in a scene.
// Reading must fail cleanly or succeed; a loaded effect then plays a few ticks and saves.
#include <cstdint>
#include <vector>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dGraphField.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStreamFile.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "quietEngine.h"

namespace
{
k2dSceneGraph *gScene = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   Con::setBoolVariable("$pref::K2D::warnFileDeprecated", true);
   // Loaded rates may be huge: few births keep each run short.
   Con::setFloatVariable("$pref::K2D::particleEngineQuantityScale", 0.01f);
   // The names the saved seeds use: a four-frame image map and an animation of it.
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   map->writeField(StringTable->insert("cellWidth"), nullptr, "8");
   map->writeField(StringTable->insert("cellHeight"), nullptr, "8");
   map->setSourceBitmap(new GBitmap(32, 8, false, GBitmap::RGBA));
   map->registerObject("PartMap");
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   anim->writeField(StringTable->insert("imageMap"), nullptr, "PartMap");
   anim->writeField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
   anim->registerObject("PartAnim");
   gScene = new k2dSceneGraph;
   gScene->registerObject();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1 || size > 16384)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   switch (data[0] % 3)
   {
   case 0:
   {
      k2dGraphField graph;
      if (graph.loadStream(in))
         (void)graph.getGraphValue(0.5f);
      break;
   }
   default:
   {
      k2dParticleEffect *fx = new k2dParticleEffect;
      fx->registerObject();
      gScene->addToScene(fx, false);
      bool ok;
      if (data[0] % 3 == 1)
         ok = fx->addEmitter(nullptr)->loadStream(in);
      else
      {
         Vector<k2dSceneObject *> loaded;
         ok = fx->loadStream(in, gScene, loaded, true);
      }
      if (ok)
      {
         fx->playEffect(false);
         for (U32 i = 0; i < 2; i++)
            fx->integrateObject(0, 0.032f, nullptr);
         k2dMemoryStream saved;
         fx->saveStream(saved, gScene->nextSerialiseId(), 1);
      }
      fx->deleteObject();
      gScene->processDeleteRequests(true);
      break;
   }
   }
   return 0;
}
