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
