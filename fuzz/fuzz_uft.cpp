// Random bytes as a font cache file: a bad file fails its read; a font that reads is
// measured (which may add glyphs from the face it names) and written back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gFont.h"
#include "platform/platformFont.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   ResourceManager::create();
   std::atexit([] { Platform::closeFontLibrary(); });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   if (GFont *font = static_cast<GFont *>(constructNewFont(stream)))
   {
      const UTF16 text[] = { 'H', 'i', '\t', 0x20AC, 0xFFFF, 'W' };
      font->textWidthTight16(text, 6);
      font->findBreakPosition16(text, 6, 20, true);
      for (U32 i = 0; i < font->getGlyphCount(); i++)
         (void)font->getGlyph(i);
      std::vector<uint8_t> out(4 << 20);
      MemStream back((U32)out.size(), out.data());
      font->write(back);
      delete font;
   }
   Con::clearLogBuffer();
   return 0;
}
