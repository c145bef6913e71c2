#pragma once
// Input devices: the key tables, the keyboard layout, the input manager that reads
// joysticks (and, full screen, the raw keyboard and mouse) and turns their data into input
// events, the cursor stack and the clipboard. The window's own keyboard and mouse events
// are converted by the window layer (platformWindow.h).
#include "platform/types.h"
#include "platform/keyCodes.h"
#include "console/simBase.h"

/// A device that posts input events when processed.
class InputDevice : public SimObject
{
   typedef SimObject Parent;

public:
   /// Reads the device and posts its events.
   virtual bool process() = 0;
};

/// The group of input devices.
class InputManager : public SimGroup
{
   typedef SimGroup Parent;

protected:
   bool mEnabled = false;

public:
   bool isEnabled() const { return mEnabled; }
   virtual bool enable() = 0;
   virtual void disable() = 0;
   virtual void process() = 0;
};

/// One entry of the key-name table.
struct KeyNameEntry
{
   const char* name;
   U16 objType;
   U16 code;
};

/// One entry of the character-name table.
struct CharNameEntry
{
   const char* name;
   U16 ch;
};

namespace Input
{
   /// Starts input: the device manager, the cursor stack and the keyboard layout.
   void init();
   /// Disables and deletes the manager.
   void destroy();

   bool enableManager();
   void disableManager();
   bool isManagerEnabled();
   InputManager* getManager();
   /// Kept for the driver: the manager is enabled.
   inline bool isEnabled() { return isManagerEnabled(); }

   void resumeDirectInput();
   void suspendDirectInput();
   bool isDirectInputActive();
   inline bool isActive() { return isDirectInputActive(); }
   /// Brings the main window to the front (its focus event then resumes the devices).
   void requestWindowActivation();
   /// Processes the devices while the manager is enabled and active.
   void process();

   /// The character of a key code in a layer (0 lower, 1 upper, 2 AltGr); 0 when none.
   U16 getAscii(U32 keyCode, U32 layer);
   /// True when the character of the key code in that layer is a dead key.
   bool isDeadKey(U32 keyCode, U32 layer);
   /// The first key code whose lower, then upper, then AltGr character is ch; 0 when none.
   U32 getKeyCode(U16 ch);
   /// Rebuilds the layout tables from the current keyboard layout.
   void buildKeyboardLayout();

   /// Key code of an SDL scancode (0 when unknown) and back (0 when none).
   U32 translateScanCode(U32 scancode);
   U32 keyToScanCode(U32 keyCode);

   /// The key-name table (ended by the "nomatch" entry) and the character-name table.
   const KeyNameEntry* getKeyNameTable();
   const CharNameEntry* getCharNameTable();

   /// Modifier bits of the raw keyboard, given to the window layer too.
   void setModifierKeys(U8 modifiers);
   U8 getModifierKeys();

   void setCursorPos(S32 x, S32 y);
   /// Raises (true) or lowers (false) the system cursor's display count; it shows while
   /// the count is not negative.
   void setCursorVisible(bool visible);
   bool isCursorVisible();
   U32 getDoubleClickTime();
   S32 getDoubleClickWidth();
   S32 getDoubleClickHeight();

   /// Cursor stack: push shows the shape; pop keeps the last entry.
   void pushCursorId(S32 id);
   void popCursor();
   /// Cursor shape id of a name (ignoring case); 0, the arrow, when unknown.
   S32 getCursorIdByName(const char* name);
   /// The shape at the top of the stack (-1 when empty).
   S32 getCurrentCursorId();
}

namespace Platform
{
   /// The clipboard text ("" when none or without a display).
   const char* readClipboardText();
   /// Puts the text on the clipboard; false when it cannot.
   bool writeClipboardText(const char* text);
}
