/*
 * Checks how console values and texts turn into each other. The type tests write argument texts
 * into plain variables through the registered types and read them back, so one result covers both
 * conversions. The number tests compare the engine's printing and parsing with snprintf and strtod
 * over chosen edge values and long generated runs. The generators start from fixed seeds, so a
 * failing value comes up again on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "consoleTestUtil.h"
#include "core/tVector.h"
#include "platform/platformString.h"

namespace
{
// Sets a type from argument texts and reads it back.
std::string roundTrip(S32 type, void* data, std::vector<const char*> args, EnumTable* tbl = nullptr, U32 flag = 0)
{
   // The text read back is copied into a std::string, so a later conversion cannot change a result
   // already returned.
   Con::setTypedValue(type, data, 0, (S32)args.size(), args.data(), tbl, flag);
   return Con::getTypedValue(type, data, 0, tbl, flag);
}
}

TEST(ConsoleTypes, ScalarsRoundTrip)
{
   ensureConsole();
   // TypeS8 keeps the low eight bits and reads them as unsigned: 300 - 256 = 44, and -1 becomes
   // 255. Integers stop at the first character that is not a digit, so "0x10" is 0. A bool accepts
   // "true" in any case or a nonzero number, and "yes" is neither.
   struct Case
   {
      S32* type;
      const char* in;
      const char* out;
   } cases[] = {
      {&TypeS8, "300", "44"},   {&TypeS8, "-1", "255"},     {&TypeS8, "7", "7"},
      {&TypeS32, "-12", "-12"}, {&TypeS32, "12abc", "12"},  {&TypeS32, "0x10", "0"},
      {&TypeF32, "1000000", "1e+06"}, {&TypeF32, "0.1", "0.1"}, {&TypeF32, "-2.5e-3", "-0.0025"},
      {&TypeBool, "TRUE", "1"}, {&TypeBool, "2", "1"},      {&TypeBool, "yes", "0"},
      {&TypeBool, "0", "0"},    {&TypeString, "Hello", "Hello"}, {&TypeCaseString, "MiXed", "MiXed"},
   };
   for (const Case& c : cases)
   {
      // Fresh zeroed storage for each case, large and aligned enough for the widest value used
      // here, a string pointer.
      alignas(8) U8 data[16] = {};
      EXPECT_EQ(roundTrip(*c.type, data, {c.in}), c.out) << c.in;
   }
}

TEST(ConsoleTypes, WrongArgumentCountsLeaveTheValue)
{
   ensureConsole();
   S32 i = 5;
   PrintCapture cap;
   EXPECT_EQ(roundTrip(TypeS32, &i, {"1", "2"}), "5");
   const char* s = nullptr;
   roundTrip(TypeString, &s, {"a", "b"});
   EXPECT_EQ(s, nullptr);
   EXPECT_EQ(cap.all(), "(TypeS32) Cannot set multiple args to a single S32.\n"
                        "(TypeString) Cannot set multiple args to a single string.\n");
}

TEST(ConsoleTypes, EnumAndFlag)
{
   ensureConsole();
   EnumTable::Enums entries[] = {{1, "One"}, {5, "Five"}};
   EnumTable table(2, entries);
   S32 v = 0;
   // The name is matched without regard to case and read back in the table's spelling.
   EXPECT_EQ(roundTrip(TypeEnum, &v, {"five"}, &table), "Five");
   EXPECT_EQ(v, 5);
   // An unknown name stores 0. No entry has the value 0, so it reads back as an empty text, as the
   // 3 below does.
   EXPECT_EQ(roundTrip(TypeEnum, &v, {"nine"}, &table), "");
   EXPECT_EQ(v, 0);
   v = 3;
   EXPECT_STREQ(Con::getTypedValue(TypeEnum, &v, 0, &table), "");

   S32 flags = 0x10;
   // Only the bits of the given mask change: 0x10 with 0x4 set is 0x14, and clearing it gives 0x10
   // again. The value reads as a word, not as 1 or 0.
   EXPECT_EQ(roundTrip(TypeFlag, &flags, {"true"}, nullptr, 0x4), "true");
   EXPECT_EQ(flags, 0x14);
   EXPECT_EQ(roundTrip(TypeFlag, &flags, {"0"}, nullptr, 0x4), "false");
   EXPECT_EQ(flags, 0x10);
}

TEST(ConsoleTypes, Colors)
{
   ensureConsole();
   U8 ci[4] = {1, 1, 1, 1};
   EXPECT_EQ(roundTrip(TypeColorI, ci, {"10 20 30"}), "10 20 30 255");
   // Missing colour channels become 0 and a missing alpha becomes 255; the ones left from the
   // start do not show through. Channels wrap like TypeS8, so 300 is stored as 44 and -1 as 255.
   EXPECT_EQ(roundTrip(TypeColorI, ci, {"10"}), "10 0 0 255");
   EXPECT_EQ(roundTrip(TypeColorI, ci, {"1", "2", "3", "4"}), "1 2 3 4");
   EXPECT_EQ(roundTrip(TypeColorI, ci, {"300 -1 0 0"}), "44 255 0 0");
   F32 cf[4] = {};
   EXPECT_EQ(roundTrip(TypeColorF, cf, {"0.5 0.25 1"}), "0.5 0.25 1 1");
   EXPECT_EQ(roundTrip(TypeColorF, cf, {"1", "0", "0.5"}), "1 0 0.5 1");
   PrintCapture cap;
   // Two separate arguments are refused, so the colour set just before is read back unchanged.
   EXPECT_EQ(roundTrip(TypeColorF, cf, {"1", "2"}), "1 0 0.5 1");
   EXPECT_EQ(cap.all(), "Color must be set as { r, g, b [,a] }\n");
}

TEST(ConsoleTypes, Lists)
{
   ensureConsole();
   Vector<S32> iv;
   EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {"1 2 3"}), "1 2 3");
   // A run of spaces separates like a single one, and the new list replaces the old three elements
   // instead of adding to them.
   EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {"1  2"}), "1 2");
   // Reading stops at the first element that is not a number, so the 1 after "a" is not reached
   // and the list ends up empty.
   EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {"a 1"}), "");
   EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {"4", "5"}), "4 5");
   Vector<F32> fv;
   EXPECT_EQ(roundTrip(TypeF32Vector, &fv, {"0.5 1e6 -2"}), "0.5 1e+06 -2");
   Vector<bool> bv;
   EXPECT_EQ(roundTrip(TypeBoolVector, &bv, {"1 0 7"}), "1 0 1");
   EXPECT_EQ(roundTrip(TypeBoolVector, &bv, {"true", "false"}), "1 0");
   PrintCapture cap;
   // No arguments at all empties the list, which held 4 and 5, and still prints the usage text.
   Con::setTypedValue(TypeS32Vector, &iv, 0, 0, nullptr);
   EXPECT_EQ(iv.size(), 0u);
   EXPECT_EQ(cap.all(), "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"\n");

   // Long lists are not cut.
   std::string many;
   // Each number has eight characters, so with the 499 spaces the text is 4499 characters long.
   for (int i = 0; i < 500; i++)
      many += (i ? " " : "") + std::to_string(-1000000 - i);
   EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {many.c_str()}), many);
}

TEST(ConsoleTypes, ElementIndexUsesTheTypeSize)
{
   ensureConsole();
   S32 arr[3] = {0, 0, 0};
   const char* v = "9";
   // Index 2 is scaled by the size of the type: the value lands 8 bytes past the start, in arr[2].
   Con::setTypedValue(TypeS32, arr, 2, 1, &v);
   EXPECT_EQ(arr[2], 9);
   EXPECT_STREQ(Con::getTypedValue(TypeS32, arr, 2), "9");
   EXPECT_EQ(ConsoleBaseType::typeForId(TypeS32)->getTypeSize(), sizeof(S32));
   EXPECT_STREQ(ConsoleBaseType::typeForId(TypeS32)->getTypeClassName(), "int");
   EXPECT_STREQ(ConsoleBaseType::typeForId(TypeString)->getTypeName(), "TypeString");
   EXPECT_FALSE(ConsoleBaseType::typeForId(TypeS32)->isDatablock());
}

// getFieldType answers the script name, so every registered type (the math types and those
// that other areas register with their classes included) must have one of its own.
TEST(ConsoleTypes, EveryTypeHasAScriptName)
{
   ensureConsole();
   S32 seen = 0;
   // The walk visits the whole registration list, and its length must equal the registered count.
   // Looking up each type by its id must lead back to the same object.
   for (ConsoleBaseType* t = ConsoleBaseType::getListHead(); t; t = t->getListNext(), seen++)
   {
      const char* script = t->getTypeClassName();
      // Checked first and fatally, because the comparison below needs a real text.
      ASSERT_TRUE(script && *script) << t->getTypeName();
      EXPECT_STRNE(script, t->getTypeName());
      EXPECT_EQ(ConsoleBaseType::typeForId(t->getTypeID()), t) << t->getTypeName();
   }
   EXPECT_EQ(seen, ConsoleBaseType::getTypeCount());
   EXPECT_GE(seen, 25);
}

TEST(NumberText, FloatsPrintAsPrintfG)
{
   // Several values are exact ties at the seventh digit, which %g rounds to an even sixth digit:
   // 123456.5 prints as 123456, while 999999.5 carries over to 1e+06.
   const double values[] = {0.0, -0.0, 1.0, 0.1, 1e-5, 123456, 1234567, 999999.5, 1e6, 3.14159265,
                            100000, 1e21, 5e-324, -2.5, 16777217.0, 0.30000000000000004, 1e-4,
                            123456.5, 999999, 1.5e300, HUGE_VAL, -HUGE_VAL};
   for (double v : values)
   {
      char mine[32], ref[64];
      consoleFormatFloat(mine, v);
      snprintf(ref, sizeof(ref), "%g", v);
      EXPECT_STREQ(mine, ref) << v;
   }
   char nanText[32];
   consoleFormatFloat(nanText, NAN);
   EXPECT_STREQ(nanText, "nan");
   // Every magnitude and both notations, the decades' edges, carries into the next decade and
   // values a hair either side of a half at the seventh digit.
   auto same = [](double v) {
      char mine[32], ref[64];
      consoleFormatFloat(mine, v);
      snprintf(ref, sizeof(ref), "%g", v);
      // Returning an AssertionResult puts the value into the failure message; 17 significant
      // digits are enough to identify the exact double.
      if (strcmp(mine, ref) != 0)
         return ::testing::AssertionFailure() << "%.17g " << v << ": " << mine << " for " << ref;
      return ::testing::AssertionSuccess();
   };
   for (int e = -30; e <= 30; e++)
   {
      const double p = std::pow(10.0, e);
      // nextafter gives the closest doubles on both sides of the power of ten. The factor
      // 0.9999995 lands on the rounding edge: for 1e6 it gives about 999999.5.
      for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), p * 0.9999995, p * 0.99999949999,
                       p * 0.99999950001, p * 1.0000005, p * 1.5, p * 1.25})
      {
         ASSERT_TRUE(same(v));
         ASSERT_TRUE(same(-v));
      }
   }
   U64 state = 4242;
   // The multiplication and addition wrap modulo 2^64, which is defined for unsigned values and
   // keeps the sequence the same everywhere.
   auto next = [&]() { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
   for (int i = 0; i < 1000000; i++)
   {
      const U64 r = next();
      double v;
      // A quarter of the values are raw bit patterns, which bring in subnormals, infinities and
      // NaNs.
      if (i % 4 == 0)
         memcpy(&v, &r, sizeof v);
      else if (i % 4 == 1)
         v = std::ldexp((double)(r >> 11), (int)(r % 140) - 110);
      else
      {
         // Six leading digits from 100000 to 999999 with a half or a quarter behind them, scaled
         // by 10^-35 to 10^24. Half of these values are then moved to a neighbouring double.
         const double digits = (double)(100000 + (r >> 11) % 900000) + ((i & 8) ? 0.5 : 0.25);
         v = digits * std::pow(10.0, (int)(next() % 60) - 35);
         if (i % 8 == 3)
            v = std::nextafter(v, (next() & 1) ? HUGE_VAL : 0.0);
      }
      ASSERT_TRUE(same(v));
   }
}

// C's atof as natives read their arguments: strtod's float for every text, the engine's own
// number texts read without it.
TEST(NumberText, AtofReadsAsStrtod)
{
   // Hex, infinity and NaN texts count as numbers here: "0x10" is 16, whereas Con::textToF64 reads
   // it as 0.
   const char* texts[] = {"0.1", " -12.5", "+3", "0x10", "inf", "-nan", "1e3", "1.5e-3", ".5", "5.", "1.2.3",
                          "12abc", "", "-", ".", "000123.4500", "123456789012345678", "0.0000000000000000000001",
                          "3.4e39", "1e-50", "\t7"};
   for (const char* text : texts)
   {
      // The expected value is parsed as a double and then narrowed, so it is rounded twice;
      // parsing straight to float could differ in the last bit.
      const float mine = dAtof(text), ref = (float)strtod(text, nullptr);
      // Bytes are compared because == would accept -0 for 0 and reject a NaN that matches.
      EXPECT_EQ(memcmp(&mine, &ref, sizeof(float)), 0) << text;
   }
   U64 state = 99;
   for (int i = 0; i < 100000; i++)
   {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Exponents from -80 to 19 keep the value below 2^72, so even "%.9f" with a sign fits the
      // 64-byte text.
      const double v = std::ldexp((double)(state >> 11), (int)(state % 100) - 80);
      char text[64];
      snprintf(text, sizeof(text), (i & 1) ? "%g" : "%.9f", (state & 2) ? -v : v);
      const float mine = dAtof(text), ref = (float)strtod(text, nullptr);
      ASSERT_EQ(memcmp(&mine, &ref, sizeof(float)), 0) << text;
   }
}

TEST(NumberText, TextToNumberIsDecimalOnly)
{
   // The integer reading ignores exponents and fractions: "1e3" is 1 and "-12.5" is -12. A value
   // that is too large keeps its low 32 bits: 99999999999 - 23 * 4294967296 = 1215752191.
   struct Case
   {
      const char* text;
      double f;
      S32 i;
   } cases[] = {
      {"0x10", 0, 0},     {"  12abc", 12, 12}, {"1e3", 1000, 1},   {"-.5", -0.5, 0},
      {"+7", 7, 7},       {"inf", 0, 0},       {"nan", 0, 0},      {"", 0, 0},
      {"abc", 0, 0},      {"3.99", 3.99, 3},   {"-12.5", -12.5, -12}, {"99999999999", 99999999999.0, 1215752191},
   };
   for (const Case& c : cases)
   {
      EXPECT_DOUBLE_EQ(Con::textToF64(c.text), c.f) << c.text;
      EXPECT_EQ(Con::textToS32(c.text), c.i) << c.text;
   }
   // Too large an exponent gives infinity and too small a one gives zero, rather than stopping at
   // the largest or smallest finite value.
   EXPECT_TRUE(std::isinf(Con::textToF64("1e999")));
   EXPECT_EQ(Con::textToF64("1e-999"), 0.0);
}

// Decimal texts read exactly as the C library reads them, to the last bit: the texts numbers
// are written as, and texts near the limits of the short decimal reading (15 digits, 22
// places, leading zeros, a point at either end).
TEST(NumberText, DecimalTextsReadAsTheLibraryReadsThem)
{
   // 9007199254740993 is 2^53 + 1, which no double holds, so it must round to the even neighbour
   // ending in 992. "-0.0" must keep its sign, and "2.5x" must stop at the letter.
   const char* texts[] = {"0.1", "0.142857", "-0.333333", "123456.7", "0.000001", "1.", ".25", "-0.0",
                          "999999999999999.5", "0.9999999999999999", "123456789012345.6", "0.0000000000000000000001",
                          "0.00000000000000000000001", "000000000000000000001.5", "7.0000000000000000001",
                          "9007199254740993.0", "1.5e3", "2.5x", "0.30000000000000004"};
   for (const char* text : texts)
   {
      const double mine = Con::textToF64(text), ref = strtod(text, nullptr);
      EXPECT_EQ(memcmp(&mine, &ref, sizeof(double)), 0) << text;
   }
   // What the engine writes: numbers of every size in six significant digits, and longer forms.
   U64 state = 12345;
   for (int i = 0; i < 20000; i++)
   {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Exponents from -90 to -11 give values from tiny fractions up to nearly 2^42, so "%f" and
      // "%.10f" often produce long runs of leading zeros.
      const double v = std::ldexp((double)(state >> 11), (int)(state % 80) - 90);
      for (const char* format : {"%g", "%.10f", "%.15g", "%.17g", "%f"})
      {
         char text[512];
         snprintf(text, sizeof(text), format, v);
         const double mine = Con::textToF64(text), ref = strtod(text, nullptr);
         ASSERT_EQ(memcmp(&mine, &ref, sizeof(double)), 0) << text;
      }
   }
}

// What a number reads back as once printed, found without its text: bit for bit what the text
// reads as, and (a finite one) the same text again, for numbers of every size, near-halves at the seventh
// digit, powers of ten, carries into the next decade, signs and the values with no digits.
TEST(NumberText, PrintedNumberIsWhatItsTextReadsAs)
{
   auto check = [](double v) {
      char text[32], again[32];
      consoleFormatFloat(text, v);
      // The expected number takes the long way, through text and back: 1.0 / 3 prints as 0.333333
      // and reads as that decimal. consolePrintedNumber must reach the same bits directly.
      const double want = Con::textToF64(text), got = consolePrintedNumber(v);
      if (memcmp(&want, &got, sizeof(double)) != 0)
         return ::testing::AssertionFailure() << "%.17g " << v << " printed " << text << " read " << want << " got " << got;
      consoleFormatFloat(again, got);
      // Infinities and NaN are left out because textToF64 reads "inf" and "nan" as 0, which prints
      // as "0" and not as the first text.
      if (std::isfinite(v) && strcmp(text, again) != 0)
         return ::testing::AssertionFailure() << text << " prints again as " << again;
      return ::testing::AssertionSuccess();
   };
   const double fixed[] = {0.0, -0.0, 0.1 + 0.2, 1.0 / 3, 1e-5, 123456.7, 1e21, 999999.5e-3, 9999995e-10,
                           0.5, 1.5, 2.5, 123456.5, 1234565, 999999.5, 9999995, 1e6, 1e7, 1e22, 1e23, 1e25, 1e26,
                           1e27, 1e-15, 1e-16, 1e-17, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                           HUGE_VAL, -HUGE_VAL, NAN};
   for (double v : fixed)
   {
      EXPECT_TRUE(check(v));
      EXPECT_TRUE(check(-v));
   }
   for (int e = -30; e <= 30; e++)
   {
      const double p = std::pow(10.0, e);
      for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), p * 0.9999995, p * 0.99999949999,
                       p * 0.99999950001, p * 1.0000005})
      {
         ASSERT_TRUE(check(v));
         ASSERT_TRUE(check(-v));
      }
   }
   U64 state = 977;
   auto next = [&]() { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
   for (int i = 0; i < 2000000; i++)
   {
      const U64 r = next();
      double v;
      if (i % 4 == 0)   // any bits at all
         memcpy(&v, &r, sizeof v);
      else if (i % 4 == 1)   // the usual magnitudes
         v = std::ldexp((double)(r >> 11), (int)(r % 140) - 110);
      else   // six digits and a half at the seventh, at every decimal exponent
      {
         // The sum is exact, as it needs far fewer than 53 bits, but scaling by a power of ten can
         // round it slightly off the half. Every second value then moves one double up or down, so
         // both rounding directions are tried.
         const double digits = (double)(100000 + (r >> 11) % 900000) + 0.5;
         v = digits * std::pow(10.0, (int)(next() % 60) - 35);
         if (i % 8 == 3)
            v = std::nextafter(v, (next() & 1) ? HUGE_VAL : 0.0);
      }
      ASSERT_TRUE(check(v));
   }
}
