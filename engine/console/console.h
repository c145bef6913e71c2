#pragma once
// The console: the one doorway between native code and the script language.
//
// Native code registers script functions and methods with the ConsoleFunction /
// ConsoleMethod macros below (each makes one static ConsoleRegistration record),
// prints console messages, reads and writes global script variables, and evaluates
// script text or calls script functions by name.
#include <atomic>
#include <cstdarg>
#include "platform/types.h"

class SimObject;
class Namespace;
struct EnumTable;

typedef const char* StringTableEntry;

// One line of the in-memory console log.
struct ConsoleLogEntry
{
   enum Level
   {
      Normal = 0,
      Warning,
      Error,
      NUM_CLASS
   };
   enum Type
   {
      General = 0,
      Assert,
      Script,
      GUI,
      NUM_TYPE
   };
   Level mLevel;
   Type mType;
   const char* mString;
};

// Native callbacks of script functions and methods: (object, argc, argv).
// argv[0] is the function name; for a method argv[1] is the object's id text.
typedef const char* (*StringCallback)(SimObject* obj, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* obj, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* obj, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* obj, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* obj, S32 argc, const char** argv);
// A text native's result as a slice: its first character and (in *len) its length, within one
// of the arguments or a text that lives as long. The native's result is exactly that text.
typedef const char* (*TextSliceCallback)(S32 argc, const char** argv, U32* len);
// An int method's result for its one argument given as a whole number (obj: its object): what
// the method gives for that argument pushed as the number.
typedef S32 (*IntOfNumberCallback)(SimObject* obj, S32 number);

// Output listener: called with (level, text) for every console print.
typedef void (*ConsumerCallback)(U32 level, const char* consoleLine);

// One statically constructed record per registered script function, method or
// documentation group marker. Records link themselves into a global list (the
// head is the last one constructed); Con::startUp installs them into namespaces.
class ConsoleRegistration
{
public:
   StringCallback sc;
   IntCallback ic;
   FloatCallback fc;
   VoidCallback vc;
   BoolCallback bc;
   bool group;
   S32 mina, maxa;
   const char* usage;
   const char* funcName;
   const char* className;
   bool toolOnly;
   // The native reads its whole-number arguments with StringStack::frameArgNumber and no
   // other argument text (see ConsoleNumberArguments).
   bool numberArgs = false;
   // The native reads every argument with Con::floatArgument and nothing else of argv (see
   // ConsoleFunctionTakesFloats).
   bool floatArgs = false;
   // The same result as sc, as a slice of an argument (see ConsoleTextSlice).
   TextSliceCallback slice = nullptr;
   // The same result as ic for one whole-number argument (see ConsoleMethodOfNumber).
   IntOfNumberCallback intOfNumber = nullptr;
   ConsoleRegistration* next;

   static ConsoleRegistration* first;

   ConsoleRegistration(const char* className, const char* funcName, StringCallback sfunc,
                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleRegistration(const char* className, const char* funcName, IntCallback ifunc,
                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleRegistration(const char* className, const char* funcName, FloatCallback ffunc,
                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleRegistration(const char* className, const char* funcName, VoidCallback vfunc,
                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleRegistration(const char* className, const char* funcName, BoolCallback bfunc,
                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   // Documentation group marker: opened with a usage text, closed with null.
   ConsoleRegistration(const char* className, const char* groupName, const char* usage);

   // Installs every record into its namespace (called once by Con::startUp).
   static void setup();

private:
   void init(const char* className, const char* funcName, const char* usage, S32 minArgs,
             S32 maxArgs, bool toolOnly);
   static const char* smLastGroupUsage;
};

// Name used by later subsystems for the same record.
typedef ConsoleRegistration ScriptFunctionRegistration;

namespace Con
{
#ifdef ORVANE_FUZZING
   /// Fuzz build only: the interpreter runs at most this many more instructions (-1: no
   /// limit), then unwinds every script run, so fuzzed scripts with loops always end.
   void setInstructionBudget(S64 count);
#endif

   enum Constants
   {
      MaxArgs = 20,               // script call arguments after the function name
      MaxLineLength = 512,
      PrintBufferSize = 4096,
   };

   // --- start-up and shut-down ----------------------------------------------------------
   void startUp();
   void shutDown();
   bool canPrint();
   /// The console's start-ups so far, the one running now (0 while it is shut down); and
   /// the start-up a thread ran (0 for every other thread).
   extern std::atomic<U32> gStartUpSerial;
   extern constinit thread_local U32 tStartUpSerial;
   /// Whether the caller is the thread that started the console (any thread while it is not
   /// started). Callbacks ask it all the time: it is two loads, not a call.
   inline bool isMainThread()
   {
      const U32 serial = gStartUpSerial.load(std::memory_order_relaxed);
      return serial == 0 || tStartUpSerial == serial;
   }

   // --- printing --------------------------------------------------------------------------
   void printMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void printWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void printError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void printWarningOfType(U32 kind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   void printErrorOfType(U32 kind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   // The common core: level 0/1/2, kind 0-3.
   void printV(U32 level, U32 kind, const char* fmt, va_list args);

   void addOutputListener(ConsumerCallback cb);
   void removeOutputListener(ConsumerCallback cb);

   // In-memory log: locked while a reader walks it.
   void lockLogBuffer(const ConsoleLogEntry*& log, U32& size);
   void unlockLogBuffer();
   // Empties the in-memory log and frees its texts unless it is locked (script `cls`).
   void clearLogBuffer();

   // Log modes: 0 off, 1 append and close per line, 2 kept open; + 4 writes the
   // in-memory log first.
   void setLogMode(S32 mode);
   S32 getLogMode();

   // Removes colour and style bytes in place.
   void stripColorChars(char* line);

   // --- variables -------------------------------------------------------------------------
   void setGlobalVariable(const char* name, const char* value);
   void setLocalVariable(const char* name, const char* value);
   void setBoolVariable(const char* name, bool value);
   void setIntVariable(const char* name, S32 value);
   void setFloatVariable(const char* name, F32 value);

   const char* getGlobalVariable(const char* name);
   bool getBoolVariable(const char* name, bool def = false);
   S32 getIntVariable(const char* name, S32 def = 0);
   F32 getFloatVariable(const char* name, F32 def = 0.0f);

   // Binds a global script variable to engine memory of a console type.
   bool bindVariable(const char* name, S32 type, void* dataPtr);

   void setTypedValue(S32 type, void* dptr, S32 index, S32 argc, const char** argv,
                      EnumTable* tbl = nullptr, U32 flag = 0);
   const char* getTypedValue(S32 type, void* dptr, S32 index, EnumTable* tbl = nullptr,
                             U32 flag = 0);

   // --- namespaces ------------------------------------------------------------------------
   Namespace* findNamespace(StringTableEntry name);
   // (parent and child are interned names)
   bool linkNamespacesByName(StringTableEntry parent, StringTableEntry child);
   bool unlinkNamespacesByName(StringTableEntry parent, StringTableEntry child);
   bool chainNamespaces(StringTableEntry parent, StringTableEntry child);
   bool isFunction(const char* name);

   // --- evaluation and calls ---------------------------------------------------------------
   const char* evaluateScript(const char* string, bool echo = false, const char* fileName = nullptr);
   const char* evaluateFormatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   const char* executeFunction(S32 argc, const char** argv);
   const char* executeFunctionArgs(S32 argc, const char* name, ...);
   const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly = false);
   // argc counts the method name and the arguments after it, not the object.
   const char* executeMethodArgs(SimObject* object, S32 argc, const char* name, ...);

   U32 completeInput(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab);
   StringTableEntry modNameOfPath(const char* path);

   // --- string stack services for native callbacks -----------------------------------------
   // Space for a callback's text result, valid until the next script call.
   char* allocReturnBuffer(U32 bufferSize);
   // Space for an argument text behind the current string.
   char* allocArgBuffer(U32 bufferSize);
   const char* formatIntArg(S32 value);
   const char* formatFloatArg(F32 value);

   // --- text to number as scripts read it: decimal only, locale-independent -----------------
   // Leading blanks are skipped, then an optional sign and a decimal number; anything
   // else (hex, "inf", letters) reads as 0. Integers follow C's atoi (base 10).
   F64 textToF64(const char* text);
   /// Argument i of a native marked ConsoleFunctionTakesFloats, as C's atof reads its text.
   F32 floatArgument(const char* const* argv, S32 i);
   inline F32 textToF32(const char* text) { return (F32)textToF64(text); }
   S32 textToS32(const char* text);
}

// --- registration macros --------------------------------------------------------------------

#define ConsoleFunctionGroupBegin(groupName, usage) \
   static ConsoleRegistration cfg_##groupName##_GroupBegin(nullptr, #groupName, usage)

#define ConsoleFunctionGroupEnd(groupName) \
   static ConsoleRegistration cfg_##groupName##_GroupEnd(nullptr, #groupName, nullptr)

#define ConsoleMethodGroupBegin(className, groupName, usage) \
   static ConsoleRegistration cc_##className##_##groupName##_GroupBegin(#className, #groupName, usage)

#define ConsoleMethodGroupEnd(className, groupName) \
   static ConsoleRegistration cc_##className##_##groupName##_GroupEnd(#className, #groupName, nullptr)

// ConsoleFunction(name, returnType, minArgs, maxArgs, usage) { ... argc, argv ... }
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage1)                         \
   static returnType c##name(SimObject*, S32, const char** argv);                          \
   static ConsoleRegistration g##name##obj(nullptr, #name, c##name, usage1, minArgs, maxArgs); \
   static returnType c##name([[maybe_unused]] SimObject* _unusedObj,                        \
                             [[maybe_unused]] S32 argc, [[maybe_unused]] const char** argv)

// ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage) { ... object, argc, argv ... }
// The counts include the method name and the object.
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage1)                  \
   static inline returnType c##className##name(className*, S32, const char** argv);           \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv) \
   {                                                                                          \
      return c##className##name(static_cast<className*>(object), argc, argv);                 \
   }                                                                                          \
   static ConsoleRegistration className##name##obj(#className, #name,                        \
                                                   c##className##name##caster, usage1,        \
                                                   minArgs, maxArgs);                         \
   static inline returnType c##className##name([[maybe_unused]] className* object,           \
                                               [[maybe_unused]] S32 argc,                     \
                                               [[maybe_unused]] const char** argv)

// Marks the method just defined as one that reads each of its arguments with
// StringStack::frameArgNumber and nothing else of argv: a script's call then hands it whole
// numbers without writing their texts (those arguments read "" in argv).
#define ConsoleMethodTakesNumbers(className, name) \
   static const bool className##name##numbers = (className##name##obj.numberArgs = true)

// Marks the function just defined as one that reads each of its arguments with
// Con::floatArgument and nothing else of argv: a script's call then hands it numbers, whole or
// not, without writing their texts (those arguments read "" in argv).
#define ConsoleFunctionTakesFloats(name) \
   static const bool name##floats = (g##name##obj.floatArgs = true)

// Gives the function just defined (its result a part of an argument's text) the slice callback
// fn, which finds the same text without copying it: a script's call may then compare it or copy
// it into the string stack without the result buffer. fn only reads its arguments (it may be
// handed a field's own text) and runs no script.
#define ConsoleTextSlice(name, fn) \
   static const bool name##slice = (g##name##obj.slice = fn, true)

// Gives the int method just defined (one argument, read as a whole number) the callback fn with
// its result for that number: a script's call whose argument was pushed as a number then calls
// fn with it, without the argument texts.
#define ConsoleMethodOfNumber(className, name, fn) \
   static const bool className##name##ofNumber = (className##name##obj.intOfNumber = fn, true)

// A method that may also be called without an object (object is then null).
#define ConsoleStaticMethod(className, name, returnType, minArgs, maxArgs, usage1)            \
   static returnType c##className##name(S32, const char** argv);                             \
   static returnType c##className##name##caster(SimObject*, S32 argc, const char** argv)     \
   {                                                                                          \
      return c##className##name(argc, argv);                                                  \
   }                                                                                          \
   static ConsoleRegistration className##name##obj(#className, #name,                        \
                                                   c##className##name##caster, usage1,        \
                                                   minArgs, maxArgs);                         \
   static returnType c##className##name([[maybe_unused]] S32 argc,                            \
                                        [[maybe_unused]] const char** argv)
