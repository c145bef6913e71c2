#pragma once
// The telnet debugger: one remote client debugs the game's scripts over TCP with a
// line-based text protocol: password, breakpoints with pass counts and conditions,
// stepping, evaluation in any active frame, console commands, and a stack report whenever
// execution stops. The interpreter calls the hooks below; while stopped, the debugger runs
// its own wait loop inside the interpreter.
#include "platform/types.h"
#include "console/telnetConsole.h"

#include <mutex>

class CodeBlock;
typedef const char* StringTableEntry;

class TelnetDebugger
{
public:
   enum
   {
      PasswordLength = 32,
      MaxCommandSize = 2048,
   };
   enum State
   {
      NotConnected = 0,
      PasswordTry = 1,
      Initialize = 2,
      Connected = 3,
   };

   struct Breakpoint
   {
      StringTableEntry fileName = nullptr;
      CodeBlock* code = nullptr;
      U32 lineNumber = 0;
      S32 passCount = 0;
      S32 curCount = 0;
      char* testExpression = nullptr;
      bool clearOnHit = false;
      Breakpoint* next = nullptr;
   };

   static void createGlobal();
   static void destroyGlobal();
   /// Accepts a client and runs its commands; once per main-loop iteration.
   static void poll();

   TelnetDebugger();

   /// The interpreter's Breakpoint instruction reached a breakable line (the first
   /// virtual operation).
   virtual void executionStopped(CodeBlock* code, U32 lineNumber);
   virtual ~TelnetDebugger();

   void setDebugParameters(S32 port, const char* password, bool waitForClient);
   void process();
   void disconnect();
   bool isConnected() const { return mState == Connected; }
   S32 getState() const { return mState; }

   /// The interpreter pushed / is about to pop a frame (only while connected).
   void pushStackFrame();
   void popStackFrame();
   /// A block's break list was built / the block is being deleted.
   void addCodeBlock(CodeBlock* code);
   void removeCodeBlock(CodeBlock* code);

   /// Output listener: "COUT " + line + "\r\n" to an authenticated client.
   void processConsoleLine(const char* line);

   /// Takes a connected socket as the client, as if it had just been accepted from the
   /// address (the fuzz targets feed the line parser through it).
   void adoptClient(int fd, U32 address);

private:
   void send(const char* text);
   void sendf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   void checkSocket();
   void processLineBuffer();
   void processCommand(char* line, U32 length);
   bool checkPassword(const char* line, U32 length) const;
   void acceptClient();

   void addBreakpoint(const char* fileName, S32 line, bool clear, S32 passCount, const char* condition);
   void removeBreakpoint(const char* fileName, S32 line);
   void removeAllBreakpoints();
   Breakpoint** findBreakpoint(StringTableEntry fileName, U32 line);
   // Moves the breakpoint to a breakable line of its block and sets it; false (after the
   // "BRKCLR" reply) when it cannot be placed.
   bool placeBreakpoint(Breakpoint* bp, U32 requestedLine);

   void setStepAll(bool on);
   void breakProcess();
   void sendBreak();
   void evaluateExpression(const char* tag, S32 frame, const char* expression);
   void dumpFileList();
   void dumpBreakableList(const char* fileName);
   void debugContinue();
   void debugStepIn();
   void debugStepOver();
   void debugStepOut();
   void debugBreakNext();

   int mAcceptSocket = -1;
   S32 mAcceptPort = -1;
   int mDebugSocket = -1;
   /// Console lines may be printed on other threads: sends and the close of the client
   /// socket happen under it.
   std::recursive_mutex mSocketLock;
   char mDebuggerPassword[PasswordLength + 1] = {};
   bool mWaitForClient = false;
   S32 mState = NotConnected;
   /// Every change of mState: the interpreter runs scripts in its general form while connected.
   void setState(S32 state);

   char mLineBuffer[MaxCommandSize];
   U32 mCurPos = 0;
   bool mDroppingLine = false;    ///< the rest of an over-long line is being discarded
   bool mSendFailed = false;      ///< the client is gone or too far behind: dropped at the next read

   OutputQueue mOutput;           ///< replies and console lines the client has not taken yet
   U32 mPeerAddress = 0;          ///< the client's IPv4 address
   U32 mConnectedAt = 0;          ///< when the client connected (real milliseconds)
   PasswordGuard mGuard;

   Breakpoint* mBreakpoints = nullptr;
   bool mBreakOnNextStatement = false;   ///< step-all: every breakable line has a break
   S32 mStackPopBreakIndex = -1;         ///< step depth
   bool mProgramPaused = false;          ///< stopped flag
   bool mResume = false;                 ///< set by a command that resumes execution
};

extern TelnetDebugger* TelDebugger;
