// File dialogs through the desktop's file chooser (zenity), started as a child process
// with an argument vector.
#include "platform/fileDialog.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFile.h"
#include "platform/platformProcess.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"

#include <string>
#include <vector>

// Lets scripts show a modal file or folder chooser and read the answer back from the object's
// fields. The field setters and the constructors fold the settings into one flag byte plus a few
// interned strings. Running a dialog turns those into a command line, starts the child process,
// splits its output into paths and tests them, asking again while the test fails. Only an accepted
// answer is stored, so a cancelled dialog leaves the result fields as they were. The derived
// dialogs differ in their starting flags, their extra fields and, for folders, the acceptance
// test.
IMPLEMENT_CONOBJECT(FileDialog);
IMPLEMENT_CONOBJECT(OpenFileDialog);
IMPLEMENT_CONOBJECT(OpenFolderDialog);
IMPLEMENT_CONOBJECT(SaveFileDialog);

namespace
{
   /// An answer that fails MustExist or fileMustExist opens the dialog again, at most this
   /// many times.
   const U32 kMaxReopen = 50;
   /// Several chosen files come back separated by this unit.
   const char kSeparator = '\x1F';

   /// Full form of a path with no trailing '/' (the root stays "/").
   std::string fullPathOf(const char* value)
   {
      // Scripts may pass backslashes as separators, so they become '/' before the path is
      // resolved.
      std::string in = value;
      for (char& c : in)
         if (c == '\\')
            c = '/';
      // Room for the working folder, a '/' and the path: the full form is never longer.
      std::vector<char> buf(in.size() + std::string(Platform::getCurrentDirectory()).size() + 4);
      std::string full = Platform::makeFullPath(in.c_str(), buf.data(), U32(buf.size()));
      // Stopping at one character keeps the root: "/home/u/" becomes "/home/u" while "/" stays as
      // it is.
      while (full.size() > 1 && full.back() == '/')
         full.pop_back();
      return full;
   }

   // The remembered folder counts only while it still exists; otherwise the dialog starts in the
   // current directory.
   StringTableEntry initialPath()
   {
      const char* last = Con::getGlobalVariable("$Tools::FileDialogs::LastFilePath");
      if (last && last[0] && Platform::isDirectory(last))
         return StringTable->insert(fullPathOf(last).c_str());
      return Platform::getCurrentDirectory();
   }

   // "/a/b.txt" gives "/a" and "/b.txt" gives "/". A path without a slash gives an empty string,
   // which execute() takes as no folder to change to.
   std::string folderOf(const std::string& path)
   {
      const size_t slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
   }
}

FileDialog::FileDialog() : mFlags(FDOpen | FDMustExist)
{
   // The strings start as the interned empty string, not null, because buildArguments() reads
   // their first character without a null test.
   mFilters = mFileName = mDefaultFile = mTitle = StringTable->insert("");
   mDefaultPath = initialPath();
}

OpenFileDialog::OpenFileDialog() {}

OpenFolderDialog::OpenFolderDialog()
{
   mFlags = FDOpen | FDMustExist | FDChooseFolder;
   mMustExistInDir = StringTable->insert("");
}

SaveFileDialog::SaveFileDialog()
{
   // Replaces the base flags instead of adding to them. With FDOpen gone, buildArguments() asks
   // for a save dialog and acceptAnswer() lets a file that does not exist yet through.
   mFlags = FDSave | FDOverwritePrompt;
}

// One setter per flag bit, chosen at compile time. The value goes into mFlags here, and false is
// returned so that the console does not also store it in the placeholder the field names.
template <U8 Bit> bool FileDialog::setFlag(void* obj, const char* data)
{
   FileDialog* d = static_cast<FileDialog*>(obj);
   if (dAtob(data))
      d->mFlags |= Bit;
   else
      d->mFlags &= U8(~Bit);
   return false;
}

template <U8 Bit> const char* FileDialog::getFlag(void* obj, const char*)
{
   return (static_cast<FileDialog*>(obj)->mFlags & Bit) ? "true" : "false";
}

// An empty value clears the path. The root or a value that is not a folder leaves the previous
// path in place.
bool FileDialog::setDefaultPath(void* obj, const char* data)
{
   FileDialog* d = static_cast<FileDialog*>(obj);
   if (!data || !data[0])
   {
      d->mDefaultPath = StringTable->insert("");
      return false;
   }
   const std::string path = fullPathOf(data);
   // The root would have the whole disk scanned into the resource manager.
   if (path == "/")
   {
      Con::printError("FileDialog - Invalid Default Path Specified!");
      return false;
   }
   if (!Platform::isDirectory(path.c_str()))
      return false;
   if (gResourceManager)
      gResourceManager->addPath(path.c_str(), true);
   d->mDefaultPath = StringTable->insert(path.c_str());
   return false;
}

// The file need not exist, since a save dialog may propose a new name. An empty value clears it,
// and DefaultPath then decides where the dialog opens.
bool FileDialog::setDefaultFile(void* obj, const char* data)
{
   FileDialog* d = static_cast<FileDialog*>(obj);
   d->mDefaultFile = StringTable->insert(data && data[0] ? fullPathOf(data).c_str() : "");
   return false;
}

// Writes from scripts are dropped, which makes FileName read-only to them; storeResults() sets the
// member directly.
bool FileDialog::setFileName(void*, const char*)
{
   return false;
}

void FileDialog::initPersistFields()
{
   addProtectedField("DefaultPath", TypeString, Offset(mDefaultPath, FileDialog), &setDefaultPath,
                     &AbstractClassRep::defaultGetDataFn, 1, nullptr, "Default Path when Dialog is shown");
   addProtectedField("DefaultFile", TypeString, Offset(mDefaultFile, FileDialog), &setDefaultFile,
                     &AbstractClassRep::defaultGetDataFn, 1, nullptr, "Default File when Dialog is shown");
   addProtectedField("FileName", TypeString, Offset(mFileName, FileDialog), &setFileName,
                     &AbstractClassRep::defaultGetDataFn, 1, nullptr, "Default File when Dialog is shown");
   addField("Filters", TypeString, Offset(mFilters, FileDialog), "Default File when Dialog is shown");
   addField("Title", TypeString, Offset(mTitle, FileDialog), "Default File when Dialog is shown");
   // All flag fields name the same mFlagField, so the getter has to be getFlag, which reads the
   // real bit from mFlags.
   addProtectedField("ChangePath", TypeBool, Offset(mFlagField, FileDialog), &setFlag<FDChangePath>,
                     &getFlag<FDChangePath>, 1, nullptr,
                     "True/False whether to set the working directory to the directory returned by the dialog");
   Parent::initPersistFields();
}

void OpenFileDialog::initPersistFields()
{
   addProtectedField("MustExist", TypeBool, Offset(mFlagField, OpenFileDialog), &setFlag<FDMustExist>,
                     &getFlag<FDMustExist>, 1, nullptr, "True/False whether the file returned must exist or not");
   addProtectedField("MultipleFiles", TypeBool, Offset(mFlagField, OpenFileDialog), &setFlag<FDMultipleFiles>,
                     &getFlag<FDMultipleFiles>, 1, nullptr,
                     "True/False whether multiple files may be selected and returned or not");
   Parent::initPersistFields();
}

void OpenFolderDialog::initPersistFields()
{
   addField("fileMustExist", TypeString, Offset(mMustExistInDir, OpenFolderDialog),
            "File that must in selected folder for it to be valid");
   Parent::initPersistFields();
}

void SaveFileDialog::initPersistFields()
{
   addProtectedField("OverwritePrompt", TypeBool, Offset(mFlagField, SaveFileDialog), &setFlag<FDOverwritePrompt>,
                     &getFlag<FDOverwritePrompt>, 1, nullptr,
                     "True/False whether the dialog should prompt before accepting an existing file name");
   Parent::initPersistFields();
}

std::vector<std::string> FileDialog::buildArguments() const
{
   std::vector<std::string> args = {"zenity", "--file-selection"};
   const bool open = (mFlags & FDOpen) != 0;
   if (!open)
   {
      args.push_back("--save");
      if (mFlags & FDOverwritePrompt)
         args.push_back("--confirm-overwrite");
   }
   // A folder dialog inherits the MultipleFiles field, but the flag has no effect there because
   // its acceptance test wants exactly one path.
   if (open && (mFlags & FDMultipleFiles) && !(mFlags & FDChooseFolder))
   {
      args.push_back("--multiple");
      args.push_back(std::string("--separator=") + kSeparator);
   }
   if (mFlags & FDChooseFolder)
      args.push_back("--directory");
   // The default file wins over the default path. A folder is given a trailing '/' so that the
   // chooser opens inside it instead of selecting it in its parent.
   if (mDefaultFile[0])
      args.push_back(std::string("--filename=") + mDefaultFile);
   else if (mDefaultPath[0])
      args.push_back(std::string("--filename=") + mDefaultPath + (std::string(mDefaultPath) == "/" ? "" : "/"));
   if (mTitle[0])
      args.push_back(std::string("--title=") + mTitle);
   // Filters: description|patterns pairs; patterns are separated by ';'.
   std::vector<std::string> parts;
   std::string part;
   // The terminating NUL also ends a part, so the last one is not lost. "Images|*.png;*.jpg" gives
   // the parts "Images" and "*.png *.jpg", and then the argument "--file-filter=Images | *.png
   // *.jpg".
   for (const char* p = mFilters;; p++)
   {
      if (*p == '|' || !*p)
      {
         parts.push_back(part);
         part.clear();
         if (!*p)
            break;
      }
      else
         part += *p == ';' ? ' ' : *p;
   }
   // Steps through whole pairs; a last description without patterns is ignored, as is the single
   // empty part that an empty filter string yields.
   for (size_t i = 0; i + 1 < parts.size(); i += 2)
      if (!parts[i + 1].empty())
         args.push_back("--file-filter=" + parts[i] + " | " + parts[i + 1]);
   return args;
}

bool FileDialog::acceptAnswer(const std::vector<std::string>& paths) const
{
   // One missing file rejects the whole selection. Save dialogs skip the test.
   if ((mFlags & FDOpen) && (mFlags & FDMustExist) && !(mFlags & FDChooseFolder))
      for (const std::string& p : paths)
         if (!Platform::isFile(p.c_str()))
            return false;
   return !paths.empty();
}

// The folder must exist whatever the MustExist flag says. When fileMustExist is set, a file of
// that name must also lie directly inside it.
bool OpenFolderDialog::acceptAnswer(const std::vector<std::string>& paths) const
{
   if (paths.size() != 1 || !Platform::isDirectory(paths[0].c_str()))
      return false;
   if (mMustExistInDir[0])
      return Platform::isFile((paths[0] + "/" + mMustExistInDir).c_str());
   return true;
}

// Needs at least one path, which acceptAnswer() ensures. With MultipleFiles on, even a single
// choice goes to the indexed fields, so scripts read one file and many alike: two files fill
// "files" 0 and 1 and set fileCount to 2.
void FileDialog::storeResults(const std::vector<std::string>& paths)
{
   char index[16];
   if (mFlags & FDChooseFolder)
      mFileName = StringTable->insert(paths[0].c_str());
   else if (paths.size() == 1 && !((mFlags & FDOpen) && (mFlags & FDMultipleFiles)))
      mFileName = StringTable->insert(paths[0].c_str());
   else
   {
      for (size_t i = 0; i < paths.size(); i++)
      {
         dSprintf(index, sizeof(index), "%u", U32(i));
         writeField(StringTable->insert("files"), index, paths[i].c_str());
      }
      dSprintf(index, sizeof(index), "%u", U32(paths.size()));
      writeField(StringTable->insert("fileCount"), nullptr, index);
   }
}

bool FileDialog::execute()
{
   if (!(mFlags & (FDOpen | FDSave)))
      return false;
   const std::vector<std::string> args = buildArguments();
   std::vector<std::string> paths;
   bool answered = false;
   // The chooser needs a free cursor; the earlier state is put back after the loop, whether or not
   // there was an answer.
   const bool released = Platform::isCursorReleased();
   Platform::setCursorReleased(true);
   for (U32 attempt = 0; attempt < kMaxReopen && !answered; attempt++)
   {
      std::string out;
      if (Platform::runAndCapture(args, out) != 0)
         break;   // cancelled (1), or no chooser
      // The chooser ends its output with a newline, which would otherwise become part of the last
      // path.
      while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
         out.pop_back();
      paths.clear();
      std::string one;
      // Runs one step past the end so that the last path, which no separator follows, is stored
      // too. Absolute paths are kept exactly as given, as fullPathOf() would turn a backslash in a
      // name into '/'.
      for (size_t i = 0; i <= out.size(); i++)
      {
         if (i == out.size() || out[i] == kSeparator)
         {
            if (!one.empty())
               paths.push_back(one[0] == '/' ? one : fullPathOf(one.c_str()));
            one.clear();
         }
         else
            one += out[i];
      }
      // A rejected answer starts another round with an empty list; after the last round the call
      // returns false like a cancelled dialog.
      answered = acceptAnswer(paths);
   }
   Platform::setCursorReleased(released);
   if (!answered)
      return false;
   storeResults(paths);
   if (mFlags & FDChangePath)
   {
      // With several files the first one decides the folder.
      const std::string folder = (mFlags & FDChooseFolder) ? paths[0] : folderOf(paths[0]);
      if (!folder.empty())
         Platform::setCurrentDirectory(folder.c_str());
   }
   return true;
}

ConsoleMethod(FileDialog, Execute, bool, 2, 2, "() Shows the dialog; true when the user chose something.")
{
   return object->execute();
}
