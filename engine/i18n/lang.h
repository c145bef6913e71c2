#pragma once
// Language string tables: the same numbered strings in several languages, each loaded
// from its own file (a run of short strings: one length byte, then the bytes).
#include "console/simBase.h"
#include "core/tVector.h"

class Stream;

/// One language.
class LangFile
{
public:
   LangFile(const char *langName = nullptr);
   virtual ~LangFile();

   /// Replaces the strings by those of the stream, read to its end.
   bool load(Stream *s);
   bool load(const char *filename);
   /// Loads the strings from the file name when none are loaded.
   bool activate();
   /// Frees the strings of a language that can load them again.
   void deactivate();
   bool isLoaded() const { return !mStringTable.empty(); }

   const char *getString(S32 id) const;
   /// Appends a string; its id.
   S32 addString(const char *str);
   U32 getNumStrings() const { return mStringTable.size(); }

   void setLangName(const char *name);
   void setLangFile(const char *filename);
   const char *getLangName() const { return mLangName; }
   const char *getLangFile() const { return mLangFile; }

protected:
   void freeTable();

   Vector<char *> mStringTable;
   char *mLangName;
   char *mLangFile;
};

class LangTable : public SimObject
{
   typedef SimObject Parent;

public:
   LangTable();
   ~LangTable() override;
   DECLARE_CONOBJECT(LangTable);
   static void initPersistFields() { Parent::initPersistFields(); }

   /// Appends the language (the table owns it); its index.
   S32 addLanguage(LangFile *lang, const char *name = nullptr);
   /// A new language from a file the resource manager knows; its index or -1.
   S32 addLanguage(const char *filename, const char *name = nullptr);
   void setDefaultLanguage(S32 index);
   void setCurrentLanguage(S32 index);
   S32 getDefaultLanguage() const { return mDefaultLang; }
   S32 getCurrentLanguage() const { return mCurrentLang; }
   S32 getNumLang() const { return (S32)mLangTable.size(); }
   const char *getLangName(S32 index) const;

   /// The string of the current language, else of the default language; null when none.
   const char *getString(S32 id) const;

   /// The table named by the global variable "I18N::<module>" (non-alphanumeric runs
   /// of the module name become '_'), or null.
   static LangTable *findForModule(const char *moduleName);

protected:
   Vector<LangFile *> mLangTable;
   S32 mDefaultLang;
   S32 mCurrentLang;
};

namespace I18N
{
   LangTable *getCoreLangTable();
   void setCoreLangTable(LangTable *table);
}
