/*
 * Brings up the engine libraries and the script environment, then turns queued platform events
 * into simulation steps, network traffic, input and frames. DemoGame::init starts the libraries,
 * then the game, whose last step runs the entry script; shutdown takes the game down before the
 * libraries it uses. Each loopOnce pass polls the sources and then drains the events into the
 * process handlers. processTimeEvent does the regular work: it derives one step from the elapsed
 * time and passes it to the server clock, the simulation and the client in turn. The globals for
 * time scale, fixed step and frame skip are bound to script variables.
 */
#include "game/demoGame.h"

#include "audio/audio.h"
#include "audio/audioRedbook.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "core/chunkFile.h"
#include "core/fileStream.h"
#include <vector>
#include "core/frameAllocator.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/net/net.h"
#include "game/net/tcpObject.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformFile.h"
#include "platform/platformInput.h"
#include "platform/platformMessageBox.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "sim/actionMap.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "ts/tsShape.h"

#include <vector>
#include <cmath>
#include <cstring>

DemoGame gDemoGame;
ServerClock gServerClock;

F32  gTimeScale     = 1.0f;
S32  gTimeAdvance   = 0;
S32  gFrameSkip     = 0;
U32  gFrameCount    = 0;
bool gRenderEnabled = true;

namespace
{
   U32 gLastAudioUpdate = 0;
   // Bound for scripts; nothing updates it, so scripts always read 0.
   S32 gNumTexelsLoaded = 0;

   // "GlobalActionMap" is in no group, so tearing down the object tree would not free it;
   // the game's shut-down deletes it through the object model.
   SimObjectPtr<ActionMap> gGlobalActionMap;

   const U32 FrameAllocatorSize = 3 * 1024 * 1024;
   const U32 AudioUpdateIntervalMs = 125;
}

//-----------------------------------------------------------------------------
// Start-up
//-----------------------------------------------------------------------------

bool initLibraries()
{
   // Both names must be claimed before anything is created. When a claim or the network start
   // fails, init returns at once without running shutdownLibraries, so nothing that needs tearing
   // down may be started above these checks.
   if (!Platform::claimSingleInstance("ThePlayer") || !Platform::claimSingleInstance("TheTool"))
      return false;

   if (!Net::startUp())
   {
      Platform::showInfoBox("Network Error", "Unable to initialize the network... aborting.");
      return false;
   }

   PlatformAssert::create();
   FrameAllocator::init(FrameAllocatorSize);
   StringTable::create();
   TextureManager::create();

   // The manager has to exist before the readers below are registered through gResourceManager.
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   gResourceManager->registerExtension(".uft", constructNewFont);
   gResourceManager->registerExtension(".dts", constructTSShape);

   Con::startUp();
   Platform::bindTimeManagerPrefs();
   NetStringTable::createGlobal();
   TelnetConsole::createGlobal();
   TelnetDebugger::createGlobal();
   Processor::init();
   MathInit(0);
   Platform::startUp();
   return true;
}

bool initGame(S32 argc, const char** argv)
{
   Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
   Con::setIntVariable("Video::textureCacheMisses", -1);

   // Binding hands the console the address of the global, so a script assignment changes the value
   // the next time event reads. The globals must outlive the console.
   Con::bindVariable("timeScale", TypeF32, &gTimeScale);
   Con::bindVariable("timeAdvance", TypeS32, &gTimeAdvance);
   Con::bindVariable("frameSkip", TypeS32, &gFrameSkip);

   Con::setIntVariable("$MROk", Platform::MROk);
   Con::setIntVariable("$MRCancel", Platform::MRCancel);
   Con::setIntVariable("$MRRetry", Platform::MRRetry);
   Con::setIntVariable("$MRDontSave", Platform::MRDontSave);

   Con::bindVariable("Video::numTexelsLoaded", TypeS32, &gNumTexelsLoaded);
   Net::declareScriptVariables();
   Sim::startUp();

   ActionMap* globalMap = new ActionMap;
   // Once attached, the map is remembered for shutdownGame, which removes it with deleteObject. A
   // map that could not be attached is simply deleted here.
   if (globalMap->attachToSimNamed("GlobalActionMap"))
   {
      Sim::getActiveActionMapSet()->pushObject(globalMap);
      gGlobalActionMap = globalMap;
   }
   else
      delete globalMap;

   SimChunk::initChunkMappings();
   gResourceManager->registerExtension(".chunk", constructChunkFile);

   // The entry script runs last so that it finds the bound variables, the action map and the
   // registered file types in place.
   return runEntryScript(argc, argv);
}

bool runEntryScript(S32 argc, const char** argv)
{
   char pathBuf[1024];

   // The option counts only with a folder after it. Skipping two arguments turns "-project mods/a
   // start.cs" into argv[1] = "start.cs". The Game::argv variables were set by init beforehand and
   // keep the full command line.
   if (argc > 2 && dStricmp(argv[1], "-project") == 0)
   {
      Platform::makeFullPath(argv[2], pathBuf, sizeof(pathBuf), Platform::getCurrentDirectory());
      if (!Platform::setCurrentDirectory(pathBuf))
      {
         Con::printError("Unable to change to the project folder \"%s\".", argv[2]);
         return false;
      }
      argv += 2;
      argc -= 2;
   }

   // Read after the possible change of folder above, so with -project the resource paths start at
   // the project folder.
   StringTableEntry cwd = Platform::getCurrentDirectory();
   gResourceManager->setWriteablePath(cwd);
   gResourceManager->addPath(cwd);

   // The named script when it opens, else "main.cs". A folder never counts as a script.
   FileStream str;
   const char* scriptName = nullptr;
   if (argc > 1 && argv[1] && argv[1][0] && Platform::isFile(argv[1]) && str.open(argv[1], FileStream::Read))
      scriptName = argv[1];
   else if (Platform::isFile("main.cs") && str.open("main.cs", FileStream::Read))
      scriptName = "main.cs";
   else
   {
      char msg[64];
      // The message names main.cs even when another script was asked for, because main.cs is the
      // last file tried.
      dSprintf(msg, sizeof(msg), "Failed to open \"%s\".", "main.cs");
      Platform::showInfoBox("Error", msg);
      return false;
   }

   std::vector<char> scriptText;
   if (!readStreamToEnd(&str, scriptText, "main", scriptName))
   {
      Con::printError("Failed to read \"%s\".", scriptName);
      return false;
   }
   str.close();
   // Points into scriptText, which must stay alive and unchanged until the script has been
   // evaluated.
   const char* script = scriptText.data();

   // The entry script's folder becomes the main script folder and the current one.
   Platform::makeFullPath(scriptName, pathBuf, sizeof(pathBuf), Platform::getCurrentDirectory());
   char* slash = std::strrchr(pathBuf, '/');
   if (slash)
   {
      // A script directly under the root keeps its slash: "/main.cs" gives "/", while
      // "/demo/main.cs" gives "/demo".
      if (slash == pathBuf)
         slash[1] = 0;
      else
         *slash = 0;
      Platform::setMainScriptDirectory(pathBuf);
      Platform::setCurrentDirectory(pathBuf);
   }

   Con::evaluateScript(script, false, scriptName);
   // True means that a script was found and handed to the console; the outcome of the evaluation
   // is not examined.
   return true;
}

bool DemoGame::init(S32 argc, const char** argv)
{
   if (!initLibraries())
      return false;

   Con::setIntVariable("Game::argc", argc);
   // The arguments are published before initGame because the entry script runs inside it. A null
   // argument becomes an empty string.
   for (S32 i = 0; i < argc; i++)
   {
      char name[32];
      dSprintf(name, sizeof(name), "Game::argv%d", i);
      Con::setGlobalVariable(name, argv[i] ? argv[i] : "");
   }

   if (!initGame(argc, argv))
   {
      Platform::showInfoBox("Error", "Failed to initialize game, shutting down.");
      // The libraries are up by now, so both halves are undone here. The onExit script function is
      // therefore called even when the entry script never ran.
      shutdownGame();
      shutdownLibraries();
      return false;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Shut-down
//-----------------------------------------------------------------------------

void shutdownGame()
{
   // onExit comes first, while the simulation objects and the console still exist for the script
   // to use.
   const char* argv[] = { "onExit" };
   Con::executeFunction(1, argv);
   // The pointer is null when the map could not be attached at start-up. The deletion has to come
   // before Sim::tearDown, since it goes through the object model.
   if (ActionMap* globalMap = gGlobalActionMap.getObject())
      globalMap->deleteObject();
   gGlobalActionMap = nullptr;
   Sim::tearDown();
}

// From Platform::tearDown on, the calls mirror initLibraries, so Net, started first, stops last.
// Resources are purged while the texture manager, the console and the string table still exist. A
// library added to initLibraries needs its counterpart at the matching place here.
void shutdownLibraries()
{
   Audio::shutdownDriver();
   if (gResourceManager)
      gResourceManager->purge();
   RedBook::destroy();
   TextureManager::preDestroy();
   Platform::tearDown();
   TelnetDebugger::destroyGlobal();
   TelnetConsole::destroyGlobal();
   NetStringTable::destroyGlobal();
   Con::shutDown();
   ResourceManager::destroy();
   TextureManager::destroy();
   StringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
   Net::shutDown();
}

void DemoGame::shutdown()
{
   shutdownGame();
   shutdownLibraries();
}

//-----------------------------------------------------------------------------
// Main loop
//-----------------------------------------------------------------------------

void DemoGame::loopOnce()
{
   // Profiler blocks nest, so every start needs its end on each path; the last PROFILE_END closes
   // MainLoop.
   PROFILE_START(MainLoop);

   PROFILE_START(JournalMain);
   playJournalStep();
   PROFILE_END();

   PROFILE_START(NetProcessMain);
   Net::pollDatagrams();
   PROFILE_END();

   PROFILE_START(PlatformProcessMain);
   Platform::runPlatformStep();
   PROFILE_END();

   PROFILE_START(TelconsoleProcessMain);
   TelnetConsole::poll();
   PROFILE_END();

   PROFILE_START(TelDebuggerProcessMain);
   TelnetDebugger::poll();
   PROFILE_END();

   PROFILE_START(TimeManagerProcessMain);
   Platform::sleepAndPostTimeEvent();
   PROFILE_END();

   PROFILE_START(GameProcessEvents);
   // Draining comes last so that events posted by the steps above reach their handlers in this
   // same pass.
   drainEvents();
   PROFILE_END();

   PROFILE_END();
}

//-----------------------------------------------------------------------------
// Socket records
//-----------------------------------------------------------------------------

void DemoGame::processConnectedAcceptEvent(const SocketAcceptEvent* event)
{
   TCPObject::processAcceptEvent(event);
}

void DemoGame::processConnectedReceiveEvent(const SocketDataEvent* event)
{
   TCPObject::processReceiveEvent(event);
}

void DemoGame::processConnectedNotifyEvent(const SocketStateEvent* event)
{
   TCPObject::processNotifyEvent(event);
}

//-----------------------------------------------------------------------------
// Time event
//-----------------------------------------------------------------------------

U32 DemoGame::capElapsed(U32 elapsedMs)
{
   // After a stall of 5000 ms the event counts as 1024 ms, so the game resumes with a bounded jump
   // instead of catching up in one step.
   return elapsedMs > MaxElapsedMs ? MaxElapsedMs : elapsedMs;
}

U32 DemoGame::computeTimeStep(U32 elapsedMs, F32 timeScale, S32 timeAdvance)
{
   // A positive timeAdvance replaces the measured time altogether: at 32, each time event advances
   // the simulation by 32 ms however long it really took.
   if (timeAdvance > 0)
      return U32(timeAdvance);
   // Written as a negated comparison so that NaN, for which every ordered comparison is false,
   // also gives 0.
   if (!(timeScale > 0.0f))
      return 0;
   const F32 scaled = F32(elapsedMs) * timeScale;
   // The limit is 2^32. Converting a float that large to U32 is undefined, so the test must come
   // before the cast.
   if (!(scaled < 4294967296.0f))
      return U32_MAX;
   // The fraction is dropped, not carried over: 33 ms at a scale of 0.5 is 16.5 and gives 16.
   return U32(scaled);
}

bool DemoGame::isPreRenderOnly(U32 frameCount, S32 frameSkip)
{
   // The zero test also keeps the remainder from dividing by zero. With a frameSkip of 3, frames
   // 0, 3 and 6 are drawn fully and those between are only pre-rendered.
   return frameSkip != 0 && (frameCount % U32(frameSkip)) != 0;
}

bool serverProcess(U32 timeDelta)
{
   gServerClock.accumulatedTime += timeDelta;
   // Clearing the low five bits rounds down to a multiple of 32. With the mark at 0, a first step
   // of 20 ms rounds to 0 and is not due; a second makes 40, which rounds to 32 and is.
   return (gServerClock.accumulatedTime & ~U32(31)) != gServerClock.tickMark;
}

bool clientProcess(U32 timeDelta)
{
   // Tickables get the scaled step, but the audio interval below runs on real time, so sound is
   // still updated when the step is 0.
   ITickable::advanceAll(timeDelta);

   const U32 now = Platform::getRealMilliseconds();
   // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 130
   // is 136 ms.
   if (now - gLastAudioUpdate >= AudioUpdateIntervalMs)
   {
      alxUpdate();
      gLastAudioUpdate = now;
   }
   return true;
}

void DemoGame::processTimeEvent(const TimeEvent* event)
{
   PROFILE_START(ProcessTimeEvent);

   const U32 elapsed = capElapsed(event->elapsedTime);
   const U32 step = computeTimeStep(elapsed, gTimeScale, gTimeAdvance);

   // The platform's game clock moves by the capped but unscaled time. At a timeScale of 0.5, a 40
   // ms event advances this clock by 40 and the simulation by 20.
   Platform::advanceGameMilliseconds(elapsed);

   PROFILE_START(ServerProcess);
   const bool tickPass = serverProcess(step);
   PROFILE_END();

   PROFILE_START(ServerNetProcess);
   // Packets for the clients go out before Sim::advanceTimeBy, so simulation events that fall due
   // in this step run only after the send.
   if (tickPass)
      Net::sendPacketsToClients();
   PROFILE_END();

   PROFILE_START(SimAdvanceTime);
   Sim::advanceTimeBy(step);
   PROFILE_END();

   PROFILE_START(ClientProcess);
   const bool clientPass = clientProcess(step);
   PROFILE_END();

   PROFILE_START(ClientNetProcess);
   if (clientPass)
      Net::sendPacketsToServer();
   PROFILE_END();

   if (Canvas && gRenderEnabled)
   {
      const bool preRenderOnly = isPreRenderOnly(gFrameCount, gFrameSkip);
      PROFILE_START(RenderFrame);
      Canvas->renderFrameLater(preRenderOnly);
      PROFILE_END();
      // Counted after use, so the first frame is number 0 and is drawn fully. While rendering is
      // off the count stands still, and the frame-skip pattern resumes where it stopped.
      gFrameCount++;
   }

   if (GNet)
      GNet->expireStaleConnections();
   fpsUpdate();

   PROFILE_END();

   // Set at the end, so scripts run earlier in this event still see the previous value. It is in
   // seconds and follows the game clock, not the scaled simulation step.
   Con::setFloatVariable("Sim::Time", F32(Platform::getGameMilliseconds()) / 1000.0f);
}

void fpsUpdate()
{
   // The filter's state lives in these statics between calls. processTimeEvent calls this once per
   // time event, whether or not a frame was drawn, so the published rates count time events.
   static bool initialized = false;
   static F32 realStart, nextPublish;
   [[maybe_unused]] static F32 virtualStart;
   static F32 lastReal, realPeriod, lastVirtual, virtualPeriod, frameCount;

   if (!initialized)
   {
      realStart = F32(Platform::getRealMilliseconds()) / 1000.0f;
      virtualStart = F32(Platform::getGameMilliseconds()) / 1000.0f;
      nextPublish = realStart + 0.25f;
      lastReal = realPeriod = lastVirtual = virtualPeriod = frameCount = 0;
      initialized = true;
   }

   const F32 realNow = F32(Platform::getRealMilliseconds()) / 1000.0f;
   const F32 virtualNow = F32(Platform::getGameMilliseconds()) / 1000.0f;
   frameCount += 1.0f;

   // The first call has no earlier sample; measuring from the initial 0 would take the whole clock
   // reading as one period.
   if (frameCount > 1.0f)
   {
      // Each new period weighs 7 percent. The average starts at 0, so a steady 0.02 s first gives
      // 0.0014 and climbs from there, which makes the earliest rates read high.
      realPeriod = realPeriod * 0.93f + (realNow - lastReal) * 0.07f;
      virtualPeriod = virtualPeriod * 0.93f + (virtualNow - lastVirtual) * 0.07f;
   }
   lastReal = realNow;
   lastVirtual = virtualNow;

   const F32 d = realNow - nextPublish;
   // nextPublish already lies 0.25 s past the last publication, and another 0.5 s must pass: after
   // publishing at 10.0 s, the next comes once 10.75 s is exceeded.
   if (d > 0.5f)
   {
      char buf[64];
      dSprintf(buf, sizeof(buf), "%4.1f", 1.0f / realPeriod);
      Con::setGlobalVariable("fps::real", buf);
      dSprintf(buf, sizeof(buf), "%4.1f", 1.0f / virtualPeriod);
      Con::setGlobalVariable("fps::virtual", buf);
      nextPublish = (d > 0.25f) ? lastReal + 0.25f : nextPublish + 0.25f;
   }
}

//-----------------------------------------------------------------------------
// Other handlers
//-----------------------------------------------------------------------------

void DemoGame::processInputEvent(const InputEvent* event)
{
   PROFILE_START(ProcessInputEvent);
   // The canvas gets the event first. Only if it is absent or declines does the global map see it,
   // and the active maps follow only if that one declines too.
   if (!Canvas || !Canvas->routeInputEvent(event))
   {
      if (!ActionMap::dispatchToGlobalMap(event))
         ActionMap::dispatchToActiveMaps(event);
   }
   PROFILE_END();
}

void DemoGame::processMouseMoveEvent(const MouseMoveEvent* event)
{
   if (Canvas)
      Canvas->processMouseMove(event);
}

void DemoGame::processPacketReceiveEvent(const PacketEvent* event)
{
   if (GNet)
      GNet->dispatchPacket(event);
}

void DemoGame::processQuitEvent()
{
   setRunning(false);
}

void DemoGame::processConsoleEvent(const ConsoleLineEvent* event)
{
   // The line runs as eval(text) at the next simulation advance, not during this dispatch.
   // Only the bytes inside the record count, whether or not it carries its NUL.
   const U32 header = U32(sizeof(Event));
   // The test keeps a record no larger than its header from wrapping the subtraction to a huge
   // length; it yields an empty line.
   U32 room = event->size > header ? event->size - header : 0;
   if (room > MaxConsoleLineSize - 1)
      room = MaxConsoleLineSize - 1;
   char line[MaxConsoleLineSize];
   // The length ends at the first NUL or at room, whichever comes first. As room is at most
   // MaxConsoleLineSize - 1, the terminator written below always fits.
   const U32 n = U32(strnlen(event->data, room));
   std::memcpy(line, event->data, n);
   line[n] = 0;

   const char* argv[] = { "eval", line };
   SimConsoleEvent* evt = new SimConsoleEvent(2, argv, false);
   Sim::postEvent(Sim::getRootGroup(), evt, Sim::getCurrentTime());
}

void DemoGame::textureFlush()
{
   TextureManager::flush();
}

void DemoGame::textureResurrect()
{
   TextureManager::resurrect();
}

void DemoGame::refreshWindow()
{
   if (Canvas)
      Canvas->resetDirtyRects();
}

//-----------------------------------------------------------------------------
// Window activation
//-----------------------------------------------------------------------------

void Game::reactivate()
{
   // The manager is enabled before activation is requested. Each step tests its own state, so a
   // repeated call skips what is already done.
   if (!Input::isEnabled())
      Input::enableManager();
   if (!Input::isActive())
      Input::requestWindowActivation();
   gRenderEnabled = true;
   if (Canvas)
      Canvas->resetDirtyRects();
}

void Game::deactivate(bool minimized)
{
   // The reverse of reactivate: input is suspended while the manager is still enabled, and only
   // then is the manager disabled.
   if (Input::isActive())
      Input::suspendDirectInput();
   if (Input::isEnabled())
      Input::disableManager();
   // Losing focus alone leaves the flag as it is, so a visible window keeps drawing. The flag
   // guards only the frame request in processTimeEvent; simulation and networking carry on while
   // minimised.
   if (minimized)
      gRenderEnabled = false;
}
