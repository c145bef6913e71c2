// The console core: registration records, printing and the log, global variables seen
// from native code, evaluation and calls by name, tab completion.
#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleParser.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "component/dynamicConsoleMethodComponent.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

// ---------------------------------------------------------------------------------------
// Registration records

ConsoleRegistration* ConsoleRegistration::first = nullptr;
const char* ConsoleRegistration::smLastGroupUsage = nullptr;

void ConsoleRegistration::init(const char* cName, const char* fName, const char* usg, S32 minArgs,
                               S32 maxArgs, bool tools)
{
   sc = nullptr;
   ic = nullptr;
   fc = nullptr;
   vc = nullptr;
   bc = nullptr;
   group = false;
   mina = minArgs;
   maxa = maxArgs;
   usage = usg;
   funcName = fName;
   className = cName;
   toolOnly = tools;
   next = first;
   first = this;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, StringCallback f,
                                         const char* usg, S32 minArgs, S32 maxArgs, bool tools)
{
   init(cName, fName, usg, minArgs, maxArgs, tools);
   sc = f;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, IntCallback f,
                                         const char* usg, S32 minArgs, S32 maxArgs, bool tools)
{
   init(cName, fName, usg, minArgs, maxArgs, tools);
   ic = f;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, FloatCallback f,
                                         const char* usg, S32 minArgs, S32 maxArgs, bool tools)
{
   init(cName, fName, usg, minArgs, maxArgs, tools);
   fc = f;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, VoidCallback f,
                                         const char* usg, S32 minArgs, S32 maxArgs, bool tools)
{
   init(cName, fName, usg, minArgs, maxArgs, tools);
   vc = f;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, BoolCallback f,
                                         const char* usg, S32 minArgs, S32 maxArgs, bool tools)
{
   init(cName, fName, usg, minArgs, maxArgs, tools);
   bc = f;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* groupName, const char* usg)
{
   init(cName, groupName, usg, -1, -2, false);
   group = true;
   // A group is closed by a marker without usage: it takes the usage of the one before.
   if (usg)
      smLastGroupUsage = usg;
   else
      usage = smLastGroupUsage;
}

void ConsoleRegistration::setup()
{
   for (ConsoleRegistration* walk = first; walk; walk = walk->next)
   {
      StringTableEntry fName = StringTable->insert(walk->funcName);
      Namespace* ns = Con::findNamespace(walk->className ? StringTable->insert(walk->className) : nullptr);
      if (walk->sc)
         ns->addCommand(fName, walk->sc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->ic)
         ns->addCommand(fName, walk->ic, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->fc)
         ns->addCommand(fName, walk->fc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->vc)
         ns->addCommand(fName, walk->vc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->bc)
         ns->addCommand(fName, walk->bc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->group)
         ns->markGroup(walk->funcName, walk->usage);
      if (walk->numberArgs || walk->floatArgs || walk->slice || walk->intOfNumber)
         for (Namespace::Entry* e = ns->mEntryList; e; e = e->mNext)
            if (e->mFunctionName == fName)
            {
               e->mNumberArgs |= walk->numberArgs;
               e->mFloatArgs |= walk->floatArgs;
               e->mSliceFunc = walk->slice;
               e->mIntOfNumber = walk->intOfNumber;
            }
   }
}

// ---------------------------------------------------------------------------------------
// State

namespace Con
{
   bool gWarnUndefinedScriptVariables = false;
}

static bool gLogBufferEnabled = true;
static S32 gPrintLevel = 10;
static const char* gConFile = "";
static const char* gConRoot = "";

static bool gActive = false;
static bool gCanPrint = false;
static bool gNewLog = true;
static S32 gLogMode = 0;
static FILE* gLogFile = nullptr;

static std::recursive_mutex& printLock()
{
   static std::recursive_mutex* m = new std::recursive_mutex;
   return *m;
}

// Held through pointers so they outlive every static destructor that may still print.
static std::vector<ConsumerCallback>& gConsumers = *new std::vector<ConsumerCallback>;
// The in-memory log is a ring of at most $Pref::Con::LogBufferSize bytes (texts and records): the oldest
// lines go first. Lines before gLogStart are already gone (freed); they are dropped from the
// vector in one move once they are half of it, so the kept lines stay one array.
static std::vector<ConsoleLogEntry>& gConsoleLog = *new std::vector<ConsoleLogEntry>;
static size_t gLogStart = 0;
static size_t gLogBytes = 0;
static S32 gLogBufferSize = 1 << 20;
static bool gLogLocked = false;

static void logBufferAppend(const ConsoleLogEntry& entry, size_t length)
{
   gConsoleLog.push_back(entry);
   gLogBytes += length + 1 + sizeof(ConsoleLogEntry);
   const size_t limit = gLogBufferSize > 0 ? size_t(gLogBufferSize) : 0;
   while (gLogBytes > limit && gLogStart + 1 < gConsoleLog.size())
   {
      ConsoleLogEntry& oldest = gConsoleLog[gLogStart++];
      gLogBytes -= strlen(oldest.mString) + 1 + sizeof(ConsoleLogEntry);
      free((void*)oldest.mString);
      oldest.mString = nullptr;
   }
   if (gLogStart > 64 && gLogStart * 2 > gConsoleLog.size())
   {
      gConsoleLog.erase(gConsoleLog.begin(), gConsoleLog.begin() + (ptrdiff_t)gLogStart);
      gLogStart = 0;
   }
}

// Space on the string stack for a native callback's result (see Con::allocReturnBuffer, its
// only user): defined here so that the reservation costs one call.
char* StringStack::reserve(U32 size)
{
   // Outside any script run, reads from native code would otherwise pile up their
   // buffers; older ones are reused once 64 KB have been handed out.
   settle();
   if (gInterpreterDepth == 0 && mArgMark > 65536)
      mArgMark = 0;
   const U64 at = (U64)mStart + mLen + 1 + mArgMark;
   if (!validateBufferSize(at + size + 1))
      return nullptr;
   mArgMark += size + 1;
   char* r = mBuffer + at;
   r[0] = 0;
   return r;
}

// ---------------------------------------------------------------------------------------
// Start-up

namespace Con
{

void startUp()
{
   gWarnUndefinedScriptVariables = false;
   gCanPrint = true;
   gNewLog = true;
   gActive = true;
   static U32 startUps = 0;
   tStartUpSerial = ++startUps;
   gStartUpSerial.store(startUps, std::memory_order_relaxed);

   Namespace::global();
   ConsoleRegistration::setup();

   // The script parser for ".cs" is registered by the compiler's own start-up.
   setGlobalVariable("Con::prompt", "% ");

   bindVariable("Con::logBufferEnabled", TypeBool, &gLogBufferEnabled);
   bindVariable("Pref::Con::LogBufferSize", TypeS32, &gLogBufferSize);
   bindVariable("Con::printLevel", TypeS32, &gPrintLevel);
   bindVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedScriptVariables);
   bindVariable("Con::File", TypeString, &gConFile);
   bindVariable("Con::Root", TypeString, &gConRoot);

   ConsoleBaseType::initialize();
   AbstractClassRep::initialize();
}

void shutDown()
{
   gCanPrint = false;
   gActive = false;
   gStartUpSerial.store(0, std::memory_order_relaxed);
   if (gLogFile)
   {
      fclose(gLogFile);
      gLogFile = nullptr;
   }
   gLogMode = 0;
   Namespace::shutdown();
}

bool canPrint()
{
   return gCanPrint;
}

std::atomic<U32> gStartUpSerial{0};
constinit thread_local U32 tStartUpSerial = 0;

// ---------------------------------------------------------------------------------------
// Printing

static void logWriteLine(const char* line, size_t len)
{
   if (gLogMode == 0)
      return;
   if ((gLogMode & 3) == 1 && !gLogFile)
      gLogFile = fopen("console.log", "ab");
   if (gLogFile)
   {
      fseek(gLogFile, 0, SEEK_END);
      if (gNewLog)
      {
         time_t now = time(nullptr);
         struct tm lt;
         localtime_r(&now, &lt);
         fprintf(gLogFile, "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                 lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec);
         gNewLog = false;
      }
      if (gLogMode & 4)
      {
         gLogMode &= ~4;
         bool wasLocked = gLogLocked;
         gLogLocked = true;
         for (size_t i = gLogStart; i < gConsoleLog.size(); i++)
         {
            const ConsoleLogEntry& e = gConsoleLog[i];
            fputs(e.mString, gLogFile);
            fputs("\r\n", gLogFile);
         }
         gLogLocked = wasLocked;
      }
      fwrite(line, 1, len, gLogFile);
      fputs("\r\n", gLogFile);
      fflush(gLogFile);
   }
   if ((gLogMode & 3) == 1 && gLogFile)
   {
      fclose(gLogFile);
      gLogFile = nullptr;
   }
}

void printV(U32 level, U32 kind, const char* fmt, va_list args)
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   gCanPrint = false;

   std::string text;
   if (gScriptState.traceOn && !gScriptState.stack.empty())
      text.assign(gScriptState.stack.size() * 3, ' ');
   size_t prefix = text.size();

   // Messages grow as needed; nothing is cut.
   char local[1024];
   va_list copy;
   va_copy(copy, args);
   int n = vsnprintf(local, sizeof(local), fmt, copy);
   va_end(copy);
   if (n < 0)
      n = 0;
   if ((size_t)n < sizeof(local))
      text.append(local, n);
   else
   {
      text.resize(prefix + n + 1);
      vsnprintf(&text[prefix], n + 1, fmt, args);
      text.resize(prefix + n);
   }

   for (ConsumerCallback cb : gConsumers)
      cb(level, text.c_str());

   if (gLogBufferEnabled || gLogMode)
   {
      for (char& c : text)
         if (c == '\t')
            c = '^';
      size_t pos = 0;
      for (;;)
      {
         size_t nl = text.find('\n', pos);
         size_t len = (nl == std::string::npos ? text.size() : nl) - pos;
         logWriteLine(text.c_str() + pos, len);
         if (gLogBufferEnabled && !gLogLocked)
         {
            ConsoleLogEntry entry;
            entry.mLevel = (ConsoleLogEntry::Level)level;
            entry.mType = (ConsoleLogEntry::Type)kind;
            char* copyText = (char*)malloc(len + 1);
            memcpy(copyText, text.c_str() + pos, len);
            copyText[len] = 0;
            entry.mString = copyText;
            logBufferAppend(entry, len);
         }
         if (nl == std::string::npos)
            break;
         pos = nl + 1;
      }
   }
   gCanPrint = true;
}

void printMessage(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printV(ConsoleLogEntry::Normal, ConsoleLogEntry::General, fmt, args);
   va_end(args);
}

void printWarning(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printV(ConsoleLogEntry::Warning, ConsoleLogEntry::General, fmt, args);
   va_end(args);
}

void printError(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printV(ConsoleLogEntry::Error, ConsoleLogEntry::General, fmt, args);
   va_end(args);
}

void printWarningOfType(U32 kind, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printV(ConsoleLogEntry::Warning, kind, fmt, args);
   va_end(args);
}

void printErrorOfType(U32 kind, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printV(ConsoleLogEntry::Error, kind, fmt, args);
   va_end(args);
}

void addOutputListener(ConsumerCallback cb)
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   for (ConsumerCallback c : gConsumers)
      if (c == cb)
         return;
   gConsumers.push_back(cb);
}

void removeOutputListener(ConsumerCallback cb)
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   for (size_t i = 0; i < gConsumers.size(); i++)
      if (gConsumers[i] == cb)
      {
         gConsumers.erase(gConsumers.begin() + i);
         return;
      }
}

void lockLogBuffer(const ConsoleLogEntry*& log, U32& size)
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   gLogLocked = true;
   log = gConsoleLog.data() + gLogStart;
   size = (U32)(gConsoleLog.size() - gLogStart);
}

void unlockLogBuffer()
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   gLogLocked = false;
}

void clearLogBuffer()
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   if (gLogLocked)
      return;
   for (size_t i = gLogStart; i < gConsoleLog.size(); i++)
      free((void*)gConsoleLog[i].mString);
   gConsoleLog.clear();
   gLogStart = 0;
   gLogBytes = 0;
}

void setLogMode(S32 newMode)
{
   std::lock_guard<std::recursive_mutex> guard(printLock());
   if ((newMode & 3) == (gLogMode & 3))
      return;
   if (newMode && !gLogMode)
      gNewLog = true;
   if ((gLogMode & 3) == 2)
   {
      if (gLogFile)
         fclose(gLogFile);
      gLogFile = nullptr;
   }
   else if ((newMode & 3) == 2)
   {
      if (gLogFile)
         fclose(gLogFile);
      gLogFile = fopen("console.log", "wb");
   }
   gLogMode = newMode;
}

S32 getLogMode()
{
   return gLogMode;
}

void stripColorChars(char* line)
{
   char* d = line;
   for (const char* s = line; *s; s++)
   {
      unsigned char c = (unsigned char)*s;
      if (c == 8 || c == 9 || c == 10 || c == 13 || (c >= 18 && c <= 127))
         *d++ = (char)c;
   }
   *d = 0;
}

// ---------------------------------------------------------------------------------------
// Text to number

F64 textToF64(const char* text)
{
   if (!text)
      return 0;
   bool neg;
   const char* p = Platform::numberStart(text, neg);
   if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
      return 0;
   // Hexadecimal never: "0x10" reads as 0.
   if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
      return neg ? -0.0 : 0.0;
   // The texts numbers are written as ("12", "0.142857") without the general parser.
   {
      F64 v;
      if (Platform::plainDecimal(p, v))
         return neg ? -v : v;
   }
   double v = 0;
   const char* end = p + strlen(p);
   std::from_chars_result r = std::from_chars(p, end, v, std::chars_format::general);
   if (r.ec == std::errc::result_out_of_range)
   {
      // Overflow gives infinity, underflow 0, as strtod does.
      const char* e = p;
      while ((*e >= '0' && *e <= '9') || *e == '.')
         e++;
      bool smallExp = (*e == 'e' || *e == 'E') && e[1] == '-';
      v = smallExp ? 0.0 : HUGE_VAL;
   }
   return neg ? -v : v;
}

F32 floatArgument(const char* const* argv, S32 i)
{
   F64 value;
   return STR.frameArgFloat(argv, (U32)i, value) ? (F32)value : dAtof(argv[i]);
}

S32 textToS32(const char* text)
{
   if (!text)
      return 0;
   bool neg;
   const char* p = Platform::numberStart(text, neg);
   // As C's atoi on this platform: a 64-bit conversion that saturates, then truncated.
   U64 acc = 0;
   bool sat = false;
   while (*p >= '0' && *p <= '9')
   {
      if (!sat)
      {
         acc = acc * 10 + (U64)(*p - '0');
         if (acc > (U64)INT64_MAX + (neg ? 1 : 0))
            sat = true;
      }
      p++;
   }
   S64 v;
   if (sat)
      v = neg ? INT64_MIN : INT64_MAX;
   else
      v = neg ? (S64)(0 - acc) : (S64)acc;
   return (S32)v;
}

bool wildcardMatch(const char* pattern, const char* text)
{
   for (;;)
   {
      char p = *pattern;
      if (!p)
         return *text == 0;
      if (p == '*')
      {
         char next = pattern[1];
         for (const char* t = text; *t; t++)
            if (next == '?' || dToupper(*t) == dToupper(next))
               if (wildcardMatch(pattern + 1, t))
                  return true;
         return next == 0 && *text != 0;
      }
      if (!*text)
         return false;
      if (p != '?' && dToupper(p) != dToupper(*text))
         return false;
      pattern++;
      text++;
   }
}

// ---------------------------------------------------------------------------------------
// Variables

static StringTableEntry prependDollar(const char* name)
{
   if (name[0] == '$')
      return StringTable->insert(name);
   std::string s = "$";
   s += name;
   return StringTable->insert(s.c_str());
}

static StringTableEntry prependPercent(const char* name)
{
   if (name[0] == '%')
      return StringTable->insert(name);
   std::string s = "%";
   s += name;
   return StringTable->insert(s.c_str());
}

void setGlobalVariable(const char* name, const char* value)
{
   gScriptState.globalVars.setVariable(prependDollar(name), value);
}

void setLocalVariable(const char* name, const char* value)
{
   if (gScriptState.stack.empty())
      return;
   gScriptState.stack.back()->setVariable(prependPercent(name), value);
}

void setBoolVariable(const char* name, bool value)
{
   setGlobalVariable(name, value ? "1" : "0");
}

void setIntVariable(const char* name, S32 value)
{
   char buf[16];
   consoleFormatInt(buf, value);
   setGlobalVariable(name, buf);
}

void setFloatVariable(const char* name, F32 value)
{
   char buf[32];
   consoleFormatFloat(buf, value);
   setGlobalVariable(name, buf);
}

const char* getGlobalVariable(const char* name)
{
   // "obj.field.field" paths read fields of objects; "$..." and plain names are globals.
   const char* dot = strchr(name, '.');
   if (name[0] == '$' || !dot || isFunction(name))
      return gScriptState.globalVars.getVariable(prependDollar(name));

   std::string path = name;
   size_t pos = path.find('.');
   std::string objName = path.substr(0, pos);
   SimObject* obj = Sim::resolveObject(objName.c_str());
   if (!obj)
      return "";
   const char* value = "";
   size_t start = pos + 1;
   for (;;)
   {
      size_t next = path.find('.', start);
      std::string field = path.substr(start, next == std::string::npos ? std::string::npos : next - start);
      value = obj->readField(StringTable->insert(field.c_str()), nullptr);
      if (!value)
         return "";
      if (next == std::string::npos)
         break;
      obj = Sim::resolveObject(value);
      if (!obj)
         return "";
      start = next + 1;
   }
   return value;
}

bool getBoolVariable(const char* name, bool def)
{
   const char* v = getGlobalVariable(name);
   return *v ? dAtob(v) : def;
}

S32 getIntVariable(const char* name, S32 def)
{
   const char* v = getGlobalVariable(name);
   return *v ? textToS32(v) : def;
}

F32 getFloatVariable(const char* name, F32 def)
{
   const char* v = getGlobalVariable(name);
   return *v ? textToF32(v) : def;
}

bool bindVariable(const char* name, S32 type, void* dataPtr)
{
   gScriptState.globalVars.addVariable(name, type, dataPtr);
   return true;
}

void setTypedValue(S32 type, void* dptr, S32 index, S32 argc, const char** argv, EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::typeForId(type);
   if (!cbt)
      return;
   cbt->setData((U8*)dptr + (dsize_t)index * cbt->getTypeSize(), argc, argv, tbl, flag);
}

const char* getTypedValue(S32 type, void* dptr, S32 index, EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::typeForId(type);
   if (!cbt)
      return "";
   const char* r = cbt->getData((U8*)dptr + (dsize_t)index * cbt->getTypeSize(), tbl, flag);
   return r ? r : "";
}

// ---------------------------------------------------------------------------------------
// Namespaces by name

Namespace* findNamespace(StringTableEntry name)
{
   return Namespace::find(name ? StringTable->insert(name) : nullptr);
}

// (The names are interned already: every object made with a class or a name links and
// unlinks through here, so they are not interned again.)
bool linkNamespacesByName(StringTableEntry parent, StringTableEntry child)
{
   Namespace* pns = Namespace::find(parent);
   Namespace* cns = Namespace::find(child);
   if (pns && cns)
      return cns->linkTo(pns);
   return false;
}

bool unlinkNamespacesByName(StringTableEntry parent, StringTableEntry child)
{
   Namespace* pns = Namespace::find(parent);
   Namespace* cns = Namespace::find(child);
   if (pns && cns)
      return cns->unlinkClass(pns);
   return false;
}

bool chainNamespaces(StringTableEntry parent, StringTableEntry child)
{
   if (!parent || !child)
      return false;
   return linkNamespacesByName(parent, child);
}

bool isFunction(const char* name)
{
   StringTableEntry ste = StringTable->lookup(name);
   if (!ste)
      return false;
   return Namespace::global()->lookup(ste) != nullptr;
}

// ---------------------------------------------------------------------------------------
// Evaluation and calls

const char* evaluateScript(const char* string, bool echo, const char* fileName)
{
   if (echo)
      printMessage("%s%s", getGlobalVariable("$Con::Prompt"), string);
   if (fileName)
      fileName = StringTable->insert(fileName);
   CodeBlock* newCodeBlock = new CodeBlock();
   return newCodeBlock->compileExec(fileName, string, false, fileName ? -1 : 0);
}

const char* evaluateFormatted(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   char local[1024];
   va_list copy;
   va_copy(copy, args);
   int n = vsnprintf(local, sizeof(local), fmt, copy);
   va_end(copy);
   std::string text;
   if (n >= 0 && (size_t)n < sizeof(local))
      text.assign(local, n);
   else if (n > 0)
   {
      text.resize(n + 1);
      vsnprintf(&text[0], n + 1, fmt, args);
      text.resize(n);
   }
   va_end(args);
   CodeBlock* newCodeBlock = new CodeBlock();
   return newCodeBlock->compileExec(nullptr, text.c_str(), false, 0);
}

// Result text of a call made from another thread; owned by that thread.
static thread_local std::string tThreadResult;

const char* executeFunction(S32 argc, const char** argv)
{
   if (argc < 1)
      return "";
   if (!isMainThread())
   {
      SimConsoleThreadExecCallback cb;
      SimConsoleThreadExecEvent* evt = new SimConsoleThreadExecEvent(argc, argv, false, &cb);
      Sim::postEvent(Sim::getRootGroup(), evt, Sim::getCurrentTime());
      const char* r = cb.waitForResult();
      tThreadResult = r ? r : "";
      return tThreadResult.c_str();
   }

   StringTableEntry name = StringTable->insert(argv[0]);
   Namespace::Entry* ent = Namespace::global()->lookup(name);
   const char* ret;
   if (!ent)
   {
      printWarningOfType(ConsoleLogEntry::Script, "%s: Unknown command.", argv[0]);
      ret = "";
   }
   else
      ret = ent->execute(argc, argv, &gScriptState);
   return ret;
}

const char* executeFunctionArgs(S32 argc, const char* name, ...)
{
   if (argc < 1)
      return "";
   if (argc > 128)
      argc = 128;
   std::vector<const char*> argv;
   argv.reserve(argc);
   argv.push_back(name);
   va_list args;
   va_start(args, name);
   for (S32 i = 1; i < argc; i++)
   {
      const char* a = va_arg(args, const char*);
      argv.push_back(a ? a : "");
   }
   va_end(args);
   return executeFunction(argc, argv.data());
}

// The most arguments of a method call whose id is handed over as a number too.
constexpr S32 MethodNumbersKept = 16;

const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly)
{
   if (argc < 2 || !object)
      return "";

   if (!isMainThread())
   {
      SimConsoleThreadExecCallback cb;
      SimConsoleThreadExecEvent* evt = new SimConsoleThreadExecEvent(argc, argv, true, &cb);
      Sim::postEvent(object, evt, Sim::getCurrentTime());
      const char* r = cb.waitForResult();
      tThreadResult = r ? r : "";
      return tThreadResult.c_str();
   }

   // An object made of components runs the method on them first, then on itself (only such
   // objects route script methods).
   if (!thisCallOnly && object->mRoutesScriptMethods)
      if (DynamicConsoleMethodComponent* dc = dynamic_cast<DynamicConsoleMethodComponent*>(object))
         return dc->callOnComponents(argc, argv, true);

   Namespace* ns = object->getNamespace();
   if (!ns)
   {
      printWarningOfType(ConsoleLogEntry::Script, "Con::execute - %d has no namespace: %s",
                         (S32)object->getId(), argv[0]);
      return "";
   }

   // (Events and callbacks call the same few methods over and over.)
   StringTableEntry funcName = StringTable->insertRepeated(argv[0]);
   Namespace::Entry* ent = ns->lookup(funcName);
   if (!ent)
      return "";

   const char* oldArg1 = argv[1];
   char idBuf[16];
   consoleFormatInt(idBuf, (S32)object->getId());
   argv[1] = idBuf;
   // A script method takes the id as the number it is; the other arguments as texts.
   S64 numbers[MethodNumbersKept];
   const S64* argNumbers = nullptr;
   if (argc <= MethodNumbersKept && ent->mType == Namespace::Entry::ScriptFunctionType)
   {
      std::fill(numbers, numbers + argc, S64(StringStack::NoNumber));
      numbers[1] = (S32)object->getId();
      argNumbers = numbers;
   }

   SimObject* save = gScriptState.thisObject;
   gScriptState.thisObject = object;
   const char* ret = ent->execute(argc, argv, &gScriptState, argNumbers);
   gScriptState.thisObject = save;
   argv[1] = oldArg1;
   return ret;
}

const char* executeMethodArgs(SimObject* object, S32 argc, const char* name, ...)
{
   if (argc < 1)
      return "";
   if (argc > 127)
      argc = 127;
   // At most 128 entries: a stack array, so callbacks made every tick do not allocate.
   const char* argv[128];
   argv[0] = name;
   argv[1] = name;
   va_list args;
   va_start(args, name);
   for (S32 i = 1; i < argc; i++)
   {
      const char* a = va_arg(args, const char*);
      argv[i + 1] = a ? a : "";
   }
   va_end(args);
   return execute(object, argc + 1, argv);
}

// ---------------------------------------------------------------------------------------
// Tab completion

static std::string gCompletionBuffer;
static U32 gCompletionBaseStart = 0;
static U32 gCompletionBaseLen = 0;
static SimObject* gCompletionObject = nullptr;

U32 completeInput(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab)
{
   U32 len = (U32)strlen(inputBuffer);
   if (!len)
      return cursorPos;
   if (maxResultLength > 4096)
      maxResultLength = 4096;
   if (cursorPos > len)
      cursorPos = len;

   if (gCompletionBuffer != inputBuffer)
   {
      // A new completion: the word starts after the last ' ', '(' or '.' before the cursor.
      S32 p = (S32)cursorPos;
      while (p > 0 && inputBuffer[p - 1] != ' ' && inputBuffer[p - 1] != '(' && inputBuffer[p - 1] != '.')
         p--;
      gCompletionBaseStart = (U32)p;
      gCompletionBaseLen = cursorPos - p;
      gCompletionObject = nullptr;
      if (p > 0 && inputBuffer[p - 1] == '.')
      {
         S32 q = p - 1;
         while (q > 0 && inputBuffer[q - 1] != ' ' && inputBuffer[q - 1] != '(')
            q--;
         std::string objName(inputBuffer + q, p - 1 - q);
         gCompletionObject = Sim::resolveObject(objName.c_str());
         if (!gCompletionObject)
            return cursorPos;
      }
   }

   inputBuffer[cursorPos] = 0;
   const char* word = inputBuffer + gCompletionBaseStart;
   const char* newText = nullptr;
   if (gCompletionObject)
      {
      // Methods of the object's namespace chain.
      Namespace* ns = gCompletionObject->getNamespace();
      newText = ns ? ns->tabComplete(word, gCompletionBaseLen, forwardTab) : nullptr;
   }
   else if (word[0] == '$')
      newText = gScriptState.globalVars.tabComplete(word, gCompletionBaseLen, forwardTab);
   else
      newText = Namespace::global()->tabComplete(word, gCompletionBaseLen, forwardTab);

   if (!newText)
   {
      gCompletionBuffer = inputBuffer;
      return cursorPos;
   }
   U32 room = maxResultLength > gCompletionBaseStart + 1 ? maxResultLength - gCompletionBaseStart - 1 : 0;
   U32 nlen = (U32)strlen(newText);
   if (nlen > room)
      nlen = room;
   memcpy(inputBuffer + gCompletionBaseStart, newText, nlen);
   inputBuffer[gCompletionBaseStart + nlen] = 0;
   gCompletionBuffer = inputBuffer;
   return gCompletionBaseStart + nlen;
}

StringTableEntry modNameOfPath(const char* path)
{
   if (!path || !*path)
      return nullptr;
   std::string p = path;
   if (p[0] == '/' || (p.size() > 1 && p[1] == ':'))
   {
      const char* root = Platform::getMainScriptDirectory();
      size_t rl = root ? strlen(root) : 0;
      if (!root || dStrnicmp(p.c_str(), root, rl))
         return nullptr;
      p = p.substr(rl);
      if (!p.empty() && p[0] == '/')
         p = p.substr(1);
   }
   size_t slash = p.find('/');
   if (slash == std::string::npos)
      return nullptr;
   return StringTable->insert(p.substr(0, slash).c_str());
}

// ---------------------------------------------------------------------------------------
// String stack services for native callbacks

char* allocReturnBuffer(U32 bufferSize)
{
   char* r = STR.reserve(bufferSize);
   if (!r)
   {
      static char empty[1];
      empty[0] = 0;
      return empty;
   }
   return r;
}

char* allocArgBuffer(U32 bufferSize)
{
   return allocReturnBuffer(bufferSize);
}

const char* formatIntArg(S32 value)
{
   char* buf = allocArgBuffer(StringStack::FormatBufferSize);
   consoleFormatInt(buf, value);
   return buf;
}

const char* formatFloatArg(F32 value)
{
   char* buf = allocArgBuffer(StringStack::FormatBufferSize);
   consoleFormatFloat(buf, value);
   return buf;
}

void setTrace(bool on)
{
   gScriptState.setTrace(on);
}

bool isTracing()
{
   return gScriptState.traceOn;
}

U32 getFrameDepth()
{
   return gScriptState.getStackDepth();
}

void setCurrentFile(StringTableEntry file, StringTableEntry root)
{
   gConFile = file ? file : "";
   gConRoot = root ? root : "";
}

VariableDictionary& getGlobalVars()
{
   return gScriptState.globalVars;
}

} // namespace Con
