// Process entry: hands the argument vector (the executable's path first, then the
// arguments as the system split them) to the application driver and returns its result.
#include "game/demoGame.h"

int main(int argc, char** argv)
{
   return gDemoGame.run(argc, const_cast<const char**>(argv));
}
