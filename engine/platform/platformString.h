#pragma once
// Everyday string, character, number, time and process helpers. The engine calls these
// rather than the C library so that every bound and every engine rule lives in one place.
#include <cstdarg>
#include "platform/types.h"

namespace Platform
{
   // --- C library equivalents --------------------------------------------------------
   char*       strcat(char* dst, const char* src);
   char*       strncat(char* dst, const char* src, dsize_t n);
   S32         strcmp(const char* a, const char* b);
   S32         stricmp(const char* a, const char* b);
   S32         strncmp(const char* a, const char* b, dsize_t n);
   S32         strnicmp(const char* a, const char* b, dsize_t n);
   S32         wcscmp(const UTF16* a, const UTF16* b);
   char*       strcpy(char* dst, const char* src);
   char*       strncpy(char* dst, const char* src, dsize_t n);
   dsize_t     strlen(const char* s);
   char*       strupr(char* s);
   char*       strlwr(char* s);
   const char* strchr(const char* s, S32 c);
   char*       strchr(char* s, S32 c);
   const char* strrchr(const char* s, S32 c);
   char*       strrchr(char* s, S32 c);
   dsize_t     strcspn(const char* s, const char* reject);
   const char* strstr(const char* s, const char* find);
   char*       strstr(char* s, const char* find);
   char*       strtok(char* s, const char* delim);
   S32         atoi(const char* s);
   void        qsort(void* base, dsize_t count, dsize_t size, int (*cmp)(const void*, const void*));
   S32         printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

   // --- Engine string and number functions -------------------------------------------
   /// Concatenates texts (the list ends with a null pointer) into buffer; at most size-1
   /// characters, always terminated. Returns buffer.
   char* strcatList(char* buffer, dsize_t size, ...);
   /// C's strtod of a whole text (hexadecimal, "inf" and "nan" too); a null text reads 0.
   F64   strtod(const char* s);
   /// C's atof (strtod's reading) as a float.
   F32   atof(const char* s);
   /// "true" in any case, else atof(text) != 0.
   bool  parseBool(const char* s);
   /// Writes the decimal text of value into buffer (12 bytes suffice); returns its length.
   S32   itoa(S32 value, char* buffer);
   bool  isalnum(S32 c);
   bool  isalpha(S32 c);
   bool  isspace(S32 c);
   bool  isdigit(S32 c);
   S32   toupper(S32 c);
   S32   tolower(S32 c);
   /// Bounded formatting: never writes past size bytes and always terminates (when size > 0).
   /// Returns the number of characters written (not counting the terminator).
   S32   sprintf(char* buffer, dsize_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
   S32   vsprintf(char* buffer, dsize_t size, const char* fmt, va_list args);
   /// Scans with the C library; a format with more than 20 conversions scans nothing (0).
   S32   sscanf(const char* text, const char* fmt, ...);
   /// A heap copy (new[]; free with delete[]). Null gives null.
   char* strdup(const char* s, const char* fileName = nullptr, U32 line = 0);

   // --- Time ---------------------------------------------------------------------------
   struct LocalTime
   {
      U8   sec;      ///< 0-59
      U8   min;      ///< 0-59
      U8   hour;     ///< 0-23
      U8   month;    ///< 0-11
      U8   monthday; ///< 1-31
      U8   weekday;  ///< 0 Sunday
      U16  year;     ///< years since 1900
      U16  yearday;  ///< 0-365
      bool isdst;
   };
   U32  getRealMilliseconds();
   U32  getTickCount(); ///< same clock as getRealMilliseconds
   U32  getGameMilliseconds();
   void advanceGameMilliseconds(U32 delta);
   void getLocalTime(LocalTime& out);
   U32  getTime(); ///< seconds since 1970, low 32 bits
   void sleep(U32 ms);

   // --- Process control ----------------------------------------------------------------
   /// Asks the platform step for a quit event. The request is kept until taken.
   void postQuit(S32 exitCode);
   /// True once after postQuit; gives the code. Called by the platform step.
   bool takeQuitRequest(S32* exitCode);
   [[noreturn]] void exitProcessNow(S32 exitCode);
   void debugPrintLine(const char* text);
   void debugBreak();
}

/// Name of a font character set (0 "ansi" ... 18 "baltic"); "" for an unknown number.
const char* getCharSetName(U32 charSet);

// --- Delimited items -----------------------------------------------------------------------
// A text is split into items at any of the separator characters. Results are kept in one
// shared buffer (sized to the result) that the next call overwrites; main thread only.
const char* getDelimitedItem(const char* text, S32 index, const char* separators);
const char* getDelimitedItems(const char* text, S32 first, S32 last, const char* separators);
U32         countDelimitedItems(const char* text, const char* separators);
const char* setDelimitedItem(const char* text, S32 index, const char* replacement, const char* separators);
const char* removeDelimitedItem(const char* text, S32 index, const char* separators);

namespace Platform
{
/// The value of the plain decimal at p (digits with at most one point, no sign, no exponent,
/// then a character that is no digit, point, "e" or "x") when it has at most 15 significant
/// digits and 22 after the point: its digits as a whole number divided by an exact power of
/// ten, one correctly rounded step, so the double strtod reads. False, with value untouched,
/// for any other text.
inline bool plainDecimal(const char* p, F64& value)
{
   static constexpr F64 kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
   if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
      return false;
   U64 digits = 0;
   U32 count = 0;   // significant digits (from the first that is not zero)
   while (*p >= '0' && *p <= '9' && count < 16)
   {
      digits = digits * 10 + (U64)(*p++ - '0');
      count += digits != 0;
   }
   U32 places = 0;
   if (*p == '.')
   {
      const char* point = p++;
      while (*p >= '0' && *p <= '9' && count < 16)
      {
         digits = digits * 10 + (U64)(*p++ - '0');
         count += digits != 0;
      }
      places = (U32)(p - point - 1);
   }
   if (count > 15 || places > 22 || (*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' || *p == 'x' ||
       *p == 'X')
      return false;
   value = (F64)digits / kPowersOfTen[places];
   return true;
}

/// Where the number of a text begins, past C's white space and one sign (neg: it was "-").
inline const char* numberStart(const char* s, bool& neg)
{
   while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\f' || *s == '\v')
      s++;
   neg = *s == '-';
   return s + (*s == '+' || *s == '-');
}
}   // namespace Platform

// --- Short names used across the engine ------------------------------------------------
inline char*       dStrcat(char* d, const char* s) { return Platform::strcat(d, s); }
inline char*       dStrncat(char* d, const char* s, dsize_t n) { return Platform::strncat(d, s, n); }
inline S32         dStrcmp(const char* a, const char* b) { return Platform::strcmp(a, b); }
inline S32         dStricmp(const char* a, const char* b) { return Platform::stricmp(a, b); }
inline S32         dStrncmp(const char* a, const char* b, dsize_t n) { return Platform::strncmp(a, b, n); }
inline S32         dStrnicmp(const char* a, const char* b, dsize_t n) { return Platform::strnicmp(a, b, n); }
inline char*       dStrcpy(char* d, const char* s) { return Platform::strcpy(d, s); }
inline char*       dStrncpy(char* d, const char* s, dsize_t n) { return Platform::strncpy(d, s, n); }
inline dsize_t     dStrlen(const char* s) { return Platform::strlen(s); }
inline char*       dStrupr(char* s) { return Platform::strupr(s); }
inline char*       dStrlwr(char* s) { return Platform::strlwr(s); }
inline const char* dStrchr(const char* s, S32 c) { return Platform::strchr(s, c); }
inline char*       dStrchr(char* s, S32 c) { return Platform::strchr(s, c); }
inline const char* dStrrchr(const char* s, S32 c) { return Platform::strrchr(s, c); }
inline char*       dStrrchr(char* s, S32 c) { return Platform::strrchr(s, c); }
inline dsize_t     dStrcspn(const char* s, const char* r) { return Platform::strcspn(s, r); }
inline const char* dStrstr(const char* s, const char* f) { return Platform::strstr(s, f); }
inline char*       dStrstr(char* s, const char* f) { return Platform::strstr(s, f); }
inline char*       dStrtok(char* s, const char* d) { return Platform::strtok(s, d); }
inline S32         dAtoi(const char* s) { return Platform::atoi(s); }
inline F32         dAtof(const char* s) { return Platform::atof(s); }
inline bool        dAtob(const char* s) { return Platform::parseBool(s); }
inline S32         dItoa(S32 v, char* b) { return Platform::itoa(v, b); }
inline bool        dIsalnum(S32 c) { return Platform::isalnum(c); }
inline bool        dIsalpha(S32 c) { return Platform::isalpha(c); }
inline bool        dIsspace(S32 c) { return Platform::isspace(c); }
inline bool        dIsdigit(S32 c) { return Platform::isdigit(c); }
inline S32         dToupper(S32 c) { return Platform::toupper(c); }
inline S32         dTolower(S32 c) { return Platform::tolower(c); }
inline char*       dStrdup(const char* s) { return Platform::strdup(s); }
#define dSprintf  Platform::sprintf
#define dVsprintf Platform::vsprintf
#define dSscanf   Platform::sscanf
#define dPrintf   Platform::printf
