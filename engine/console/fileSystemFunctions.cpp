// File-system script functions: searching, testing, measuring, deleting and splitting
// file names. Names are expanded relative to the running script first (pathExpand.h).
#include "console/fileSystemFunctions.h"

#include "console/console.h"
#include "console/pathExpand.h"
#include "core/crc.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// === what the game knows of its files =========================================================

namespace ScriptFiles
{

/// The resource manager's entry of a file that still exists (a plain file deleted since the
/// last scan no longer counts), or null.
static ResourceObject *liveEntry(const char *path)
{
   // Uses gResourceManager without testing it, so callers must check it first. Only entries
   // flagged File are looked for on disk; others are returned as found.
   ResourceObject *e = gResourceManager->find(path);
   if (e && (e->flags & ResourceObject::File) && !Platform::isFile(e->getFullPath().c_str()))
      return nullptr;
   return e;
}

// With a resource manager its answer is final: a file that is on disk but unknown to it gives
// false. The disk is asked directly only when there is no manager.
bool isKnownFile(const char *path)
{
   if (!path || !*path)
      return false;
   if (gResourceManager)
      return liveEntry(path) != nullptr;
   return Platform::isFile(path);
}

S32 getKnownFileSize(const char *path)
{
   if (!path || !*path)
      return -1;
   if (gResourceManager)
   {
      ResourceObject *e = liveEntry(path);
      if (!e)
         return -1;
      // A plain file is measured on disk now, as it may have changed since it was scanned. Other
      // entries give the size recorded for them.
      if (e->flags & ResourceObject::File)
         return Platform::getFileSize(e->getFullPath().c_str());
      return (S32)e->fileSize;
   }
   return Platform::isFile(path) ? Platform::getFileSize(path) : -1;
}

bool getKnownFileCrc(const char *path, U32 initial, U32 *crc)
{
   if (!isKnownFile(path))
      return false;
   if (gResourceManager)
      return gResourceManager->getFileCrc(path, crc, initial);
   File f;
   if (f.open(path, File::Read) != File::Ok)
      return false;
   U32 c = initial;
   U8 buf[4096];
   for (;;)
   {
      U32 got = 0;
      File::Status st = f.read(sizeof(buf), buf, &got);
      // Added before the status is tested, because the read that reports the end of the file can
      // still deliver a last short block. Each block's result is the starting value for the next.
      c = computeCrc32(buf, got, c);
      if (st != File::Ok)
      {
         if (st != File::EOS)
            return false;
         break;
      }
   }
   *crc = c;
   return true;
}

// Fills out with the file's bytes and no closing NUL. It is emptied first, so an unknown file
// leaves nothing of an earlier read behind.
bool readKnownFile(const char *path, std::vector<char> &out)
{
   out.clear();
   if (!isKnownFile(path))
      return false;
   if (gResourceManager)
   {
      Stream *s = gResourceManager->openStream(path);
      if (!s)
         return false;
      // The result is kept until the stream is closed, so a failed read closes it too.
      bool ok = readStreamToEnd(s, out, "exec", path);
      gResourceManager->closeStream(s);
      if (ok)
         out.pop_back();   // the NUL
      return ok;
   }
   File f;
   if (f.open(path, File::Read) != File::Ok)
      return false;
   U32 size = f.getSize();
   // Tested before the resize, so an oversized file is turned down without allocating memory for
   // it.
   if (size > MaxWholeFileRead)
   {
      Con::printError("exec - '%s' is too large (%u bytes).", path, size);
      return false;
   }
   out.resize(size);
   U32 got = 0;
   if (size)
   {
      File::Status st = f.read(size, out.data(), &got);
      if (st != File::Ok && st != File::EOS)
         return false;
   }
   // The read may deliver fewer bytes than getSize reported; cutting to got drops the zeros that
   // resize put at the end.
   out.resize(got);
   return true;
}

void collectKnownFiles(std::vector<std::string> &out)
{
   out.clear();
   if (gResourceManager)
   {
      // Every plain file and archive entry the resource manager knows.
      const char *full = nullptr;
      for (ResourceObject *e = gResourceManager->findNextMatch("*", &full, nullptr); e;
           e = gResourceManager->findNextMatch("*", &full, e))
      {
         // The same test as in liveEntry, so a search does not offer a deleted plain file that
         // isKnownFile would deny.
         if ((e->flags & ResourceObject::File) && !Platform::isFile(full))
            continue;
         out.push_back(Platform::stripBasePath(full));
      }
   }
   else
   {
      // Without a resource manager the names come from walking the main script's folder, or the
      // current folder when that is not set.
      Vector<Platform::FileInfo> files;
      const char *root = Platform::getMainScriptDirectory();
      if (!root || !*root)
         root = Platform::getCurrentDirectory();
      Platform::dumpPath(root, files, -1);
      std::string full;
      for (U32 i = 0; i < files.size(); i++)
      {
         full = files[i].pFullPath;
         full += '/';
         full += files[i].pFileName;
         out.push_back(Platform::stripBasePath(full.c_str()));
      }
   }
   std::sort(out.begin(), out.end(), [](const std::string &a, const std::string &b) {
      // Names that differ only in case are ordered by an exact comparison, which puts identical
      // names side by side as unique needs. With strcasecmp alone, "a", "A", "a" could stay in
      // that order and "a" would be kept twice.
      int c = strcasecmp(a.c_str(), b.c_str());
      return c != 0 ? c < 0 : a < b;
   });
   out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace ScriptFiles

// === file searches ===============================================================================

namespace
{
// The snapshot the find functions walk and the place of the entry last returned (-1: none).
std::vector<std::string> gFindList;
S32 gFindCursor = -1;

/// The pattern without leading "./": the names it is matched against are relative to the
/// main folder already, so "./x" and "x" find the same files.
const char *withoutDotSlash(const char *pattern)
{
   while (pattern[0] == '.' && pattern[1] == '/')
      pattern += 2;
   return pattern;
}

bool matches(const char *pattern, const std::string &name, bool multi)
{
   pattern = withoutDotSlash(pattern);
   return multi ? FindMatch::wildcardMatchAny(pattern, name.c_str())
                : FindMatch::wildcardMatch(pattern, name.c_str());
}

// Serves all four find functions, which share one snapshot and one cursor, so starting a search of
// either kind replaces the one in progress. The pattern is not remembered: each call matches the
// one it is given against the names after the cursor. A pattern that cannot be expanded gives ""
// and leaves the search where it was.
const char *findFrom(const char *rawPattern, bool multi, bool restart)
{
   char pattern[1024];
   if (!Con::expandScriptPath(pattern, sizeof(pattern), rawPattern))
      return "";
   // A "next" call with no search begun takes a snapshot itself and so acts like a "first" call.
   if (restart || gFindCursor < 0)
   {
      ScriptFiles::collectKnownFiles(gFindList);
      gFindCursor = -1;
   }
   for (size_t i = gFindCursor + 1; i < gFindList.size(); i++)
   {
      if (matches(pattern, gFindList[i], multi))
      {
         gFindCursor = (S32)i;
         // The name is copied out because a later search rebuilds gFindList and would invalidate a
         // pointer into it.
         char *ret = Con::allocReturnBuffer((U32)gFindList[i].size() + 1);
         strcpy(ret, gFindList[i].c_str());
         return ret;
      }
   }
   // Parks the cursor past the end, so further "next" calls keep giving "" instead of starting
   // over. With three names and matches at 0 and 2, the cursor goes 0, 2, then 3.
   gFindCursor = (S32)gFindList.size();
   return "";
}

S32 countMatches(const char *pattern, bool multi)
{
   // Counting ends a search in progress: the following "next" call takes a new snapshot and begins
   // at its first name. The count itself uses a separate list.
   gFindCursor = -1;
   std::vector<std::string> files;
   ScriptFiles::collectKnownFiles(files);
   S32 count = 0;
   for (const std::string &f : files)
      if (matches(pattern, f, multi))
         count++;
   return count;
}

/// Expands a script's file name into buffer (1,024 bytes); false when that fails.
bool expandArg(char *buffer, U32 size, const char *name)
{
   // An expansion to an empty text counts as a failure too, so callers never go on with an empty
   // path.
   return Con::expandScriptPath(buffer, size, name) && buffer[0];
}

// Copies n characters into a console return buffer, because callers pass text from local strings
// that are gone once they return. The text need not end at n; filePath uses this to cut at the
// slash.
const char *returnText(const char *s, size_t n)
{
   char *ret = Con::allocReturnBuffer((U32)n + 1);
   memcpy(ret, s, n);
   ret[n] = 0;
   return ret;
}

/// The name with backslashes turned into '/'.
std::string slashed(const char *s)
{
   std::string r(s);
   std::replace(r.begin(), r.end(), '\\', '/');
   return r;
}
} // namespace

ConsoleFunctionGroupBegin(FileSystem, "Functions allowing you to search for files, read them, write them, and access their properties.");

ConsoleFunction(findFirstFile, const char *, 2, 2, "(string pattern)"
                " The first file whose name matches the pattern, or \"\".")
{
   return findFrom(argv[1], false, true);
}

ConsoleFunction(findNextFile, const char *, 2, 2, "(string pattern)"
                " The next file whose name matches the pattern, or \"\".")
{
   return findFrom(argv[1], false, false);
}

ConsoleFunction(getFileCount, S32, 2, 2, "(string pattern)"
                " The number of files whose names match the pattern.")
{
   return countMatches(argv[1], false);
}

ConsoleFunction(findFirstFileMultiExpr, const char *, 2, 2, "(string patterns)"
                " The first file matching any of the tab-separated patterns, or \"\".")
{
   return findFrom(argv[1], true, true);
}

ConsoleFunction(findNextFileMultiExpr, const char *, 2, 2, "(string patterns)"
                " The next file matching any of the tab-separated patterns, or \"\".")
{
   return findFrom(argv[1], true, false);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2, "(string patterns)"
                " The number of files matching any of the tab-separated patterns.")
{
   return countMatches(argv[1], true);
}

ConsoleFunction(getFileCRC, S32, 2, 2, "(string filename)"
                " The CRC of the file, or -1.")
{
   char name[1024];
   if (!expandArg(name, sizeof(name), argv[1]))
      return -1;
   U32 crc;
   if (!ScriptFiles::getKnownFileCrc(name, 0xFFFFFFFFu, &crc))
      return -1;
   // Checksums from 0x80000000 up come out negative: 0x80000000 itself gives -2147483648. A script
   // should therefore compare with -1 and not test for a value below zero.
   return (S32)crc;
}

ConsoleFunction(isFile, bool, 2, 2, "(string fileName)"
                " True when the file exists (also in the preferences folder).")
{
   char name[1024];
   if (!expandArg(name, sizeof(name), argv[1]))
      return false;
   if (ScriptFiles::isKnownFile(name))
      return true;
   // Only a plain relative name is tried in the preferences folder. Full paths and names
   // containing "..", "./" or "~/" stop here, before getPrefsPath is asked.
   if (Platform::isFullPath(name) || strstr(name, "..") || strstr(name, "./") || strstr(name, "~/"))
      return false;
   const char *prefs = getPrefsPath(name);
   return prefs && Platform::isFile(prefs);
}

ConsoleFunction(isWriteableFileName, bool, 2, 2, "(string fileName)"
                " True when the file (in the preferences folder) may be written.")
{
   char name[1024];
   if (!expandArg(name, sizeof(name), argv[1]))
      return false;
   const char *path = getPrefsPath(name);
   if (!path)
      return false;
   // A writable name has an extension in its last part.
   const char *slash = strrchr(path, '/');
   if (slash && !strchr(slash + 1, '.'))
      return false;
   File f;
   // A file that cannot be opened for reading is taken as new, and the answer is true without
   // creating it. One that opens is closed and reopened for reading and writing, and that attempt
   // decides.
   if (f.open(path, File::Read) != File::Ok)
      return true;
   f.close();
   return f.open(path, File::ReadWrite) == File::Ok;
}

ConsoleFunction(fileSize, S32, 2, 2, "(string fileName)"
                " The size of the file in bytes, or -1.")
{
   char name[1024];
   if (!expandArg(name, sizeof(name), argv[1]))
      return -1;
   return ScriptFiles::getKnownFileSize(name);
}

ConsoleFunction(fileDelete, bool, 2, 2, "(string path)"
                " Deletes a file below the game's folder or the preferences folder.")
{
   char name[1024];
   if (!expandArg(name, sizeof(name), argv[1]))
      return false;
   // Scripts may delete only their own files: plain files that really lie (links and ".."
   // resolved) below the game's folder or the preferences folder, never a folder.
   const std::string full = Platform::resolveRealPath(name);
   // Without a resource manager there is nothing to check the folders against, so every delete is
   // refused.
   if (full.empty() || !gResourceManager || !gResourceManager->isInsideWriteableFolders(full.c_str()))
   {
      Con::printError("fileDelete - refused: '%s' is outside the game and preferences folders", argv[1]);
      return false;
   }
   if (Platform::isDirectory(full.c_str()))
   {
      Con::printError("fileDelete - refused: '%s' is a folder", argv[1]);
      return false;
   }
   if (!Platform::isFile(full.c_str()))
      return false;
   // Deletes the resolved path, the same text the checks above were made on, and not the name the
   // script gave.
   return Platform::fileDelete(full.c_str());
}

ConsoleFunction(fileExt, const char *, 2, 2, "(string fileName)"
                " The extension of the name, from its last \".\", or \"\".")
{
   const char *dot = strrchr(argv[1], '.');
   // The dot is part of the result: "maps/a.tar.gz" gives ".gz".
   return dot ? returnText(dot, strlen(dot)) : "";
}

ConsoleFunction(fileBase, const char *, 2, 2, "(string fileName)"
                " The file's name without its folder and last extension.")
{
   // Backslashes are turned first so that one search for '/' finds the folder part.
   // "data\maps\a.b.cs" gives "a.b", since only the last extension is cut.
   std::string s = slashed(argv[1]);
   size_t slash = s.rfind('/');
   std::string base = slash == std::string::npos ? s : s.substr(slash + 1);
   size_t dot = base.rfind('.');
   if (dot != std::string::npos)
      base.resize(dot);
   return returnText(base.c_str(), base.size());
}

ConsoleFunction(fileName, const char *, 2, 2, "(string fileName)"
                " The file's name without its folder.")
{
   std::string s = slashed(argv[1]);
   size_t slash = s.rfind('/');
   // A name ending in a slash has nothing after it and gives "".
   std::string name = slash == std::string::npos ? s : s.substr(slash + 1);
   return returnText(name.c_str(), name.size());
}

ConsoleFunction(filePath, const char *, 2, 2, "(string fileName)"
                " The folder of the file's name, or \"\".")
{
   std::string s = slashed(argv[1]);
   size_t slash = s.rfind('/');
   if (slash == std::string::npos)
      return "";
   // The slash itself is left out: "a/b/c.cs" gives "a/b", and "/c.cs" gives "".
   return returnText(s.c_str(), slash);
}

ConsoleFunction(getDirectoryList, const char *, 2, 3, "(string path, int depth=0)"
                " The folders below path (to the given depth), separated by tabs.")
{
   const char *path = argv[1];
   char full[1024];
   // Both "/" and an empty path mean the current folder ("."). The size passed is one less than
   // the buffer's, which keeps a byte free for the slash added below: a path of 1,022 characters
   // then fills all 1,024 bytes with its slash and NUL.
   if (strcmp(path, "/") == 0 || !*path)
      Platform::makeFullPath(".", full, sizeof(full) - 1);
   else
      Platform::makeFullPath(path, full, sizeof(full) - 1);
   size_t len = strlen(full);
   if (!len || full[len - 1] != '/')
   {
      full[len] = '/';
      full[len + 1] = 0;
   }
   S32 depth = argc == 3 ? atoi(argv[2]) : 0;
   Vector<StringTableEntry> dirs;
   Platform::dumpDirectories(full, dirs, depth, true);

   std::vector<std::string> names;
   for (U32 i = 0; i < dirs.size(); i++)
   {
      const char *d = dirs[i];
      // Leading slashes are dropped, and an entry made only of slashes is left out.
      while (*d == '/')
         d++;
      if (*d)
         names.push_back(d);
   }
   std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
      int c = strcasecmp(a.c_str(), b.c_str());
      return c != 0 ? c < 0 : a < b;
   });
   std::string out;
   for (const std::string &n : names)
   {
      // Testing out for emptiness is enough to place the tabs, because the loop above lets no
      // empty name through.
      if (!out.empty())
         out += '\t';
      out += n;
   }
   return returnText(out.c_str(), out.size());
}

ConsoleFunction(expandFilename, const char *, 2, 2, "(string filename)"
                " The name expanded relative to the running script (~/ and ./).")
{
   // Expands straight into the return buffer, so no copy is needed; the size passed on must stay
   // equal to the size allocated.
   char *ret = Con::allocReturnBuffer(1024);
   Con::expandScriptPath(ret, 1024, argv[1]);
   return ret;
}

ConsoleFunction(expandOldFilename, const char *, 2, 2, "(string filename)"
                " The same as expandFilename.")
{
   char *ret = Con::allocReturnBuffer(1024);
   Con::expandScriptPath(ret, 1024, argv[1]);
   return ret;
}

ConsoleFunctionGroupEnd(FileSystem);
