// Input devices on SDL: the device manager (joysticks, and the raw keyboard and mouse that
// stand in for the window's own input while they are active), the activation with the
// window's focus, the input script functions, the cursor stack and the clipboard.
#include "platform/platformInput.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxWindow.h"
#include "platform/platformMenu.h"

#include "platformLinux/linuxSDL.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// Devices
//-----------------------------------------------------------------------------

/// One device: a joystick read by polling, or the raw keyboard or mouse, which receive
/// the window's input while they are acquired.
class DInputDevice : public InputDevice
{
   typedef InputDevice Parent;

public:
   struct Object
   {
      U16 type;       ///< object type (button, POV, axis code)
      U16 inst;       ///< button code, hat number or count of its axis kind
      S32 index;      ///< SDL axis, button or hat index
      // The raw range, which process() maps to -1..1. It is read when hasRange is set; buttons and
      // hats leave it at 0.
      S32 min, max;
      bool hasRange;
   };

   U32 mDeviceType = UnknownDeviceType;
   U32 mDeviceNumber = 0;
   char mName[30] = {};
   // Null for the keyboard and mouse devices and after an unplugging; process() then has nothing
   // to read.
   SDL_Joystick* mJoystick = nullptr;
   bool mAcquired = false;
   // True until the first poll after acquire(). That poll records the buttons and hats without
   // sending events for them.
   bool mFirstRead = true;
   std::vector<Object> mObjects;
   // The last raw reading of each object, at the same index as in mObjects; the two must keep the
   // same length.
   std::vector<S32> mPrevious;

   DECLARE_CONOBJECT(DInputDevice);

   ~DInputDevice() override { close(); }

   // May be called repeatedly: the pointer is cleared, so the destructor does nothing more after
   // unplugged() has closed the joystick.
   void close()
   {
      if (mJoystick)
         SDL_JoystickClose(mJoystick);
      mJoystick = nullptr;
   }

   // Opens the joystick and lists its objects: axes first, then buttons, then hats. On failure the
   // caller must take the device off the manager's list and delete it; the destructor closes a
   // joystick that was already opened.
   bool setupJoystick(S32 index)
   {
      mJoystick = SDL_JoystickOpen(index);
      if (!mJoystick)
      {
         Con::printMessage("  CreateDevice failed for the %s input device!", mName);
         return false;
      }
      const S32 axes = SDL_JoystickNumAxes(mJoystick);
      const S32 buttons = SDL_JoystickNumButtons(mJoystick);
      const S32 hats = SDL_JoystickNumHats(mJoystick);
      if (axes < 0 || buttons < 0 || hats < 0)
      {
         Con::printError("  Failed to get the capabilities of the %s input device.", mName);
         return false;
      }
      // Numbers the axes from the seventh on. With 8 axes, axes 6 and 7 become sliders 0 and 1,
      // while the first six each have instance 0 of their own type.
      U16 sliders = 0;
      for (S32 i = 0; i < axes; i++)
      {
         // The first six axes are x, y, z, rx, ry, rz; the rest count as sliders.
         Object o{U16(i < 6 ? SI_XAXIS + i : SI_SLIDER), U16(i < 6 ? 0 : sliders++), i, -32768, 32767, true};
         mObjects.push_back(o);
      }
      // Buttons past the 32nd get no object and so send no events.
      for (S32 i = 0; i < buttons && i < 32; i++)
         mObjects.push_back({SI_BUTTON, U16(KEY_BUTTON0 + i), i, 0, 0, false});
      // postHat has two sets of direction codes, so two hats at most are listed.
      for (S32 i = 0; i < hats && i < 2; i++)
         mObjects.push_back({SI_POV, U16(i), i, 0, 0, false});
      mPrevious.assign(mObjects.size(), 0);
      return true;
   }

   // Always succeeds. A second call on an acquired device leaves mFirstRead alone, so no change of
   // a button is swallowed.
   bool acquire()
   {
      if (mAcquired)
         return true;
      mAcquired = true;
      mFirstRead = true;
      return true;
   }

   void unacquire() { mAcquired = false; }

   // Sends one event under this device's type and number. The polled joystick and the raw keyboard
   // and mouse functions of Input all go through here.
   void post(U16 objType, U16 objInst, U8 action, F32 value, U8 modifier, U16 ascii)
   {
      LinuxPlatform::postInputEvent(mDeviceNumber, U16(mDeviceType), objType, objInst, action, value, modifier, ascii);
   }

   // Breaks for the directions a hat left, then makes for the ones it took.
   void postHat(U32 hat, U32 before, U32 now)
   {
      static const U16 codes[4] = {SI_UPOV, SI_RPOV, SI_DPOV, SI_LPOV};
      static const U32 bits[4] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
      // The second hat's codes are reached by one offset, so they must lie in the same order as
      // the first hat's.
      const U16 offset = hat ? U16(SI_UPOV2 - SI_UPOV) : 0;
      // From up-right to right-down, this loop sends a break for up and the next one a make for
      // down; right is held throughout and sends nothing.
      for (U32 i = 0; i < 4; i++)
         if ((before & bits[i]) && !(now & bits[i]))
            post(SI_POV, U16(codes[i] + offset), SI_BREAK, 0.0f, Input::getModifierKeys(), 0);
      for (U32 i = 0; i < 4; i++)
         if (!(before & bits[i]) && (now & bits[i]))
            post(SI_POV, U16(codes[i] + offset), SI_MAKE, 1.0f, Input::getModifierKeys(), 0);
   }

   /// A joystick pulled out during play: says so once, releases what it held (axes back
   /// to the centre, buttons and hats up), so nothing stays pushed, and stops reading it.
   void unplugged()
   {
      Con::printWarning("%s was unplugged: its input stops.", mName);
      for (size_t i = 0; i < mObjects.size(); i++)
      {
         const Object& o = mObjects[i];
         const S32 before = mPrevious[i];
         if (o.type == SI_BUTTON)
         {
            // A button that was up gets no break, since it holds nothing.
            if (before)
               post(SI_BUTTON, o.inst, SI_BREAK, 0.0f, Input::getModifierKeys(), 0);
         }
         else if (o.type == SI_POV)
            postHat(o.inst, U32(before), 0);
         else
            post(o.type, o.inst, SI_MOVE, 0.0f, Input::getModifierKeys(), 0);
         // Clears the reading so that the object counts as released from here on.
         mPrevious[i] = 0;
      }
      // With mJoystick null, process() returns at its first test from now on, so the warning
      // appears once. The device itself stays in the manager's list.
      close();
   }

   // Reads each object and sends what it found. Buttons and hats send events on a change, whereas
   // axes send their position at every poll, even when it has not moved. False means that nothing
   // was read.
   bool process() override
   {
      if (!mAcquired || !mJoystick)
         return false;
      if (!SDL_JoystickGetAttached(mJoystick))
      {
         unplugged();
         return false;
      }
      for (size_t i = 0; i < mObjects.size(); i++)
      {
         const Object& o = mObjects[i];
         S32 value;
         if (o.type == SI_BUTTON)
            value = SDL_JoystickGetButton(mJoystick, o.index);
         else if (o.type == SI_POV)
            value = SDL_JoystickGetHat(mJoystick, o.index);
         else
            value = SDL_JoystickGetAxis(mJoystick, o.index);
         const S32 before = mPrevious[i];
         // Stored on the first read as well, so that the next poll has something to compare with.
         mPrevious[i] = value;
         if (o.type == SI_BUTTON)
         {
            if (!mFirstRead && value != before)
               post(SI_BUTTON, o.inst, value ? SI_MAKE : SI_BREAK, value ? 1.0f : 0.0f, Input::getModifierKeys(), 0);
         }
         else if (o.type == SI_POV)
         {
            if (!mFirstRead && value != before)
               postHat(o.inst, U32(before), U32(value));
         }
         else
         {
            F32 v = F32(value);
            // A range of one value cannot be scaled: the raw value passes.
            if (o.hasRange && o.max != o.min)
               v = F32((2.0 * value - o.min - o.max) / F64(o.max - o.min));
            post(o.type, o.inst, SI_MOVE, v, Input::getModifierKeys(), 0);
         }
      }
      mFirstRead = false;
      return true;
   }
};

IMPLEMENT_CONOBJECT(DInputDevice);

/// The device manager.
class DInputManager : public InputManager
{
   typedef InputManager Parent;

public:
   bool mKeyboardActive = false;
   bool mMouseActive = false;
   bool mJoystickActive = false;
   // True while this manager holds SDL's joystick subsystem, which disable() must then give back
   // exactly once.
   bool mSdlStarted = false;
   // Set by the first attempt to list, even a failed one, so the scan is not repeated until the
   // manager is disabled and enabled again.
   bool mJoysticksListed = false;
   /// The devices. The manager starts with the platform, before the object model, so
   /// its devices are kept here rather than registered as children.
   std::vector<DInputDevice*> mDevices;

   DECLARE_CONOBJECT(DInputManager);

   ~DInputManager() override { disable(); }

   // The manager owns the new device and disable() deletes it. It goes to the end of the list, and
   // callers rely on that to take it off again with pop_back().
   DInputDevice* addDevice(U32 type, U32 number, const char* word)
   {
      DInputDevice* d = new DInputDevice;
      d->mDeviceType = type;
      d->mDeviceNumber = number;
      std::snprintf(d->mName, sizeof(d->mName), "%s%u", word, number);
      mDevices.push_back(d);
      return d;
   }

   /// The keyboard and mouse devices. The joysticks (and SDL's joystick system, whose
   /// device scan costs more than the rest of start-up) come when first asked for.
   bool enable() override
   {
      // Starts from an empty list, so enabling twice does not double the devices. The devices come
      // back unacquired.
      disable();
      Input::setModifierKeys(0);
      addDevice(KeyboardDeviceType, 0, "keyboard");
      addDevice(MouseDeviceType, 0, "mouse");
      mEnabled = true;
      return true;
   }

   /// Starts SDL's joystick system and lists its joysticks, once while the manager is
   /// enabled; false when it cannot start (the manager then has no joysticks).
   bool listJoysticks()
   {
      if (!mEnabled)
         return false;
      if (mJoysticksListed)
         return mSdlStarted;
      // Set before the start is tried; after a failure, later calls return mSdlStarted, which is
      // still false.
      mJoysticksListed = true;
      if (!LinuxPlatform::startSdl())
         return false;
      if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0)
      {
         Con::printError("Unable to start the joystick system: %s", SDL_GetError());
         return false;
      }
      mSdlStarted = true;
      const S32 count = SDL_NumJoysticks();
      // Counts the joysticks that opened, not SDL's indices. If the second of three fails, the
      // first and third become joystick 0 and 1, so the numbers have no gaps.
      U32 number = 0;
      for (S32 i = 0; i < count; i++)
      {
         DInputDevice* d = addDevice(JoystickDeviceType, number, "joystick");
         if (!d->setupJoystick(i))
         {
            mDevices.pop_back();
            delete d;
            continue;
         }
         number++;
      }
      return true;
   }

   // Can run more than once: Input::destroy calls it and the destructor calls it again, when the
   // list is empty and mSdlStarted is false.
   void disable() override
   {
      for (DInputDevice* d : mDevices)
      {
         d->unacquire();
         // Closes the joystick as well, which has to happen before the subsystem is shut down
         // below.
         delete d;
      }
      mDevices.clear();
      mKeyboardActive = mMouseActive = mJoystickActive = false;
      // SDL counts the starts of a subsystem, so this call must match the one successful start in
      // listJoysticks.
      if (mSdlStarted)
         SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
      mSdlStarted = false;
      mJoysticksListed = false;
      mEnabled = false;
   }

   void process() override
   {
      // Refreshes SDL's joystick state once for all devices, before they read it.
      if (mJoystickActive)
         SDL_JoystickUpdate();
      // The keyboard and mouse devices have no joystick and return at once; their events come from
      // the postRaw functions of Input.
      for (DInputDevice* d : mDevices)
         d->process();
   }

   // True when at least one device of the type was acquired, so false means there is none.
   bool acquire(U32 type)
   {
      bool any = false;
      for (DInputDevice* d : mDevices)
      {
         if (d->mDeviceType == type && d->acquire())
            any = true;
      }
      return any;
   }

   void unacquire(U32 type)
   {
      for (DInputDevice* d : mDevices)
      {
         if (d->mDeviceType == type)
            d->unacquire();
      }
   }

   // Returns null when there is no such device. The pointer is valid until disable() deletes the
   // devices.
   DInputDevice* findDevice(U32 type, U32 number)
   {
      for (DInputDevice* d : mDevices)
      {
         if (d->mDeviceType == type && d->mDeviceNumber == number)
            return d;
      }
      return nullptr;
   }

   bool activateKeyboard();
   void deactivateKeyboard()
   {
      if (mKeyboardActive)
      {
         unacquire(KeyboardDeviceType);
         mKeyboardActive = false;
      }
   }
   bool activateMouse();
   void deactivateMouse()
   {
      if (mMouseActive)
      {
         unacquire(MouseDeviceType);
         mMouseActive = false;
      }
   }
   bool activateJoystick();
   void deactivateJoystick()
   {
      if (mJoystickActive)
      {
         unacquire(JoystickDeviceType);
         mJoystickActive = false;
      }
   }
};

IMPLEMENT_CONOBJECT(DInputManager);

namespace
{
   DInputManager* gManager = nullptr;
   bool gDirectInputActive = false;
   // What was active at the last suspendDirectInput, so that resumeDirectInput brings back just
   // those devices.
   bool gRememberKeyboard = true, gRememberMouse = true, gRememberJoystick = true;
   // Whether each device may be used at all. The activate functions test these, and init binds
   // them to console variables.
   bool gPrefKeyboard = true, gPrefMouse = false, gPrefJoystick = false;
   // The modifier keys held, as sent with the device events. setModifierKeys keeps the platform's
   // copy in step with it.
   U8 gDIModifiers = 0;

   std::vector<S32> gCursorStack;
   SDL_Cursor* gSystemCursors[9] = {};
   // Stays at 0 for a visible cursor and -1 for a hidden one.
   S32 gCursorDisplayCount = 0;

   bool managerReady()
   {
      return gManager && gManager->isEnabled();
   }
}

bool DInputManager::activateKeyboard()
{
   // When a condition fails the flag is left as it was, so the result tells whether the keyboard
   // is active now, not whether this call activated it.
   if (mEnabled && gDirectInputActive && gPrefKeyboard)
      mKeyboardActive = acquire(KeyboardDeviceType);
   return mKeyboardActive;
}

bool DInputManager::activateMouse()
{
   if (mEnabled && gDirectInputActive && gPrefMouse)
      mMouseActive = acquire(MouseDeviceType);
   return mMouseActive;
}

bool DInputManager::activateJoystick()
{
   // listJoysticks stands last so that the costly scan is not run for a joystick that is switched
   // off or while DirectInput is inactive.
   if (mEnabled && gDirectInputActive && gPrefJoystick && listJoysticks())
      mJoystickActive = acquire(JoystickDeviceType);
   return mJoystickActive;
}

//-----------------------------------------------------------------------------
// Start-up, activation
//-----------------------------------------------------------------------------

void Input::init()
{
   // Makes a repeated init start afresh: the old manager, the cursor stack and the cached cursors
   // are all released.
   destroy();
   Con::printMessage("Input Init:");
   gDirectInputActive = false;
   gRememberKeyboard = gRememberMouse = gRememberJoystick = true;
   DInputManager* manager = new DInputManager;
   gManager = manager;
   if (manager->enable())
   {
      Con::bindVariable("pref::Input::KeyboardEnabled", TypeBool, &gPrefKeyboard);
      Con::bindVariable("pref::Input::MouseEnabled", TypeBool, &gPrefMouse);
      Con::bindVariable("pref::Input::JoystickEnabled", TypeBool, &gPrefJoystick);
      Con::printMessage("   DirectInput enabled.");
   }
   else
   {
      Con::printMessage("   DirectInput not enabled.");
      delete manager;
      gManager = nullptr;
   }
   // The bottom entry is the arrow. popCursor never removes it, so there is a cursor to return to.
   if (gCursorStack.empty())
      pushCursorId(0);
   buildKeyboardLayout();
   Con::printMessage("%s", "");
}

void Input::destroy()
{
   if (gManager)
   {
      gManager->disable();
      delete gManager;
      gManager = nullptr;
   }
   gDirectInputActive = false;
   gCursorStack.clear();
   for (SDL_Cursor*& c : gSystemCursors)
   {
      if (c)
         SDL_FreeCursor(c);
      c = nullptr;
   }
   gCursorDisplayCount = 0;
}

bool Input::enableManager()
{
   return gManager ? gManager->enable() : false;
}

void Input::disableManager()
{
   if (gManager)
      gManager->disable();
}

bool Input::isManagerEnabled()
{
   return managerReady();
}

InputManager* Input::getManager()
{
   return gManager;
}

bool Input::isDirectInputActive()
{
   return gDirectInputActive;
}

void Input::resumeDirectInput()
{
   // The modifiers are cleared even when the function returns below, so a key released while the
   // window was out of focus does not stay held.
   gDIModifiers = 0;
   LinuxPlatform::setModifiers(0);
   if (!Con::getBoolVariable("$enableDirectInput", false) || !managerReady() || gDirectInputActive)
      return;
   Con::printMessage("Activating DirectInput...");
   // Must be set before the activate calls, which refuse to work without it.
   gDirectInputActive = true;
   if (gPrefKeyboard && gRememberKeyboard)
      gManager->activateKeyboard();
   SDL_Window* window = Platform::getMainWindow();
   // The raw mouse is used in full screen alone; in a window, or without one, the window's own
   // mouse input stays in charge.
   if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
      gManager->deactivateMouse();
   else if (gPrefMouse && gRememberMouse)
      gManager->activateMouse();
   if (gPrefJoystick && gRememberJoystick)
      gManager->activateJoystick();
}

void Input::suspendDirectInput()
{
   if (!managerReady() || !gDirectInputActive)
      return;
   // The flags have to be saved before the deactivate calls clear them.
   gRememberKeyboard = gManager->mKeyboardActive;
   gRememberMouse = gManager->mMouseActive;
   gRememberJoystick = gManager->mJoystickActive;
   gManager->deactivateKeyboard();
   gManager->deactivateMouse();
   gManager->deactivateJoystick();
   gDirectInputActive = false;
   Con::printMessage("DirectInput deactivated.");
}

void Input::requestWindowActivation()
{
   SDL_Window* window = Platform::getMainWindow();
   if (!window)
      return;
   // Raising is a request to the window manager, which may grant the focus later or not at all.
   // DirectInput therefore resumes here just when the window already has the focus.
   SDL_RaiseWindow(window);
   if (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)
      resumeDirectInput();
}

void Input::process()
{
   if (managerReady() && gDirectInputActive)
      gManager->process();
}

void Input::setModifierKeys(U8 modifiers)
{
   gDIModifiers = modifiers;
   LinuxPlatform::setModifiers(modifiers);
}

U8 Input::getModifierKeys()
{
   return gDIModifiers;
}

bool Input::isKeyboardDeviceActive()
{
   return managerReady() && gDirectInputActive && gManager->mKeyboardActive;
}

bool Input::isMouseDeviceActive()
{
   return managerReady() && gDirectInputActive && gManager->mMouseActive;
}

// Turns a key of the window into an event of the keyboard device. Nothing is sent unless that
// device is acquired.
void Input::postRawKey(U32 keyCode, bool down)
{
   DInputDevice* d = gManager ? gManager->findDevice(KeyboardDeviceType, 0) : nullptr;
   if (!d || !d->mAcquired)
      return;
   const U8 bit = Input::modifierBitOfKey(keyCode);
   // The modifier state is updated before the event goes out, so the keys that follow carry it.
   if (bit)
      setModifierKeys(down ? U8(gDIModifiers | bit) : U8(gDIModifiers & ~bit));
   // A modifier key's own event carries no modifiers. Pressing shift and then A sends shift with 0
   // and A with the shift bit.
   d->post(SI_KEY, U16(keyCode), down ? SI_MAKE : SI_BREAK, down ? 1.0f : 0.0f,
           bit ? 0 : gDIModifiers, getAscii(keyCode, 0));
}

void Input::postRawMouseMotion(S32 dx, S32 dy)
{
   DInputDevice* d = gManager ? gManager->findDevice(MouseDeviceType, 0) : nullptr;
   if (!d || !d->mAcquired)
      return;
   // Each axis gets its own event, and an axis that did not move gets none.
   if (dx)
      d->post(SI_XAXIS, 0, SI_MOVE, F32(dx), gDIModifiers, 0);
   if (dy)
      d->post(SI_YAXIS, 0, SI_MOVE, F32(dy), gDIModifiers, 0);
}

void Input::postRawMouseButton(U32 sdlButton, bool down)
{
   DInputDevice* d = gManager ? gManager->findDevice(MouseDeviceType, 0) : nullptr;
   if (!d || !d->mAcquired || sdlButton < 1)
      return;
   // The device's buttons: left, right, middle, then the extra ones.
   static const U32 order[6] = {0, 0, 2, 1, 3, 4};
   // SDL counts left, middle, right as 1, 2, 3. The table swaps the last two, so the right button
   // becomes 1 and the middle 2; from button 6 on it is the number less one, so 6 becomes 5 and
   // follows on from the table's last entry, 4.
   const U32 n = sdlButton < 6 ? order[sdlButton] : sdlButton - 1;
   if (n >= 32)
      return;
   d->post(SI_BUTTON, U16(KEY_BUTTON0 + n), down ? SI_MAKE : SI_BREAK, down ? 1.0f : 0.0f, gDIModifiers, 0);
}

void Input::postRawMouseWheel(S32 dy)
{
   DInputDevice* d = gManager ? gManager->findDevice(MouseDeviceType, 0) : nullptr;
   // Each step of the wheel counts as 120, so a dy of -2 sends -240.
   if (d && d->mAcquired && dy)
      d->post(SI_ZAXIS, 0, SI_MOVE, F32(dy * 120), gDIModifiers, 0);
}

//-----------------------------------------------------------------------------
// Cursor
//-----------------------------------------------------------------------------

namespace
{
   const char* const gCursorNames[8] = {"Arrow", "Wait", "Plus", "ResizeVert", "ResizeHorz",
                                        "ResizeAll", "ibeam", "ResizeNESW"};

   // Creates the cursor on first use and keeps it until Input::destroy. Before video has started
   // nothing is shown, though the stack still records the id.
   void showCursorId(S32 id)
   {
      if (id < 0 || id > 8 || !LinuxPlatform::isVideoStarted())
         return;
      static const SDL_SystemCursor shapes[9] = {
         SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_CROSSHAIR,
         SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEALL,
         SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE};
      if (!gSystemCursors[id])
         gSystemCursors[id] = SDL_CreateSystemCursor(shapes[id]);
      // If SDL could not create the shape, the cursor on screen stays and the next call tries
      // again.
      if (gSystemCursors[id])
         SDL_SetCursor(gSystemCursors[id]);
   }
}

void Input::pushCursorId(S32 id)
{
   gCursorStack.push_back(id);
   showCursorId(id);
}

void Input::popCursor()
{
   // The last entry stays, so one pop too many has no effect.
   if (gCursorStack.size() <= 1)
      return;
   gCursorStack.pop_back();
   showCursorId(gCursorStack.back());
}

S32 Input::getCurrentCursorId()
{
   return gCursorStack.empty() ? -1 : gCursorStack.back();
}

S32 Input::getCursorIdByName(const char* name)
{
   // The comparison ignores case. An unknown or null name falls through to 0, the arrow.
   for (S32 i = 0; i < 8; i++)
      if (name && strcasecmp(name, gCursorNames[i]) == 0)
         return i;
   return 0;
}

void Input::setCursorPos(S32 x, S32 y)
{
   if (SDL_Window* window = Platform::getMainWindow())
      SDL_WarpMouseInWindow(window, x, y + Platform::getMenuBarHeight());
}

void Input::setCursorVisible(bool visible)
{
   if (visible)
   {
      // The loops stop at 0 or at -1, so repeated calls do not add up: one call to show undoes
      // several calls to hide.
      while (gCursorDisplayCount < 0)
         gCursorDisplayCount++;
   }
   else
   {
      while (gCursorDisplayCount >= 0)
         gCursorDisplayCount--;
   }
   if (LinuxPlatform::isVideoStarted())
      SDL_ShowCursor(gCursorDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool Input::isCursorVisible()
{
   return gCursorDisplayCount >= 0;
}

U32 Input::getDoubleClickTime()
{
   return 500;
}

S32 Input::getDoubleClickWidth()
{
   return 4;
}

S32 Input::getDoubleClickHeight()
{
   return 4;
}

//-----------------------------------------------------------------------------
// Clipboard
//-----------------------------------------------------------------------------

const char* Platform::readClipboardText()
{
   if (!LinuxPlatform::isVideoStarted())
      return "";
   char* text = SDL_GetClipboardText();
   if (!text)
      return "";
   const U32 len = U32(std::strlen(text));
   // The text is copied to a console return buffer because SDL's own copy must be given back with
   // SDL_free. The extra byte takes the terminating zero.
   char* ret = Con::allocReturnBuffer(len + 1);
   std::memcpy(ret, text, len + 1);
   SDL_free(text);
   return ret;
}

bool Platform::writeClipboardText(const char* text)
{
   if (!text || !LinuxPlatform::isVideoStarted())
      return false;
   return SDL_SetClipboardText(text) == 0;
}

//-----------------------------------------------------------------------------
// Script functions
//-----------------------------------------------------------------------------

ConsoleFunction(activateKeyboard, bool, 1, 1, "()")
{
   return gManager ? gManager->activateKeyboard() : false;
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "()")
{
   if (gManager)
      gManager->deactivateKeyboard();
}

namespace
{
   // Shared by the mouse and the joystick: pref is the device's preference, active its flag in the
   // manager and activate the function that starts it.
   bool enableDevice(bool& pref, bool DInputManager::* active, bool (DInputManager::*activate)(),
                     const char* what)
   {
      if (!managerReady())
         return false;
      if (pref && gManager->*active)
         return true;
      // Must be set before the call below, because activate tests this same preference. A failed
      // activation puts it back to false; while DirectInput is inactive the preference is just
      // recorded and the result is true.
      pref = true;
      if (gDirectInputActive)
         pref = (gManager->*activate)();
      if (pref)
         Con::printMessage("DirectInput %s enabled.", what);
      else
         Con::printError("DirectInput %s failed to enable!", what);
      return pref;
   }

   void disableDevice(bool& pref, void (DInputManager::*deactivate)(), const char* what)
   {
      // A device that is already switched off prints nothing.
      if (!pref)
         return;
      if (gManager)
         (gManager->*deactivate)();
      pref = false;
      Con::printMessage("DirectInput %s disabled.", what);
   }
}

ConsoleFunction(enableMouse, bool, 1, 1, "()")
{
   return enableDevice(gPrefMouse, &DInputManager::mMouseActive, &DInputManager::activateMouse, "mouse");
}

ConsoleFunction(disableMouse, void, 1, 1, "()")
{
   disableDevice(gPrefMouse, &DInputManager::deactivateMouse, "mouse");
}

ConsoleFunction(enableJoystick, bool, 1, 1, "()")
{
   return enableDevice(gPrefJoystick, &DInputManager::mJoystickActive, &DInputManager::activateJoystick, "joystick");
}

ConsoleFunction(disableJoystick, void, 1, 1, "()")
{
   disableDevice(gPrefJoystick, &DInputManager::deactivateJoystick, "joystick");
}

ConsoleFunction(echoInputState, void, 1, 1, "()")
{
   if (!gManager)
   {
      Con::printMessage("DirectInput is not enabled.");
      return;
   }
   Con::printMessage("DirectInput is enabled %s.", gDirectInputActive ? "and active" : "but inactive");
   Con::printMessage("- Keyboard is %sabled and %sactive.", gPrefKeyboard ? "en" : "dis", gManager->mKeyboardActive ? "" : "in");
   Con::printMessage("- Mouse is %sabled and %sactive.", gPrefMouse ? "en" : "dis", gManager->mMouseActive ? "" : "in");
   Con::printMessage("- Joystick is %sabled and %sactive.", gPrefJoystick ? "en" : "dis", gManager->mJoystickActive ? "" : "in");
}

#ifdef ORVANE_TEST_SEAMS
// Test builds: a virtual joystick (SDL's) joins the devices as the next joystick, its axes
// are set from scripts, and it can be pulled out.
static S32 gVirtualJoystick = -1;

ConsoleFunction(testSeamPlugJoystick, bool, 3, 3, "(axes, buttons) Plugs in a virtual joystick.")
{
   // listJoysticks comes first because it starts SDL's joystick system, which the virtual joystick
   // needs. One virtual joystick can exist at a time.
   if (!gManager || !gManager->listJoysticks() || gVirtualJoystick >= 0)
      return false;
   gVirtualJoystick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, dAtoi(argv[1]), dAtoi(argv[2]), 0);
   if (gVirtualJoystick < 0)
      return false;
   U32 number = 0;
   // Finds the first number not in use, so the new device follows the ones already listed.
   while (gManager->findDevice(JoystickDeviceType, number))
      number++;
   DInputDevice* d = gManager->addDevice(JoystickDeviceType, number, "joystick");
   if (!d->setupJoystick(gVirtualJoystick))
   {
      gManager->mDevices.pop_back();
      delete d;
      return false;
   }
   // When joysticks are already active the new one has to be acquired here, since activateJoystick
   // has already run.
   if (gManager->mJoystickActive)
      d->acquire();
   return true;
}

ConsoleFunction(testSeamSetJoystickAxis, bool, 3, 3, "(axis, value) Moves an axis of the virtual joystick (-32768..32767).")
{
   // The stored number is a device index, so it is turned into an instance id first. The lookup
   // finds a joystick only while it is open, which setupJoystick has seen to.
   SDL_Joystick* j = gVirtualJoystick >= 0 ? SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(gVirtualJoystick)) : nullptr;
   return j && SDL_JoystickSetVirtualAxis(j, dAtoi(argv[1]), S16(dAtoi(argv[2]))) == 0;
}

ConsoleFunction(testSeamUnplugJoystick, bool, 1, 1, "() Pulls the virtual joystick out.")
{
   if (gVirtualJoystick < 0)
      return false;
   // This detaches the joystick in SDL alone. The device learns of it at its next process(), which
   // then releases what was held.
   const bool ok = SDL_JoystickDetachVirtual(gVirtualJoystick) == 0;
   gVirtualJoystick = -1;
   return ok;
}
#endif

ConsoleFunction(isJoystickDetected, bool, 1, 1, "()")
{
   // The first call may start the joystick system and scan for devices.
   return gManager && gManager->listJoysticks() && gManager->findDevice(JoystickDeviceType, 0) != nullptr;
}

// Returns the number of axes followed by a letter for each, separated by tabs. Eight axes give 8,
// X, Y, Z, R, U, V, S, S; an unknown instance gives an empty string.
ConsoleFunction(getJoystickAxes, const char*, 2, 2, "(instance)")
{
   DInputDevice* d = gManager && gManager->listJoysticks() ? gManager->findDevice(JoystickDeviceType, U32(dAtoi(argv[1]))) : nullptr;
   if (!d)
      return "";
   std::string text;
   U32 count = 0;
   for (const DInputDevice::Object& o : d->mObjects)
   {
      if (o.type < SI_XAXIS || o.type > SI_SLIDER)
         continue;
      static const char* letters[7] = {"\tX", "\tY", "\tZ", "\tR", "\tU", "\tV", "\tS"};
      // Indexing by type needs the axis codes from SI_XAXIS to SI_SLIDER to be seven in a row, in
      // the order of the letters.
      text += letters[o.type - SI_XAXIS];
      count++;
   }
   char head[16];
   std::snprintf(head, sizeof(head), "%u", count);
   // The count is known only after the loop, so it is put in front afterwards.
   text.insert(0, head);
   char* ret = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(ret, text.c_str(), text.size() + 1);
   return ret;
}

ConsoleFunction(inputPushCursor, void, 2, 2, "(cursorShapeName)")
{
   // An unknown name pushes the arrow rather than nothing, so each push still matches one
   // inputPopCursor.
   Input::pushCursorId(Input::getCursorIdByName(argv[1]));
}

ConsoleFunction(inputPopCursor, void, 1, 1, "()")
{
   Input::popCursor();
}
