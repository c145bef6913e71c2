// Expansion and collapse of script file names relative to the running script.
#include "console/pathExpand.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "platform/platformFile.h"

#include <cstring>
#include <map>
#include <string>
#include <strings.h>

namespace
{
// What a prefix stands for. Only expandScriptFilename acts on toolsOnly, and
// collapseScriptFilename ignores it.
struct PathExpando
{
   std::string folder;
   bool toolsOnly;
};

// Keys are lower-cased: prefixes are matched without case.
std::map<std::string, PathExpando> *gExpandos = nullptr;

// Changes only the letters A to Z, so other bytes in a prefix must match exactly.
std::string lowerCase(const char *s, size_t n)
{
   std::string r(s, n);
   for (char &c : r)
      if (c >= 'A' && c <= 'Z')
         c += 'a' - 'A';
   return r;
}

// Copies the whole text or nothing: a buffer of 8 takes at most 7 characters plus the terminator.
// Too long a text leaves an empty buffer, never a cut path.
bool copyBounded(char *buffer, U32 size, const char *text)
{
   size_t len = strlen(text);
   if (len + 1 > size)
   {
      Con::printError("Buffer overflow attempting to expand filename: %s", text);
      buffer[0] = 0;
      return false;
   }
   memcpy(buffer, text, len + 1);
   return true;
}

/// buffer = the first n bytes of head followed by tail; false with the overflow error.
bool joinBounded(char *buffer, U32 size, const char *head, size_t n, const char *tail,
                 const char *name)
{
   size_t tailLen = strlen(tail);
   // The 1 is for the terminator, which the memcpy below takes over from tail.
   if (n + tailLen + 1 > size)
   {
      Con::printError("Buffer overflow attempting to expand filename: %s", name);
      buffer[0] = 0;
      return false;
   }
   // head need not be terminated at n, so exactly n bytes are taken. memmove allows head to
   // overlap the buffer.
   memmove(buffer, head, n);
   memcpy(buffer + n, tail, tailLen + 1);
   return true;
}

/// The folder part (before the last '/') of a path, or "" without one.
std::string folderOf(const char *path)
{
   const char *slash = path ? strrchr(path, '/') : nullptr;
   return slash ? std::string(path, slash - path) : std::string();
}
} // namespace

namespace Con
{

void initPathExpandos()
{
   // Does nothing when the table exists, so a second call keeps the prefixes already added.
   if (!gExpandos)
      gExpandos = new std::map<std::string, PathExpando>;
}

void shutdownPathExpandos()
{
   // Folder pointers handed out by getPathExpando dangle after this. Setting null lets a later
   // initPathExpandos start afresh.
   delete gExpandos;
   gExpandos = nullptr;
}

void addPathExpando(const char *prefix, const char *folder, bool toolsOnly)
{
   // Creates the table on demand, so a prefix can be added before start-up code has called
   // initPathExpandos.
   initPathExpandos();
   (*gExpandos)[lowerCase(prefix, strlen(prefix))] = PathExpando{folder, toolsOnly};
}

const char *getPathExpando(const char *prefix, bool *toolsOnly)
{
   if (!gExpandos)
      return nullptr;
   auto it = gExpandos->find(lowerCase(prefix, strlen(prefix)));
   if (it == gExpandos->end())
      return nullptr;
   // The flag is written only when the prefix is found; callers must set their own default first.
   if (toolsOnly)
      *toolsOnly = it->second.toolsOnly;
   // The pointer belongs to the table entry and holds until that prefix is replaced or the table
   // is released.
   return it->second.folder.c_str();
}

bool expandScriptPath(char *buffer, U32 size, const char *name)
{
   if (!buffer || size == 0)
      return false;
   if (!name)
   {
      buffer[0] = 0;
      return false;
   }
   // The file name is asked for only while a block runs; without one, or with an unnamed block,
   // the name passes through unchanged.
   StringTableEntry blockName = CodeBlock::getCurrentBlock() ? CodeBlock::getCurrentFileName() : nullptr;
   if (!blockName)
      return copyBounded(buffer, size, name);

   bool mod = name[0] == '~' && name[1] == '/';
   bool local = name[0] == '.' && name[1] == '/';
   if (!mod && !local)
      return copyBounded(buffer, size, name);

   // In the block "mod/ui/a.cs", "~/b.cs" cuts at the first slash and gives "mod/b.cs", while
   // "./b.cs" cuts at the last and gives "mod/ui/b.cs". The joining slash comes from name + 1.
   const char *slash = mod ? strchr(blockName, '/') : strrchr(blockName, '/');
   // A script in the main folder itself: "./x" is "x" there, as every file function
   // takes it ("~/" still needs a mod folder).
   if (!slash && local)
      return copyBounded(buffer, size, name + 2);
   if (!slash)
   {
      Con::printError("Illegal CodeBlock path detected (no mod directory): %s", blockName);
      buffer[0] = 0;
      return false;
   }
   // The block's folder (or mod folder) followed by the name without its '~' or '.'.
   return joinBounded(buffer, size, blockName, slash - blockName, name + 1, name);
}

bool expandScriptFilename(char *buffer, U32 size, const char *name)
{
   if (!buffer || size == 0)
      return false;
   // Emptied first, so a null name yields an empty result and still counts as success.
   buffer[0] = 0;
   if (!name)
      return true;

   if (name[0] == '.')
   {
      StringTableEntry full = CodeBlock::getCurrentBlock() ? CodeBlock::getCurrentFullPath() : nullptr;
      if (!full)
      {
         // Without a running block there is no folder to start from, so the name goes to
         // makeFullPath as given, with a null base.
         Platform::makeFullPath(name, buffer, size, nullptr);
         return true;
      }
      // "./x" and ".x" both become "x", while "../x" keeps its dots, since they must still be
      // applied to the block's folder.
      const char *rel = name;
      if (name[1] == '/')
         rel = name + 2;
      else if (name[1] != '.')
         rel = name + 1;
      std::string folder = folderOf(full);
      Platform::makeFullPath(rel, buffer, size, folder.c_str());
      return true;
   }

   if (name[0] == '^')
   {
      const char *slash = strchr(name, '/');
      if (!slash)
      {
         Platform::makeFullPath(name, buffer, size, nullptr);
         return true;
      }
      // For "^data/x.cs" the slash is at index 5, so 5 - 1 = 4 characters are taken: "data".
      std::string prefix(name + 1, slash - name - 1);
      bool toolsOnly = false;
      const char *folder = getPathExpando(prefix.c_str(), &toolsOnly);
      // Tested before the unknown-prefix case because a refused prefix fails the call, whereas an
      // unknown one is only reported.
      if (folder && toolsOnly)
      {
         Con::printError("expandScriptFilename - attempting to use tools only expando \"%s\" from outside of tools",
                         prefix.c_str());
         buffer[0] = 0;
         return false;
      }
      if (!folder)
      {
         Con::printError("expandScriptFilename - Ignoring invalid path expando \"%s\"", prefix.c_str());
         Platform::makeFullPath(name, buffer, size, nullptr);
         return true;
      }
      // Takes up after the slash, so the rest is relative to the prefix folder and not an absolute
      // path.
      Platform::makeFullPath(slash + 1, buffer, size, folder);
      return true;
   }

   if (name[0] == '~')
   {
      // Accepts "~/x" and "~x" alike; both leave "x".
      const char *rest = name[1] == '/' ? name + 2 : name + 1;
      std::string base;
      bool haveBase = false;
      // The running block's mod folder comes first, and the "game" prefix serves only when the
      // block, its mod path or its full path is absent.
      if (CodeBlock::getCurrentBlock() && CodeBlock::getCurrentModPath() && CodeBlock::getCurrentFullPath())
      {
         char modFull[1024];
         Platform::makeFullPath(CodeBlock::getCurrentModPath(), modFull, sizeof(modFull),
                                Platform::getMainScriptDirectory());
         // Copied into base because modFull goes out of scope before the final makeFullPath call.
         base = modFull;
         haveBase = true;
      }
      else if (const char *game = getPathExpando("game"))
      {
         base = game;
         haveBase = true;
      }
      if (!haveBase)
      {
         Con::printError("expandScriptFilename - ~ expansion failed for mod and ^game when processing '%s'", name);
         Platform::makeFullPath(rest, buffer, size, nullptr);
         return true;
      }
      Platform::makeFullPath(rest, buffer, size, base.c_str());
      return true;
   }

   Platform::makeFullPath(name, buffer, size, nullptr);
   return true;
}

bool collapseScriptFilename(char *buffer, U32 size, const char *name)
{
   if (!buffer || size == 0)
      return false;
   if (!name)
   {
      buffer[0] = 0;
      return false;
   }
   // Tried in order, and the first match wins. If the "tools" folder lies below the "game" folder,
   // a name in it is therefore written with "~" and not "^tools".
   struct Candidate
   {
      const char *folder;
      const char *replacement;
   } candidates[] = {
      {getPathExpando("game"), "~"},
      {getPathExpando("tools"), "^tools"},
      {Platform::getCurrentDirectory(), ""},
      {Platform::getMainScriptDirectory(), ""},
   };
   for (const Candidate &c : candidates)
   {
      // Unknown prefixes give null here. An empty folder must be skipped too, because a comparison
      // over zero characters would match every name.
      if (!c.folder || !*c.folder)
         continue;
      size_t flen = strlen(c.folder);
      if (strncasecmp(name, c.folder, flen) != 0)
         continue;
      const char *rel = Platform::makeRelativePath(name, c.folder);
      // The slash is added only after a replacement, so names below the current or main script
      // folder stay relative: "x.cs" and not "/x.cs".
      std::string out = c.replacement;
      if (!out.empty())
         out += "/";
      out += rel ? rel : "";
      // Size 0 was refused at the top, so size - 1 cannot wrap. A longer result is cut and the
      // call still returns true.
      size_t n = getMin(out.size(), (size_t)size - 1);
      memcpy(buffer, out.data(), n);
      buffer[n] = 0;
      return true;
   }
   size_t n = getMin(strlen(name), (size_t)size - 1);
   memcpy(buffer, name, n);
   buffer[n] = 0;
   return true;
}

} // namespace Con
