// The Glide libraries for tests. The board is described by the environment:
// FAKE_GLIDE_BOARDS (default 1), FAKE_GLIDE_FBRAM in MB (default 4), FAKE_GLIDE_SLI (0/1),
// FAKE_GLIDE_HARDWARE (default "Voodoo2"). Built as glide2x (board queries) and glide3x
// (hardware string).
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
#ifndef FAKE_GLIDE3
   int envInt(const char* name, int def)
   {
      const char* v = std::getenv(name);
      return v ? std::atoi(v) : def;
   }
#endif

   struct Board
   {
      int type, fbRam, fbiRev, nTexelfx, sliDetect, tmuConfig[16];
   };
   struct Configuration
   {
      int numBoards;
      Board boards[4];
   };
}

EXPORT void grGlideInit() {}
EXPORT void grGlideShutdown() {}

#ifdef FAKE_GLIDE3
EXPORT const char* grGetString(unsigned int what)
{
   const char* hardware = std::getenv("FAKE_GLIDE_HARDWARE");
   return what == 0xA1 ? (hardware ? hardware : "Voodoo2") : "";
}
#else
EXPORT int grSstQueryBoards(Configuration* config)
{
   config->numBoards = envInt("FAKE_GLIDE_BOARDS", 1);
   return 1;
}

EXPORT int grSstQueryHardware(Configuration* config)
{
   config->numBoards = envInt("FAKE_GLIDE_BOARDS", 1);
   config->boards[0].type = 3;
   config->boards[0].fbRam = envInt("FAKE_GLIDE_FBRAM", 4);
   config->boards[0].sliDetect = envInt("FAKE_GLIDE_SLI", 0);
   return 1;
}
#endif
