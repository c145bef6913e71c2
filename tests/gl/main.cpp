// The display tests' main: the engine's libraries started as for the other engine tests.
#include "common/engineTestMain.h"

#include "platform/platformGL.h"

int main(int argc, char **argv)
{
#ifdef ORVANE_TEST_SEAMS
   // Under the sanitizers dlopen does not see the executable's search path.
   GLBinding::setLibraryFolder(ORVANE_GL_FAKES);
#endif
   return runEngineTests(argc, argv);
}
