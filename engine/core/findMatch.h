#pragma once
// Wildcard matching ('*' and '?') and a collector of names that match a pattern.
#include "platform/types.h"
#include "core/tVector.h"

class FindMatch
{
public:
   explicit FindMatch(U32 maxMatches = 256);
   FindMatch(const char* pattern, U32 maxMatches = 256);
   ~FindMatch();
   FindMatch(const FindMatch&) = delete;
   FindMatch& operator=(const FindMatch&) = delete;

   /// Keeps an upper-cased copy of the pattern.
   void assignPattern(const char* pattern);
   /// Adds the caller's pointer when the name matches and the list is not full.
   bool offerName(const char* name, bool caseSensitive = false);
   bool isFull() const { return matchList.size() >= maxMatches; }
   U32  numMatches() const { return matchList.size(); }
   const char* getPattern() const { return expression; }

   /// '*' runs to each occurrence of the character after it; '?' takes any one character;
   /// others compare exactly or folding a-z to upper case. A '*' reached with the text
   /// exhausted fails ("a*" does not match "a").
   static bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive = false);
   /// Tab-separated patterns; true when any matches.
   static bool wildcardMatchAny(const char* patterns, const char* text, bool caseSensitive = false);

   Vector<const char*> matchList;

private:
   char* expression;
   U32   maxMatches;
};
