#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/arrayNames.h"
#include "console/codeBlock.h"
#include "consoleTestUtil.h"

namespace
{
void run(const std::string& text)
{
   CodeBlock* block = new CodeBlock();
   block->compileExec(nullptr, text.c_str(), false, 0);
}

// Switches the element table on or off for one scope.
struct ElementTable
{
   bool was = ArrayNames::gEnabled;
   explicit ElementTable(bool on) { ArrayNames::gEnabled = on; }
   ~ElementTable() { ArrayNames::gEnabled = was; }
};

const char* const kLocals =
   "%i = 5; %n = -3; %s = \"05\"; %f = 1.0; %h = 1.5; %x = 1; %y = 2; %t = \"7\"; $gi = 5; $gs = \"05\";";

struct IndexForm
{
   const char* index;     // as written between the brackets
   const char* global;    // the global the element is
   const char* local;     // a function's local it is, when the name is an identifier
   bool found;            // found without interning its text
};

const IndexForm kForms[] = {
   {"5", "$arr5", "%p5", true},
   {"%i", "$arr5", "%p5", true},
   {"$gi", "$arr5", "%p5", true},
   {"$gi, %y", "$arr5_2", "%p5_2", true},
   {"$gs", "$arr05", "%p05", false},
   {"$gunset", "$arr", "%p", false},
   {"-3", "$arr-3", nullptr, true},
   {"%n", "$arr-3", nullptr, true},
   {"0 - 3", "$arr-3", nullptr, true},
   {"%t", "$arr7", "%p7", true},
   {"%f", "$arr1", "%p1", true},
   {"2147483647", "$arr2147483647", nullptr, true},
   {"1, 2", "$arr1_2", "%p1_2", true},
   {"%x, %y", "$arr1_2", "%p1_2", true},
   {"%x, -%y", "$arr1_-2", nullptr, true},
   {"\"05\"", "$arr05", "%p05", false},
   {"%s", "$arr05", "%p05", false},
   {"\"1.0\"", "$arr1.0", nullptr, false},
   {"%h", "$arr1.5", nullptr, false},
   {"\" 3\"", "$arr 3", nullptr, false},
   {"\"-0\"", "$arr-0", nullptr, false},
   {"\"2147483648\"", "$arr2147483648", nullptr, false},
   {"\"x\"", "$arrx", "%px", false},
   {"%x, \"b\"", "$arr1_b", "%p1_b", false},
   {"\"\"", "$arr", "%p", false},
};
} // namespace

TEST(ArrayNames, ParseIndexTakesNumbersAsTheyPrint)
{
   const struct
   {
      const char* text;
      bool whole;
      S32 value;
   } cases[] = {
      {"0", true, 0},           {"5", true, 5},          {"-3", true, -3},
      {"2147483647", true, S32_MAX}, {"-2147483648", true, S32_MIN},
      {"05", false, 0},         {"-0", false, 0},        {"1.0", false, 0},
      {" 3", false, 0},         {"3 ", false, 0},        {"", false, 0},
      {"-", false, 0},          {"+3", false, 0},        {"1e3", false, 0},
      {"x", false, 0},          {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"12345678901", false, 0},
   };
   for (const auto& c : cases)
   {
      S32 value = 12345;
      EXPECT_EQ(ArrayNames::parseIndex(c.text, (U32)strlen(c.text), value), c.whole) << c.text;
      if (c.whole)
      {
         EXPECT_EQ(value, c.value) << c.text;
      }
   }
}

TEST(ArrayNames, ElementNamesAreTheJoinedNames)
{
   ensureConsole();
   const StringTableEntry base = StringTable->insert("$names");
   EXPECT_EQ(ArrayNames::elementName(base, 5), StringTable->insert("$names5"));
   EXPECT_EQ(ArrayNames::elementName(base, -3), StringTable->insert("$names-3"));
   EXPECT_EQ(ArrayNames::elementName(base, 1, 2), StringTable->insert("$names1_2"));
   EXPECT_EQ(ArrayNames::elementName(base, 1, -2), StringTable->insert("$names1_-2"));
   // Far and negative indexes (kept apart from the dense rows) name the same way.
   EXPECT_EQ(ArrayNames::elementName(base, 16000000), StringTable->insert("$names16000000"));
   EXPECT_EQ(ArrayNames::elementName(base, 2000000, -7), StringTable->insert("$names2000000_-7"));
   EXPECT_EQ(ArrayNames::elementName(base, 5), StringTable->insert("$names5"));
}

TEST(ArrayNames, IndexedNamesTakeOnlyWholeNumbersAsTheyPrint)
{
   ensureConsole();
   const StringTableEntry base = StringTable->insert("cell");
   struct Case
   {
      const char* index;
      const char* joined;   // null: the caller joins the text itself
   };
   const Case cases[] = {
      {"5", "cell5"},   {"-1", "cell-1"},   {"0", "cell0"},   {"1_2", "cell1_2"}, {"3_-4", "cell3_-4"},
      {"05", nullptr},  {"-0", nullptr},    {"1.5", nullptr}, {"x", nullptr},     {"", nullptr},
      {"1_", nullptr},  {"_1", nullptr},    {"1_2_3", nullptr}, {"1_02", nullptr}, {" 1", nullptr},
      {"2147483648", nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.index);
      const StringTableEntry got = ArrayNames::indexedName(base, c.index, (U32)std::strlen(c.index));
      EXPECT_EQ(got, c.joined ? StringTable->insert(c.joined) : nullptr);
   }
   ElementTable off(false);
   EXPECT_EQ(ArrayNames::indexedName(base, "5", 1), nullptr);
}

// Every index form writes and reads the variable its joined name names, with the table on or
// off, before and after deleteVariables; whole numbers as they print are found without
// interning the text.
TEST(ArrayNames, ElementsAreTheVariablesOfTheirNames)
{
   ensureConsole();
   for (bool on : {true, false})
      for (const IndexForm& form : kForms)
      {
         SCOPED_TRACE(std::string(form.index) + (on ? " (table on)" : " (table off)"));
         ElementTable table(on);
         const std::string element = std::string("$arr[") + form.index + "]";
         run(std::string("function arrWrite() { ") + kLocals + element + " = \"w\"; }" +
             "function arrRead() { " + kLocals + "$seen = " + element + "; }");
         const U64 before = ArrayNames::elementsTaken();
         run("arrWrite();");
         EXPECT_STREQ(Con::getGlobalVariable(form.global), "w");
         Con::setGlobalVariable(form.global, "z");
         run("arrRead();");
         EXPECT_STREQ(Con::getGlobalVariable("$seen"), "z");
         EXPECT_EQ(ArrayNames::elementsTaken() - before, on && form.found ? 2u : 0u);
         // Deleted (a pattern's "*" stands for one character or more), the element reads as unset; written again, by name, it is found again.
         run("deleteVariables(\"$ar*\"); arrRead();");
         EXPECT_STREQ(Con::getGlobalVariable("$seen"), "");
         Con::setGlobalVariable(form.global, "again");
         run("arrRead();");
         EXPECT_STREQ(Con::getGlobalVariable("$seen"), "again");
         run("deleteVariables(\"$ar*\");");
      }
}

TEST(ArrayNames, LocalElementsAreTheLocalsOfTheirNames)
{
   ensureConsole();
   for (bool on : {true, false})
      for (const IndexForm& form : kForms)
      {
         if (!form.local)
            continue;
         SCOPED_TRACE(std::string(form.index) + (on ? " (table on)" : " (table off)"));
         ElementTable table(on);
         const std::string element = std::string("%p[") + form.index + "]";
         // The by-name local is a frame slot of the function that names it, a table entry
         // of the one that does not.
         run(std::string("function arrSlot() { ") + kLocals + element + " = \"w\"; $seen = " + form.local + ";" +
             form.local + " = \"z\"; $seen = $seen @ " + element + "; }" + "function arrTable() { " + kLocals +
             element + " = \"w\"; $seen = " + element + "; " + element + " = " + element + " @ \"z\"; $seen = $seen @ " +
             element + "; }");
         const U64 before = ArrayNames::elementsTaken();
         run("arrSlot();");
         EXPECT_STREQ(Con::getGlobalVariable("$seen"), "wz");
         run("arrTable();");
         EXPECT_STREQ(Con::getGlobalVariable("$seen"), "wwz");
         EXPECT_EQ(ArrayNames::elementsTaken() - before, on && form.found ? 7u : 0u);
      }
}
