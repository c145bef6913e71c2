// A stand-in OpenAL library for the binding tests: it exports every entry point the engine
// binds except alDopplerVelocity. Nothing in it is ever called.
#define alDopplerVelocity alDopplerVelocity_absent
#include "audio/openALBinding.h"

#define ORV_PARTIAL_EXPORT(ret, name, params, stub) \
   extern "C" __attribute__((visibility("default"))) void name() {}
ORV_OPENAL_FUNCTIONS(ORV_PARTIAL_EXPORT)
