// Starts the string table and the console once for the remote-tool tests.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/stringTable.h"

int main(int argc, char** argv)
{
   testing::InitGoogleTest(&argc, argv);
   StringTable::create();
   Con::startUp();
   int rc = RUN_ALL_TESTS();
   Con::shutDown();
   StringTable::destroy();
   return rc;
}
