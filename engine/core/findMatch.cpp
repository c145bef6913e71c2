// Wildcard matching. A '*' tries each occurrence of the character that follows it; failed
// (position, text position) pairs after a '*' are remembered so a pattern with many stars
// runs in polynomial time, and an explicit stack keeps long patterns off the call stack.
#include "core/findMatch.h"
#include <cstring>
#include <string>
#include <unordered_set>

namespace
{
   inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }
   inline bool sameChar(char a, char b, bool cs) { return cs ? a == b : upperAscii(a) == upperAscii(b); }

   struct StarFrame
   {
      U32 starPos;  // index of the '*' in the pattern
      U32 current;  // text index of the occurrence being tried
      U32 next;     // where the search for the next occurrence starts
   };

   // Next text index >= from holding c (the terminator is found at the end); -1 when none.
   S64 findOccurrence(const char* t, U32 tlen, U32 from, char c, bool cs)
   {
      if (c == 0) return from <= tlen ? S64(tlen) : -1;
      for (U32 i = from; i < tlen; i++)
         if (sameChar(t[i], c, cs)) return S64(i);
      return -1;
   }
}

bool FindMatch::wildcardMatch(const char* p, const char* t, bool cs)
{
   if (!p || !t) return false;
   const U32 tlen = U32(std::strlen(t));
   std::unordered_set<U64> failed; // (pattern index after '*') << 32 | text index
   Vector<StarFrame> stack;
   U32 pi = 0, ti = 0;

   for (;;)
   {
      bool fail = false;
      // Match plainly until a '*', the end, or a mismatch.
      for (;;)
      {
         if (p[pi] == 0) { if (t[ti] == 0) return true; fail = true; break; }
         if (t[ti] == 0) { fail = true; break; }
         if (p[pi] == '*')
         {
            StarFrame f;
            f.starPos = pi;
            f.current = 0;
            f.next = ti;
            stack.push_back(f);
            break;
         }
         if (p[pi] == '?' || sameChar(p[pi], t[ti], cs)) { pi++; ti++; continue; }
         fail = true;
         break;
      }
      if (fail)
      {
         if (stack.empty()) return false;
         StarFrame& top = stack.last();
         failed.insert((U64(top.starPos + 1) << 32) | top.current);
      }
      // Try the next occurrence for the innermost '*', unwinding exhausted ones.
      for (;;)
      {
         if (stack.empty()) return false;
         StarFrame& f = stack.last();
         char c = p[f.starPos + 1];
         S64 j = -1;
         for (;;)
         {
            j = findOccurrence(t, tlen, f.next, c, cs);
            if (j < 0) break;
            f.next = U32(j) + 1;
            if (!failed.count((U64(f.starPos + 1) << 32) | U64(j))) break;
         }
         if (j >= 0)
         {
            f.current = U32(j);
            pi = f.starPos + 1;
            ti = U32(j);
            break;
         }
         stack.pop_back();
         if (!stack.empty())
         {
            StarFrame& parent = stack.last();
            failed.insert((U64(parent.starPos + 1) << 32) | parent.current);
         }
      }
   }
}

bool FindMatch::wildcardMatchAny(const char* patterns, const char* text, bool cs)
{
   if (!patterns || !text) return false;
   std::string all(patterns);
   size_t start = 0;
   for (;;)
   {
      size_t end = all.find('\t', start);
      std::string piece = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (wildcardMatch(piece.c_str(), text, cs)) return true;
      if (end == std::string::npos) return false;
      start = end + 1;
   }
}

FindMatch::FindMatch(U32 max) : expression(nullptr), maxMatches(max)
{
   matchList.reserve(max < 4096 ? max : 4096);
}

FindMatch::FindMatch(const char* pattern, U32 max) : FindMatch(max)
{
   assignPattern(pattern);
}

FindMatch::~FindMatch()
{
   delete[] expression;
}

void FindMatch::assignPattern(const char* pattern)
{
   delete[] expression;
   expression = nullptr;
   if (!pattern) return;
   size_t n = std::strlen(pattern) + 1;
   expression = new char[n];
   for (size_t i = 0; i < n; i++) expression[i] = upperAscii(pattern[i]);
}

bool FindMatch::offerName(const char* name, bool cs)
{
   if (isFull() || !name || !expression) return false;
   std::string upper(name);
   for (char& c : upper) c = upperAscii(c);
   if (!wildcardMatch(expression, upper.c_str(), cs)) return false;
   matchList.push_back(name);
   return true;
}
