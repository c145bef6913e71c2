// Everyday string, character, number, time and process helpers.
#include "platform/platformString.h"
#include "platform/platformAssert.h"
#include "platform/tickCountSeam.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <string>
#include <strings.h>
#include <time.h>
#include <unistd.h>
#include <signal.h>

namespace Platform
{
// Wraps C library calls under engine names and adds bounded formatting, fast number parsing,
// clocks, a quit flag and editing of separator-delimited text. Number parsing tries a short path
// for plain text and hands the rest to the C library. The delimited-item functions share one
// static result buffer: skipItems finds an item's start, itemEnd its end, and the returned pointer
// holds only until the next call that writes that buffer, so callers copy what they keep. Game
// time and the quit request are file-level atomics, changed only through the functions here.
char* strcat(char* dst, const char* src) { return ::strcat(dst, src); }
char* strncat(char* dst, const char* src, dsize_t n) { return ::strncat(dst, src, n); }
S32 strcmp(const char* a, const char* b) { return ::strcmp(a, b); }
S32 stricmp(const char* a, const char* b)
{
   // Reading bytes as unsigned matters because tolower is undefined for negative values other than
   // EOF, which a signed char above 0x7F would produce.
   const unsigned char* p = (const unsigned char*)a;
   const unsigned char* q = (const unsigned char*)b;
   for (;; p++, q++)
   {
      int c1 = ::tolower(*p), c2 = ::tolower(*q);
      if (c1 != c2) return c1 - c2;
      // Both characters are equal here, so a zero means both texts ended together. If only one
      // ends, the line above has already returned, and the shorter text sorts first.
      if (!c1) return 0;
   }
}
S32 strncmp(const char* a, const char* b, dsize_t n) { return ::strncmp(a, b, n); }
S32 strnicmp(const char* a, const char* b, dsize_t n)
{
   const unsigned char* p = (const unsigned char*)a;
   const unsigned char* q = (const unsigned char*)b;
   for (; n; n--, p++, q++)
   {
      int c1 = ::tolower(*p), c2 = ::tolower(*q);
      if (c1 != c2) return c1 - c2;
      if (!c1) return 0;
   }
   // Reached when n characters matched, and also for n of 0, which compares as equal.
   return 0;
}
S32 wcscmp(const UTF16* a, const UTF16* b)
{
   // Testing only a for the terminator is enough: if b ends first, its zero differs from *a and
   // stops the loop.
   while (*a && *a == *b) { a++; b++; }
   return S32(*a) - S32(*b);
}
char* strcpy(char* dst, const char* src) { return ::strcpy(dst, src); }
char* strncpy(char* dst, const char* src, dsize_t n) { return ::strncpy(dst, src, n); }
dsize_t strlen(const char* s) { return ::strlen(s); }
char* strupr(char* s)
{
   for (char* p = s; *p; p++) *p = char(::toupper((unsigned char)*p));
   return s;
}
char* strlwr(char* s)
{
   for (char* p = s; *p; p++) *p = char(::tolower((unsigned char)*p));
   return s;
}
const char* strchr(const char* s, S32 c) { return ::strchr(s, c); }
char* strchr(char* s, S32 c) { return ::strchr(s, c); }
const char* strrchr(const char* s, S32 c) { return ::strrchr(s, c); }
char* strrchr(char* s, S32 c) { return ::strrchr(s, c); }
dsize_t strcspn(const char* s, const char* reject) { return ::strcspn(s, reject); }
const char* strstr(const char* s, const char* find) { return ::strstr(s, find); }
char* strstr(char* s, const char* find) { return ::strstr(s, find); }
char* strtok(char* s, const char* delim) { return ::strtok(s, delim); }
// The value of plain decimal text, the usual case of a number argument: up to nine digits
// after an optional minus, then anything but a digit (read as strtol reads it).
static bool plainInt(const char* s, S32& value)
{
   const char* p = s + (*s == '-');
   const char* digits = p;
   value = 0;
   while (*p >= '0' && *p <= '9' && p - digits < 9)
      value = value * 10 + (*p++ - '0');
   // Refuses text with no digits and text with a tenth digit. Nine digits reach at most 999999999,
   // which fits S32, so the loop cannot overflow; "1234567890" goes to strtol instead, as do
   // leading blanks and a plus sign.
   if (p == digits || (*p >= '0' && *p <= '9'))
      return false;
   if (*s == '-')
      value = -value;
   return true;
}
S32 atoi(const char* s)
{
   S32 value;
   if (!s)
      return 0;
   return plainInt(s, value) ? value : S32(::strtol(s, nullptr, 10));
}
void qsort(void* base, dsize_t count, dsize_t size, int (*cmp)(const void*, const void*)) { ::qsort(base, count, size, cmp); }
S32 printf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   S32 n = ::vprintf(fmt, args);
   va_end(args);
   return n;
}

// Overwrites the buffer with the listed texts joined together. The list must end with a null const
// char pointer, since that is what stops the loop. One byte is kept for the terminator, so size 4
// with "ab" and "cd" gives "abc".
char* strcatList(char* buffer, dsize_t size, ...)
{
   if (!buffer || size == 0) return buffer;
   dsize_t used = 0;
   va_list args;
   va_start(args, size);
   for (const char* s = va_arg(args, const char*); s; s = va_arg(args, const char*))
   {
      while (*s && used + 1 < size) buffer[used++] = *s++;
      if (used + 1 >= size) break;
   }
   va_end(args);
   buffer[used] = 0;
   return buffer;
}

F64 strtod(const char* s)
{
   if (!s)
      return 0.0;
   // The texts numbers are written as, without the general parser.
   bool neg;
   const char* p = numberStart(s, neg);
   F64 v;
   if (plainDecimal(p, v))
      return neg ? -v : v;
   // The general parser starts again from s, not p, so it reads the sign itself and neg is not
   // applied.
   return ::strtod(s, nullptr);
}

F32 atof(const char* s)
{
   return F32(strtod(s));
}

bool parseBool(const char* s)
{
   if (!s) return false;
   if (stricmp(s, "true") == 0) return true;
   // Any other text is true only when its number is still non-zero after narrowing to F32, so
   // "0.5" is true and "0" is false.
   return atof(s) != 0.0f;
}

// Returns the length without the terminator. The buffer needs up to 12 bytes, for "-2147483648"
// and its terminator.
S32 itoa(S32 value, char* buffer)
{
   // Digits least significant first, then reversed; unsigned arithmetic keeps S32_MIN right.
   U32 mag = value < 0 ? 0u - U32(value) : U32(value);
   S32 n = 0;
   // The do loop runs at least once, so 0 yields "0". For -120 it writes "021", the sign makes
   // "021-", and the reversal gives "-120" with a length of 4.
   do { buffer[n++] = char('0' + mag % 10); mag /= 10; } while (mag);
   if (value < 0) buffer[n++] = '-';
   buffer[n] = 0;
   for (S32 i = 0, j = n - 1; i < j; i++, j--) { char t = buffer[i]; buffer[i] = buffer[j]; buffer[j] = t; }
   return n;
}

// The mask keeps the argument within 0 to 255, as the ctype functions require, so a negative char
// such as -23 is looked up as 233.
bool isalnum(S32 c) { return ::isalnum(c & 0xFF) != 0; }
bool isalpha(S32 c) { return ::isalpha(c & 0xFF) != 0; }
bool isspace(S32 c) { return ::isspace(c & 0xFF) != 0; }
bool isdigit(S32 c) { return ::isdigit(c & 0xFF) != 0; }
S32 toupper(S32 c) { return ::toupper(c & 0xFF); }
S32 tolower(S32 c) { return ::tolower(c & 0xFF); }

S32 vsprintf(char* buffer, dsize_t size, const char* fmt, va_list args)
{
   if (!buffer || size == 0) return 0;
   int n = ::vsnprintf(buffer, size, fmt, args);
   if (n < 0) { buffer[0] = 0; return 0; }
   // vsnprintf reports the length the full text would have had. Callers get the number of
   // characters stored: 12 characters into a buffer of 8 return 7.
   if (dsize_t(n) >= size) return S32(size - 1);
   return n;
}

S32 sprintf(char* buffer, dsize_t size, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   S32 n = vsprintf(buffer, size, fmt, args);
   va_end(args);
   return n;
}

S32 sscanf(const char* text, const char* fmt, ...)
{
   if (!text || !fmt) return 0;
   // Counts each percent sign except the pair "%%", so a suppressed conversion such as "%*d"
   // counts too. A format with more than 20 is refused with 0, before any argument is touched.
   U32 conversions = 0;
   for (const char* p = fmt; *p; p++)
   {
      if (*p != '%') continue;
      if (p[1] == '%') { p++; continue; }
      conversions++;
   }
   if (conversions > 20) return 0;
   va_list args;
   va_start(args, fmt);
   S32 n = ::vsscanf(text, fmt, args);
   va_end(args);
   return n;
}

char* strdup(const char* s, const char*, U32)
{
   if (!s) return nullptr;
   dsize_t n = ::strlen(s) + 1;
   // The copy comes from new[], so the caller owns it and releases it with delete[].
   char* r = new char[n];
   ::memcpy(r, s, n);
   return r;
}

// --- time ---------------------------------------------------------------------------------
static std::atomic<U32> sGameMilliseconds{0};

U32 getRealMilliseconds()
{
   timespec ts;
   // The monotonic clock does not jump when the system date is changed. The result wraps after
   // 2^32 ms, about 49.7 days, so compare readings by unsigned subtraction.
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return U32(U64(ts.tv_sec) * 1000u + U64(ts.tv_nsec) / 1000000u);
}
#ifdef ORVANE_TEST_SEAMS
static std::atomic<bool> sTickCountPinned{false};
static std::atomic<U32> sPinnedTickCount{0};
void pinTickCount(bool pinned, U32 ms)
{
   // The value is stored before the flag, so a thread that sees pinning switched on also sees the
   // new count.
   sPinnedTickCount = ms;
   sTickCountPinned = pinned;
}
U32 getTickCount() { return sTickCountPinned ? sPinnedTickCount.load() : getRealMilliseconds(); }
#else
U32 getTickCount() { return getRealMilliseconds(); }
#endif
U32 getGameMilliseconds() { return sGameMilliseconds.load(); }
void advanceGameMilliseconds(U32 delta) { sGameMilliseconds += delta; }

void getLocalTime(LocalTime& out)
{
   time_t now = ::time(nullptr);
   struct tm t;
   localtime_r(&now, &t);
   out.sec = U8(t.tm_sec);
   out.min = U8(t.tm_min);
   out.hour = U8(t.tm_hour);
   // Fields keep the struct tm conventions: month counts from 0, year from 1900 and yearday from
   // 0.
   out.month = U8(t.tm_mon);
   out.monthday = U8(t.tm_mday);
   out.weekday = U8(t.tm_wday);
   out.year = U16(t.tm_year);
   out.yearday = U16(t.tm_yday);
   out.isdst = t.tm_isdst > 0;
}
U32 getTime() { return U32(U64(::time(nullptr)) & 0xFFFFFFFFu); }
void sleep(U32 ms)
{
   timespec ts;
   ts.tv_sec = ms / 1000;
   ts.tv_nsec = long(ms % 1000) * 1000000L;
   // When a signal interrupts it, nanosleep writes the remaining time back into ts, so the loop
   // sleeps only the rest.
   while (nanosleep(&ts, &ts) != 0) {}
}

// --- process control -----------------------------------------------------------------------
static std::atomic<bool> sQuitPosted{false};
static std::atomic<S32> sQuitCode{0};

void postQuit(S32 exitCode)
{
   // The code goes in before the flag, so whoever takes the request finds its code already set.
   sQuitCode = exitCode;
   sQuitPosted = true;
}
bool takeQuitRequest(S32* exitCode)
{
   // The exchange reads and clears the flag in one step, so a request is taken once. Posts made
   // before a take merge into one, with the latest code.
   if (!sQuitPosted.exchange(false)) return false;
   if (exitCode) *exitCode = sQuitCode.load();
   return true;
}
void exitProcessNow(S32 exitCode)
{
   // _exit skips atexit handlers, static destructors and stdio flushing, so buffered output would
   // be lost without these calls.
   fflush(stdout);
   fflush(stderr);
   _exit(exitCode);
}
void debugPrintLine(const char* text)
{
   fprintf(stderr, "%s\n", text ? text : "");
}
void debugBreak() { ::raise(SIGTRAP); }
} // namespace Platform

// --- character sets ----------------------------------------------------------------------------
const char* getCharSetName(U32 charSet)
{
   static const char* const names[] = {
      "ansi", "symbol", "shiftjis", "hangeul", "hangul", "gb2312", "chinesebig5",
      "oem", "johab", "hebrew", "arabic", "greek", "turkish", "vietnamese", "thai",
      "easteurope", "russian", "mac", "baltic" };
   if (charSet < sizeof(names) / sizeof(names[0])) return names[charSet];
   AssertFatal(false, "getCharSetName - unknown charset! Update table in platformString.cc!");
   return "";
}

// --- delimited items --------------------------------------------------------------------------
// One shared result buffer, sized to each result (no cut at a fixed length).
static std::string& itemBuffer()
{
   static std::string buf;
   return buf;
}

static const char* setResult(const char* start, dsize_t len)
{
   std::string& b = itemBuffer();
   b.assign(start, len);
   return b.c_str();
}

// strchr also matches the terminator of seps, so without the test on c the end of the text would
// count as a separator.
static inline bool isSep(char c, const char* seps) { return c && ::strchr(seps, c) != nullptr; }

// Moves past `count` items; false when the text ends before the needed separators.
// On return *p is the start of the wanted item; *found counts separators passed.
static bool skipItems(const char*& p, S32 count, const char* seps, S32* found = nullptr)
{
   S32 n = 0;
   while (n < count)
   {
      while (*p && !isSep(*p, seps)) p++;
      // For "a b" and a count of 3, this leaves p at the end and reports 1 separator passed, which
      // setDelimitedItem uses to work out its padding.
      if (!*p) { if (found) *found = n; return false; }
      p++;
      n++;
   }
   if (found) *found = n;
   return true;
}

static const char* itemEnd(const char* p, const char* seps)
{
   while (*p && !isSep(*p, seps)) p++;
   return p;
}

// Adjacent separators enclose an empty item: item 1 of "a", two blanks and "b" is empty. An index
// past the end gives an empty text as well.
const char* getDelimitedItem(const char* text, S32 index, const char* seps)
{
   if (!text || !seps || index < 0) return setResult("", 0);
   const char* p = text;
   if (!skipItems(p, index, seps)) return setResult("", 0);
   return setResult(p, dsize_t(itemEnd(p, seps) - p));
}

const char* getDelimitedItems(const char* text, S32 first, S32 last, const char* seps)
{
   if (!text || !seps || last < first || last < 0) return setResult("", 0);
   if (first < 0) first = 0;
   const char* p = text;
   if (!skipItems(p, first, seps)) return setResult("", 0);
   const char* start = p;
   // From the first item, last - first more separators lead to the last one. For items 1 to 2 of
   // "a b c d", start is at "b", one separator leads to "c", and the result is "b c".
   skipItems(p, last - first, seps); // running out simply takes the rest
   return setResult(start, dsize_t(itemEnd(p, seps) - start));
}

U32 countDelimitedItems(const char* text, const char* seps)
{
   if (!text || !*text || !seps) return 0;
   U32 count = 0;
   const char* p = text;
   for (; *p; p++)
      if (isSep(*p, seps)) count++;
   // A trailing separator opens no further item: "a b" and "a b " both count 2. Reading p[-1] is
   // valid because empty text returned earlier.
   if (!isSep(p[-1], seps)) count++;
   return count;
}

const char* setDelimitedItem(const char* text, S32 index, const char* replacement, const char* seps)
{
   if (!text) text = "";
   if (!replacement) replacement = "";
   if (!seps || !*seps || index < 0) return setResult(text, ::strlen(text));
   const char* p = text;
   S32 found = 0;
   std::string out;
   if (skipItems(p, index, seps, &found))
   {
      out.assign(text, dsize_t(p - text));
      out += replacement;
      out += itemEnd(p, seps);
   }
   else
   {
      out.assign(text);
      // Pads with the first separator until the index exists. Setting item 3 of "a b" to "x" has
      // found 1, so two blanks are added and item 2 becomes empty.
      out.append(dsize_t(index - found), seps[0]);
      out += replacement;
   }
   // The result is built apart and swapped in last, because text or replacement may point into the
   // shared buffer from an earlier call.
   itemBuffer().swap(out);
   return itemBuffer().c_str();
}

// When there is nothing to remove, the caller's own pointer comes back, null included, rather than
// a copy in the shared buffer.
const char* removeDelimitedItem(const char* text, S32 index, const char* seps)
{
   if (!text || !seps || index < 0) return text;
   const char* p = text;
   if (!skipItems(p, index, seps)) return text;
   const char* start = p;
   const char* end = itemEnd(p, seps);
   // Exactly one separator goes with the item. Removing item 1 of "a b c" gives "a c", removing
   // item 2 gives "a b", and removing a sole item leaves an empty text.
   if (*end)
      end++;          // drop the separator after the item
   else if (index > 0)
      start--;        // last item: drop the separator before it
   std::string out(text, dsize_t(start - text));
   out += end;
   itemBuffer().swap(out);
   return itemBuffer().c_str();
}
