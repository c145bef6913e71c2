#pragma once
// Image maps made in memory for the 2D tests: bitmaps painted from rectangles, image maps
// registered from field lists, and a console listener that keeps the printed lines.
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "core/resManager.h"
#include "console/console.h"
#include "consoleLines.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace k2dtest
{
struct Rgba
{
   U8 r, g, b, a;
};

/// A RGBA bitmap filled with one colour.
inline GBitmap *makeBitmap(U32 width, U32 height, Rgba fill)
{
   GBitmap *bmp = new GBitmap(width, height, false, GBitmap::RGBA);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
         std::memcpy(bmp->getAddress(x, y), &fill, 4);
   return bmp;
}

inline void fillRect(GBitmap *bmp, S32 x, S32 y, S32 w, S32 h, Rgba c)
{
   for (S32 j = y; j < y + h; j++)
      for (S32 i = x; i < x + w; i++)
         std::memcpy(bmp->getAddress(i, j), &c, 4);
}

/// A registered image map over an in-memory bitmap (taken), with its fields set first.
inline k2dImageMapDatablock *makeImageMap(const char *name, GBitmap *bitmap,
                                          std::initializer_list<std::pair<const char *, const char *>> fields)
{
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   for (const auto &f : fields)
      map->writeField(StringTable->insert(f.first), nullptr, f.second);
   if (bitmap)
      map->setSourceBitmap(bitmap);
   if (!map->registerObject(name))
   {
      delete map;
      return nullptr;
   }
   return map;
}

/// The value of a script expression.
inline std::string eval(const std::string &expr)
{
   return Con::evaluateScript(("return " + expr + ";").c_str());
}

/// Saved blocks become seeds of the stream fuzz targets when ORVANE_SAVE_SEEDS names a folder.
inline void keepSeed(const char *name, const U8 *bytes, U32 size)
{
   if (const char *dir = getenv("ORVANE_SAVE_SEEDS"))
      std::ofstream(std::string(dir) + "/" + name, std::ios::binary).write((const char *)bytes, size);
}

/// A scene and a scratch folder that copy files are written to (the resource manager's
/// writeable path), removed at the end.
struct CopyScene
{
   std::string dir;
   bool ownManager = !gResourceManager;
   k2dSceneGraph *scene = nullptr;
   CopyScene()
   {
      char pattern[] = "/tmp/orvane-copy-XXXXXX";
      dir = mkdtemp(pattern);
      if (ownManager)
         ResourceManager::create();
      gResourceManager->setWriteablePath(dir.c_str());
      scene = new k2dSceneGraph;
      scene->registerObject();
   }
   ~CopyScene()
   {
      scene->deleteObject();
      std::filesystem::remove_all(dir);
      if (ownManager)
         ResourceManager::destroy();
   }
};

/// One line of a script table: an expression, the value it must give ("" runs it as a
/// statement) and the one warning it must print ("": it prints nothing).
struct ScriptStep
{
   const char *expr, *result, *warning;
};

/// Runs a script table in order, checking each step's value and console lines.
template <size_t N> void runScriptSteps(const ScriptStep (&steps)[N], Lines &lines)
{
   for (const ScriptStep &st : steps)
   {
      Lines::all().clear();
      if (*st.result)
         EXPECT_EQ(st.result, eval(st.expr)) << st.expr;
      else
         Con::evaluateScript((std::string(st.expr) + ";").c_str());
      if (*st.warning)
         EXPECT_EQ(1u, lines.count(st.warning)) << st.expr << (Lines::all().empty() ? "" : ": " + Lines::all()[0]);
      else
         EXPECT_TRUE(Lines::all().empty()) << st.expr << ": " << Lines::all()[0];
   }
}

} // namespace k2dtest
