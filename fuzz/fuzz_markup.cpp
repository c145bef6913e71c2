// Fuzz target: the input as markup text (chat lines and help pages come from other players
// and files) laid out by a markup control with DejaVu Sans 14 at widths 0, 1, 37 and 400,
// and stripped of its tags. Every layout must end, keep its atoms inside their text and its
// lines in order; the stripped text must hold at most 63 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "platform/platformFont.h"
#include "quietEngine.h"

static GuiMLTextCtrl* gCtrl = nullptr;
static GuiControlProfile* gProfile = nullptr;
static std::string gCacheDir;

/// The control, its fonts and the font library go before the leak check runs.
static void shutDown()
{
   if (gCtrl)
      gCtrl->deleteObject();
   if (gProfile)
      gProfile->deleteObject();
   gCtrl = nullptr;
   gProfile = nullptr;
   ResourceManager::destroy();
   TextureManager::destroy();
   Platform::closeFontLibrary();
   std::filesystem::remove_all(gCacheDir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine(true);
   gRenderEnabled = false;
   TextureManager::create();
   ResourceManager::create();
   gResourceManager->registerExtension(".uft", constructNewFont);
   char pattern[] = "/tmp/orvane-fuzz-markup-XXXXXX";
   gCacheDir = mkdtemp(pattern);
   Con::setGlobalVariable("$GUI::fontCacheDirectory", gCacheDir.c_str());
   atexit(shutDown);
   gProfile = new GuiControlProfile;
   gProfile->mFontType = StringTable->insert("DejaVu Sans");
   gProfile->mFontSize = 14;
   if (!gProfile->registerObject())
      abort();
   gCtrl = new GuiMLTextCtrl;
   gCtrl->mProfile = gProfile;
   gCtrl->setSizingModes(0, 0);
   if (!gCtrl->registerObject())
      abort();
   // The profile's font is made once here, so the font library reads its configuration
   // before the first input.
   gCtrl->setText("x", 1);
   gCtrl->resizeTo(Point2I(400, 10));
   gCtrl->reflow();
   if (!gCtrl->getLines())
      abort();
   return 0;
}

static void checkLayout(const GuiMLTextCtrl& c)
{
   const U32 len = c.getNumChars();
   S32 y = 0;
   for (const GuiMLTextCtrl::Line* l = c.getLines(); l; l = l->next)
   {
      if (l->y < y || l->height < 0)
         abort();
      y = l->y;
      for (const GuiMLTextCtrl::Atom* a = l->atomList; a; a = a->next)
         if (a->textStart > len || a->len > len - a->textStart)
            abort();
   }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 8192)
      return 0;
   if (!gCtrl)
      LLVMFuzzerInitialize(nullptr, nullptr);
   const std::string text(reinterpret_cast<const char*>(data), size);
   gCtrl->setText(text.c_str(), U32(std::strlen(text.c_str())));
   for (S32 width : { 0, 1, 37, 400 })
   {
      gCtrl->mMinExtent = Point2I(0, 0);
      gCtrl->resizeTo(Point2I(width, 10));
      gCtrl->reflow();
      checkLayout(*gCtrl);
   }
   if (stripMLControlChars(text.c_str()).size() > 63)
      abort();
   // Fonts and bitmaps the text named are let go, as when the control sleeps; they stay in the
   // resource manager for the next inputs (most name the same few), which lets go of them
   // every 256 inputs. (Purging after every input read each font's cache file again for the
   // next: 43 inputs a second.)
   gCtrl->freeResources();
   static U32 inputs = 0;
   if (++inputs % 256 == 0)
      gResourceManager->purge();
   return 0;
}
