// The console type registry: ids in order of static construction, looked up by id.
#include "console/consoleTypes.h"

#include <cstring>

ConsoleBaseType* ConsoleBaseType::smListHead = nullptr;
S32 ConsoleBaseType::smConsoleTypeCount = 0;
ConsoleBaseType** ConsoleBaseType::smTypeLookup = nullptr;

ConsoleBaseType::ConsoleBaseType(const S32 size, S32* idPtr, const char* aTypeName)
{
   mTypeSize = (dsize_t)size;
   mTypeName = aTypeName;
   mInspectorFieldType = nullptr;
   mTypeID = smConsoleTypeCount++;
   *idPtr = mTypeID;
   mListNext = smListHead;
   smListHead = this;
}

void ConsoleBaseType::initialize()
{
   delete[] smTypeLookup;
   smTypeLookup = new ConsoleBaseType*[smConsoleTypeCount + 1];
   memset(smTypeLookup, 0, sizeof(ConsoleBaseType*) * (smConsoleTypeCount + 1));
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext)
      smTypeLookup[walk->mTypeID] = walk;
}

ConsoleBaseType* ConsoleBaseType::typeForId(const S32 typeID)
{
   // Also usable before initialize() (static construction order of tests and tools).
   if (typeID < 0 || typeID >= smConsoleTypeCount)
      return nullptr;
   if (smTypeLookup)
      return smTypeLookup[typeID];
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext)
      if (walk->mTypeID == typeID)
         return walk;
   return nullptr;
}
