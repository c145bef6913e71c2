#pragma once
// Copies console output of a chosen level and above into a file.
#include "console/simBase.h"
#include "core/fileStream.h"

class ConsoleLogger : public SimObject
{
   typedef SimObject Parent;

public:
   enum Level { LevelNormal = 0, LevelWarning, LevelError };

   ConsoleLogger();
   ~ConsoleLogger() override;
   DECLARE_CONOBJECT(ConsoleLogger);
   static void initPersistFields();

   bool processArguments(S32 argc, const char **argv) override;

   /// Opens the file (appending when asked) and starts copying; false when there is
   /// no file name, the logger is attached already, or the file cannot be opened.
   bool attach();
   /// Stops copying and closes the file; false when not attached.
   bool detach();
   bool isAttached() const { return mAttached; }

   void setFileName(const char *name);
   void setAppend(bool append) { mAppend = append; }
   void setLevel(S32 level) { mLevel = level; }

   /// Installs the console listener once.
   static void initializeListener();

private:
   static void logCallback(U32 level, const char *line);

   bool mAttached;
   FileStream mStream;
   bool mAppend;
   const char *mFilename;
   S32 mLevel;
};
