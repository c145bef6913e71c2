// SDL bound at run time: its table of functions and the library.
#define ORVANE_SDL_BINDING
#include "platformLinux/linuxSDL.h"

ORVANE_DEFINE_BINDING(LinuxSDL, "libSDL2-2.0.so.0", ORVANE_SDL_FUNCTIONS)
