#pragma once
// Shared by the shape fuzz targets: an instance of a loaded shape plays every sequence from
// first on at its start, middle and end while another thread plays them backwards, then
// blends from one to another and fires their triggers. Returns a sum of what it saw.
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

inline S32 playShapeSequences(TSShape *shape, S32 first = 0)
{
   S32 sum = 0;
   TSShapeInstance inst(shape, false);
   TSThread *thread = inst.createThread();
   TSThread *blend = inst.createThread();
   const S32 count = S32(shape->sequences.size());
   for (S32 seq = first; thread && seq < count; seq++)
      for (F32 pos : {0.0f, 0.5f, 1.0f})
      {
         inst.playSequence(thread, seq, pos);
         inst.playSequence(blend, count - 1 - (seq - first), pos);
         inst.animateAllDetails(true);
         sum += (thread->keyNum1 & 0xFF) + (thread->keyNum2 & 0xFF);
      }
   if (thread)
   {
      inst.playSequence(thread, first < count ? first : 0, 0.9f);
      inst.blendToSequence(thread, count - 1, 0.1f, 0.25f, true);
      for (F32 step : {0.1f, -0.3f, 0.7f, 0.2f})
      {
         thread->advanceByTime(step);
         blend->advanceByPosition(step);
         inst.animate();
      }
      sum += S32(inst.getTriggerStates() & 0xFF);
   }
   return sum;
}
