// The key tables: SDL scancodes to key codes, key names and character names, and the
// keyboard layout (the characters of every key code, read through xkbcommon).
#include "platform/platformInput.h"
#include "platformLinux/linuxWindow.h"

#include "console/console.h"
#include "platform/event.h"

#include "platformLinux/linuxSDL.h"
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

// The keymap compiler is loaded with the first layout read (its X11 part brings the X
// connection library along; one handle finds the functions of all three).
#define ORVANE_XKB_FUNCTIONS(X)                                                                \
   X(xcb_connect) X(xcb_connection_has_error) X(xcb_disconnect) X(xkb_context_new)             \
   X(xkb_context_unref) X(xkb_keymap_mod_get_index) X(xkb_keymap_new_from_names)               \
   X(xkb_keymap_unref) X(xkb_keysym_to_utf32) X(xkb_state_key_get_one_sym) X(xkb_state_new)    \
   X(xkb_state_unref) X(xkb_state_update_mask) X(xkb_x11_get_core_keyboard_device_id)          \
   X(xkb_x11_keymap_new_from_device) X(xkb_x11_setup_xkb_extension)

namespace XkbBinding
{
   // Both binding macros have to stand above the defines that follow. They take each function's
   // type from its global declaration and its lookup name from the bare word, and a name already
   // mapped to its table slot would give neither.
   ORVANE_DECLARE_BINDING(ORVANE_XKB_FUNCTIONS)
}
ORVANE_DEFINE_BINDING(XkbBinding, "libxkbcommon-x11.so.0", ORVANE_XKB_FUNCTIONS)

#define xcb_connect (XkbBinding::gFunctions.xcb_connect)
#define xcb_connection_has_error (XkbBinding::gFunctions.xcb_connection_has_error)
#define xcb_disconnect (XkbBinding::gFunctions.xcb_disconnect)
#define xkb_context_new (XkbBinding::gFunctions.xkb_context_new)
#define xkb_context_unref (XkbBinding::gFunctions.xkb_context_unref)
#define xkb_keymap_mod_get_index (XkbBinding::gFunctions.xkb_keymap_mod_get_index)
#define xkb_keymap_new_from_names (XkbBinding::gFunctions.xkb_keymap_new_from_names)
#define xkb_keymap_unref (XkbBinding::gFunctions.xkb_keymap_unref)
#define xkb_keysym_to_utf32 (XkbBinding::gFunctions.xkb_keysym_to_utf32)
#define xkb_state_key_get_one_sym (XkbBinding::gFunctions.xkb_state_key_get_one_sym)
#define xkb_state_new (XkbBinding::gFunctions.xkb_state_new)
#define xkb_state_unref (XkbBinding::gFunctions.xkb_state_unref)
#define xkb_state_update_mask (XkbBinding::gFunctions.xkb_state_update_mask)
#define xkb_x11_get_core_keyboard_device_id (XkbBinding::gFunctions.xkb_x11_get_core_keyboard_device_id)
#define xkb_x11_keymap_new_from_device (XkbBinding::gFunctions.xkb_x11_keymap_new_from_device)
#define xkb_x11_setup_xkb_extension (XkbBinding::gFunctions.xkb_x11_setup_xkb_extension)

namespace
{
   // Key code of every SDL scancode that names a key of the table (0: none).
   U8 gScanToKey[SDL_NUM_SCANCODES];
   bool gScanTableBuilt = false;

   // Fills the table on the first call and returns at once after that, so both lookups can call it
   // without any set-up order. Each entry is a U8, hence the casts, and a scancode that gets no
   // line here keeps the 0 of the memset.
   void buildScanTable()
   {
      if (gScanTableBuilt)
         return;
      gScanTableBuilt = true;
      std::memset(gScanToKey, 0, sizeof(gScanToKey));
      U8* t = gScanToKey;
      // Works because the letters run in alphabetical order in both numberings: SDL_SCANCODE_A + 3
      // is D and receives KEY_A + 3.
      for (U32 i = 0; i < 26; i++)
         t[SDL_SCANCODE_A + i] = U8(KEY_A + i);
      for (U32 i = 0; i < 9; i++)
         t[SDL_SCANCODE_1 + i] = U8(KEY_1 + i);
      // SDL numbers the digit row 1 to 9 and then 0, so 0 can't be part of the loop above. The
      // keypad digits further down are split the same way.
      t[SDL_SCANCODE_0] = KEY_0;
      t[SDL_SCANCODE_RETURN] = KEY_RETURN;
      t[SDL_SCANCODE_ESCAPE] = KEY_ESCAPE;
      t[SDL_SCANCODE_BACKSPACE] = KEY_BACKSPACE;
      t[SDL_SCANCODE_TAB] = KEY_TAB;
      t[SDL_SCANCODE_SPACE] = KEY_SPACE;
      t[SDL_SCANCODE_MINUS] = KEY_MINUS;
      t[SDL_SCANCODE_EQUALS] = KEY_EQUALS;
      t[SDL_SCANCODE_LEFTBRACKET] = KEY_LBRACKET;
      t[SDL_SCANCODE_RIGHTBRACKET] = KEY_RBRACKET;
      t[SDL_SCANCODE_BACKSLASH] = KEY_BACKSLASH;
      // Second scancode for KEY_BACKSLASH. Going back from the key code, keyToScanCode finds
      // SDL_SCANCODE_BACKSLASH (49) before this one (50).
      t[SDL_SCANCODE_NONUSHASH] = KEY_BACKSLASH;
      t[SDL_SCANCODE_SEMICOLON] = KEY_SEMICOLON;
      t[SDL_SCANCODE_APOSTROPHE] = KEY_APOSTROPHE;
      t[SDL_SCANCODE_GRAVE] = KEY_TILDE;
      t[SDL_SCANCODE_COMMA] = KEY_COMMA;
      t[SDL_SCANCODE_PERIOD] = KEY_PERIOD;
      t[SDL_SCANCODE_SLASH] = KEY_SLASH;
      t[SDL_SCANCODE_CAPSLOCK] = KEY_CAPSLOCK;
      for (U32 i = 0; i < 12; i++)
         t[SDL_SCANCODE_F1 + i] = U8(KEY_F1 + i);
      // A loop of its own because SDL's F13 doesn't follow F12: F1 to F12 are scancodes 58 to 69,
      // F13 to F24 are 104 to 115.
      for (U32 i = 0; i < 12; i++)
         t[SDL_SCANCODE_F13 + i] = U8(KEY_F13 + i);
      t[SDL_SCANCODE_PRINTSCREEN] = KEY_PRINT;
      t[SDL_SCANCODE_SYSREQ] = KEY_PRINT;
      t[SDL_SCANCODE_SCROLLLOCK] = KEY_SCROLLLOCK;
      t[SDL_SCANCODE_PAUSE] = KEY_PAUSE;
      t[SDL_SCANCODE_INSERT] = KEY_INSERT;
      t[SDL_SCANCODE_HOME] = KEY_HOME;
      t[SDL_SCANCODE_PAGEUP] = KEY_PAGE_UP;
      t[SDL_SCANCODE_DELETE] = KEY_DELETE;
      t[SDL_SCANCODE_END] = KEY_END;
      t[SDL_SCANCODE_PAGEDOWN] = KEY_PAGE_DOWN;
      t[SDL_SCANCODE_RIGHT] = KEY_RIGHT;
      t[SDL_SCANCODE_LEFT] = KEY_LEFT;
      t[SDL_SCANCODE_DOWN] = KEY_DOWN;
      t[SDL_SCANCODE_UP] = KEY_UP;
      t[SDL_SCANCODE_NUMLOCKCLEAR] = KEY_NUMLOCK;
      t[SDL_SCANCODE_KP_DIVIDE] = KEY_DIVIDE;
      t[SDL_SCANCODE_KP_MULTIPLY] = KEY_MULTIPLY;
      t[SDL_SCANCODE_KP_MINUS] = KEY_SUBTRACT;
      t[SDL_SCANCODE_KP_PLUS] = KEY_ADD;
      t[SDL_SCANCODE_KP_ENTER] = KEY_NUMPADENTER;
      for (U32 i = 0; i < 9; i++)
         t[SDL_SCANCODE_KP_1 + i] = U8(KEY_NUMPAD1 + i);
      t[SDL_SCANCODE_KP_0] = KEY_NUMPAD0;
      t[SDL_SCANCODE_KP_PERIOD] = KEY_DECIMAL;
      t[SDL_SCANCODE_KP_COMMA] = KEY_SEPARATOR;
      t[SDL_SCANCODE_NONUSBACKSLASH] = KEY_OEM_102;
      t[SDL_SCANCODE_APPLICATION] = KEY_WIN_APPS;
      t[SDL_SCANCODE_HELP] = KEY_HELP;
      // Left and right modifiers keep separate key codes. These are the codes modifierBitOfKey
      // expects, and no scancode is entered here for KEY_SHIFT, KEY_CONTROL or KEY_ALT.
      t[SDL_SCANCODE_LCTRL] = KEY_LCONTROL;
      t[SDL_SCANCODE_LSHIFT] = KEY_LSHIFT;
      t[SDL_SCANCODE_LALT] = KEY_LALT;
      t[SDL_SCANCODE_LGUI] = KEY_WIN_LWINDOW;
      t[SDL_SCANCODE_RCTRL] = KEY_RCONTROL;
      t[SDL_SCANCODE_RSHIFT] = KEY_RSHIFT;
      t[SDL_SCANCODE_RALT] = KEY_RALT;
      t[SDL_SCANCODE_RGUI] = KEY_WIN_RWINDOW;
   }

   // Linux input (evdev) code of each key code that has a place on the keyboard; the
   // X server's key code is this plus 8.
   U32 evdevCode(U32 keyCode)
   {
      // Indexed by letter, but the values follow the rows of a US keyboard: Q, W, E, R, T, Y are
      // 16 to 21. KEY_C has index 2 and gives 46.
      static const U8 letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
      if (keyCode >= KEY_A && keyCode <= KEY_Z)
         return letters[keyCode - KEY_A];
      // KEY_1 gives 2 and KEY_9 gives 10; 0 comes after 9 on the keyboard, so the switch gives it
      // 11.
      if (keyCode >= KEY_1 && keyCode <= KEY_9)
         return 2 + keyCode - KEY_1;
      // Stops at F10 (68), because 69 and 70 are Num Lock and Scroll Lock. F11 and F12 are 87 and
      // 88 in the switch, and F13 starts a new run at 183.
      if (keyCode >= KEY_F1 && keyCode <= KEY_F10)
         return 59 + keyCode - KEY_F1;
      if (keyCode >= KEY_F13 && keyCode <= KEY_F24)
         return 183 + keyCode - KEY_F13;
      switch (keyCode)
      {
      case KEY_0: return 11;
      case KEY_ESCAPE: return 1;
      case KEY_MINUS: return 12;
      case KEY_EQUALS: return 13;
      case KEY_BACKSPACE: return 14;
      case KEY_TAB: return 15;
      case KEY_LBRACKET: return 26;
      case KEY_RBRACKET: return 27;
      case KEY_RETURN: return 28;
      case KEY_LCONTROL: return 29;
      case KEY_SEMICOLON: return 39;
      case KEY_APOSTROPHE: return 40;
      case KEY_TILDE: return 41;
      case KEY_LSHIFT: return 42;
      case KEY_BACKSLASH: return 43;
      case KEY_COMMA: return 51;
      case KEY_PERIOD: return 52;
      case KEY_SLASH: return 53;
      case KEY_RSHIFT: return 54;
      case KEY_MULTIPLY: return 55;
      case KEY_LALT: return 56;
      case KEY_SPACE: return 57;
      case KEY_CAPSLOCK: return 58;
      case KEY_NUMLOCK: return 69;
      case KEY_SCROLLLOCK: return 70;
      case KEY_NUMPAD7: return 71;
      case KEY_NUMPAD8: return 72;
      case KEY_NUMPAD9: return 73;
      case KEY_SUBTRACT: return 74;
      case KEY_NUMPAD4: return 75;
      case KEY_NUMPAD5: return 76;
      case KEY_NUMPAD6: return 77;
      case KEY_ADD: return 78;
      case KEY_NUMPAD1: return 79;
      case KEY_NUMPAD2: return 80;
      case KEY_NUMPAD3: return 81;
      case KEY_NUMPAD0: return 82;
      case KEY_DECIMAL: return 83;
      case KEY_OEM_102: return 86;
      case KEY_F11: return 87;
      case KEY_F12: return 88;
      case KEY_NUMPADENTER: return 96;
      case KEY_RCONTROL: return 97;
      case KEY_DIVIDE: return 98;
      case KEY_PRINT: return 99;
      case KEY_RALT: return 100;
      case KEY_HOME: return 102;
      case KEY_UP: return 103;
      case KEY_PAGE_UP: return 104;
      case KEY_LEFT: return 105;
      case KEY_RIGHT: return 106;
      case KEY_END: return 107;
      case KEY_DOWN: return 108;
      case KEY_PAGE_DOWN: return 109;
      case KEY_INSERT: return 110;
      case KEY_DELETE: return 111;
      case KEY_PAUSE: return 119;
      case KEY_SEPARATOR: return 121;
      case KEY_WIN_LWINDOW: return 125;
      case KEY_WIN_RWINDOW: return 126;
      case KEY_WIN_APPS: return 127;
      case KEY_HELP: return 138;
      // Evdev reserves code 0, so it can't be mistaken for a real key. readKeyboardLayout skips
      // such key codes and their layout entries stay empty.
      default: return 0;
      }
   }

   // The layout: three characters per key code with their dead-key flags.
   struct LayoutEntry
   {
      // Indexed by layer: 0 without modifiers, 1 with Shift, 2 with the third-level modifier
      // (AltGr). 0 means the key gives no character there.
      U16 ch[3];
      // Set for each layer separately, since a key can be dead in one layer and plain in another.
      // The matching ch then holds the spacing accent, or 0 if deadKeyCharacter has none.
      bool dead[3];
   };
   // Has room for every code up to KeyLayoutLast so that a key code is the index itself. Entries
   // below KeyLayoutFirst are never filled and read as 0.
   LayoutEntry gLayout[KeyLayoutLast + 1];
   // Compiling a keymap costs more than the rest of start-up, and a game that reads no key
   // never needs it: a request only marks the layout stale, and the first reader builds it.
   bool gLayoutStale = false;
   // Where the keymap is to come from, noted by buildKeyboardLayout at the time of the request and
   // used later by the first reader.
   bool gLayoutFromServer = false;

   // The spacing character a dead key stands for.
   U32 deadKeyCharacter(xkb_keysym_t sym)
   {
      switch (sym)
      {
      case XKB_KEY_dead_grave: return 0x60;
      case XKB_KEY_dead_acute: return 0xB4;
      case XKB_KEY_dead_circumflex: return 0x5E;
      case XKB_KEY_dead_tilde: return 0x7E;
      case XKB_KEY_dead_macron: return 0xAF;
      case XKB_KEY_dead_breve: return 0x2D8;
      case XKB_KEY_dead_abovedot: return 0x2D9;
      case XKB_KEY_dead_diaeresis: return 0xA8;
      case XKB_KEY_dead_abovering: return 0x2DA;
      case XKB_KEY_dead_doubleacute: return 0x2DD;
      case XKB_KEY_dead_caron: return 0x2C7;
      case XKB_KEY_dead_cedilla: return 0xB8;
      case XKB_KEY_dead_ogonek: return 0x2DB;
      case XKB_KEY_dead_iota: return 0x37A;
      default: return 0;
      }
   }

   // The range includes both ends and is wider than the cases of deadKeyCharacter.
   // XKB_KEY_dead_belowdot, for one, lies inside it, so such a key is marked dead with character
   // 0.
   bool isDeadKeysym(xkb_keysym_t sym)
   {
      return sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek;
   }

   // The server's keymap while a display is open, else the one the XKB_DEFAULT_*
   // variables (or the built-in defaults) name.
   xkb_keymap* loadKeymap(xkb_context* ctx, bool fromServer)
   {
      if (fromServer && std::getenv("DISPLAY"))
      {
         // Opens a short-lived connection of its own to the display that DISPLAY names. A failed
         // attempt is reported through xcb_connection_has_error and not by a null pointer.
         xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
         xkb_keymap* keymap = nullptr;
         // The order matters: the XKB extension must be set up on the connection before the
         // keyboard device can be asked for. A failure at any step leaves keymap null and leads to
         // the fallback at the end.
         if (conn && !xcb_connection_has_error(conn) &&
             xkb_x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
         {
            // A negative id (-1) means that the server named no core keyboard.
            const int32_t device = xkb_x11_get_core_keyboard_device_id(conn);
            if (device >= 0)
               keymap = xkb_x11_keymap_new_from_device(ctx, conn, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
         }
         // A connection in the error state still has to be released, so this runs on success and
         // failure alike. The keymap is a finished copy by now and doesn't need the connection.
         if (conn)
            xcb_disconnect(conn);
         if (keymap)
            return keymap;
      }
      return xkb_keymap_new_from_names(ctx, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
   }
}

// Finds the key code by direct index. A scancode beyond the table gives 0, the same answer as a
// key that has no entry, so callers have one value to test for.
U32 Input::translateScanCode(U32 scancode)
{
   buildScanTable();
   return scancode < SDL_NUM_SCANCODES ? gScanToKey[scancode] : 0;
}

// Searches the scancode table backwards, from key code to scancode. 0 means that no scancode leads
// to the key.
U32 Input::keyToScanCode(U32 keyCode)
{
   buildScanTable();
   if (keyCode == KEY_NULL)
      return 0;
   // The lowest scancode wins where two share a key code: KEY_PRINT gives SDL_SCANCODE_PRINTSCREEN
   // (70), not SDL_SCANCODE_SYSREQ (154).
   for (U32 i = 0; i < SDL_NUM_SCANCODES; i++)
      if (gScanToKey[i] == keyCode)
         return i;
   return 0;
}

// Gives the single flag of a sided modifier key and 0 for other keys, so a caller can combine the
// result with a modifier mask without first asking whether the key is a modifier.
U8 Input::modifierBitOfKey(U32 keyCode)
{
   switch (keyCode)
   {
   case KEY_LCONTROL: return SI_LCTRL;
   case KEY_RCONTROL: return SI_RCTRL;
   case KEY_LALT: return SI_LALT;
   case KEY_RALT: return SI_RALT;
   case KEY_LSHIFT: return SI_LSHIFT;
   case KEY_RSHIFT: return SI_RSHIFT;
   default: return 0;
   }
}

// Empties the layout and asks for a new one, without touching xkbcommon. Until this has been
// called once the stale flag is false, and the lookups answer from an all-zero table. Call it
// again to pick up a changed keyboard layout.
void Input::buildKeyboardLayout()
{
   std::memset(gLayout, 0, sizeof(gLayout));
   gLayoutStale = true;
   gLayoutFromServer = LinuxPlatform::isVideoStarted();
}

// Does the work that buildKeyboardLayout put off; the three lookups below call it before they
// touch gLayout. It compiles a keymap, sets the modifiers of one layer at a time and asks for the
// symbol of each key. If a step fails, the entries stay zero and the lookups report no characters.
static void readKeyboardLayout()
{
   if (!gLayoutStale)
      return;
   // Cleared before the work starts, so a failed read isn't repeated on every lookup. The next try
   // comes with the next buildKeyboardLayout.
   gLayoutStale = false;
   // Has to come before the first xkb call. Calling through an unloaded table ends the process
   // when the library is missing, whereas this check reports it and lets the program go on without
   // a layout.
   if (!XkbBinding::loadOrReport("the keymap compiler"))
      return;
   xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
   if (!ctx)
      return;
   xkb_keymap* keymap = loadKeymap(ctx, gLayoutFromServer);
   if (!keymap)
   {
      xkb_context_unref(ctx);
      return;
   }
   xkb_state* state = xkb_state_new(keymap);
   const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
   // The third level is looked up by its virtual modifier name first; a keymap without that name
   // is asked for the real modifier Mod5.
   xkb_mod_index_t altGr = xkb_keymap_mod_get_index(keymap, "LevelThree");
   if (altGr == XKB_MOD_INVALID)
      altGr = xkb_keymap_mod_get_index(keymap, "Mod5");
   // One modifier mask per layer, built from the modifier's index: Shift at index 0 gives 1, Mod5
   // at index 7 gives 0x80. A modifier the keymap lacks gives 0.
   const xkb_mod_mask_t masks[3] = {
      0,
      shift == XKB_MOD_INVALID ? 0u : xkb_mod_mask_t(1u << shift),
      altGr == XKB_MOD_INVALID ? 0u : xkb_mod_mask_t(1u << altGr),
   };
   for (U32 layer = 0; layer < 3 && state; layer++)
   {
      // Without its modifier a layer would only repeat the plain characters, so it is left empty.
      // Layer 0 has mask 0 by design and must not be skipped.
      if (layer && !masks[layer])
         continue;
      // Only held modifiers are set. Latched and locked ones are 0, so Caps Lock and Num Lock
      // count as off whatever their real state, and the zero layout arguments select the keymap's
      // first layout.
      xkb_state_update_mask(state, masks[layer], 0, 0, 0, 0, 0);
      for (U32 code = KeyLayoutFirst; code <= KeyLayoutLast; code++)
      {
         const U32 ev = evdevCode(code);
         if (!ev)
            continue;
         // KEY_Y has evdev code 21, so X key code 29 is asked; a US layout answers y, a German one
         // z. Key codes thus stand for positions, and the layout says what is printed there.
         const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, ev + 8);
         U32 ch;
         if (isDeadKeysym(sym))
         {
            ch = deadKeyCharacter(sym);
            gLayout[code].dead[layer] = true;
         }
         else
            ch = xkb_keysym_to_utf32(sym);
         // A character above 0xFFFF doesn't fit the entry and is dropped, since cutting it to 16
         // bits would name a different one: 0x1F600 would become 0xF600.
         gLayout[code].ch[layer] = ch < 0x10000 ? U16(ch) : 0;
      }
   }
   // xkb_state_new may have returned null. The loop above then did nothing, and only the keymap
   // and the context are left to release.
   if (state)
      xkb_state_unref(state);
   xkb_keymap_unref(keymap);
   xkb_context_unref(ctx);
}

// The result is a 16-bit Unicode value and not limited to ASCII: a key for é gives 0xE9. The first
// call after a layout request pays for compiling the keymap.
U16 Input::getAscii(U32 keyCode, U32 layer)
{
   // Keeps both indexes inside gLayout, and answers before the layout is read, so a bad argument
   // never triggers the keymap work.
   if (keyCode > KeyLayoutLast || layer > 2)
      return 0;
   readKeyboardLayout();
   return gLayout[keyCode].ch[layer];
}

bool Input::isDeadKey(U32 keyCode, U32 layer)
{
   if (keyCode > KeyLayoutLast || layer > 2)
      return false;
   readKeyboardLayout();
   return gLayout[keyCode].dead[layer];
}

// Finds a key that produces the character, in whichever layer; the caller isn't told which one.
// Dead keys take part too, through their spacing accent.
U32 Input::getKeyCode(U16 ch)
{
   // 0 marks an empty slot, so searching for it would return the first key that has no character.
   if (!ch)
      return 0;
   readKeyboardLayout();
   // Layers form the outer loop, so a key that gives the character without a modifier is preferred
   // to one that needs Shift or AltGr. On a US layout, A is absent from layer 0 and is found in
   // layer 1 at KEY_A.
   for (U32 layer = 0; layer < 3; layer++)
      for (U32 code = KeyLayoutFirst; code <= KeyLayoutLast; code++)
         if (gLayout[code].ch[layer] == ch)
            return code;
   return 0;
}

//-----------------------------------------------------------------------------
// Names
//-----------------------------------------------------------------------------

namespace
{
   // The lists below fill 144 entries: 30 fixed, 10 + 7 keypad, 24 function keys, 20 more keys, 32
   // buttons and 21 axes. More than 16 new names need a larger array.
   KeyNameEntry gKeyNames[160];
   bool gKeyNamesBuilt = false;

   void buildKeyNames()
   {
      if (gKeyNamesBuilt)
         return;
      gKeyNamesBuilt = true;
      // Some codes have two names, such as return and enter, or alt and cmd. A search by code from
      // the front meets the one listed first, so the order counts.
      static const KeyNameEntry fixed[] = {
         {"backspace", SI_KEY, KEY_BACKSPACE}, {"tab", SI_KEY, KEY_TAB},
         {"return", SI_KEY, KEY_RETURN}, {"enter", SI_KEY, KEY_RETURN},
         {"shift", SI_KEY, KEY_SHIFT}, {"ctrl", SI_KEY, KEY_CONTROL}, {"alt", SI_KEY, KEY_ALT},
         {"pause", SI_KEY, KEY_PAUSE}, {"capslock", SI_KEY, KEY_CAPSLOCK},
         {"escape", SI_KEY, KEY_ESCAPE}, {"space", SI_KEY, KEY_SPACE},
         {"pagedown", SI_KEY, KEY_PAGE_DOWN}, {"pageup", SI_KEY, KEY_PAGE_UP},
         {"end", SI_KEY, KEY_END}, {"home", SI_KEY, KEY_HOME}, {"left", SI_KEY, KEY_LEFT},
         {"up", SI_KEY, KEY_UP}, {"right", SI_KEY, KEY_RIGHT}, {"down", SI_KEY, KEY_DOWN},
         {"print", SI_KEY, KEY_PRINT}, {"insert", SI_KEY, KEY_INSERT},
         {"delete", SI_KEY, KEY_DELETE}, {"help", SI_KEY, KEY_HELP},
         {"win_lwindow", SI_KEY, KEY_WIN_LWINDOW}, {"win_rwindow", SI_KEY, KEY_WIN_RWINDOW},
         {"win_apps", SI_KEY, KEY_WIN_APPS}, {"cmd", SI_KEY, KEY_ALT}, {"opt", SI_KEY, KEY_OPT},
         {"lopt", SI_KEY, KEY_LOPT}, {"ropt", SI_KEY, KEY_ROPT},
      };
      static const char* numpad[10] = {"numpad0", "numpad1", "numpad2", "numpad3", "numpad4",
                                       "numpad5", "numpad6", "numpad7", "numpad8", "numpad9"};
      static const KeyNameEntry pad[] = {
         {"numpadmult", SI_KEY, KEY_MULTIPLY}, {"numpadadd", SI_KEY, KEY_ADD},
         {"numpadsep", SI_KEY, KEY_SEPARATOR}, {"numpadminus", SI_KEY, KEY_SUBTRACT},
         {"numpaddecimal", SI_KEY, KEY_DECIMAL}, {"numpaddivide", SI_KEY, KEY_DIVIDE},
         {"numpadenter", SI_KEY, KEY_NUMPADENTER},
      };
      static const char* fkeys[24] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9",
                                      "f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17",
                                      "f18", "f19", "f20", "f21", "f22", "f23", "f24"};
      static const KeyNameEntry keys[] = {
         {"numlock", SI_KEY, KEY_NUMLOCK}, {"scrolllock", SI_KEY, KEY_SCROLLLOCK},
         {"lshift", SI_KEY, KEY_LSHIFT}, {"rshift", SI_KEY, KEY_RSHIFT},
         {"lcontrol", SI_KEY, KEY_LCONTROL}, {"rcontrol", SI_KEY, KEY_RCONTROL},
         {"lalt", SI_KEY, KEY_LALT}, {"ralt", SI_KEY, KEY_RALT}, {"tilde", SI_KEY, KEY_TILDE},
         {"minus", SI_KEY, KEY_MINUS}, {"equals", SI_KEY, KEY_EQUALS},
         {"lbracket", SI_KEY, KEY_LBRACKET}, {"rbracket", SI_KEY, KEY_RBRACKET},
         {"backslash", SI_KEY, KEY_BACKSLASH}, {"semicolon", SI_KEY, KEY_SEMICOLON},
         {"apostrophe", SI_KEY, KEY_APOSTROPHE}, {"comma", SI_KEY, KEY_COMMA},
         {"period", SI_KEY, KEY_PERIOD}, {"slash", SI_KEY, KEY_SLASH},
         {"lessthan", SI_KEY, KEY_OEM_102},
      };
      static const char* buttons[32] = {
         "button0", "button1", "button2", "button3", "button4", "button5", "button6", "button7",
         "button8", "button9", "button10", "button11", "button12", "button13", "button14",
         "button15", "button16", "button17", "button18", "button19", "button20", "button21",
         "button22", "button23", "button24", "button25", "button26", "button27", "button28",
         "button29", "button30", "button31"};
      // Must be copied last, because its final entry, nomatch, closes the whole table. New names
      // go before it.
      static const KeyNameEntry axes[] = {
         {"xaxis", SI_POV, SI_XAXIS}, {"yaxis", SI_POV, SI_YAXIS}, {"zaxis", SI_POV, SI_ZAXIS},
         {"rxaxis", SI_POV, SI_RXAXIS}, {"ryaxis", SI_POV, SI_RYAXIS},
         {"rzaxis", SI_POV, SI_RZAXIS}, {"slider", SI_POV, SI_SLIDER},
         {"xpov", SI_POV, SI_XPOV}, {"ypov", SI_POV, SI_YPOV}, {"upov", SI_POV, SI_UPOV},
         {"dpov", SI_POV, SI_DPOV}, {"lpov", SI_POV, SI_LPOV}, {"rpov", SI_POV, SI_RPOV},
         {"xpov2", SI_POV, SI_XPOV2}, {"ypov2", SI_POV, SI_YPOV2}, {"upov2", SI_POV, SI_UPOV2},
         {"dpov2", SI_POV, SI_DPOV2}, {"lpov2", SI_POV, SI_LPOV2}, {"rpov2", SI_POV, SI_RPOV2},
         {"anykey", SI_KEY, KEY_ANYKEY}, {"nomatch", SI_UNKNOWN, 0},
      };
      U32 n = 0;
      for (const auto& e : fixed)
         gKeyNames[n++] = e;
      for (U32 i = 0; i < 10; i++)
         gKeyNames[n++] = {numpad[i], SI_KEY, U16(KEY_NUMPAD0 + i)};
      for (const auto& e : pad)
         gKeyNames[n++] = e;
      // One run of 24 is enough here, as the KEY_ codes for F1 to F24 are consecutive; only SDL's
      // scancodes have the gap.
      for (U32 i = 0; i < 24; i++)
         gKeyNames[n++] = {fkeys[i], SI_KEY, U16(KEY_F1 + i)};
      for (const auto& e : keys)
         gKeyNames[n++] = e;
      for (U32 i = 0; i < 32; i++)
         gKeyNames[n++] = {buttons[i], SI_BUTTON, U16(KEY_BUTTON0 + i)};
      for (const auto& e : axes)
         gKeyNames[n++] = e;
   }
}

// Returns the shared static table, which the caller must not free. No length comes with it: a
// reader stops at nomatch.
const KeyNameEntry* Input::getKeyNameTable()
{
   buildKeyNames();
   return gKeyNames;
}

const CharNameEntry* Input::getCharNameTable()
{
   // Names for characters that are awkward to write as themselves, with their Latin-1 codes:
   // super2 is 178, the superscript two. It ends with nomatch, like the key table.
   static const CharNameEntry table[] = {
      {"space", 32}, {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44}, {"minus", 45},
      {"period", 46}, {"backslash", 92}, {"grave", 96}, {"super2", 178}, {"super3", 179},
      {"acute", 180}, {"nomatch", 0},
   };
   return table;
}
