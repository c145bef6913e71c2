// The Theora decoder bound at run time: its table of functions and the library.
#define ORVANE_THEORA_BINDING
#include "audio/theoraBinding.h"

ORVANE_DEFINE_BINDING(TheoraBinding, "libtheora.so.0", ORVANE_THEORA_FUNCTIONS)
