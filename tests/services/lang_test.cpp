// Language tables: module lookup, fallback, and which languages stay loaded.
#include <gtest/gtest.h>

#include "console/console.h"
#include "i18n/lang.h"

namespace
{

TEST(LangTable, ModuleNamesMapToVariables)
{
   LangTable *t = new LangTable;
   ASSERT_TRUE(t->registerObject());
   Con::setIntVariable("I18N::my_module_gui", (S32)t->getId());
   EXPECT_EQ(LangTable::findForModule("my-module.gui"), t);
   EXPECT_EQ(LangTable::findForModule("my--module..gui"), t);  // a run becomes one '_'
   EXPECT_EQ(LangTable::findForModule("other"), nullptr);
   EXPECT_EQ(LangTable::findForModule(nullptr), nullptr);
   Con::setIntVariable("I18N::other", 0);
   EXPECT_EQ(LangTable::findForModule("other"), nullptr);
   t->deleteObject();
   EXPECT_EQ(LangTable::findForModule("my-module.gui"), nullptr);
}

TEST(LangTable, DefaultAndCurrentLanguages)
{
   LangTable *t = new LangTable;
   LangFile *en = new LangFile("en");
   en->addString("one");
   en->addString("two");
   LangFile *de = new LangFile("de");
   de->addString("eins");
   EXPECT_EQ(t->addLanguage(en), 0);
   EXPECT_EQ(t->addLanguage(de, "Deutsch"), 1);
   EXPECT_STREQ(t->getLangName(1), "Deutsch");
   EXPECT_EQ(t->getDefaultLanguage(), 0);
   EXPECT_EQ(t->getCurrentLanguage(), 0);
   EXPECT_EQ(t->getString(2), nullptr);  // current is the default: no fallback
   t->setCurrentLanguage(1);
   EXPECT_STREQ(t->getString(0), "eins");
   EXPECT_STREQ(t->getString(1), "two");
   EXPECT_EQ(t->getString(-1), nullptr);
   // Languages without a file keep their strings whatever happens.
   t->setDefaultLanguage(1);
   EXPECT_STREQ(t->getString(0), "eins");
   EXPECT_EQ(t->getString(1), nullptr);
   t->setCurrentLanguage(0);
   EXPECT_STREQ(t->getString(1), "two");
   delete t;
}

} // namespace

// A language file of 2 MB of zero bytes is 2 million empty strings: the count is bounded
// by the bytes, and loading it stays within a modest amount of memory and time.
#include <sys/resource.h>
#include "core/memStream.h"

TEST(LangFile, ZeroFilledFileLoadsWithinBoundedMemory)
{
   std::vector<char> zeros(2 << 20, 0);
   MemStream stream(U32(zeros.size()), zeros.data(), true, false);
   LangFile file("zero");
   EXPECT_TRUE(file.load(&stream));
   EXPECT_EQ(file.getNumStrings(), U32(zeros.size()));
   EXPECT_STREQ(file.getString(S32(zeros.size() - 1)), "");
   rusage usage{};
   getrusage(RUSAGE_SELF, &usage);
   EXPECT_LT(usage.ru_maxrss / 1024, 300);
}
