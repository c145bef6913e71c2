#pragma once
// The console window on Linux: the process's terminal. Console output is always echoed to
// standard output. A script switches the interactive console on with enableWinConsole:
// the controlling terminal then goes into raw mode with a prompt, a ten-line history, tab
// completion and the typed line redrawn under new output; each line typed is posted as a
// console-line event. When standard input is not a terminal (a pipe or a file), its lines
// are read as plain lines and posted the same way, whether or not the console is enabled.
#include "platform/types.h"

#include <string>

class WinConsole
{
public:
   enum
   {
      LineSize = 512,        ///< the typed line and each history line, with the NUL
      HistorySize = 10,
      PrintBufferSize = 4096,
   };

   /// Platform start-up: makes the one object and installs its output listener.
   static void create();
   /// Platform tear-down: removes the listener, gives the terminal back, deletes the object.
   static void destroy();
   /// The object exists and is enabled.
   static bool isEnabled();

   void enable(bool enabled);
   bool isInteractive() const { return mRawMode; }
   /// Reads pending input and posts finished lines; every platform step.
   void process();
   /// Writes to the console: tabs become '^', colour bytes are removed.
   void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

   /// The output listener.
   void processConsoleLine(const char* line);

   /// Handles the bytes read from the terminal (exposed for tests).
   void processTerminalInput(const char* bytes, U32 count);

private:
   WinConsole();
   ~WinConsole();

   void setRawMode(bool on);
   void readTerminal();
   void readPlainLines();
   void postLine(const char* text, U32 length);
   void handleKey(S32 key, std::string& echo);
   void eraseTyped(std::string& echo);
   void writeRaw(const char* text, size_t length);

   enum Key
   {
      KeyUp = -1,
      KeyDown = -2,
      KeyBackTab = -3,
   };

   bool mEnabled = false;
   bool mRawMode = false;          ///< the terminal is in raw mode (enabled on a terminal)
   bool mInputClosed = false;      ///< plain input reached its end
   char mInbuf[LineSize] = {};
   U32 mInpos = 0;
   char mHistory[HistorySize][LineSize] = {};
   S32 mHistoryIndex = 0;
   std::string mPlainLine;         ///< plain input gathered up to the next line end
   bool mDroppingPlainLine = false;
   U32 mEscapeState = 0;           ///< position inside a terminal escape sequence
};

extern WinConsole* WindowsConsole;
