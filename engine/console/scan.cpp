// The script scanner. Hand-written; the rules are tried longest match first, and among
// matches of equal length the earlier rule wins (so keywords beat identifiers).
//
// The scanner reads its input a line at a time (up to and including a line feed, at most
// 8,192 bytes per refill). Only the read offset is observable: the syntax error report shows
// the text around it, which is the end of the line being parsed.
#include "console/scan.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleParser.h"
#include "core/stringTable.h"

// Declared here only so that registerParser can pass its address.
S32 ScriptParser_parse();

namespace
{
// The caller's text, not a copy: it must stay alive and unchanged until scanning ends or another
// buffer is set.
const char* gText = "";
U32 gLen = 0;
U32 gPos = 0;          // scanner position
// Runs ahead of gPos, normally to the end of the current line. reportSyntaxError centres its
// context on this offset and not on the token.
U32 gReadOffset = 0;   // how far the input has been read into the line buffer
StringTableEntry gFile = nullptr;
S32 gLine = 1;
// Offsets into gText of the latest token, with the end exclusive.
U32 gTokStart = 0, gTokEnd = 0;
// Not reset by setScanBuffer, so each report stores a different number in $ScriptErrorHash, even
// across files.
S32 gScriptErrorHash = 1000;

enum { RefillMax = 8192 };

// Reads lines into the (virtual) buffer until position p is covered.
inline void ensure(U32 p)
{
   // With the input "ab\ncd", asking for position 0 moves the read offset to 3, just past the line
   // feed; asking for position 3 moves it to 5. A line longer than RefillMax is taken in several
   // steps.
   while (p >= gReadOffset && gReadOffset < gLen)
   {
      U32 q = gReadOffset;
      U32 n = 0;
      while (q < gLen && n < RefillMax)
      {
         char c = gText[q++];
         n++;
         if (c == '\n')
            break;
      }
      gReadOffset = q;
   }
}

inline char at(U32 p)
{
   // Looking at a character can advance gReadOffset and so change what an error report shows. Look
   // ahead no further than a rule needs. Past the end the result is 0, which lets callers peek
   // without a bounds check.
   ensure(p);
   return p < gLen ? gText[p] : 0;
}

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isIdChar(char c) { return isLetter(c) || isDigit(c); }
inline bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

StringTableEntry internRange(U32 start, U32 end)
{
   // The range has no terminator inside gText, so a terminated copy is made for the string table.
   std::string s(gText + start, end - start);
   return StringTable->insert(s.c_str(), false);
}

// Returns a writable copy, which collapseEscape needs because it rewrites the text in place. The
// memory comes from consoleAlloc and is not released in this file.
char* copyRange(U32 start, U32 end)
{
   U32 n = end - start;
   char* buf = (char*)Compiler::consoleAlloc(n + 1);
   memcpy(buf, gText + start, n);
   buf[n] = 0;
   return buf;
}

struct Keyword
{
   const char* word;
   S32 token;
};
// Matched with case. "switch$" is not listed, because '$' is no identifier character; nextToken
// tests it before this table.
const Keyword gKeywords[] = {
   {"or", ScriptScanner::KwOr},           {"break", ScriptScanner::KwBreak},
   {"return", ScriptScanner::KwReturn},   {"else", ScriptScanner::KwElse},
   {"while", ScriptScanner::KwWhile},     {"do", ScriptScanner::KwDo},
   {"if", ScriptScanner::KwIf},           {"for", ScriptScanner::KwFor},
   {"continue", ScriptScanner::KwContinue}, {"function", ScriptScanner::KwFunction},
   {"new", ScriptScanner::KwNew},         {"datablock", ScriptScanner::KwDatablock},
   {"newmsg", ScriptScanner::KwNewmsg},   {"case", ScriptScanner::KwCase},
   {"switch", ScriptScanner::KwSwitch},   {"default", ScriptScanner::KwDefault},
   {"package", ScriptScanner::KwPackage}, {"namespace", ScriptScanner::KwNamespace},
};

// Length of a doc block starting at p ("///" + a character other than '/', '\r', '\n'), or 0.
U32 docLineAt(U32 p)
{
   if (at(p) != '/' || at(p + 1) != '/' || at(p + 2) != '/')
      return 0;
   char c = at(p + 3);
   // Four slashes, or "///" with nothing after it on the line, make an ordinary comment.
   if (c == '/' || c == '\r' || c == '\n' || c == 0)
      return 0;
   U32 q = p + 3;
   while (at(q) && at(q) != '\r' && at(q) != '\n')
      q++;
   // The line breaks after it are part of the block; without any there is no block.
   if (at(q) != '\r' && at(q) != '\n')
      return 0;
   // Blank lines are swallowed as well: "/// a\n\n" has length 7.
   while (at(q) == '\r' || at(q) == '\n')
      q++;
   return q - p;
}

// The body of a string or tag literal starting after the quote at p; returns the position
// of the closing quote, or 0 when the literal is not closed.
U32 literalEnd(U32 p, char quote)
{
   // Callers start at 1 or later, since the opening quote comes before p, so 0 can never be a real
   // closing position.
   U32 q = p;
   for (;;)
   {
      char c = at(q);
      if (c == quote)
         return q;
      if (c == 0 || c == '\r' || c == '\n')
         return 0;
      if (c == '\\')
      {
         // Skipping two characters keeps an escaped quote from closing the literal. A backslash
         // right before a line feed or the end leaves it unclosed.
         char d = at(q + 1);
         if (d == 0 || d == '\n')
            return 0;
         q += 2;
         continue;
      }
      q++;
   }
}
} // namespace

namespace ScriptScanner
{
void setScanBuffer(const char* text, const char* fileName)
{
   gText = text ? text : "";
   gLen = (U32)strlen(gText);
   gPos = 0;
   gReadOffset = 0;
   gFile = fileName;
   gLine = 1;
   gTokStart = gTokEnd = 0;
}

void restart()
{
   // Unscanned buffered input is dropped; the read offset stays where the input is.
   gPos = gReadOffset;
}

StringTableEntry currentFile() { return gFile; }
S32 currentLine() { return gLine; }
U32 tokenStart() { return gTokStart; }
U32 tokenEnd() { return gTokEnd; }

// Each pass of the loop either skips blanks or a comment and starts over, or sets gPos and gTokEnd
// and returns one token. Depending on the token, its value is in v.s (text), v.i (number, operator
// character or keyword line) or v.f (float).
S32 nextToken(Value& v)
{
   v = Value();
   for (;;)
   {
      // Set again on every pass, so skipped blanks and comments never count as part of the token.
      gTokStart = gPos;
      char c = at(gPos);
      // gPos stays put at the end of the input, so further calls give TokEnd again.
      if (c == 0)
      {
         gTokEnd = gPos;
         return TokEnd;
      }
      // Whitespace, carriage returns, line feeds.
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r')
      {
         gPos++;
         continue;
      }
      if (c == '\n')
      {
         gLine++;
         gPos++;
         continue;
      }
      if (c == '/')
      {
         // Must come before the "//" test, which would otherwise swallow doc blocks as plain
         // comments.
         U32 docLen = docLineAt(gPos);
         if (docLen)
         {
            // Further lines that begin directly with "///" + text join the block.
            U32 end = gPos + docLen;
            // An indented "///" line does not join, because docLineAt looks exactly at the end of
            // the previous one; it becomes a doc token of its own.
            while (U32 more = docLineAt(end))
               end += more;
            std::string out;
            // Drops each "///" and every carriage return but keeps line feeds: "/// a\r\n/// b\n"
            // becomes " a\n b\n", and gLine rises by 2. docLineAt has already read this range, so
            // gText can be indexed directly.
            for (U32 q = gPos; q < end;)
            {
               if (gText[q] == '/' && q + 2 < end && gText[q + 1] == '/' && gText[q + 2] == '/')
               {
                  q += 3;
                  continue;
               }
               if (gText[q] == '\n')
                  gLine++;
               if (gText[q] != '\r')
                  out += gText[q];
               q++;
            }
            char* s = (char*)Compiler::consoleAlloc((U32)out.size() + 1);
            memcpy(s, out.c_str(), out.size() + 1);
            v.s = s;
            gPos = end;
            gTokEnd = end;
            return TokDoc;
         }
         char d = at(gPos + 1);
         if (d == '/')
         {
            // Stops before the line break, which the main loop then consumes so that gLine is
            // counted once.
            U32 q = gPos + 2;
            while (at(q) && at(q) != '\n' && at(q) != '\r')
               q++;
            gPos = q;
            continue;
         }
         if (d == '*')
         {
            U32 q = gPos + 2;
            for (;;)
            {
               char e = at(q);
               if (e == 0)
               {
                  // The whole rest of the input has been consumed and its line feeds counted, so
                  // the report names the last line. The caller then gets a plain TokEnd, and
                  // Compiler::gSyntaxError tells this apart from a normal end.
                  gPos = q;
                  reportSyntaxError("unexpected end of file found in comment");
                  gTokEnd = gPos;
                  return TokEnd;
               }
               if (e == '\n')
                  gLine++;
               if (e == '*' && at(q + 1) == '/')
               {
                  q += 2;
                  break;
               }
               q++;
            }
            gPos = q;
            continue;
         }
         if (d == '=')
         {
            gPos += 2;
            gTokEnd = gPos;
            return OpDVASN;
         }
         gPos++;
         gTokEnd = gPos;
         v.i = '/';
         return '/';
      }
      if (c == '"' || c == '\'')
      {
         // Only the same kind of quote closes the literal, so a ' may stand unescaped inside "..."
         // and the other way round.
         U32 close = literalEnd(gPos + 1, c);
         if (!close)
         {
            // An unterminated literal: its quote is an illegal token.
            gPos++;
            // Only the quote is consumed; the text behind it is scanned as ordinary tokens by the
            // next calls.
            gTokEnd = gPos;
            return TokIllegal;
         }
         char* s = copyRange(gPos + 1, close);
         gPos = close + 1;
         gTokEnd = gPos;
         // Makes the read offset cover the character behind the token. This matters when a refill
         // ended exactly at the token's end.
         at(gPos);
         // An invalid escape ends the token stream with TokEnd, without a report from here, even
         // though input remains.
         if (!collapseEscape(s))
            return TokEnd;
         v.s = s;
         return c == '"' ? TokString : TokTag;
      }

      U32 p = gPos;
      char n1 = at(p + 1);
      // The second character after is looked at only when the first two match a longer
      // operator, so the input is never read further ahead than needed.
      struct Lazy
      {
         U32 at2;
         operator char() const { return at(at2); }
      } n2{p + 2};
      // Consumes len characters and returns tok. Single-character operators also carry their
      // character code in v.i; tokens from 256 up carry 0.
      auto op = [&](U32 len, S32 tok) {
         gPos = p + len;
         gTokEnd = gPos;
         at(gPos);
         v.i = tok < 256 ? tok : 0;
         return tok;
      };

      // Variables, and the illegal sigil-digit token.
      if (c == '$' || c == '%')
      {
         if (isLetter(n1))
         {
            U32 q = p + 2;
            // Colons are allowed inside a variable name but not at its end. "$a::b" is one token,
            // while "$a:" yields "$a" and leaves the colon for the next call, so "$a:$b" still
            // splits around the colon.
            U32 lastGood = q;
            while (isIdChar(at(q)) || at(q) == ':')
            {
               q++;
               if (at(q - 1) != ':')
                  lastGood = q;
            }
            gPos = lastGood;
            gTokEnd = gPos;
            at(gPos);
            v.s = internRange(p, lastGood);
            return TokVar;
         }
         if (isDigit(n1))
         {
            // The whole run becomes one illegal token: "$1ab" is not split into a sigil, a number
            // and a name.
            U32 q = p + 2;
            while (isIdChar(at(q)))
               q++;
            gPos = q;
            gTokEnd = q;
            return TokIllegal;
         }
         if (n1 == '=')
            return op(2, c == '$' ? OpSTREQ : OpMODASN);
         if (c == '%')
            return op(1, '%');
         // A lone '$'.
         return op(1, TokIllegal);
      }

      // Within each case the longer operators are tested first; returning the short form early
      // would split "<<=" into several tokens.
      switch (c)
      {
      case '=': return n1 == '=' ? op(2, OpEQ) : op(1, '=');
      case '!':
         if (n1 == '=') return op(2, OpNE);
         // All three characters are required, so "!$x" still gives '!' followed by the variable
         // "$x".
         if (n1 == '$' && n2 == '=') return op(3, OpSTRNE);
         return op(1, '!');
      case '>':
         if (n1 == '>') return n2 == '=' ? op(3, OpSRASN) : op(2, OpSHR);
         if (n1 == '=') return op(2, OpGE);
         return op(1, '>');
      case '<':
         if (n1 == '<') return n2 == '=' ? op(3, OpSLASN) : op(2, OpSHL);
         if (n1 == '=') return op(2, OpLE);
         return op(1, '<');
      case '&':
         if (n1 == '&') return op(2, OpAND);
         if (n1 == '=') return op(2, OpANDASN);
         return op(1, '&');
      case '|':
         if (n1 == '|') return op(2, OpOR);
         if (n1 == '=') return op(2, OpORASN);
         return op(1, '|');
      case ':': return n1 == ':' ? op(2, OpCOLONCOLON) : op(1, ':');
      case '-':
         // "-->" wins over "--" followed by '>', so "a-->b" contains one OpINTNAMER.
         if (n1 == '-') return n2 == '>' ? op(3, OpINTNAMER) : op(2, OpMINUSMINUS);
         if (n1 == '=') return op(2, OpMIASN);
         if (n1 == '>') return op(2, OpINTNAME);
         return op(1, '-');
      case '+':
         if (n1 == '+') return op(2, OpPLUSPLUS);
         if (n1 == '=') return op(2, OpPLASN);
         return op(1, '+');
      case '*': return n1 == '=' ? op(2, OpMLASN) : op(1, '*');
      case '^': return n1 == '=' ? op(2, OpXORASN) : op(1, '^');
      case '@':
         gPos = p + 1;
         gTokEnd = gPos;
         at(gPos);
         // '@' joins with nothing in between, hence 0. NL, TAB and SPC return the same token with
         // the character code 10, 9 or 32.
         v.i = 0;
         return TokConcat;
      case '?': case '[': case ']': case '(': case ')': case '.': case ';': case '{':
      case '}': case ',': case '~':
         return op(1, c);
      default: break;
      }

      if (isLetter(c))
      {
         // Unlike variables, identifiers take no colons: "a::b" is three tokens.
         U32 q = p + 1;
         while (isIdChar(at(q)))
            q++;
         gPos = q;
         gTokEnd = q;
         U32 len = q - p;
         const char* w = gText + p;
         // Compares lengths as well, because w runs on into the rest of the input; with a prefix
         // test alone, "do" would match "double".
         auto is = [&](const char* k) { return strlen(k) == len && !strncmp(w, k, len); };
         if (is("NL")) { v.i = 10; return TokConcat; }
         if (is("TAB")) { v.i = 9; return TokConcat; }
         if (is("SPC")) { v.i = 32; return TokConcat; }
         if (is("true")) { v.i = 1; return TokInt; }
         if (is("false")) { v.i = 0; return TokInt; }
         // "switch$" is a keyword of its own (the longer match).
         if (is("switch") && at(q) == '$')
         {
            // Takes the '$' along. The keyword table would match only "switch" and leave the '$'
            // to be scanned separately.
            gPos = gTokEnd = q + 1;
            at(gPos);
            v.i = gLine;
            return KwSwitchStr;
         }
         for (const Keyword& k : gKeywords)
            if (is(k.word))
            {
               // Keywords carry the line they stand on, because gLine may have moved on once the
               // parser has read further tokens.
               v.i = gLine;
               return k.token;
            }
         v.s = internRange(p, q);
         return TokIdent;
      }

      if (isDigit(c))
      {
         // Hexadecimal.
         if (c == '0' && (n1 == 'x' || n1 == 'X') && isHex(n2))
         {
            // Entered only when a hex digit follows the 'x'; "0xg" is read as the integer 0 and
            // the identifier "xg".
            U32 q = p + 2;
            U64 val = 0;
            bool overflow = false;
            while (isHex(at(q)))
            {
               char h = at(q);
               // Setting bit 0x20 turns upper case into lower case, so 'F' and 'f' both give 15.
               U32 d = isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10;
               // Checked before the shift: if any of the top four bits is set, shifting by 4 would
               // lose them.
               if (val >> 60)
                  overflow = true;
               val = (val << 4) | d;
               q++;
            }
            // Too large a number becomes all ones, so the 32-bit value below is -1.
            if (overflow)
               val = ~0ull;
            gPos = gTokEnd = q;
            at(q);
            v.i = (S32)(U32)val;
            return TokInt;
         }
         U32 q = p;
         while (isDigit(at(q)))
            q++;
         U32 intEnd = q;
         bool isFloat = false;
         // A dot belongs to the number only if a digit follows, so in "1.x" the dot stays a
         // separate token.
         if (at(q) == '.' && isDigit(at(q + 1)))
         {
            q++;
            while (isDigit(at(q)))
               q++;
            isFloat = true;
         }
         if (at(q) == 'e' || at(q) == 'E')
         {
            // The exponent is looked at through e and accepted only if it has a digit. "2e5" is a
            // float, but "2e+" gives the integer 2 and leaves "e+" unread.
            U32 e = q + 1;
            if (at(e) == '+' || at(e) == '-')
               e++;
            if (isDigit(at(e)))
            {
               while (isDigit(at(e)))
                  e++;
               q = e;
               isFloat = true;
            }
         }
         if (isFloat)
         {
            // The copy ends where the token ends, so strtod cannot read on into the following
            // text.
            std::string s(gText + p, q - p);
            gPos = gTokEnd = q;
            at(q);
            v.f = strtod(s.c_str(), nullptr);
            return TokFloat;
         }
         // Decimal integer: read as a C long, kept to its low 32 bits.
         U64 val = 0;
         bool overflow = false;
         for (U32 r = p; r < intEnd; r++)
         {
            U32 d = gText[r] - '0';
            // Tests val * 10 + d against the 64-bit signed maximum without computing it, so the
            // multiplication cannot wrap.
            if (val > (0x7fffffffffffffffull - d) / 10)
               overflow = true;
            else
               val = val * 10 + d;
         }
         // The largest 64-bit value has 32 low one bits, so an overflowing literal ends as -1.
         // Smaller ones just lose their high bits: 4294967296 becomes 0 and 2147483648 becomes
         // -2147483648.
         if (overflow)
            val = 0x7fffffffffffffffull;
         gPos = gTokEnd = intEnd;
         at(intEnd);
         v.i = (S32)(U32)val;
         return TokInt;
      }

      // Anything else is one illegal character.
      gPos = p + 1;
      gTokEnd = gPos;
      return TokIllegal;
   }
}

// Sets the syntax error flag, prints the message and the text around the read offset, then records
// the error in $ScriptError. It does not move the scanner, so the caller decides whether to go on.
void reportSyntaxError(const char* fmt, ...)
{
   Compiler::gSyntaxError = true;

   char msg[1024];
   va_list args;
   va_start(args, fmt);
   vsnprintf(msg, sizeof(msg), fmt, args);
   va_end(args);

   if (!gFile)
      Con::printErrorOfType(2, "%s", msg);
   else
      Con::printErrorOfType(2, "%s Line: %d - %s", gFile, gLine, msg);

   // Context around the read offset.
   enum { MaxContext = 1015, BackBreakAfter = 256, ForwardMax = 511 };
   // Clamped so that the context loops index only inside the text.
   U32 offset = gReadOffset > gLen ? gLen : gReadOffset;
   U32 back = 0;
   // Goes back at most 1015 bytes, but once more than 256 are collected it stops behind a line
   // break, so the context normally starts with a whole line.
   while (back < offset && back < MaxContext)
   {
      char c = gText[offset - back - 1];
      if ((c == '\n' || c == '\r') && back > BackBreakAfter)
         break;
      back++;
   }
   U32 fwd = 0;
   // Skips the character at the offset itself, which is printed between the two "##" marks. At the
   // end of the input there is none, and just one "##" follows the text.
   U32 fstart = offset < gLen ? offset + 1 : gLen;
   // Shares the 1015 limit with the part before: after 800 bytes back, at most 215 follow, and
   // after 1015 none do.
   while (fstart + fwd < gLen && fwd < ForwardMax && back + fwd < MaxContext)
   {
      char c = gText[fstart + fwd];
      if ((c == '\n' || c == '\r') && fwd > BackBreakAfter)
         break;
      fwd++;
   }
   std::string ctx(gText + offset - back, back);
   ctx += "##";
   if (offset < gLen)
   {
      ctx += gText[offset];
      ctx += "##";
      ctx.append(gText + fstart, fwd);
   }
   // A carriage return not followed by a line feed becomes a line feed.
   for (size_t i = 0; i < ctx.size(); i++)
      if (ctx[i] == '\r' && (i + 1 >= ctx.size() || ctx[i + 1] != '\n'))
         ctx[i] = '\n';

   Con::printWarningOfType(2, ">>> Advanced script error report.  Line %d.", gLine);
   Con::printWarningOfType(2, ">>> Some error context, with ## on sides of error halt:");
   Con::printErrorOfType(2, "%s", ctx.c_str());
   Con::printWarningOfType(2, ">>> Error report complete.\n");

   // Errors accumulate, one line each, until something else clears the variable. The new text is
   // built in err first, because prev may point at the value about to be replaced.
   const char* prev = Con::getGlobalVariable("$ScriptError");
   char line[64];
   snprintf(line, sizeof(line), "%d", gLine);
   std::string err;
   const char* fileText = gFile ? gFile : "(null)";
   if (!prev || !*prev)
      err = std::string(fileText) + " Line: " + line + " - Syntax error.";
   else
      err = std::string(prev) + "\n" + fileText + " Line: " + line + " - Syntax error.";
   Con::setGlobalVariable("$ScriptError", err.c_str());
   Con::setIntVariable("$ScriptErrorHash", gScriptErrorHash++);
}

const char* tokenName(S32 t)
{
   // Shared by all calls, so the name of a single-character token is valid only until the next
   // such call.
   static char buf[8];
   if (t == TokEnd)
      return "end";
   if (t > 0 && t < 256)
   {
      snprintf(buf, sizeof(buf), "'%c'", (char)t);
      return buf;
   }
   // Indexed by t - TokIdent: the order must match the token enumeration from TokIdent up to
   // TokLast. A token added there needs its name at the same place here.
   static const char* names[] = {
      "ident", "var", "int", "float", "string", "tag", "doc", "concat", "illegal",
      "or", "break", "return", "else", "while", "do", "if", "for", "continue", "function",
      "new", "datablock", "newmsg", "case", "switch$", "switch", "default", "package",
      "namespace",
      "==", "!=", ">=", "<=", "&&", "||", "::", "--", "++", "$=", "!$=", "<<", ">>", "+=",
      "-=", "*=", "/=", "%=", "&=", "^=", "|=", "<<=", ">>=", "->", "-->",
   };
   if (t >= TokIdent && t < TokLast)
      return names[t - TokIdent];
   return "?";
}

void registerParser()
{
   ConsoleParser::add("cs", currentFile, currentLine, ScriptParser_parse, restart,
                      setScanBuffer, true);
}
} // namespace ScriptScanner

// --- escapes -------------------------------------------------------------------------------

static const U8 gColorCodes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

// Rewrites the text in place. Each escape is at least as long as what it produces, so out never
// overtakes i. On false the text is left partly converted and must not be used.
bool collapseEscape(char* text)
{
   U32 len = (U32)strlen(text);
   U32 out = 0;
   for (U32 i = 0; i < len;)
   {
      if (text[i] != '\\')
      {
         text[out++] = text[i++];
         continue;
      }
      char c = text[i + 1];
      if (c == 'x')
      {
         char h1 = text[i + 2];
         // The second digit is read only when the first is not the terminator, which keeps a text
         // ending in "\x" or "\x4" from being read past its end.
         char h2 = h1 ? text[i + 3] : 0;
         if (!isHex(h1) || !isHex(h2))
            return false;
         auto hv = [](char h) { return isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10; };
         // "\x41" gives 4 * 16 + 1 = 65, the letter 'A'.
         text[out++] = (char)(hv(h1) * 16 + hv(h2));
         i += 4;
      }
      else if (c == 'c')
      {
         // r, p and o give the bytes 15, 16 and 17; a digit goes through gColorCodes, so "\c7"
         // gives 11. Anything else, the end of the text included, is an error.
         char d = text[i + 2];
         U8 b;
         if (d == 'r') b = 15;
         else if (d == 'p') b = 16;
         else if (d == 'o') b = 17;
         else if (isDigit(d)) b = gColorCodes[d - '0'];
         else return false;
         // "\c0Hi" is stored as the bytes 2, 1, 'H', 'i'. Later in a text byte 1 needs no guard.
         if (b == 1 && out == 0)
         {
            // A text beginning with byte 1 is a tagged string: keep it apart with byte 2.
            text[out++] = 2;
         }
         text[out++] = (char)b;
         i += 3;
      }
      else if (c == 0)
      {
         // A lone backslash at the end is dropped; i then stands on the terminator and the loop
         // ends.
         i++;
      }
      else
      {
         // Any other escaped character stands for itself, which covers quotes and the backslash.
         if (c == 'n') text[out++] = '\n';
         else if (c == 'r') text[out++] = '\r';
         else if (c == 't') text[out++] = '\t';
         else text[out++] = c;
         i += 2;
      }
   }
   text[out] = 0;
   return true;
}

// Expands one character at a time with the unbounded overload, so an escape is written whole or
// not at all. On false, dst holds the terminated part that fitted.
bool expandEscape(char* dst, U32 dstSize, const char* src)
{
   if (!dstSize)
      return false;
   // The longest expansion is four characters, as in "\x1F", plus the terminator.
   char piece[8];
   char one[2] = {0, 0};
   U32 used = 0;
   for (; *src; src++)
   {
      one[0] = *src;
      expandEscape(piece, one);
      U32 n = (U32)strlen(piece);
      // With dstSize 4 and the text a, line feed, b, the first two take 1 + 2 characters and the
      // terminator fills the buffer; b would need a fifth byte, so the result is cut before it.
      if (used + n + 1 > dstSize)
      {
         dst[used] = 0;
         return false;
      }
      memcpy(dst + used, piece, n);
      used += n;
   }
   dst[used] = 0;
   return true;
}

// Does not check the size: dst needs up to four characters for each source character plus one for
// the terminator, and must not overlap src.
void expandEscape(char* dst, const char* src)
{
   static const char hexDigits[] = "0123456789ABCDEF";
   for (; *src; src++)
   {
      // Unsigned, so that bytes from 128 up are not taken for negative values below 32 and escaped
      // as control characters.
      U8 c = (U8)*src;
      switch (c)
      {
      case '"': *dst++ = '\\'; *dst++ = '"'; continue;
      case '\\': *dst++ = '\\'; *dst++ = '\\'; continue;
      case '\r': *dst++ = '\\'; *dst++ = 'r'; continue;
      case '\n': *dst++ = '\\'; *dst++ = 'n'; continue;
      case '\t': *dst++ = '\\'; *dst++ = 't'; continue;
      case '\'': *dst++ = '\\'; *dst++ = '\''; continue;
      case 15: *dst++ = '\\'; *dst++ = 'c'; *dst++ = 'r'; continue;
      case 16: *dst++ = '\\'; *dst++ = 'c'; *dst++ = 'p'; continue;
      case 17: *dst++ = '\\'; *dst++ = 'c'; *dst++ = 'o'; continue;
      default: break;
      }
      // Reverses gColorCodes: byte 1 becomes "\c0" and byte 11 "\c7". The guard byte 2 from
      // collapseEscape comes out as "\c1", and collapsing "\c1\c0" again gives the same two bytes.
      S32 color = -1;
      for (S32 k = 0; k < 10; k++)
         if (gColorCodes[k] == c)
            color = k;
      if (color >= 0)
      {
         *dst++ = '\\';
         *dst++ = 'c';
         *dst++ = (char)('0' + color);
      }
      else if (c < 32)
      {
         *dst++ = '\\';
         *dst++ = 'x';
         *dst++ = hexDigits[c >> 4];
         *dst++ = hexDigits[c & 15];
      }
      else
         *dst++ = (char)c;
   }
   *dst = 0;
}

// The "cs" parser is available from the start; the console may register it again after a
// shut-down emptied the registry.
namespace
{
struct RegisterScriptParser
{
   // Runs during static initialization, whose order across source files is not fixed.
   // ConsoleParser::add must therefore not depend on another file's objects being constructed
   // already.
   RegisterScriptParser() { ScriptScanner::registerParser(); }
} gRegisterScriptParser;
} // namespace
