/*
 * Keeps a fixed array of graphs in the order of a spec table and runs script editing, bounds
 * resets, copying and streaming through it. Names are the key wherever text comes in: select and
 * read go through find, while copyTo pairs graphs by position. The selection is a single index
 * that select, read and resetBounds change and that command reaches through selected for each
 * graph method. The spec table is kept by pointer and read again by resetBounds, so it must
 * outlive the list.
 */
#include "K2D/k2dGraphList.h"

#include "K2D/k2dStreamVersionTable.h"
#include "console/console.h"
#include "core/stream.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>

k2dGraphList::k2dGraphList(const char *className, const k2dGraphSpec *specs, U32 count)
   : mClassName(className), mSpecs(specs), mCount(count), mGraphs(new k2dGraphField[count]),
     mNames(new StringTableEntry[count]), mSelected(-1)
{
   for (U32 i = 0; i < count; i++)
      mNames[i] = StringTable->insert(specs[i].name);
   resetBounds();
}

S32 k2dGraphList::find(const char *name) const
{
   for (U32 i = 0; i < mCount; i++)
      if (dStricmp(mNames[i], name) == 0)
         return S32(i);
   return -1;
}

void k2dGraphList::resetBounds()
{
   for (U32 i = 0; i < mCount; i++)
   {
      const k2dGraphSpec &s = mSpecs[i];
      // setBounds also drops the keys back to a single one at time 0 with the default value, so
      // edits made to the graph are lost here.
      mGraphs[i].setBounds(s.maxTime, s.minValue, s.maxValue, s.defaultValue);
      // A repeat of 0 plays the curve once: the graph stores the count plus one as its time
      // factor, so 0 becomes 1.
      mGraphs[i].setTimeRepeat(0);
      mGraphs[i].setValueScale(1);
   }
   mSelected = -1;
}

void k2dGraphList::select(const char *name)
{
   mSelected = find(name);
   if (mSelected < 0)
      Con::printWarning("%s::selectGraph() - Invalid Graph Selected! (%s)", mClassName, name);
}

k2dGraphField *k2dGraphList::selected(const char *operation)
{
   if (mSelected >= 0)
      return &mGraphs[mSelected];
   Con::printWarning("%s::%s() - No Graph Selected!", mClassName, operation);
   return nullptr;
}

void k2dGraphList::copyTo(k2dGraphList &other) const
{
   // Graphs are matched by index, not by name, up to the end of the shorter list, so both lists
   // should come from the same spec table.
   for (U32 i = 0; i < mCount && i < other.mCount; i++)
      mGraphs[i].copyTo(other.mGraphs[i]);
}

bool k2dGraphList::read(Stream &stream)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // A name byte and a graph block of at least 32 bytes each.
   const U32 left = stream.getStreamSize() - stream.getPosition();
   // A damaged count is turned away before the loop: with 100 bytes left, at most 3 graphs are
   // accepted.
   if (count > left / 33)
      return false;
   char name[256];
   for (U32 i = 0; i < count; i++)
   {
      if (!k2dStream::readString(stream, name))
         return false;
      // The stream's order need not match the table's, and graphs it does not name keep their
      // present state. A failure part way leaves the graphs read before it changed.
      const S32 index = find(name);
      if (index < 0 || !mGraphs[index].loadStream(stream))
         return false;
   }
   bool hasSelection = false;
   if (!stream.read(&hasSelection))
      return false;
   mSelected = -1;
   if (hasSelection)
   {
      if (!k2dStream::readString(stream, name))
         return false;
      // A selection whose name is unknown here leaves nothing selected, and the read still
      // succeeds without a warning.
      mSelected = find(name);
   }
   return true;
}

bool k2dGraphList::write(Stream &stream)
{
   // Each write is a pass of its own for the graphs, so every graph block is written.
   static U32 writeKey = 0;
   // When the counter wraps round to 0 it steps on to 1, so 0 is never used as a key.
   if (++writeKey == 0)
      ++writeKey;
   if (!stream.write(mCount))
      return false;
   for (U32 i = 0; i < mCount; i++)
      if (!k2dStream::writeString(stream, mNames[i]) || !mGraphs[i].saveStream(stream, writeKey))
         return false;
   if (!stream.write(mSelected >= 0))
      return false;
   return mSelected < 0 || k2dStream::writeString(stream, mNames[mSelected]);
}

namespace
{
const char *boolText(bool b) { return b ? "1" : "0"; }
}

const char *k2dGraphList::command(const char *method, S32 argc, const char **argv)
{
   auto arg = [&](S32 i) { return i < argc ? argv[i] : ""; };
   auto f = [&](S32 i) { return Con::textToF32(arg(i)); };
   auto n = [&](S32 i) { return Con::textToS32(arg(i)); };
   // Results and their failure values.
   if (!std::strcmp(method, "addDataKey"))
   {
      k2dGraphField *g = selected("addDataKey");
      return Con::formatIntArg(g ? g->addDataKey(f(2), f(3)) : -1);
   }
   if (!std::strcmp(method, "removeDataKey"))
   {
      k2dGraphField *g = selected("removeDataKey");
      return boolText(g && g->removeDataKey(n(2)));
   }
   if (!std::strcmp(method, "clearDataKeys"))
   {
      k2dGraphField *g = selected("clearDataKeys");
      if (g)
         g->resetDataKeys();
      return boolText(g != nullptr);
   }
   if (!std::strcmp(method, "setDataKeyValue"))
   {
      k2dGraphField *g = selected("setDataKey");
      return boolText(g && g->setDataKeyValue(n(2), f(3)));
   }
   if (!std::strcmp(method, "getDataKey"))
   {
      // With nothing selected, both lookups run and each prints its own warning, and the result is
      // two zeros.
      k2dGraphField *gv = selected("getDataKeyValue");
      k2dGraphField *gt = gv ? gv : selected("getDataKeyTime");
      char *buf = Con::allocReturnBuffer(64);
      std::snprintf(buf, 64, "%f %f", gt ? gt->getDataKeyTime(n(2)) : 0.0f, gv ? gv->getDataKeyValue(n(2)) : 0.0f);
      return buf;
   }
   if (!std::strcmp(method, "getDataKeyCount"))
   {
      k2dGraphField *g = selected("getDataKeyCount");
      return Con::formatIntArg(g ? S32(g->getDataKeyCount()) : 0);
   }
   struct FloatQuery
   {
      const char *name;
      F32 (*get)(const k2dGraphField &, F32);
   };
   // Only getGraphValue uses the time; the other entries ignore it, which lets one loop serve them
   // all.
   static const FloatQuery queries[] = {
      {"getMinValue", [](const k2dGraphField &g, F32) { return g.getMinValue(); }},
      {"getMaxValue", [](const k2dGraphField &g, F32) { return g.getMaxValue(); }},
      {"getMaxTime", [](const k2dGraphField &g, F32) { return g.getMaxTime(); }},
      {"getGraphValue", [](const k2dGraphField &g, F32 t) { return g.getGraphValue(t); }},
      {"getTimeRepeat", [](const k2dGraphField &g, F32) { return g.getTimeRepeat(); }},
      {"getValueScale", [](const k2dGraphField &g, F32) { return g.getValueScale(); }},
   };
   for (const FloatQuery &q : queries)
      if (!std::strcmp(method, q.name))
      {
         k2dGraphField *g = selected(q.name);
         return Con::formatFloatArg(g ? q.get(*g, f(2)) : 0.0f);
      }
   if (!std::strcmp(method, "getMinTime"))
   {
      // Called just for its warning when nothing is selected; the result is 0 either way.
      selected("getMinTime");
      return Con::formatFloatArg(0.0f);
   }
   if (!std::strcmp(method, "setTimeRepeat"))
   {
      k2dGraphField *g = selected("setTimeRepeat");
      return boolText(g && g->setTimeRepeat(f(2)));
   }
   if (!std::strcmp(method, "setValueScale"))
   {
      k2dGraphField *g = selected("setValueScale");
      return boolText(g && g->setValueScale(f(2)));
   }
   return nullptr;
}
