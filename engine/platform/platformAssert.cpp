// The assertion handler.
#include "platform/platformAssert.h"
#include "platform/platformMessageBox.h"
#include "console/console.h"
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

// Handles failed checks raised by the assertion macros. The macros enter through processAssert,
// which hands over to the installed handler's process, or prints to stdout when none is installed.
// The returned bool travels back to the macro, where true makes a fatal check raise the debug
// break. The handler pointer and the debugger answer are shared by the whole process.
static PlatformAssert *sPlatformAssert = nullptr;

// The answer to "Use debugger?" is asked once per run and then reused.
static bool sAskedUseDebugger = false;
static bool sUseDebugger = false;

static const char *const sTypeName[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};

const char *PlatformAssert::typeName(Type type)
{
   // The cast turns a negative value into a huge one, so a single comparison guards both ends of
   // the table; 7, for example, gives "Unknown".
   return (U32)type < 4 ? sTypeName[type] : sTypeName[0];
}

static void endProcessNow(S32 code)
{
   // _exit runs no exit handlers or static destructors and does not flush stdio, so buffered
   // output must be written out first.
   fflush(stdout);
   fflush(stderr);
   _exit(code);
}

PlatformAssert::PlatformAssert() : processing(false)
{
}

PlatformAssert::~PlatformAssert()
{
}

void PlatformAssert::create(PlatformAssert *newAssertClass)
{
   // The first handler stays until destroy, which deletes it, so a handler passed in must come
   // from new. One passed while another is installed is neither stored nor deleted.
   if (!sPlatformAssert)
      sPlatformAssert = newAssertClass ? newAssertClass : new PlatformAssert;
}

void PlatformAssert::destroy()
{
   delete sPlatformAssert;
   sPlatformAssert = nullptr;
}

bool PlatformAssert::isProcessing()
{
   return sPlatformAssert && sPlatformAssert->processing;
}

bool PlatformAssert::displayMessageBox(const char *title, const char *message, bool retry)
{
   if (retry)
      return Platform::askRetryCancel(title, message);
   Platform::showInfoBox(title, message);
   return false;
}

bool PlatformAssert::process(Type type, const char *filename, U32 lineNumber, const char *message)
{
   if (!filename)
      filename = "";
   if (!message)
      message = "";

   // An assertion raised while another is being handled breaks at once.
   if (processing)
      ORVANE_DEBUG_BREAK();

   // Set before any console or message box call, so that an assertion raised inside them is
   // recognised as nested.
   processing = true;
   bool ret = true;

   if (Con::canPrint())
   {
      if (type == Warning)
      {
         Con::printWarning("%s: (%s @ %ld) %s", typeName(type), filename, (long)lineNumber, message);
         processing = false;
         return true;
      }
      Con::printError("%s: (%s @ %ld) %s", typeName(type), filename, (long)lineNumber, message);
   }

   if (type != Warning)
   {
      // With this variable set the check still ends the process with code 1, only without a box.
      if (Con::canPrint() && Con::getBoolVariable("$FP::DisableAsserts", false))
         endProcessNow(1);

      char title[2048];
      snprintf(title, sizeof(title), "%s: (%s @ %ld)", typeName(type), filename, (long)lineNumber);

      // Only Fatal offers a retry; for other kinds the default box returns false and the process
      // ends here.
      if (!displayMessageBox(title, message, type == Fatal))
         endProcessNow(1);

      if (!sAskedUseDebugger)
      {
         // The whole message goes into the question, however long it is.
         int len = snprintf(nullptr, 0,
                            "Orvane has encountered an assertion with message\n\n%s\n\n"
                            "Would you like to use the debugger? If you cancel, you won't be "
                            "asked again until you restart Orvane.",
                            message);
         // The measuring call returns the length without the terminator, hence the extra byte.
         // Both format strings must stay identical.
         char *text = new char[len + 1];
         snprintf(text, len + 1,
                  "Orvane has encountered an assertion with message\n\n%s\n\n"
                  "Would you like to use the debugger? If you cancel, you won't be "
                  "asked again until you restart Orvane.",
                  message);
         sUseDebugger = Platform::askOkCancel("Use debugger?", text);
         sAskedUseDebugger = true;
         delete[] text;
      }
      // After a cancel, later retried assertions return false and execution continues past the
      // check.
      ret = sUseDebugger;
   }

   processing = false;
   return ret;
}

bool PlatformAssert::processAssert(Type type, const char *filename, U32 lineNumber, const char *message)
{
   if (!sPlatformAssert)
   {
      printf("\n%s: (%s @ %ld) %s\n", typeName(type), filename ? filename : "", (long)lineNumber,
             message ? message : "");
      // The caller may raise SIGTRAP right after this, which would lose buffered text.
      fflush(stdout);
      return true;
   }
   return sPlatformAssert->process(type, filename, lineNumber, message);
}

const char *formatStaticString(const char *format, ...)
{
   static thread_local char buffer[4096];
   va_list args;
   va_start(args, format);
   vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}
