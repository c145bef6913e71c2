// A GLU library for tests: the nine entry points the engine binds, doing nothing.
#include "platform/glTypes.h"

#define GLU_FUNCTION(ret, name, params, args) \
   extern "C" __attribute__((visibility("default"))) ret name params { return ret(); }
#include "platform/glFunctions.h"
#undef GLU_FUNCTION
