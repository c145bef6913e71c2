// Platform paths on POSIX: working, executable, main-script, user-data and temporary
// folders, full and relative path computation, and the preferences path.
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "platform/platformMessageBox.h"
#include "core/stringTable.h"
#include "console/console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
   // Null means not worked out yet. The getter fills it on first use, and
   // setMainScriptDirectory(nullptr) empties it so that the next call searches again.
   StringTableEntry sMainScriptDir = nullptr;
   StringTableEntry sExecutableDir = nullptr;

   // Null gives an empty string, so callers can test empty() instead of checking the pointer
   // first.
   std::string posixPath(const char* path)
   {
      std::string s(path ? path : "");
      for (char& c : s)
         if (c == '\\') c = '/';
      return s;
   }

   // Tries getcwd with a growing buffer: 256 bytes, then 512, 1024 and so on while the error is
   // ERANGE. The last attempt uses 2 MiB, because the size is checked before it is doubled.
   // Another error or a still longer path gives an empty string.
   std::string currentDirectory()
   {
      std::string buf(256, '\0');
      for (;;)
      {
         // Going through c_str() drops the zero padding, which would otherwise count in the
         // string's size.
         if (getcwd(&buf[0], buf.size())) return std::string(buf.c_str());
         if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
         buf.resize(buf.size() * 2);
      }
   }

   // mkdir -p; true when the folder exists afterwards.
   bool makeDirectories(const std::string& path)
   {
      // Starts at 1 to skip the root slash. For "/a/b" it makes "/a" at i = 2 and "/a/b" at i = 4.
      // The results of mkdir are ignored because a folder that already exists is normal; the stat
      // below decides.
      for (size_t i = 1; i <= path.size(); i++)
         if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0700);
      struct stat st;
      return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
   }

   // Prefix test ignoring case that ends at a folder boundary; returns the rest after one '/'.
   const char* afterPrefix(const char* path, const char* dir)
   {
      // An empty folder has to be refused here, since a comparison of zero characters would match
      // every path.
      if (!dir || !*dir) return nullptr;
      size_t len = std::strlen(dir);
      while (len > 1 && dir[len - 1] == '/') len--;
      // A match means path has at least len characters, so path + len stays inside the string.
      // "/game/data/a.cs" with "/game" gives "data/a.cs", and "/game" itself gives "".
      if (Platform::strnicmp(path, dir, len) != 0) return nullptr;
      const char* rest = path + len;
      if (*rest == '/') return rest + 1;
      if (*rest == 0) return rest;
      return nullptr; // "/game" is not a folder prefix of "/gamex/y"
   }
}

namespace Platform
{
StringTableEntry getCurrentDirectory()
{
   return internString(currentDirectory().c_str(), true);
}

// Folders already cached in this file keep their values after the change.
bool setCurrentDirectory(const char* path)
{
   if (!path || !*path) return false;
   return chdir(posixPath(path).c_str()) == 0;
}

// Returns the folder of the executable, not the file, and keeps the first answer for the life of
// the process.
StringTableEntry getExecutablePath()
{
   if (sExecutableDir) return sExecutableDir;
   std::string buf(PATH_MAX, '\0');
   // readlink writes no terminator, so the length it returns is what cuts the string below.
   ssize_t n = readlink("/proc/self/exe", &buf[0], buf.size() - 1);
   std::string exe = n > 0 ? buf.substr(0, size_t(n)) : std::string();
   size_t slash = exe.find_last_of('/');
   // "/opt/g/run" gives "/opt/g" and "/run" gives "/". If the link could not be read there is no
   // slash, and the working folder stands in.
   std::string dir = slash == std::string::npos ? currentDirectory() : (slash == 0 ? "/" : exe.substr(0, slash));
   sExecutableDir = internString(dir.c_str(), true);
   return sExecutableDir;
}

// The working folder wins when it holds main.cs; otherwise the executable's folder is used. The
// result is cached, so the working folder at the first call matters.
StringTableEntry getMainScriptDirectory()
{
   if (sMainScriptDir) return sMainScriptDir;
   std::string cwd = currentDirectory();
   // "/main.cs" is 8 characters, so a working folder of 2039 is accepted and one of 2040 ends the
   // process.
   if (cwd.size() + std::strlen("/main.cs") >= 2048)
   {
      showInfoBox("Error", "Sorry, path is too long, I can't run from this folder.");
      exitProcessNow(1);
   }
   std::string script = cwd + "/main.cs";
   if (isFile(script.c_str()))
      sMainScriptDir = internString(cwd.c_str(), true);
   else
      sMainScriptDir = getExecutablePath();
   return sMainScriptDir;
}

void setMainScriptDirectory(const char* path)
{
   sMainScriptDir = path ? internString(posixPath(path).c_str(), true) : nullptr;
}

// Also creates the folder. An empty string means that no absolute location was found or that the
// folder could not be made.
StringTableEntry getUserDataDirectory()
{
   std::string dir;
   const char* xdg = getenv("XDG_DATA_HOME");
   if (xdg && xdg[0] == '/')
      dir = xdg;
   else
   {
      const char* home = getenv("HOME");
      if (!home || home[0] != '/')
      {
         // HOME may be unset or relative; the account database is then asked. Its record is static
         // storage, so the path is copied into dir before anything else is done with it.
         struct passwd* pw = getpwuid(getuid());
         home = pw ? pw->pw_dir : nullptr;
      }
      if (!home || home[0] != '/') return internString("", true);
      dir = std::string(home) + "/.local/share";
   }
   while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
   if (!makeDirectories(dir)) return internString("", true);
   return internString(dir.c_str(), true);
}

// TMPDIR counts only when it is absolute and an existing folder. Then come "/tmp" and finally the
// working folder.
StringTableEntry getTempDirectory()
{
   const char* t = getenv("TMPDIR");
   if (t && t[0] == '/' && isDirectory(t))
   {
      std::string d(t);
      while (d.size() > 1 && d.back() == '/') d.pop_back();
      return internString(d.c_str(), true);
   }
   if (isDirectory("/tmp")) return internString("/tmp", true);
   return getCurrentDirectory();
}

StringTableEntry getTemporaryFileName()
{
   // The file is created exclusively with its unique name; nobody can slip in between.
   std::string name = std::string(getTempDirectory()) + "/vell.XXXXXX.tmp";
   // Replaces the six X characters in place; 4 is the length of ".tmp", which must stay at the
   // end. The empty file is left on disk to hold the name, and nothing here deletes it.
   int fd = mkstemps(&name[0], 4);
   if (fd < 0) return internString("", true);
   ::close(fd);
   return internString(name.c_str(), true);
}

void backslashToSlash(char* path)
{
   if (!path) return;
   for (char* p = path; *p; p++)
      if (*p == '\\') *p = '/';
}

// Looks for a leading '/' only, so "C:/x" is relative, and a leading backslash must be converted
// before the test.
bool isFullPath(const char* path)
{
   return path && path[0] == '/';
}

// A full path is copied as it stands, with its "." and ".." parts. A relative one is joined to
// base, or to the working folder when base is null, and those parts are worked out as text without
// looking at the disk.
const char* makeFullPath(const char* path, char* buffer, U32 size, const char* base)
{
   if (!buffer || size == 0) return buffer;
   std::string p = posixPath(path);
   std::string out;
   if (isFullPath(p.c_str()))
      out = p;
   else
   {
      out = base ? posixPath(base) : currentDirectory();
      size_t pos = 0;
      // With out "/home/g", the path "../data/./a.cs" goes to "/home", "/home/data" and then
      // "/home/data/a.cs".
      while (pos <= p.size())
      {
         size_t end = p.find('/', pos);
         if (end == std::string::npos) end = p.size();
         std::string comp = p.substr(pos, end - pos);
         pos = end + 1;
         if (comp.empty() || comp == ".") continue;
         if (comp == "..")
         {
            while (out.size() > 1 && out.back() == '/') out.pop_back();
            // A slash at index 0 is kept, so ".." at the root stays at "/".
            size_t slash = out.find_last_of('/');
            if (slash == std::string::npos) out.clear();
            else out.erase(slash == 0 ? 1 : slash);
            continue;
         }
         if (!out.empty() && out.back() != '/') out += '/';
         out += comp;
      }
   }
   // A result that does not fit is cut to size - 1 characters, leaving room for the terminator.
   size_t n = out.size() < size_t(size - 1) ? out.size() : size_t(size - 1);
   std::memcpy(buffer, out.data(), n);
   buffer[n] = 0;
   return buffer;
}

// Follows links in the part of the path that exists and appends the rest as names. An empty result
// means the path was empty or could not be settled, so callers must not treat it as a location.
std::string resolveRealPath(const char* path)
{
   std::string p = posixPath(path);
   if (p.empty())
      return std::string();
   if (!isFullPath(p.c_str()))
      p = currentDirectory() + "/" + p;
   // ".." parts are kept here because their meaning depends on links: if "/a/l" points to "/b/c",
   // then "/a/l/.." is "/b", not "/a".
   std::vector<std::string> parts;
   for (size_t pos = 0; pos <= p.size();)
   {
      size_t end = p.find('/', pos);
      if (end == std::string::npos) end = p.size();
      if (end > pos) parts.push_back(p.substr(pos, end - pos));
      pos = end + 1;
   }
   // Resolve by the system for as long as the path exists, one part at a time.
   std::string real = "/";
   size_t i = 0;
   for (; i < parts.size(); i++)
   {
      std::string next = real == "/" ? "/" + parts[i] : real + "/" + parts[i];
      char buffer[PATH_MAX];
      if (realpath(next.c_str(), buffer))
      {
         real = buffer;
         continue;
      }
      // Present but not resolvable (a dangling link would be followed by a create).
      struct stat st;
      // lstat does not follow the link, so it succeeds for a dangling one where realpath fails.
      if (lstat(next.c_str(), &st) == 0)
         return std::string();
      break;
   }
   // The parts that do not exist yet are plain names.
   for (; i < parts.size(); i++)
   {
      // Nothing exists on disk at this point to step back from, so the path is refused.
      if (parts[i] == "..")
         return std::string();
      if (parts[i] == ".")
         continue;
      real += real == "/" ? parts[i] : "/" + parts[i];
   }
   return real;
}

// Compares without regard to case. A relative path or a null base gives the path back with only
// its slashes converted.
StringTableEntry makeRelativePath(const char* path, const char* base)
{
   if (!path) return internString("", true);
   std::string p = posixPath(path);
   if (!isFullPath(p.c_str()) || !base) return internString(p.c_str(), true);
   std::string b = posixPath(base);
   if (b.empty() || b.back() != '/') b += '/';

   // Equal to the base: "." (or "./" when the path itself ends with '/').
   if (p.size() + 1 == b.size() && Platform::strnicmp(p.c_str(), b.c_str(), p.size()) == 0)
      return internString(".", true);
   if (p.size() == b.size() && Platform::stricmp(p.c_str(), b.c_str()) == 0)
      return internString("./", true);

   size_t i = 0, common = 0;
   bool haveCommon = false;
   while (i < p.size() && i < b.size() && Platform::tolower(p[i]) == Platform::tolower(b[i]))
   {
      // Remembers the last shared slash, so half-matching names do not count. For
      // "/game/data1/x.cs" and base "/game/data2" it is index 5, and the result is
      // "../data1/x.cs".
      if (p[i] == '/') { common = i; haveCommon = true; }
      i++;
   }
   if (!haveCommon) return internString(p.c_str(), true);
   std::string out;
   // One "../" for each base folder below the shared slash; doubled slashes count once.
   for (size_t k = common + 1; k < b.size(); k++)
      if (b[k] == '/' && b[k - 1] != '/') out += "../";
   out += p.substr(common + 1);
   return internString(out.c_str(), true);
}

// Tries the script folder, the working folder and the preferences folder in that order, and the
// first match wins.
StringTableEntry stripBasePath(const char* path)
{
   if (!path) return internString("", true);
   const char* rest = afterPrefix(path, getMainScriptDirectory());
   if (!rest) rest = afterPrefix(path, getCurrentDirectory());
   if (!rest) rest = afterPrefix(path, getPrefsPath(nullptr));
   // Without a match the caller's own pointer comes back, not an interned copy, so it lives only
   // as long as the argument.
   if (!rest) return path;
   return internString(rest, true);
}
} // namespace Platform

const char* getPrefsPath(const char* file)
{
   // The company and product are names, not paths: separators and "." or ".." parts are
   // dropped, so they can never move the folder elsewhere.
   auto nameOnly = [](const char* text, const char* fallback) {
      // The terminating zero closes the last part just as a separator would. The kept parts are
      // joined directly: "My/../Game" becomes "MyGame", and ".." alone leaves nothing and takes
      // the fallback.
      std::string out, part;
      for (const char* p = text ? text : "";; p++)
      {
         if (*p && *p != '/' && *p != '\\')
         {
            part += *p;
            continue;
         }
         if (part != "." && part != "..")
            out += part;
         part.clear();
         if (!*p)
            break;
      }
      return out.empty() ? std::string(fallback) : out;
   };
   const std::string company = nameOnly(Con::getGlobalVariable("$Game::CompanyName"), "Belmoth");
   const std::string product = nameOnly(Con::getGlobalVariable("$Game::ProductName"), "Orvane");
   std::string base = std::string(Platform::getUserDataDirectory()) + "/" + company + "/" + product;
   if (!file) return internString(base.c_str(), true);
   std::string f = posixPath(file);
   // A plain text search, so a harmless name such as "a..b.cs" is refused too. Callers must be
   // ready for the null result.
   if (f.find("..") != std::string::npos || f.find("./") != std::string::npos || f.find("~/") != std::string::npos)
   {
      Con::printError("getPrefsPath - Filename (%s) cannot be relative.", file);
      return nullptr;
   }
   return internString((base + "/" + f).c_str(), true);
}
