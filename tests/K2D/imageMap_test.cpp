// Image maps over bitmaps made in memory: CELL, KEY and FULL acquisition with their errors,
// LINK maps and their linked maps' changes, the frame interface, and the packer.
#include <gtest/gtest.h>

#include "K2D/k2dImageMapDatablock.h"
#include "imageMapFixtures.h"

#include <random>
#include <vector>

using namespace k2dtest;

namespace
{
// Checks image map datablocks and the frame packer through what they report: frames, pages, error
// codes and console lines. The datablock tests paint a bitmap, pass it with a field list to
// makeImageMap, and read the result once registration has compiled the map. The packer tests leave
// datablocks out and feed frame lists, or single rectangles, straight to k2dImagePacker. The last
// error, the console variables and the object names are shared by the whole process, so an error
// is read before another map compiles, and each test deletes the objects it registered.
const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kKey{255, 0, 255, 255};

// Gives the source x of the frames in frame order. A cleared map has no frames and gives an empty
// list, which is what the failing cases expect.
std::vector<S32> srcXs(const k2dImageMapDatablock *map)
{
   std::vector<S32> xs;
   for (U32 i = 0; i < map->getFrameCount(); i++)
      xs.push_back(map->getFrame(i).srcX);
   return xs;
}
} // namespace

TEST(ImageMap, CellAcquisitionAndItsErrors)
{
   // One field list tried on the same 100x10 bitmap. Columns of 32 end at 96, so three fit and a
   // fourth would need 128. From offset 68 a stride of -32 gives 68, 36 and 4, and the next step
   // would fall off the left. With a stride of 40 the third cell covers 80 to 112 and is off the
   // right.
   struct Case
   {
      const char *label;
      std::initializer_list<std::pair<const char *, const char *>> fields;
      // Zero stands for success; the other values are the codes that getErrorText turns into text.
      S32 error;
      std::vector<S32> xs;     // source x of each frame in order
      const char *message;     // "" when none
   } cases[] = {
      {"as many columns as fit", {{"cellWidth", "32"}, {"cellHeight", "10"}}, 0, {0, 32, 64}, ""},
      {"negative stride walks left", {{"cellWidth", "32"}, {"cellHeight", "10"}, {"cellStrideX", "-32"}, {"cellOffsetX", "68"}},
       0, {68, 36, 4}, ""},
      {"too many columns", {{"cellWidth", "32"}, {"cellHeight", "10"}, {"cellCountX", "4"}}, 17, {},
       "k2dImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(0)/Width(32)/CountX(4); off bitmap "
       "right-hand-side."},
      {"cell wider than the bitmap", {{"cellWidth", "101"}, {"cellHeight", "10"}}, 15, {},
       "k2dImageMapDatablock::calculateCellImageMap() - Invalid Cell Width of 101."},
      {"offset past the bitmap", {{"cellWidth", "32"}, {"cellHeight", "10"}, {"cellOffsetY", "10"}}, 14, {},
       "Invalid Cell OffsetY of 10."},
      {"stride overlapping cells off the right", {{"cellWidth", "32"}, {"cellHeight", "10"}, {"cellStrideX", "40"}, {"cellCountX", "3"}},
       17, {}, "off bitmap right-hand-side."},
      {"frame count differs", {{"cellWidth", "25"}, {"cellHeight", "10"}, {"frameCount", "3"}}, 20, {},
       "Failed to find the specified number of imageMap frames! (Expected:3 / Found:4)"},
      {"frame count -1 accepts any", {{"cellWidth", "25"}, {"cellHeight", "10"}, {"frameCount", "-1"}}, 0, {0, 25, 50, 75}, ""},
   };
   for (const Case &c : cases)
   {
      // The listener has to exist before the map is made, because the messages are printed while
      // the map registers.
      Lines lines;
      k2dImageMapDatablock *map = makeImageMap(nullptr, makeBitmap(100, 10, kRed), c.fields);
      // A bad cell layout still registers, so the failing cases also get an object here, and it is
      // the map's validity that tells them apart.
      ASSERT_TRUE(map) << c.label;
      // The code belongs to the class and not to the map, so it has to be read before the next map
      // is compiled.
      EXPECT_EQ(c.error, k2dImageMapDatablock::getLastError()) << c.label;
      EXPECT_EQ(c.error == 0, map->getIsValid()) << c.label;
      EXPECT_EQ(c.xs, srcXs(map)) << c.label;
      if (*c.message)
      {
         EXPECT_EQ(1u, lines.count(c.message)) << c.label;
      }
      if (c.error)
      {
         EXPECT_EQ(0u, map->getPageCount()) << "a failed map is cleared: " << c.label;
         // A failure prints a second line with the error's text and number, so code 17 ends in
         // "(17)". It is built from getErrorText here so that the table need not repeat the texts.
         const std::string echo = std::string("Error: '") + k2dImageMapDatablock::getErrorText(c.error) + "' (" +
                                  std::to_string(c.error) + ")";
         EXPECT_EQ(1u, lines.count(echo)) << c.label;
      }
      map->deleteObject();
   }
}

TEST(ImageMap, CellColumnOrderNumbersDownEachColumnFirst)
{
   // A 30x20 bitmap holds three columns and two rows of 10x10 cells. Frame 1 tells the orders
   // apart: it is the cell to the right, at (10, 0), in row order, and the cell below, at (0, 10),
   // in column order.
   for (const char *rowOrder : {"1", "0"})
   {
      k2dImageMapDatablock *map = makeImageMap(
         nullptr, makeBitmap(30, 20, kRed), {{"cellWidth", "10"}, {"cellHeight", "10"}, {"cellRowOrder", rowOrder}});
      ASSERT_EQ(6u, map->getFrameCount());
      const k2dImageFrame &f1 = map->getFrame(1);
      if (*rowOrder == '1')
         EXPECT_EQ(std::make_pair(10, 0), std::make_pair(f1.srcX, f1.srcY));
      else
         EXPECT_EQ(std::make_pair(0, 10), std::make_pair(f1.srcX, f1.srcY));
      map->deleteObject();
   }
}

TEST(ImageMap, KeyStripsAndFullPadding)
{
   // Two strips on the key colour, each strip's first frame at x = 0 on its top row.
   GBitmap *sheet = makeBitmap(64, 40, kKey);
   // The first strip starts at y = 2, which leaves the pixel at (0, 0) in the key colour. The
   // separator colour is taken from that pixel, so painting over it would change what counts as a
   // frame.
   fillRect(sheet, 0, 2, 10, 8, kRed);
   fillRect(sheet, 12, 2, 20, 5, kBlue);
   fillRect(sheet, 0, 20, 30, 12, kBlue);
   fillRect(sheet, 40, 20, 7, 3, kRed);
   k2dImageMapDatablock *key = makeImageMap(nullptr, sheet, {{"imageMode", "KEY"}});
   ASSERT_TRUE(key->getIsValid());
   // The painted rectangles again, in the order the frames are numbered: left to right within a
   // strip, then on to the strip below.
   const S32 sizes[4][4] = {{0, 2, 10, 8}, {12, 2, 20, 5}, {0, 20, 30, 12}, {40, 20, 7, 3}};
   ASSERT_EQ(4u, key->getFrameCount());
   for (U32 i = 0; i < 4; i++)
   {
      const k2dImageFrame &f = key->getFrame(i);
      EXPECT_EQ(sizes[i][0], f.srcX) << i;
      EXPECT_EQ(sizes[i][1], f.srcY) << i;
      // The page size of a frame is its painted size; a filter border would not be counted in it.
      EXPECT_EQ(sizes[i][2], f.pageWidth) << i;
      EXPECT_EQ(sizes[i][3], f.pageHeight) << i;
   }
   key->deleteObject();

   // A top-left pixel inside a frame makes that frame's colour the key: the separator colour
   // below it becomes the frame.
   GBitmap *solid = makeBitmap(8, 8, kKey);
   fillRect(solid, 0, 0, 3, 3, kRed);
   // Red becomes the key. Going down the left edge, rows 0 to 2 are red and rows 3 to 7 are not,
   // so the one frame starts at y = 3 and is 8 wide and 5 high. With the filter pad off, its area
   // starts at (0, 0) of the page.
   k2dImageMapDatablock *inner = makeImageMap(nullptr, solid, {{"imageMode", "KEY"}, {"filterPad", "0"}});
   ASSERT_EQ(1u, inner->getFrameCount());
   EXPECT_EQ(3, inner->getFrame(0).srcY);
   EXPECT_EQ(RectI(0, 0, 8, 5), inner->getFrameArea(0));
   inner->deleteObject();

   // Page sizes are powers of two, and the pad appears when the bitmap is not already such a size.
   // 64x32 fits as it is. 60x32 grows to 62x34 with its border and needs 64x64, and 100x30 grows
   // to 102x32 and needs 128x32.
   struct Full
   {
      U32 w, h;
      bool pad;
      S32 pageW, pageH;
   } fulls[] = {{64, 32, false, 64, 32}, {60, 32, true, 64, 64}, {100, 30, true, 128, 32}};
   for (const Full &c : fulls)
   {
      k2dImageMapDatablock *map = makeImageMap(nullptr, makeBitmap(c.w, c.h, kRed), {{"imageMode", "FULL"}});
      ASSERT_TRUE(map->getIsValid());
      EXPECT_EQ(c.pad, map->getFilterPad()) << c.w;
      ASSERT_EQ(1u, map->getPageCount());
      EXPECT_EQ(c.pageW, map->getPage(0).width) << c.w;
      EXPECT_EQ(c.pageH, map->getPage(0).height) << c.w;
      // A padded frame starts one texel inside the page, which leaves room for the border, while
      // its own size stays that of the bitmap.
      EXPECT_EQ(RectI(c.pad ? 1 : 0, c.pad ? 1 : 0, c.w, c.h), map->getFrameArea(0));
      map->deleteObject();
   }
}

TEST(ImageMap, LinkConcatenatesPagesAndFollowsItsMaps)
{
   // Frames of 40x40 with a 64-texel page limit: one frame per page.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 64);
   Con::setBoolVariable("$pref::K2D::imageMapFixedMaxTextureError", false);
   // Two 40-texel frames side by side need 80 texels, more than the limit of 64. The 120-wide
   // bitmap therefore gives three pages and the 200-wide one five.
   k2dImageMapDatablock *a = makeImageMap("LinkA", makeBitmap(120, 40, kRed), {{"cellWidth", "40"}, {"cellHeight", "40"}});
   k2dImageMapDatablock *b = makeImageMap("LinkB", makeBitmap(200, 40, kBlue), {{"cellWidth", "40"}, {"cellHeight", "40"}});
   ASSERT_EQ(3u, a->getPageCount());
   ASSERT_EQ(5u, b->getPageCount());
   // A LINK map gets no bitmap because its frames come from the maps it names. Those have to be
   // registered first, since they are looked up by name.
   k2dImageMapDatablock *link = makeImageMap("LinkAB", nullptr, {{"imageMode", "LINK"}, {"linkImageMaps", "LinkA\tLinkB"}});
   ASSERT_TRUE(link->getIsValid());
   ASSERT_EQ(8u, link->getFrameCount());
   EXPECT_EQ(8u, link->getPageCount());
   // The frames of LinkB follow the three of LinkA, and their page numbers move up by LinkA's
   // three pages. Page 0 of LinkB is page 3 of the link.
   for (U32 i = 0; i < 5; i++)
   {
      EXPECT_EQ(b->getFrame(i).page + 3, link->getFrame(3 + i).page) << i;
      EXPECT_EQ(b->getFrame(i).srcX, link->getFrame(3 + i).srcX) << i;
   }
   EXPECT_EQ(2, a->getLockCount()) << "the LINK map holds a lock on each linked map";

   // A linked map that changes is taken up again; one that goes empties the LINK map.
   a->writeField(StringTable->insert("cellWidth"), nullptr, "60");
   // Cells of 60 cut the 120-wide bitmap into two frames, so the link drops from 3 + 5 to 2 + 5 =
   // 7 without being compiled by the test.
   ASSERT_TRUE(a->compileImageMap());
   EXPECT_EQ(7u, link->getFrameCount());
   a->deleteObject();
   EXPECT_FALSE(link->getIsValid());
   EXPECT_EQ(0u, link->getFrameCount());
   // The code comes from the link emptying itself while LinkA was being deleted, so it is read
   // before anything else compiles.
   EXPECT_EQ(k2dImageMapDatablock::T2D_IMAGEERR_LINK_INVALID, k2dImageMapDatablock::getLastError());
   EXPECT_EQ(1, b->getLockCount()) << "the emptied LINK map let go of the map that stays";

   Lines lines;
   // The second name has index 1 and is dropped as a duplicate. That leaves one linked map, which
   // is too few, so both the warning and the error code are expected.
   link->writeField(StringTable->insert("linkImageMaps"), nullptr, "LinkB LinkB");
   EXPECT_FALSE(link->compileImageMap());
   EXPECT_EQ(1u, lines.count("Duplicate Linked ImageMap 'LinkB' (index 1) in imageMap 'LinkAB'."));
   EXPECT_EQ(k2dImageMapDatablock::T2D_IMAGEERR_LINK_TOO_FEW, k2dImageMapDatablock::getLastError());
   // One name without a duplicate fails with the same code: a LINK map needs at least two maps.
   link->writeField(StringTable->insert("linkImageMaps"), nullptr, "LinkB");
   EXPECT_FALSE(link->compileImageMap());
   EXPECT_EQ(k2dImageMapDatablock::T2D_IMAGEERR_LINK_TOO_FEW, k2dImageMapDatablock::getLastError());
   link->deleteObject();
   b->deleteObject();
   // Console variables outlive the test, and a limit of 64 would split the pages of maps made
   // later.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
}

TEST(ImageMap, ScriptMethodsCallbacksAndTheFrameInterface)
{
   // The callbacks are defined before the map is made because packing starts during registration,
   // and $imStart is read right after it.
   Con::evaluateScript("function onImageMapError(%map, %code, %text) { $imErr = %map @ \"|\" @ %code @ \"|\" @ %text; }"
                       "function onImageMapPackStart(%map) { $imStart = %map; }");
   k2dImageMapDatablock *map = makeImageMap("ScriptMap", makeBitmap(40, 10, kRed),
                                            {{"cellWidth", "10"}, {"cellHeight", "10"}, {"filterMode", "NONE"}});
   EXPECT_STREQ("ScriptMap", Con::getGlobalVariable("$imStart"));
   Lines lines;
   // Calls made in order on one map of four 10x10 frames on a single page, so frames 0 to 3 and
   // page 0 are in range. An empty warning means that the console lines are not checked for that
   // call.
   struct Call
   {
      const char *expr, *result, *warning;
   } calls[] = {
      {"ScriptMap.getFrameCount()", "4", ""},
      {"ScriptMap.getFrameSize(3)", "10 10", ""},
      {"ScriptMap.getFrameSize(-1)", "", "Invalid Frame; Allowed range is 0 to 3"},
      {"ScriptMap.getFrameSize(4)", "", "Invalid Frame; Allowed range is 0 to 3"},
      {"ScriptMap.getTexturePageSize(1)", "", "Invalid Texture Page; Allowed range is 0 to 0"},
      {"ScriptMap.getTexturePageFrameCount(0)", "4", ""},
      {"ScriptMap.getImageMapMode()", "CELL", ""},
      {"ScriptMap.setFilterMode(\"smooth\")", "", ""},
      {"ScriptMap.getFilterMode()", "NONE", ""},
      {"ScriptMap.setFilterMode(\"BLUR\")", "", "Invalid Filter Mode Specified! (BLUR)"},
      {"ScriptMap.getSrcBitmapSize()", "40 10", ""},
   };
   for (const Call &c : calls)
   {
      // Frames -1 and 4 give the same message, so without clearing the list the second of them
      // would count two lines instead of one.
      Lines::all().clear();
      const std::string got = Con::evaluateScript((std::string("return ") + c.expr + ";").c_str());
      EXPECT_EQ(c.result, got) << c.expr;
      if (*c.warning)
      {
         EXPECT_EQ(1u, lines.count(c.warning)) << c.expr;
      }
   }
   // Indices past the end read the last frame.
   EXPECT_EQ(map->getFrameArea(3), map->getFrameArea(99));
   // An index of -1 follows the same rule as 99 and is not refused, unlike in the script method
   // getFrameSize.
   EXPECT_EQ(map->getFrameArea(3), map->getFrameArea(-1));

   // Writing the field changes nothing until the map is compiled, which is why compile() follows.
   // The callback then receives the map's name, the code and its text, joined here with bars.
   map->writeField(StringTable->insert("cellWidth"), nullptr, "0");
   Con::evaluateScript("ScriptMap.compile();");
   EXPECT_STREQ("ScriptMap|15|Invalid CELL Dimension!", Con::getGlobalVariable("$imErr"));
   EXPECT_STREQ("0 0", Con::evaluateScript("return ScriptMap.getSrcBitmapSize();"));
   map->writeField(StringTable->insert("cellWidth"), nullptr, "20");
   // The failed map has kept its bitmap, so a valid width brings it back: 40 / 20 gives two
   // frames.
   Con::evaluateScript("recompileAllImageMaps();");
   EXPECT_EQ(2u, map->getFrameCount());

   // The pointer type takes image maps only.
   k2dBaseDatablock *plain = new k2dBaseDatablock;
   ASSERT_TRUE(plain->registerObject("NotAnImageMap"));
   k2dImageMapDatablock *slot = nullptr;
   const char *good[1] = {"ScriptMap"}, *bad[1] = {"NotAnImageMap"}, *two[2] = {"ScriptMap", "x"};
   Con::setTypedValue(Typek2dImageMapDatablockPtr, &slot, 0, 1, good);
   EXPECT_EQ(map, slot);
   Lines::all().clear();
   // Two arguments are refused with a warning, and the slot keeps the map it had.
   Con::setTypedValue(Typek2dImageMapDatablockPtr, &slot, 0, 2, two);
   EXPECT_EQ(map, slot);
   EXPECT_EQ(1u, lines.count("Cannot set multiple args to a single pointer."));
   EXPECT_STREQ(map->getIdString(), Con::getTypedValue(Typek2dImageMapDatablockPtr, &slot, 0));
   // A datablock of the wrong class is handled differently from a surplus argument: the slot is
   // emptied and does not keep its old value.
   Con::setTypedValue(Typek2dImageMapDatablockPtr, &slot, 0, 1, bad);
   EXPECT_EQ(nullptr, slot);
   EXPECT_EQ(1u, lines.count("Object 'NotAnImageMap' is not a member of the 'k2dImageMapDatablock' data block class"));
   plain->deleteObject();
   map->deleteObject();
}

TEST(ImagePacker, SmallCasesChooseTheirPages)
{
   // Builds an input frame without a pad, where the size to be placed equals the frame's own size.
   auto frame = [](S32 i, S32 w, S32 h) { return k2dImageInputFrame{i, 0, 0, w, h, 0, 0, w, h}; };
   for (bool perf : {true, false})
   {
      // Two 64x64 frames fill a 128x64 page exactly, so both settings of the second constructor
      // argument have to arrive at that page.
      Vector<k2dImageInputFrame> in;
      in.push_back(frame(0, 64, 64));
      in.push_back(frame(1, 64, 64));
      Vector<k2dImageFrame> out;
      Vector<k2dImagePacker::PageSize> pages;
      k2dImagePackStats stats;
      k2dImagePacker(1024, perf, false).packFrames(in, out, pages, stats);
      ASSERT_EQ(1u, pages.size());
      EXPECT_EQ(128, pages[0].width) << perf;
      EXPECT_EQ(64, pages[0].height) << perf;
      EXPECT_EQ(2, pages[0].frameCount);
   }
   // A 30x30 frame with its pad takes a 32x32 node and starts one texel inside it.
   Vector<k2dImageInputFrame> in;
   // The frame is 30x30 and takes 32x32 with its border. The last two numbers are the padded size,
   // which decides the node and the page.
   in.push_back(k2dImageInputFrame{0, 5, 6, 30, 30, 5, 6, 32, 32});
   Vector<k2dImageFrame> out;
   Vector<k2dImagePacker::PageSize> pages;
   k2dImagePackStats stats;
   k2dImagePacker(1024, true, true).packFrames(in, out, pages, stats);
   ASSERT_EQ(1u, out.size());
   EXPECT_EQ(32, pages[0].width);
   EXPECT_EQ(RectI(1, 1, 30, 30), RectI(out[0].pageX, out[0].pageY, out[0].pageWidth, out[0].pageHeight));
   EXPECT_FLOAT_EQ(1.0f / 32.0f, out[0].u0);
}

namespace
{
/// The packer's placement walk as a plain recursion over a tree of leaves: what the packer
/// must place frames exactly like.
struct ReferenceTree
{
   // A node is a leaf while first is -1. Children are held as indices into the pool and not as
   // pointers, since the pool moves when it grows.
   struct N
   {
      S32 x, y, w, h;
      bool used = false;
      S32 first = -1, second = -1;
   };
   std::vector<N> pool;
   explicit ReferenceTree(S32 w, S32 h) { pool.push_back(N{0, 0, w, h}); }
   // Returns the index of the node that takes the rectangle, or -1 if it fits nowhere below this
   // node. The first child is tried before the second, and this order decides where frames land.
   S32 insert(S32 node, S32 w, S32 h)
   {
      if (pool[node].first != -1)
      {
         const S32 r = insert(pool[node].first, w, h);
         return r != -1 ? r : insert(pool[node].second, w, h);
      }
      // A copy, because the pushes below can move the pool and would leave a reference dangling.
      const N n = pool[node];
      if (n.used || n.w < w || n.h < h)
         return -1;
      if (n.w == w && n.h == h)
      {
         pool[node].used = true;
         return node;
      }
      const S32 first = S32(pool.size());
      // The cut runs across the side with more room to spare. For 10x20 in 64x64 the spare is 54
      // across and 44 down, so a 10x64 column is cut off first, and the next call cuts it into
      // 10x20 and 10x44. Equal spares cut a row.
      if (n.h - h < n.w - w)
      {
         pool.push_back(N{n.x, n.y, w, n.h});
         pool.push_back(N{n.x + w, n.y, n.w - w, n.h});
      }
      else
      {
         pool.push_back(N{n.x, n.y, n.w, h});
         pool.push_back(N{n.x, n.y + h, n.w, n.h - h});
      }
      pool[node].first = first;
      pool[node].second = first + 1;
      // This cannot fail: the first child already matches the rectangle in one direction, so at
      // most one more cut gives an exact fit.
      return insert(first, w, h);
   }
};
}

TEST(ImagePacker, PlacesLikeThePlainTreeWalkAndManySmallCellsCostAboutAConstantEach)
{
   std::mt19937 rng(62);
   for (U32 round = 0; round < 30; round++)
   {
      const S32 M = 64 << (rng() % 3);
      const S32 maxW = 1 + S32(rng() % U32(M / 2)), maxH = 1 + S32(rng() % U32(M / 2));
      k2dImagePacker packer(M, false, false);
      // Rectangles go straight into the tree, without packFrames, so that both sides receive them
      // in the same order.
      packer.resetPool(M, M);
      ReferenceTree reference(M, M);
      for (U32 i = 0; i < 400; i++)
      {
         // Runs of equal frames, as cells of an image map come.
         const S32 w = 1 + S32(rng() % U32(maxW)), h = 1 + S32(rng() % U32(maxH)), run = 1 + S32(rng() % 20);
         for (S32 k = 0; k < run; k++)
         {
            const S32 got = packer.insert(0, w, h), want = reference.insert(0, w, h);
            // The page fills up long before the draws end, so refusals are compared as well: both
            // have to turn down the same rectangles.
            ASSERT_EQ(got == -1, want == -1) << round << " " << i;
            if (got == -1)
               continue;
            // Positions are compared and not indices, since the two trees need not number their
            // nodes alike.
            const k2dImagePacker::Node &n = packer.getNode(got);
            ASSERT_EQ(RectI(n.x, n.y, n.width, n.height),
                      RectI(reference.pool[want].x, reference.pool[want].y, w, h)) << round << " " << i;
         }
      }
   }

   // 1x1 cells, bare and with their filter pad (3x3, leaving slivers no cell fits): each cell
   // walked every row or column filled before it (a million cells took 24 s). The work per
   // cell of 65,536 cells is compared with that of 1,024.
   const auto visitsPerCell = [](S32 side, S32 pad) {
      Vector<k2dImageInputFrame> in;
      for (S32 i = 0; i < side * side; i++)
         in.push_back(k2dImageInputFrame{i, i % side, i / side, 1, 1, i % side, i / side, 1 + pad, 1 + pad});
      Vector<k2dImageFrame> out;
      Vector<k2dImagePacker::PageSize> pages;
      k2dImagePackStats stats;
      k2dImagePacker packer(2048, false, pad != 0);
      packer.packFrames(in, out, pages, stats);
      EXPECT_EQ(1u, pages.size());
      EXPECT_EQ(size_t(side * side), size_t(out.size()));
      // The average number of nodes looked at for one cell, which unlike a time does not depend on
      // the machine.
      return double(packer.getNodeVisits()) / double(side * side);
   };
   for (S32 pad : {0, 2})
   {
      // 32 x 32 is 1,024 cells and 256 x 256 is 65,536. A walk past each filled row or column
      // would grow about eightfold with the side, well over the factor of two allowed.
      const double small = visitsPerCell(32, pad), large = visitsPerCell(256, pad);
      EXPECT_LT(large, 2.0 * small) << "pad " << pad << ": " << small << " " << large;
   }
}

TEST(ImagePacker, RandomFramesLandOnPowerOfTwoPagesWithoutOverlap)
{
   std::mt19937 rng(20261214);
   for (U32 round = 0; round < 40; round++)
   {
      const S32 M = 64 << (rng() % 3);
      const bool pad = rng() % 2, perf = rng() % 2;
      const U32 count = 1 + rng() % 60;
      Vector<k2dImageInputFrame> in;
      for (U32 i = 0; i < count; i++)
      {
         // At most half a page wide and a third high, so a frame fits on a page even with two
         // texels of pad.
         const S32 w = 1 + S32(rng() % U32(M / 2)), h = 1 + S32(rng() % U32(M / 3));
         in.push_back(k2dImageInputFrame{S32(i), S32(i), 0, w, h, S32(i), 0, w + (pad ? 2 : 0), h + (pad ? 2 : 0)});
      }
      // packFrames empties its input, so the sizes are kept here to be compared with the result.
      const Vector<k2dImageInputFrame> given = in;
      Vector<k2dImageFrame> out;
      Vector<k2dImagePacker::PageSize> pages;
      k2dImagePackStats stats;
      k2dImagePacker(M, perf, pad).packFrames(in, out, pages, stats);
      ASSERT_TRUE(in.empty());
      ASSERT_EQ(count, out.size());
      U64 texels = 0;
      for (const k2dImagePacker::PageSize &p : pages)
      {
         // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is
         // 64.
         EXPECT_TRUE(p.width > 0 && p.width <= M && !(p.width & (p.width - 1))) << p.width;
         EXPECT_TRUE(p.height > 0 && p.height <= M && !(p.height & (p.height - 1))) << p.height;
         texels += U64(p.width) * U64(p.height);
      }
      EXPECT_EQ(texels, stats.totalTexels);
      const S32 border = pad ? 1 : 0;
      for (U32 i = 0; i < count; i++)
      {
         const k2dImageFrame &f = out[i];
         // The output is in frame order whatever order the frames were placed in, so out[i] can be
         // held against given[i].
         ASSERT_EQ(S32(i), f.frame);
         ASSERT_LT(f.page, S32(pages.size()));
         const k2dImagePacker::PageSize &p = pages[f.page];
         EXPECT_EQ(given[i].width, f.pageWidth);
         EXPECT_EQ(given[i].height, f.pageHeight);
         EXPECT_GE(f.pageX - border, 0);
         EXPECT_GE(f.pageY - border, 0);
         EXPECT_LE(f.pageX + f.pageWidth + border, p.width);
         EXPECT_LE(f.pageY + f.pageHeight + border, p.height);
         EXPECT_FLOAT_EQ(F32(f.pageX) / F32(p.width), f.u0);
         EXPECT_FLOAT_EQ(F32(f.pageY) / F32(p.height), f.v0);
         EXPECT_FLOAT_EQ(F32(f.pageWidth) / F32(p.width), f.du);
         EXPECT_FLOAT_EQ(f.v0 + f.dv, f.v1);
         for (U32 j = 0; j < i; j++)
         {
            const k2dImageFrame &g = out[j];
            if (g.page != f.page)
               continue;
            // Two frames are apart if one ends, border included, where the other's border begins
            // or before it. A padded frame at x = 1 and 30 wide reaches 32, so its neighbour may
            // start at 33.
            const bool apart = f.pageX + f.pageWidth + border <= g.pageX - border ||
                               g.pageX + g.pageWidth + border <= f.pageX - border ||
                               f.pageY + f.pageHeight + border <= g.pageY - border ||
                               g.pageY + g.pageHeight + border <= f.pageY - border;
            EXPECT_TRUE(apart) << "frames " << i << " and " << j << " overlap on page " << f.page;
         }
      }
   }
}
