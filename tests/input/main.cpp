// The input tests' main: the object model and the console started, as the engine has them.
#include "common/engineTestMain.h"

int main(int argc, char **argv)
{
   return runEngineTests(argc, argv);
}
