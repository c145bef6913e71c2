#pragma once
// Start-up shared by fuzz targets: the string table, the console with nothing printed or
// logged, and (when asked) the object model.
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"

inline void startQuietEngine(bool objects)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   if (objects)
      Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener([](U32, const char*) {});
}
