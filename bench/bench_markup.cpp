// Markup layout speed beside Pango (run by bench/markup/run, pinned to one processor):
//  - the reflow of a 10 KB and of a 100 KB document using every tag (fonts, colour runs,
//    shadows, links, line tags, bitmaps and breaking bitmaps, margins, tab stops, clipping,
//    justification, style pushes) with long words, DejaVu Sans 14, 400 pixels wide;
//  - 1,000 chat lines appended one at a time, each followed by a reflow.
// Pango 1.50 (pangoft2, 72 dpi so that sizes are pixels) lays out the same words as Pango
// markup at the same width: fonts, colours and links become spans, justification and margins
// become paragraph settings of the whole layout, bitmaps (which Pango markup cannot hold),
// line tags, clipping and tab stops are left out. The engine names a font by its line cell
// and Pango by its em, so the engine's 14 meets Pango's 12 (as in bench/text).
// Prints the median of each side's runs (one run each for the chat) and the ratio orvane / Pango (goals: the 10 KB
// document under 10 ms, a ratio of 1 or less).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "platform/platformFont.h"

#ifdef ORVANE_BENCH_PANGO
#include <pango/pangoft2.h>
#endif

namespace
{
   const S32 kWidth = 400;

   /// One document in both forms.
   struct Doc
   {
      std::string markup;  ///< the engine's
      std::string pango;   ///< Pango markup
   };

   struct Words
   {
      std::mt19937 rng;
      explicit Words(U32 seed) : rng(seed) {}
      std::string word()
      {
         // One word in 40 is a long one (40 letters) that has to break between characters.
         const U32 n = rng() % 40 == 0 ? 40 : 1 + rng() % 10;
         std::string w;
         for (U32 i = 0; i < n; i++)
            w += char('a' + rng() % 26);
         return w;
      }
      std::string words(U32 count)
      {
         std::string s;
         for (U32 i = 0; i < count; i++)
         {
            if (i)
               s += ' ';
            s += word();
         }
         return s;
      }
   };

   void both(Doc& d, const std::string& markup, const std::string& pango)
   {
      d.markup += markup;
      d.pango += pango;
   }

   std::string hex(U32 v) { char b[8]; std::snprintf(b, sizeof(b), "%06x", v & 0xFFFFFF); return b; }

   /// Paragraphs of words with every tag, until the engine's form reaches bytes.
   Doc makeDoc(size_t bytes, U32 seed)
   {
      Words w(seed);
      Doc d;
      U32 n = 0;
      while (d.markup.size() < bytes)
      {
         n++;
         both(d, "<tag:" + std::to_string(n) + "><spush><font:DejaVu Sans:20><shadow:1:1><shadowcolor:000000>",
              "<span font_desc=\"DejaVu Sans 17px\">");
         const std::string title = w.words(3);
         both(d, title + "<spop><br>", title + "</span>\n");
         if (n % 4 == 1)
            both(d, "<bitmap:benchbmp>", "");
         if (n % 4 == 3)
            both(d, "<bitmapk:benchbmp>", "");
         for (U32 run = 0; run < 6; run++)
         {
            const std::string text = w.words(6 + w.rng() % 10) + " ";
            const U32 c = w.rng();
            switch (run)
            {
            case 1:
               both(d, "<color:" + hex(c) + ">" + text, "<span foreground=\"#" + hex(c) + "\">" + text + "</span>");
               break;
            case 2:
               both(d, "<a:link" + std::to_string(n) + ">" + text + "</a>", "<u>" + text + "</u>");
               break;
            case 3:
               both(d, "<font:DejaVu Sans:12>" + text + "<font:DejaVu Sans:14>",
                    "<span font_desc=\"DejaVu Sans 10px\">" + text + "</span>");
               break;
            default:
               both(d, text, text);
               break;
            }
         }
         both(d, "<br>", "\n");
         const std::string s = w.words(n % 5 == 2 ? 12 : n % 5 == 0 ? 20 : 10);
         switch (n % 5)
         {
         case 0:
            both(d, "<lmargin:20><rmargin%:90>" + s + "<lmargin:0><rmargin%:100><br>", s + "\n");
            break;
         case 1:
         {
            const std::string a = w.word(), b = w.word(), c = w.word();
            both(d, "<tab:100,200>" + a + "\t" + b + "\t" + c + "<br>", a + "\t" + b + "\t" + c + "\n");
            break;
         }
         case 2:
            both(d, "<clip:120>" + s + "</clip><br>", s + "\n");
            break;
         case 3:
            both(d, "<just:center>" + s + "<just:left><br>", s + "\n");
            break;
         default:
            both(d, "<div:1>" + s + "<br>", s + "\n");
            break;
         }
      }
      return d;
   }

   template <class F> double medianMs(U32 runs, F&& f)
   {
      std::vector<double> t;
      for (U32 i = 0; i < runs; i++)
      {
         const auto a = std::chrono::steady_clock::now();
         f();
         t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
      }
      std::sort(t.begin(), t.end());
      return t[t.size() / 2];
   }

   std::vector<std::string> chatLines(U32 count)
   {
      Words w(7);
      std::vector<std::string> lines;
      for (U32 i = 0; i < count; i++)
         lines.push_back("<color:" + hex(w.rng()) + ">player" + std::to_string(i % 17) + ": <color:e0e0e0>" +
                         w.words(4 + w.rng() % 8) + " <a:gamelink" + std::to_string(i) + ">join</a>\n");
      return lines;
   }

#ifdef ORVANE_BENCH_PANGO
   std::string pangoChat(const std::string& line)
   {
      // The same words with the colour as a span and the link underlined.
      std::string out, text = line;
      const size_t colon = text.find('>');
      const std::string color = text.substr(7, 6);
      text = text.substr(colon + 1);
      const size_t second = text.find("<color:");
      const std::string name = text.substr(0, second);
      text = text.substr(text.find('>', second) + 1);
      const size_t a = text.find("<a:");
      const std::string words = text.substr(0, a);
      return "<span foreground=\"#" + color + "\">" + name + "</span>" + words + "<u>join</u>\n";
   }
#endif
}

int main()
{
   StringTable::create();
   Con::startUp();
   Con::setLogMode(0);
   Con::addOutputListener([](U32, const char*) {});
   Sim::startUp();
   gRenderEnabled = false;
   TextureManager::create();
   ResourceManager::create();
   gResourceManager->registerExtension(".uft", constructNewFont);
   const std::filesystem::path cache = std::filesystem::temp_directory_path() / "orvane-bench-markup";
   std::filesystem::create_directories(cache);
   Con::setGlobalVariable("$GUI::fontCacheDirectory", cache.c_str());

   GBitmap* bmp = new GBitmap(48, 64);
   TextureRef bitmap("benchbmp", bmp, PlainTexture, false);
   GuiControlProfile* profile = new GuiControlProfile;
   profile->mFontType = StringTable->insert("DejaVu Sans");
   profile->mFontSize = 14;
   profile->registerObject();
   GuiMLTextCtrl* ctrl = new GuiMLTextCtrl;
   ctrl->mProfile = profile;
   ctrl->mMinExtent = Point2I(0, 0);
   ctrl->registerObject();
   ctrl->resizeTo(Point2I(kWidth, 10));

#ifdef ORVANE_BENCH_PANGO
   PangoFontMap* fontMap = pango_ft2_font_map_new();
   pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(fontMap), 72, 72);
   PangoContext* context = pango_font_map_create_context(fontMap);
   PangoLayout* layout = pango_layout_new(context);
   PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans");
   pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
   pango_layout_set_font_description(layout, desc);
   pango_layout_set_width(layout, kWidth * PANGO_SCALE);
   pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
   auto pangoLayout = [&](const std::string& markup) {
      pango_layout_set_markup(layout, markup.c_str(), int(markup.size()));
      PangoRectangle logical;
      pango_layout_get_pixel_extents(layout, nullptr, &logical);
      return logical.height;
   };
   std::printf("peer: Pango %s (pangoft2, 72 dpi), DejaVu Sans 12px em = the engine's 14 line cell, %d pixels wide\n",
               pango_version_string(), kWidth);
#else
   std::printf("peer: none (built without Pango: run bench/markup/run)\n");
#endif

   std::printf("%-24s %12s %12s %8s\n", "case", "orvane ms", "pango ms", "ratio");
   for (size_t bytes : { size_t(10000), size_t(100000) })
   {
      const Doc doc = makeDoc(bytes, U32(bytes));
      ctrl->setText(doc.markup.c_str(), U32(doc.markup.size()));
      ctrl->reflow();  // fonts into the cache first, as a shown control has them
      const U32 runs = bytes > 20000 ? 15 : 101;
      const double ours = medianMs(runs, [&] { ctrl->reflow(); });
      char label[64];
      std::snprintf(label, sizeof(label), "reflow %zu KB", bytes / 1000);
#ifdef ORVANE_BENCH_PANGO
      pangoLayout(doc.pango);
      const double theirs = medianMs(runs, [&] { pangoLayout(doc.pango); });
      std::printf("%-24s %12.3f %12.3f %7.2fx   (%d lines, height %d; pango height %d)\n", label, ours, theirs,
                  ours / theirs, [&] { int n = 0; for (auto* l = ctrl->getLines(); l; l = l->next) n++; return n; }(),
                  ctrl->getMaxY(), pangoLayout(doc.pango));
#else
      std::printf("%-24s %12.3f %12s %8s\n", label, ours, "-", "-");
#endif
   }

   const std::vector<std::string> lines = chatLines(1000);
   const double ours = medianMs(1, [&] {
      ctrl->setText("", 0);
      for (const std::string& l : lines)
      {
         ctrl->addText(l.c_str(), U32(l.size()), false);
         ctrl->reflow();
      }
   });
#ifdef ORVANE_BENCH_PANGO
   const double theirs = medianMs(1, [&] {
      std::string all;
      for (const std::string& l : lines)
      {
         all += pangoChat(l);
         pangoLayout(all);
      }
   });
   std::printf("%-24s %12.3f %12.3f %7.2fx\n", "1,000 chat appends", ours, theirs, ours / theirs);
   g_object_unref(layout);
   g_object_unref(context);
   g_object_unref(fontMap);
   pango_font_description_free(desc);
#else
   std::printf("%-24s %12.3f %12s %8s\n", "1,000 chat appends", ours, "-", "-");
#endif
   ctrl->deleteObject();
   profile->deleteObject();
   std::filesystem::remove_all(cache);
   return 0;
}
