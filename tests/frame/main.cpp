// Starts the string table, the console and the object model once for the frame tests (the
// driver's handlers advance simulation time and evaluate console lines).
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"

int main(int argc, char** argv)
{
   testing::InitGoogleTest(&argc, argv);
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   int rc = RUN_ALL_TESTS();
   Sim::tearDown();
   Con::clearLogBuffer();
   Con::shutDown();
   StringTable::destroy();
   return rc;
}
