// The window tests' main: starts the engine's libraries the way the other engine tests do.
#include "common/engineTestMain.h"

int main(int argc, char **argv)
{
   EngineTestLibraries libs;
   libs.resources = true;
   return runEngineTests(argc, argv, libs);
}
