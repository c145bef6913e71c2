// Material lists (binary and text forms, loading their textures) and material property maps.
#include "imageTestUtil.h"

#include "console/simBase.h"
#include "dgl/materialList.h"

namespace
{
// Feeds material lists from bytes in memory and from a scratch folder, and drives the property map
// through its script function while console messages are captured. A list is handed back even when
// its read failed, so that the entries taken in before the error can be checked. The property test
// runs in a fixed order: the call without a map, the first mapping, then changes to that same
// entry.
std::unique_ptr<MaterialList> readList(const std::string &bytes, bool *ok = nullptr)
{
   MemStream ms(U32(bytes.size()), const_cast<char *>(bytes.data()), true, false);
   auto list = std::make_unique<MaterialList>();
   const bool result = list->read(ms);
   if (ok)
      *ok = result;
   return list;
}

std::vector<std::string> namesOf(const MaterialList &list)
{
   std::vector<std::string> out;
   // A missing name is replaced by a marker, because building a std::string from a null pointer is
   // undefined.
   for (U32 i = 0; i < list.size(); i++)
      out.push_back(list.getMaterialName(i) ? list.getMaterialName(i) : "<null>");
   return out;
}
} // namespace

TEST(MaterialList, BinaryAndTextForms)
{
   struct Case
   {
      const char *what;
      std::string bytes;
      bool ok;
      std::vector<std::string> names;
   };
   // The binary form is a byte 1, a 32-bit count with the low byte first, and then each name after
   // a length byte: 1 + 4 + (1 + 9) + (1 + 1) = 17 for the first case. Sizes are given because the
   // data contains zeros, and the literals are split so that a hex escape doesn't swallow the
   // letter after it. An empty name fails a binary list but ends a text list normally, and names
   // lose their folders.
   const Case cases[] = {
      {"binary", std::string("\x01\x02\0\0\0\x09" "dir/a.png\x01" "b", 17), true, {"a.png", "b"}},
      {"binary, backslash", std::string("\x01\x01\0\0\0\x07" "c:\\x\\yz", 13), true, {"yz"}},
      {"binary, empty name", std::string("\x01\x02\0\0\0\x01" "a\x00", 9), false, {"a"}},
      {"binary, count past the end", std::string("\x01\x05\0\0\0\x01" "a", 7), false, {"a"}},
      {"binary, no count", std::string("\x01\x05", 2), false, {}},
      {"text, CRLF, stops at the empty line", "x\r\ny\r\n\r\nz\r\n", true, {"x", "y"}},
      {"text, paths and no last line end", "textures/x.png\nsub\\y", true, {"x.png", "y"}},
      {"text, empty first line", "\nx\n", true, {}},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.what);
      bool ok = false;
      auto list = readList(c.bytes, &ok);
      EXPECT_EQ(ok, c.ok);
      EXPECT_EQ(namesOf(*list), c.names);
   }
}

TEST(MaterialList, LoadAllWithTypeAndClamp)
{
   ScratchDir dir;
   writeFile(dir / "src.ppm", ppm(4, 4, pattern(4, 4)));
   ASSERT_EQ(runTool({"convert", dir / "src.ppm", dir / "skin.png"}).status, 0);

   MaterialList list;
   // Names carry no extension; the file is looked up in the folder given to loadAll. An empty name
   // is passed over: its texture stays null and the load still succeeds.
   list.addName("skin");
   list.addName("");
   list.setTextureType(KeepBitmapTexture);
   list.setClamp(true);
   EXPECT_TRUE(list.loadAll(dir.path.c_str()));
   ASSERT_FALSE(list.getMaterial(0).isNull());
   EXPECT_EQ(list.getMaterial(0).getRecord()->type, U32(KeepBitmapTexture));
   EXPECT_TRUE(list.getMaterial(0).getRecord()->clamp);
   EXPECT_TRUE(list.getMaterial(1).isNull());

   // A copy shares the textures; a missing file fails the load of the whole list.
   MaterialList copy(list);
   EXPECT_EQ(copy.getMaterial(0).getRecord(), list.getMaterial(0).getRecord());
   EXPECT_EQ(list.getMaterial(0).getRecord()->refCount, 2);
   // The copy has its own list of names, so only its load meets the missing file.
   copy.addName("missing");
   EXPECT_FALSE(copy.loadAll(dir.path.c_str()));

   MaterialList onlyEmpty;
   onlyEmpty.addName("");
   EXPECT_TRUE(onlyEmpty.loadAll());
}

TEST(MaterialPropertyMap, AddMaterialMapping)
{
   ConsoleCapture console;
   // The function looks its map up by object name, so until one is registered it can only report
   // the error and return 0.
   EXPECT_STREQ(Con::evaluateScript("return addMaterialMapping(\"m\", \"color: 1 0.5 0.25 0.8 0.4\");"), "0");
   EXPECT_TRUE(console.contains("Error, cannot find the global material map object"));

   MaterialPropertyMap *map = new MaterialPropertyMap;
   ASSERT_TRUE(map->registerObject("MaterialPropertyMap"));
   // The first three numbers are shared by both colours; the fourth is the alpha of color and the
   // fifth that of color2, hence 0.8 and 0.4. Keys may be in capitals, a tab separates as well as
   // a space, and the empty last parameter doesn't make the call fail.
   EXPECT_STREQ(Con::evaluateScript("return addMaterialMapping(\"m\", \"color: 1 0.5 0.25 0.8 0.4\", \"sound: 3\", "
                                    "\"DETAIL:\tgrain\", \"environment: sky 0.75\", \"\");"),
                "1");
   // Stored as "m" and found as "M": the lookup ignores case.
   MaterialPropertyMap::MapEntry *e = map->find("M");
   ASSERT_NE(e, nullptr);
   EXPECT_EQ(e->color, ColorF(1, 0.5f, 0.25f, 0.8f));
   EXPECT_EQ(e->color2, ColorF(1, 0.5f, 0.25f, 0.4f));
   EXPECT_EQ(e->sound, 3);
   EXPECT_STREQ(e->detailMapName, "grain");
   EXPECT_STREQ(e->environMapName, "sky");
   EXPECT_FLOAT_EQ(e->environmentReflectance, 0.75f);

   // Again: a warning; sound and colours stay unless given, the names are cleared; a short
   // colour reads missing numbers as 0; unknown parameters are reported.
   Con::evaluateScript("addMaterialMapping(\"m\", \"bogus: 1\", \"environment:nospace\");");
   EXPECT_TRUE(console.contains("Warning, overwriting material properties for: m"));
   EXPECT_TRUE(console.contains("Warning, misunderstood material parameter: bogus: 1 in materialEntry m"));
   EXPECT_TRUE(console.contains("Warning, misunderstood material parameter: environment:nospace in materialEntry m"));
   // The entry is overwritten in place, so the count stays 1 and the pointer e can still be used
   // below.
   EXPECT_EQ(map->getEntryCount(), 1u);
   EXPECT_EQ(e->sound, 3);
   EXPECT_EQ(e->color2, ColorF(1, 0.5f, 0.25f, 0.4f));
   EXPECT_EQ(e->detailMapName, nullptr);
   EXPECT_EQ(e->environMapName, nullptr);
   Con::evaluateScript("addMaterialMapping(\"m\", \"color: 0.5 0.5\");");
   EXPECT_EQ(e->color, ColorF(0.5f, 0.5f, 0, 0));
   // The map was registered under a global name, so it is removed through the object system, and
   // later lookups don't find it.
   map->deleteObject();
}
