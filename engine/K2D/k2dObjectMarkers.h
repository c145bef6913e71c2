#pragma once
// The profiler markers of each object's steps in a scene's tick. A tick pass runs inside a
// marker of its own, so while the profiler records nothing the markers of its objects' steps
// would only count the depth up and down: the pass checks once and leaves them out.
#include "platform/profiler.h"

struct k2dObjectMarkers
{
   /// Whether object step markers are entered (always, outside a scene's passes).
   static inline bool sOn = true;

   /// For the length of one pass over a scene's objects: on only while the profiler records.
   class Pass
   {
   public:
      Pass() : mWas(sOn) { sOn = gProfiler && gProfiler->isEnabled(); }
      ~Pass() { sOn = mWas; }
      Pass(const Pass &) = delete;
      Pass &operator=(const Pass &) = delete;

   private:
      bool mWas;
   };
};

#define K2D_OBJECT_PROFILE_SCOPE(name) PROFILE_SCOPE_IF(name, k2dObjectMarkers::sOn)
