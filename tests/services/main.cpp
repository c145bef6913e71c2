// Starts the engine libraries these tests use around the test run.
#include "common/engineTestMain.h"

int main(int argc, char **argv)
{
   EngineTestLibraries libs;
   libs.resources = true;
   return runEngineTests(argc, argv, libs);
}
