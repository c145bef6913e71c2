// The global script functions that the script engine itself provides: strings, word,
// field and record lists, tagged strings, console output, evaluation, variables,
// packages and small utilities.
//
// Text results are built in Con::allocReturnBuffer space sized to the result, so long
// results are never cut; list functions walk their text once.
#include "console/console.h"

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/fileSystemFunctions.h"
#include "console/consoleInternal.h"
#include "console/pathExpand.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformAssert.h"
#include "platform/gameInterface.h"
#include "platform/platformFile.h"
#include "platform/platformInput.h"
#include "platform/platformWindow.h"
#include "platform/platformString.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>
#include <unistd.h>

namespace
{
// --- small helpers ---------------------------------------------------------------------------

S32 textToInt(const char *s)
{
   // A plain decimal of up to nine digits (the usual argument) needs no library parse.
   const char *p = s + (*s == '-');
   // Nine digits make at most 999999999, which fits 32 bits, so the loop needs no overflow check.
   // "-42" gives acc = 42 and returns -42.
   const char *digits = p;
   S32 acc = 0;
   while (*p >= '0' && *p <= '9' && p - digits < 9)
      acc = acc * 10 + (*p++ - '0');
   // Reached with something left over, as in "12abc", " 7" or a ten-digit number, or with no digit
   // at all, the text falls through to the library parse below.
   if (p > digits && !*p)
      return *s == '-' ? -acc : acc;
   // atoi semantics without undefined overflow: clamp to the 32-bit range.
   // Nine characters or fewer cannot leave it: the quicker reading gives the same.
   if (strnlen(s, 10) < 10)
      return dAtoi(s);
   errno = 0;
   // strtoll stops at the limits of long long for longer input, so "99999999999999999999" arrives
   // as a huge positive number and is cut to INT_MAX by the next test.
   long long v = strtoll(s, nullptr, 10);
   if (v > INT_MAX)
      return INT_MAX;
   if (v < INT_MIN)
      return INT_MIN;
   return (S32)v;
}

/// An argument read as an integer (atoi's reading, clamped); a single digit (a word or item
/// index, mostly) at once.
inline S32 argToInt(const char *s)
{
   if (s[0] >= '0' && s[0] <= '9' && !s[1])
      return s[0] - '0';
   return textToInt(s);
}

bool argToBool(const char *s)
{
   return dAtob(s);
}

/// Results of 64 MB and more are refused: the script gets "" and an error (a far index
/// given to setWord would otherwise ask for gigabytes of separators).
const size_t kMaxResult = 64u << 20;

/// Space for a text result of n bytes plus its terminator, or null (with an error naming
/// the function) when it would be too large.
char *allocResult(size_t n, const char *fn)
{
   // Callers must test for null and return "" themselves. Below the limit the cast to U32 and the
   // added terminator byte cannot overflow.
   if (n >= kMaxResult)
   {
      Con::printError("%s: the result would be too long (%zu bytes).", fn, n);
      return nullptr;
   }
   return Con::allocReturnBuffer((U32)n + 1);
}

/// A result of len bytes copied from src, terminated.
char *returnCopy(const char *src, size_t len)
{
   // src need not end at len: callers pass slices from the middle of a longer text, so the
   // terminator is written here and not copied.
   char *ret = Con::allocReturnBuffer((U32)len + 1);
   if (len < 16)
   {
      // A word or a number: copied here rather than by a library call.
      for (size_t i = 0; i < len; i++)
         ret[i] = src[i];
   }
   else
      memcpy(ret, src, len);
   ret[len] = 0;
   return ret;
}

char *returnCopy(const char *src)
{
   return returnCopy(src, strlen(src));
}

// Separator sets: characters up to the space only (isSep and stopsOf rely on it).
const char *const kWordSeps = " \t\n";
// Each set leaves out the separators of the finer lists, so a field may contain spaces and a
// record may contain spaces and tabs. The first character of a set is also the one itemSet pads
// with.
const char *const kFieldSeps = "\t\n";
const char *const kRecordSeps = "\n";

/// The terminator and the separators of a set as bits of a mask (bit c for character c).
constexpr U64 stopMask(const char *seps)
{
   // Bit 0 is set from the start, which makes the terminator a stop in every mask. For " \t\n" the
   // bits set are 0, 9, 10 and 32. A separator must have a code below 64 to fit.
   U64 m = 1;
   for (; *seps; seps++)
      m |= U64(1) << (unsigned char)*seps;
   return m;
}
inline U64 stopsOf(const char *seps)
{
   // The sets are recognised by pointer, not by content, so passing the named constants picks a
   // mask built at compile time. Any other pointer has its mask worked out at run time with the
   // same result.
   constexpr U64 word = stopMask(" \t\n"), field = stopMask("\t\n"), record = stopMask("\n");
   return seps == kWordSeps ? word : seps == kFieldSeps ? field : seps == kRecordSeps ? record : stopMask(seps);
}

inline bool isSep(char c, const char *seps)
{
   // The sets (kWordSeps and kin) hold only characters up to the space: every other
   // character is answered at once. They are a few characters long: a loop beats a library
   // call per character.
   if ((unsigned char)c > ' ')
      return false;
   for (; *seps; seps++)
      if (*seps == c)
         return true;
   return false;
}

// The C library promises no more than the sign of a comparison; scripts are promised exactly -1, 0
// or 1.
S32 sign(S32 v)
{
   return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// --- delimited items -------------------------------------------------------------------------
// A text is split into items at any of a set of separator characters. Item n starts after
// the n-th separator; a text with n separators and no trailing one has n + 1 items.

/// Finds the start of item index. Returns null when the text ends before it (fewer
/// separators than index). Otherwise *end receives the end of the item (its separator or
/// the text's end).
const char *findItem(const char *text, S32 index, const char *seps, const char **end)
{
   // The characters an item ends at, the terminator among them, as bits of a mask: the
   // scan looks at each character once.
   const U64 stops = stopsOf(seps);
   // The test against the space must come first: it limits the shift to 32 at most, whereas
   // shifting a 64-bit value by a larger character code could be undefined. The cast to U8 keeps
   // bytes above 127 from turning negative. The terminator matches bit 0, so the scan cannot leave
   // the text.
   auto itemEnd = [stops](const char *q) {
      while ((U8)*q > ' ' || !((stops >> (U8)*q) & 1))
         q++;
      return q;
   };
   const char *p = text;
   for (S32 i = 0; i < index; i++)
   {
      // For "a b c" and index 2, the first pass stops at the space after a, the second at the
      // space after b, and p ends on c. Two separators in a row enclose an empty item, so they are
      // not merged.
      p = itemEnd(p);
      // The text ended with separators still to pass, so the item does not exist. An item directly
      // after a trailing separator does exist and is empty: "a " has an item 1 of length 0.
      if (!*p)
         return nullptr;
      p++;
   }
   *end = itemEnd(p);
   return p;
}

/// Item index of text: its start (*len its length), or "" when the text ends before it.
const char *itemSlice(const char *text, S32 index, const char *seps, U32 *len)
{
   const char *end;
   // A negative index reads as 0. The result points into text itself and is not terminated at the
   // item's end, so it must be used together with *len.
   const char *start = findItem(text, getMax(index, 0), seps, &end);
   *len = start ? U32(end - start) : 0;
   return start ? start : "";
}

/// Items first to last of text, as itemSlice.
const char *itemsSlice(const char *text, S32 first, S32 last, const char *seps, U32 *len)
{
   *len = 0;
   // Tested on the indices as given, before first is raised to 0.
   if (last < first)
      return "";
   first = getMax(first, 0);
   const char *end;
   const char *start = findItem(text, first, seps, &end);
   if (!start)
      return "";
   // Walk on over (last - first) more items.
   for (S32 i = first; i < last && *end; i++)
   {
      // end rests on a separator here, so it is stepped over before looking for the next one. If
      // the text runs out before last is reached, the slice simply ends with the text. The
      // separators between the items stay in the result: items 1 to 2 of "a b c" are "b c".
      end++;
      while (*end && !isSep(*end, seps))
         end++;
   }
   *len = U32(end - start);
   return start;
}

S32 itemCount(const char *text, const char *seps)
{
   // Besides giving the right count, this return keeps the p[-1] below from reading in front of an
   // empty text.
   if (!*text)
      return 0;
   S32 count = 0;
   const char *p = text;
   for (; *p; p++)
      if (isSep(*p, seps))
         count++;
   // A last item without a separator behind it still counts, while a trailing separator adds no
   // empty item. "a b" has one separator and counts 2; "a b " has two and also counts 2.
   if (!isSep(p[-1], seps))
      count++;
   return count;
}

// Builds the result from three parts: the text before the item, the replacement, and the rest from
// the item's end on. If the text has too few items, it is padded with separators so that the
// replacement really lands at index. fn is the script function's name, used in the error when the
// result would be too long.
const char *itemSet(const char *text, S32 index, const char *replacement, const char *seps,
                    const char *fn)
{
   if (index < 0)
      index = 0;
   // Skip index items; count how many are missing when the text ends first.
   const char *p = text;
   S32 missing = 0;
   for (S32 i = 0; i < index; i++)
   {
      while (*p && !isSep(*p, seps))
         p++;
      if (!*p)
      {
         // The separator that ended the search is itself missing, so the count includes it. For
         // text "a" and index 3, i is 0 and missing is 3, giving "a", three separators and then
         // the replacement.
         missing = index - i;
         break;
      }
      p++;
   }
   const char *rest;
   // With padding, p already stands at the terminator, so rest is empty and nothing of the old
   // text is lost.
   if (missing)
      rest = p; // at the end of the text
   else
   {
      rest = p;
      while (*rest && !isSep(*rest, seps))
         rest++;
   }
   // The lengths are summed as size_t before allocation, so a far index such as 2000000000 meets
   // allocResult's limit and does not wrap around.
   size_t prefix = p - text;
   size_t replLen = strlen(replacement);
   size_t restLen = strlen(rest);
   char *ret = allocResult(prefix + (size_t)missing + replLen + restLen, fn);
   if (!ret)
      return "";
   char *o = ret;
   memcpy(o, text, prefix);
   o += prefix;
   memset(o, seps[0], missing);
   o += missing;
   memcpy(o, replacement, replLen);
   o += replLen;
   // The extra byte brings the terminator along.
   memcpy(o, rest, restLen + 1);
   return ret;
}

// Cuts the item together with one neighbouring separator, so that no empty item is left in its
// place. A missing item returns the text unchanged.
const char *itemRemove(const char *text, S32 index, const char *seps)
{
   index = getMax(index, 0);
   const char *end;
   const char *start = findItem(text, index, seps, &end);
   // No such item: fewer separators, or an empty place after a trailing separator (or
   // an empty text), which counts as no item.
   if (!start || (!*start && (index > 0 || !*text)))
      return returnCopy(text);
   const char *cutFrom = start, *cutTo = end;
   // In "a b c", removing item 1 cuts "b " and leaves "a c"; removing item 2 finds no separator
   // behind it and cuts " c", leaving "a b". The only item of a text has no separator on either
   // side, and "" remains.
   if (*end)
      cutTo = end + 1; // the separator after it
   else if (index > 0)
      cutFrom = start - 1; // the last item: the separator before it
   size_t head = cutFrom - text;
   size_t tail = strlen(cutTo);
   char *ret = Con::allocReturnBuffer((U32)(head + tail + 1));
   memcpy(ret, text, head);
   memcpy(ret + head, cutTo, tail + 1);
   return ret;
}

// Stands in for the end index when a script leaves it out. The walk in itemsSlice stops at the end
// of the text, so a large number costs nothing extra.
const S32 kAllItems = 1000000;

} // namespace

// === strings =====================================================================================

ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

ConsoleFunction(strcmp, S32, 3, 3, "(string one, string two)"
                " Case sensitive string compare: -1, 0 or 1.")
{
   return sign(strcmp(argv[1], argv[2]));
}

ConsoleFunction(stricmp, S32, 3, 3, "(string one, string two)"
                " Case insensitive string compare: -1, 0 or 1.")
{
   return sign(strcasecmp(argv[1], argv[2]));
}

ConsoleFunction(strlen, S32, 2, 2, "(string str)"
                " Calculate the length of a string in bytes.")
{
   return (S32)strlen(argv[1]);
}

ConsoleFunction(strstr, S32, 3, 3, "(string one, string two)"
                " Position of the first occurrence of two in one, or -1.")
{
   const char *r = strstr(argv[1], argv[2]);
   return r ? (S32)(r - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4, "(string hay, string needle, int offset=0)"
                " Position of the first occurrence of needle in hay at or after offset, or -1.")
{
   S32 offset = argc == 4 ? argToInt(argv[3]) : 0;
   // A negative offset is answered with -1 and not counted from the end.
   if (offset < 0)
      return -1;
   size_t len = strlen(argv[1]);
   // An offset equal to the length is allowed and points at the terminator, where only an empty
   // needle can match.
   if ((size_t)offset > len)
      return -1;
   // The search starts at the offset, but the position is measured from the start of hay, so the
   // result can be used as an offset again: in "abcabc", "b" from offset 2 is found at 4.
   const char *r = strstr(argv[1] + offset, argv[2]);
   return r ? (S32)(r - argv[1]) : -1;
}

static bool isTrimSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

ConsoleFunction(ltrim, const char *, 2, 2, "(string value)"
                " Removes leading spaces, tabs and line feeds.")
{
   const char *s = argv[1];
   while (isTrimSpace(*s))
      s++;
   return returnCopy(s);
}

ConsoleFunction(rtrim, const char *, 2, 2, "(string value)"
                " Removes trailing spaces, tabs and line feeds.")
{
   const char *s = argv[1];
   size_t len = strlen(s);
   // Testing len first ends the loop on a text made up of spaces alone, before s[-1] would be
   // read.
   while (len && isTrimSpace(s[len - 1]))
      len--;
   return returnCopy(s, len);
}

ConsoleFunction(trim, const char *, 2, 2, "(string value)"
                " Removes leading and trailing spaces, tabs and line feeds.")
{
   const char *s = argv[1];
   while (isTrimSpace(*s))
      s++;
   // Measured after the leading spaces are gone, so a text of nothing but spaces has length 0
   // here.
   size_t len = strlen(s);
   while (len && isTrimSpace(s[len - 1]))
      len--;
   return returnCopy(s, len);
}

ConsoleFunction(stripChars, const char *, 3, 3, "(string value, string chars)"
                " Removes every character of chars from value.")
{
   const char *s = argv[1];
   const char *chars = argv[2];
   // Characters are only dropped, so the length of value is enough room in the worst case.
   char *ret = Con::allocReturnBuffer((U32)strlen(s) + 1);
   char *o = ret;
   for (; *s; s++)
      if (!strchr(chars, *s))
         *o++ = *s;
   *o = 0;
   return ret;
}

ConsoleFunction(stripColorCodes, const char *, 2, 2, "(string value)"
                " Removes colour and style codes from a copy of value.")
{
   char *ret = returnCopy(argv[1]);
   // The codes are stripped in place, which is why a copy is made first: the script's own text
   // stays as it was.
   Con::stripColorChars(ret);
   return ret;
}

ConsoleFunction(strlwr, const char *, 2, 2, "(string value)"
                " A lower-case copy of value.")
{
   char *ret = returnCopy(argv[1]);
   // Only the letters A to Z are changed; bytes outside ASCII, such as those of UTF-8 characters,
   // pass through untouched.
   for (char *p = ret; *p; p++)
      if (*p >= 'A' && *p <= 'Z')
         *p += 'a' - 'A';
   return ret;
}

ConsoleFunction(strupr, const char *, 2, 2, "(string value)"
                " An upper-case copy of value.")
{
   char *ret = returnCopy(argv[1]);
   for (char *p = ret; *p; p++)
      if (*p >= 'a' && *p <= 'z')
         *p -= 'a' - 'A';
   return ret;
}

ConsoleFunction(strchr, const char *, 3, 3, "(string value, string char)"
                " The rest of value from the first occurrence of char, or \"\".")
{
   // Only the first character of the second argument counts. If that argument is empty, strchr
   // finds the terminator and the result is "".
   const char *r = strchr(argv[1], argv[2][0]);
   return r ? returnCopy(r) : "";
}

ConsoleFunction(strrchr, const char *, 3, 3, "(string value, string char)"
                " The rest of value from the last occurrence of char, or \"\".")
{
   const char *r = strrchr(argv[1], argv[2][0]);
   return r ? returnCopy(r) : "";
}

ConsoleFunction(strreplace, const char *, 4, 4, "(string source, string from, string to)"
                " Replaces every occurrence of from by to, left to right.")
{
   const char *src = argv[1];
   const char *from = argv[2];
   const char *to = argv[3];
   size_t fromLen = strlen(from);
   // An empty from matches everywhere without moving forward, so the loops below would not end.
   if (!fromLen)
      return returnCopy(src);
   size_t toLen = strlen(to);
   size_t count = 0;
   // Counting resumes behind each match, so matches do not overlap: "aa" occurs once in "aaa". The
   // copying loop steps the same way, which is what makes the computed size exact.
   for (const char *p = strstr(src, from); p; p = strstr(p + fromLen, from))
      count++;
   size_t srcLen = strlen(src);
   // For "a.b.c" with "." replaced by "--" this is 5 - 2 * 1 + 2 * 2 = 7. The matches lie apart
   // within source, so the subtraction cannot go below zero.
   char *ret = allocResult(srcLen - count * fromLen + count * toLen, argv[0]);
   if (!ret)
      return "";
   char *o = ret;
   const char *p = src;
   for (const char *hit = strstr(p, from); hit; hit = strstr(p, from))
   {
      // Copies the stretch up to the match, then the replacement. The search goes on in the source
      // behind the match, so text that came from to is not replaced again.
      memcpy(o, p, hit - p);
      o += hit - p;
      memcpy(o, to, toLen);
      o += toLen;
      p = hit + fromLen;
   }
   strcpy(o, p);
   return ret;
}

ConsoleFunction(getSubStr, const char *, 4, 4, "(string str, int start, int numChars)"
                " The numChars characters of str from start, clipped to the text.")
{
   S32 start = argToInt(argv[2]);
   S32 count = argToInt(argv[3]);
   if (start < 0 || count < 0)
   {
      Con::printError("getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)",
                      start, count);
      return "";
   }
   size_t len = strlen(argv[1]);
   // Starting at or behind the end is no error and gives "". It also keeps len - start from
   // wrapping below zero.
   if ((size_t)start >= len)
      return "";
   // getSubStr("hello", 3, 10) has 5 - 3 = 2 characters left, so n is 2 and the result is "lo".
   size_t n = getMin((size_t)count, len - start);
   return returnCopy(argv[1] + start, n);
}

ConsoleFunction(stripTrailingSpaces, const char *, 2, 2, "(string value)"
                " Removes trailing spaces and underscores.")
{
   const char *s = argv[1];
   size_t len = strlen(s);
   while (len && (s[len - 1] == ' ' || s[len - 1] == '_'))
      len--;
   return returnCopy(s, len);
}

ConsoleFunctionGroupEnd(StringFunctions);

// === words, fields and records ===================================================================

ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

/// A function whose result is a part of its text argument: its body (argc, argv, len) gives that
/// part as a slice, which the function returns copied; a script's call may take the slice itself
/// (ConsoleTextSlice).
#define ConsoleItemFunction(name, minArgs, maxArgs, usage1)                                       \
   static const char *s##name(S32 argc, const char **argv, U32 *len);                             \
   ConsoleFunction(name, const char *, minArgs, maxArgs, usage1)                                  \
   {                                                                                              \
      U32 len;                                                                                    \
      const char *text = s##name(argc, argv, &len);                                               \
      return len ? returnCopy(text, len) : "";                                                    \
   }                                                                                              \
   ConsoleTextSlice(name, s##name);                                                               \
   static const char *s##name([[maybe_unused]] S32 argc, const char **argv, U32 *len)

// The body returns a pointer into argv[1] and sets len; the copy is made by the wrapper in the
// macro. A body of this kind must therefore return a part of its argument, and must set *len on
// every path, since the wrapper's own len starts out unset.
ConsoleItemFunction(getWord, 3, 3, "(string text, int index)"
                " The word at index (words are separated by spaces, tabs and line feeds).")
{
   return itemSlice(argv[1], argToInt(argv[2]), kWordSeps, len);
}

ConsoleItemFunction(getWords, 3, 4, "(string text, int index, int endIndex=INF)"
                " The words from index to endIndex.")
{
   // argc counts the function name too, so 4 means that endIndex was given.
   S32 last = argc == 4 ? argToInt(argv[3]) : kAllItems;
   return itemsSlice(argv[1], argToInt(argv[2]), last, kWordSeps, len);
}

ConsoleFunction(setWord, const char *, 4, 4, "(string text, int index, string replace)"
                " The text with the word at index replaced.")
{
   // argv[0] is the name the function was called by, passed on for the error text.
   return itemSet(argv[1], argToInt(argv[2]), argv[3], kWordSeps, argv[0]);
}

ConsoleFunction(removeWord, const char *, 3, 3, "(string text, int index)"
                " The text without the word at index.")
{
   return itemRemove(argv[1], argToInt(argv[2]), kWordSeps);
}

ConsoleFunction(getWordCount, S32, 2, 2, "(string text)"
                " The number of words in text.")
{
   return itemCount(argv[1], kWordSeps);
}

ConsoleItemFunction(getField, 3, 3, "(string text, int index)"
                " The field at index (fields are separated by tabs and line feeds).")
{
   return itemSlice(argv[1], argToInt(argv[2]), kFieldSeps, len);
}

ConsoleItemFunction(getFields, 3, 4, "(string text, int index, int endIndex=INF)"
                " The fields from index to endIndex.")
{
   S32 last = argc == 4 ? argToInt(argv[3]) : kAllItems;
   return itemsSlice(argv[1], argToInt(argv[2]), last, kFieldSeps, len);
}

ConsoleFunction(setField, const char *, 4, 4, "(string text, int index, string replace)"
                " The text with the field at index replaced.")
{
   return itemSet(argv[1], argToInt(argv[2]), argv[3], kFieldSeps, argv[0]);
}

ConsoleFunction(removeField, const char *, 3, 3, "(string text, int index)"
                " The text without the field at index.")
{
   return itemRemove(argv[1], argToInt(argv[2]), kFieldSeps);
}

ConsoleFunction(getFieldCount, S32, 2, 2, "(string text)"
                " The number of fields in text.")
{
   return itemCount(argv[1], kFieldSeps);
}

ConsoleItemFunction(getRecord, 3, 3, "(string text, int index)"
                " The record at index (records are separated by line feeds).")
{
   return itemSlice(argv[1], argToInt(argv[2]), kRecordSeps, len);
}

ConsoleItemFunction(getRecords, 3, 4, "(string text, int index, int endIndex=INF)"
                " The records from index to endIndex.")
{
   S32 last = argc == 4 ? argToInt(argv[3]) : kAllItems;
   return itemsSlice(argv[1], argToInt(argv[2]), last, kRecordSeps, len);
}

ConsoleFunction(setRecord, const char *, 4, 4, "(string text, int index, string replace)"
                " The text with the record at index replaced.")
{
   return itemSet(argv[1], argToInt(argv[2]), argv[3], kRecordSeps, argv[0]);
}

ConsoleFunction(removeRecord, const char *, 3, 3, "(string text, int index)"
                " The text without the record at index.")
{
   return itemRemove(argv[1], argToInt(argv[2]), kRecordSeps);
}

ConsoleFunction(getRecordCount, S32, 2, 2, "(string text)"
                " The number of records in text.")
{
   return itemCount(argv[1], kRecordSeps);
}

ConsoleFunction(firstWord, const char *, 2, 2, "(string text)"
                " The text up to the first space.")
{
   // Only a space ends the first word here, unlike getWord, which also splits at tabs and line
   // feeds: "a\tb c" gives "a\tb". A leading space gives "".
   const char *sp = strchr(argv[1], ' ');
   return sp ? returnCopy(argv[1], sp - argv[1]) : returnCopy(argv[1]);
}

ConsoleFunction(restWords, const char *, 2, 2, "(string text)"
                " The text after the first space, or \"\".")
{
   // Cuts after exactly one space, so with two in a row the result begins with the second.
   const char *sp = strchr(argv[1], ' ');
   return sp ? returnCopy(sp + 1) : "";
}

ConsoleFunctionGroupEnd(FieldManipulators);

// === tagged strings ==============================================================================

ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

// A tagged string is a byte of value 1, the tag, a space and then the text. Anything not starting
// with that byte is returned whole.
ConsoleFunction(detag, const char *, 2, 2, "(string str)"
                " The text of a tagged string after its tag.")
{
   const char *s = argv[1];
   if (s[0] != 1)
      return returnCopy(s);
   const char *sp = strchr(s, ' ');
   // Without a space there is a tag but no text, so the result is empty.
   return sp ? returnCopy(sp + 1) : "";
}

ConsoleFunction(getTag, const char *, 2, 2, "(string textTagString)"
                " The tag of a tagged string.")
{
   const char *s = argv[1];
   if (s[0] != 1)
      return returnCopy(s);
   const char *sp = strchr(s + 1, ' ');
   // The marker byte is left out of the result, and without a space the tag runs to the end.
   return sp ? returnCopy(s + 1, sp - (s + 1)) : returnCopy(s + 1);
}

ConsoleFunctionGroupEnd(TaggedStrings);

// === output ======================================================================================

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

// Starts at 1 because argv[0] is the function's name. The total length is summed first so that the
// string is allocated once.
static std::string joinArgs(S32 argc, const char **argv)
{
   size_t len = 0;
   for (S32 i = 1; i < argc; i++)
      len += strlen(argv[i]);
   std::string s;
   s.reserve(len);
   for (S32 i = 1; i < argc; i++)
      s += argv[i];
   return s;
}

ConsoleFunction(echo, void, 2, 0, "(string message...)"
                " Prints the arguments, joined without separator, to the console.")
{
   // The joined text is an argument and not the format, so percent signs in a script's message are
   // printed literally.
   Con::printMessage("%s", joinArgs(argc, argv).c_str());
}

ConsoleFunction(warn, void, 2, 0, "(string message...)"
                " Prints the arguments to the console as a warning.")
{
   Con::printWarning("%s", joinArgs(argc, argv).c_str());
}

ConsoleFunction(error, void, 2, 0, "(string message...)"
                " Prints the arguments to the console as an error.")
{
   Con::printError("%s", joinArgs(argc, argv).c_str());
}

ConsoleFunction(setLogMode, void, 2, 2, "(int mode)"
                " Console log file mode: 0 off, 1 append and close per line, 2 kept open; add 4 "
                "to write what the console holds first.")
{
   Con::setLogMode(argToInt(argv[1]));
}

ConsoleFunction(cls, void, 1, 1, "()"
                " Clears the console's in-memory log.")
{
   Con::clearLogBuffer();
}

ConsoleFunctionGroupEnd(Output);

// === escapes =====================================================================================

ConsoleFunction(expandEscape, const char *, 2, 2, "(string text)"
                " Replaces line feeds, tabs, colour codes and other control characters with escape sequences.")
{
   // Every byte takes at most four characters ("\x08").
   char *ret = allocResult(strlen(argv[1]) * 4, argv[0]);
   if (!ret)
      return "";
   expandEscape(ret, argv[1]);
   return ret;
}

ConsoleFunction(collapseEscape, const char *, 2, 2, "(string text)"
                " Replaces escape sequences with the characters they stand for.")
{
   // The result is never longer than the text ("\c0" at the start becomes two bytes).
   char *ret = returnCopy(argv[1]);
   collapseEscape(ret);
   return ret;
}

// === evaluation ==================================================================================

ConsoleFunctionGroupBegin(MetaScripting, "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char *, 2, 0, "(string functionName, args...)"
                " Calls the global function functionName with the given arguments.")
{
   // Shifting by one turns the argument list into the callee's own: the function name becomes its
   // argv[0], and the count drops to match.
   return Con::executeFunction(argc - 1, argv + 1);
}

ConsoleFunction(eval, const char *, 2, 2, "(string script)"
                " Compiles and runs script in the caller's frame; its result.")
{
   return Con::evaluateScript(argv[1], false, nullptr);
}

ConsoleFunction(getVariable, const char *, 2, 2, "(string varName)"
                " The value of a global variable (or object.field path).")
{
   return Con::getGlobalVariable(argv[1]);
}

ConsoleFunction(isFunction, bool, 2, 2, "(string funcName)"
                " True when a global function of that name exists.")
{
   return Con::isFunction(argv[1]);
}

ConsoleFunction(isMethod, bool, 3, 3, "(string namespace, string method)"
                " True when the namespace (or one of its parents) has the function.")
{
   Namespace *ns = Namespace::find(StringTable->insert(argv[1]));
   // An unknown namespace gives false before lookup is tried, so the null pointer is not used.
   return ns && ns->lookup(StringTable->insert(argv[2])) != nullptr;
}

ConsoleFunction(getModNameFromPath, const char *, 2, 2, "(string path)"
                " The mod (first folder below the main script folder) of a path.")
{
   StringTableEntry mod = Con::modNameOfPath(argv[1]);
   return mod ? mod : "";
}

ConsoleFunction(export, void, 2, 4, "(string pattern, string filename=\"\", bool append=false)"
                " Writes the global variables matching pattern to the console, or to a file "
                "in the preferences folder.")
{
   // A file name left out or empty sends the variables to the console, and the append flag then
   // plays no part.
   if (argc < 3 || !argv[2][0])
   {
      Con::getGlobalVars().exportVariables(argv[1], nullptr, false);
      return;
   }
   char expanded[1024];
   if (!Con::expandScriptPath(expanded, sizeof(expanded), argv[2]))
      return;
   // The expanded name is mapped into the preferences folder. Should expansion or mapping fail,
   // the function returns without writing anything.
   const char *path = getPrefsPath(expanded);
   if (!path)
      return;
   bool append = argc == 4 && argToBool(argv[3]);
   // The preferences folder may not exist yet.
   Platform::createPath(path);
   Con::getGlobalVars().exportVariables(argv[1], path, append);
}

ConsoleFunction(deleteVariables, void, 2, 2, "(string pattern)"
                " Deletes the global variables matching pattern.")
{
   Con::getGlobalVars().deleteVariables(argv[1]);
}

ConsoleFunction(trace, void, 2, 2, "(bool on)"
                " Switches the tracing of script calls on or off.")
{
   bool on = argToBool(argv[1]);
   Con::setTrace(on);
   Con::printMessage("Console trace is %s", on ? "on." : "off.");
}

ConsoleFunction(isPackage, bool, 2, 2, "(string packageName)"
                " True when a package of that name exists.")
{
   return Namespace::isPackage(StringTable->insert(argv[1]));
}

ConsoleFunction(activatePackage, void, 2, 2, "(string packageName)"
                " Layers the package's functions over the normal ones.")
{
   Namespace::activatePackage(StringTable->insert(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2, "(string packageName)"
                " Removes the package (and every package activated after it).")
{
   Namespace::deactivatePackage(StringTable->insert(argv[1]));
}

ConsoleFunction(backtrace, void, 1, 1, "()"
                " Prints the script call stack.")
{
   printBacktrace();
}

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1, "()"
                " True when the running script is an editor script (never here).")
{
   return false;
}

ConsoleFunction(isToolBuild, bool, 1, 1, "()"
                " True in a tools build (never here).")
{
   return false;
}

ConsoleFunction(isDebugBuild, bool, 1, 1, "()"
                " True in a debug build (false).")
{
   return false;
}

// --- running script files ----------------------------------------------------------------------

static S32 gExecDepth = 0;
// The deepest exec level that is not journalled merely because of its caller. exec compares its
// own depth with this number, which needs to start at 1 so that a first exec, at depth 1, is not
// taken for a nested one.
static S32 gJournalDepth = 1;

static bool endsWith(const char *s, const char *suffix)
{
   // The length test guards the pointer arithmetic: a suffix longer than the text would put the
   // start of the comparison ahead of s. Case is ignored.
   size_t n = strlen(s), m = strlen(suffix);
   return n >= m && strcasecmp(s + n - m, suffix) == 0;
}

/// The compiled file's extension for a script: ".edso" for editor scripts, else ".dso".
static const char *compiledExtension(const char *name)
{
   return (endsWith(name, ".ed.cs") || endsWith(name, ".ed.gui")) ? ".edso" : ".dso";
}

/// The version word at the start of a compiled file image; false when too short.
static bool compiledVersion(const std::vector<char> &image, U32 *version)
{
   // The version takes four bytes. exec skips exactly those when it hands the image to the loader,
   // so an image that passes here can be shortened by 4 without wrapping.
   if (image.size() < 4)
      return false;
   // Read as unsigned bytes, lowest first, so the value does not depend on the machine's byte
   // order and no byte is sign-extended. Bytes 2C 01 00 00 give 0x012C = 300.
   const U8 *b = (const U8 *)image.data();
   *version = b[0] | (b[1] << 8) | (b[2] << 16) | ((U32)b[3] << 24);
   return true;
}

// Picks the source or compiled form of the script and runs it. The order is: settle journalling,
// find the file, try the compiled form, serve journal playback, otherwise read or compile the
// source, then run. The result tells whether a script was handed over to run, not what the script
// returned.
ConsoleFunction(exec, bool, 2, 4, "(string fileName, bool nocalls=false, bool journalScript=false)"
                " Compiles and runs a script file (using its compiled \".dso\" when it is up to date).")
{
   bool noCalls = argc >= 3 && argToBool(argv[2]);
   bool journalArg = argc >= 4 && argToBool(argv[3]);

   // Restores the depth on every way out, the many early returns included. A missed decrement
   // would make later scripts look nested and could have them journalled by mistake.
   struct DepthGuard
   {
      DepthGuard() { gExecDepth++; }
      ~DepthGuard() { gExecDepth--; }
   } depthGuard;

   // Scripts that a journalled script executes are journalled too.
   bool journal = false;
   // A plain exec at depth 1 sets gJournalDepth to 2, so a script it runs at depth 2 is not above
   // it and stays plain too.
   if (gExecDepth > gJournalDepth)
      journal = true;
   else
      gJournalDepth = gExecDepth + 1;
   // Setting the mark to the current depth pulls in everything executed from here: journalling at
   // depth 1 leaves the mark at 1, and a nested exec at depth 2 finds 2 > 1. The next plain exec
   // at depth 1 raises the mark again.
   if (journalArg && !journal)
   {
      journal = true;
      gJournalDepth = gExecDepth;
   }

   char scriptName[1024];
   if (!Con::expandScriptPath(scriptName, sizeof(scriptName), argv[1]))
      return false;
   char fullName[1024];
   Platform::makeFullPath(scriptName, fullName, sizeof(fullName));

   const char *ext = strrchr(scriptName, '.');
   // A name without any dot is refused, since the extension is needed to decide about compiled
   // files below.
   if (!ext)
   {
      Con::printErrorOfType(ConsoleLogEntry::Script, "exec: invalid script file name %s.", scriptName);
      return false;
   }
   const char *dsoExt = compiledExtension(scriptName);

   // A script known neither as source nor compiled may live in the preferences folder.
   std::string source = fullName;
   bool inPrefs = false;
   // Both names are tested because a script may exist as a compiled file alone.
   if (!ScriptFiles::isKnownFile(source.c_str()) &&
       !ScriptFiles::isKnownFile((source + dsoExt).c_str()))
   {
      const char *rel = Platform::stripBasePath(fullName);
      // Only a plain relative path is looked up in the preferences folder. A path that is still
      // absolute, or contains "..", "./" or "~/", keeps its original name and can end as a missing
      // file.
      if (!Platform::isFullPath(rel) && !strstr(rel, "..") && !strstr(rel, "./") && !strstr(rel, "~/"))
         if (const char *prefs = getPrefsPath(rel))
         {
            source = prefs;
            inPrefs = true;
         }
   }
   const char *prefsRoot = getPrefsPath(nullptr);
   // Catches scripts named directly by their path inside the preferences folder, which the
   // fallback above does not mark. The prefix is compared without regard to case.
   if (prefsRoot && *prefsRoot && strncasecmp(source.c_str(), prefsRoot, strlen(prefsRoot)) == 0)
      inPrefs = true;

   // Compiled files are neither read nor written for mission files, journalled scripts, scripts
   // outside the base folder or in the preferences folder, or while $Scripts::ignoreDSOs is set.
   // These are compiled from source in memory on each run.
   bool useCompiled = strcasecmp(ext, ".mis") != 0 && !journal &&
                      !Con::getBoolVariable("$Scripts::ignoreDSOs", false) &&
                      !Platform::isFullPath(Platform::stripBasePath(source.c_str())) && !inPrefs;

   std::string dsoName = source + dsoExt;
   // A compiled name too long for its buffer: no compiled file for this script.
   if (dsoName.size() > 511)
      useCompiled = false;

   bool sourceKnown = ScriptFiles::isKnownFile(source.c_str());
   std::vector<char> compiled;
   bool haveCompiled = false;
   if (useCompiled && ScriptFiles::isKnownFile(dsoName.c_str()))
   {
      Platform::FileTime sourceTime = 0, dsoTime = 0;
      // Without a source there is nothing to compare with, so the compiled file counts as current.
      // Otherwise both times must be readable and the compiled file must be as new as the source
      // or newer; equal times are enough.
      bool upToDate = !sourceKnown ||
                      (Platform::getFileTimes(source.c_str(), nullptr, &sourceTime) &&
                       Platform::getFileTimes(dsoName.c_str(), nullptr, &dsoTime) &&
                       Platform::compareFileTimes(dsoTime, sourceTime) >= 0);
      U32 version = 0;
      if (upToDate && ScriptFiles::readKnownFile(dsoName.c_str(), compiled) && compiledVersion(compiled, &version))
      {
         // A compiled file from another version is passed over with a warning. If the source is
         // known, the code below then compiles it afresh over the same name.
         if (version != CodeBlock::Version)
            Con::printWarning("exec: Found an old DSO (%s, ver %d < %d), ignoring.", dsoName.c_str(),
                              (S32)version, (S32)CodeBlock::Version);
         else
            haveCompiled = true;
      }
   }

   // A journalled script comes from the journal while one plays, and goes into it while
   // one records.
   S32 journalMode = (journal && gGame) ? gGame->getJournalMode() : GameInterface::JournalOff;
   // A null stream means no journalling for this script, so the tests below need only look at the
   // stream and the mode.
   Stream *journalStream = journalMode != GameInterface::JournalOff ? GameInterface::getJournalStream() : nullptr;
   if (journalStream && journalMode == GameInterface::JournalPlay)
   {
      // The recording side writes the name with a limit of 255 characters, which with the
      // terminator fills this buffer exactly. Name, flag, size and text must be read in the order
      // they are written further down, or the rest of the journal is read out of step.
      char journalName[256];
      journalStream->readString(journalName);
      bool opened = false;
      journalStream->read(&opened);
      U32 size = 0;
      // A size larger than what the stream still holds means a damaged journal. Checking it before
      // the allocation keeps a bad number from asking for gigabytes.
      if (!opened || !journalStream->readU32(&size) ||
          size > journalStream->getStreamSize() - journalStream->getPosition())
      {
         Con::printError("Journal script read (failed) for %s", journalName);
         return false;
      }
      // The journal holds the text without a terminator; the extra zeroed byte supplies it for the
      // compiler.
      std::vector<char> journalText(size + 1, 0);
      if (size && !journalStream->read(size, journalText.data()))
      {
         Con::printError("Journal script read (failed) for %s", journalName);
         return false;
      }
      Con::printMessage("Executing (journal-read) %s.", scriptName);
      // The text comes from the journal, so the script file on disk is not read and may even have
      // changed since the recording. The file's name still goes in as the name of the block.
      CodeBlock *block = new CodeBlock;
      block->compileExec(StringTable->insert(source.c_str(), true), journalText.data(), noCalls, 0);
      return true;
   }

   std::vector<char> text;
   if (journalStream && journalMode == GameInterface::JournalSave && !haveCompiled)
   {
      // The flag is written even when the source can't be read, so that playback fails at the same
      // call and the stream stays in step.
      bool opened = sourceKnown && ScriptFiles::readKnownFile(source.c_str(), text);
      journalStream->writeString(scriptName, 255);
      journalStream->write(opened);
      if (opened)
      {
         journalStream->writeU32((U32)text.size());
         if (!text.empty())
            journalStream->write((U32)text.size(), text.data());
      }
   }
   if (!haveCompiled && sourceKnown)
   {
      // A text already loaded for the journal is not read again. An empty file is treated as
      // invalid, the same as one that can't be read.
      if ((text.empty() && !ScriptFiles::readKnownFile(source.c_str(), text)) || text.empty())
      {
         Con::printError("exec: invalid script file %s.", scriptName);
         return false;
      }
      // Added after the journal has been written, so the recorded size does not include the
      // terminator.
      text.push_back(0);
      if (useCompiled)
      {
         Con::printMessage("Compiling %s...", scriptName);
         // This block serves only to write the compiled file and is deleted at once; the one that
         // runs is made below from the file's contents.
         CodeBlock *writer = new CodeBlock;
         writer->compile(dsoName.c_str(), StringTable->insert(source.c_str(), true), text.data());
         delete writer;
         // A failed compilation leaves an older compiled file, when there is one, to run.
         U32 version = 0;
         // The file just written is read back, so a first run goes through the same loading step
         // as later ones. Without a readable file of at least four bytes, exec gives up.
         if (!ScriptFiles::readKnownFile(dsoName.c_str(), compiled) || !compiledVersion(compiled, &version))
            return false;
         haveCompiled = true;
      }
   }

   StringTableEntry blockFile = StringTable->insert(source.c_str(), true);
   if (haveCompiled)
   {
      Con::printMessage("Loading compiled script %s.", scriptName);
      CodeBlock *block = new CodeBlock;
      // The loader gets the image behind its four-byte version word, which was checked above. A
      // block that fails to load is deleted here; one that is handed to exec or compileExec is not
      // touched again by this function.
      if (!block->readFromMemory(blockFile, (const U8 *)compiled.data() + 4, (U32)compiled.size() - 4))
      {
         delete block;
         // A damaged compiled file (the loader has warned): run the source instead.
         text.clear();
         // The source may not have been read yet, since an up-to-date compiled file skips that
         // step. A script that exists in compiled form alone has nothing to fall back on.
         if (!sourceKnown || !ScriptFiles::readKnownFile(source.c_str(), text) || text.empty())
            return false;
         text.push_back(0);
         Con::printMessage("Executing %s.", scriptName);
         CodeBlock *fromSource = new CodeBlock;
         fromSource->compileExec(blockFile, text.data(), noCalls, 0);
         return true;
      }
      block->exec(0, blockFile, nullptr, 0, nullptr, noCalls, nullptr, 0);
      return true;
   }
   // Reached without a compiled image. text is filled only when the source was read, and by then
   // it holds at least one character and the terminator; if it is empty, the script was found in
   // neither form.
   if (!text.empty())
   {
      Con::printMessage("Executing %s.", scriptName);
      CodeBlock *block = new CodeBlock;
      block->compileExec(blockFile, text.data(), noCalls, 0);
      return true;
   }
   Con::printWarningOfType(ConsoleLogEntry::Script, "Missing file: %s!", scriptName);
   return false;
}

ConsoleFunction(compile, bool, 2, 2, "(string fileName)"
                " Compiles a script file to its \".dso\" without running it.")
{
   char scriptName[1024];
   if (!Con::expandScriptPath(scriptName, sizeof(scriptName), argv[1]))
      return false;
   char fullName[1024];
   Platform::makeFullPath(scriptName, fullName, sizeof(fullName));
   // The compiled name is the full script name with the second extension added, not exchanged:
   // "main.cs" becomes "main.cs.dso". exec builds the name the same way, which is how it finds the
   // file.
   std::string dsoName = std::string(fullName) + compiledExtension(fullName);

   std::vector<char> text;
   // Unlike exec, this looks neither at file times nor at the preferences folder: the named source
   // is compiled whenever it can be read and is not empty.
   if (!ScriptFiles::readKnownFile(fullName, text) || text.empty())
   {
      Con::printError("compile: invalid script file %s.", scriptName);
      return false;
   }
   text.push_back(0);
   Con::printMessage("Compiling %s...", scriptName);
   CodeBlock *writer = new CodeBlock;
   bool ok = writer->compile(dsoName.c_str(), StringTable->insert(fullName, true), text.data());
   delete writer;
   return ok;
}

ConsoleFunction(getDSOPath, const char *, 2, 2, "(string scriptFileName)"
                " The folder where the script's compiled file is kept.")
{
   char scriptName[1024];
   if (!Con::expandScriptPath(scriptName, sizeof(scriptName), argv[1]) || !scriptName[0])
      return "";
   char fullName[1024];
   Platform::makeFullPath(scriptName, fullName, sizeof(fullName));
   const char *slash = strrchr(fullName, '/');
   if (!slash)
      return "";
   // The folder is put in the string table because fullName is a local buffer that is gone after
   // the return. The slash itself is left out: "/game/main.cs" gives "/game".
   return StringTable->insertWithLength(fullName, (S32)(slash - fullName), true);
}

ConsoleFunctionGroupEnd(MetaScripting);

// === utilities ===================================================================================

ConsoleFunction(NextToken, const char *, 4, 4, "(string str, string token, string delim)"
                " Splits off the first token of str (delimited by any character of delim), "
                "stores it in the variable named token and returns the rest.")
{
   char *str = const_cast<char *>(argv[1]);
   const char *token = argv[2];
   const char *delim = argv[3];

   // Leading delimiters are skipped, so a token comes out empty only when no other characters are
   // left.
   while (*str && strchr(delim, *str))
      str++;
   char *tokStart = str;
   while (*str && !strchr(delim, *str))
      str++;
   if (*str)
   {
      *str++ = 0;
      // The whole run of delimiters behind the token is skipped as well: "a,,b" split at ","
      // stores "a" and returns "b", with no empty token between. A script can therefore loop until
      // the rest is "".
      while (*str && strchr(delim, *str))
         str++;
   }
   // Within a script function the token becomes a local variable of the caller; outside any
   // function there is no frame to hold it, so it becomes global.
   if (Con::getFrameDepth() > 0)
      Con::setLocalVariable(token, tokStart);
   else
      Con::setGlobalVariable(token, tokStart);
   return returnCopy(str);
}

ConsoleFunction(setEchoFileLoads, void, 2, 2, "(bool echo)"
                " Prints every file the resource manager opens while on.")
{
   // The setting is silently dropped when there is no resource manager.
   if (gResourceManager)
      gResourceManager->setEchoFileLoads(argToBool(argv[1]));
}

ConsoleFunction(activateDirectInput, void, 1, 1, "()"
                " Resumes the polling of the input devices.")
{
   // Resumes only when polling is suspended, so repeated calls from scripts have no further
   // effect.
   if (!Input::isDirectInputActive())
      Input::resumeDirectInput();
}

ConsoleFunction(deactivateDirectInput, void, 1, 1, "()"
                " Suspends the polling of the input devices.")
{
   if (Input::isDirectInputActive())
      Input::suspendDirectInput();
}

ConsoleFunction(getClipboard, const char *, 1, 1, "()"
                " The text on the system clipboard.")
{
   return Platform::readClipboardText();
}

ConsoleFunction(setClipboard, bool, 2, 2, "(string text)"
                " Puts the text on the system clipboard.")
{
   return Platform::writeClipboardText(argv[1]);
}

ConsoleFunction(quit, void, 1, 1, "()"
                " Ends the game after the current frame.")
{
   Platform::postQuit(0);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2, "(string message)"
                " Shows the message as a fatal error and ends the program.")
{
   AssertISV(false, argv[1]);
}

ConsoleFunction(gotoWebPage, void, 2, 2, "(string address)"
                " Opens the address in the web browser.")
{
   const char *addr = argv[1];
   std::string url;
   if (strstr(addr, "://"))
      url = addr;
   else if (Platform::isFile(addr) || Platform::isDirectory(addr))
   {
      if (addr[0] == '/')
         url = std::string("file://") + addr;
      else
         url = std::string("file://") + Platform::getCurrentDirectory() + "/" + addr;
   }
   else
      url = std::string("http://") + addr;
   // Longer addresses are cut to 2047 characters, and the cut form is what the browser receives
   // and the error shows.
   if (url.size() > 2047)
      url.resize(2047);

   if (!Platform::openWebBrowser(url.c_str()))
      Con::printError("gotoWebPage - could not start the web browser for %s", url.c_str());
}
