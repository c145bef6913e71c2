// Fuzz target: random bytes as the text of a text object laid out with DejaVu Sans. The
// first byte picks the settings (bit 0 byte-per-unit text, bit 1 word wrap, bits 2-3 the
// alignment, bits 4-7 the box width); the rest is the 8-bit text, also inserted at the
// cursor. Decoding, fitting and layout must give one finite record per unit plus one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "K2D/k2dTextObject.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformFont.h"
#include "quietEngine.h"

static k2dTextObject *gText = nullptr;
static std::string gCacheDir;

/// The object, its fonts and the font library go before the leak check runs.
static void shutDown()
{
   delete gText;
   gText = nullptr;
   ResourceManager::destroy();
   TextureManager::destroy();
   Platform::closeFontLibrary();
   std::filesystem::remove_all(gCacheDir);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   gRenderEnabled = false;
   TextureManager::create();
   ResourceManager::create();
   gResourceManager->registerExtension(".uft", constructNewFont);
   char pattern[] = "/tmp/orvane-fuzz-text-XXXXXX";
   gCacheDir = mkdtemp(pattern);
   Con::setGlobalVariable("$GUI::fontCacheDirectory", gCacheDir.c_str());
   atexit(shutDown);
   gText = new k2dTextObject;
   gText->setFont("DejaVu Sans");
   if (!gText->addFontSize(12))
      abort();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   if (!gText)
      LLVMFuzzerInitialize(nullptr, nullptr);
   const U8 flags = data[0];
   const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
   k2dTextObject &t = *gText;
   t.setNoUnicode(flags & 1);
   t.setWordWrap(false);
   t.setSize(Point2F(1.0f + F32(flags >> 4), 3));
   t.setLineHeight(1);
   t.setAspectRatio(1);
   t.setTextAlign(k2dTextObject::TextAlign((flags >> 2) & 3));
   t.setText(text.c_str());
   t.setWordWrap(flags & 2);
   std::vector<UTF16> units(t.getText().begin(), t.getText().end());
   t.setCursor(S32(units.size() / 2), -1);
   t.insertText(units.data(), U32(units.size()));
   const auto &rects = t.getCharRects();
   if (rects.size() != t.getText().size() + 1)
      abort();
   for (const auto &r : rects)
      if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width))
         abort();
   (void)t.getTextUTF8();
   return 0;
}
