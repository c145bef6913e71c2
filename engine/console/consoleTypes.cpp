// The basic console value types.
#include "console/consoleTypes.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/pathExpand.h"
#include "console/simBase.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

namespace Platform
{
void forwardSlashes(char* str)
{
   for (; *str; str++)
      if (*str == '\\')
         *str = '/';
}
}

// ---------------------------------------------------------------------------------------
// Strings

ConsoleType(string, TypeString, sizeof(const char*))

ConsoleGetType(TypeString)
{
   return *((const char**)dptr);
}

// The field keeps the string table's pointer, not argv[0], so getData can hand that pointer back
// as it is, without a return buffer.
ConsoleSetType(TypeString)
{
   if (argc == 1)
      *((const char**)dptr) = StringTable->insert(argv[0]);
   else
      Con::printMessage("(TypeString) Cannot set multiple args to a single string.");
}

ConsoleType(caseString, TypeCaseString, sizeof(const char*))

ConsoleGetType(TypeCaseString)
{
   return *((const char**)dptr);
}

ConsoleSetType(TypeCaseString)
{
   if (argc == 1)
      *((const char**)dptr) = StringTable->insert(argv[0], true);
   else
      Con::printMessage("(TypeCaseString) Cannot set multiple args to a single string.");
}

ConsolePrepType(filename, TypeFilename, sizeof(const char*))

ConsoleGetType(TypeFilename)
{
   return *((const char**)dptr);
}

ConsoleSetType(TypeFilename)
{
   if (argc == 1)
   {
      // The path is expanded into a local buffer and interned only when that succeeds, so an
      // illegal name leaves the field as it was.
      char buffer[1024];
      if (!Con::expandScriptPath(buffer, sizeof(buffer), argv[0]))
      {
         Con::printWarning("(TypeFilename) illegal filename detected: %s", argv[0]);
         return;
      }
      *((const char**)dptr) = StringTable->insert(buffer);
   }
   else
      Con::printMessage("(TypeFilename) Cannot set multiple args to a single filename.");
}

// The result is either buffer or, after a failed expansion, the data pointer itself. Callers must
// therefore use the returned pointer and not read buffer directly.
ConsoleProcessData(TypeFilename)
{
   if (!Con::expandScriptPath(buffer, bufferSz, data))
   {
      Con::printWarning("(TypeFilename) illegal filename detected: %s", data);
      return data;
   }
   return buffer;
}

// ---------------------------------------------------------------------------------------
// Numbers

ConsoleType(char, TypeS8, sizeof(U8))

ConsoleGetType(TypeS8)
{
   // The byte is unsigned in both directions: a stored 200 reads as "200", and a parsed -1 is
   // stored as 255.
   char* returnBuffer = Con::allocReturnBuffer(16);
   consoleFormatInt(returnBuffer, *((U8*)dptr));
   return returnBuffer;
}

ConsoleSetType(TypeS8)
{
   if (argc == 1)
      *((U8*)dptr) = (U8)Con::textToS32(argv[0]);
   else
      Con::printMessage("(TypeU8) Cannot set multiple args to a single S32.");
}

ConsoleType(int, TypeS32, sizeof(S32))

ConsoleGetType(TypeS32)
{
   // The longest S32, -2147483648, takes 11 characters and a NUL, so 16 bytes are enough.
   char* returnBuffer = Con::allocReturnBuffer(16);
   consoleFormatInt(returnBuffer, *((S32*)dptr));
   return returnBuffer;
}

ConsoleSetType(TypeS32)
{
   if (argc == 1)
      *((S32*)dptr) = Con::textToS32(argv[0]);
   else
      Con::printMessage("(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleType(float, TypeF32, sizeof(F32))

ConsoleGetType(TypeF32)
{
   char* returnBuffer = Con::allocReturnBuffer(32);
   consoleFormatFloat(returnBuffer, *((F32*)dptr));
   return returnBuffer;
}

ConsoleSetType(TypeF32)
{
   if (argc == 1)
      *((F32*)dptr) = Con::textToF32(argv[0]);
   else
      Con::printMessage("(TypeF32) Cannot set multiple args to a single F32.");
}

// Shared by TypeBool, TypeFlag and the several-argument form of TypeBoolVector. The word "true"
// matches in any case; other text is read as a number, so "0.5" is true and "0" is false.
static bool parseBoolText(const char* s)
{
   if (!dStricmp(s, "true"))
      return true;
   return Con::textToF64(s) != 0;
}

ConsoleType(bool, TypeBool, sizeof(bool))

ConsoleGetType(TypeBool)
{
   return *((bool*)dptr) ? "1" : "0";
}

ConsoleSetType(TypeBool)
{
   if (argc == 1)
      *((bool*)dptr) = parseBoolText(argv[0]);
   else
      Con::printMessage("(TypeBool) Cannot set multiple args to a single bool.");
}

ConsoleType(enumval, TypeEnum, sizeof(S32))

ConsoleGetType(TypeEnum)
{
   // A value with no row in the table reads as "", just as a missing table does. If two rows share
   // an index, the first label is returned.
   if (!tbl)
      return "";
   for (S32 i = 0; i < tbl->size; i++)
      if (*((S32*)dptr) == tbl->table[i].index)
         return tbl->table[i].label;
   return "";
}

// Matches the label without case and stores the row's index value, not its position in the table.
// An unmatched label stores 0, while a missing table or several arguments leave the field alone.
ConsoleSetType(TypeEnum)
{
   if (argc != 1 || !tbl)
      return;
   S32 val = 0;
   for (S32 i = 0; i < tbl->size; i++)
      if (!dStricmp(argv[0], tbl->table[i].label))
      {
         val = tbl->table[i].index;
         break;
      }
   *((S32*)dptr) = val;
}

// Several flag fields can share one S32, each with its own mask in flag. With mask 4, a value of 3
// becomes 7 when set and 3 again when cleared; the other bits stay as they are.
ConsoleType(flag, TypeFlag, sizeof(S32))

ConsoleGetType(TypeFlag)
{
   return (*((S32*)dptr) & (S32)flag) ? "true" : "false";
}

ConsoleSetType(TypeFlag)
{
   bool value = true;
   if (argc != 1)
      Con::printMessage("flag must be true or false");
   else
      value = parseBoolText(argv[0]);
   if (value)
      *((S32*)dptr) |= (S32)flag;
   else
      *((S32*)dptr) &= ~(S32)flag;
}

// ---------------------------------------------------------------------------------------
// Colours (red, green, blue, alpha as four floats or four bytes)

ConsoleType(ColorF, TypeColorF, sizeof(F32) * 4)

ConsoleGetType(TypeColorF)
{
   const F32* c = (const F32*)dptr;
   char* returnBuffer = Con::allocReturnBuffer(4 * 32);
   // Each call writes at p and returns the length written, so the next blank lands on the previous
   // terminator. The last number's own NUL ends the text.
   char* p = returnBuffer;
   for (S32 i = 0; i < 4; i++)
   {
      if (i)
         *p++ = ' ';
      p += consoleFormatFloat(p, c[i]);
   }
   return returnBuffer;
}

ConsoleSetType(TypeColorF)
{
   F32* c = (F32*)dptr;
   if (argc == 1)
   {
      // Components missing from the text keep these defaults, so "0.5 0.25" gives 0.5 0.25 0 1.
      F32 v[4] = {0, 0, 0, 1};
      sscanf(argv[0], "%g %g %g %g", &v[0], &v[1], &v[2], &v[3]);
      for (S32 i = 0; i < 4; i++)
         c[i] = v[i];
   }
   else if (argc == 3 || argc == 4)
   {
      for (S32 i = 0; i < 3; i++)
         c[i] = Con::textToF32(argv[i]);
      c[3] = argc == 4 ? Con::textToF32(argv[3]) : 1.0f;
   }
   else
      Con::printMessage("Color must be set as { r, g, b [,a] }");
}

ConsoleType(ColorI, TypeColorI, sizeof(U8) * 4)

ConsoleGetType(TypeColorI)
{
   const U8* c = (const U8*)dptr;
   char* returnBuffer = Con::allocReturnBuffer(64);
   snprintf(returnBuffer, 64, "%d %d %d %d", c[0], c[1], c[2], c[3]);
   return returnBuffer;
}

ConsoleSetType(TypeColorI)
{
   U8* c = (U8*)dptr;
   if (argc == 1)
   {
      // Values are parsed as S32 and then cut to a byte without clamping: 256 becomes 0 and -1
      // becomes 255. A missing alpha is 255, as the three-argument form also sets it.
      S32 v[4] = {0, 0, 0, 255};
      sscanf(argv[0], "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
      for (S32 i = 0; i < 4; i++)
         c[i] = (U8)v[i];
   }
   else if (argc == 3 || argc == 4)
   {
      for (S32 i = 0; i < 3; i++)
         c[i] = (U8)Con::textToS32(argv[i]);
      c[3] = argc == 4 ? (U8)Con::textToS32(argv[3]) : 255;
   }
   else
      Con::printMessage("Color must be set as { r, g, b [,a] }");
}

// ---------------------------------------------------------------------------------------
// Object pointers

ConsoleType(SimObjectPtr, TypeSimObjectPtr, sizeof(SimObject*))

ConsoleGetType(TypeSimObjectPtr)
{
   // A null pointer reads as "", a named object as its name, and an unnamed one as its decimal id.
   SimObject* obj = *((SimObject**)dptr);
   if (!obj)
      return "";
   const char* name = obj->getName();
   if (name && name[0])
      return name;
   char* returnBuffer = Con::allocReturnBuffer(16);
   consoleFormatInt(returnBuffer, (S32)obj->getId());
   return returnBuffer;
}

ConsoleSetType(TypeSimObjectPtr)
{
   if (argc == 1)
      *((SimObject**)dptr) = Sim::resolveObject(argv[0]);
   else
      Con::printMessage("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

// Stores and resolves as TypeSimObjectPtr does and reports the same class name. Only reading
// differs: an unnamed object gives "" here instead of its id.
ConsoleType(SimObjectPtr, TypeSimObjectName, sizeof(SimObject*))

ConsoleGetType(TypeSimObjectName)
{
   SimObject* obj = *((SimObject**)dptr);
   if (!obj || !obj->getName())
      return "";
   return obj->getName();
}

ConsoleSetType(TypeSimObjectName)
{
   if (argc == 1)
      *((SimObject**)dptr) = Sim::resolveObject(argv[0]);
   else
      Con::printMessage("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}

// ---------------------------------------------------------------------------------------
// Lists (engine Vector<T>: count, capacity, storage)

#include "core/tVector.h"

// Scans numbers from the start of a text, moving on after each blank, as the list
// types have always read their one-argument form.
template <class T, class Parse>
static void scanList(const char* text, Vector<T>& vec, Parse parse)
{
   // Whatever follows a number up to the next blank is skipped, so "1,2 3" gives 1 and 3. The
   // first piece that is not a number ends the scan: "1 x 3" gives only 1. A single trailing blank
   // moves p to end, which stops the loop.
   const char* p = text;
   const char* end = text + strlen(text);
   while (p < end)
   {
      T value;
      if (!parse(p, value))
         break;
      vec.push_back(value);
      const char* blank = strchr(p + 1, ' ');
      if (!blank)
         break;
      p = blank + 1;
   }
}

static bool scanInt(const char* p, S32& out)
{
   return sscanf(p, "%d", &out) == 1;
}

static bool scanFloat(const char* p, F32& out)
{
   return sscanf(p, "%g", &out) == 1;
}

template <class T>
static const char* joinList(const Vector<T>& vec, U32 perElement, bool isFloat)
{
   // perElement must cover the longest number plus its blank: 15 is enough for the 11 characters
   // of an S32. The 16 extra bytes leave room for the NUL even when the list is empty.
   U32 size = vec.size() * perElement + 16;
   char* returnBuffer = Con::allocReturnBuffer(size);
   char* p = returnBuffer;
   *p = 0;
   for (U32 i = 0; i < vec.size(); i++)
   {
      if (i)
         *p++ = ' ';
      if (isFloat)
         p += consoleFormatFloat(p, (F64)vec[i]);
      else
         p += consoleFormatInt(p, (S32)vec[i]);
   }
   *p = 0;
   return returnBuffer;
}

ConsoleType(intList, TypeS32Vector, sizeof(Vector<S32>))

ConsoleGetType(TypeS32Vector)
{
   return joinList(*(Vector<S32>*)dptr, 15, false);
}

ConsoleSetType(TypeS32Vector)
{
   Vector<S32>* vec = (Vector<S32>*)dptr;
   // Cleared before the arguments are looked at, so a call replaces the list and never adds to it.
   // One argument is a whole list in one text; several arguments are one element each.
   vec->clear();
   if (argc == 1)
      scanList(argv[0], *vec, scanInt);
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         vec->push_back(Con::textToS32(argv[i]));
   else
      Con::printMessage("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType(floatList, TypeF32Vector, sizeof(Vector<F32>))

ConsoleGetType(TypeF32Vector)
{
   return joinList(*(Vector<F32>*)dptr, 32, true);
}

ConsoleSetType(TypeF32Vector)
{
   Vector<F32>* vec = (Vector<F32>*)dptr;
   vec->clear();
   if (argc == 1)
      scanList(argv[0], *vec, scanFloat);
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         vec->push_back(Con::textToF32(argv[i]));
   else
      Con::printMessage("Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType(boolList, TypeBoolVector, sizeof(Vector<bool>))

ConsoleGetType(TypeBoolVector)
{
   const Vector<bool>& vec = *(Vector<bool>*)dptr;
   // An element takes one digit and at most one blank, hence two bytes each; the spare bytes hold
   // the NUL.
   char* returnBuffer = Con::allocReturnBuffer(vec.size() * 2 + 16);
   char* p = returnBuffer;
   for (U32 i = 0; i < vec.size(); i++)
   {
      if (i)
         *p++ = ' ';
      *p++ = vec[i] ? '1' : '0';
   }
   *p = 0;
   return returnBuffer;
}

ConsoleSetType(TypeBoolVector)
{
   Vector<bool>* vec = (Vector<bool>*)dptr;
   vec->clear();
   if (argc == 1)
   {
      // The one-text form goes through integers, so "1 0 7" gives true, false, true, and the word
      // "true" would end the scan. Separate arguments go through parseBoolText, which accepts the
      // word.
      Vector<S32> ints;
      scanList(argv[0], ints, scanInt);
      for (U32 i = 0; i < ints.size(); i++)
         vec->push_back(ints[i] != 0);
   }
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         vec->push_back(parseBoolText(argv[i]));
   else
      Con::printMessage("Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}
