// Starts the engine libraries these tests use around the test run.
#include "common/engineTestMain.h"

int main(int argc, char **argv)
{
   return runEngineTests(argc, argv);
}
