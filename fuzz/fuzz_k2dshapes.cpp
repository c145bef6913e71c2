// Fuzz target: random bytes as the blocks of the drawn shape objects. The first byte picks
// the block (modulo 3: 0 the scroller's "2DSC", 1 the chunked sprite's "2DCS", 2 the shape
// vector's "2DSV"); the rest is read into a fresh headless object. Reading must fail cleanly
// or succeed, and a loaded object must answer its queries and save again.
#include <cstdint>
#include <vector>

#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dScroller.h"
#include "K2D/k2dShapeVector.h"
#include "core/memStream.h"
#include "quietEngine.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   std::vector<U8> out(bytes.size() + 64);
   MemStream saved(U32(out.size()), out.data(), false, true);
   switch (data[0] % 3)
   {
   case 0:
   {
      k2dScroller scroller;
      scroller.setSize(Point2F(3, 2));
      if (scroller.loadBlock(in))
      {
         scroller.setScrollPosition(1, -1);
         scroller.integrateObject(0, 0.032f, nullptr);
         scroller.saveBlock(saved, 2);
      }
      break;
   }
   case 1:
   {
      k2dChunkedSprite sprite;
      if (sprite.loadBlock(in))
      {
         Vector<Point2F> cells;
         const Point2F quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
         k2dChunkedSprite::gridCells(quad, sprite.getRepeatX(), sprite.getRepeatY(), cells);
         sprite.saveBlock(saved, 2);
      }
      break;
   }
   default:
   {
      k2dShapeVector shape;
      shape.setSize(Point2F(3, 2));
      if (shape.loadBlock(in))
      {
         shape.setFlip(true, false);
         shape.getPoly();
         shape.saveBlock(saved, 2);
      }
      break;
   }
   }
   return 0;
}
