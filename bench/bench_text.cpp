// Text speed, each engine path side by side with the plainest code doing the same work:
//  - the vertices of 10,000 mapped glyphs (one frame of text) beside a loop filling the same
//    20-byte vertex array from a prepared glyph table;
//  - textWidth16 over those glyphs beside a walk over an array of advances;
//  - populating a font with 0x20-0x2FFF beside FreeType rendering the same glyphs;
//  - a text object's layout of 10,000 characters of words, wrapped and justified in an
//    800-unit box (goal: under 1 ms).
// Prints the ratio of each pair and the layout time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "K2D/k2dTextObject.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "platformLinux/linuxFont.h"

namespace
{
   const U32 kGlyphs = 10000;
   const UTF16 kRangeStart = 0x20, kRangeEnd = 0x3000;

   std::unique_ptr<GFont> gFont;
   std::vector<UTF16> gText;

   // What a renderer would prepare once per glyph: quad offsets, texture rectangle, advance.
   struct PreparedGlyph
   {
      F32 left, top, width, height;
      F32 u0, v0, u1, v1;
      S32 advance;
   };
   std::vector<PreparedGlyph> gPrepared;
   std::vector<S32> gAdvances;

   std::unique_ptr<GFont> makeFont()
   {
      PlatformFont* pf = PlatformFont::makeFont();
      if (!pf->create("DejaVu Sans", 14, 0))
      {
         delete pf;
         return nullptr;
      }
      return std::unique_ptr<GFont>(GFont::createFromPlatformFont(pf, "DejaVu Sans", 14, 0));
   }

   bool setUp()
   {
      gFont = makeFont();
      if (!gFont)
         return false;
      for (U32 i = 0; i < kGlyphs; i++)
         gText.push_back(UTF16('!' + i % 94));
      gPrepared.resize(65536);
      gAdvances.assign(65536, 0);
      for (UTF16 c = '!'; c <= '~'; c++)
      {
         const CharInfo& ci = gFont->getCharInfo(c);
         const F32 s = 1.0f / F32(GFont::SheetSize);
         gPrepared[c] = { F32(ci.xOrigin), F32(gFont->getBaseline()) - F32(ci.yOrigin), F32(ci.width), F32(ci.height),
                          ci.xOffset * s, ci.yOffset * s, (ci.xOffset + ci.width) * s, (ci.yOffset + ci.height) * s,
                          ci.xIncrement };
         gAdvances[c] = ci.xIncrement;
      }
      return true;
   }

   void BM_EngineTextVertices(benchmark::State& state)
   {
      std::vector<dgl::TextVertex> v(4 * kGlyphs);
      U32 runs = 0;
      for (auto _ : state)
      {
         const U32 adv = dgl::buildTextVertices(*gFont, Point2I(10, 10), gText.data(), kGlyphs, nullptr, 9, 0.0f,
                                                v.data(), [&](S32, U32, U32) { runs++; });
         benchmark::DoNotOptimize(adv);
         benchmark::ClobberMemory();
      }
      state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
   }

   void BM_DirectTextVertices(benchmark::State& state)
   {
      std::vector<dgl::TextVertex> v(4 * kGlyphs);
      const ColorI color(255, 255, 255);
      for (auto _ : state)
      {
         F32 pen = 0;
         dgl::TextVertex* out = v.data();
         for (U32 i = 0; i < kGlyphs; i++)
         {
            const PreparedGlyph& g = gPrepared[gText[i]];
            const F32 l = 10 + pen + g.left, t = 10 + g.top, r = l + g.width, b = t + g.height;
            const F32 px[4] = { l, r, r, l }, py[4] = { t, t, b, b };
            const F32 pu[4] = { g.u0, g.u1, g.u1, g.u0 }, pv[4] = { g.v0, g.v0, g.v1, g.v1 };
            for (U32 k = 0; k < 4; k++)
            {
               out[k] = { px[k], py[k], pu[k], pv[k], { color.red, color.green, color.blue, color.alpha } };
            }
            out += 4;
            pen += F32(g.advance);
         }
         benchmark::DoNotOptimize(pen);
         benchmark::ClobberMemory();
      }
      state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
   }

   void BM_EngineTextWidth(benchmark::State& state)
   {
      for (auto _ : state)
         benchmark::DoNotOptimize(gFont->textWidth16(gText.data(), kGlyphs));
      state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
   }

   void BM_PlainAdvanceWalk(benchmark::State& state)
   {
      for (auto _ : state)
      {
         U32 w = 0;
         for (U32 i = 0; i < kGlyphs && gText[i]; i++)
            w += U32(gAdvances[gText[i]]);
         benchmark::DoNotOptimize(w);
      }
      state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
   }

   void BM_EnginePopulateRange(benchmark::State& state)
   {
      // Only the glyphs are timed: opening the face and freeing the font are not.
      for (auto _ : state)
      {
         state.PauseTiming();
         std::unique_ptr<GFont> font = makeFont();
         state.ResumeTiming();
         for (U32 c = kRangeStart; c < kRangeEnd; c++)
            if (font->isValidChar(c))
               font->getCharInfo(UTF16(c));
         benchmark::DoNotOptimize(font->getGlyphCount());
         state.PauseTiming();
         font.reset();
         state.ResumeTiming();
      }
      state.SetItemsProcessed(int64_t(state.iterations()) * (kRangeEnd - kRangeStart));
   }

   void BM_FreeTypeRenderRange(benchmark::State& state)
   {
      FreeTypeFont probe;
      probe.create("DejaVu Sans", 14, 0);
      FT_Library lib;
      FT_Init_FreeType(&lib);
      FT_Face face;
      FT_New_Face(lib, probe.getFilePath().c_str(), 0, &face);
      FT_Set_Char_Size(face, 0, probe.getCharSize26_6(), 72, 72);
      for (auto _ : state)
      {
         U64 sum = 0;
         for (U32 c = kRangeStart; c < kRangeEnd; c++)
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0)
               sum += face->glyph->bitmap.rows;
         benchmark::DoNotOptimize(sum);
      }
      FT_Done_Face(face);
      FT_Done_FreeType(lib);
      state.SetItemsProcessed(int64_t(state.iterations()) * (kRangeEnd - kRangeStart));
   }

   /// count characters of lower-case words of 1 to 10 letters, one blank apart.
   std::string words(U32 count)
   {
      std::string text;
      U32 seed = 7;
      auto next = [&seed](U32 n) {
         seed = seed * 1103515245u + 12345u;
         return (seed >> 16) % n;
      };
      while (text.size() < count)
      {
         if (!text.empty())
            text += ' ';
         for (U32 i = 0, n = 1 + next(10); i < n; i++)
            text += char('a' + next(26));
      }
      text.resize(count);
      return text;
   }

   void BM_TextObjectLayout(benchmark::State& state)
   {
      k2dTextObject t;
      t.setSize(Point2F(800, 2800));
      t.setLineHeight(14);
      t.setAspectRatio(1);
      t.setFont("DejaVu Sans");
      if (!t.addFontSize(14))
      {
         state.SkipWithError("DejaVu Sans at 14 could not be made");
         return;
      }
      t.setWordWrap(true);
      t.setText(words(kGlyphs).c_str());
      for (auto _ : state)
      {
         t.setTextAlign(k2dTextObject::AlignJustify);  // marks the layout stale
         benchmark::DoNotOptimize(t.getCharRects().data());
      }
      state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
   }

   // Medians of several runs: the machine may be busy with other work.
   BENCHMARK(BM_EngineTextVertices)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
   BENCHMARK(BM_DirectTextVertices)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
   BENCHMARK(BM_EngineTextWidth)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
   BENCHMARK(BM_PlainAdvanceWalk)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
   BENCHMARK(BM_TextObjectLayout)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
   BENCHMARK(BM_EnginePopulateRange)->Unit(benchmark::kMillisecond)->Iterations(3);
   BENCHMARK(BM_FreeTypeRenderRange)->Unit(benchmark::kMillisecond)->Iterations(3);

   /// Prints as usual and keeps each benchmark's processor time for the ratios (both sides
   /// run on one thread; processor time is steadier than wall time on a shared machine).
   class RatioReporter : public benchmark::ConsoleReporter
   {
   public:
      std::map<std::string, double> times;
      void ReportRuns(const std::vector<Run>& runs) override
      {
         for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedCPUTime();
         ConsoleReporter::ReportRuns(runs);
      }
   };

   double timeOf(const RatioReporter& r, const char* name)
   {
      for (const auto& [n, t] : r.times)
         if (n.rfind(name, 0) == 0 && n.size() > 7 && n.compare(n.size() - 7, 7, "_median") == 0)
            return t;
      for (const auto& [n, t] : r.times)
         if (n.rfind(name, 0) == 0)
            return t;
      return 0;
   }
}

int main(int argc, char** argv)
{
   StringTable::create();
   Con::startUp();
   ResourceManager::create();
   // Text objects keep their font caches in a scratch folder.
   char folder[] = "/tmp/orvane-bench-text-XXXXXX";
   if (!mkdtemp(folder))
      return 1;
   Con::setGlobalVariable("$GUI::fontCacheDirectory", folder);
   if (!setUp())
   {
      std::fprintf(stderr, "DejaVu Sans is not installed\n");
      return 1;
   }
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   const struct
   {
      const char* engine;
      const char* plain;
      const char* what;
   } pairs[] = {
      { "BM_EngineTextVertices", "BM_DirectTextVertices", "text vertices / direct loop" },
      { "BM_EngineTextWidth", "BM_PlainAdvanceWalk", "textWidth16 / advance walk" },
      { "BM_EnginePopulateRange", "BM_FreeTypeRenderRange", "populate 0x20-0x2FFF / FreeType rendering" },
   };
   for (const auto& p : pairs)
   {
      const double e = timeOf(reporter, p.engine), q = timeOf(reporter, p.plain);
      if (e > 0 && q > 0)
         std::printf("%s time ratio: %.2f\n", p.what, e / q);
   }
   const double layout = timeOf(reporter, "BM_TextObjectLayout");
   if (layout > 0)
      std::printf("text object layout of %u characters: %.3f ms (goal: under 1 ms)\n", kGlyphs, layout / 1000.0);
   gFont.reset();
   ResourceManager::destroy();
   std::filesystem::remove_all(folder);
   Platform::closeFontLibrary();
   Con::shutDown();
   return 0;
}
