// The platform shell: start-up and tear-down, the main window on SDL2 and the conversion
// of its events into event records, the platform step, single-instance locks, mouse lock
// and cursor clip. The engine runs headless until a display device opens the window.
#include "platform/platformWindow.h"
#include "platform/platformVideo.h"

#include "audio/audioRedbook.h"
#include "console/console.h"
#include "game/demoGame.h"
#include "math/mRandom.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformMenu.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platformLinux/linuxConsoleEcho.h"
#include "platformLinux/linuxWindow.h"

#include "platformLinux/linuxSDL.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Keeps the shell's state in one shared record, gState, and turns SDL events into the engine's own
// events. Each platform step brings back a suspended video layer, recentres a locked mouse, drains
// SDL's queue, queues a quit event if one was asked for, then refreshes the focus state and
// processes input. The handlers update the shared key, modifier and cursor state before they queue
// anything with gGame. SDL video starts with the first window, so much of the code tests for a
// missing window or an unloaded library.
extern char** environ;

namespace
{
   struct PlatformState
   {
      SDL_Window* window = nullptr;
      bool initialized = false;
      bool videoStarted = false;
      S32 desktopBpp = 32;
      S32 desktopWidth = 0, desktopHeight = 0;
      // Edges of the usable desktop area, not its size: a 60-pixel panel on the left of a
      // 1920-pixel desktop gives 60 + 1860 = 1920.
      S32 workRight = 0, workBottom = 0;
      // Size of the client area, without the menu bar's strip. Code that sizes the SDL window has
      // to add the strip back.
      S32 extentWidth = 0, extentHeight = 0;
      std::string title = "Pellimor Window";

      bool windowActive = true;
      // Not simply the opposite of windowActive: handleFocus changes it after applyCursorClip has
      // run, so that call can still see the state before the focus change.
      bool windowInactive = false;
      bool cursorReleased = false;
      bool mouseLocked = false;
      bool background = true;
      bool imeAttached = false;
      bool reactivatePending = false;   ///< the video layer comes back at the next step
      bool quitQueued = false;          ///< this step queued the quit event

      // Bit 0x80 of a key means it is down, and the low bit of caps lock holds its toggle. A mouse
      // button's entry is just 1 or 0.
      U8 keyStates[259] = {};       ///< by key code, then the three mouse buttons
      // Lets a key's release carry the same character as its press, as no text event comes with a
      // release.
      U16 keyChars[256] = {};       ///< character of each key's last make
      bool capsLock = false;
      U8 modifiers = 0;

      // A key-down waits for the text event that may follow it with its character.
      bool pendingKey = false;
      U32 pendingCode = 0;
      bool pendingRepeat = false;

      U32 cdNotifyEvent = 0;
   };
   PlatformState gState;
   // Open descriptors of the lock files. Each lock lasts as long as its descriptor stays open.
   std::vector<int> gInstanceLocks;

   /// The client area's size: the window's less the menu bar's strip above it.
   void readClientExtent()
   {
      SDL_GetWindowSize(gState.window, &gState.extentWidth, &gState.extentHeight);
      gState.extentHeight -= Platform::getMenuBarHeight();
   }

   // A folder we own and nobody else can write into (so nobody can plant the lock).
   bool isPrivateDirectory(const char* path)
   {
      struct stat st;
      // lstat does not follow a symbolic link, so a link is refused even when it leads to a
      // suitable folder.
      if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode))
         return false;
      // 022 covers the write bits of group and others: mode 0755 passes, 0775 does not.
      return st.st_uid == getuid() && (st.st_mode & 022) == 0;
   }
}

const char* Platform::getInstanceLockDirectory()
{
   // Static so that the returned pointer outlives the call. The next call may change the text
   // behind it, so callers that need it longer should copy it.
   static std::string dir;
   const char* runtime = std::getenv("XDG_RUNTIME_DIR");
   if (runtime && runtime[0] == '/' && isPrivateDirectory(runtime))
      dir = runtime;
   else
   {
      char buf[64];
      std::snprintf(buf, sizeof(buf), "/tmp/orvane-%u", unsigned(getuid()));
      dir = buf;
   }
   return dir.c_str();
}

bool Platform::claimSingleInstance(const char* name)
{
   // A slash would let the name lead out of the lock folder.
   if (!name || !name[0] || std::strchr(name, '/'))
      return false;

   std::string dir = getInstanceLockDirectory();
   // An existing folder is fine here, for example from an earlier run; the check below then
   // decides whether it is private to this user.
   if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
   {
      std::fprintf(stderr, "Unable to create the instance lock folder %s: %s\n", dir.c_str(), std::strerror(errno));
      return false;
   }
   if (!isPrivateDirectory(dir.c_str()))
   {
      std::fprintf(stderr, "The instance lock folder %s is not a private folder of this user.\n", dir.c_str());
      return false;
   }

   std::string path = dir + "/" + name + ".lock";
   // O_CLOEXEC keeps the descriptor out of programs started from here, such as the browser opener,
   // which could otherwise hold the lock after this process has ended. O_NOFOLLOW refuses a
   // symbolic link in place of the lock file.
   int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0)
   {
      std::fprintf(stderr, "Unable to open the instance lock %s: %s\n", path.c_str(), std::strerror(errno));
      return false;
   }
   // The lock belongs to the open file: it goes away when this process ends, even when it
   // crashes, so a stale file never blocks the next start.
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      // LOCK_NB makes a held lock fail at once instead of waiting. A second claim of the same name
      // within this process fails too, since every open gets a lock of its own.
      close(fd);
      return false;
   }
   gInstanceLocks.push_back(fd);
   return true;
}

void Platform::releaseSingleInstances()
{
   for (int fd : gInstanceLocks)
      close(fd);
   gInstanceLocks.clear();
}

//-----------------------------------------------------------------------------
// SDL set-up
//-----------------------------------------------------------------------------

bool LinuxPlatform::startSdl()
{
   static std::atomic<bool> hintsSet{false};   // a message box may come first, on any thread
   if (!LinuxSDL::loadOrReport("the SDL library"))
      return false;
   // exchange returns the old value, so one caller sets the hints even if two threads get here
   // together.
   if (!hintsSet.exchange(true))
   {
      // The engine answers the close button from script, captures the mouse in postMouseButton and
      // minimises in handleFocus, so SDL's own handling of these is turned off. The last hint
      // keeps SDL from catching signals.
      SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
      SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
      SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   }
   return true;
}

bool LinuxPlatform::startVideo()
{
   if (gState.videoStarted)
      return true;
   // Without a display server SDL's probing of the window systems only fails (and leaves
   // what the system libraries allocated behind): say so at once.
   const char* x11 = getenv("DISPLAY");
   const char* wayland = getenv("WAYLAND_DISPLAY");
   if ((!x11 || !x11[0]) && (!wayland || !wayland[0]))
   {
      Con::printError("Unable to start the video system: no display.");
      return false;
   }
   if (!startSdl())
      return false;
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
   {
      Con::printError("Unable to start the video system: %s", SDL_GetError());
      return false;
   }
   // Set before the next call, because getDesktopInfo asks SDL about the display only when this
   // flag is true.
   gState.videoStarted = true;
   Platform::getDesktopInfo(nullptr);
   Input::buildKeyboardLayout();
   return true;
}

bool LinuxPlatform::isVideoStarted()
{
   return gState.videoStarted;
}

bool LinuxPlatform::isQuitQueued()
{
   return gState.quitQueued;
}

U32 LinuxPlatform::getCdNotifyEventType()
{
   if (!gState.cdNotifyEvent)
   {
      // SDL returns U32(-1) when it has no event numbers left. The stored value then stays 0,
      // meaning none, and the next call tries again.
      U32 type = SDL_RegisterEvents(1);
      if (type != U32(-1))
         gState.cdNotifyEvent = type;
   }
   return gState.cdNotifyEvent;
}

//-----------------------------------------------------------------------------
// Start-up and tear-down
//-----------------------------------------------------------------------------

S32 Platform::runDriver(S32 argc, const char** argv)
{
   // No font measuring context is made here: the font library opens with the first font
   // (start-up stays short) and the process entry closes it when the driver returns.
   gState.extentWidth = gState.extentHeight = 0;
   S32 result = gGame ? gGame->run(argc, argv) : -1;
   return result;
}

void Platform::startUp()
{
   Con::setGlobalVariable("$platform", "windows");
   ConsoleEcho::create();
   Input::init();
   resetKeyboardState();
   DesktopInfo info;
   getDesktopInfo(&info);
   RedBook::detectCdDrives();
   // Until this is set, pumpWindowMessages takes events off the queue and drops them, so no
   // handler runs before the set-up above is done.
   gState.initialized = true;
}

void Platform::tearDown()
{
   // Cleared first, so events polled from here on are dropped.
   gState.initialized = false;
   releaseSingleInstances();
   setMouseLockedToWindow(false);
   // The order counts: the video layer goes before the window it draws in, and the window before
   // SDL's video subsystem is shut down below.
   Video::destroy();
   destroyMainWindow();
   Input::destroy();
   ConsoleEcho::destroy();
   if (gState.videoStarted)
   {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      gState.videoStarted = false;
   }
   gState.cdNotifyEvent = 0;
}

//-----------------------------------------------------------------------------
// The window
//-----------------------------------------------------------------------------

SDL_Window* Platform::createMainWindow(S32 width, S32 height, bool fullScreen)
{
   if (!LinuxPlatform::startVideo())
      return nullptr;
   // There is one main window at a time, so a second call replaces the first window, even if
   // creating the new one then fails.
   destroyMainWindow();
   // Sizes below the minimum are raised to it, so 200x600 becomes 320x600; the same limit is given
   // to SDL below for resizing by the user.
   if (width < 320)
      width = 320;
   if (height < 320)
      height = 320;
   U32 flags = SDL_WINDOW_OPENGL;
   if (fullScreen)
      flags |= SDL_WINDOW_FULLSCREEN;
   // A menu bar's strip lies above the client area: the window is taller by it.
   SDL_Window* w = SDL_CreateWindow(gState.title.c_str(), 0, 0, width, height + getMenuBarHeight(), flags);
   if (!w)
   {
      Con::printError("Unable to create the main window: %s", SDL_GetError());
      return nullptr;
   }
   SDL_SetWindowMinimumSize(w, 320, 320);
   LinuxPlatform::keepGLDriverLoaded();
   gState.window = w;
   gState.windowActive = true;
   gState.windowInactive = false;
   readClientExtent();
   return w;
}

void Platform::destroyMainWindow()
{
   if (!gState.window)
      return;
   SDL_SetWindowGrab(gState.window, SDL_FALSE);
   SDL_DestroyWindow(gState.window);
   gState.window = nullptr;
   // Without a window the engine counts as in the background. A held key-down or a waiting
   // reactivation belonged to the old window and must not reach a new one.
   gState.background = true;
   gState.pendingKey = false;
   gState.reactivatePending = false;
}

SDL_Window* Platform::getMainWindow()
{
   return gState.window;
}

void Platform::getDesktopInfo(DesktopInfo* info)
{
   gState.desktopBpp = 32;
   if (gState.videoStarted)
   {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
      {
         gState.desktopWidth = mode.w;
         gState.desktopHeight = mode.h;
         // SDL counts the used bits of a pixel, so a common desktop format stored in 32 bits
         // reports 24 and is turned into 32 here. A 16-bit desktop stays 16.
         gState.desktopBpp = SDL_BITSPERPIXEL(mode.format) == 24 ? 32 : S32(SDL_BITSPERPIXEL(mode.format));
      }
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      {
         gState.workRight = usable.x + usable.w;
         gState.workBottom = usable.y + usable.h;
      }
   }
   // Where SDL gave no usable area, the whole desktop stands in for it. Both edges stay 0 as long
   // as no display has been queried.
   if (!gState.workRight)
      gState.workRight = gState.desktopWidth;
   if (!gState.workBottom)
      gState.workBottom = gState.desktopHeight;
   // Null is allowed: startVideo and fitWindowToWorkArea call this just to refresh the values in
   // gState.
   if (info)
   {
      info->width = gState.workRight;
      info->height = gState.desktopHeight;
      info->colorDepth = gState.desktopBpp;
   }
}

void Platform::getWindowExtent(S32* width, S32* height)
{
   *width = gState.extentWidth;
   *height = gState.extentHeight;
}

// Takes the size of the client area. With a 20-pixel menu bar, a height of 480 makes the SDL
// window 500 high.
void Platform::setWindowExtent(S32 width, S32 height)
{
   gState.extentWidth = width;
   gState.extentHeight = height;
   if (gState.window)
      SDL_SetWindowSize(gState.window, width, height + getMenuBarHeight());
}

void Platform::fitWindowToWorkArea(bool hasMenu)
{
   if (!gState.window)
      return;
   getDesktopInfo(nullptr);
   S32 w, h, top = 0, left = 0, bottom = 0, right = 0;
   SDL_GetWindowSize(gState.window, &w, &h);
   SDL_GetWindowBordersSize(gState.window, &top, &left, &bottom, &right);
   // Centres the window with its borders, or shrinks it to the work area. An 804x632 outer size in
   // a 1920x1040 area gives x = 558 and y = 204. SDL places the inside of the frame, so with a
   // left border of 2 and a top border of 30 it is given 560 and 234.
   const S32 outerW = w + left + right, outerH = h + top + bottom;
   const S32 x = outerW < gState.workRight ? (gState.workRight - outerW) / 2 : 0;
   const S32 y = outerH < gState.workBottom ? (gState.workBottom - outerH) / 2 : 0;
   const S32 fitW = outerW < gState.workRight ? outerW : gState.workRight;
   const S32 fitH = outerH < gState.workBottom ? outerH : gState.workBottom;
   if (gState.workRight > 0 && gState.workBottom > 0)
   {
      SDL_SetWindowSize(gState.window, fitW - left - right, fitH - top - bottom);
      SDL_SetWindowPosition(gState.window, x + left, y + top);
   }
}

void Platform::setWindowTitle(const char* title)
{
   if (!title || !title[0])
      return;
   // Kept even without a window, as createMainWindow takes the title from here.
   gState.title = title;
   if (gState.window)
      SDL_SetWindowTitle(gState.window, title);
}

const char* Platform::getWindowTitle()
{
   return gState.title.c_str();
}

void Platform::minimizeWindow()
{
   if (gState.window)
      SDL_MinimizeWindow(gState.window);
}

void Platform::restoreWindow()
{
   if (gState.window)
      SDL_RestoreWindow(gState.window);
}

bool Platform::isWindowActive()
{
   return gState.windowActive;
}

bool Platform::isReactivationPending()
{
   return gState.reactivatePending;
}

bool Platform::isCursorReleased()
{
   return gState.cursorReleased;
}

void Platform::setCursorReleased(bool released)
{
   gState.cursorReleased = released;
}

bool Platform::isInBackground()
{
   return gState.background;
}

// Text input stays on for the whole life of the window (every key's character comes from
// it); the text editors' attach and detach only say whether a composition may be shown.
void Platform::attachImeContext()
{
   gState.imeAttached = true;
}

void Platform::detachImeContext()
{
   gState.imeAttached = false;
}

void Platform::resetKeyboardState()
{
   std::memset(gState.keyStates, 0, sizeof(gState.keyStates));
   // Before SDL is loaded no key has been seen: SDL would answer no modifiers too.
   gState.capsLock = LinuxSDL::isLoaded() && (SDL_GetModState() & KMOD_CAPS) != 0;
   if (gState.capsLock)
      gState.keyStates[KEY_CAPSLOCK] |= 1;
}

U8 Platform::getKeyState(U32 index)
{
   // An index past the end of the table reads as a key that is up.
   return index < sizeof(gState.keyStates) ? gState.keyStates[index] : 0;
}

//-----------------------------------------------------------------------------
// Mouse lock and cursor clip
//-----------------------------------------------------------------------------

void Platform::applyCursorClip()
{
   if (!gState.window)
      return;
   // The grab is always dropped first and taken again below only for an active window with a
   // locked mouse, so the early return leaves the cursor free.
   SDL_SetWindowGrab(gState.window, SDL_FALSE);
   if (!gState.windowActive)
   {
      Input::setCursorVisible(true);
      return;
   }
   if (!gState.cursorReleased)
      Input::setCursorVisible(false);
   if (gState.mouseLocked)
   {
      SDL_SetWindowGrab(gState.window, SDL_TRUE);
      // On a focus gain this flag is still set, so the cursor is grabbed but not moved to the
      // centre here.
      if (!gState.windowInactive)
      {
         S32 w, h;
         SDL_GetWindowSize(gState.window, &w, &h);
         SDL_WarpMouseInWindow(gState.window, w >> 1, h >> 1);
      }
   }
}

void Platform::setMouseLockedToWindow(bool locked)
{
   gState.mouseLocked = locked;
   applyCursorClip();
}

bool Platform::isMouseLockedToWindow()
{
   return gState.mouseLocked;
}

namespace
{
   void postInput(U16 deviceType, U16 objType, U16 objInst, U8 action, F32 value, U8 modifier, U16 ascii)
   {
      LinuxPlatform::postInputEvent(0, deviceType, objType, objInst, action, value, modifier, ascii);
   }

   // While the mouse is locked its axes carry the motion away from the window's centre,
   // and the cursor is put back there.
   void recenterLockedMouse()
   {
      if (!gState.mouseLocked || !gState.windowActive || !gState.window)
         return;
      S32 x, y, w, h;
      SDL_GetMouseState(&x, &y);
      SDL_GetWindowSize(gState.window, &w, &h);
      // In an 800x600 window the centre is 400,300. A cursor at 410,300 posts an X move of 10 and
      // no Y move.
      const S32 cx = w >> 1, cy = h >> 1;
      if (x == cx && y == cy)
         return;
      if (x != cx)
         postInput(MouseDeviceType, SI_XAXIS, 0, SI_MOVE, F32(x - cx), gState.modifiers, 0);
      if (y != cy)
         postInput(MouseDeviceType, SI_YAXIS, 0, SI_MOVE, F32(y - cy), gState.modifiers, 0);
      // Without this the same offset would be posted again at the next call, and the cursor would
      // soon stop at the window's edge.
      SDL_WarpMouseInWindow(gState.window, cx, cy);
   }
}

//-----------------------------------------------------------------------------
// Event posting
//-----------------------------------------------------------------------------

void Platform::postKeyEvent(U32 keyCode, bool down, bool repeat, U16 ascii)
{
   const U8 modifierBit = Input::modifierBitOfKey(keyCode);
   if (modifierBit)
   {
      if (down)
         gState.modifiers |= modifierBit;
      else
         gState.modifiers &= U8(~modifierBit);
   }
   // A modifier key's own event carries no modifiers, so pressing Ctrl is not reported as Ctrl
   // held with Ctrl.
   const U8 modifiers = modifierBit ? 0 : gState.modifiers;

   if (keyCode < 256)
   {
      if (down)
      {
         gState.keyStates[keyCode] |= 0x80;
         if (keyCode == KEY_CAPSLOCK && !repeat)
         {
            // Flipped on the first press only, since a held key's repeats would switch it back and
            // forth. Turning caps lock on leaves 0x81 while the key is down and 0x01 after its
            // release.
            gState.capsLock = !gState.capsLock;
            gState.keyStates[keyCode] = U8((gState.keyStates[keyCode] & ~1) | (gState.capsLock ? 1 : 0));
         }
      }
      else
         gState.keyStates[keyCode] &= U8(~0x80);
   }

   const U8 action = !down ? SI_BREAK : repeat ? SI_REPEAT : SI_MAKE;
   postInput(KeyboardDeviceType, SI_KEY, U16(keyCode), action, down ? 1.0f : 0.0f, modifiers, ascii);
}

void Platform::postImeChar(U16 ch)
{
   // The character comes without a key, so key code 0 is used, except for character 8, which is
   // posted as the backspace key. The break follows at once because no release event will come for
   // it.
   const U16 inst = ch == 8 ? KEY_BACKSPACE : 0;
   postInput(KeyboardDeviceType, SI_KEY, inst, SI_MAKE, 0.0f, 0, ch);
   postInput(KeyboardDeviceType, SI_KEY, inst, SI_BREAK, 0.0f, 0, ch);
}

void Platform::postMouseButton(U8 action, U16 button)
{
   // Motion of a locked mouse that has not been posted yet goes out first, so the button event
   // comes after the movement that led to it.
   recenterLockedMouse();
   // Capturing keeps motion and the release coming in while the user drags outside the window.
   if (!gState.mouseLocked && gState.window)
      SDL_CaptureMouse(action == SI_MAKE ? SDL_TRUE : SDL_FALSE);
   if (button >= KEY_BUTTON0 && button < KEY_BUTTON0 + 3)
      gState.keyStates[button] = action == SI_MAKE ? 1 : 0;
   postInput(MouseDeviceType, SI_BUTTON, button, action, action == SI_MAKE ? 1.0f : 0.0f, gState.modifiers, 0);
}

void Platform::postMouseWheel(S32 delta)
{
   // One wheel notch is 120, and anything smaller is dropped. handleMouseEvent multiplies SDL's
   // notches by 120, so a single notch passes.
   if (delta >= 120 || delta <= -120)
      postInput(MouseDeviceType, SI_ZAXIS, 0, SI_MOVE, F32(delta), gState.modifiers, 0);
}

void LinuxPlatform::postInputEvent(U32 deviceInst, U16 deviceType, U16 objType, U16 objInst, U8 action,
                                   F32 value, U8 modifier, U16 ascii)
{
   if (!gGame)
      return;
   InputEvent event;
   event.deviceInst = deviceInst;
   event.deviceType = deviceType;
   event.objType = objType;
   event.objInst = objInst;
   event.action = action;
   event.fValue = value;
   event.modifier = modifier;
   event.ascii = ascii;
   gGame->queueEvent(&event);
}

U8 LinuxPlatform::getModifiers()
{
   return gState.modifiers;
}

void LinuxPlatform::setModifiers(U8 modifiers)
{
   gState.modifiers = modifiers;
}

//-----------------------------------------------------------------------------
// Event conversion
//-----------------------------------------------------------------------------

namespace
{
   // Posts the key-down that was held back for its character; 0 stands for no character. It does
   // nothing when no key waits, so it can be called before any event.
   void flushPendingKey(U16 ascii)
   {
      if (!gState.pendingKey)
         return;
      gState.pendingKey = false;
      gState.keyChars[gState.pendingCode & 0xFF] = ascii;
      Platform::postKeyEvent(gState.pendingCode, true, gState.pendingRepeat, ascii);
   }

   // The character a key gives without asking the text events: the editing keys and the
   // control letters. 0xFFFF: the text event decides.
   U32 fixedCharacter(U32 keyCode)
   {
      switch (keyCode)
      {
      case KEY_BACKSPACE: return 8;
      case KEY_TAB: return 9;
      case KEY_RETURN: case KEY_NUMPADENTER: return 13;
      case KEY_ESCAPE: return 27;
      default: break;
      }
      // Control letters count from 1, so Ctrl+C gives KEY_C - KEY_A + 1 = 3. This relies on the
      // letter codes being consecutive.
      if ((gState.modifiers & SI_CTRL) && keyCode >= KEY_A && keyCode <= KEY_Z)
         return keyCode - KEY_A + 1;
      return 0xFFFF;
   }

   void handleKey(const SDL_KeyboardEvent& key)
   {
      flushPendingKey(0);
      const U32 code = Input::translateScanCode(key.keysym.scancode);
      const bool down = key.state == SDL_PRESSED;
      if (Input::isKeyboardDeviceActive())
      {
         // With the keyboard device active, keys bypass postKeyEvent and its key table. Repeats
         // and keys without a code are left out.
         if (code && !key.repeat)
            Input::postRawKey(code, down);
         return;
      }
      if (!down)
      {
         Platform::postKeyEvent(code, false, false, gState.keyChars[code & 0xFF]);
         return;
      }
      const U32 fixed = fixedCharacter(code);
      if (fixed != 0xFFFF)
      {
         gState.keyChars[code & 0xFF] = U16(fixed);
         Platform::postKeyEvent(code, true, key.repeat != 0, U16(fixed));
         return;
      }
      // Held until the next event: handleText supplies the character, and any other event or an
      // empty queue posts the key with 0.
      gState.pendingKey = true;
      gState.pendingCode = code;
      gState.pendingRepeat = key.repeat != 0;
   }

   // UTF-8 text to UTF-16 units (malformed bytes are skipped).
   std::vector<U16> toUtf16(const char* text)
   {
      std::vector<U16> out;
      const U8* p = reinterpret_cast<const U8*>(text);
      while (*p)
      {
         // The lead byte tells how many continuation bytes follow, each adding 6 bits. The bytes
         // C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
         U32 c = *p, n = 0;
         if (c < 0x80) n = 0;
         else if ((c & 0xE0) == 0xC0) { c &= 0x1F; n = 1; }
         else if ((c & 0xF0) == 0xE0) { c &= 0x0F; n = 2; }
         else if ((c & 0xF8) == 0xF0) { c &= 0x07; n = 3; }
         else { p++; continue; }
         p++;
         bool ok = true;
         for (U32 i = 0; i < n; i++, p++)
         {
            // The closing zero is not a continuation byte either, so a cut-off sequence stops here
            // without reading past the end. The byte that broke the sequence is then read as a new
            // start.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (*p & 0x3F);
         }
         if (!ok || c > 0x10FFFF)
            continue;
         if (c >= 0x10000)
         {
            // Characters past 16 bits become a surrogate pair. U+1F600 leaves 0xF600, whose upper
            // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            out.push_back(U16(0xD800 + (c >> 10)));
            out.push_back(U16(0xDC00 + (c & 0x3FF)));
         }
         else
            out.push_back(U16(c));
      }
      return out;
   }

   void handleText(const char* text)
   {
      std::vector<U16> units = toUtf16(text);
      // A waiting key-down takes the first unit as its character. Text with no key waiting, as
      // from an input method, is posted below as characters without a key.
      if (gState.pendingKey)
      {
         flushPendingKey(units.empty() ? 0 : units[0]);
         return;
      }
      if (Input::isKeyboardDeviceActive())
         return;
      for (U16 u : units)
         Platform::postImeChar(u);
   }

   void setWindowedResolution(S32 width, S32 height)
   {
      // A window that fills the work area in either direction, or is 320 or less, does not replace
      // the stored windowed size. Before any display is known the edges are 0 and nothing is
      // stored.
      if (width > 320 && width < gState.workRight && height > 320 && height < gState.workBottom)
      {
         char buf[64];
         std::snprintf(buf, sizeof(buf), "%d %d %d", width, height, gState.desktopBpp);
         Con::setGlobalVariable("$pref::Video::windowedRes", buf);
      }
   }

   void handleFocus(bool active)
   {
      gState.windowActive = active;
      if (gGame && gGame->isRunning() && Con::isFunction("onWindowFocusChange"))
         Con::executeFunctionArgs(2, "onWindowFocusChange", active ? "1" : "0");
      if (active)
      {
         Platform::applyCursorClip();
         gState.windowInactive = false;
         if (gGame)
            gGame->refreshWindow();
         Input::resumeDirectInput();
         // Losing focus sets cursorReleased, so normally the cursor stays visible here and the
         // flag is cleared; the next mouse motion then hides it.
         if (!gState.cursorReleased)
            Input::setCursorVisible(false);
         gState.cursorReleased = false;
      }
      else
      {
         Platform::applyCursorClip();
         gState.windowInactive = true;
         // A button let go over another window may send no release here, so buttons still held are
         // released now. postMouseButton also clears their entries in the key table.
         if (!Input::isMouseDeviceActive())
         {
            for (U16 b = 0; b < 3; b++)
               if (gState.keyStates[KEY_BUTTON0 + b])
                  Platform::postMouseButton(SI_BREAK, U16(KEY_BUTTON0 + b));
         }
         Input::suspendDirectInput();
         Input::setCursorVisible(true);
         gState.cursorReleased = true;
      }
      // The application as a whole: a full-screen game gives the screen back while it is
      // away, and the video layer comes back at the next platform step.
      if (active)
      {
         if (Video::isDeactivated() && !Video::isReactivating())
            gState.reactivatePending = true;
      }
      else if (Video::isFullScreen())
         Platform::minimizeWindow();
      if (!active)
         Video::deactivate(false);
   }

   void handleWindowEvent(const SDL_WindowEvent& we)
   {
      // The queue can still hold events of a window that has been destroyed or replaced; those are
      // dropped.
      if (!gState.window || we.windowID != SDL_GetWindowID(gState.window))
         return;
      Video::presentFrame();   // a resize, close or focus change sees the last frame shown
      switch (we.event)
      {
      case SDL_WINDOWEVENT_MOVED:
         if (gGame)
            gGame->refreshWindow();
         break;
      case SDL_WINDOWEVENT_MINIMIZED:
         Game::deactivate(true);
         break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
         // Must come first, because the size stored as a preference below is taken from the extent
         // read here.
         readClientExtent();
         Game::reactivate();
         setWindowedResolution(gState.extentWidth, gState.extentHeight);
         break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
         handleFocus(true);
         break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
         handleFocus(false);
         break;
      case SDL_WINDOWEVENT_CLOSE:
         // Closing the window does not end the program by itself: the script's handler decides,
         // and the script function exit is called when there is none.
         if (Con::isFunction("onClosePressed"))
            Con::executeFunctionArgs(1, "onClosePressed");
         else
            Con::executeFunctionArgs(1, "exit");
         break;
      case SDL_WINDOWEVENT_LEAVE:
         if (!Input::isMouseDeviceActive())
            Input::setCursorVisible(true);
         break;
      default:
         break;
      }
   }

   void handleMouseEvent(const SDL_Event& e)
   {
      // With the mouse device active, raw relative motion is passed on, and the menu bar, cursor
      // and position handling below is skipped.
      if (Input::isMouseDeviceActive())
      {
         if (e.type == SDL_MOUSEMOTION)
            Input::postRawMouseMotion(e.motion.xrel, e.motion.yrel);
         else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
            Input::postRawMouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
         else if (e.type == SDL_MOUSEWHEEL)
            Input::postRawMouseWheel(e.wheel.y);
         return;
      }
      // The menu bar's strip takes its own clicks; the client's coordinates start below it.
      if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
          LinuxPlatform::handleMenuBarButton(e.button.x, e.button.y, e.type == SDL_MOUSEBUTTONDOWN,
                                             e.button.button == SDL_BUTTON_LEFT))
         return;
      switch (e.type)
      {
      case SDL_MOUSEMOTION:
         if (Input::isCursorVisible() && !gState.cursorReleased)
            Input::setCursorVisible(false);
         // A free mouse reports its position: y = 50 under a 20-pixel menu bar becomes 30. A
         // locked one reports its motion through recenterLockedMouse instead.
         if (!gState.mouseLocked)
         {
            MouseMoveEvent move;
            move.xPos = e.motion.x;
            move.yPos = e.motion.y - Platform::getMenuBarHeight();
            move.modifier = gState.modifiers;
            if (gGame)
               gGame->queueEvent(&move);
         }
         break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      {
         U16 button;
         switch (e.button.button)
         {
         case SDL_BUTTON_LEFT: button = KEY_BUTTON0; break;
         case SDL_BUTTON_RIGHT: button = KEY_BUTTON0 + 1; break;
         case SDL_BUTTON_MIDDLE: button = KEY_BUTTON0 + 2; break;
         default: return;
         }
         Platform::postMouseButton(e.type == SDL_MOUSEBUTTONDOWN ? SI_MAKE : SI_BREAK, button);
         break;
      }
      case SDL_MOUSEWHEEL:
      {
         S32 y = e.wheel.y;
         // A flipped wheel reports the opposite sign, so it is turned back to give one direction
         // for both settings.
         if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
         Platform::postMouseWheel(y * 120);
         break;
      }
      default:
         break;
      }
   }

   /// Turns every waiting SDL event into event records; false when the system asks to quit.
   bool pumpWindowMessages()
   {
      PROFILE_START(ProcessMessages_MAIN);
      bool keepRunning = true;
      SDL_Event e;
      while (SDL_PollEvent(&e))
      {
         // Anything but text means the waiting key-down gets no character. Posting it before the
         // new event is handled keeps the events in the order they arrived.
         if (e.type != SDL_TEXTINPUT)
            flushPendingKey(0);
         if (!gState.initialized)
            continue;
         switch (e.type)
         {
         case SDL_QUIT:
            // The loop goes on, so events queued behind the quit request are still handled in this
            // step.
            keepRunning = false;
            break;
         case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
         case SDL_KEYDOWN:
         case SDL_KEYUP:
            handleKey(e.key);
            break;
         case SDL_TEXTINPUT:
            handleText(e.text.text);
            break;
         case SDL_MOUSEMOTION:
         case SDL_MOUSEBUTTONDOWN:
         case SDL_MOUSEBUTTONUP:
         case SDL_MOUSEWHEEL:
            handleMouseEvent(e);
            break;
         case SDL_KEYMAPCHANGED:
            Input::buildKeyboardLayout();
            break;
         default:
            if (gState.cdNotifyEvent && e.type == gState.cdNotifyEvent)
               RedBook::handleMciNotify(U32(e.user.code), U32(uintptr_t(e.user.data1)));
            break;
         }
      }
      // A key-down that was last in the queue goes out now, without a character, rather than
      // waiting for the next step.
      flushPendingKey(0);
      PROFILE_END();
      return keepRunning;
   }
}

//-----------------------------------------------------------------------------
// The platform step
//-----------------------------------------------------------------------------

void Platform::runPlatformStep()
{
   if (gState.reactivatePending)
   {
      Video::reactivate(false);
      if (!gState.cursorReleased)
         Input::setCursorVisible(false);
      if (gState.window)
         SDL_RaiseWindow(gState.window);
      gState.reactivatePending = false;
   }

   PROFILE_START(GetInputManager);
   if (!Input::isMouseDeviceActive())
   {
      PROFILE_START(InputManagerCheckCursor);
      // Runs before the queue is drained, so the locked mouse's motion up to now is posted ahead
      // of this step's other events.
      recenterLockedMouse();
      PROFILE_END();
   }
   PROFILE_END();

   PROFILE_START(WinConsoleProcess);
   ConsoleEcho::process();
   PROFILE_END();

   PROFILE_START(ProcessMessages);
   bool quit = false;
   // When running headless SDL may not be loaded, and then none of its functions may be called. A
   // quit request is still picked up below.
   if (LinuxSDL::isLoaded() && SDL_WasInit(SDL_INIT_EVENTS))
      quit = !pumpWindowMessages();
   S32 exitCode = 0;
   if (takeQuitRequest(&exitCode))
      quit = true;
   // Worked out anew in every step. sleepAndPostTimeEvent reads it to skip its wait, so the loop
   // ends without delay.
   gState.quitQueued = quit && gGame;
   if (quit && gGame)
   {
      PROFILE_START(PostEvent);
      QuitEvent event;
      gGame->queueEvent(&event);
      PROFILE_END();
   }
   PROFILE_END();

   PROFILE_START(GetForegroundWindow);
   // Read after the events have been handled, which may have destroyed the window. No window
   // counts as background, and that selects the background sleep interval.
   gState.background = !gState.window || !(SDL_GetWindowFlags(gState.window) & SDL_WINDOW_INPUT_FOCUS);
   PROFILE_END();

   PROFILE_START(InputProcess);
   Input::process();
   PROFILE_END();
}

//-----------------------------------------------------------------------------
// Small services
//-----------------------------------------------------------------------------

F32 Platform::randomUnitFloat()
{
   return gPlatformRandGen.randF();
}

bool Platform::openWebBrowser(const char* url)
{
   if (!url)
      return false;
   // The browser opener takes the address as one argument; no shell is involved.
   const char* args[] = {"xdg-open", url, nullptr};
   pid_t pid;
   // posix_spawnp searches PATH and returns an error number rather than -1, so any value but 0 is
   // a failure. Success means that the opener was started, not that a page was shown.
   if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0)
      return false;
   // Reap the opener when it ends so that it leaves no zombie behind.
   std::thread([pid]() {
      int status;
      // Blocks this detached thread and not the engine. The process id is captured by value
      // because openWebBrowser may have returned by now.
      waitpid(pid, &status, 0);
   }).detach();
   return true;
}

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild() Checks if current build is Korean@return Returns true if Korean build, false otherwise")
{
   return false;
}
