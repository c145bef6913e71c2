// Code blocks: compiling script text in memory or to the compiled ".dso" file, loading
// compiled files (checking every count, size, offset and operand against the file),
// breakpoints and the line table.
#include "console/codeBlock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "console/ast.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleParser.h"
#include "console/scan.h"
#include "console/telnetDebugger.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformFile.h"

using namespace Compiler;

#ifdef ORVANE_TEST_SEAMS
// The environment is read once, at static initialization, so changing the variable later has no
// effect. Setting it to whatever value, even an empty one, makes this false, and prepareSites then
// leaves out fuseLocalRuns.
const bool gScriptFastPaths = !getenv("ORVANE_TEST_NO_FAST_PATHS");
#endif

// Head of a singly linked list threaded through nextFile, newest block first. The list does not
// own its blocks: leaving it deletes nothing, and a block takes itself off in its destructor.
CodeBlock* CodeBlock::smCodeBlockList = nullptr;
CodeBlock* CodeBlock::smCurrentCodeBlock = nullptr;

CodeBlock::CodeBlock() {}

CodeBlock::~CodeBlock()
{
   // A block without a name was never put on the list, so there is nothing to unlink.
   if (name)
      removeFromCodeList();
   delete[] globalStrings;
   delete[] functionStrings;
   delete[] globalStringLengths;
   delete[] functionStringLengths;
   delete[] globalFloats;
   delete[] functionFloats;
   delete[] code;
   delete[] variableSites;
   delete[] appendSites;
   delete[] arraySites;
   freeQuickForms();
   delete[] lineBreakPairs;
   delete[] breakList;
}

CodeBlock* CodeBlock::getCodeBlockList() { return smCodeBlockList; }

// Names are compared as pointers, so n must be the string table's entry for the display name that
// setNames stored, not a copy of the text or the full path.
CodeBlock* CodeBlock::find(StringTableEntry n)
{
   for (CodeBlock* walk = smCodeBlockList; walk; walk = walk->nextFile)
      if (walk->name == n)
         return walk;
   return nullptr;
}

// Puts the block at the front of the list. It must not be on the list yet: linking the head a
// second time would make its nextFile point at itself, and the walks here would never end.
void CodeBlock::addToCodeList()
{
   // An earlier block of the same name leaves the list.
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->nextFile)
      if ((*walk)->name == name && *walk != this)
      {
         *walk = (*walk)->nextFile;
         // Each add removes the previous holder of the name, so there is at most one to find. The
         // displaced block stays alive for whoever still refers to it; only find can no longer
         // reach it.
         break;
      }
   nextFile = smCodeBlockList;
   smCodeBlockList = this;
}

// Walking the address of each link lets the head be unlinked like the other entries. A block that
// a same-named one has displaced is not found, and nothing changes.
void CodeBlock::removeFromCodeList()
{
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->nextFile)
      if (*walk == this)
      {
         *walk = nextFile;
         return;
      }
}

StringTableEntry CodeBlock::getCurrentFileName()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->name : nullptr;
}

StringTableEntry CodeBlock::getCurrentFullPath()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->fullPath : nullptr;
}

StringTableEntry CodeBlock::getCurrentModPath()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->modPath : nullptr;
}

// Takes away one reference and deletes the block when none is left. A block whose count is already
// zero is deleted at once, so the caller must not touch it afterwards unless it knows of another
// reference.
void CodeBlock::dropLastReference()
{
   // The count is unsigned; without the test a zero would wrap to a huge value and the block would
   // never be freed.
   if (refCount)
      refCount--;
   if (!refCount)
   {
      // The debugger has to forget the block while it is still whole, before its tables go.
      if (TelDebugger)
         TelDebugger->removeCodeBlock(this);
      clearAllBreaks();
      delete this;
   }
}

// Releases only what top-level code reads. The function tables stay, since function bodies take
// their strings and floats from those. The pointers are nulled so that the destructor can delete
// them again harmlessly and textLengths sees that there is no table.
void CodeBlock::freeGlobalTables()
{
   delete[] globalStrings;
   delete[] globalStringLengths;
   delete[] globalFloats;
   globalStrings = nullptr;
   globalStringLengths = nullptr;
   globalFloats = nullptr;
   globalStringsSize = 0;
   globalFloatsCount = 0;
}

// Measures the texts of table at the offsets [0, end), walking back from end (whose length is
// already in lengths): each offset's text is one longer than the next one's, or empty at a NUL.
static void measureTexts(U32* lengths, const char* table, U32 end)
{
   // For the bytes "ab", NUL, "c", NUL with end 5, the loop fills lengths 0, 1, 0, 1, 2 for the
   // offsets 4 down to 0. An end of 0 writes nothing.
   for (U32 i = end; i-- > 0;)
      lengths[i] = table[i] ? lengths[i + 1] + 1 : 0;
}

// Gives, for each offset of the chosen string table, the length of the text that starts there. The
// array is built on the first request and kept by the block; the result is null when the table
// does not exist.
const U32* CodeBlock::textLengths(bool inFunction)
{
   // A reference to the member itself, so the array allocated below is stored in the block and the
   // next call returns it at once.
   U32*& lengths = inFunction ? functionStringLengths : globalStringLengths;
   const char* table = inFunction ? functionStrings : globalStrings;
   if (lengths || !table)
      return lengths;
   const U32 size = inFunction ? functionStringsSize : globalStringsSize;
   // (the image's last text ends at its size at the latest)
   lengths = new U32[(size_t)size + 1];
   lengths[size] = 0;
   measureTexts(lengths, table, size);
   return lengths;
}

// Must be called after a text in a table has been changed in place, or the cached lengths would go
// on describing the old text. When nothing has been measured yet there is nothing to correct:
// textLengths will read the new bytes.
void CodeBlock::textRewritten(bool inFunction, U32 offset)
{
   U32* lengths = inFunction ? functionStringLengths : globalStringLengths;
   const char* table = inFunction ? functionStrings : globalStrings;
   if (!lengths || !table)
      return;
   // Only the rewritten text and its new end changed.
   const U32 end = offset + (U32)strlen(table + offset);
   lengths[end] = 0;
   // Both pointers are moved by the same offset, so the entry just written at end serves as the
   // starting length that measureTexts reads.
   measureTexts(lengths + offset, table + offset, end - offset);
}

// ---- names -------------------------------------------------------------------------------

static bool isBelow(const char* path, const char* dir, const char** rest)
{
   // An unset or empty directory contains nothing; without this test an empty one would match the
   // start of every path.
   if (!dir || !*dir)
      return false;
   size_t n = strlen(dir);
   // Trailing slashes are dropped so that "/game/" and "/game" behave alike, down to a last
   // remaining character.
   while (n > 1 && dir[n - 1] == '/')
      n--;
   // The slash after the prefix keeps "/game2/a.cs" from counting as below "/game". Reading
   // path[n] is within the text, because the comparison has just matched n characters. Case is
   // ignored: "/Game/ui/a.cs" below "/game" leaves "ui/a.cs".
   if (strncasecmp(path, dir, n) != 0 || path[n] != '/')
      return false;
   *rest = path + n + 1;
   return true;
}

// The name a file is known by in messages: relative to the main script's folder when it
// lies below it, else relative to the current directory when below that, else as given.
static StringTableEntry displayName(StringTableEntry fileName)
{
   if (!fileName)
      return nullptr;
   const char* rest = nullptr;
   if (isBelow(fileName, Platform::getMainScriptDirectory(), &rest) ||
       isBelow(fileName, Platform::getCurrentDirectory(), &rest))
      return StringTable->insert(rest, true);
   return StringTable->insert(fileName, true);
}

// Sets the display name, the full path, the mod path and the root folder of the block. With a null
// fileName the block stays nameless, which also keeps it off the block list and without a
// breakList.
void CodeBlock::setNames(StringTableEntry fileName, bool fromFile)
{
   mRoot = StringTable->insert("");
   if (!fileName)
   {
      name = fullPath = modPath = nullptr;
      return;
   }
   name = displayName(fileName);

   // A leading slash or a drive letter with a colon marks a path that is already full. The first
   // character is tested before the second is read, so an empty name is not read past its end.
   if (fileName[0] == '/' || (fileName[0] && fileName[1] == ':'))
      fullPath = StringTable->insert(fileName, true);
   else
   {
      // Room for the file name itself plus 4096 bytes for the directory put in front of it.
      std::vector<char> buf(strlen(fileName) + 4096);
      Platform::makeFullPath(fileName, buf.data(), (U32)buf.size());
      fullPath = StringTable->insert(buf.data(), true);
   }
   modPath = Con::modNameOfPath(fileName);

   // Only a block loaded from compiled data takes its root from the name: "base/ui/a.cs" gives
   // "base", at most 255 characters of it. A name without a slash keeps the empty root, as does a
   // block compiled in memory.
   if (fromFile)
   {
      const char* slash = strchr(name, '/');
      if (slash)
         mRoot = StringTable->insertWithLength(name, (S32)(slash - name) > 255 ? 255 : (S32)(slash - name));
   }
}

// ---- compiling ---------------------------------------------------------------------------

namespace
{
// A growing byte image written through the Stream interface.
class ImageStream : public Stream
{
public:
   // The stream only appends: the position is always the end of this vector, and reading and
   // seeking fail.
   std::vector<U8> bytes;
   ImageStream() { setStatus(Ok); }
   bool readBytes(U32, void*) override { return false; }
   bool writeBytes(U32 size, const void* src) override
   {
      const size_t at = bytes.size();
      bytes.resize(at + size);
      // An empty write may come with a null source, which memcpy must not be given.
      if (size)
         std::memcpy(bytes.data() + at, src, size);
      return true;
   }
   bool supports(U32 bits) const override { return (bits & StreamWrite) != 0; }
   U32 getPosition() const override { return (U32)bytes.size(); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return (U32)bytes.size(); }
};

bool endsWithNoCase(const char* s, const char* suffix)
{
   // The length test comes first, so n - m cannot wrap when the text is shorter than the suffix.
   size_t n = strlen(s), m = strlen(suffix);
   return n >= m && !strcasecmp(s + n - m, suffix);
}

struct ParseOutcome
{
   // False only when no parser was found. A syntax error leaves it true and shows in gSyntaxError
   // instead, so callers that care must look at both.
   bool ok;
   StmtNode* list;
};

// Runs the parser that matches the file name and returns the statement tree it leaves in
// gStatementList. The callers reset the console allocator only after their last use of the tree.
ParseOutcome parseText(StringTableEntry fileName, const char* script)
{
   // The parsers are registered on the first compile rather than at startup.
   if (!ConsoleParser::getDefault())
      ScriptScanner::registerParser();
   ConsoleParser* parser = ConsoleParser::find(fileName);
   if (!parser)
   {
      Con::printError("CodeBlock::compile - no parser available for '%s'!", fileName ? fileName : "");
      return {false, nullptr};
   }
   // Cleared first, so a parse that sets no list yields null and not the tree of the script parsed
   // before.
   gStatementList = nullptr;
   parser->setScanBuffer(script, displayName(fileName));
   parser->restart();
   parser->parse();
   return {true, gStatementList};
}
} // namespace

// Builds the compiled file in memory: version, global and function strings, global and function
// floats, word count, pair count, packed code words, line pairs, identifier table. readFromMemory
// reads the same order, so both must change together. image is touched only on success. A null
// statement list is not refused here, unlike in compileToMemory.
bool CodeBlock::compileImage(StringTableEntry fileName, const char* script, std::vector<U8>& image)
{
   gSyntaxError = false;
   consoleAllocReset();
   resetTables();
   gCompileToFile = true;

   ParseOutcome parsed = parseText(fileName, script);
   if (!parsed.ok || gSyntaxError)
   {
      consoleAllocReset();
      gCompileToFile = false;
      return false;
   }

   ImageStream st;
   st.write((U32)Version);
   // Emptied again after parsing, so that the tables written below hold only what the precompile
   // pass puts there.
   resetTables();
   // First of two passes over the tree. It fills the string and float tables and counts words and
   // breakable lines; compileBlock later writes the code into buffers of just that size. The two
   // passes must agree for each kind of node.
   U32 size = precompileBlock(parsed.list, 0);
   // One word more for the closing Return, which belongs to no statement.
   U32 codeWords = size + 1;
   U32 pairCount = getBreakLineCount();

   getGlobalStringTable().write(st);
   getFunctionStringTable().write(st);
   getGlobalFloatTable().write(st);
   getFunctionFloatTable().write(st);

   std::vector<CodeWord> words(codeWords + 1, 0);
   std::vector<U32> pairs(pairCount * 2 + 2, 0);
   setBreakLineTarget(pairs.data(), pairCount);
   U32 ip = compileBlock(parsed.list, words.data(), 0, 0, 0);
   words[ip++] = Return;
   if (ip != codeWords || getBreakLineCount() != pairCount)
      Con::printError("CodeBlock::compile - precompile size mismatch, a precompile/compile function "
                      "pair is probably mismatched.");

   st.write(codeWords);
   st.write(pairCount);
   for (U32 i = 0; i < codeWords; i++)
   {
      U32 w = (U32)words[i];
      // Words below 255 take one byte. Others take the marker byte 255 and then four bytes, and
      // 255 itself must go that way or it would read as a marker: 254 is stored as FE, 255 as FF
      // FF 00 00 00, and 300 as FF 2C 01 00 00.
      if (w < 255)
         st.write((U8)w);
      else
      {
         st.write((U8)255);
         st.write(w);
      }
   }
   for (U32 i = 0; i < pairCount * 2; i++)
      st.write(pairs[i]);
   // Written last because it tells the loader which code words to overwrite with string table
   // entries; pointers cannot be kept in a file.
   getIdentTable().write(st);

   resetBreakLines();
   consoleAllocReset();
   gCompileToFile = false;
   // Hands the bytes over without copying them.
   image.swap(st.bytes);
   return true;
}

// Compiles a script and writes the result to codeFileName. It returns true only when the whole
// image was written; the block itself is not filled and still needs a load to run.
bool CodeBlock::compile(const char* codeFileName, StringTableEntry fileName, const char* script)
{
   // The compiled name must be a compiled file's: never write over a source.
   if (!codeFileName || !(endsWithNoCase(codeFileName, ".dso") || endsWithNoCase(codeFileName, ".edso")))
   {
      Con::printError("CodeBlock::compile - refusing to write '%s': not a compiled script name.",
                      codeFileName ? codeFileName : "");
      return false;
   }

   std::vector<U8> image;
   if (!compileImage(fileName, script, image))
   {
      // A compiled file left from before must not run in place of the changed source.
      if (Platform::isFile(codeFileName) && checkWriteTarget(codeFileName, "compile"))
         Platform::fileDelete(codeFileName);
      return false;
   }

   // Through the resource manager when there is one (it creates missing folders and
   // knows the new file at once), else straight to disk.
   if (gResourceManager)
   {
      FileStream fs;
      if (!gResourceManager->openForWriting(&fs, codeFileName, FileStream::Write))
         return false;
      bool ok = fs.write((U32)image.size(), image.data());
      fs.close();
      return ok;
   }
   Platform::createPath(codeFileName);
   FILE* f = fopen(codeFileName, "wb");
   if (!f)
      return false;
   bool ok = fwrite(image.data(), 1, image.size(), f) == image.size();
   // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
   // write. It stands first in the expression so that the file is closed even after a short
   // fwrite.
   ok = fclose(f) == 0 && ok;
   return ok;
}

// Compiles the text into this block and runs it from its first word. The block must have been made
// with new: when compiling fails it deletes itself and returns an empty string, and the caller
// must not use the pointer again.
const char* CodeBlock::compileExec(StringTableEntry fileName, const char* script, bool noCalls,
                                   S32 setFrame)
{
   if (!compileToMemory(fileName, script))
   {
      delete this;
      return "";
   }
   return exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

// Compiles straight into this block's tables, with names stored in the code as string table
// pointers instead of going through an identifier table. A script that yields no statements
// returns false. The block is meant to be filled once, since the old arrays are not freed here.
bool CodeBlock::compileToMemory(StringTableEntry fileName, const char* script)
{
   gSyntaxError = false;
   consoleAllocReset();
   resetTables();
   gCompileToFile = false;

   // The block joins the list before parsing, so an older block of the same name is displaced even
   // if the compile then fails. After a failure this one stays listed until it is deleted.
   if (fileName)
   {
      setNames(fileName, false);
      addToCodeList();
   }

   ParseOutcome parsed = parseText(fileName, script);
   if (!parsed.list)
   {
      consoleAllocReset();
      return false;
   }

   resetTables();
   U32 size = precompileBlock(parsed.list, 0);
   codeSize = size + 1;
   lineBreakPairCount = getBreakLineCount();
   // One word beyond codeSize holds Invalid, so a read just past the last instruction finds no
   // valid opcode.
   code = new CodeWord[codeSize + 1]();
   lineBreakPairs = new U32[lineBreakPairCount * 2 + 2]();
   setBreakLineTarget(lineBreakPairs, lineBreakPairCount);
   U32 ip = compileBlock(parsed.list, code, 0, 0, 0);
   code[ip++] = Return;
   if (ip != codeSize || getBreakLineCount() != lineBreakPairCount)
      Con::printWarning("precompile size mismatch");
   code[codeSize] = Invalid;

   // The built arrays belong to the block from here on, and its destructor frees them.
   globalStrings = getGlobalStringTable().build();
   globalStringsSize = getGlobalStringTable().totalLen;
   functionStrings = getFunctionStringTable().build();
   functionStringsSize = getFunctionStringTable().totalLen;
   globalFloats = getGlobalFloatTable().build();
   globalFloatsCount = getGlobalFloatTable().count;
   functionFloats = getFunctionFloatTable().build();
   functionFloatsCount = getFunctionFloatTable().count;

   resetBreakLines();
   consoleAllocReset();
   // The order matters. prepareSites copies constants out of functionFloats, so the tables must be
   // in place; it also has to see the code unaltered, and calcBreakList ends by announcing the
   // block to the debugger, after which breakpoints may be written.
   prepareSites();
   calcBreakList();
   return true;
}

// ---- loading -----------------------------------------------------------------------------

namespace
{
// A cursor over the loaded bytes. Each read checks what is left first; a failed one moves nothing,
// leaves its output alone and turns ok false for good.
struct Reader
{
   const U8* p;
   const U8* end;
   bool ok = true;
   U32 remaining() const { return (U32)(end - p); }
   bool u8(U8& v)
   {
      if (p >= end)
         return ok = false;
      v = *p++;
      return true;
   }
   bool u32(U32& v)
   {
      if (remaining() < 4)
         return ok = false;
      // Put together byte by byte, lowest first, so the result does not depend on the machine's
      // byte order and p need not be aligned.
      v = (U32)p[0] | ((U32)p[1] << 8) | ((U32)p[2] << 16) | ((U32)p[3] << 24);
      p += 4;
      return true;
   }
   bool f64(F64& v)
   {
      if (remaining() < 8)
         return ok = false;
      // Goes from the highest byte down, so the first byte ends up lowest; the bits are then
      // copied into the float unchanged.
      U64 bits = 0;
      for (int i = 7; i >= 0; i--)
         bits = (bits << 8) | p[i];
      memcpy(&v, &bits, 8);
      p += 8;
      return true;
   }
};
} // namespace

// Loads everything from the stream's current position to its end. The version word that
// compileImage puts first is not read here, so the caller must already have taken it.
bool CodeBlock::read(StringTableEntry fileName, Stream& st)
{
   U32 size = st.getStreamSize();
   U32 pos = st.getPosition();
   // The comparison keeps the unsigned difference from wrapping when the position lies at or past
   // the reported size.
   std::vector<U8> bytes(size > pos ? size - pos : 0);
   if (!bytes.empty() && !st.read((U32)bytes.size(), bytes.data()))
   {
      // A stream that cannot tell its size: take what it gives.
      bytes.clear();
   }
   return readFromMemory(fileName, bytes.data(), (U32)bytes.size());
}

// Fills the block from data, which begins with the first string table. Each array is handed to the
// block as soon as it is filled, so after a failure deleting the block frees what was loaded. Like
// compileToMemory, it joins the list before it is known whether the data is good.
bool CodeBlock::readFromMemory(StringTableEntry fileName, const U8* data, U32 size)
{
   setNames(fileName, true);
   if (name)
      addToCodeList();

   auto bad = [&](const char* what) {
      Con::printWarning("CodeBlock::read - %s: bad compiled script (%s).",
                        fileName ? fileName : "<input>", what);
      return false;
   };

   Reader r{data, data + size};
   // String tables: a NUL is kept after each image so every offset reads a terminated text.
   for (int t = 0; t < 2; t++)
   {
      U32 len;
      // The size is compared with the bytes left before memory is allocated, so a wrong count
      // cannot cause a huge allocation or a copy past the data.
      if (!r.u32(len) || len > r.remaining())
         return bad("string table size");
      char* img = new char[(size_t)len + 1];
      memcpy(img, r.p, len);
      img[len] = 0;
      r.p += len;
      if (t == 0)
      {
         globalStrings = img;
         globalStringsSize = len;
      }
      else
      {
         functionStrings = img;
         functionStringsSize = len;
      }
   }
   for (int t = 0; t < 2; t++)
   {
      U32 count;
      // Multiplied in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
      // Because the whole size is checked here, the f64 calls below need no test of their own.
      if (!r.u32(count) || (U64)count * 8 > r.remaining())
         return bad("float table size");
      F64* table = count ? new F64[count] : nullptr;
      for (U32 i = 0; i < count; i++)
         r.f64(table[i]);
      if (t == 0)
      {
         globalFloats = table;
         globalFloatsCount = count;
      }
      else
      {
         functionFloats = table;
         functionFloatsCount = count;
      }
   }
   U32 words, pairs;
   if (!r.u32(words) || !r.u32(pairs))
      return bad("code size");
   // Each word takes at least one byte, so a count above the bytes left cannot be right. Zero is
   // refused because validateLoaded looks at the last word, n - 1.
   if (words == 0 || words > r.remaining())
      return bad("code size");
   code = new CodeWord[words + 1];
   code[words] = Invalid;
   codeSize = words;
   for (U32 i = 0; i < words; i++)
   {
      U8 b;
      if (!r.u8(b))
         return bad("code");
      // The inverse of the packing in compileImage: 255 announces a full four-byte word, and
      // smaller bytes are the word itself.
      if (b == 255)
      {
         U32 w;
         if (!r.u32(w))
            return bad("code");
         code[i] = w;
      }
      else
         code[i] = b;
   }
   if ((U64)pairs * 8 > r.remaining())
      return bad("line table size");
   lineBreakPairCount = pairs;
   lineBreakPairs = new U32[(size_t)pairs * 2 + 2]();
   for (U32 i = 0; i < pairs * 2; i++)
      r.u32(lineBreakPairs[i]);

   // Marks the words that were overwritten with names. Afterwards a pointer and a number look
   // alike, and validateLoaded needs this to tell them apart.
   std::vector<U8> patched(words, 0);
   U32 identCount;
   if (!r.u32(identCount))
      return bad("identifier table");
   // identCount needs no limit of its own: each entry uses up at least eight bytes, so a count
   // that is too large fails when the data runs out.
   for (U32 i = 0; i < identCount; i++)
   {
      U32 offset, count;
      if (!r.u32(offset) || !r.u32(count) || (U64)count * 4 > r.remaining())
         return bad("identifier table");
      // Names come from the global string table even when they are used inside functions. An
      // offset outside it gives the empty name and does not fail the load.
      StringTableEntry ste = StringTable->insert(offset < globalStringsSize ? globalStrings + offset : "");
      for (U32 j = 0; j < count; j++)
      {
         U32 pos;
         if (!r.u32(pos) || pos >= words)
            return bad("identifier position");
         code[pos] = (CodeWord)(uintptr_t)ste;
         patched[pos] = 1;
      }
   }

   // Must come before prepareSites, which follows function ends and argument counts without
   // checking all of them again.
   if (!validateLoaded(patched))
      return bad("code");
   prepareSites();
   calcBreakList();
   return true;
}

// The structure of loaded code: instructions of known opcodes with all their operands
// inside the code; identifier operands patched; string offsets and float indexes inside
// the tables in use (function bodies use the function tables); jumps to instruction starts
// of the same function body or of the top-level code; each body and the whole code ending
// in Return; line pairs at instruction starts.
bool CodeBlock::validateLoaded(const std::vector<U8>& patched)
{
   // One walk over the instructions marks each start and its region and collects jump targets; a
   // second pass checks the targets, since a forward jump cannot be judged until the code it leads
   // to has been walked. Region 0 is top-level code, and region k is the k-th entry of bodies.
   const U32 n = codeSize;
   std::vector<U8> isStart(n, 0);
   std::vector<U32> region(n, 0);
   struct Target { U32 from, to; };
   std::vector<Target> targets;
   std::vector<std::pair<U32, U32>> bodies;   // [start, end) per function body

   U32 currentRegion = 0;
   U32 bodyEnd = 0;
   U32 ip = 0;
   // An operand used as a name must have been patched. Where null is allowed, an unpatched word
   // has to be zero, because another number would later be taken for a pointer.
   auto identOk = [&](U32 at, bool nullable) {
      if (patched[at])
         return true;
      return nullable && code[at] == 0;
   };
   while (ip < n)
   {
      if (currentRegion && ip == bodyEnd)
         currentRegion = 0;
      // Reached when an instruction began inside the body but ran across its end, so the walk
      // missed bodyEnd.
      if (currentRegion && ip > bodyEnd)
         return false;
      CodeWord op = code[ip];
      // An opcode must be a plain number below Breakpoint. Breakpoint itself is only written into
      // code in memory, so it is refused in a file.
      if (patched[ip] || op >= Breakpoint)
         return false;
      S32 operands = getOperandCount(code, ip, n);
      // Added in 64 bits so that a large operand count cannot wrap around and seem to fit. After
      // this test the operand words can be read without further checks against n.
      if (operands < 0 || (U64)ip + 1 + (U32)operands > n)
         return false;
      isStart[ip] = 1;
      for (U32 k = 0; k <= (U32)operands; k++)
         region[ip + k] = currentRegion;
      const bool inFunction = currentRegion != 0;
      const U32 strSize = inFunction ? functionStringsSize : globalStringsSize;
      const U32 floatCount = inFunction ? functionFloatsCount : globalFloatsCount;
      const CodeWord* o = code + ip + 1;
      // Plain operands must not be patched identifiers.
      auto plain = [&](U32 k) { return !patched[ip + 1 + k]; };
      switch (op)
      {
      // Three names follow the opcode, of which the last two may be null, then a flag, the end of
      // the body, the argument count and the argument names. The body starts at ip + 7 + argc: a
      // declaration at word 10 with two arguments has them at 17 and 18 and its body at 19.
      // Declarations inside a body are refused.
      case DefineFunction:
      {
         if (inFunction || !identOk(ip + 1, false) || !identOk(ip + 2, true) || !identOk(ip + 3, true))
            return false;
         if (!plain(3) || !plain(4) || !plain(5))
            return false;
         U32 argc = (U32)o[5];
         for (U32 k = 0; k < argc; k++)
            if (!identOk(ip + 7 + k, false))
               return false;
         U32 end = (U32)o[4];
         U32 bodyStart = ip + 7 + argc;
         // The full word is compared with n, so a value cut short in end cannot slip through. An
         // empty body is refused as well, since each needs at least its Return.
         if (o[4] > n || end <= bodyStart)
            return false;
         bodies.push_back({bodyStart, end});
         targets.push_back({ip, end});
         // The walk enters the body instead of skipping it, so its instructions pass the same
         // checks but against the function tables.
         ip = bodyStart;
         currentRegion = (U32)bodies.size();
         bodyEnd = end;
         continue;
      }
      case CreateObject:
         if (!identOk(ip + 1, false) || !plain(1) || !plain(2) || !plain(3) || !plain(4))
            return false;
         targets.push_back({ip, (U32)o[4]});
         if (o[4] >= n)
            return false;
         break;
      case JumpIfFloatFalse: case JumpIfIntFalse: case JumpIfFloatTrue: case JumpIfIntTrue:
      case JumpIfIntFalseKeep: case JumpIfIntTrueKeep: case Jump:
         if (!plain(0) || o[0] >= n)
            return false;
         targets.push_back({ip, (U32)o[0]});
         break;
      case SetVariable: case SetVariableCreate: case SetField: case LoadIdentifier:
         if (!identOk(ip + 1, false))
            return false;
         break;
      case LoadFloat:
         if (!plain(0) || o[0] >= floatCount)
            return false;
         break;
      case LoadString: case DocString:
         // An offset inside the table is enough, because the NUL added after the image ends the
         // last text.
         if (!plain(0) || o[0] >= strSize)
            return false;
         break;
      case LoadTaggedString:
         // The run time writes a network string id into the entry's 7 reserved bytes.
         if (!plain(0) || o[0] + 7 > strSize)
            return false;
         break;
      case CallResolve:
      case Call:
         if (!identOk(ip + 1, false) || !identOk(ip + 2, true) || !plain(2))
            return false;
         // CallResolve is a function call; Call is a method or parent call (a resolved
         // function call exists only in memory).
         if (op == CallResolve ? o[2] != 0 : (o[2] != 1 && o[2] != 2))
            return false;
         break;
      default:
         // The remaining opcodes take no names, so a patched operand among them means the
         // identifier table points at the wrong word.
         for (S32 k = 0; k < operands; k++)
            if (!plain((U32)k))
               return false;
         break;
      }
      ip += 1 + (U32)operands;
   }
   // A body that reaches to n leaves currentRegion set and fails here: top-level code needs a
   // Return of its own after the last body.
   if (ip != n || currentRegion)
      return false;
   // Every body and the top-level code end in Return, so execution never runs off them.
   for (auto& b : bodies)
      if (!isStart[b.second - 1] || code[b.second - 1] != Return)
         return false;
   U32 last = n - 1;
   while (last > 0 && !isStart[last])
      last--;
   if (!isStart[last] || code[last] != Return || region[last] != 0 || last != n - 1)
      return false;
   for (const Target& t : targets)
   {
      if (code[t.from] == DefineFunction)
      {
         // Top-level code continues at the end of the declaration.
         if (t.to < n && !(isStart[t.to] && region[t.to] == 0))
            return false;
         continue;
      }
      // Comparing regions keeps a jump inside its own body or inside top-level code. Crossing over
      // would run instructions with the wrong string and float tables.
      if (t.to >= n || !isStart[t.to] || region[t.to] != region[t.from])
         return false;
      // A jump into the first instruction of a body from top-level code is caught above:
      // body instructions carry the body's region.
   }
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      // The second word of a pair is the position. Breakpoints replace the word there, so it has
      // to be an opcode and not an operand.
      U32 at = lineBreakPairs[i * 2 + 1];
      if (at >= n || !isStart[at])
         return false;
   }
   return true;
}

// ---- line table and breakpoints ----------------------------------------------------------

void CodeBlock::prepareSites()
{
   delete[] variableSites;
   variableSites = new VariableSite[codeSize + 1]();
   functionLocals.clear();
   fieldRuns.clear();
   U32 bodyEnd = 0;
   std::unordered_map<StringTableEntry, U32> slotOf;
   FunctionLocals* current = nullptr;
   // Slots are numbered in the order names first appear, and a repeated name gets its old slot
   // back. current must be set.
   auto slotFor = [&](StringTableEntry name) -> U32 {
      auto found = slotOf.find(name);
      if (found != slotOf.end())
         return found->second;
      U32 slot = (U32)current->names.size();
      current->names.push_back(name);
      slotOf.emplace(name, slot);
      return slot;
   };
   // Only the code as compiled is walked (before any breakpoint is written into it).
   for (U32 ip = 0; ip < codeSize;)
   {
      if (current && ip >= bodyEnd)
         current = nullptr;
      const S32 operands = getOperandCount(code, ip, codeSize);
      if (operands < 0)
         break;
      const U32 op = (U32)code[ip];
      // Declarations whose flag word is zero, or whose end lies beyond the code, get no locals.
      // The current test keeps a nested one from replacing the function being walked.
      if (op == DefineFunction && !current && code[ip + 4] != 0 && code[ip + 5] <= codeSize)
      {
         functionLocals.emplace_back();
         current = &functionLocals.back();
         slotOf.clear();
         bodyEnd = (U32)code[ip + 5];
         variableSites[ip + 1].local = (U32)functionLocals.size();
         const U32 argc = (U32)code[ip + 6];
         // Arguments are numbered before the body is seen. For arguments %a and %b, argSlots
         // becomes 0, 1; a new %c in the body gets slot 2 and its site holds 3. Two arguments of
         // the same name share a slot.
         for (U32 k = 0; k < argc; k++)
         {
            StringTableEntry arg = (StringTableEntry)code[ip + 7 + k];
            current->argSlots.push_back(arg ? slotFor(arg) : FunctionLocals::NoSlot);
         }
      }
      else if (current && (op == SetVariable || op == SetVariableCreate))
      {
         StringTableEntry var = (StringTableEntry)code[ip + 1];
         // Only names that begin with % live in the function; others keep 0 at their site.
         if (var && var[0] == '%')
            variableSites[ip + 1].local = slotFor(var) + 1;
      }
      ip += 1 + (U32)operands;
   }
   if (gScriptFastPaths)
      fuseLocalRuns();
}

// Looks for fixed instruction sequences on function locals and notes each at the site of its first
// instruction, so that the run can be carried out as one step. The code words are not changed. A
// missed run costs only speed, while a wrongly matched one would change what the script does, so
// each pattern is compared word for word.
void CodeBlock::fuseLocalRuns()
{
   // Where control can arrive other than by falling through: jump targets and the
   // instructions of breakable lines.
   std::vector<U8> entered(codeSize + 1, 0);
   // Patterns are tried only at true instruction starts; an operand may hold the same number as an
   // opcode.
   std::vector<U32> starts;
   for (U32 ip = 0; ip < codeSize;)
   {
      const S32 operands = getOperandCount(code, ip, codeSize);
      if (operands < 0)
         break;
      starts.push_back(ip);
      const U32 op = (U32)code[ip];
      // Relies on the jump opcodes being numbered without gaps from JumpIfFloatFalse to Jump.
      if (op >= JumpIfFloatFalse && op <= Jump && code[ip + 1] <= codeSize)
         entered[code[ip + 1]] = 1;
      else if (op == CreateObject && code[ip + 5] <= codeSize)
         entered[code[ip + 5]] = 1;
      else if (op == DefineFunction && code[ip + 5] <= codeSize)
         entered[code[ip + 5]] = 1;
      ip += 1 + (U32)operands;
   }
   // A breakpoint replaces the opcode at these positions. A run that covered one in its middle
   // would pass over it without stopping.
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if (lineBreakPairs[i * 2 + 1] <= codeSize)
         entered[lineBreakPairs[i * 2 + 1]] = 1;

   // Reads past the end as Invalid, so a pattern cut off by the end of the code just fails to
   // match. It keeps only 32 bits, which is why names are compared through code[] instead.
   auto at = [&](U32 p) -> U32 { return p < codeSize ? (U32)code[p] : (U32)Invalid; };
   // True when the run lies inside the code and control can enter it only at its first word. The
   // first word itself may be a jump target or a breakable line.
   auto straight = [&](U32 from, U32 len) {
      if ((U64)from + len > codeSize)
         return false;
      for (U32 p = from + 1; p < from + len; p++)
         if (p > codeSize || entered[p])
            return false;
      return true;
   };
   // LoadVariableString SetObject SetField f LoadField* at p (the object's variable before it).
   auto readsField = [&](U32 p) {
      const U32 load = at(p + 4);
      return (load == LoadFieldFloat || load == LoadFieldInt || load == LoadFieldString) && at(p) == LoadVariableString &&
             at(p + 1) == SetObject && at(p + 2) == SetField && code[p + 3];
   };
   // A FieldRun for the field named at word p.
   auto newFieldRun = [&](U32 p) {
      // Each run gets its own entry, even for a field name seen before. The index is returned
      // because the container may still grow.
      fieldRuns.emplace_back();
      fieldRuns.back().name = (StringTableEntry)code[p];
      return (U32)fieldRuns.size() - 1;
   };
   auto isArith = [](U32 op) { return op == Add || op == Subtract || op == Multiply || op == Divide; };
   // At p: the float read of %x.f, an arithmetic, and the store of its number into %x.f (the
   // same local and field), 19 words.
   auto updatesField = [&](U32 p) {
      // Offsets count words, so an instruction with one operand takes two. The field name read is
      // at p + 5 and the one stored at p + 15. Names are string table entries, so equal pointers
      // mean the same variable or field.
      return at(p) == SetVariable && variableSites[p + 1].local && readsField(p + 2) && at(p + 6) == LoadFieldFloat &&
             isArith(at(p + 7)) && at(p + 8) == FloatToString && at(p + 9) == AdvanceString &&
             at(p + 10) == SetVariable && code[p + 11] == code[p + 1] && at(p + 12) == LoadVariableString &&
             at(p + 13) == SetObject && at(p + 14) == SetField && code[p + 15] == code[p + 5] &&
             at(p + 16) == TerminateRewindString && at(p + 17) == SaveFieldString && at(p + 18) == StringToNone;
   };
   // At p: the float read of %x.f, an arithmetic, and the store of its number into the field
   // the read named (the rest of a compound assignment), 10 words.
   auto compoundsField = [&](U32 p) {
      return at(p) == SetVariable && variableSites[p + 1].local && readsField(p + 2) && at(p + 6) == LoadFieldFloat &&
             isArith(at(p + 7)) && at(p + 8) == SaveFieldFloat && at(p + 9) == FloatToNone;
   };
   auto isCompare = [](U32 op) { return op >= CompareEqual && op <= CompareNotEqual; };
   // Longer patterns come first because shorter ones are their beginnings: the 22-word update
   // opens with the same SetVariable and LoadVariableFloat that RunLoadFloat would accept after
   // three words.
   for (U32 s : starts)
   {
      const U32 op = at(s);
      if (op == SetVariable && variableSites[s + 1].local && at(s + 2) == LoadVariableFloat && updatesField(s + 3) &&
          straight(s, 22))
      {
         VariableSite& site = variableSites[s + 1];
         site.fuse = RunFieldUpdateLocal;
         // The update starts at s + 3 and its arithmetic opcode is 7 words further on, hence s +
         // 10. The cases below find theirs in the same way.
         site.op = (U8)at(s + 10);
      }
      else if (op == SetVariable && variableSites[s + 1].local && readsField(s + 2) && at(s + 6) == LoadFieldFloat &&
               code[s + 8] == code[s + 1] && updatesField(s + 7) && straight(s, 26))
      {
         VariableSite& site = variableSites[s + 1];
         site.fuse = RunFieldUpdateField;
         site.op = (U8)at(s + 14);
         // target names the field of the first read, at s + 5. For these field runs it is an index
         // into fieldRuns, while for RunCompareJump it is a position in the code.
         site.target = newFieldRun(s + 5);
      }
      else if (op == LoadFloat && updatesField(s + 2) && straight(s, 21))
      {
         VariableSite& site = variableSites[s + 1];
         const U32 index = at(s + 1);
         site.fuse = RunFieldUpdateConst;
         // Locals exist only inside functions, so the index always refers to the function float
         // table. The value is copied here to save the lookup at run time.
         site.constant = functionFloats && index < functionFloatsCount ? functionFloats[index] : 0.0;
         site.op = (U8)at(s + 9);
      }
      else if (compoundsField(s) && straight(s, 10))
      {
         VariableSite& site = variableSites[s + 1];
         site.fuse = RunFieldCompound;
         site.op = (U8)at(s + 7);
         site.target = newFieldRun(s + 5);
      }
      else if ((op == SetVariable || op == SetVariableCreate) && variableSites[s + 1].local)
      {
         VariableSite& site = variableSites[s + 1];
         const U32 next = at(s + 2);
         if (next == LoadVariableFloat && straight(s, 3))
            site.fuse = RunLoadFloat;
         else if (next == LoadVariableInt && straight(s, 3))
            site.fuse = RunLoadInt;
         else if (op == SetVariableCreate && next == SaveVariableFloat && at(s + 3) == FloatToNone && straight(s, 4))
            site.fuse = RunStoreFloat;
         else if (op == SetVariableCreate && next == SaveVariableInt && at(s + 3) == IntToNone && straight(s, 4))
            site.fuse = RunStoreInt;
         else if (op == SetVariableCreate && next == SaveVariableString && at(s + 3) == StringToNone && straight(s, 4))
            site.fuse = RunStoreString;
         else if (op == SetVariable && next == LoadVariableString && at(s + 3) == PushArgument && straight(s, 4))
            site.fuse = RunArgLoad;
         else if (op == SetVariable && next == LoadVariableString && at(s + 3) == Return && straight(s, 4))
            site.fuse = RunReturnLoad;
         else if (op == SetVariable && readsField(s + 2) && straight(s, 7))
         {
            const U32 load = at(s + 6);
            site.fuse = load == LoadFieldFloat ? RunFieldLoadFloat
                        : load == LoadFieldInt ? RunFieldLoadInt
                                               : RunFieldLoadString;
            site.target = newFieldRun(s + 5);
         }
      }
      else if ((op == FloatToString || op == IntToString) && at(s + 1) == AdvanceString && at(s + 2) == SetVariable &&
               variableSites[s + 3].local && at(s + 4) == LoadVariableString && at(s + 5) == SetObject &&
               at(s + 6) == SetField && at(s + 8) == TerminateRewindString && code[s + 7] &&
               at(s + 9) == SaveFieldString && at(s + 10) == StringToNone && straight(s, 11))
      {
         // Kept at the AdvanceString, whose own site is unused.
         VariableSite& site = variableSites[s + 1];
         site.fuse = op == FloatToString ? RunFieldStoreFloat : RunFieldStoreInt;
         // Copied from the SetVariable's own site, so that this entry alone tells which local
         // holds the object.
         site.local = variableSites[s + 3].local;
         site.target = newFieldRun(s + 7);
      }
      else if (op == AdvanceString && at(s + 1) == SetVariable && variableSites[s + 2].local &&
               at(s + 3) == LoadVariableString && at(s + 4) == SetObject && at(s + 5) == SetField && code[s + 6] &&
               at(s + 7) == TerminateRewindString && at(s + 8) == SaveFieldString && at(s + 9) == StringToNone &&
               straight(s, 10))
      {
         // Kept at the SetVariable's first word, whose own site is unused.
         VariableSite& site = variableSites[s + 1];
         site.fuse = RunFieldStoreText;
         site.local = variableSites[s + 2].local;
         site.target = newFieldRun(s + 6);
      }
      else if (op == LoadFloat && (at(s + 2) == SetVariable || at(s + 2) == SetVariableCreate) &&
               variableSites[s + 3].local && at(s + 4) == LoadVariableFloat)
      {
         // The constant is loaded first and the variable second. A loop test such as %i < 10 fits
         // RunCompareJump, %i += 1 fits RunUpdate, and %i = %i + 1 fits RunUpdateAssign.
         VariableSite& site = variableSites[s + 1];
         const U32 var = at(s + 2);
         const U32 fn = at(s + 5);
         if (var == SetVariable && isCompare(fn) && (at(s + 6) == JumpIfIntTrue || at(s + 6) == JumpIfIntFalse) &&
             straight(s, 8))
            site.fuse = RunCompareJump;
         else if (var == SetVariableCreate && isArith(fn) && at(s + 6) == SaveVariableFloat &&
                  at(s + 7) == FloatToNone && straight(s, 8))
            site.fuse = RunUpdate;
         else if (var == SetVariable && isArith(fn) && straight(s, 10) && at(s + 6) == SetVariableCreate &&
                  code[s + 7] == code[s + 3] && at(s + 8) == SaveVariableFloat && at(s + 9) == FloatToNone)
            site.fuse = RunUpdateAssign;
         else if (var == SetVariable && isArith(fn) && at(s + 6) == FloatToString && at(s + 7) == PushArgument &&
                  straight(s, 8))
            site.fuse = RunArgArithmetic;
         else if (var == SetVariable && isArith(fn) && at(s + 6) == FloatToString && at(s + 7) == Return &&
                  straight(s, 8))
            site.fuse = RunReturnArithmetic;
         else if (var == SetVariable && isArith(fn) && straight(s, 6))
            site.fuse = RunArithmetic;
         // Zero means that no run was recognised; the site then keeps its defaults and the
         // instructions are run one by one.
         if (site.fuse)
         {
            const U32 index = at(s + 1);
            site.constant = functionFloats && index < functionFloatsCount ? functionFloats[index] : 0.0;
            site.local = variableSites[s + 3].local;
            site.op = (U8)fn;
            if (site.fuse == RunCompareJump)
            {
               site.target = at(s + 7);
               site.jumpOnTrue = at(s + 6) == JumpIfIntTrue;
            }
         }
      }
   }
}

// Builds the compact breakList, then packs each line pair and reports the block to the debugger.
// It must run just once for a filled block, since a second pass would shift the packed line
// numbers again. A block without line pairs returns early and is not reported.
void CodeBlock::calcBreakList()
{
   delete[] breakList;
   breakList = nullptr;
   breakListSize = 0;
   if (!lineBreakPairCount)
      return;

   std::vector<U32> list;
   S32 line = -1;
   U32 seqCount = 0;
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32 lineNumber = lineBreakPairs[i * 2];
      if ((S64)lineNumber == (S64)line + 1)
         seqCount++;
      else
      {
         if (seqCount)
            list.push_back(seqCount);
         list.push_back(lineNumber - (line > 0 ? (U32)line : 0) - 1);
         seqCount = 1;
      }
      line = (S32)lineNumber;
   }
   if (seqCount)
      list.push_back(seqCount);

   if (name)
   {
      breakListSize = (U32)list.size();
      breakList = new U32[breakListSize];
      memcpy(breakList, list.data(), breakListSize * sizeof(U32));
   }

   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32* p = lineBreakPairs + i * 2;
      U32 at = p[1];
      U32 op = at < codeSize ? (U32)code[at] : (U32)Invalid;
      p[0] = (p[0] << 8) | (op & 0xff);
   }

   if (TelDebugger)
      TelDebugger->addCodeBlock(this);
}

// Puts a breakpoint on the first pair of exactly that line and returns false if the line has none.
// quickOff is set before the code changes, and clearing breakpoints does not reset it.
bool CodeBlock::setBreakpoint(U32 lineNumber)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32* p = lineBreakPairs + i * 2;
      if ((p[0] >> 8) == lineNumber && p[1] < codeSize)
      {
         quickOff = true;
         code[p[1]] = Breakpoint;
         return true;
      }
   }
   return false;
}

void CodeBlock::clearBreakpoint(U32 lineNumber)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32* p = lineBreakPairs + i * 2;
      if ((p[0] >> 8) == lineNumber && p[1] < codeSize)
      {
         // Puts back the opcode that calcBreakList saved. If no breakpoint was set, this writes
         // the same value again.
         code[p[1]] = p[0] & 0xff;
         return;
      }
   }
}

void CodeBlock::setAllBreaks()
{
   quickOff = true;
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if (lineBreakPairs[i * 2 + 1] < codeSize)
         code[lineBreakPairs[i * 2 + 1]] = Breakpoint;
}

void CodeBlock::clearAllBreaks()
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32* p = lineBreakPairs + i * 2;
      // Only words that now hold Breakpoint are restored, so no record of the set ones is needed.
      if (p[1] < codeSize && code[p[1]] == Breakpoint)
         code[p[1]] = p[0] & 0xff;
   }
}

// Returns the line of the first pair in table order that is at or after lineNumber, or 0 when
// there is none.
U32 CodeBlock::findFirstBreakLine(U32 lineNumber)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32 line = lineBreakPairs[i * 2] >> 8;
      if (line >= lineNumber)
         return line;
   }
   return 0;
}

void CodeBlock::findBreakLine(U32 ip, U32& line, U32& instruction)
{
   U32 min = 0;
   U32 max = lineBreakPairCount;
   while (min < max)
   {
      U32 mid = (min + max) / 2;
      U32* p = lineBreakPairs + mid * 2;
      if (p[1] == ip)
      {
         line = p[0] >> 8;
         instruction = p[0] & 0xff;
         return;
      }
      if (p[1] < ip)
         min = mid + 1;
      else
         max = mid;
   }
   line = 0;
   instruction = Invalid;
}

const char* CodeBlock::getFileLine(U32 ip)
{
   // Shared by all calls: the text is valid only until the next one, so a caller that keeps it
   // must copy it.
   static char buffer[256];
   U32 line = 0, inst;
   // The statement that holds ip: the last pair at or before it.
   U32 best = 0;
   bool found = false;
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32 at = lineBreakPairs[i * 2 + 1];
      // Looks at every pair and so does not depend on their order. An ip before the first pair
      // leaves the line at 0.
      if (at <= ip && (!found || at >= best))
      {
         best = at;
         line = lineBreakPairs[i * 2] >> 8;
         found = true;
      }
   }
   (void)inst;
   snprintf(buffer, sizeof(buffer), "%s (%d)", name ? name : "<input>", (S32)line);
   return buffer;
}

// Here ip is the word after the DefineFunction opcode, so the argument count is at ip + 5 and the
// names start at ip + 6, one less than in prepareSites. Arguments %a and %b give "var a, var b"; a
// position too near the end of the code gives an empty text.
void CodeBlock::getFunctionArgs(char buffer[1024], U32 ip)
{
   buffer[0] = 0;
   if (ip + 6 >= codeSize)
      return;
   U32 fnArgc = (U32)code[ip + 5];
   std::string out;
   for (U32 i = 0; i < fnArgc && ip + 6 + i < codeSize; i++)
   {
      const char* var = (const char*)(uintptr_t)code[ip + 6 + i];
      if (i)
         out += ", ";
      out += "var ";
      // Skips the leading % of the name.
      if (var && var[0])
         out += var + 1;
      else
         out += "JUNK";
   }
   // Longer lists are cut to 1023 characters and always terminated.
   snprintf(buffer, 1024, "%s", out.c_str());
}
