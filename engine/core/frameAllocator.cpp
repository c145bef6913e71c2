#include "core/frameAllocator.h"

#include <cstdlib>
#include <new>
#include <vector>

U8* FrameAllocator::smBuffer    = nullptr;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smSize      = 0;

namespace
{
   // Heap blocks handed out when the frame block had no room, with the water mark that
   // was current when each was taken (strictly increasing along the list).
   struct Fallback
   {
      U32   mark;
      void* ptr;
   };
   std::vector<Fallback>& fallbacks()
   {
      static std::vector<Fallback>* list = new std::vector<Fallback>();
      return *list;
   }

   void freeFallbacksFrom(U32 mark)
   {
      std::vector<Fallback>& list = fallbacks();
      while (!list.empty() && list.back().mark >= mark)
      {
         ::operator delete(list.back().ptr);
         list.pop_back();
      }
   }
}

void FrameAllocator::init(U32 size)
{
   destroy();
   smBuffer    = new (std::nothrow) U8[size];
   smSize      = smBuffer ? size : 0;
   smWaterMark = 0;
}

void FrameAllocator::destroy()
{
   freeFallbacksFrom(0);
   delete[] smBuffer;
   smBuffer    = nullptr;
   smWaterMark = 0;
   smSize      = 0;
}

void* FrameAllocator::alloc(U32 size)
{
   if (smWaterMark <= smSize)
   {
      U64 aligned = (U64(smWaterMark) + 3) & ~U64(3);
      if (smBuffer && aligned + size <= smSize)
      {
         smWaterMark = U32(aligned + size);
         return smBuffer + aligned;
      }
   }

   // No room: serve the request from the heap and move the mark past the block's end so
   // that a later restore to the current mark frees this block, and only this one.
   void* ptr = ::operator new(size ? size : 1);
   fallbacks().push_back({ smWaterMark, ptr });
   U32 past = smWaterMark > smSize ? smWaterMark : smSize;
   smWaterMark = past + 1;
   return ptr;
}

void FrameAllocator::setWaterMark(U32 waterMark)
{
   freeFallbacksFrom(waterMark);
   smWaterMark = waterMark;
}

U32 FrameAllocator::getRemaining()
{
   return smWaterMark < smSize ? smSize - smWaterMark : 0;
}

bool FrameAllocator::isInBlock(const void* ptr)
{
   const U8* p = static_cast<const U8*>(ptr);
   return smBuffer && p >= smBuffer && p < smBuffer + smSize;
}
