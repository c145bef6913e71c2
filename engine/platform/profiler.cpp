// The main-thread profiler: a call tree of markers timed with the processor's counter.
#include "platform/profiler.h"
#include "core/resManager.h"
#include "platform/platformThread.h"
#include "platform/platformString.h"
#include "platform/platformAssert.h"
#include "core/stringTable.h"
#include "console/console.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <time.h>
#endif

// Times nested markers on one thread by growing a tree with one node for each marker under each
// parent. enterMarker moves the current position down to a child and stamps its start; leaveMarker
// adds the elapsed time to the node, its parent and their markers, then moves back up. Enters and
// leaves must pair up, since a depth counter decides when the outermost marker has closed. Only at
// that point are requested dumps written and profiling switched on or off, so the tree is never
// read or started halfway down a stack. A dump prints the totals and clears them but keeps the
// nodes.
struct ProfilerData
{
   enum { HashSize = 32 };
   ProfilerMarker *mMarker;          // null for the root
   ProfilerData   *mNextForMarker;   // next node of the same marker
   ProfilerData   *mNextProfilerData; // global node list
   ProfilerData   *mNextHash;        // next node in the parent's bucket
   ProfilerData   *mParent;
   ProfilerData   *mNextSibling;
   ProfilerData   *mFirstChild;
   ProfilerData   *mChildHash[HashSize];
   ProfilerData   *mLastSeenProfiler;
   U32             mHash;
   U32             mSubDepth;        // recursion count
   U32             mInvokeCount;
   U64             mStartTime;
   F64             mTotalTime;
   F64             mSubTime;
};

// Set to null before any constructor runs, so markers that are static objects can link themselves
// in from any source file, in any order.
static ProfilerMarker *sMarkerList = nullptr;

static Profiler sProfiler;
// This null is in place before sProfiler's constructor runs, so it does not wipe the pointer the
// constructor stores.
Profiler *gProfiler = nullptr;

// Returns processor ticks or nanoseconds depending on the platform. The unit does not matter to
// the dump, which prints only ratios of these values.
static inline U64 readCounter()
{
#if defined(__x86_64__) || defined(__i386__)
   return __rdtsc();
#else
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return (U64)ts.tv_sec * 1000000000ull + (U64)ts.tv_nsec;
#endif
}

ProfilerMarker::ProfilerMarker(const char *name)
{
   for (ProfilerMarker *m = sMarkerList; m; m = m->mNextMarker)
      if (!strcmp(m->mName, name))
         ORVANE_DEBUG_BREAK();
   // The pointer itself is kept, so the name must live as long as the marker.
   mName = name;
   mNameHash = StringTable::hashString(name);
   mNextMarker = sMarkerList;
   sMarkerList = this;
   mFirstProfilerData = nullptr;
   mTotalTime = 0;
   mSubTime = 0;
   mInvokeCount = 0;
   mEnabled = true;
}

ProfilerMarker *Profiler::getMarkerList()
{
   return sMarkerList;
}

ProfilerMarker *Profiler::findMarker(const char *name)
{
   for (ProfilerMarker *m = sMarkerList; m; m = m->mNextMarker)
      if (!strcmp(m->mName, name))
         return m;
   return nullptr;
}

// Zeroed memory gives a node with null links and zero counts, which newNode relies on for the
// fields it does not set.
static ProfilerData *makeNode()
{
   ProfilerData *n = (ProfilerData *)calloc(1, sizeof(ProfilerData));
   if (!n)
      abort();
   return n;
}

Profiler::Profiler()
{
   mStackDepth = 0;
   mRoot = makeNode();
   mCurrent = mRoot;
   mNodeList = nullptr;
   mEnabled = false;
   mNextEnable = false;
   mDumpToConsole = false;
   mDumpToFile = false;
   mDumpFileName[0] = 0;
   // Markers are timed only on the thread that constructs the profiler; enterMarker and
   // leaveMarker return at once on others.
   mMainThreadId = ThreadManager::getCurrentThreadId();
   gProfiler = this;
}

Profiler::~Profiler()
{
   if (gProfiler == this)
      gProfiler = nullptr;
   // The root is not on the node list, so reset does not free it. It also still writes to the
   // root, which is why the root is freed afterwards.
   reset();
   free(mRoot);
}

// Links the node into four lists: its marker's nodes, all nodes, the parent's hash bucket and the
// parent's children. The list of all nodes is the one reset frees them through.
ProfilerData *Profiler::newNode(ProfilerMarker *marker, ProfilerData *parent)
{
   ProfilerData *n = makeNode();
   n->mMarker = marker;
   n->mHash = marker->mNameHash;
   n->mNextForMarker = marker->mFirstProfilerData;
   marker->mFirstProfilerData = n;
   n->mNextProfilerData = mNodeList;
   mNodeList = n;
   // The mask works as a remainder because HashSize is a power of two: hash 77 lands in bucket 13.
   U32 bucket = n->mHash & (ProfilerData::HashSize - 1);
   n->mNextHash = parent->mChildHash[bucket];
   parent->mChildHash[bucket] = n;
   n->mParent = parent;
   n->mNextSibling = parent->mFirstChild;
   parent->mFirstChild = n;
   return n;
}

void Profiler::enterMarker(ProfilerMarker *marker)
{
   if (!ThreadManager::compare(ThreadManager::getCurrentThreadId(), mMainThreadId))
      return;
   // Counted even while profiling is off, because leaveMarker needs the depth to find the moment
   // when it may switch on.
   mStackDepth++;
   if (!mEnabled)
      return;
   if (marker->mEnabled && mCurrent->mMarker != marker)
   {
      // Tries the child entered last before the hash bucket, which saves the search when a loop
      // enters the same marker again and again.
      ProfilerData *child = mCurrent->mLastSeenProfiler;
      if (!child || child->mMarker != marker)
      {
         child = mCurrent->mChildHash[marker->mNameHash & (ProfilerData::HashSize - 1)];
         while (child && child->mMarker != marker)
            child = child->mNextHash;
         if (!child)
            child = newNode(marker, mCurrent);
      }
      marker->mInvokeCount++;
      child->mInvokeCount++;
      child->mStartTime = readCounter();
      mCurrent->mLastSeenProfiler = child;
      mCurrent = child;
   }
   else
      mCurrent->mSubDepth++;
}

void Profiler::leaveMarker()
{
   if (!ThreadManager::compare(ThreadManager::getCurrentThreadId(), mMainThreadId))
      return;
   // A leave without its enter is ignored rather than corrupting the depth.
   if (mStackDepth <= 0)
      return;
   mStackDepth--;
   if (mEnabled)
   {
      // Uncounted enters are undone first; the node itself closes only when none is left.
      if (mCurrent->mSubDepth)
         mCurrent->mSubDepth--;
      else if (mCurrent != mRoot)
      {
         F64 elapsed = (F64)(readCounter() - mCurrent->mStartTime);
         ProfilerData *parent = mCurrent->mParent;
         mCurrent->mTotalTime += elapsed;
         // Charging the parent lets its own time be found as total minus sub time: 10 in all with
         // 6 in children leaves 4.
         parent->mSubTime += elapsed;
         mCurrent->mMarker->mTotalTime += elapsed;
         // The root has no marker, so top-level time is charged to the root node alone.
         if (parent->mMarker)
            parent->mMarker->mSubTime += elapsed;
         mCurrent = parent;
      }
   }
   if (mStackDepth == 0)
   {
      if (mDumpToConsole || mDumpToFile)
      {
         dump();
         mRoot->mStartTime = readCounter();
      }
      // The root is never entered, so its start is stamped here when profiling switches on.
      if (!mEnabled && mNextEnable)
         mRoot->mStartTime = readCounter();
      mEnabled = mNextEnable;
   }
}

// Frees the tree and clears every marker's totals. The stack depth and mNextEnable are kept, so a
// reset inside open markers stays balanced: their leaves only count down, and profiling resumes at
// depth zero if it is still wanted.
void Profiler::reset()
{
   mEnabled = false;
   while (mNodeList)
   {
      ProfilerData *next = mNodeList->mNextProfilerData;
      free(mNodeList);
      mNodeList = next;
   }
   for (ProfilerMarker *m = sMarkerList; m; m = m->mNextMarker)
   {
      m->mFirstProfilerData = nullptr;
      m->mTotalTime = 0;
      m->mSubTime = 0;
      m->mInvokeCount = 0;
   }
   memset(mRoot, 0, sizeof(ProfilerData));
   mRoot->mStartTime = readCounter();
   mCurrent = mRoot;
}

void Profiler::enableMarkers(const char *pattern, bool enable)
{
   // Happens before the pattern is looked at, so even a null or unmatched pattern discards the
   // collected data.
   reset();
   if (!pattern)
      return;
   size_t len = strlen(pattern);
   // A trailing star matches by prefix: "Render*" compares the first 6 characters, and "*" alone
   // matches every marker.
   bool prefix = len && pattern[len - 1] == '*';
   if (prefix)
      len--;
   for (ProfilerMarker *m = sMarkerList; m; m = m->mNextMarker)
   {
      bool match = prefix ? strncmp(m->mName, pattern, len) == 0 : strcmp(m->mName, pattern) == 0;
      if (match)
         m->mEnabled = enable;
   }
}

void Profiler::dumpToFile(const char *fileName)
{
   size_t len = fileName ? strlen(fileName) : 0;
   // A name exactly as long as the buffer is refused too, since the closing zero needs a byte.
   if (len >= sizeof(mDumpFileName))
   {
      Con::printError("profilerDumpToFile: the file name is too long (%u bytes at most).",
                      (U32)sizeof(mDumpFileName) - 1);
      return;
   }
   memcpy(mDumpFileName, fileName, len + 1);
   // Only records the request; the file is written when the outermost marker closes.
   mDumpToFile = true;
}

namespace
{
   struct DumpLine
   {
      char text[1024];
   };

   void formatLine(std::vector<DumpLine> &out, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
   void formatLine(std::vector<DumpLine> &out, const char *fmt, ...)
   {
      // Longer text is cut to 1023 characters.
      DumpLine line;
      va_list args;
      va_start(args, fmt);
      vsnprintf(line.text, sizeof(line.text), fmt, args);
      va_end(args);
      out.push_back(line);
   }

   F64 percent(F64 value, F64 sum)
   {
      return sum > 0 ? value * 100.0 / sum : 0.0;
   }

   void treeLines(std::vector<DumpLine> &out, ProfilerData *node, F64 sum, U32 indent)
   {
      char pad[256];
      U32 n = indent < sizeof(pad) - 1 ? indent : sizeof(pad) - 1;
      memset(pad, ' ', n);
      pad[n] = 0;
      formatLine(out, "%7.3f %7.3f %8d %s%s", percent(node->mTotalTime, sum),
                 percent(node->mTotalTime - node->mSubTime, sum), (S32)node->mInvokeCount, pad,
                 node->mMarker ? node->mMarker->mName : "ROOT");
      node->mInvokeCount = 0;
      node->mTotalTime = 0;
      node->mSubTime = 0;

      std::vector<ProfilerData *> children;
      for (ProfilerData *c = node->mFirstChild; c; c = c->mNextSibling)
         children.push_back(c);
      // Sorted before descending, because each recursive call clears the totals the order depends
      // on.
      std::stable_sort(children.begin(), children.end(),
                       [](ProfilerData *a, ProfilerData *b) { return a->mTotalTime > b->mTotalTime; });
      // A child not entered since the last dump is skipped with all its descendants, which cannot
      // have been entered without it.
      for (ProfilerData *c : children)
         if (c->mInvokeCount)
            treeLines(out, c, sum, indent + 2);
   }
}

void Profiler::dump()
{
   bool wasEnabled = mEnabled;
   // Markers hit while dumping must not change the tree. The extra depth keeps their leaves from
   // reaching zero, where the pending request would start a second dump inside this one.
   mEnabled = false;
   mStackDepth++;

   std::vector<ProfilerMarker *> markers;
   F64 sum = 0;
   for (ProfilerMarker *m = sMarkerList; m; m = m->mNextMarker)
   {
      markers.push_back(m);
      // Own times add up without counting anything twice, even when A calls B and B calls A. With
      // nested times 10, 6 and 4, A has 14 - 6 = 8 and B has 6 - 4 = 2, giving 10, while A's total
      // shows as 140 percent.
      sum += m->mTotalTime - m->mSubTime;
   }
   std::stable_sort(markers.begin(), markers.end(), [](ProfilerMarker *a, ProfilerMarker *b) {
      return a->mTotalTime - a->mSubTime > b->mTotalTime - b->mSubTime;
   });

   std::vector<DumpLine> lines;
   formatLine(lines, "Profiler Data Dump:");
   formatLine(lines, "Ordered by non-sub total time -");
   formatLine(lines, "%%NSTime  %% Time  Invoke #  Name");
   for (ProfilerMarker *m : markers)
   {
      formatLine(lines, "%7.3f %7.3f %8d %s", percent(m->mTotalTime - m->mSubTime, sum),
                 percent(m->mTotalTime, sum), (S32)m->mInvokeCount, m->mName);
      m->mInvokeCount = 0;
      m->mTotalTime = 0;
      m->mSubTime = 0;
   }
   formatLine(lines, "%s", "");
   formatLine(lines, "Ordered by stack trace total time -");
   formatLine(lines, "%% Time  %% NSTime  Invoke #  Name");
   // The root's total is the time since its start stamp, including time outside any marker, so its
   // line can exceed 100 percent.
   mRoot->mTotalTime = (F64)(readCounter() - mRoot->mStartTime);
   treeLines(lines, mRoot, sum, 0);

   if (mDumpToConsole)
      for (const DumpLine &l : lines)
         Con::printMessage("%s", l.text);
   if (mDumpToFile)
   {
      if (FILE *f = fopen(mDumpFileName, "w"))
      {
         for (const DumpLine &l : lines)
            fprintf(f, "%s\n", l.text);
         fclose(f);
      }
   }

   // Cleared even if the file could not be opened, so a failed dump is not tried again.
   mDumpToConsole = false;
   mDumpToFile = false;
   mDumpFileName[0] = 0;
   mStackDepth--;
   mEnabled = wasEnabled;
}

ConsoleFunction(profilerMarkerEnable, void, 3, 3, "(markerName, enable)")
{
   if (gProfiler)
      gProfiler->enableMarkers(argv[1], dAtob(argv[2]));
}

ConsoleFunction(profilerEnable, void, 2, 2, "(enable)")
{
   if (gProfiler)
      gProfiler->enable(dAtob(argv[1]));
}

ConsoleFunction(profilerDump, void, 1, 1, "()")
{
   if (gProfiler)
      gProfiler->dumpToConsole();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(filename)")
{
   if (gProfiler && checkWriteTarget(argv[1], "profilerDumpToFile"))
      gProfiler->dumpToFile(argv[1]);
}

ConsoleFunction(profilerReset, void, 1, 1, "()")
{
   if (gProfiler)
      gProfiler->reset();
}
