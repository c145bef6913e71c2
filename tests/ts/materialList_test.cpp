// Shape material lists (the per-version tables and their fixes) and animated-texture
// frames (".ifl" lines, frames appended to a loaded shape's list).
#include "tsTestUtil.h"

#include <cstring>

namespace
{
/// A binary name list followed by the per-material arrays of a file version.
std::string listBytes(const std::vector<std::string> &names, S32 version, const std::vector<U32> &flags,
                      const std::vector<S32> &links, F32 scale, F32 amount)
{
   std::string b(1, '\x01');
   // Appends raw memory, so numbers land in the byte order of the machine running the test.
   auto put = [&b](const void *p, size_t n) { b.append(static_cast<const char *>(p), n); };
   const U32 n = U32(names.size());
   put(&n, 4);
   for (const std::string &name : names)
   {
      // One length byte and no terminator, so a name here must stay below 256 characters.
      b += char(name.size());
      b += name;
   }
   // Each array is present only from its version on: version 4 writes flags alone, version 12 adds
   // three link arrays and the scales, version 21 the amounts. flags and links need at least one
   // entry per name, since 4 * n bytes are copied from them.
   if (version >= 2)
      put(flags.data(), 4 * n);
   // The same links are written three times, which is why the test expects one result for the bump
   // and detail maps and, from version 5, for the reflectance map too.
   for (S32 k = 0; version >= 5 && k < 3; k++)
      put(links.data(), 4 * n);
   for (U32 i = 0; version >= 12 && i < n; i++)
      put(&scale, 4);
   for (U32 i = 0; version >= 21 && i < n; i++)
      put(&amount, 4);
   return b;
}

bool readList(TSMaterialList &list, std::string bytes, S32 version)
{
   MemStream s(U32(bytes.size()), bytes.data(), true, false);
   // The reader takes the file version from this static, not from the bytes, so it has to be set
   // before read().
   TSShape::smReadVersion = version;
   return list.read(s);
}
} // namespace

TEST(TSMaterialList, VersionTables)
{
   const std::vector<std::string> names = {"a.png", "b.ifl", "c.png"};
   const std::vector<U32> flags = {TSMaterialList::Translucent, TSMaterialList::IflMaterial, 0x1};
   const std::vector<S32> links = {5, -1, 0};  // 5 is outside the list
   struct Case
   {
      S32 version;
      std::vector<U32> flags;
      std::vector<S32> reflectance, otherLinks;
      F32 scale, amount;
      std::vector<bool> named;
   };
   // Where the file has no array, defaults show: flags 3, each material its own reflectance map,
   // other links -1, scale and amount 1. The stored links {5, -1, 0} read as {-1, -1, 0}, because
   // 5 is outside a list of three. Translucent (0x4) gains 0x40 at versions 4 and 12 but not from
   // 21. The ".ifl" entry has no name at any of these versions, even at 1, where no flag marks it.
   const Case cases[] = {
      {1, {3, 3, 3}, {0, 1, 2}, {-1, -1, -1}, 1, 1, {true, false, true}},
      {4, {0x44, 0x8000000, 1}, {0, 1, 2}, {-1, -1, -1}, 1, 1, {true, false, true}},
      {12, {0x44, 0x8000000, 1}, {-1, -1, 0}, {-1, -1, 0}, 2, 1, {true, false, true}},
      {21, {0x4, 0x8000000, 1}, {-1, -1, 0}, {-1, -1, 0}, 2, 0.5f, {true, false, true}},
      {24, {0x4, 0x8000000, 1}, {-1, -1, 0}, {-1, -1, 0}, 2, 0.5f, {true, false, true}},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.version);
      TSMaterialList list;
      ASSERT_TRUE(readList(list, listBytes(names, c.version, flags, links, 2.0f, 0.5f), c.version));
      ASSERT_EQ(list.size(), 3u);
      for (U32 i = 0; i < 3; i++)
      {
         EXPECT_EQ(list.getFlags(i), c.flags[i]) << i;
         EXPECT_EQ(list.getReflectanceMap(i), c.reflectance[i]) << i;
         EXPECT_EQ(list.getBumpMap(i), c.otherLinks[i]) << i;
         EXPECT_EQ(list.getDetailMap(i), c.otherLinks[i]) << i;
         EXPECT_FLOAT_EQ(list.getDetailScale(i), c.scale);
         EXPECT_FLOAT_EQ(list.getReflectionAmount(i), c.amount);
         EXPECT_EQ(list.getMaterialName(i) != nullptr, c.named[i]) << i;
      }
   }
   // A list whose arrays end early is refused.
   TSMaterialList list;
   std::string cut = listBytes(names, 24, flags, links, 2.0f, 0.5f);
   // The amounts come last, so this leaves one byte of the third amount while everything before it
   // is complete.
   cut.resize(cut.size() - 3);
   EXPECT_FALSE(readList(list, cut, 24));
}

TEST(TSMaterialList, AddCopyFrameAndTextureType)
{
   TSMaterialList list;
   // The detail link 1 names a material that is added only by the next call; links are kept as
   // given.
   EXPECT_EQ(list.addMaterial("base", 0x100, -1, -1, 1), 0u);
   EXPECT_EQ(list.addMaterial("frame", TSMaterialList::IflFrame, 7, 2, -1, 3.0f, 0.25f), 1u);
   EXPECT_EQ(list.getReflectanceMap(0), 0);  // -1 is the material itself
   // Unlike a list read from a file, a link outside the list (7 of 2 entries) is not turned into
   // -1 here.
   EXPECT_EQ(list.getReflectanceMap(1), 7);
   EXPECT_EQ(list.getDetailMapTexture(0), &list.getMaterial(1));
   EXPECT_EQ(list.getBumpMapTexture(0), nullptr);

   TSMaterialList copy(list);
   // Entry 0 takes over the texture name of entry 1. The copy was made before this and must still
   // say "base", so the two lists share no entries.
   list.useFrameTexture(0, 1);
   EXPECT_STREQ(list.getMaterialName(0), "frame");
   EXPECT_STREQ(copy.getMaterialName(0), "base");
   EXPECT_EQ(copy.getFlags(1), U32(TSMaterialList::IflFrame));
   EXPECT_FLOAT_EQ(copy.getDetailScale(1), 3.0f);
   copy.clear();
   EXPECT_EQ(copy.size(), 0u);
   // An index past the end, here on an emptied list, gives flags of 0.
   EXPECT_EQ(copy.getFlags(0), 0u);

   // The texture type follows the flags (no name: nothing is loaded).
   const std::pair<U32, S32> types[] = {{0x80, 0}, {0x180, 0}, {0x100, 11}, {0, 4}};
   // 0x180 has both bits and still gives 0, so 0x80 outranks 0x100, which alone gives 11.
   for (auto [flags, type] : types)
   {
      TSMaterialList one;
      one.addMaterial(nullptr, flags, -1, -1, -1);
      one.loadMaterial(0);
      EXPECT_EQ(one.getTextureType(), type) << flags;
   }
}

TEST(IflFile, Lines)
{
   struct Case
   {
      const char *line;
      bool frame;
      const char *name;
      U32 count;
   };
   // A name starts after leading blanks and ends at its first dot, so "a.b.c" gives "a". A count
   // that is missing, zero or not a number becomes 1, and a huge one is held at 1000000. Blank
   // lines are no frames.
   const Case cases[] = {
      {"a.b.c 3", true, "a", 3},   {"\t \t", false, "", 0},       {"", false, "", 0},
      {"x 0", true, "x", 1},       {"plain", true, "plain", 1},   {"\t y.png\t7", true, "y", 7},
      {"z.png junk", true, "z", 1}, {"big 99999999999", true, "big", 1000000},
   };
   for (const Case &c : cases)
   {
      IflFrameLine f;
      EXPECT_EQ(parseIflLine(c.line, f), c.frame) << c.line;
      if (c.frame)
      {
         EXPECT_EQ(f.name, c.name) << c.line;
         EXPECT_EQ(f.count, c.count) << c.line;
      }
   }

   // Five lines, two of them blank, give three frames. The "\r" before a line end does no harm to
   // the count, and the last line counts without a newline.
   std::string text = "a.b.c 3\n\n \t\nx 0\r\nlast";
   MemStream s(U32(text.size()), text.data(), true, false);
   const std::vector<IflFrameLine> frames = readIflFrames(s);
   ASSERT_EQ(frames.size(), 3u);
   EXPECT_EQ(frames[0].name, "a");
   EXPECT_EQ(frames[1].count, 1u);
   EXPECT_EQ(frames[2].name, "last");
}

TEST(IflFile, FramesOfAShape)
{
   namespace fs = std::filesystem;
   const std::string alone = shapeFolder() + "/alone";
   fs::create_directories(alone);
   // Only the shape is copied, so its ".ifl" file is missing beside it; overwriting lets the test
   // run again in the same folder.
   fs::copy_file(shapeFolder() + "/shape-v24.dts", alone + "/shape.dts", fs::copy_options::overwrite_existing);
   ASSERT_TRUE(runDtsgen({shapeFolder() + "/dots", "--broken", "ifldots", "--version", "24"}));

   struct Case
   {
      std::string shape, folder;
      S32 frames;
   };
   const Case cases[] = {
      {shapeFolder() + "/shape-v24.dts", shapeFolder(), 3},
      {alone + "/shape.dts", alone, 0},                                    // no ".ifl" file there
      {shapeFolder() + "/dots/broken-ifldots-v24.dts", shapeFolder() + "/dots", 0},  // "..\\frames.ifl"
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.shape);
      // Each case needs a freshly loaded shape, as frames load only once per shape; the unique_ptr
      // frees it.
      std::unique_ptr<TSShape> shape(static_cast<TSShape *>(gResourceManager->loadUncached(c.shape.c_str())));
      ASSERT_TRUE(shape);
      const U32 materials = shape->materialList->size();
      const std::vector<std::string> lines = consoleLines([&] { shape->loadIflFrames(c.folder.c_str()); });
      // A file that can't be found is not reported on the console.
      EXPECT_TRUE(lines.empty());
      const TSShape::IflMaterial &ifl = shape->iflMaterials[0];
      EXPECT_EQ(ifl.numFrames, c.frames);
      EXPECT_EQ(shape->materialList->size(), materials + U32(c.frames));
      // Frames are appended, so the first one sits at the old list size: with 4 materials and 3
      // frames it is 4, and the list grows to 7. Without frames, firstFrame falls back to the
      // material's own slot.
      EXPECT_EQ(ifl.firstFrame, c.frames ? S32(materials) : ifl.materialSlot);
      if (c.frames)
      {
         // "a.b.c 3": frame "a" shown for 0.1 s.
         EXPECT_STREQ(shape->materialList->getMaterialName(materials), "a");
         // A count of 3 lasting 0.1 s means that one count is 1/30 s.
         EXPECT_NEAR(shape->iflFrameOffTimes[0], 0.1f, 1e-6);
         EXPECT_EQ(shape->materialList->getFlags(materials), U32(TSMaterialList::IflFrame));
      }
      // The flag is set even when no frames were found.
      EXPECT_TRUE(shape->mFlags & TSShape::IflInit);
      // The file was opened by a copy of the name with '/'; the shape's name is unchanged.
      EXPECT_TRUE(std::strchr(shape->nameAt(ifl.nameIndex), '\\'));
      // Frames load once per shape.
      shape->loadIflFrames(c.folder.c_str());
      // Appending again would give materials + 6 in the first case.
      EXPECT_EQ(shape->materialList->size(), materials + U32(c.frames));
   }
}
