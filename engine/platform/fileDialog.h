#pragma once
// File dialogs: a script object holding a dialog's settings; Execute shows the modal
// dialog and puts the answer back into the object's fields.
#include "console/simBase.h"
#include "core/stringTable.h"
#include <string>
#include <vector>

class FileDialog : public SimObject
{
   typedef SimObject Parent;

public:
   enum Flags : U8
   {
      FDOpen = 1,
      FDSave = 2,
      FDOverwritePrompt = 4,
      FDMustExist = 8,
      FDMultipleFiles = 0x10,
      FDChangePath = 0x20,
      FDChooseFolder = 0x40,
   };

   FileDialog();
   DECLARE_CONOBJECT(FileDialog);
   static void initPersistFields();

   /// Shows the dialog; false when it was cancelled or could not be shown.
   virtual bool execute();

   U8 getFlags() const { return mFlags; }
   /// The chooser's argument vector for the current settings (the program name first).
   std::vector<std::string> buildArguments() const;

   static bool setDefaultPath(void* obj, const char* data);
   static bool setDefaultFile(void* obj, const char* data);
   static bool setFileName(void* obj, const char* data);

protected:
   U8 mFlags;
   StringTableEntry mFilters;
   StringTableEntry mFileName;
   StringTableEntry mDefaultPath;
   StringTableEntry mDefaultFile;
   StringTableEntry mTitle;
   bool mFlagField = false;   ///< storage the flag fields name; their value is in mFlags

   template <U8 Bit> static bool setFlag(void* obj, const char* data);
   template <U8 Bit> static const char* getFlag(void* obj, const char* data);

   /// True when an answer may end the dialog (otherwise it is shown again).
   virtual bool acceptAnswer(const std::vector<std::string>& paths) const;
   void storeResults(const std::vector<std::string>& paths);
};

class OpenFileDialog : public FileDialog
{
   typedef FileDialog Parent;

public:
   OpenFileDialog();
   DECLARE_CONOBJECT(OpenFileDialog);
   static void initPersistFields();
};

class OpenFolderDialog : public OpenFileDialog
{
   typedef OpenFileDialog Parent;

public:
   OpenFolderDialog();
   DECLARE_CONOBJECT(OpenFolderDialog);
   static void initPersistFields();

protected:
   StringTableEntry mMustExistInDir;
   bool acceptAnswer(const std::vector<std::string>& paths) const override;
};

class SaveFileDialog : public FileDialog
{
   typedef FileDialog Parent;

public:
   SaveFileDialog();
   DECLARE_CONOBJECT(SaveFileDialog);
   static void initPersistFields();
};
