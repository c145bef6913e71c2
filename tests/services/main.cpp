// Starts the console, the object model and the resource manager once for the service tests.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"

int main(int argc, char **argv)
{
   testing::InitGoogleTest(&argc, argv);
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   ResourceManager::create();
   int rc = RUN_ALL_TESTS();
   ResourceManager::destroy();
   Sim::tearDown();
   Con::clearLogBuffer();
   Con::shutDown();
   StringTable::destroy();
   return rc;
}
