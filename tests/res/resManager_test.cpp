// The resource manager: loose files shadow archive entries, names are found without case,
// lock counts and purges, writeable names, mod paths.
#include "resTestUtil.h"

#include "core/resManager.h"
#include "core/stream.h"
#include "core/zip/zipArchive.h"

namespace
{
// Failures come back as marker texts instead of failing here, so the caller's comparison shows
// which step went wrong.
std::string readAll(const std::string &path)
{
   Stream *s = gResourceManager->openStream(path.c_str());
   if (!s)
      return "<none>";
   std::string data(s->getStreamSize(), '\0');
   // An empty file skips the read and counts as success.
   if (!data.empty() && !s->read((U32)data.size(), &data[0]))
      data = "<read failed>";
   gResourceManager->closeStream(s);
   return data;
}

/// A game folder with a loose file and a mounted archive holding the same name and more.
struct GameFolder
{
   ScratchDir dir;
   // zip runs inside pack, so the entry names are relative to it. The archive data.vlpk then
   // appears as the folder game/data, where its a.png meets the loose one. addPath comes last,
   // when both are in place.
   GameFolder()
   {
      writeFile(dir / "pack/a.png", "packed a");
      writeFile(dir / "pack/b.txt", std::string(5000, 'b'));
      writeFile(dir / "pack/Sub/C.txt", std::string(3000, 'c'));
      writeFile(dir / "game/data/a.png", "loose a");
      EXPECT_EQ(runTool({"zip", "-q", "-r", dir / "game/data.vlpk", "."}, dir / "pack").status, 0);
      writeFile(dir / "game/data/a.png", "loose a");
      gResourceManager->addPath((dir / "game").c_str());
   }
};

// Counts constructions, while TestInstance::alive counts the instances not yet destroyed. Together
// they tell an instance that was kept from one that was built again.
S32 gConstructed = 0;
struct TestInstance : ResourceInstance
{
   static S32 alive;
   TestInstance() { alive++; }
   ~TestInstance() override { alive--; }
};
S32 TestInstance::alive = 0;

ResourceInstance *constructTest(Stream &)
{
   gConstructed++;
   return new TestInstance;
}
// Stands for a file whose contents cannot be turned into a resource.
ResourceInstance *constructNothing(Stream &)
{
   return nullptr;
}
} // namespace

TEST(ResManager, LooseFilesShadowArchiveEntries)
{
   GameFolder g;
   ResourceObject *a = gResourceManager->find((g.dir / "game/data/a.png").c_str());
   ASSERT_NE(a, nullptr);
   EXPECT_TRUE(a->flags & ResourceObject::File);
   EXPECT_EQ(readAll(g.dir / "game/data/a.png"), "loose a");

   // Found without case, opened by the spelling inside the archive or on disk.
   EXPECT_EQ(readAll(g.dir / "game/DATA/B.TXT"), std::string(5000, 'b'));
   EXPECT_EQ(readAll(g.dir / "game/data/sub/c.txt"), std::string(3000, 'c'));
   EXPECT_EQ(readAll(g.dir / "game/Data/A.PNG"), "loose a");
   EXPECT_EQ(gResourceManager->getFileSize((g.dir / "game/data/sub/C.txt").c_str()), 3000u);

   // Once the loose file is gone the archive's entry shows.
   std::filesystem::remove(g.dir / "game/data/a.png");
   // The path is not added again, so the lookup itself has to notice that the loose file is gone.
   EXPECT_EQ(readAll(g.dir / "game/data/a.png"), "packed a");
}

TEST(ResManager, StreamsOfOneArchiveInterleave)
{
   GameFolder g;
   Stream *b = gResourceManager->openStream((g.dir / "game/data/b.txt").c_str());
   Stream *c = gResourceManager->openStream((g.dir / "game/data/Sub/C.txt").c_str());
   ASSERT_NE(b, nullptr);
   ASSERT_NE(c, nullptr);
   std::string bs, cs;
   char piece[100];
   // Thirty turns of 100 bytes use up all 3000 bytes of C.txt but leave 2000 of b.txt, so there is
   // still something to read from b after c is closed.
   for (int i = 0; i < 30; i++)
   {
      ASSERT_TRUE(b->read(100, piece));
      bs.append(piece, 100);
      ASSERT_TRUE(c->read(100, piece));
      cs.append(piece, 100);
   }
   EXPECT_EQ(bs, std::string(3000, 'b'));
   EXPECT_EQ(cs, std::string(3000, 'c'));
   // Closing one entry's stream leaves the archive's own stream open for the other.
   gResourceManager->closeStream(c);
   ASSERT_TRUE(b->read(100, piece));
   EXPECT_EQ(std::string(piece, 100), std::string(100, 'b'));
   gResourceManager->closeStream(b);
}

TEST(ResManager, LocksCachingAndPurge)
{
   ScratchDir dir;
   writeFile(dir / "thing.tst", "t");
   writeFile(dir / "sound.wav", "w");
   gResourceManager->registerExtension(".tst", constructTest);
   gResourceManager->registerExtension(".wav", constructNothing);
   gResourceManager->addPath(dir.path.c_str());
   gConstructed = 0;
   std::string thing = dir / "thing.tst";
   {
      ResourceRef ref = gResourceManager->load(thing.c_str());
      // load takes one lock and the ResourceRef another. Giving back the first leaves the
      // reference as sole holder, hence the count of 1.
      gResourceManager->unlock(ref.getObject());
      ASSERT_TRUE(ref.isLoaded());
      EXPECT_EQ(ref.getObject()->lockCount, 1);
   }
   ResourceObject *entry = gResourceManager->find(thing.c_str());
   // Leaving the block released the reference's lock, but an instance without locks stays loaded
   // until a purge.
   EXPECT_EQ(entry->lockCount, 0);
   EXPECT_TRUE(entry->isLoaded());
   // The second load finds the kept instance, so gConstructed stays at 1. It still takes a lock,
   // which must be given back before purge can free the instance.
   ResourceObject *again = gResourceManager->load(thing.c_str());
   EXPECT_EQ(again, entry);
   EXPECT_EQ(gConstructed, 1);
   gResourceManager->unlock(again);
   gResourceManager->purge();
   EXPECT_FALSE(entry->isLoaded());
   // Purging frees the instance but keeps the entry, so a ResourceObject pointer from before is
   // the one find returns.
   EXPECT_EQ(gResourceManager->find(thing.c_str()), entry);
   EXPECT_EQ(TestInstance::alive, 0);

   ResourceObject *wav = gResourceManager->find((dir / "sound.wav").c_str());
   EXPECT_EQ(gResourceManager->load((dir / "sound.wav").c_str()), nullptr);
   // A load that constructs nothing must not leave its lock behind.
   EXPECT_EQ(wav->lockCount, 0);

   // An instance added by hand, kept with its extra lock.
   EXPECT_TRUE(gResourceManager->addInstance((dir / "made.tst").c_str(), new TestInstance, true));
   EXPECT_FALSE(gResourceManager->addInstance((dir / "made.tst").c_str(), nullptr, false));
   ResourceObject *made = gResourceManager->find((dir / "made.tst").c_str());
   ASSERT_NE(made, nullptr);
   // The count comes from the last argument of addInstance. The entry is found although no such
   // file exists on disk.
   EXPECT_EQ(made->lockCount, 1);
   gResourceManager->unlock(made);
   gResourceManager->purge();
   EXPECT_EQ(TestInstance::alive, 0);
}

TEST(ResManager, WriteableNamesCompareWholeFolders)
{
   ScratchDir dir;
   std::string a = dir / "a", b = dir / "b";
   gResourceManager->setWriteablePath((a + ";" + b).c_str());
   // The folders exist, so ".." is resolved by the system; a link leads outside.
   std::filesystem::create_directories(a);
   std::filesystem::create_directories(b);
   std::filesystem::create_directories(dir / "c");
   // The link's target is relative to the folder that holds it, so it leads to c, which is not in
   // the writeable list.
   std::filesystem::create_directory_symlink("../c", a + "/link");
   struct Case
   {
      std::string path;
      bool writeable;
   };
   // Names are judged by where they really lead. "a-other" merely begins like "a". In
   // a/link/../../a/x.cs the link goes to c, so the two ".." climb out of the scratch folder,
   // although read as plain text the name would end inside a. A ".." after a missing folder is
   // refused as well.
   const Case cases[] = {
      {b + "/x.cs", true},
      {a + "/sub/deeper/x.txt", true},
      {a + "/prefs", false},
      {a + "-other/x.cs", false},
      {a + "/../../etc/x.cs", false},
      {a + "/../b/x.cs", true},
      {a + "/link/x.cs", false},
      {a + "/link/../../a/x.cs", false},
      {a + "/missing/../x.cs", false},
      {"/etc/passwd.cs", false},
      {"", false},
   };
   for (const Case &c : cases)
      EXPECT_EQ(gResourceManager->isWriteableFileName(c.path.c_str()), c.writeable) << c.path;
   FileStream fs;
   EXPECT_FALSE(gResourceManager->openForWriting(&fs, (a + "-other/x.cs").c_str()));
   EXPECT_FALSE(gResourceManager->openForWriting(&fs, (a + "/link/x.cs").c_str()));
   // Opening a permitted name also creates the folder "new" on the way.
   EXPECT_TRUE(gResourceManager->openForWriting(&fs, (a + "/new/x.cs").c_str()));
   fs.close();
   EXPECT_TRUE(std::filesystem::exists(a + "/new/x.cs"));
   gResourceManager->setWriteablePath("");
}

TEST(ResManager, ModPathsAndMissingFiles)
{
   ScratchDir dir;
   writeFile(dir / "game/main.cs", "");
   const char *oldCwd = Platform::getCurrentDirectory();
   // Copied into a string before the directory changes, so that the test can return to it at the
   // end.
   std::string saved = oldCwd;
   ASSERT_TRUE(Platform::setCurrentDirectory(dir.path.c_str()));
   {
      ConsoleCapture capture;
      // Mod paths are relative to the current directory, which holds "game" but no "editor". The
      // bad name is reported and dropped, and the good one still takes effect.
      gResourceManager->setModPaths("game;editor");
      EXPECT_TRUE(capture.contains("setModPaths: invalid mod path directory name: 'editor'"));
      EXPECT_STREQ(gResourceManager->getModPaths(), "game");
      EXPECT_NE(gResourceManager->find((dir / "game/main.cs").c_str()), nullptr);
   }
   Platform::setCurrentDirectory(saved.c_str());

   gResourceManager->setMissingFileLogging(true);
   EXPECT_EQ(gResourceManager->find((dir / "nowhere.png").c_str()), nullptr);
   // The same miss twice must be listed once.
   EXPECT_EQ(gResourceManager->find((dir / "nowhere.png").c_str()), nullptr);
   Vector<char *> names;
   EXPECT_TRUE(gResourceManager->takeMissingFiles(names));
   ASSERT_EQ(names.size(), 1u);
   EXPECT_STREQ(names[0], (dir / "nowhere.png").c_str());
   // Ownership of the names passes to the caller, who frees each with delete[]. Taking them also
   // empties the list, so the next call returns false.
   delete[] names[0];
   EXPECT_FALSE(gResourceManager->takeMissingFiles(names));
   gResourceManager->setMissingFileLogging(false);
}

TEST(ResManager, UnsafeArchiveNamesAreNotMounted)
{
   ScratchDir dir;
   std::filesystem::create_directories(dir / "g");
   ASSERT_EQ(runTool({"python3", "-c",
                      "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                      "z.writestr('ok.txt','fine');z.writestr('../escape.txt','bad');z.close()",
                      dir / "g/pack.vlpk"})
                .status,
             0);
   ConsoleCapture capture;
   gResourceManager->addPath((dir / "g").c_str());
   EXPECT_EQ(readAll(dir / "g/pack/ok.txt"), "fine");
   // Joined to the mount folder g/pack, "../escape.txt" would land at g/escape.txt. Only that
   // entry is left out; ok.txt from the same archive can be read.
   EXPECT_EQ(gResourceManager->find((dir / "g/escape.txt").c_str()), nullptr);
   EXPECT_TRUE(capture.contains("escape.txt"));
}
