#pragma once
// The application driver: starts the libraries and the game, runs the main loop until
// the running flag is cleared, routes every drained event record to its handler, and
// shuts everything down in reverse order. The time event is the heartbeat that advances
// simulation time, ticks, audio and networking and renders a frame.
#include "platform/gameInterface.h"

class DemoGame : public GameInterface
{
public:
   void textureFlush() override;
   void textureResurrect() override;
   void refreshWindow() override;
   bool init(S32 argc, const char** argv) override;
   void loopOnce() override;
   void shutdown() override;
   void processPacketReceiveEvent(const PacketEvent* event) override;
   void processMouseMoveEvent(const MouseMoveEvent* event) override;
   void processInputEvent(const InputEvent* event) override;
   void processQuitEvent() override;
   void processTimeEvent(const TimeEvent* event) override;
   void processConsoleEvent(const ConsoleLineEvent* event) override;
   void processConnectedAcceptEvent(const SocketAcceptEvent* event) override;
   void processConnectedReceiveEvent(const SocketDataEvent* event) override;
   void processConnectedNotifyEvent(const SocketStateEvent* event) override;

   /// Longest real time one time event accounts for (milliseconds).
   static const U32 MaxElapsedMs = 1024;

   /// The real elapsed time of a time event, capped at MaxElapsedMs.
   static U32 capElapsed(U32 elapsedMs);
   /// The simulation step of a time event: timeAdvance when it is non-zero, else the capped
   /// elapsed time scaled by timeScale and truncated. Negative or non-numeric settings
   /// count as 0; a product past the U32 range stops at its largest value.
   static U32 computeTimeStep(U32 elapsedMs, F32 timeScale, S32 timeAdvance);
   /// Whether frame number frameCount is only pre-rendered under the given frameSkip.
   static bool isPreRenderOnly(U32 frameCount, S32 frameSkip);
};

/// The one driver, built before the program's main routine runs.
extern DemoGame gDemoGame;

/// Start-up and shut-down pieces of the driver, in the order run uses them.
bool initLibraries();
bool initGame(S32 argc, const char** argv);
bool runEntryScript(S32 argc, const char** argv);
void shutdownGame();
void shutdownLibraries();

/// The server process record: a tick mark that is never advanced and the accumulated
/// scaled time; the server network step runs once 32 ms have accumulated.
struct ServerClock
{
   U32  tickMark = 0;
   U32  accumulatedTime = 0;
   bool isServer = true;
};
extern ServerClock gServerClock;

/// Adds the step to the server clock; true when a server network step is due.
bool serverProcess(U32 timeDelta);
/// Ticks every tickable by the step and updates audio at most every 125 ms; true.
bool clientProcess(U32 timeDelta);
/// The frame-rate filter: publishes "fps::real" and "fps::virtual" about every 0.75 s.
void fpsUpdate();

namespace Game
{
   /// The window was restored or resized: input back on, rendering on.
   void reactivate();
   /// The window lost focus (or was minimised, which also stops rendering).
   void deactivate(bool minimized);
}

/// Engine variables owned by the driver (bound to script globals at game start-up).
extern F32  gTimeScale;      ///< "timeScale", default 1
extern S32  gTimeAdvance;    ///< "timeAdvance", default 0: when non-zero, every step
extern S32  gFrameSkip;      ///< "frameSkip", default 0: render every frameSkip-th frame fully
extern U32  gFrameCount;     ///< rendered and pre-rendered frames
extern bool gRenderEnabled;  ///< cleared while the window is minimised

/// Version texts.
S32 getAppVersionNumber();
const char* getAppVersionString();
const char* getCompileTimeText();
