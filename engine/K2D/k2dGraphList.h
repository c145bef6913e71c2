#pragma once
// A fixed, named list of keyed graphs with one selected for editing: the tunable quantities of
// particle effects and emitters. The list is built once from a table of names and bounds; the
// graph-editing script methods act on the selection and name their class in warnings. The list
// streams as a count, then each graph's name and "2DGF" block, then the selection.
#include "K2D/k2dGraphField.h"
#include "core/stringTable.h"

#include <memory>

class Stream;

struct k2dGraphSpec
{
   const char *name;
   F32 maxTime, minValue, maxValue, defaultValue;
};

class k2dGraphList
{
public:
   k2dGraphList(const char *className, const k2dGraphSpec *specs, U32 count);

   U32 size() const { return mCount; }
   k2dGraphField &operator[](U32 i) { return mGraphs[i]; }
   const k2dGraphField &operator[](U32 i) const { return mGraphs[i]; }
   StringTableEntry nameOf(U32 i) const { return mNames[i]; }
   /// Index of the graph of that name (case-insensitive), -1 when none.
   S32 find(const char *name) const;

   /// Applies every graph's bounds again (keys reset to the defaults) and clears the selection.
   void resetBounds();
   /// Selects the named graph, or warns and leaves none selected.
   void select(const char *name);
   void clearSelection() { mSelected = -1; }
   S32 getSelected() const { return mSelected; }
   /// The selected graph, or null after the "No Graph Selected!" warning naming the operation.
   k2dGraphField *selected(const char *operation);
   /// Copies every graph to the same graph of the other list.
   void copyTo(k2dGraphList &other) const;

   bool read(Stream &stream);
   /// Writes every graph whatever was written before (the owner's block guards repeats).
   bool write(Stream &stream);

   /// One graph-editing script method on this list's selection (argv as the console gives it,
   /// the method name in argv[0]); the result text, or null when the method is not one of them.
   const char *command(const char *method, S32 argc, const char **argv);

private:
   const char *mClassName;
   const k2dGraphSpec *mSpecs;
   U32 mCount;
   std::unique_ptr<k2dGraphField[]> mGraphs;
   std::unique_ptr<StringTableEntry[]> mNames;
   S32 mSelected;
};

/// Registers the fifteen graph-editing script methods of a class that has `getGraphs()`.
#define K2D_GRAPH_METHOD(cls, name, minArgs, maxArgs, usage)                                  \
   ConsoleMethod(cls, name, const char *, minArgs, maxArgs, usage)                           \
   {                                                                                           \
      return object->getGraphs().command(#name, argc, argv);                                  \
   }
#define K2D_GRAPH_METHODS(cls)                                                                 \
   K2D_GRAPH_METHOD(cls, addDataKey, 4, 4, "(time, value) Adds a key to the selected graph.") \
   K2D_GRAPH_METHOD(cls, removeDataKey, 3, 3, "(keyIndex) Removes a key.")                     \
   K2D_GRAPH_METHOD(cls, clearDataKeys, 2, 2, "() Resets the keys to the default.")            \
   K2D_GRAPH_METHOD(cls, setDataKeyValue, 4, 4, "(keyIndex, value) Sets a key's value.")       \
   K2D_GRAPH_METHOD(cls, getDataKey, 3, 3, "(keyIndex) The key's time and value.")             \
   K2D_GRAPH_METHOD(cls, getDataKeyCount, 2, 2, "() The number of keys.")                      \
   K2D_GRAPH_METHOD(cls, getMinValue, 2, 2, "() The smallest value.")                          \
   K2D_GRAPH_METHOD(cls, getMaxValue, 2, 2, "() The largest value.")                           \
   K2D_GRAPH_METHOD(cls, getMinTime, 2, 2, "() Always 0.")                                     \
   K2D_GRAPH_METHOD(cls, getMaxTime, 2, 2, "() The largest time.")                             \
   K2D_GRAPH_METHOD(cls, getGraphValue, 3, 3, "(time) The graph's value at a time.")          \
   K2D_GRAPH_METHOD(cls, setTimeRepeat, 3, 3, "(timeRepeat) Repeats the curve.")              \
   K2D_GRAPH_METHOD(cls, getTimeRepeat, 2, 2, "() The repeat count.")                          \
   K2D_GRAPH_METHOD(cls, setValueScale, 3, 3, "(valueScale) Scales the values.")              \
   K2D_GRAPH_METHOD(cls, getValueScale, 2, 2, "() The value scale.")                           \
   ConsoleMethod(cls, selectGraph, void, 3, 3, "(graphName) Selects the graph to edit.")      \
   {                                                                                           \
      object->getGraphs().select(argv[2]);                                                    \
   }
