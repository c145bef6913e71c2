// Starts the console and the object model once for every object-model test.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"

int main(int argc, char **argv)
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
