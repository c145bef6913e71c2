#pragma once
// A hierarchical profiler of the main thread. Code brackets work with a named marker:
//    PROFILE_START(RenderScene); ... PROFILE_END();
// or PROFILE_SCOPE(RenderScene) for the rest of a scope.
#include "platform/types.h"

struct ProfilerData;

class ProfilerMarker
{
public:
   explicit ProfilerMarker(const char *name);

   const char     *mName;
   U32             mNameHash;
   ProfilerMarker *mNextMarker;
   ProfilerData   *mFirstProfilerData;
   F64             mTotalTime;
   F64             mSubTime;
   U32             mInvokeCount;
   bool            mEnabled;
};

class Profiler
{
public:
   Profiler();
   ~Profiler();

   void enterMarker(ProfilerMarker *marker);
   void leaveMarker();

   void reset();
   void enableMarkers(const char *pattern, bool enable);
   void dump();

   /// Takes effect at the end of the current main-loop iteration.
   void enable(bool enabled) { mNextEnable = enabled; }
   void dumpToConsole() { mDumpToConsole = true; }
   void dumpToFile(const char *fileName);

   bool isEnabled() const { return mEnabled; }
   S32 getStackDepth() const { return mStackDepth; }
   ProfilerData *getRoot() const { return mRoot; }
   ProfilerData *getCurrent() const { return mCurrent; }

   /// The markers, newest first.
   static ProfilerMarker *getMarkerList();
   static ProfilerMarker *findMarker(const char *name);

private:
   ProfilerData *newNode(ProfilerMarker *marker, ProfilerData *parent);
   void dumpLines(void (*emit)(void *ctx, const char *line), void *ctx);

   S32           mStackDepth;
   ProfilerData *mCurrent;
   ProfilerData *mRoot;
   ProfilerData *mNodeList;
   bool          mEnabled;
   bool          mNextEnable;
   bool          mDumpToConsole;
   bool          mDumpToFile;
   char          mDumpFileName[1024];
   U32           mMainThreadId;
};

extern Profiler *gProfiler;

#define PROFILE_START(name)                                        \
   static ProfilerMarker pdata##name##obj(#name);                  \
   do { if (gProfiler) gProfiler->enterMarker(&pdata##name##obj); } while (0)

#define PROFILE_END() do { if (gProfiler) gProfiler->leaveMarker(); } while (0)

class ScopedProfiler
{
public:
   explicit ScopedProfiler(ProfilerMarker *m) { if (gProfiler) gProfiler->enterMarker(m); }
   ~ScopedProfiler() { if (gProfiler) gProfiler->leaveMarker(); }
};

#define PROFILE_SCOPE(name)                                        \
   static ProfilerMarker pdata##name##obj(#name);                  \
   ScopedProfiler scopedProfiler##name##obj(&pdata##name##obj)

/// A scope marker its caller may leave out. Loops that enter the same markers for many items
/// (always inside a marker of their own) leave them out while the profiler records nothing:
/// entering and leaving them would only count the depth up and down, each after a thread
/// check.
class ScopedProfilerIf
{
public:
   ScopedProfilerIf(ProfilerMarker *m, bool on) : mOn(on && gProfiler)
   {
      if (mOn)
         gProfiler->enterMarker(m);
   }
   ~ScopedProfilerIf()
   {
      if (mOn)
         gProfiler->leaveMarker();
   }
   ScopedProfilerIf(const ScopedProfilerIf &) = delete;
   ScopedProfilerIf &operator=(const ScopedProfilerIf &) = delete;

private:
   bool mOn;
};

#define PROFILE_SCOPE_IF(name, on)                                 \
   static ProfilerMarker pdata##name##obj(#name);                  \
   ScopedProfilerIf scopedProfiler##name##obj(&pdata##name##obj, on)
