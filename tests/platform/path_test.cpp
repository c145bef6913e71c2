/*
 * Exercises the Platform path and file functions against the real file system: the text work of
 * full and relative paths first, then folder listings, lookup regardless of case, file queries and
 * changes, and the user data, preference and main script folders. Tests that need files on disk
 * share a fixture that gives each one a new folder under /tmp and removes it afterwards, so none
 * depends on another's files. The last test also changes the environment and the working folder,
 * and puts them back before its tree is deleted.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/platformFile.h"
#include "core/stringTable.h"

namespace
{
   // Helpers take names relative to root, which has no trailing slash; expected paths are
   // therefore built as root + "/name".
   struct TempTree : ::testing::Test
   {
      std::string root;
      void SetUp() override
      {
         // mkdtemp replaces the X characters in place, so this has to be a writable array and not
         // a pointer to a literal.
         char tmpl[] = "/tmp/orvane_path_XXXXXX";
         ASSERT_NE(mkdtemp(tmpl), nullptr);
         root = tmpl;
      }
      void TearDown() override
      {
         // Removes only what the test made below its own folder.
         std::string cmd = "rm -rf -- '" + root + "'";
         ASSERT_EQ(system(cmd.c_str()), 0);
      }
      // createPath makes folders up to the last slash and ignores what follows it, so the slash
      // added here is what gets the last folder of rel created.
      void mkdirs(const std::string& rel) { Platform::createPath((root + "/" + rel + "/").c_str()); }
      // The parent folder must already exist. The assertion leaves just this helper on failure,
      // while the calling test runs on.
      void file(const std::string& rel, const std::string& body)
      {
         FILE* f = fopen((root + "/" + rel).c_str(), "wb");
         ASSERT_NE(f, nullptr);
         fwrite(body.data(), 1, body.size(), f);
         fclose(f);
      }
   };
}

TEST(Paths, MakeFullPath)
{
   // size is the length passed to makeFullPath, not that of the real buffer, and must stay below
   // the 80 bytes used in the loop.
   struct Case { const char* path; const char* base; U32 size; const char* expect; };
   const Case cases[] = {
      { "../../x", "/a/b", 64, "/x" },
      { "./y", "/a/b", 64, "/a/b/y" },
      { "/z", "/a/b", 64, "/z" },
      { "c\\d\\e.png", "/a", 64, "/a/c/d/e.png" },
      { "../../../..", "/a", 64, "/" },
      { "x//y/", "/a", 64, "/a/x/y" },
      { "x", "/", 64, "/x" },
      { "..", "/a/b/", 64, "/a" },
      { "x/../y", "/a", 64, "/a/y" },
      { "xyz", "/abcdef", 6, "/abcd" },   // cut to the buffer, terminated
      { "/long/full/path", "/", 5, "/lon" },
   };
   for (const Case& c : cases)
   {
      char buf[80];
      memset(buf, 'Z', sizeof(buf));
      EXPECT_STREQ(Platform::makeFullPath(c.path, buf, c.size, c.base), c.expect) << c.path << " @ " << c.base;
      // The byte just past the stated size must keep its filler. With size 6, "/abcd" and its
      // terminator take indexes 0 to 5, and index 6 is still 'Z'.
      EXPECT_EQ(buf[c.size], 'Z');
   }
   char buf[4096];
   std::string cwd = Platform::getCurrentDirectory();
   // Without a base the working folder is used. When that is "/" it is left out here, since the
   // result has a single leading slash.
   EXPECT_EQ(std::string(Platform::makeFullPath("q.cs", buf, sizeof(buf))), (cwd == "/" ? "" : cwd) + "/q.cs");
   EXPECT_TRUE(Platform::isFullPath("/x"));
   EXPECT_FALSE(Platform::isFullPath("x/y"));
   EXPECT_FALSE(Platform::isFullPath(nullptr));
}

TEST(Paths, MakeRelativePath)
{
   struct Case { const char* path; const char* base; const char* expect; };
   // Folders are compared whole and without regard to case: "/Game/X" lies below "/game", but
   // "/gamex/y" does not. From "/a/d/e/" to "/a/b/c" the shared part is "/a", so two steps up lead
   // to "../../b/c". A path that is already relative comes back unchanged.
   const Case cases[] = {
      { "/game/data/x.png", "/game", "data/x.png" },
      { "/other/x", "/game", "../other/x" },
      { "/game", "/game", "." },
      { "/game/", "/game", "./" },
      { "rel/x", "/game", "rel/x" },
      { "/a/b/c", "/a/d/e/", "../../b/c" },
      { "/Game/X", "/game", "X" },
      { "/gamex/y", "/game", "../gamex/y" },
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Platform::makeRelativePath(c.path, c.base), c.expect) << c.path << " from " << c.base;
}

TEST_F(TempTree, DumpPathSkipsExcludedSpecialAndLoopedFolders)
{
   mkdirs("sub/deeper");
   mkdirs(".svn");
   mkdirs("CVS");
   mkdirs("sub/CVS");
   file("a.txt", "abc");
   file("sub/b.cs", "12345");
   file("sub/deeper/c.png", "");
   file(".svn/entries", "x");
   file("CVS/Root", "x");
   file("sub/CVS/x", "x");
   // A fifo is neither a regular file nor a folder, so it must not appear in the listing.
   ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0600), 0);
   // This link and sub/up both lead back to root, so following them blindly would never end; the
   // third link has no target at all.
   ASSERT_EQ(symlink(".", (root + "/loop").c_str()), 0);
   ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
   ASSERT_EQ(symlink("nowhere", (root + "/broken").c_str()), 0);

   Vector<Platform::FileInfo> files;
   // A depth of -1 sets no limit; 0, used further down, lists just the files directly in the
   // folder.
   ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, -1));
   // Folder, name and size are joined into one string, and the set makes the comparison
   // independent of listing order.
   std::set<std::string> got;
   for (const Platform::FileInfo& f : files)
      got.insert(std::string(f.pFullPath) + "|" + f.pFileName + "|" + std::to_string(f.fileSize));
   const std::set<std::string> expect = {
      root + "|a.txt|3", root + "/sub|b.cs|5", root + "/sub/deeper|c.png|0" };
   EXPECT_EQ(got, expect);

   files.clear();
   ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, 0));
   ASSERT_EQ(files.size(), 1u);
   EXPECT_STREQ(files[0].pFileName, "a.txt");
   EXPECT_STREQ(files[0].pFullPath, root.c_str()); // the path as given

   // A list set before the listing replaces the default and is emptied afterwards.
   files.clear();
   // With "sub" as the whole list, .svn is no longer excluded and its entries file shows up, while
   // sub/b.cs disappears.
   Platform::setExcludedDirectories("sub");
   ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, -1));
   EXPECT_FALSE(Platform::isExcludedDirectory("sub"));
   bool sawSvn = false, sawSub = false;
   for (const Platform::FileInfo& f : files)
   {
      sawSvn |= strcmp(f.pFileName, "entries") == 0;
      sawSub |= strcmp(f.pFileName, "b.cs") == 0;
   }
   EXPECT_TRUE(sawSvn);
   EXPECT_FALSE(sawSub);

   // A missing folder, a plain file and a null path are all reported as failure, not as an empty
   // listing.
   EXPECT_FALSE(Platform::dumpPath((root + "/missing").c_str(), files, -1));
   EXPECT_FALSE(Platform::dumpPath((root + "/a.txt").c_str(), files, -1));
   EXPECT_FALSE(Platform::dumpPath(nullptr, files, -1));
}

TEST_F(TempTree, SecondLinkToAFolderIsListedOnce)
{
   mkdirs("real");
   file("real/one.cs", "1");
   ASSERT_EQ(symlink("real", (root + "/alias").c_str()), 0);
   Vector<Platform::FileInfo> files;
   ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, -1));
   // The folder is reachable as both real and alias. The checks leave open under which of the two
   // names its file is reported.
   ASSERT_EQ(files.size(), 1u);
   EXPECT_STREQ(files[0].pFileName, "one.cs");
}

TEST_F(TempTree, ListingOrderIsStable)
{
   // The files are created out of order, so the expected sequence has to come from sorting, with
   // A.txt ahead of a.txt.
   file("b.txt", "");
   file("A.txt", "");
   file("c.txt", "");
   file("a.txt", "");
   Vector<Platform::FileInfo> files;
   ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, 0));
   ASSERT_EQ(files.size(), 4u);
   const char* expect[] = { "A.txt", "a.txt", "b.txt", "c.txt" };
   for (U32 i = 0; i < 4; i++) EXPECT_STREQ(files[i].pFileName, expect[i]);
}

TEST_F(TempTree, DumpDirectories)
{
   mkdirs("sub/deeper/deepest");
   mkdirs("CVS/inner");
   mkdirs("other");
   ASSERT_EQ(symlink(".", (root + "/sub/loop").c_str()), 0);
   // Collects one listing as a set, so the checks below do not depend on order.
   auto list = [&](S32 depth, bool noBase) {
      Vector<StringTableEntry> dirs;
      Platform::dumpDirectories(root.c_str(), dirs, depth, noBase);
      std::set<std::string> s;
      for (StringTableEntry d : dirs) s.insert(d);
      return s;
   };
   // Depth 0 here still includes the direct subfolders, unlike dumpPath, where it stays in the
   // folder itself. CVS is left out together with what it holds.
   EXPECT_EQ(list(0, false), (std::set<std::string>{ root, root + "/sub", root + "/other" }));
   // Without the base, root itself is dropped and its text is cut from the front of the others,
   // which leaves their leading slash.
   EXPECT_EQ(list(0, true), (std::set<std::string>{ "/sub", "/other" }));
   EXPECT_EQ(list(-1, false), (std::set<std::string>{ root, root + "/sub", root + "/other", root + "/sub/deeper",
                                                       root + "/sub/deeper/deepest" })); // not sub/loop: root again
   Vector<StringTableEntry> slash;
   // The base now ends in a slash, which is cut off with it, so the names come back as "sub" and
   // not "/sub".
   Platform::dumpDirectories((root + "/").c_str(), slash, 0, true);
   std::set<std::string> s;
   for (StringTableEntry d : slash) s.insert(d);
   EXPECT_EQ(s, (std::set<std::string>{ "sub", "other" }));
}

TEST_F(TempTree, ResolvePathCase)
{
   mkdirs("Data/Images");
   file("Data/Images/Logo.PNG", "x");
   file("Data/Images/logo.png", "y");
   EXPECT_EQ(std::string(Platform::resolvePathCase((root + "/data/IMAGES/logo.png").c_str())),
             root + "/Data/Images/logo.png"); // an exact last name wins
   std::string r = Platform::resolvePathCase((root + "/DATA\\images/LOGO.png").c_str());
   // Neither file is spelled LOGO.png, so either one is a valid match. The backslash in the
   // request counts as a separator.
   EXPECT_TRUE(r == root + "/Data/Images/Logo.PNG" || r == root + "/Data/Images/logo.png") << r;
   // Null tells the caller that some part of the path has no match in any case, so the result must
   // be checked before use.
   EXPECT_EQ(Platform::resolvePathCase((root + "/data/none.png").c_str()), nullptr);
   EXPECT_EQ(Platform::resolvePathCase(nullptr), nullptr);
}

TEST_F(TempTree, FileQueriesAndChanges)
{
   file("f.txt", "hello");
   mkdirs("d");
   const std::string f = root + "/f.txt", d = root + "/d";
   EXPECT_TRUE(Platform::isFile(f.c_str()));
   EXPECT_FALSE(Platform::isFile(d.c_str()));
   EXPECT_FALSE(Platform::isFile(""));
   EXPECT_FALSE(Platform::isFile(nullptr));
   EXPECT_TRUE(Platform::isDirectory(d.c_str()));
   EXPECT_EQ(Platform::getFileSize(f.c_str()), 5);
   // Folders and missing files give -1, which keeps them apart from an empty file of size 0.
   EXPECT_EQ(Platform::getFileSize(d.c_str()), -1);
   EXPECT_EQ(Platform::getFileSize((root + "/none").c_str()), -1);
   EXPECT_TRUE(Platform::isSubDirectory(root.c_str(), "d"));
   // The name must match in case here, unlike in resolvePathCase.
   EXPECT_FALSE(Platform::isSubDirectory(root.c_str(), "D"));
   EXPECT_FALSE(Platform::isSubDirectory(root.c_str(), "f.txt"));
   EXPECT_TRUE(Platform::hasSubDirectory(root.c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory(d.c_str()));

   Platform::FileTime c1 = 0, m1 = 0;
   EXPECT_TRUE(Platform::getFileTimes(f.c_str(), &c1, &m1));
   // Either time may be left out by passing null; the result still tells whether the file exists.
   EXPECT_TRUE(Platform::getFileTimes(f.c_str(), nullptr, nullptr));
   EXPECT_FALSE(Platform::getFileTimes((root + "/none").c_str(), &c1, &m1));
   EXPECT_EQ(Platform::compareFileTimes(m1, m1), 0);
   // The values differ by one across the 32-bit boundary. Comparing the low halves alone, 0
   // against 0xFFFFFFFF, would give the wrong sign.
   EXPECT_EQ(Platform::compareFileTimes(Platform::FileTime(1) << 32, 0xFFFFFFFFull), 1);
   EXPECT_EQ(Platform::compareFileTimes(5, 6), -1);

   // Both kinds of slash separate folders, and the part after the last one is taken as a file name
   // and not created.
   EXPECT_TRUE(Platform::createPath((root + "/n1/n2\\n3/file.txt").c_str()));
   EXPECT_TRUE(Platform::isDirectory((root + "/n1/n2/n3").c_str()));
   EXPECT_FALSE(Platform::isDirectory((root + "/n1/n2/n3/file.txt").c_str()));
   EXPECT_TRUE(Platform::fileRename(f.c_str(), (root + "/g.txt").c_str()));
   EXPECT_FALSE(Platform::isFile(f.c_str()));
   EXPECT_TRUE(Platform::fileDelete((root + "/g.txt").c_str()));
   // fileDelete also removes a folder, provided it is empty: n3 goes, but n1 still holds n2.
   EXPECT_TRUE(Platform::fileDelete((root + "/n1/n2/n3").c_str()));
   EXPECT_FALSE(Platform::fileDelete((root + "/n1").c_str())); // not empty
   EXPECT_FALSE(Platform::fileDelete(nullptr));
}

TEST_F(TempTree, FoldersTemporaryFilesAndPreferences)
{
   std::string a = Platform::getTemporaryFileName();
   std::string b = Platform::getTemporaryFileName();
   EXPECT_NE(a, b);
   // The call creates the file as well as naming it, so the test has to unlink both.
   EXPECT_TRUE(Platform::isFile(a.c_str()));
   EXPECT_TRUE(Platform::isFile(b.c_str()));
   unlink(a.c_str());
   unlink(b.c_str());

   // Copied into a string because setenv may invalidate the pointer getenv returned. Unset is
   // remembered as empty and restored as unset.
   std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
   setenv("XDG_DATA_HOME", (root + "/xdg/share").c_str(), 1);
   EXPECT_EQ(std::string(Platform::getUserDataDirectory()), root + "/xdg/share");
   // Neither xdg nor share existed before; asking for the user data folder created them.
   EXPECT_TRUE(Platform::isDirectory((root + "/xdg/share").c_str()));
   EXPECT_EQ(std::string(getPrefsPath("prefs.cs")), root + "/xdg/share/Belmoth/Orvane/prefs.cs");
   EXPECT_EQ(std::string(getPrefsPath(nullptr)), root + "/xdg/share/Belmoth/Orvane");
   // A part that is "..", "." or a leading "~" is refused with null, also behind a backslash, so a
   // preference path cannot leave its folder.
   EXPECT_EQ(getPrefsPath("../escape.cs"), nullptr);
   EXPECT_EQ(getPrefsPath("a/./b"), nullptr);
   EXPECT_EQ(getPrefsPath("~/x"), nullptr);
   EXPECT_EQ(getPrefsPath("..\\x"), nullptr);
   if (old.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", old.c_str(), 1);

   // The working folder belongs to the whole process, so its name is kept for the restore at the
   // end.
   std::string cwd = Platform::getCurrentDirectory();
   EXPECT_TRUE(Platform::setCurrentDirectory(root.c_str()));
   EXPECT_FALSE(Platform::setCurrentDirectory((root + "/none").c_str()));
   EXPECT_EQ(std::string(Platform::getCurrentDirectory()), root);
   Platform::setMainScriptDirectory(root.c_str());
   EXPECT_STREQ(Platform::stripBasePath((root + "/sub/x.cs").c_str()), "sub/x.cs");
   // This path begins with the same text as root but lies beside it, not below it, so it must come
   // back unchanged.
   std::string sibling = root + "x/y.cs";
   EXPECT_STREQ(Platform::stripBasePath(sibling.c_str()), sibling.c_str());
   // The main script folder: the working folder when it holds main.cs, else the executable's.
   Platform::setMainScriptDirectory(nullptr);
   // The working folder is root, which has no main.cs yet, so the choice falls on the executable's
   // folder.
   EXPECT_STREQ(Platform::getMainScriptDirectory(), Platform::getExecutablePath());
   file("main.cs", "");
   Platform::setMainScriptDirectory(nullptr);
   EXPECT_EQ(std::string(Platform::getMainScriptDirectory()), root);
   EXPECT_STREQ(Platform::stripBasePath(nullptr), "");
   EXPECT_STREQ(Platform::makeRelativePath(nullptr, "/x"), "");
   // Leaves root before TearDown deletes it; the main script folder is then chosen again from the
   // restored working folder.
   EXPECT_TRUE(Platform::setCurrentDirectory(cwd.c_str()));
   Platform::setMainScriptDirectory(nullptr);
   EXPECT_TRUE(Platform::isDirectory(Platform::getExecutablePath()));
}
