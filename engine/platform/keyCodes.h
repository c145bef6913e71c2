#pragma once
// The codes carried by input events: object types, key codes, button, axis and hat codes.
// Key codes name a key by its place on a US keyboard; the layout tables give characters.

/// Object types of input events (axes use their axis code as object type).
enum InputObjectTypes
{
   SI_UNKNOWN = 1,
   SI_BUTTON  = 2,
   SI_POV     = 3,
   SI_KEY     = 10,
   SI_XAXIS   = 523,
   SI_YAXIS   = 524,
   SI_ZAXIS   = 525,
   SI_RXAXIS  = 526,
   SI_RYAXIS  = 527,
   SI_RZAXIS  = 528,
   SI_SLIDER  = 529,
};

enum KeyCodeTable
{
   KEY_NULL          = 0,
   KEY_BACKSPACE     = 1,
   KEY_TAB           = 2,
   KEY_RETURN        = 3,
   KEY_CONTROL       = 4,
   KEY_ALT           = 5,
   KEY_SHIFT         = 6,
   KEY_PAUSE         = 7,
   KEY_CAPSLOCK      = 8,
   KEY_ESCAPE        = 9,
   KEY_SPACE         = 10,
   KEY_PAGE_DOWN     = 11,
   KEY_PAGE_UP       = 12,
   KEY_END           = 13,
   KEY_HOME          = 14,
   KEY_LEFT          = 15,
   KEY_UP            = 16,
   KEY_RIGHT         = 17,
   KEY_DOWN          = 18,
   KEY_PRINT         = 19,
   KEY_INSERT        = 20,
   KEY_DELETE        = 21,
   KEY_HELP          = 22,

   KEY_0 = 23, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,

   KEY_A = 33, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L,
   KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y,
   KEY_Z,

   KEY_TILDE         = 59,
   KEY_MINUS         = 60,
   KEY_EQUALS        = 61,
   KEY_LBRACKET      = 62,
   KEY_RBRACKET      = 63,
   KEY_BACKSLASH     = 64,
   KEY_SEMICOLON     = 65,
   KEY_APOSTROPHE    = 66,
   KEY_COMMA         = 67,
   KEY_PERIOD        = 68,
   KEY_SLASH         = 69,

   KEY_NUMPAD0 = 70, KEY_NUMPAD1, KEY_NUMPAD2, KEY_NUMPAD3, KEY_NUMPAD4, KEY_NUMPAD5,
   KEY_NUMPAD6, KEY_NUMPAD7, KEY_NUMPAD8, KEY_NUMPAD9,
   KEY_MULTIPLY      = 80,
   KEY_ADD           = 81,
   KEY_SEPARATOR     = 82,
   KEY_SUBTRACT      = 83,
   KEY_DECIMAL       = 84,
   KEY_DIVIDE        = 85,
   KEY_NUMPADENTER   = 86,

   KEY_F1 = 87, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
   KEY_F11, KEY_F12, KEY_F13, KEY_F14, KEY_F15, KEY_F16, KEY_F17, KEY_F18, KEY_F19, KEY_F20,
   KEY_F21, KEY_F22, KEY_F23, KEY_F24,

   KEY_NUMLOCK       = 111,
   KEY_SCROLLLOCK    = 112,
   KEY_LCONTROL      = 113,
   KEY_RCONTROL      = 114,
   KEY_LALT          = 115,
   KEY_RALT          = 116,
   KEY_LSHIFT        = 117,
   KEY_RSHIFT        = 118,
   KEY_WIN_LWINDOW   = 119,
   KEY_WIN_RWINDOW   = 120,
   KEY_WIN_APPS      = 121,
   KEY_OEM_102       = 128,   ///< the extra key left of Z
   KEY_OPT           = 144,
   KEY_LOPT          = 145,
   KEY_ROPT          = 146,

   KEY_BUTTON0       = 256,   ///< button n is KEY_BUTTON0 + n (mouse: 256 left, 257 right, 258 middle)
   KEY_BUTTON31      = 287,

   SI_XPOV           = 516,
   SI_YPOV           = 517,
   SI_UPOV           = 518,
   SI_DPOV           = 519,
   SI_LPOV           = 520,
   SI_RPOV           = 521,
   SI_XPOV2          = 530,
   SI_YPOV2          = 531,
   SI_UPOV2          = 532,
   SI_DPOV2          = 533,
   SI_LPOV2          = 534,
   SI_RPOV2          = 535,

   KEY_ANYKEY        = 0xFFFE,
};

/// The first key code with a layout entry and the last one.
static const unsigned KeyLayoutFirst = KEY_ESCAPE;
static const unsigned KeyLayoutLast  = KEY_OEM_102;
