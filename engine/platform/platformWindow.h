#pragma once
// The platform shell around the main loop: start-up and tear-down, the main window and the
// conversion of its events into event records, the platform step, the time manager that
// paces the loop and posts time events, single-instance protection and mouse locking.
// Until a window exists the engine runs headless: the platform step only turns a quit
// request into a quit event and the time manager sleeps and posts time events.
#include "platform/types.h"

struct SDL_Window;

namespace Platform
{
   /// Runs the application driver over the argument vector and returns its result.
   S32 runDriver(S32 argc, const char** argv);

   void startUp();
   void tearDown();

   struct DesktopInfo
   {
      S32 width;        ///< right edge of the work area
      S32 height;       ///< screen height
      S32 colorDepth;   ///< bits per pixel
   };

   /// Opens the main window (an OpenGL window, not resizable, at least 320 x 320) with the
   /// given client size; the video system starts with the first window. The GL attributes
   /// are set by the caller before. Returns the window, or null with a console error.
   SDL_Window* createMainWindow(S32 width, S32 height, bool fullScreen);
   /// Closes the main window (the video system stays up for the next one).
   void destroyMainWindow();
   /// The main window, or null while there is none.
   SDL_Window* getMainWindow();

   void getDesktopInfo(DesktopInfo* info);
   /// Client extent of the main window as last reported (0 0 before a window).
   void getWindowExtent(S32* width, S32* height);
   void setWindowExtent(S32 width, S32 height);
   /// Centres the window in the work area, shrinking it to fit.
   void fitWindowToWorkArea(bool hasMenu);
   /// Sets the window title (empty texts are ignored); kept for a window opened later.
   void setWindowTitle(const char* title);
   const char* getWindowTitle();
   bool hasMenuBar();
   void minimizeWindow();
   void restoreWindow();
   /// True while the main window has keyboard focus (true before a window exists).
   bool isWindowActive();
   /// True while no window of this process has keyboard focus (always without a window).
   bool isInBackground();
   /// True while the window lost focus or a native modal box is open: the system cursor
   /// is then left alone.
   bool isCursorReleased();
   /// True between the application's return to the foreground and the next platform step,
   /// which brings the video layer back and raises the window.
   bool isReactivationPending();
   void setCursorReleased(bool released);

   void attachImeContext();
   void detachImeContext();
   /// Clears the key and button states; caps lock follows the system's toggle.
   void resetKeyboardState();
   /// State of a key (by key code, 0-255) or mouse button (256 left, 257 right, 258 middle):
   /// bit 0x80 down, bit 1 toggled (caps lock).
   U8 getKeyState(U32 index);
   void applyCursorClip();

   /// Event posting used by the window and by the test seams.
   void postKeyEvent(U32 keyCode, bool down, bool repeat, U16 ascii);
   void postImeChar(U16 ch);
   void postMouseButton(U8 action, U16 button);
   void postMouseWheel(S32 delta);

   /// Next value of the platform's random generator, in [0, 1).
   F32 randomUnitFloat();
   /// Opens the URL with the desktop's browser; false when it cannot be started.
   bool openWebBrowser(const char* url);

   /// One platform step of the main loop (window messages, console input, input devices).
   void runPlatformStep();
   /// Waits out the rest of the process interval, then posts one time event.
   void sleepAndPostTimeEvent();
   /// Binds "Pref::backgroundSleepTime" and "Pref::timeManagerProcessInterval".
   void bindTimeManagerPrefs();

   /// Claims the per-user instance lock of the name; false when another process holds it
   /// (or the lock cannot be made). Locks are held until tearDown or the process ends.
   bool claimSingleInstance(const char* name);
   /// Releases every claimed instance lock.
   void releaseSingleInstances();
   /// Folder of the instance locks: $XDG_RUNTIME_DIR, else /tmp/orvane-<uid>.
   const char* getInstanceLockDirectory();

   void setMouseLockedToWindow(bool locked);
   bool isMouseLockedToWindow();
}

/// Milliseconds elapsed since the last restart, with the fraction of a millisecond carried.
class ElapsedTimer
{
public:
   ElapsedTimer();
   /// Whole milliseconds since the start (the fraction is remembered).
   U32  getElapsedMs();
   /// Restarts from the last reading; its fraction is carried into the next interval.
   void reset();

private:
   F64 mStart;          ///< seconds on the monotonic clock
   F64 mLast;
   F64 mCarry;          ///< milliseconds carried into this interval
   F64 mLastRemainder;  ///< fraction left over by the last reading
};
