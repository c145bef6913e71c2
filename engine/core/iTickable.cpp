#include "core/iTickable.h"

#include <algorithm>

U32 ITickable::smCurrentTime = 0;
U32 ITickable::smLastTick    = 0;
U32 ITickable::smLastDelta   = 0;

ITickable::TickableList& ITickable::getTickableList()
{
   static TickableList list;
   return list;
}

ITickable::ITickable() : mProcessTick(true)
{
   getTickableList().push_back(this);
}

ITickable::~ITickable()
{
   TickableList& list = getTickableList();
   TickableList::iterator it = std::find(list.begin(), list.end(), this);
   if (it != list.end())
      list.erase(it);
}

bool ITickable::advanceAll(U32 timeDelta)
{
   // Passes walk the live list by position and re-read its size each time, so a tick
   // that constructs or destroys a tickable never leaves the walk on freed storage: a new
   // object joins the running pass at the end; a destroyed one shifts the rest down.
   TickableList& list = getTickableList();

   const U32 targetTime = smCurrentTime + timeDelta;
   const U32 targetTick = (targetTime + TickMask) & ~TickMask;
   const U32 tickCount  = (targetTick - smLastTick) >> TickShift;

   if (tickCount != 0)
   {
      while (smLastTick != targetTick)
      {
         for (size_t i = 0; i < list.size(); i++)
            if (list[i]->getProcessTicks())
               list[i]->processTick();
         smLastTick += TickMs;
      }
   }

   smLastDelta = (0u - targetTime) & TickMask;
   const F32 fraction = F32(smLastDelta) * 0.03125f;
   for (size_t i = 0; i < list.size(); i++)
      if (list[i]->getProcessTicks())
         list[i]->interpolateTick(fraction);

   const F32 seconds = F32(timeDelta / 1000.0);
   for (size_t i = 0; i < list.size(); i++)
      list[i]->elapseTime(seconds);

   smCurrentTime = targetTime;
   return tickCount != 0;
}
