// Input through the main window: real X input (xdotool) becomes event records, focus
// changes pace the loop and release held buttons, and the clipboard talks to other
// programs. Each case runs on its own X server; the focus case starts a window manager.
#include <gtest/gtest.h>

#include "console/console.h"
#include "game/demoGame.h"
#include "input/inputTestUtil.h"
#include "platform/gameInterface.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "platform/platformWindow.h"
#include "platform/platformVideo.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
   typedef RecordingDriver Recorder;

   pid_t spawn(const std::vector<std::string>& args)
   {
      std::vector<char*> argv;
      for (const auto& a : args)
         argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      pid_t pid = -1;
      if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
         return -1;
      return pid;
   }

   void stop(pid_t pid)
   {
      if (pid > 0)
      {
         kill(pid, SIGTERM);
         waitpid(pid, nullptr, 0);
      }
   }

   /// Output of a command run to its end (pumping the window meanwhile, so the engine can
   /// answer the X server, as a clipboard owner must).
   std::string runPumping(const std::string& command)
   {
      std::string out;
      std::atomic<bool> done{false};
      std::thread reader([&] {
         if (FILE* f = popen(command.c_str(), "r"))
         {
            char buf[256];
            size_t n;
            while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
               out.append(buf, n);
            pclose(f);
         }
         done = true;
      });
      for (const U32 start = SDL_GetTicks(); !done && SDL_GetTicks() - start < 60000;)
      {
         Platform::runPlatformStep();
         SDL_Delay(5);
      }
      reader.join();
      return out;
   }

   class WindowInput : public ::testing::Test
   {
   protected:
      Recorder* rec = nullptr;
      SDL_Window* window = nullptr;

      void SetUp() override
      {
         Platform::startUp();
         rec = new Recorder;
         window = Platform::createMainWindow(400, 300, false);
         ASSERT_NE(window, nullptr);
         SDL_RaiseWindow(window);
         SDL_SetWindowInputFocus(window);
         ASSERT_TRUE(pumpUntil([&] { return !Platform::isInBackground(); }));
         rec->records.clear();
      }

      void TearDown() override
      {
         delete rec;
         Platform::tearDown();
      }

      /// Runs platform steps until the condition holds; false when it still does not after a
      /// minute (other programs, the X server and the window manager answer late on a loaded
      /// machine), or after the given number of steps.
      bool pumpUntil(const std::function<bool()>& done, int steps = -1)
      {
         const U32 start = SDL_GetTicks();
         for (int i = 0; steps < 0 ? SDL_GetTicks() - start < 60000 : i < steps; i++)
         {
            Platform::runPlatformStep();
            if (done())
               return true;
            SDL_Delay(5);
         }
         return false;
      }

      std::string xwindow() const
      {
         return std::to_string(xid());
      }

      unsigned long xid() const;

      void xdotool(const std::string& args)
      {
         ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
      }
   };
}

#include <SDL_syswm.h>

unsigned long WindowInput::xid() const
{
   SDL_SysWMinfo info;
   SDL_VERSION(&info.version);
   if (!SDL_GetWindowWMInfo(window, &info))
      return 0;
   return info.info.x11.window;
}

TEST_F(WindowInput, ShiftAPostsModifierThenKeyWithItsCharacter)
{
   // (xdotool's "key shift+a" lets go of shift first; held over the key it is the order a
   // typist uses.)
   xdotool("keydown shift key a keyup shift");
   ASSERT_TRUE(pumpUntil([&] { return rec->inputs().size() >= 4; }));
   const auto ev = rec->inputs();
   ASSERT_EQ(ev.size(), 4u);
   const struct { U16 inst; U8 action; U8 modifier; U16 ascii; } want[] = {
      {KEY_LSHIFT, SI_MAKE, 0, 0},
      {KEY_A, SI_MAKE, SI_LSHIFT, 'A'},
      {KEY_A, SI_BREAK, SI_LSHIFT, 'A'},   // the break keeps the make's character
      {KEY_LSHIFT, SI_BREAK, 0, 0},
   };
   for (size_t i = 0; i < 4; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(ev[i].deviceType, KeyboardDeviceType);
      EXPECT_EQ(ev[i].objType, SI_KEY);
      EXPECT_EQ(ev[i].objInst, want[i].inst);
      EXPECT_EQ(ev[i].action, want[i].action);
      EXPECT_EQ(ev[i].modifier, want[i].modifier);
      EXPECT_EQ(ev[i].ascii, want[i].ascii);
      EXPECT_EQ(ev[i].fValue, want[i].action == SI_MAKE ? 1.0f : 0.0f);
   }
}

TEST_F(WindowInput, EditingKeysAndControlLettersHaveFixedCharacters)
{
   xdotool("key --clearmodifiers BackSpace Tab Return KP_Enter Escape ctrl+c");
   ASSERT_TRUE(pumpUntil([&] { return rec->inputs().size() >= 14; }));
   std::vector<std::pair<U16, U16>> makes;
   for (const auto& e : rec->inputs())
      if (e.action == SI_MAKE)
         makes.push_back({e.objInst, e.ascii});
   const std::vector<std::pair<U16, U16>> want = {
      {KEY_BACKSPACE, 8}, {KEY_TAB, 9}, {KEY_RETURN, 13}, {KEY_NUMPADENTER, 13},
      {KEY_ESCAPE, 27}, {KEY_LCONTROL, 0}, {KEY_C, 3}};
   EXPECT_EQ(makes, want);
}

TEST_F(WindowInput, MouseMovesButtonsAndWheel)
{
   xdotool("mousemove --window " + xwindow() + " 10 20 click 3");
   ASSERT_TRUE(pumpUntil([&] { return rec->inputs().size() >= 2; }));
   const auto moves = rec->moves();
   ASSERT_FALSE(moves.empty());
   EXPECT_EQ(moves.back().xPos, 10);
   EXPECT_EQ(moves.back().yPos, 20);
   auto ev = rec->inputs();
   ASSERT_EQ(ev.size(), 2u);
   EXPECT_EQ(ev[0].deviceType, MouseDeviceType);
   EXPECT_EQ(ev[0].objType, SI_BUTTON);
   EXPECT_EQ(ev[0].objInst, KEY_BUTTON0 + 1);
   EXPECT_EQ(ev[0].action, SI_MAKE);
   EXPECT_EQ(ev[1].objInst, KEY_BUTTON0 + 1);
   EXPECT_EQ(ev[1].action, SI_BREAK);

   rec->records.clear();
   xdotool("click 4");
   ASSERT_TRUE(pumpUntil([&] { return !rec->inputs().empty(); }));
   pumpUntil([] { return false; }, 10);
   ev = rec->inputs();
   ASSERT_EQ(ev.size(), 1u);
   EXPECT_EQ(ev[0].objType, SI_ZAXIS);
   EXPECT_EQ(ev[0].action, SI_MOVE);
   EXPECT_EQ(ev[0].fValue, 120.0f);
}

TEST_F(WindowInput, ClipboardTalksToOtherPrograms)
{
   ASSERT_TRUE(Platform::writeClipboardText("h\xc3\xa9llo"));
   EXPECT_EQ(runPumping("xclip -o -selection clipboard"), "h\xc3\xa9llo");

   ASSERT_EQ(std::system("printf 'from xclip' | xclip -i -selection clipboard"), 0);
   std::string got;
   pumpUntil([&] { got = Platform::readClipboardText(); return got == "from xclip"; });
   EXPECT_EQ(got, "from xclip");
}

namespace
{
   /// The same with a window manager, which moves the focus between windows.
   class WindowFocus : public WindowInput
   {
   protected:
      pid_t wm = -1, other = -1;

      void SetUp() override
      {
         wm = spawn({"openbox", "--sm-disable"});
         ASSERT_GT(wm, 0);
         bool ready = false;
         for (int i = 0; i < 200 && !ready; i++)
         {
            ready = std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
            if (!ready)
               SDL_Delay(25);
         }
         ASSERT_TRUE(ready);
         WindowInput::SetUp();
      }

      void TearDown() override
      {
         stop(other);
         WindowInput::TearDown();
         stop(wm);
      }
   };
}

TEST_F(WindowFocus, LosingFocusReleasesButtonsAndPacesTheLoop)
{
   Con::evaluateScript("function onWindowFocusChange(%f) { $focusLog = $focusLog @ %f; }");
   Con::setGlobalVariable("$focusLog", "");
   // The window manager may still be placing the window: the pointer is moved onto it again
   // until the window reports it, and only then pressed.
   int steps = 0;
   ASSERT_TRUE(pumpUntil([&] {
      if (steps++ % 50 == 0)
         std::system(("xdotool mousemove --window " + xwindow() + " 50 " + std::to_string(50 + steps / 50 % 2)).c_str());
      return !rec->moves().empty();
   }));
   xdotool("mousedown 1");
   ASSERT_TRUE(pumpUntil([&] { return !rec->inputs().empty(); }));
   rec->records.clear();

   other = spawn({"xmessage", "-geometry", "+600+500", "elsewhere"});
   ASSERT_GT(other, 0);
   ASSERT_TRUE(pumpUntil([] { return std::string(Con::getGlobalVariable("$focusLog")) == "0"; }));
   EXPECT_TRUE(Platform::isInBackground());
   const auto ev = rec->inputs();
   ASSERT_EQ(ev.size(), 1u);
   EXPECT_EQ(ev[0].objInst, KEY_BUTTON0);
   EXPECT_EQ(ev[0].action, SI_BREAK);

   // In the background every time event covers at least the background interval.
   rec->records.clear();
   for (int i = 0; i < 4; i++)
   {
      Platform::runPlatformStep();
      Platform::sleepAndPostTimeEvent();
   }
   U32 times = 0;
   for (const auto& r : rec->records)
      if (reinterpret_cast<const Event*>(r.data())->type == TimeEventType)
      {
         times++;
         EXPECT_GE(reinterpret_cast<const TimeEvent*>(r.data())->elapsedTime, 24u);
      }
   EXPECT_EQ(times, 4u);

   xdotool("windowactivate --sync " + xwindow());
   ASSERT_TRUE(pumpUntil([] { return std::string(Con::getGlobalVariable("$focusLog")) == "01"; }));
   EXPECT_FALSE(Platform::isInBackground());
   xdotool("mouseup 1");
}

namespace
{
   /// Marks the window events a case posts itself.
   constexpr Sint32 PostedByTheCase = 0x7e57;

   void pushWindowEvent(SDL_Window* window, U8 which)
   {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(window);
      e.window.event = which;
      e.window.data1 = PostedByTheCase;
      SDL_PushEvent(&e);
   }

   /// While it lives, focus changes reach the engine only when the case posts them: the window
   /// manager's own (after a minimize or a restore they come late, at any step) are dropped.
   struct OnlyPostedFocusChanges
   {
      SDL_EventFilter savedFilter = nullptr;
      void* savedData = nullptr;
      OnlyPostedFocusChanges()
      {
         SDL_GetEventFilter(&savedFilter, &savedData);
         SDL_SetEventFilter(&keep, nullptr);
      }
      ~OnlyPostedFocusChanges() { SDL_SetEventFilter(savedFilter, savedData); }
      static int SDLCALL keep(void*, SDL_Event* e)
      {
         const bool focus = e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                            e->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
         return !focus || e->window.data1 == PostedByTheCase;
      }
   };
}

TEST_F(WindowInput, CloseAsksTheScriptAndMinimisingStopsRendering)
{
   Con::evaluateScript("function exit() { $closed = $closed @ \"exit\"; }");
   Con::setGlobalVariable("$closed", "");
   pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
   Platform::runPlatformStep();
   EXPECT_STREQ(Con::getGlobalVariable("$closed"), "exit");

   // With "onClosePressed" the script decides; the window stays.
   Con::evaluateScript("function onClosePressed() { $closed = $closed @ \"pressed\"; }");
   pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
   Platform::runPlatformStep();
   EXPECT_STREQ(Con::getGlobalVariable("$closed"), "exitpressed");
   EXPECT_EQ(Platform::getMainWindow(), window);

   pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
   Platform::runPlatformStep();
   EXPECT_FALSE(gRenderEnabled);
   pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
   Platform::runPlatformStep();
   EXPECT_TRUE(gRenderEnabled);
   // The windowed resolution comes from the client size (320 high is not above the least height).
   EXPECT_STREQ(Con::getGlobalVariable("$pref::Video::windowedRes"), "");
   SDL_SetWindowSize(window, 500, 400);
   ASSERT_TRUE(pumpUntil([] { return Con::getGlobalVariable("$pref::Video::windowedRes")[0] != 0; }));
   EXPECT_STREQ(Con::getGlobalVariable("$pref::Video::windowedRes"), "500 400 32");
   S32 w, h;
   Platform::getWindowExtent(&w, &h);
   EXPECT_EQ(w, 500);
   EXPECT_EQ(h, 400);

   // A quit from the system ends the run.
   SDL_Event quit{};
   quit.type = SDL_QUIT;
   SDL_PushEvent(&quit);
   rec->records.clear();
   Platform::runPlatformStep();
   bool sawQuit = false;
   for (const auto& r : rec->records)
      sawQuit |= reinterpret_cast<const Event*>(r.data())->type == QuitEventType;
   EXPECT_TRUE(sawQuit);
}

TEST_F(WindowInput, LockedMouseReportsMotionFromTheCentre)
{
   // 400 x 320 (the least height): the centre is (200, 160).
   Platform::setMouseLockedToWindow(true);
   EXPECT_TRUE(SDL_GetWindowGrab(window));
   pumpUntil([] { return false; }, 20);
   rec->records.clear();
   xdotool("mousemove --window " + xwindow() + " 210 150");
   ASSERT_TRUE(pumpUntil([&] { return rec->inputs(SI_YAXIS).size() >= 1; }));
   EXPECT_TRUE(rec->moves().empty());   // no pointer positions while locked
   const auto x = rec->inputs(SI_XAXIS), y = rec->inputs(SI_YAXIS);
   ASSERT_EQ(x.size(), 1u);
   EXPECT_EQ(x[0].fValue, 10.0f);
   EXPECT_EQ(x[0].action, SI_MOVE);
   EXPECT_EQ(y[0].fValue, -10.0f);
   Platform::setMouseLockedToWindow(false);
   EXPECT_FALSE(SDL_GetWindowGrab(window));
}

TEST_F(WindowFocus, FullScreenGameGivesTheScreenBackWhileAway)
{
   // The minimize and the restore below make the window manager move the focus too; the case
   // plays the focus changes itself.
   OnlyPostedFocusChanges onlyPosted;
   Video::setFullScreenFlag(true);
   pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
   Platform::runPlatformStep();
   EXPECT_TRUE(Video::isDeactivated());
   EXPECT_FALSE(Platform::isReactivationPending());
   ASSERT_TRUE(pumpUntil([&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0; }));

   // Back in the foreground (the user restores the window): the next step brings the video
   // layer back, hides the cursor and raises the window.
   SDL_RestoreWindow(window);
   ASSERT_TRUE(pumpUntil([&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) == 0; }));
   pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
   Platform::runPlatformStep();
   EXPECT_TRUE(Platform::isReactivationPending());
   Platform::runPlatformStep();
   EXPECT_FALSE(Platform::isReactivationPending());
   EXPECT_FALSE(Input::isCursorVisible());
   Video::setFullScreenFlag(false);
}
