// Console loggers: each copies lines of its level and above into its own file.
#include "console/consoleLogger.h"
#include "core/resManager.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
   // Mirrors console output into files. The console calls logCallback for a line, and that walks
   // one shared list of attached loggers and writes the line to each whose level admits it. attach
   // opens a logger's stream and then lists it; detach unlists it and closes the stream. One mutex
   // guards the list, the installed flag and the writes. Script construction goes through
   // processArguments, which stores the name and mode before it installs the listener and
   // attaches.
   std::mutex &loggerMutex()
   {
      static std::mutex m;
      return m;
   }
   std::vector<ConsoleLogger *> &activeLoggers()
   {
      static std::vector<ConsoleLogger *> list;
      return list;
   }
   bool sListenerInstalled = false;

   EnumTable::Enums logLevelEnums[] = {
      {ConsoleLogger::LevelNormal, "normal"},
      {ConsoleLogger::LevelWarning, "warning"},
      {ConsoleLogger::LevelError, "error"},
   };
   EnumTable gLogLevelTable(3, logLevelEnums);
}

IMPLEMENT_CONOBJECT(ConsoleLogger);

ConsoleLogger::ConsoleLogger()
   : mAttached(false), mAppend(false), mFilename(nullptr), mLevel(LevelNormal)
{
}

ConsoleLogger::~ConsoleLogger()
{
   // Unlists the object before its memory goes, or logCallback would write through a dangling
   // pointer. Does nothing for a logger that is not attached.
   detach();
}

void ConsoleLogger::initPersistFields()
{
   Parent::initPersistFields();
   beginFieldGroup("Logging");
   addFieldWithCount("level", TypeEnum, Offset(mLevel, ConsoleLogger), 1, &gLogLevelTable);
   endFieldGroup("Logging");
}

void ConsoleLogger::initializeListener()
{
   std::lock_guard<std::mutex> lock(loggerMutex());
   if (sListenerInstalled)
      return;
   // Set under the lock, so that two callers cannot both register the callback and have each line
   // written twice.
   sListenerInstalled = true;
   Con::addOutputListener(&ConsoleLogger::logCallback);
}

void ConsoleLogger::setFileName(const char *name)
{
   mFilename = name ? internString(name) : nullptr;
}

bool ConsoleLogger::processArguments(S32 argc, const char **argv)
{
   if (argc == 0)
      return false;
   mAppend = argc == 2 ? Platform::parseBool(argv[1]) : false;
   mFilename = internString(argv[0]);
   initializeListener();
   // A failed attach does not fail the construction: the object stays, and a script can call
   // attach() on it later.
   attach();
   return true;
}

bool ConsoleLogger::attach()
{
   if (!mFilename || !*mFilename)
   {
      Con::printError("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   if (mAttached || !checkWriteTarget(mFilename, "ConsoleLogger"))
      return false;
   if (!mStream.open(mFilename, mAppend ? FileStream::WriteAppend : FileStream::Write))
   {
      Con::printError("ConsoleLogger failed to attach: could not open \"%s\" for writing.", mFilename);
      return false;
   }
   // Taken only now, after the error messages above: if printError led back into logCallback, that
   // would wait for this same non-recursive mutex and deadlock.
   std::lock_guard<std::mutex> lock(loggerMutex());
   activeLoggers().push_back(this);
   mAttached = true;
   return true;
}

bool ConsoleLogger::detach()
{
   std::lock_guard<std::mutex> lock(loggerMutex());
   if (!mAttached)
      return false;
   auto &list = activeLoggers();
   list.erase(std::remove(list.begin(), list.end(), this), list.end());
   // Closed while the lock is held, so no logCallback can be halfway through a write to this
   // stream.
   mStream.close();
   mAttached = false;
   return true;
}

void ConsoleLogger::logCallback(U32 level, const char *line)
{
   std::lock_guard<std::mutex> lock(loggerMutex());
   // A logger with mLevel 1 takes lines of level 1 and 2 and skips level 0. A null line is written
   // as an empty one.
   for (ConsoleLogger *logger : activeLoggers())
      if (logger->mLevel <= (S32)level)
         logger->mStream.writeLine(line ? line : "");
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2, "logger.attach()")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2, "logger.detach()")
{
   return object->detach();
}
