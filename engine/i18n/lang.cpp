// Language string tables and their files.
#include "i18n/lang.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(LangTable);

// The copy comes from malloc and must be released with std::free. The text must not be null;
// callers check that first.
static char *copyText(const char *text)
{
   size_t n = std::strlen(text) + 1;
   char *p = (char *)std::malloc(n);
   std::memcpy(p, text, n);
   return p;
}

//-----------------------------------------------------------------------------
// LangFile
//-----------------------------------------------------------------------------

LangFile::LangFile(const char *langName) : mLangName(nullptr), mLangFile(nullptr) { setLangName(langName); }

LangFile::~LangFile()
{
   freeTable();
   std::free(mLangName);
   std::free(mLangFile);
}

// Frees the strings and empties the list, so isLoaded turns false and the next added string gets
// id 0. Pointers handed out by getString are invalid from here on.
void LangFile::freeTable()
{
   for (char *s : mStringTable)
      std::free(s);
   mStringTable.clear();
}

bool LangFile::load(Stream *s)
{
   // The old strings go even when the stream is null.
   freeTable();
   if (!s)
      return false;
   // Each string is a length byte and that many bytes; a string cut short by the end
   // of the file is not added.
   U32 size = s->getStreamSize();
   for (;;)
   {
      U32 pos = s->getPosition();
      if (pos >= size)
         break;
      U8 len = 0;
      if (!s->read(&len))
         break;
      // The bytes 2 'H' 'i' 0 3 'a' make a size of 6. "Hi" gets id 0 and the zero length an empty
      // string with id 1; at position 4 the length 3 exceeds the 6 - 4 - 1 = 1 byte left, so
      // reading stops.
      if (len > size - pos - 1)
         break;
      // Room for the longest length, 255, and the terminator.
      char buf[256];
      if (len && !s->read(len, buf))
         break;
      buf[len] = 0;
      // Empty strings are added too, since an id is just the place in the file and skipping one
      // would shift all that follow.
      addString(buf);
   }
   return true;
}

bool LangFile::load(const char *filename)
{
   if (!gResourceManager || !filename)
      return false;
   // If the stream cannot be opened the present strings stay, because only the stream overload
   // frees them.
   Stream *s = gResourceManager->openStream(filename);
   if (!s)
      return false;
   load(s);
   gResourceManager->closeStream(s);
   return true;
}

bool LangFile::activate()
{
   if (isLoaded())
      return true;
   // A language with no file counts as active only when strings were added to it by addString.
   if (!mLangFile)
      return false;
   return load(mLangFile);
}

void LangFile::deactivate()
{
   // Without a file name the strings could not be loaded again, so they are kept.
   if (mLangFile && isLoaded())
      freeTable();
}

const char *LangFile::getString(S32 id) const
{
   if (id < 0 || (U32)id >= mStringTable.size())
      return nullptr;
   return mStringTable[id];
}

S32 LangFile::addString(const char *str)
{
   mStringTable.push_back(copyText(str ? str : ""));
   return (S32)mStringTable.size() - 1;
}

void LangFile::setLangName(const char *name)
{
   std::free(mLangName);
   mLangName = name ? copyText(name) : nullptr;
}

void LangFile::setLangFile(const char *filename)
{
   std::free(mLangFile);
   mLangFile = filename ? copyText(filename) : nullptr;
}

//-----------------------------------------------------------------------------
// LangTable
//-----------------------------------------------------------------------------

static LangTable *sCoreLangTable = nullptr;

LangTable::LangTable() : mDefaultLang(-1), mCurrentLang(-1) {}

LangTable::~LangTable()
{
   for (LangFile *l : mLangTable)
      delete l;
   mLangTable.clear();
   // Keeps the core table pointer from outliving the table.
   if (sCoreLangTable == this)
      sCoreLangTable = nullptr;
}

S32 LangTable::addLanguage(LangFile *lang, const char *name)
{
   if (!lang)
      return -1;
   if (name)
      lang->setLangName(name);
   mLangTable.push_back(lang);
   S32 index = (S32)mLangTable.size() - 1;
   // The first language that can be activated becomes both default and current. If activation
   // fails the index stays -1 and the next language added is tried; the failed one still keeps its
   // place and index.
   if (mDefaultLang == -1)
      setDefaultLanguage(index);
   if (mCurrentLang == -1)
      setCurrentLanguage(index);
   return index;
}

S32 LangTable::addLanguage(const char *filename, const char *name)
{
   LangFile *lang = new LangFile(name);
   if (gResourceManager && filename && gResourceManager->find(filename))
   {
      // The file name must be set before the language is added, since adding may activate it and
      // load that file. Otherwise the file is read only when the language is first selected.
      lang->setLangFile(filename);
      return addLanguage(lang, name);
   }
   delete lang;
   return -1;
}

void LangTable::setDefaultLanguage(S32 index)
{
   if (index < 0 || index >= (S32)mLangTable.size())
      return;
   // The new language is loaded before the old one is let go, so a failed load leaves the old
   // default in place.
   if (!mLangTable[index]->activate())
      return;
   // The language left as default is unloaded unless it stays the current one.
   if (mDefaultLang != -1 && mDefaultLang != index && mDefaultLang != mCurrentLang)
      mLangTable[mDefaultLang]->deactivate();
   mDefaultLang = index;
}

void LangTable::setCurrentLanguage(S32 index)
{
   if (index < 0 || index >= (S32)mLangTable.size())
      return;
   if (!mLangTable[index]->activate())
      return;
   LangFile *lang = mLangTable[index];
   Con::printMessage("Language %s [%s] activated.", lang->getLangName() ? lang->getLangName() : "",
                     lang->getLangFile() ? lang->getLangFile() : "");
   // The default language stays loaded as the fallback for getString. With default 0 and current
   // 2, switching to 1 loads 1 and unloads 2; switching from 0 to 1 unloads nothing.
   if (mCurrentLang != -1 && mCurrentLang != mDefaultLang && mCurrentLang != index)
   {
      LangFile *old = mLangTable[mCurrentLang];
      old->deactivate();
      Con::printMessage("Language %s [%s] deactivated.", old->getLangName() ? old->getLangName() : "",
                        old->getLangFile() ? old->getLangFile() : "");
   }
   mCurrentLang = index;
}

const char *LangTable::getLangName(S32 index) const
{
   if (index < 0 || index >= (S32)mLangTable.size())
      return "";
   const char *n = mLangTable[index]->getLangName();
   return n ? n : "";
}

const char *LangTable::getString(S32 id) const
{
   if (id < 0)
      return nullptr;
   const char *s = nullptr;
   if (mCurrentLang >= 0)
      s = mLangTable[mCurrentLang]->getString(id);
   // The fallback is for an id the current language does not have. An empty string is not null, so
   // it is returned as it is.
   if (!s && mDefaultLang >= 0 && mDefaultLang != mCurrentLang)
      s = mLangTable[mDefaultLang]->getString(id);
   return s;
}

LangTable *LangTable::findForModule(const char *moduleName)
{
   if (!moduleName)
      return nullptr;
   std::string var = "I18N::";
   bool inRun = false;
   // Each run of other characters gives one underscore: "my-mod::gui" becomes "I18N::my_mod_gui".
   // The name stops growing at 255 characters, prefix included.
   for (const char *p = moduleName; *p && var.size() < 255; p++)
   {
      // The cast matters because isalnum is undefined for negative char values.
      if (std::isalnum((unsigned char)*p))
      {
         var += *p;
         inRun = false;
      }
      else if (!inRun)
      {
         var += '_';
         inRun = true;
      }
   }
   const char *value = Con::getGlobalVariable(var.c_str());
   if (!value || !*value)
      return nullptr;
   // The variable holds an object id. The cast gives null both for no object and for an object of
   // another type.
   return dynamic_cast<LangTable *>(Sim::findObjectById((SimObjectId)dAtoi(value)));
}

namespace I18N
{
LangTable *getCoreLangTable() { return sCoreLangTable; }
// Stores the pointer without taking ownership; null clears it.
void setCoreLangTable(LangTable *table) { sCoreLangTable = table; }
}

//-----------------------------------------------------------------------------
// Script functions and methods
//-----------------------------------------------------------------------------

ConsoleFunction(getCoreLangTable, S32, 1, 1, "() - the core language table's id, 0 when none")
{
   LangTable *t = I18N::getCoreLangTable();
   return t ? (S32)t->getId() : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2, "(LangTable) - sets the core language table")
{
   // A name that does not resolve to a LangTable leaves the core table unchanged.
   LangTable *t = dynamic_cast<LangTable *>(Sim::resolveObject(argv[1]));
   if (t)
      I18N::setCoreLangTable(t);
   else
      Con::printError("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}

ConsoleMethod(LangTable, addLanguage, S32, 3, 4, "(string filename, [string languageName]) - the language's index or -1")
{
   char expanded[1024];
   // When the path cannot be expanded it is used as given. strncpy adds no terminator to a text
   // that fills the buffer, so the last byte is set by hand.
   if (!Con::expandScriptPath(expanded, sizeof(expanded), argv[2]))
   {
      std::strncpy(expanded, argv[2], sizeof(expanded) - 1);
      expanded[sizeof(expanded) - 1] = 0;
   }
   return object->addLanguage(expanded, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char *, 3, 3, "(string id) - the string of the current language")
{
   const char *s = object->getString(dAtoi(argv[2]));
   if (!s)
      return "";
   // The script gets its own copy, as switching languages may free the table's string.
   size_t n = std::strlen(s) + 1;
   char *buf = Con::allocReturnBuffer((U32)n);
   std::memcpy(buf, s, n);
   return buf;
}

// An index out of range, or a language that cannot be loaded, leaves the selection as it was, with
// no result to tell the script.
ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3, "(int language)") { object->setDefaultLanguage(dAtoi(argv[2])); }
ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3, "(int language)") { object->setCurrentLanguage(dAtoi(argv[2])); }
// Gives -1 while no language has been activated.
ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "()") { return object->getCurrentLanguage(); }
ConsoleMethod(LangTable, getLangName, const char *, 3, 3, "(int language)") { return object->getLangName(dAtoi(argv[2])); }
