/*
 * Connects the engine's console to the process's standard input and output. On a terminal, enable
 * switches to raw mode and process feeds the bytes through an escape-sequence parser into a line
 * editor with history and completion; when input is not a terminal, process collects plain lines
 * instead. Both paths end in postLine, which queues the finished line as an event for the game.
 * Output comes back through a console listener, which in raw mode redraws the prompt and the
 * partly typed line below each printed line. The saved terminal settings are shared with an exit
 * handler and signal handlers.
 */
#include "platformLinux/linuxConsole.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// Null outside create and destroy, so the functions that reach the console through it test it
// first.
WinConsole* WindowsConsole = nullptr;

namespace
{
   // Kept outside the class because the exit and signal handlers receive no object. The settings
   // mean something only once gTermiosSaved is true.
   struct termios gSavedTermios;
   bool gTermiosSaved = false;

   void restoreTerminal()
   {
      if (gTermiosSaved)
         tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
   }

   // A signal that ends the process gives the terminal back first, then ends it as before.
   const int gEndSignals[] = { SIGINT, SIGTERM, SIGQUIT, SIGHUP };

   void restoreAndReraise(int sig)
   {
      if (gTermiosSaved)
         tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
      // With the default action back in place, the raised signal ends the process, and its parent
      // still sees which signal that was.
      signal(sig, SIG_DFL);
      raise(sig);
   }

   void installSignalRestore()
   {
      for (int sig : gEndSignals)
      {
         struct sigaction old;
         // Only signals still at their default action are taken over, so one that is ignored
         // (SIGHUP under nohup) or handled elsewhere stays as it is.
         if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
            signal(sig, restoreAndReraise);
      }
   }

   void consoleConsumer(U32, const char* line)
   {
      if (WindowsConsole)
         WindowsConsole->processConsoleLine(line);
   }

   // The plain echo: one locked write per line, so lines printed from other threads never
   // interleave.
   void writePlainLine(const char* line)
   {
      flockfile(stdout);
      if (line)
         fwrite_unlocked(line, 1, std::strlen(line), stdout);
      fputc_unlocked('\n', stdout);
      fflush_unlocked(stdout);
      funlockfile(stdout);
   }
}

void WinConsole::create()
{
   if (WindowsConsole)
      return;
   WindowsConsole = new WinConsole;
   Con::addOutputListener(consoleConsumer);
}

void WinConsole::destroy()
{
   if (!WindowsConsole)
      return;
   // The listener goes first, so no printed line can reach the object while it is being deleted.
   // The destructor then gives the terminal back.
   Con::removeOutputListener(consoleConsumer);
   delete WindowsConsole;
   WindowsConsole = nullptr;
}

bool WinConsole::isEnabled()
{
   return WindowsConsole && WindowsConsole->mEnabled;
}

WinConsole::WinConsole() {}

WinConsole::~WinConsole()
{
   setRawMode(false);
}

void WinConsole::setRawMode(bool on)
{
   // Besides saving work, this keeps a second switch-on from storing the raw settings as the ones
   // to restore.
   if (on == mRawMode)
      return;
   if (on)
   {
      // On failure mRawMode stays false, which is how enable learns that there is no terminal to
      // edit on.
      if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSavedTermios) != 0)
         return;
      // The settings are read again at every switch-on, but the handlers are installed once.
      if (!gTermiosSaved)
      {
         gTermiosSaved = true;
         std::atexit(restoreTerminal);   // the terminal comes back even on exit()
         installSignalRestore();
      }
      struct termios raw = gSavedTermios;
      // Keys arrive one by one without echo; output processing and signals stay.
      raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
      // With ICRNL off, Enter arrives as '\r'; handleKey accepts it as well as '\n'.
      raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR);
      // VMIN and VTIME of zero make read return at once even with no key waiting, so process does
      // not hold up its caller.
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
         return;
      mRawMode = true;
   }
   else
   {
      restoreTerminal();
      mRawMode = false;
   }
}

void WinConsole::enable(bool enabled)
{
   mEnabled = enabled;
   if (!enabled)
   {
      setRawMode(false);
      return;
   }
   setRawMode(true);
   if (!mRawMode)
      return;   // not a terminal: lines are read as plain lines
   const char* title = Con::getGlobalVariable("Con::WindowTitle");
   if (title && title[0] && isatty(STDOUT_FILENO))
   {
      // The terminal's title, without control bytes that would end the sequence early.
      std::string t = "\033]0;";
      for (const char* p = title; *p; p++)
         if (U8(*p) >= 0x20 && *p != 0x7f)
            t += *p;
      t += "\007";
      writeRaw(t.data(), t.size());
   }
   printf("%s", Con::getGlobalVariable("Con::Prompt"));
}

void WinConsole::writeRaw(const char* text, size_t length)
{
   flockfile(stdout);
   fwrite_unlocked(text, 1, length, stdout);
   fflush_unlocked(stdout);
   funlockfile(stdout);
}

// Text beyond PrintBufferSize is cut off. Tabs are shown as '^', so "a\tb" prints as "a^b".
void WinConsole::printf(const char* fmt, ...)
{
   char buffer[PrintBufferSize];
   va_list args;
   va_start(args, fmt);
   std::vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   for (char* p = buffer; *p; p++)
      if (*p == '\t')
         *p = '^';
   Con::stripColorChars(buffer);
   writeRaw(buffer, std::strlen(buffer));
}

// In raw mode, a line "Loaded" printed while "ec" is typed at the prompt "% " is written as
// "\rLoaded\n% ec". A null line counts as empty.
void WinConsole::processConsoleLine(const char* line)
{
   if (!mRawMode)
   {
      writePlainLine(line);
      return;
   }
   // The line, then the prompt and the partly typed line again below it.
   mInbuf[mInpos] = 0;
   std::string text = "\r";
   text += line ? line : "";
   text += "\n";
   text += Con::getGlobalVariable("Con::Prompt");
   text += mInbuf;
   for (char& c : text)
      if (c == '\t')
         c = '^';
   // stripColorChars edits its text in place, so it gets a writable, terminated copy.
   std::vector<char> buffer(text.begin(), text.end());
   buffer.push_back(0);
   Con::stripColorChars(buffer.data());
   writeRaw(buffer.data(), std::strlen(buffer.data()));
}

// The text need not be terminated, as length decides. A length of MaxConsoleLineSize is already
// refused, to leave a byte for the terminator. Without a game the line is dropped.
void WinConsole::postLine(const char* text, U32 length)
{
   if (length >= MaxConsoleLineSize)
   {
      Con::printError("Console input line too long (%u characters); ignored.", length);
      return;
   }
   ConsoleLineEvent event;
   std::memcpy(event.data, text, length);
   event.data[length] = 0;
   event.size = ConsoleLineEvent::sizeFor(length);
   if (gGame)
      gGame->queueEvent(&event);
}

// Plain input is read whether or not the console is enabled. A terminal that is not in raw mode is
// not read at all.
void WinConsole::process()
{
   if (mRawMode)
      readTerminal();
   else if (!isatty(STDIN_FILENO))
      readPlainLines();
}

// Takes at most one chunk per call and keeps an unfinished line in mPlainLine for the next. Once
// mInputClosed is set, input is not looked at again.
void WinConsole::readPlainLines()
{
   if (mInputClosed)
      return;
   char chunk[4096];
   pollfd pfd = { STDIN_FILENO, POLLIN, 0 };
   // The zero timeout only asks whether something is there, so the read below does not wait for
   // input.
   if (::poll(&pfd, 1, 0) <= 0)
      return;
   if (!(pfd.revents & (POLLIN | POLLHUP)))
   {
      mInputClosed = (pfd.revents & (POLLERR | POLLNVAL)) != 0;
      return;
   }
   ssize_t n = read(STDIN_FILENO, chunk, sizeof(chunk));
   if (n < 0)
   {
      // An interrupted or momentarily empty read is tried again on the next call; other errors
      // close the input for good.
      if (errno != EINTR && errno != EAGAIN)
         mInputClosed = true;
      return;
   }
   if (n == 0)
   {
      // The end of the input: a last line without its line end still counts.
      mInputClosed = true;
      if (!mPlainLine.empty() && !mDroppingPlainLine)
         postLine(mPlainLine.data(), U32(mPlainLine.size()));
      mPlainLine.clear();
      return;
   }
   for (ssize_t i = 0; i < n; i++)
   {
      const char c = chunk[i];
      if (c == '\n')
      {
         // Lines ending in "\r\n" lose the '\r' here, before their length is judged.
         if (!mPlainLine.empty() && mPlainLine.back() == '\r')
            mPlainLine.pop_back();
         if (!mDroppingPlainLine)
            postLine(mPlainLine.data(), U32(mPlainLine.size()));
         mPlainLine.clear();
         mDroppingPlainLine = false;
      }
      else if (!mDroppingPlainLine)
      {
         mPlainLine += c;
         // The test is > and not >= because the last character may be a '\r' still to be removed:
         // MaxConsoleLineSize - 1 characters plus '\r' make a line that is accepted.
         if (mPlainLine.size() > MaxConsoleLineSize)
         {
            // Far too long for one console line: report it once and skip to its end.
            Con::printError("Console input line too long (more than %u characters); ignored.",
                            U32(MaxConsoleLineSize - 1));
            mPlainLine.clear();
            mDroppingPlainLine = true;
         }
      }
   }
}

void WinConsole::readTerminal()
{
   char chunk[256];
   ssize_t n = read(STDIN_FILENO, chunk, sizeof(chunk));
   if (n > 0)
      processTerminalInput(chunk, U32(n));
}

// Steps back, blanks and steps back again for each byte typed. It counts by mInpos, so it has to
// run before the line is replaced.
void WinConsole::eraseTyped(std::string& echo)
{
   for (U32 i = 0; i < mInpos; i++)
      echo += "\b \b";
}

// The escape state lives in the object, so a sequence split between two reads is still recognised.
// The echo is gathered and written once at the end.
void WinConsole::processTerminalInput(const char* bytes, U32 count)
{
   std::string echo;
   for (U32 i = 0; i < count; i++)
   {
      const U8 c = U8(bytes[i]);
      // Escape sequences: ESC [ A / ESC O A (up), B (down), ESC [ Z (shift-tab); others
      // are read to their end and ignored.
      if (mEscapeState == 1)
      {
         mEscapeState = (c == '[' || c == 'O') ? 2 : 0;
         continue;
      }
      if (mEscapeState == 2)
      {
         // Bytes from 0x40 to 0x7e end a sequence and others are passed over: in ESC [ 3 ~ the '3'
         // changes nothing and '~' ends it without a key.
         if (c >= 0x40 && c <= 0x7e)
         {
            mEscapeState = 0;
            if (c == 'A')
               handleKey(KeyUp, echo);
            else if (c == 'B')
               handleKey(KeyDown, echo);
            else if (c == 'Z')
               handleKey(KeyBackTab, echo);
         }
         continue;
      }
      if (c == 0x1b)
      {
         mEscapeState = 1;
         continue;
      }
      handleKey(c, echo);
   }
   if (!echo.empty())
      writeRaw(echo.data(), echo.size());
}

// Edits mInbuf, keeping mInpos as its length and a zero behind the last byte. What the terminal
// should show is only added to echo.
void WinConsole::handleKey(S32 key, std::string& echo)
{
   switch (key)
   {
      case KeyUp:
      {
         mHistoryIndex--;
         if (mHistoryIndex < 0)
            mHistoryIndex = HistorySize - 1;
         // History is a ring and an empty slot means there is nothing older, so the step back is
         // undone and the typed line stays.
         if (!mHistory[mHistoryIndex][0])
         {
            mHistoryIndex++;
            if (mHistoryIndex >= HistorySize)
               mHistoryIndex = 0;
            return;
         }
         eraseTyped(echo);
         std::strcpy(mInbuf, mHistory[mHistoryIndex]);
         mInpos = U32(std::strlen(mInbuf));
         echo += mInbuf;
         return;
      }
      case KeyDown:
      {
         // From a filled slot, Down may move on to an empty one, which clears the typed line.
         if (!mHistory[mHistoryIndex][0])
            return;
         mHistoryIndex++;
         if (mHistoryIndex >= HistorySize)
            mHistoryIndex = 0;
         eraseTyped(echo);
         std::strcpy(mInbuf, mHistory[mHistoryIndex]);
         mInpos = U32(std::strlen(mInbuf));
         echo += mInbuf;
         return;
      }
      case '\b':
      case 0x7f:
         if (mInpos > 0)
         {
            echo += "\b \b";
            mInpos--;
            mInbuf[mInpos] = 0;
         }
         return;
      case '\t':
      case KeyBackTab:
      {
         eraseTyped(echo);
         mInbuf[mInpos] = 0;
         // Tab and shift-tab differ only in the last argument. The new length is clamped so the
         // terminator still fits in the buffer.
         mInpos = Con::completeInput(mInbuf, mInpos, LineSize, key == '\t');
         if (mInpos >= LineSize)
            mInpos = LineSize - 1;
         mInbuf[mInpos] = 0;
         echo += mInbuf;
         return;
      }
      case '\r':
      case '\n':
      {
         echo += "\r\n";
         mInbuf[mInpos] = 0;
         postLine(mInbuf, mInpos);
         mHistoryIndex %= HistorySize;
         // The line goes into the slot the index stands on: if Up had recalled slot 3, Enter
         // writes slot 3 and moves on to the one after it.
         std::strcpy(mHistory[mHistoryIndex], mInbuf);
         mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
         echo += Con::getGlobalVariable("Con::Prompt");
         mInpos = 0;
         mInbuf[0] = 0;
         return;
      }
      default:
         // Printable characters (and UTF-8 bytes) are typed; other control keys are not.
         if (key < 0x20 || key == 0x7f)
            return;
         // A full line ignores further characters and does not echo them; the last byte is kept
         // for the terminator.
         if (mInpos < LineSize - 1)
         {
            mInbuf[mInpos++] = char(key);
            mInbuf[mInpos] = 0;
            echo += char(key);
         }
         return;
   }
}

ConsoleFunction(enableWinConsole, void, 2, 2, "(bool enable) Enables or disables the console window.")
{
   if (WindowsConsole)
      WindowsConsole->enable(dAtob(argv[1]));
}
