// Starts the string table, the console and the object model once for the compiler tests.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"

int main(int argc, char** argv)
{
   testing::InitGoogleTest(&argc, argv);
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
   if (!gResourceManager)
      ResourceManager::create();
   int rc = RUN_ALL_TESTS();
   ResourceManager::destroy();
   Sim::tearDown();
   Con::shutDown();
   return rc;
}
