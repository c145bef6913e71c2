// Sequence import and the shape constructor datablock, on dtsgen's version 24 shape and its
// sequence files (tools/dts/dtsgen.py --dsq): entries up to the first empty one, renamed last
// sequences, the network form, preparations that add nothing, missing and failing files.
#include "tsTestUtil.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "ts/tsShapeConstructor.h"

namespace
{
/// dtsgen's sequence files; each test takes its own copy of the base shape (imports change
/// the shared resource).
const std::string &dsqFolder()
{
   // The lambda runs once, on the first call, so dtsgen writes the files a single time per
   // process. A failed run is reported here, but the path is still returned and the tests then
   // fail on the files they cannot open.
   static const std::string dir = [] {
      const std::string d = shapeFolder() + "/dsq";
      EXPECT_TRUE(runDtsgen({d, "--dsq"}));
      return d;
   }();
   return dir;
}

// The name must differ between tests: loading one path twice gives the same shared shape, which
// would already hold another test's imports.
std::string baseCopy(const char *name)
{
   const std::string path = dsqFolder() + "/" + name + ".dts";
   // Without overwrite_existing, copy_file throws when a copy from an earlier run is still in the
   // folder.
   std::filesystem::copy_file(dsqFolder() + "/shape-v24.dts", path, std::filesystem::copy_options::overwrite_existing);
   return path;
}

std::string dsq(const char *name)
{
   return dsqFolder() + "/" + name + ".dsq";
}

/// A constructor (not registered) with the base shape and entries.
TSShapeConstructor *constructor(const std::string &base, const std::vector<std::string> &entries)
{
   // The caller owns the result; the tests hold it in a unique_ptr. The entries must fit in
   // mSequences.
   auto *c = new TSShapeConstructor;
   c->mShape = StringTable->insert(base.c_str());
   // The string table keeps the text alive after the caller's temporary strings are gone. An empty
   // entry becomes null, the mark that ends the list.
   for (size_t i = 0; i < entries.size(); i++)
      c->mSequences[i] = entries[i].empty() ? nullptr : StringTable->insert(entries[i].c_str());
   return c;
}

// The shape must have at least one sequence.
const char *lastSequenceName(const TSShape &shape)
{
   return shape.nameAt(shape.sequences.last().nameIndex);
}
}

// The datablock leaves sequence1 out, so the server stops after sequence0. Sending packs the
// entries together, so the receiver finds no gap and imports both files.
TEST(TSShapeConstructor, DeclaredEntriesStopAtTheFirstEmptyOneTheNetworkCopyHasBoth)
{
   const std::string base = baseCopy("declared");
   const std::string script = "datablock TSShapeConstructor(DeclaredShape) { baseShape = \"" + base +
                              "\"; sequence0 = \"" + dsq("seq-v24") + "\"; sequence2 = \"" + dsq("seq-v21") + "\"; };";
   Con::evaluateScript(script.c_str());
   auto *declared = dynamic_cast<TSShapeConstructor *>(Sim::findObject("DeclaredShape"));
   ASSERT_NE(declared, nullptr);
   ASSERT_TRUE(bool(declared->hShape));
   // The base shape has 4 sequences and each file adds 2.
   EXPECT_EQ(declared->hShape->sequences.size(), 4u + 2u);  // only sequence0's file
   EXPECT_TRUE(declared->hShape->mSequencesConstructed);

   // Both streams work on this one buffer: the first writes the datablock into it, the second
   // reads the same bits back from the start.
   U8 bytes[2048];
   BitStream out(bytes, sizeof(bytes));
   declared->writeToBitStream(&out);
   BitStream in(bytes, sizeof(bytes));
   TSShapeConstructor copy;
   copy.readFromBitStream(&in);
   EXPECT_STREQ(copy.mShape, base.c_str());
   EXPECT_STREQ(copy.mSequences[0], dsq("seq-v24").c_str());
   EXPECT_STREQ(copy.mSequences[1], dsq("seq-v21").c_str());
   // The entry written as sequence2 arrived at index 1, which leaves index 2 null.
   EXPECT_EQ(copy.mSequences[2], nullptr);

   // On a client the copy prepares its own shape: both files go in.
   const std::string client = baseCopy("client");
   // The shape has to be replaced first: the declared one is a shared resource already marked as
   // constructed.
   copy.mShape = StringTable->insert(client.c_str());
   char error[256];
   EXPECT_TRUE(copy.prepareForUse(false, error));
   EXPECT_EQ(copy.hShape->sequences.size(), 4u + 4u);
   // The script registered this object, so it is removed through deleteObject rather than a plain
   // delete.
   declared->deleteObject();
}

// An entry may carry a new name after the path, separated by spaces or tabs; it goes to the last
// sequence that file brings in.
TEST(TSShapeConstructor, RenamesTheLastSequenceAndAddsNothingTwice)
{
   std::unique_ptr<TSShapeConstructor> c(
      constructor(baseCopy("renamed"), {dsq("seq-v24") + "  walk", dsq("seq-v16") + " \t stride", dsq("seq-v21")}));
   char error[256];
   ASSERT_TRUE(c->prepareForUse(true, error));
   TSShape &shape = *c->hShape;
   // Three files of two sequences follow the base's four: indices 4 and 5, 6 and 7, 8 and 9. The
   // renamed ones are therefore 5 and 7, while 9 keeps the name from its file.
   ASSERT_EQ(shape.sequences.size(), 4u + 6u);
   EXPECT_STREQ(shape.nameAt(shape.sequences[5].nameIndex), "Walk");  // "walk" is that name already
   EXPECT_STREQ(shape.nameAt(shape.sequences[7].nameIndex), "stride");
   EXPECT_STREQ(lastSequenceName(shape), "Walk");
   // "stride" was not in the name table, so it was appended, and the third file added no name
   // after it.
   EXPECT_EQ(shape.lookupName("stride"), S32(shape.names.size()) - 1);

   // The shape is already constructed, so preparing it again succeeds and leaves the count at 10.
   EXPECT_TRUE(c->prepareForUse(true, error));
   EXPECT_EQ(shape.sequences.size(), 4u + 6u);
}

TEST(TSShapeConstructor, MissingFileThenAGoodOneImportsTheGoodOneOnce)
{
   const std::string missing = dsqFolder() + "/nothing-here.dsq";
   std::unique_ptr<TSShapeConstructor> c(constructor(baseCopy("missing"), {missing, dsq("seq-v24")}));
   char error[256];
   // A missing file is reported but does not stop the later entries. The flag stays false, so the
   // second pass fails in the same way, and the count staying at 6 shows that the good file did
   // not go in again.
   for (S32 pass = 0; pass < 2; pass++)
   {
      EXPECT_FALSE(c->prepareForUse(true, error));
      EXPECT_EQ(std::string(error), "Missing sequence " + missing + " for " + c->mShape);
      EXPECT_EQ(c->hShape->sequences.size(), 4u + 2u);
      EXPECT_FALSE(c->hShape->mSequencesConstructed);
   }
}

// Unlike a file that cannot be found, one that opens but fails to import ends the work at once:
// the good second entry is not imported and the count stays at 4.
TEST(TSShapeConstructor, AFileThatDoesNotImportStopsThePreparation)
{
   std::unique_ptr<TSShapeConstructor> c(constructor(baseCopy("failing"), {dsq("missing"), dsq("seq-v24")}));
   char error[256];
   // Taken before the preparation, from the same shared shape it will change, so that names left
   // behind by the failed import would show.
   const U32 names = Resource<TSShape>(gResourceManager->load(c->mShape))->names.size();
   const auto lines = consoleLines([&] { EXPECT_FALSE(c->prepareForUse(true, error)); });
   EXPECT_EQ(std::string(error), "Load sequence " + dsq("missing") + " failed for " + c->mShape);
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "Sequence import failed:  sequence node \"Nowhere\" not found in base shape.");
   EXPECT_EQ(c->hShape->sequences.size(), 4u);
   EXPECT_EQ(c->hShape->names.size(), names);  // "Nowhere" taken back

   // This entry alone is longer than the 256-byte error buffer; the call must still return false.
   std::string longEntry(300, 'x');
   std::unique_ptr<TSShapeConstructor> tooLong(constructor(c->mShape, {longEntry}));
   EXPECT_FALSE(tooLong->prepareForUse(true, error));
}

TEST(TSShapeConstructor, BadSequenceFilesLeaveTheShapeAsItWas)
{
   Resource<TSShape> shape(gResourceManager->load(baseCopy("bad").c_str()));
   ASSERT_TRUE(bool(shape));
   // Appends a 32-bit value lowest byte first, so 24 becomes the bytes 24, 0, 0, 0.
   auto word = [](std::vector<U8> &b, U32 w) {
      for (S32 i = 0; i < 4; i++)
         b.push_back(U8(w >> (8 * i)));
   };
   auto file = [](const char *name) {
      std::ifstream in(dsq(name), std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
   };
   const std::vector<U8> good = file("seq-v24");
   // Guards the offsets below, which reach up to 12 bytes back from the end.
   ASSERT_GT(good.size(), 40u);

   struct Case
   {
      const char *what;
      std::vector<U8> bytes;
      const char *error;
   };
   std::vector<U8> newer, longName, truncated(good.begin(), good.end() - 6), triggerCount = good;
   word(newer, 25);
   // The 300 letters announced by the length really follow, so it is the length that gets refused
   // and not a short file.
   word(longName, 24);
   word(longName, 1);
   word(longName, 300);
   longName.resize(longName.size() + 300, 'a');
   // The last 12 bytes are a 4-byte count and one 8-byte trigger, so this sets the lowest byte of
   // the count: nine triggers announced, one present.
   triggerCount[triggerCount.size() - 12] = 9;  // the file ends with one trigger
   const Case cases[] = {
      {"newer", newer, "Sequence import failed:  shape exporter newer than running executable."},
      {"long name", longName, "Sequence import failed:  bad sequence file."},
      {"truncated", truncated, "Sequence import failed:  bad sequence file."},
      {"trigger count", triggerCount, "Sequence import failed:  bad sequence file."},
      // Visibility keys the shape's object states do not hold.
      {"object states", file("outside"), "Sequence import failed:  bad sequence file."},
      {"duplicated node", file("dup"),
       "Sequence import failed: sequence node \"hand\" duplicated more in sequence than in shape."},
   };
   // One shape serves all the cases, so whatever a failed import leaves behind shows up against
   // these counts.
   const U32 names = shape->names.size(), rotations = shape->nodeRotations.size(), triggers = shape->triggers.size();
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.what);
      // The stream takes a writable pointer and does not own the bytes, so a local copy has to
      // outlive it.
      std::vector<U8> bytes = c.bytes;
      MemStream s(U32(bytes.size()), bytes.data(), true, false);
      // Starts as true so that only a real false from the import passes.
      bool ok = true;
      const auto lines = consoleLines([&] { ok = shape->importSequences(s); });
      EXPECT_FALSE(ok);
      EXPECT_EQ(lines, std::vector<std::string>{c.error});
      EXPECT_EQ(shape->sequences.size(), 4u);
      EXPECT_EQ(shape->names.size(), names);
      EXPECT_EQ(shape->nodeRotations.size(), rotations);
      EXPECT_EQ(shape->triggers.size(), triggers);
   }
}

TEST(TSShapeConstructor, OldSequenceFilesImportTheSameKeys)
{
   // Version 16 stores keys frame by frame, 21 counts its default node states first, 24
   // keeps ground frames apart: all three add the same rotations, translations and ground.
   std::vector<Resource<TSShape>> shapes;
   for (const char *v : {"seq-v24", "seq-v21", "seq-v16"})
   {
      // Each copy is the same version 24 base shape, merely named after the sequence file, so the
      // indices after import can be compared directly. The vector keeps the shapes loaded until
      // then.
      shapes.emplace_back(gResourceManager->load(baseCopy(v).c_str()));
      ASSERT_TRUE(bool(shapes.back()));
      Stream *s = gResourceManager->openStream(dsq(v).c_str());
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(shapes.back()->importSequences(*s)) << v;
      gResourceManager->closeStream(s);
   }
   const TSShape &ref = *shapes[0];
   // Index 4 is the first imported sequence. Its rotation base also serves as the start for the
   // translation keys below.
   const S32 first = ref.sequences[4].baseRotation, keys = 8;
   for (size_t i = 1; i < shapes.size(); i++)
   {
      const TSShape &other = *shapes[i];
      ASSERT_EQ(other.sequences.size(), ref.sequences.size());
      for (U32 q = 4; q < ref.sequences.size(); q++)
      {
         EXPECT_EQ(other.sequences[q].baseRotation, ref.sequences[q].baseRotation);
         EXPECT_EQ(other.sequences[q].rotationMatters.count(), ref.sequences[q].rotationMatters.count());
         // The bit is numbered by the shape's nodes: matching by name turned the file's node 1
         // into the shape's node 3.
         EXPECT_TRUE(other.sequences[q].rotationMatters.test(3));  // the file's node 1 is "Glass"
      }
      for (S32 k = first; k < first + keys; k++)
      {
         // Compared without a tolerance: the storage order differs between versions, the key
         // values do not.
         EXPECT_EQ(other.nodeRotations[k].z, ref.nodeRotations[k].z) << k;
         EXPECT_EQ(other.nodeTranslations[k].y, ref.nodeTranslations[k].y) << k;
      }
      ASSERT_EQ(other.groundTranslations.size(), ref.groundTranslations.size());
      EXPECT_EQ(other.groundTranslations.last().y, ref.groundTranslations.last().y);
      EXPECT_EQ(other.groundRotations.last().z, ref.groundRotations.last().z);
   }
}
