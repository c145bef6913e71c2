/*
 * Checks conversion between UTF-8, UTF-16 and single code points, then the WideTextBuffer editing
 * class, which stores UTF-16 and hands out UTF-8. Characters are limited to one UTF-16 unit, so
 * anything above 0xFFFF, like any malformed input, turns into U+FFFD. The functions ending in
 * _create return arrays that the caller must release with delete[].
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "core/unicode.h"
#include "core/wideTextBuffer.h"

TEST(Unicode, DecodeOneUtf8)
{
   struct Case { const char* bytes; UTF32 cp; U32 used; };
   // used tells a caller how far to advance. It is at least 1 even for bad input, so a decoding
   // loop cannot stall. A broken sequence uses up its lead byte alone, whereas a complete but
   // unsupported one is skipped whole.
   const Case cases[] = {
      { "A", 'A', 1 },
      { "\xC3\xA9", 0xE9, 2 },
      { "\xE2\x82\xAC", 0x20AC, 3 },
      { "\xE2\x82", 0xFFFD, 1 },            // truncated by the terminator
      { "\xF0\x9F\x98\x80", 0xFFFD, 4 },    // above the plane: whole sequence used
      { "\xED\xA0\x80", 0xFFFD, 3 },        // an encoded surrogate
      { "\x80", 0xFFFD, 1 },                // a lone continuation byte
      { "\xFE", 0xFFFD, 1 },
      { "\xC3(", 0xFFFD, 1 },               // a lead without its continuation
      { "\xC0\x80", 0, 2 },                 // overlong forms are accepted as decoded
      { "\xFC\x84\x80\x80\x80\x80", 0xFFFD, 6 },
   };
   for (const Case& c : cases)
   {
      // 99 is not an expected count, so a call that fails to set used is noticed.
      U32 used = 99;
      EXPECT_EQ(oneUTF8toUTF32(c.bytes, &used), c.cp) << std::hex << (unsigned)(U8)c.bytes[0];
      EXPECT_EQ(used, c.used) << std::hex << (unsigned)(U8)c.bytes[0];
   }
}

TEST(Unicode, DecodeOneUtf16AndEncode)
{
   // The two units together encode 0x1F600. They are consumed as one character, giving one
   // replacement and not two.
   const UTF16 pair[] = { 0xD83D, 0xDE00, 0 };
   const UTF16 loneHigh[] = { 0xD83D, 'a', 0 };
   const UTF16 loneLow[] = { 0xDE00, 0 };
   U32 used = 0;
   EXPECT_EQ(oneUTF16toUTF32(pair, &used), 0xFFFDu);
   EXPECT_EQ(used, 2u);
   EXPECT_EQ(oneUTF16toUTF32(loneHigh, &used), 0xFFFDu);
   EXPECT_EQ(used, 1u);
   EXPECT_EQ(oneUTF16toUTF32(loneLow, &used), 0xFFFDu);
   EXPECT_EQ(used, 1u);

   struct Enc { UTF32 cp; const char* bytes; };
   // 0x7FF is the last value that fits in two bytes and 0x800 the first that needs three.
   const Enc encs[] = { { 'z', "z" }, { 0x7FF, "\xDF\xBF" }, { 0x800, "\xE0\xA0\x80" }, { 0xFFFF, "\xEF\xBF\xBF" },
                        { 0xD800, "\xEF\xBF\xBD" }, { 0x1F600, "\xEF\xBF\xBD" } };
   for (const Enc& e : encs)
   {
      char out[4] = { 0, 0, 0, 0 };
      U32 n = oneUTF32toUTF8(e.cp, out);
      EXPECT_EQ(std::string(out, n), e.bytes) << std::hex << e.cp;
   }
   EXPECT_EQ(oneUTF32toUTF16(0x10FFFF), 0xFFFD);
   EXPECT_EQ(oneUTF32toUTF16(0xDC00), 0xFFFD);
   EXPECT_EQ(oneUTF32toUTF16(0x4E2D), 0x4E2D);
}

TEST(Unicode, BoundedConversions)
{
   UTF16 w[8];
   // The filler reveals writes past the given limit, which counts units including the terminator:
   // a limit of 3 gives two letters and a zero.
   for (UTF16& u : w) u = 0x7777;
   EXPECT_EQ(convertUTF8toUTF16("abc", w, 3), 2u);
   EXPECT_EQ(w[0], 'a');
   EXPECT_EQ(w[1], 'b');
   EXPECT_EQ(w[2], 0);
   EXPECT_EQ(w[3], 0x7777);
   // With no room at all, not even a terminator is written.
   EXPECT_EQ(convertUTF8toUTF16("abc", w, 0), 0u);
   EXPECT_EQ(w[0], 'a');

   const UTF16 ab[] = { 'a', 'b', 0 };
   char out[8];
   memset(out, 'Z', sizeof(out));
   // Room for a three-byte character plus the terminator is required before each step. With 4
   // bytes 'a' fits, but the next step would need 1 + 3 + 1 = 5, so 'b' is left out.
   EXPECT_EQ(convertUTF16toUTF8(ab, out, 4), 1u);
   EXPECT_STREQ(out, "a");
   EXPECT_EQ(out[4], 'Z');
   EXPECT_EQ(convertUTF16toUTF8(ab, out, 2), 0u);
   EXPECT_STREQ(out, "");
}

TEST(Unicode, RoundTripsAndInvalidInput)
{
   const char* texts[] = { "", "plain", "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87", "\xEF\xBF\xBD" };
   for (const char* t : texts)
   {
      UTF16* w = convertUTF8toUTF16_create(t);
      char* back = convertUTF16toUTF8_create(w);
      EXPECT_STREQ(back, t);
      EXPECT_EQ(strlenUTF16(w), strlenUTF8(t));
      delete[] w;
      delete[] back;
   }
   // Invalid input becomes U+FFFD once per bad piece, and the result is valid UTF-8.
   const char* bad = "a\xFF" "b\xE2\x82" "c\xF0\x9F\x98\x80" "d\x80";
   UTF16* w = convertUTF8toUTF16_create(bad);
   // The cut-off "\xE2\x82" yields two replacements, since each of its bytes fails separately; the
   // complete four-byte sequence yields one.
   const UTF16 expect[] = { 'a', 0xFFFD, 'b', 0xFFFD, 0xFFFD, 'c', 0xFFFD, 'd', 0xFFFD, 0 };
   ASSERT_EQ(strlenUTF16(w), 9u);
   for (int i = 0; i < 10; i++) EXPECT_EQ(w[i], expect[i]) << i;
   char* back = convertUTF16toUTF8_create(w);
   UTF16* again = convertUTF8toUTF16_create(back);
   for (int i = 0; i < 10; i++) EXPECT_EQ(again[i], expect[i]) << i;
   delete[] w;
   delete[] back;
   delete[] again;
   // Counting is by characters, so 2 + 1 + 3 bytes are skipped. The literal is split because a hex
   // escape would otherwise swallow the letter after it.
   EXPECT_STREQ(skipUTF8Chars("\xC3\xA9" "a\xE2\x82\xAC" "b", 3), "b");
   EXPECT_STREQ(skipUTF8Chars("ab", 10), "");
   const UTF16 s[] = { 'x', 'y', 'x', 0 };
   EXPECT_EQ(strchrUTF16(s, 'x'), s);
   EXPECT_EQ(strrchrUTF16(s, 'x'), s + 2);
   // Searching for 0 finds the terminator, as strchr does.
   EXPECT_EQ(strchrUTF16(s, 0), s + 3);
   EXPECT_EQ(strchrUTF16(s, 'q'), nullptr);
}

TEST(WideTextBuffer, EditingAndCopies)
{
   WideTextBuffer b("hello");
   EXPECT_EQ(b.length(), 5u);
   b.cut(1, 3);
   EXPECT_STREQ(b.getUtf8(), "ho");
   b.insertUtf8(10, "!"); // past the end appends
   EXPECT_STREQ(b.getUtf8(), "ho!");
   b.insertUtf8(1, "\xE2\x82\xAC");
   EXPECT_STREQ(b.getUtf8(), "h\xE2\x82\xAC" "o!");
   EXPECT_EQ(b.getChar(1), 0x20AC);
   EXPECT_EQ(b.length(), 4u);
   b.cut(2, 100);
   EXPECT_STREQ(b.getUtf8(), "h\xE2\x82\xAC");
   // Source and destination are the same object, so growing the buffer must not lose the text
   // being copied.
   b.appendBuffer(b);
   EXPECT_EQ(b.length(), 4u);
   b.insertBuffer(0, b);
   EXPECT_EQ(b.length(), 8u);

   WideTextBuffer s("abcdef");
   char* sub = s.createSubstringUtf8(2, 10);
   EXPECT_STREQ(sub, "cdef");
   delete[] sub;
   // A start equal to the length gives an empty string, which is still allocated and must be
   // deleted.
   sub = s.createSubstringUtf8(6, 1);
   EXPECT_STREQ(sub, "");
   delete[] sub;
   UTF16 out[4];
   s.copyUtf16(out, 4);
   EXPECT_EQ(out[0], 'a');
   EXPECT_EQ(out[2], 'c');
   EXPECT_EQ(out[3], 0);
   char small[3];
   s.copyUtf8(small, 3);
   EXPECT_STREQ(small, "");  // fewer than 4 bytes of room: nothing fits
   char room[8];
   s.copyUtf8(room, 8);
   EXPECT_STREQ(room, "abcde");

   WideTextBuffer e("");
   EXPECT_EQ(e.length(), 0u);
   EXPECT_STREQ(e.getUtf8(), "");
   // Each byte becomes the character of the same value without UTF-8 decoding: 0xE9 turns into
   // U+00E9, which takes two bytes in the UTF-8 output.
   WideTextBuffer bytes = WideTextBuffer::fromBytes("\xE9t\xE9");
   EXPECT_EQ(bytes.length(), 3u);
   EXPECT_EQ(bytes.getChar(0), 0xE9);
   EXPECT_STREQ(bytes.getUtf8(), "\xC3\xA9t\xC3\xA9");
   WideTextBuffer copy(s);
   EXPECT_TRUE(copy == s);
   // out still holds "abc" from the bounded copy above, and it replaces the copied text entirely.
   copy.setUtf16(out);
   EXPECT_STREQ(copy.getUtf8(), "abc");
}
