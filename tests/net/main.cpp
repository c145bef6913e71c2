// Starts the engine libraries and the network string table around the test run.
#include "common/engineTestMain.h"
#include "sim/netStringTable.h"

int main(int argc, char **argv)
{
   NetStringTable::createGlobal();
   const int rc = runEngineTests(argc, argv);
   NetStringTable::destroyGlobal();
   return rc;
}
