/*
 * Serves one remote script debugger over TCP and stops the running script on its behalf. process()
 * accepts a client, reads its bytes and hands each complete line to processCommand, which takes
 * the password first and debugger commands afterwards. Commands change the breakpoint list and the
 * step state; the interpreter's hooks read both and enter breakProcess, a nested loop that keeps
 * reading commands until one resumes the script or the client goes. Replies and console output
 * share one queue, guarded by mSocketLock because console lines can come from other threads. A
 * failed send is only flagged, and checkSocket later does the disconnecting.
 */
#include "console/telnetDebugger.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/telnetConsole.h"
#include "core/stringTable.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

TelnetDebugger* TelDebugger = nullptr;

static void debuggerConsumer(U32, const char* line)
{
   // The listener is registered inside the constructor, before TelDebugger is assigned, so a line
   // printed during construction finds a null pointer here.
   if (TelDebugger)
      TelDebugger->processConsoleLine(line);
}

// ---- life ---------------------------------------------------------------------------------

void TelnetDebugger::createGlobal()
{
   if (!TelDebugger)
      TelDebugger = new TelnetDebugger;
}

void TelnetDebugger::destroyGlobal()
{
   delete TelDebugger;
   TelDebugger = nullptr;
}

void TelnetDebugger::poll()
{
   if (TelDebugger)
      TelDebugger->process();
}

TelnetDebugger::TelnetDebugger()
{
   // Runs script, so the console must be up before createGlobal is called.
   Con::evaluateFormatted("$dbgVersion = %d;", 2);
   Con::addOutputListener(debuggerConsumer);
}

void TelnetDebugger::setState(S32 state)
{
   mState = state;
   // Only Connected counts for the interpreter: while the password is awaited or the state is
   // Initialize, the flag stays off and the frame hooks return at once.
   gScriptState.setDebuggerConnected(state == Connected);
}

TelnetDebugger::~TelnetDebugger()
{
   // The listener goes first, so that console lines printed during the rest of the teardown are no
   // longer routed into this object.
   Con::removeOutputListener(debuggerConsumer);
   // Breakpoints go before stepping is switched off, because setStepAll(false) sets every
   // breakpoint still in the list again.
   removeAllBreakpoints();
   if (mBreakOnNextStatement)
      setStepAll(false);
   TelnetSocket::closeSocket(mAcceptSocket);
   std::lock_guard<std::recursive_mutex> lock(mSocketLock);
   TelnetSocket::closeSocket(mDebugSocket);
   // (Script calls take their quick forms again.)
   if (mState == Connected)
      gScriptState.setDebuggerConnected(false);
}

// ---- sockets ------------------------------------------------------------------------------

void TelnetDebugger::setDebugParameters(S32 port, const char* password, bool waitForClient)
{
   // Only the listener is replaced; a client that is already attached keeps its connection and
   // state.
   TelnetSocket::closeSocket(mAcceptSocket);
   mAcceptPort = port;
   if (port != 0 && port != -1)
      mAcceptSocket = TelnetSocket::openListener(port, true);   // loopback unless a bind address is set
   // strncpy writes no terminator when the source fills the space, hence the explicit zero after
   // it. A password longer than 32 characters is stored cut, and checkPassword compares against
   // that cut form.
   std::strncpy(mDebuggerPassword, password ? password : "", PasswordLength);
   mDebuggerPassword[PasswordLength] = 0;
   mWaitForClient = waitForClient;
   if (!mWaitForClient)
      return;

   // Wait for a client to connect and start the game; without a listener (the port could
   // not be opened) and without a client nobody can ever arrive, so do not wait forever.
   while (mState != Connected)
   {
      // With either socket open the loop goes on. It ends normally when the state becomes
      // Connected, which in this mode takes the password and then CONTINUE or STEPIN, so the
      // client can set breakpoints before the game's scripts go on.
      if (mAcceptSocket == -1 && mDebugSocket == -1)
         break;
      Platform::sleep(10);
      process();
   }
}

static void formatAddress(char out[16], U32 a)
{
   std::snprintf(out, 16, "%u.%u.%u.%u", (a >> 24) & 255, (a >> 16) & 255, (a >> 8) & 255, a & 255);
}

void TelnetDebugger::acceptClient()
{
   U8 addr[4];
   // Connections are accepted even while a client is attached, so a second one is closed at once
   // instead of hanging in the backlog.
   int fd = TelnetSocket::acceptOne(mAcceptSocket, addr);
   if (fd == -1)
      return;
   if (mDebugSocket != -1)
   {
      TelnetSocket::closeSocket(fd);   // one client at a time
      return;
   }
   const U32 address = U32(addr[0]) << 24 | U32(addr[1]) << 16 | U32(addr[2]) << 8 | addr[3];
   // An address that gave a wrong password waits before its next try: the password is not
   // even read (so a right guess during the wait is worth nothing).
   if (U32 wait = mGuard.remainingWait(address, Platform::getRealMilliseconds()))
   {
      char text[16];
      formatAddress(text, address);
      Con::printWarning("Debugger connection from %s refused: %u ms left to wait after a wrong password.", text, wait);
      TelnetSocket::closeSocket(fd);
      return;
   }
   Con::printMessage("Debugger connection from %i.%i.%i.%i", addr[0], addr[1], addr[2], addr[3]);
   adoptClient(fd, address);
}

void TelnetDebugger::adoptClient(int fd, U32 address)
{
   std::lock_guard<std::recursive_mutex> lock(mSocketLock);
   // A previous client is replaced, not kept beside the new one. Input position, output queue and
   // failure flag are reset with it, so nothing left over from the old connection reaches the new
   // client.
   TelnetSocket::closeSocket(mDebugSocket);
   mDebugSocket = fd;
   setState(PasswordTry);
   mCurPos = 0;
   mDroppingLine = false;
   mSendFailed = false;
   mOutput.clear();
   mPeerAddress = address;
   mConnectedAt = Platform::getRealMilliseconds();
}

void TelnetDebugger::process()
{
   // Accepting comes before the timeout check, so a newcomer arriving in the same pass as the
   // timeout is still turned away; the place is free from the next pass on.
   if (mAcceptSocket != -1)
      acceptClient();
   // A client that does not give the password in time gives up the only place.
   if (mDebugSocket != -1 && mState == PasswordTry &&
       Platform::getRealMilliseconds() - mConnectedAt >= remoteWaitMs(30000))
   {
      char text[16];
      formatAddress(text, mPeerAddress);
      Con::printWarning("Debugger client %s dropped: no password within 30 seconds.", text);
      disconnect();
   }
   if (mDebugSocket != -1)
      checkSocket();
}

void TelnetDebugger::disconnect()
{
   {
      // The lock covers the close, so no other thread can be in the middle of a send on this
      // socket. It is released before the breakpoint and step work, which does not touch the
      // socket.
      std::lock_guard<std::recursive_mutex> lock(mSocketLock);
      TelnetSocket::closeSocket(mDebugSocket);
   }
   // The list is emptied first so that setStepAll(false) clears the step breaks and finds no
   // breakpoint to set again.
   removeAllBreakpoints();
   if (mBreakOnNextStatement)
      setStepAll(false);
   mStackPopBreakIndex = -1;
   setState(NotConnected);
   mProgramPaused = false;
   // Lets a breakProcess loop further up the call stack end, so a script stopped by the debugger
   // runs on when its client disappears.
   mResume = true;
   mCurPos = 0;
   mDroppingLine = false;
   mSendFailed = false;
   std::lock_guard<std::recursive_mutex> lock(mSocketLock);
   mOutput.clear();
}

void TelnetDebugger::send(const char* text)
{
   // Can run on any thread that prints, so a failure is only recorded here. Calling disconnect
   // from this point would change breakpoints and step state in the middle of a command or from a
   // foreign thread.
   std::lock_guard<std::recursive_mutex> lock(mSocketLock);
   if (mDebugSocket == -1 || mSendFailed)
      return;
   // Never waits: what the client does not take now stays queued; a client gone or too far
   // behind goes at the next read.
   mOutput.push(text, U32(std::strlen(text)));
   if (!mOutput.flush(mDebugSocket))
      mSendFailed = true;
}

void TelnetDebugger::sendf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   // The first vsnprintf uses up its argument list, so it works on a copy and the original stays
   // fresh for the second pass.
   va_list copy;
   va_copy(copy, args);
   char local[512];
   int n = std::vsnprintf(local, sizeof(local), fmt, copy);
   va_end(copy);
   if (n < 0)
   {
      va_end(args);
      return;
   }
   if (size_t(n) < sizeof(local))
      send(local);
   else
   {
      // n is the full length without the NUL: a 600-character reply does not fit the 512 bytes,
      // gets 601 here, is formatted again and then trimmed back to 600.
      std::string big(size_t(n) + 1, '\0');
      std::vsnprintf(&big[0], big.size(), fmt, args);
      big.resize(size_t(n));
      send(big.c_str());
   }
   va_end(args);
}

void TelnetDebugger::processConsoleLine(const char* line)
{
   // Console output is for the authenticated client only, never for one that has not yet
   // given the password.
   if (mState != Initialize && mState != Connected)
      return;
   std::string text = "COUT ";
   text += line ? line : "";
   text += "\r\n";
   send(text.c_str());
}

void TelnetDebugger::checkSocket()
{
   {
      // Pushes out what earlier sends left queued. The lock is dropped before any command runs.
      std::lock_guard<std::recursive_mutex> lock(mSocketLock);
      if (mDebugSocket != -1 && !mSendFailed && !mOutput.flush(mDebugSocket))
         mSendFailed = true;
   }
   // The warning comes back through processConsoleLine, but mSendFailed is already set, so send
   // ignores it and nothing more is queued for this client.
   if (mSendFailed && mOutput.overflowed())
   {
      char text[16];
      formatAddress(text, mPeerAddress);
      Con::printWarning("Debugger client %s dropped: it does not read what it is sent.", text);
   }
   // Lines already buffered are handled before reading: a command that ran a nested wait loop may
   // have left some, and a full buffer has no room to receive into. It also means commands that
   // had arrived still run before a failed client is dropped.
   processLineBuffer();
   if (mDebugSocket == -1)
      return;
   if (mSendFailed)
   {
      disconnect();
      return;
   }
   if (mCurPos < MaxCommandSize)
   {
      S32 n = TelnetSocket::receive(mDebugSocket, mLineBuffer + mCurPos, MaxCommandSize - mCurPos);
      // 0 means the peer closed and -2 an error; -1 only means that nothing is waiting, and the
      // client stays.
      if (n == 0 || n == -2)
      {
         disconnect();
         return;
      }
      if (n > 0)
         mCurPos += U32(n);
   }
   processLineBuffer();
   if (mDebugSocket != -1 && mSendFailed)
      disconnect();
}

static inline bool isLineEnd(char c)
{
   return c == '\r' || c == '\n';
}

void TelnetDebugger::processLineBuffer()
{
   // The socket is tested on every pass because a command can disconnect the client, as a wrong
   // password does; disconnect also sets mCurPos to 0.
   while (mDebugSocket != -1 && mCurPos)
   {
      if (mDroppingLine)
      {
         // The rest of a line that did not fit: discard up to its end.
         U32 i = 0;
         // Stops on the line end without consuming it; the skipping step below removes it. If the
         // buffer holds no line end, all of it is discarded and mDroppingLine stays set for the
         // next read.
         while (i < mCurPos && !isLineEnd(mLineBuffer[i]))
            i++;
         std::memmove(mLineBuffer, mLineBuffer + i, mCurPos - i);
         mCurPos -= i;
         if (!mCurPos)
            return;
         mDroppingLine = false;
      }

      U32 skip = 0;
      // Blank lines and the second half of "\r\n" vanish here, so processCommand never sees an
      // empty line.
      while (skip < mCurPos && (mLineBuffer[skip] == 0 || isLineEnd(mLineBuffer[skip])))
         skip++;
      if (skip)
      {
         std::memmove(mLineBuffer, mLineBuffer + skip, mCurPos - skip);
         mCurPos -= skip;
         continue;
      }

      U32 end = 0;
      while (end < mCurPos && !isLineEnd(mLineBuffer[end]))
         end++;
      // An incomplete line stays in the buffer until more bytes arrive.
      if (end == mCurPos)
      {
         if (mCurPos == MaxCommandSize)
         {
            // A full buffer without a line end: drop the line rather than wait forever.
            mCurPos = 0;
            mDroppingLine = true;
            send("DBGERR Line too long!\r\n");
         }
         return;
      }

      // Take the line out of the buffer before handling it: a command may run script that
      // reads this buffer again.
      char line[MaxCommandSize + 1];
      // A NUL inside the line would end it early for the string functions that follow, so it
      // becomes an underscore. A line end was found inside the buffer, so end is at most 2047 and
      // the closing zero at end + 1 still fits.
      for (U32 i = 0; i < end; i++)
         line[i] = mLineBuffer[i] ? mLineBuffer[i] : '_';
      line[end] = '\n';
      line[end + 1] = 0;
      // One line-end byte goes with the line. For "STEPIN\r\n", end is 6, seven bytes are removed,
      // the remaining "\n" is skipped on the next pass, and processCommand gets "STEPIN\n" with
      // length 7.
      std::memmove(mLineBuffer, mLineBuffer + end + 1, mCurPos - end - 1);
      mCurPos -= end + 1;
      processCommand(line, end + 1);
   }
}

bool TelnetDebugger::checkPassword(const char* line, U32 length) const
{
   // Constant time in the password: every byte of the line is compared.
   const U32 pwLen = U32(std::strlen(mDebuggerPassword));
   // Starting from the length difference refuses a correct prefix: for the password "abc" the
   // guess "ab" matches in both bytes, but 2 ^ 3 leaves diff at 1. Bytes past the password's end
   // are compared with 0.
   U32 diff = length ^ pwLen;
   for (U32 i = 0; i < length; i++)
   {
      const char want = i < pwLen ? mDebuggerPassword[i] : 0;
      diff |= U32(U8(line[i] ^ want));
   }
   return diff == 0;
}

// ---- commands -----------------------------------------------------------------------------

void TelnetDebugger::processCommand(char* line, U32 length)
{
   const U32 textLength = length - 1;   // without the line feed
   if (mState == PasswordTry)
   {
      if (checkPassword(line, textLength))
      {
         mGuard.recordSuccess(mPeerAddress);
         send("PASS Connected.\r\n");
         // With waitForClient the client first enters Initialize, where it can set breakpoints
         // while setDebugParameters still waits; otherwise it is connected at once.
         setState(mWaitForClient ? Initialize : Connected);
      }
      else
      {
         // The reply goes out before disconnect, which closes the socket and empties the queue.
         send("PASS WrongPassword.\r\n");
         const U32 wait = mGuard.recordFailure(mPeerAddress, Platform::getRealMilliseconds());
         char text[16];
         formatAddress(text, mPeerAddress);
         Con::printWarning("Debugger: wrong password from %s; its next try waits %u ms.", text, wait);
         disconnect();
      }
      return;
   }
   if (mState != Initialize && mState != Connected)
      return;

   // Every field is at most as long as the line, so these buffers bound every scan.
   std::vector<char> a(length + 1), b(length + 1), c(length + 1);
   // The commands are tried in order. The line still ends in its line feed, so the strcmp cases
   // match whole lines only: "STEPIN now" falls through to the invalid-command reply.
   S32 n1 = 0, n2 = 0;

   if (std::sscanf(line, "CEVAL %[^\n]", a.data()) == 1)
   {
      ConsoleLineEvent event;
      const size_t len = std::strlen(a.data());
      // The event's buffer is fixed, so a line that would not fit together with its NUL is
      // refused, not cut.
      if (len >= MaxConsoleLineSize)
      {
         send("DBGERR Line too long!\r\n");
         return;
      }
      std::memcpy(event.data, a.data(), len + 1);
      // Queued for the game instead of being run here, so unlike EVAL it sends no result from this
      // call. Without a game object the line is dropped.
      event.size = ConsoleLineEvent::sizeFor(U32(len));
      if (gGame)
         gGame->queueEvent(&event);
   }
   else if (std::sscanf(line, "BRKVARSET %s %d %[^\n]", a.data(), &n1, b.data()) == 3)
      send("addVariableBreakpoint\r\n");
   else if (std::sscanf(line, "BRKVARCLR %s", a.data()) == 1)
      send("removeVariableBreakpoint\r\n");
   else if (std::sscanf(line, "BRKSET %s %d %s %d %[^\n]", a.data(), &n1, b.data(), &n2, c.data()) == 5)
      addBreakpoint(a.data(), n1, dAtob(b.data()), n2, c.data());
   else if (std::sscanf(line, "BRKCLR %s %d", a.data(), &n1) == 2)
      removeBreakpoint(a.data(), n1);
   else if (!std::strcmp(line, "BRKCLRALL\n"))
      removeAllBreakpoints();
   else if (!std::strcmp(line, "BRKNEXT\n") && mState == Connected && !mProgramPaused)
      debugBreakNext();
   else if (!std::strcmp(line, "CONTINUE\n"))
      debugContinue();
   else if (!std::strcmp(line, "STEPIN\n"))
      debugStepIn();
   else if (!std::strcmp(line, "STEPOVER\n") && mState == Connected)
      debugStepOver();
   else if (!std::strcmp(line, "STEPOUT\n") && mState == Connected)
      debugStepOut();
   else if (std::sscanf(line, "EVAL %s %d %[^\n]", a.data(), &n1, b.data()) == 3)
      evaluateExpression(a.data(), n1, b.data());
   else if (!std::strcmp(line, "FILELIST\n"))
      dumpFileList();
   else if (std::sscanf(line, "BREAKLIST %s", a.data()) == 1)
      dumpBreakableList(a.data());
   else
   {
      line[textLength] = 0;
      sendf("DBGERR Invalid command(%s)!\r\n", line);
   }
}

void TelnetDebugger::debugContinue()
{
   // In Initialize there is no stopped script to resume: reaching Connected is what ends the wait
   // in setDebugParameters, and no RUNNING is sent.
   if (mState == Initialize)
   {
      setState(Connected);
      return;
   }
   setStepAll(false);
   mStackPopBreakIndex = -1;
   mResume = true;
   send("RUNNING\r\n");
}

void TelnetDebugger::debugStepIn()
{
   // Set before the state changes, so that a client starting the game with STEPIN stops at the
   // first breakable line. Blocks loaded later get their breaks from addCodeBlock.
   setStepAll(true);
   mStackPopBreakIndex = -1;
   mResume = true;
   if (mState == Initialize)
   {
      setState(Connected);
      return;
   }
   send("RUNNING\r\n");
}

void TelnetDebugger::debugStepOver()
{
   setStepAll(true);
   // Remembers the current depth. Stopped at depth 3, a call makes it 4 and pushStackFrame turns
   // stepping off; when that frame is about to pop, popStackFrame sees 3 >= 4 - 1 and turns it on
   // again.
   mStackPopBreakIndex = S32(gScriptState.getStackDepth());
   mResume = true;
   send("RUNNING\r\n");
}

void TelnetDebugger::debugStepOut()
{
   setStepAll(false);
   const S32 frames = S32(gScriptState.getStackDepth());
   // The target is the caller's depth: from depth 3 it is 2, and popping the third frame meets 2
   // >= 3 - 1. The outermost frame has no caller to stop in, so -1 lets the script run on.
   mStackPopBreakIndex = frames > 1 ? frames - 1 : -1;
   mResume = true;
   send("RUNNING\r\n");
}

void TelnetDebugger::debugBreakNext()
{
   // Unlike the step commands this leaves mResume alone, since it is accepted only while the
   // script is running.
   setStepAll(true);
}

// ---- breakpoints --------------------------------------------------------------------------

static CodeBlock* findLoadedBlock(const char* fileName)
{
   // Names are compared without regard to case, and blocks without a name cannot be found.
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      if (walk->name && !dStricmp(walk->name, fileName))
         return walk;
   return nullptr;
}

TelnetDebugger::Breakpoint** TelnetDebugger::findBreakpoint(StringTableEntry fileName, U32 line)
{
   // Returns the link that points at the breakpoint, be it the list head or a next field, so
   // callers can unlink it without searching for its predecessor. The link is good only until the
   // list changes.
   for (Breakpoint** walk = &mBreakpoints; *walk; walk = &(*walk)->next)
      if ((*walk)->lineNumber == line && !dStricmp((*walk)->fileName, fileName))
         return walk;
   return nullptr;
}

bool TelnetDebugger::placeBreakpoint(Breakpoint* bp, U32 requestedLine)
{
   const U32 actual = bp->code->findFirstBreakLine(requestedLine);
   if (!actual)
   {
      sendf("BRKCLR %s %d\r\n", bp->fileName, S32(requestedLine));
      return false;
   }
   if (actual != requestedLine)
   {
      if (findBreakpoint(bp->fileName, actual))
      {
         sendf("BRKCLR %s %d\r\n", bp->fileName, S32(requestedLine));
         return false;
      }
      sendf("BRKMOV %s %d %d\r\n", bp->fileName, S32(requestedLine), S32(actual));
   }
   bp->lineNumber = actual;
   bp->code->setBreakpoint(actual);
   return true;
}

static char* copyText(const char* text)
{
   const size_t n = std::strlen(text);
   char* copy = new char[n + 1];
   std::memcpy(copy, text, n + 1);
   return copy;
}

void TelnetDebugger::addBreakpoint(const char* fileName, S32 line, bool clear, S32 passCount,
                                   const char* condition)
{
   StringTableEntry file = StringTable->insert(fileName);
   // Setting the same line again updates the breakpoint in place and restarts its hit count, so
   // the list never gets a second entry for it here.
   if (Breakpoint** existing = findBreakpoint(file, U32(line)))
   {
      Breakpoint* bp = *existing;
      delete[] bp->testExpression;
      bp->testExpression = copyText(condition);
      bp->passCount = passCount;
      bp->clearOnHit = clear;
      bp->curCount = 0;
      return;
   }

   Breakpoint* bp = new Breakpoint;
   bp->fileName = file;
   bp->lineNumber = U32(line);
   bp->passCount = passCount;
   bp->clearOnHit = clear;
   bp->testExpression = copyText(condition);
   bp->code = findLoadedBlock(file);
   // Without a loaded block the breakpoint is kept with a null code pointer, and addCodeBlock
   // places it once a block of that name arrives.
   if (bp->code && !placeBreakpoint(bp, U32(line)))
   {
      delete[] bp->testExpression;
      delete bp;
      return;
   }
   bp->next = mBreakpoints;
   mBreakpoints = bp;
}

void TelnetDebugger::removeBreakpoint(const char* fileName, S32 line)
{
   Breakpoint** link = findBreakpoint(StringTable->insert(fileName), U32(line));
   if (!link)
      return;
   Breakpoint* bp = *link;
   *link = bp->next;
   if (bp->code)
      bp->code->clearBreakpoint(bp->lineNumber);
   delete[] bp->testExpression;
   delete bp;
}

void TelnetDebugger::removeAllBreakpoints()
{
   while (mBreakpoints)
   {
      Breakpoint* bp = mBreakpoints;
      mBreakpoints = bp->next;
      if (bp->code)
         bp->code->clearBreakpoint(bp->lineNumber);
      delete[] bp->testExpression;
      delete bp;
   }
}

void TelnetDebugger::setStepAll(bool on)
{
   mBreakOnNextStatement = on;
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
   {
      if (on)
         walk->setAllBreaks();
      else
         walk->clearAllBreaks();
   }
   // Clearing the step breaks affects the user's breakpoints too, so these are set again from the
   // list.
   if (!on)
      for (Breakpoint* bp = mBreakpoints; bp; bp = bp->next)
         if (bp->code)
            bp->code->setBreakpoint(bp->lineNumber);
}

void TelnetDebugger::addCodeBlock(CodeBlock* code)
{
   if (!code || !code->name)
      return;
   Breakpoint** link = &mBreakpoints;
   while (*link)
   {
      Breakpoint* bp = *link;
      if (dStricmp(bp->fileName, code->name))
      {
         link = &bp->next;
         continue;
      }
      // A newly built block of the same name takes over the breakpoint, whether it was pending or
      // belonged to an earlier block.
      bp->code = code;
      // Take it out of the list while it is placed, so it does not collide with itself.
      *link = bp->next;
      if (placeBreakpoint(bp, bp->lineNumber))
      {
         bp->next = *link;
         *link = bp;
         link = &bp->next;
      }
      else
      {
         // The breakpoint is already unlinked and link points at its successor, so the walk goes
         // on without advancing.
         delete[] bp->testExpression;
         delete bp;
      }
   }
   // Keeps step-all true for code loaded while stepping; otherwise a step into a freshly loaded
   // script would run through it.
   if (mBreakOnNextStatement)
      code->setAllBreaks();
}

void TelnetDebugger::removeCodeBlock(CodeBlock* code)
{
   // The breakpoint stays in the list as pending, and its null pointer keeps later calls off the
   // deleted block.
   for (Breakpoint* bp = mBreakpoints; bp; bp = bp->next)
      if (bp->code == code)
         bp->code = nullptr;
}

// ---- frames and stopping ------------------------------------------------------------------

void TelnetDebugger::pushStackFrame()
{
   if (mState != Connected)
      return;
   const S32 frames = S32(gScriptState.getStackDepth());
   // The depth already includes the new frame. A plain STEPIN has the index at -1, so stepping
   // stays on and the callee is entered.
   if (mBreakOnNextStatement && mStackPopBreakIndex >= 0 && mStackPopBreakIndex < frames)
      setStepAll(false);   // the callee of a step-over runs freely
}

void TelnetDebugger::popStackFrame()
{
   if (mState != Connected)
      return;
   // The frame being left is still counted, hence the minus one. Deeper returns do not match: with
   // index 3, popping from depth 5 compares 3 with 4 and the code keeps running freely.
   const S32 frames = S32(gScriptState.getStackDepth());
   if (mStackPopBreakIndex >= 0 && mStackPopBreakIndex >= frames - 1)
      setStepAll(true);    // stop again after the return
}

void TelnetDebugger::executionStopped(CodeBlock* code, U32 lineNumber)
{
   // Script run while stopped, or by a breakpoint's condition, must not stop again inside itself.
   if (mProgramPaused)
      return;
   // A step stop takes precedence: a breakpoint on the same line is neither tested nor counted.
   if (mBreakOnNextStatement)
   {
      setStepAll(false);
      breakProcess();
      return;
   }
   if (!code || !code->name)
      return;
   Breakpoint** link = findBreakpoint(code->name, lineNumber);
   if (!link)
      return;

   // Marks the program as stopped while the condition runs, so breakpoints in functions it calls
   // are ignored.
   mProgramPaused = true;
   {
      std::string condition = (*link)->testExpression ? (*link)->testExpression : "";
      Con::evaluateFormatted("$Debug::result = %s;", condition.c_str());
   }
   mProgramPaused = false;
   if (!Con::getBoolVariable("$Debug::result"))
      return;

   // The condition ran script: look the breakpoint up again.
   link = findBreakpoint(code->name, lineNumber);
   if (!link)
      return;
   Breakpoint* bp = *link;
   // Only hits whose condition held are counted. With a pass count of 3 the first two return, the
   // third stops and the count starts over; 0 or 1 stops at every hit.
   bp->curCount++;
   if (bp->curCount < bp->passCount)
      return;
   bp->curCount = 0;
   if (bp->clearOnHit)
   {
      *link = bp->next;
      if (bp->code)
         bp->code->clearBreakpoint(bp->lineNumber);
      delete[] bp->testExpression;
      delete bp;
   }
   breakProcess();
}

// Line of the statement that holds ip: the last line-break pair at or before it.
static U32 lineOfIp(CodeBlock* code, U32 ip)
{
   U32 line = 0, best = 0;
   bool found = false;
   for (U32 i = 0; i < code->lineBreakPairCount; i++)
   {
      const U32 at = code->lineBreakPairs[i * 2 + 1];
      if (at <= ip && (!found || at >= best))
      {
         best = at;
         line = code->lineBreakPairs[i * 2] >> 8;
         found = true;
      }
   }
   return line;
}

void TelnetDebugger::sendBreak()
{
   std::string text = "BREAK";
   char number[16];
   for (S32 i = S32(gScriptState.stack.size()) - 1; i >= 0; i--)
   {
      VariableDictionary* frame = gScriptState.stack[size_t(i)];
      text += " ";
      text += frame->code && frame->code->name ? frame->code->name : "<none>";
      std::snprintf(number, sizeof(number), " %d ", frame->code ? S32(lineOfIp(frame->code, frame->ip)) : 0);
      text += number;
      Namespace* ns = frame->scopeNamespace;
      if (ns && ns->getParent() && ns->getParent()->getPackage())
      {
         text += ns->getParent()->getPackage();
         text += "::";
      }
      if (ns && ns->getName())
      {
         text += ns->getName();
         text += "::";
      }
      text += frame->scopeName ? frame->scopeName : "<none>";
   }
   text += "\r\n";
   send(text.c_str());
}

void TelnetDebugger::breakProcess()
{
   if (mDebugSocket == -1)
      return;
   // The report is sent before the loop, since the client needs it to choose its next command.
   sendBreak();
   mProgramPaused = true;
   mResume = false;
   // The thread stays inside the interpreter, so the script's frames remain in place for EVAL.
   // checkSocket can set mResume through a command, or through disconnect, which also closes the
   // socket.
   while (!mResume && mDebugSocket != -1)
   {
      Platform::sleep(10);
      checkSocket();
   }
   mProgramPaused = false;
   mResume = false;
}

void TelnetDebugger::evaluateExpression(const char* tag, S32 frame, const char* expression)
{
   const S32 frames = S32(gScriptState.getStackDepth());
   // Out-of-range frames are clamped: with 3 frames, 7 becomes 2; with none, the result is first
   // -1 and then 0.
   if (frame >= frames)
      frame = frames - 1;
   if (frame < 0)
      frame = 0;
   // Wrapping the text in a return statement makes the expression's value the result of the run:
   // "$a + 1" becomes "return $a + 1;".
   std::string text = "return ";
   text += expression;
   text += ";";
   CodeBlock* block = new CodeBlock();
   std::string result = block->compileExec(nullptr, text.c_str(), false, frame);
   // The tag is echoed so the client can match the answer to its request, and an empty result is
   // sent as two quotes so the field is never missing.
   sendf("EVALOUT %s %s\r\n", tag, result.empty() ? "\"\"" : result.c_str());
}

void TelnetDebugger::dumpFileList()
{
   std::string text = "FILELISTOUT ";
   bool first = true;
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
   {
      if (!walk->name)
         continue;
      if (!first)
         text += " ";
      text += walk->name;
      first = false;
   }
   text += "\r\n";
   send(text.c_str());
}

void TelnetDebugger::dumpBreakableList(const char* fileName)
{
   CodeBlock* code = findLoadedBlock(fileName);
   if (!code)
   {
      send("DBGERR No such file!\r\n");
      return;
   }
   std::string text;
   char number[40];
   // breakListSize counts single values, two to a pair: a size of 6 reports 3 pairs, followed by
   // their six numbers.
   const U32 pairs = code->breakListSize / 2;
   text = "BREAKLISTOUT ";
   text += fileName;
   std::snprintf(number, sizeof(number), " %d", S32(pairs));
   text += number;
   for (U32 i = 0; i < pairs; i++)
   {
      std::snprintf(number, sizeof(number), " %d %d", S32(code->breakList[i * 2]), S32(code->breakList[i * 2 + 1]));
      text += number;
   }
   text += "\r\n";
   send(text.c_str());
}

// ---- script functions ---------------------------------------------------------------------

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient)"
                "Open a debug server port on the given port, with the given password.")
{
   // The third argument is optional and defaults to not waiting. When it is true, this call blocks
   // the calling script until a client starts the game or no socket is left to wait on.
   if (TelDebugger)
      TelDebugger->setDebugParameters(Con::textToS32(argv[1]), argv[2],
                                      argc > 3 ? dAtob(argv[3]) : false);
}

// False while a client is still giving its password or is in Initialize.
ConsoleFunction(dbgIsConnected, bool, 1, 1, "() Returns true if a script debugger is connected.")
{
   return TelDebugger && TelDebugger->isConnected();
}

// Only the client goes; the listener stays open, so a debugger can connect again.
ConsoleFunction(dbgDisconnect, void, 1, 1, "() Forcibly disconnects any attached script debugger.")
{
   if (TelDebugger)
      TelDebugger->disconnect();
}
