#pragma once
// Assertions. A failed check prints a console line; a warning stops there, any other kind
// shows a message box and ends the program unless the user retries a fatal assertion.
#include "platform/types.h"
#include <csignal>

class PlatformAssert
{
public:
   enum Type
   {
      Unknown  = 0,
      FatalISV = 1,
      Fatal    = 2,
      Warning  = 3,
   };

   /// Installs the given handler, or a new default one, when none is installed.
   static void create(PlatformAssert *newAssertClass = nullptr);
   /// Deletes the installed handler.
   static void destroy();
   /// The entry used by every assertion; true means "break into the debugger now".
   static bool processAssert(Type type, const char *filename, U32 lineNumber, const char *message);
   /// True while an assertion is being handled.
   static bool isProcessing();
   /// "Unknown", "Fatal-ISV", "Fatal" or "Warning".
   static const char *typeName(Type type);

   PlatformAssert();
   virtual ~PlatformAssert();

protected:
   virtual bool displayMessageBox(const char *title, const char *message, bool retry);
   virtual bool process(Type type, const char *filename, U32 lineNumber, const char *message);

private:
   bool processing;
};

/// printf-style formatting into a 4096-byte buffer that belongs to the calling thread and
/// is overwritten by that thread's next call.
const char *formatStaticString(const char *format, ...) __attribute__((format(printf, 1, 2)));

/// Breaks into an attached debugger (without one the process stops with SIGTRAP).
#define ORVANE_DEBUG_BREAK() ::raise(SIGTRAP)

#define AssertFatal(x, y)                                                                  \
   do {                                                                                    \
      if (!(bool)(x) &&                                                                    \
          ::PlatformAssert::processAssert(::PlatformAssert::Fatal, __FILE__, __LINE__, y)) \
         ORVANE_DEBUG_BREAK();                                                             \
   } while (0)

#define AssertWarn(x, y)                                                                   \
   do {                                                                                    \
      if (!(bool)(x))                                                                      \
         ::PlatformAssert::processAssert(::PlatformAssert::Warning, __FILE__, __LINE__, y); \
   } while (0)

#define AssertISV(x, y)                                                                       \
   do {                                                                                       \
      if (!(bool)(x) &&                                                                       \
          ::PlatformAssert::processAssert(::PlatformAssert::FatalISV, __FILE__, __LINE__, y)) \
         ORVANE_DEBUG_BREAK();                                                                \
   } while (0)

/// Formats an assertion message: AssertFatal(p, avar("bad index %d", i)).
#define avar formatStaticString
