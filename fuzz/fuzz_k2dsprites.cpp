// Fuzz target: random bytes as the sprite blocks. The first byte picks the block ("2DSS" of a
// static sprite, "2DAS" of an animated sprite, "2DAC" of a bare animation controller); the
// rest is read into a fresh headless object. Reading must fail cleanly or succeed, and a
// loaded object must save again.
#include <cstdint>
#include <vector>

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dAnimationController.h"
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dStaticSprite.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "quietEngine.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   // The names the saved seeds use: an image map of four frames and an animation of them.
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   map->writeField(StringTable->insert("cellWidth"), nullptr, "16");
   map->writeField(StringTable->insert("cellHeight"), nullptr, "8");
   map->setSourceBitmap(new GBitmap(64, 8, false, GBitmap::RGBA));
   map->registerObject("SpriteMap");
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   anim->writeField(StringTable->insert("imageMap"), nullptr, "SpriteMap");
   anim->registerObject("SpriteAnim");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   U8 out[1024];
   MemStream saved(sizeof out, out, false, true);
   switch (data[0] % 3)
   {
   case 0:
   {
      k2dStaticSprite sprite;
      if (sprite.loadBlock(in))
         sprite.saveBlock(saved, 2);
      break;
   }
   case 1:
   {
      k2dAnimatedSprite *sprite = new k2dAnimatedSprite;
      sprite->registerObject();
      if (sprite->loadBlock(in))
         sprite->saveBlock(saved, 2);
      for (U32 i = 0; i < 4; i++)
         sprite->integrateObject(0, 0.032f, nullptr);
      sprite->deleteObject();
      break;
   }
   default:
   {
      k2dAnimationController controller;
      if (controller.loadStream(in))
      {
         controller.updateAnimation(0.5f);
         controller.saveStream(saved, 2);
      }
      break;
   }
   }
   return 0;
}
