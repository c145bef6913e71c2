#pragma once
// The texture manager: reference-counted textures loaded from bitmaps.
#include "platform/types.h"

// stub: replaced when the texture manager is built
class TextureManager
{
public:
   static void create();
   static void preDestroy();
   static void destroy();
   /// Releases every GL texture name before the rendering context is lost.
   static void flush();
   /// Reloads every texture after a new rendering context was made.
   static void resurrect();
};
