/*
 * Turns ordinary SDL calls into calls through the LinuxSDL::gFunctions table by pairing one list
 * of function names with a macro of the same name for each. The list is expanded inside the
 * namespace to declare the table, and the source file that defines the table expands it again.
 * That file sets ORVANE_SDL_BINDING first, which leaves the macros out so the bare names survive.
 * The order here matters: SDL's own declarations, then the list and table, then the macros, which
 * would otherwise rewrite the earlier text.
 */
#pragma once
// SDL, bound at run time. The library and the window, sound and device libraries it needs
// are mapped the first time a window, a joystick or a message box is asked for, so a game
// that never opens one does not pay for loading them. Platform code includes this header
// instead of <SDL.h> and calls SDL by its usual names: each name below goes through the
// table, whose entries load the library on their first call.
#include "platformLinux/linuxLibrary.h"

#include <SDL.h>

// Declared here so that files not needing the window system's own headers (which
// <SDL_syswm.h> brings in) can still fill the table. A file that needs <SDL_syswm.h>
// includes it before this header.
struct SDL_SysWMinfo;
// Must agree with the declaration in <SDL_syswm.h>, since a file may see both. If that header came
// after this one, the macro for this name would rewrite SDL's declaration and it would not
// compile. A pointer to the incomplete struct is enough here; callers that fill it in need the
// full type.
extern "C" SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// To add a function, put it here and give it a macro below. With the macro missing, calls refer to
// the library's symbol directly and bypass the table; with the entry missing, the macro names a
// table member that does not exist. SDL functions outside this list are not redirected at all.
// Each line but the last needs its closing backslash.
#define ORVANE_SDL_FUNCTIONS(X)                                                              \
   X(SDL_CaptureMouse) X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateSystemCursor)         \
   X(SDL_CreateWindow) X(SDL_Delay) X(SDL_DestroyWindow) X(SDL_FillRect) X(SDL_FreeCursor)   \
   X(SDL_FreeSurface) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)                        \
   X(SDL_GL_GetCurrentContext) X(SDL_GL_GetCurrentWindow) X(SDL_GL_GetDrawableSize)          \
   X(SDL_GL_GetSwapInterval) X(SDL_GL_MakeCurrent) X(SDL_GL_SetAttribute)                    \
   X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GetClipboardText)                    \
   X(SDL_GetClosestDisplayMode) X(SDL_GetDesktopDisplayMode) X(SDL_GetDisplayMode)           \
   X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetGlobalMouseState)                  \
   X(SDL_GetModState) X(SDL_GetMouseState) X(SDL_GetNumDisplayModes) X(SDL_GetRGB)           \
   X(SDL_GetTicks) X(SDL_GetWindowBordersSize) X(SDL_GetWindowData) X(SDL_GetWindowFlags)    \
   X(SDL_GetWindowGammaRamp) X(SDL_GetWindowID) X(SDL_GetWindowPosition)                     \
   X(SDL_GetWindowSize) X(SDL_GetWindowSurface) X(SDL_GetWindowWMInfo) X(SDL_InitSubSystem) \
   X(SDL_JoystickAttachVirtual) X(SDL_JoystickClose) X(SDL_JoystickDetachVirtual)            \
   X(SDL_JoystickFromInstanceID) X(SDL_JoystickGetAttached) X(SDL_JoystickGetAxis)           \
   X(SDL_JoystickGetButton) X(SDL_JoystickGetDeviceInstanceID) X(SDL_JoystickGetHat)         \
   X(SDL_JoystickNumAxes) X(SDL_JoystickNumButtons) X(SDL_JoystickNumHats)                   \
   X(SDL_JoystickOpen) X(SDL_JoystickSetVirtualAxis) X(SDL_JoystickUpdate) X(SDL_MapRGB)     \
   X(SDL_MapRGBA) X(SDL_MinimizeWindow) X(SDL_NumJoysticks) X(SDL_PollEvent)                 \
   X(SDL_PushEvent) X(SDL_QuitSubSystem) X(SDL_RaiseWindow) X(SDL_RegisterEvents)            \
   X(SDL_RestoreWindow) X(SDL_SetClipboardText) X(SDL_SetCursor) X(SDL_SetHint)              \
   X(SDL_SetWindowData) X(SDL_SetWindowDisplayMode) X(SDL_SetWindowFullscreen)               \
   X(SDL_SetWindowGammaRamp) X(SDL_SetWindowGrab) X(SDL_SetWindowMinimumSize)                \
   X(SDL_SetWindowPosition) X(SDL_SetWindowSize) X(SDL_SetWindowTitle) X(SDL_ShowCursor)     \
   X(SDL_ShowMessageBox) X(SDL_ShowWindow) X(SDL_UpdateWindowSurface)                        \
   X(SDL_WaitEventTimeout) X(SDL_WarpMouseInWindow) X(SDL_WasInit) X(SDL_free)

namespace LinuxSDL
{
   // Has to stand above the macros: once they exist, a name passed through the list could be
   // replaced by its table expression before the declaration is formed.
   ORVANE_DECLARE_BINDING(ORVANE_SDL_FUNCTIONS)
}

#ifndef ORVANE_SDL_BINDING
// Every call by name goes through the table (one line per function of the list above).
#define SDL_CaptureMouse (LinuxSDL::gFunctions.SDL_CaptureMouse)
// The function name appears again inside its own replacement, but the preprocessor does not expand
// a macro within itself, so it remains a plain member name. Without a parameter list the macro
// also works where the function is passed as a value rather than called.
#define SDL_CreateRGBSurfaceWithFormat (LinuxSDL::gFunctions.SDL_CreateRGBSurfaceWithFormat)
#define SDL_CreateSystemCursor (LinuxSDL::gFunctions.SDL_CreateSystemCursor)
#define SDL_CreateWindow (LinuxSDL::gFunctions.SDL_CreateWindow)
#define SDL_Delay (LinuxSDL::gFunctions.SDL_Delay)
#define SDL_DestroyWindow (LinuxSDL::gFunctions.SDL_DestroyWindow)
#define SDL_FillRect (LinuxSDL::gFunctions.SDL_FillRect)
#define SDL_FreeCursor (LinuxSDL::gFunctions.SDL_FreeCursor)
// Pairs with SDL_CreateRGBSurfaceWithFormat. The surface from SDL_GetWindowSurface belongs to its
// window and must not be passed here.
#define SDL_FreeSurface (LinuxSDL::gFunctions.SDL_FreeSurface)
#define SDL_GL_CreateContext (LinuxSDL::gFunctions.SDL_GL_CreateContext)
#define SDL_GL_DeleteContext (LinuxSDL::gFunctions.SDL_GL_DeleteContext)
#define SDL_GL_GetCurrentContext (LinuxSDL::gFunctions.SDL_GL_GetCurrentContext)
#define SDL_GL_GetCurrentWindow (LinuxSDL::gFunctions.SDL_GL_GetCurrentWindow)
#define SDL_GL_GetDrawableSize (LinuxSDL::gFunctions.SDL_GL_GetDrawableSize)
#define SDL_GL_GetSwapInterval (LinuxSDL::gFunctions.SDL_GL_GetSwapInterval)
#define SDL_GL_MakeCurrent (LinuxSDL::gFunctions.SDL_GL_MakeCurrent)
// Attributes that shape the framebuffer have to be set before SDL_CreateWindow to take effect on
// that window.
#define SDL_GL_SetAttribute (LinuxSDL::gFunctions.SDL_GL_SetAttribute)
#define SDL_GL_SetSwapInterval (LinuxSDL::gFunctions.SDL_GL_SetSwapInterval)
#define SDL_GL_SwapWindow (LinuxSDL::gFunctions.SDL_GL_SwapWindow)
// The returned text belongs to the caller and is released with SDL_free, not with free or delete.
#define SDL_GetClipboardText (LinuxSDL::gFunctions.SDL_GetClipboardText)
#define SDL_GetClosestDisplayMode (LinuxSDL::gFunctions.SDL_GetClosestDisplayMode)
#define SDL_GetDesktopDisplayMode (LinuxSDL::gFunctions.SDL_GetDesktopDisplayMode)
#define SDL_GetDisplayMode (LinuxSDL::gFunctions.SDL_GetDisplayMode)
#define SDL_GetDisplayUsableBounds (LinuxSDL::gFunctions.SDL_GetDisplayUsableBounds)
// SDL keeps one message per thread and does not clear it on success, so read it only after a call
// has reported failure.
#define SDL_GetError (LinuxSDL::gFunctions.SDL_GetError)
#define SDL_GetGlobalMouseState (LinuxSDL::gFunctions.SDL_GetGlobalMouseState)
#define SDL_GetModState (LinuxSDL::gFunctions.SDL_GetModState)
#define SDL_GetMouseState (LinuxSDL::gFunctions.SDL_GetMouseState)
#define SDL_GetNumDisplayModes (LinuxSDL::gFunctions.SDL_GetNumDisplayModes)
#define SDL_GetRGB (LinuxSDL::gFunctions.SDL_GetRGB)
#define SDL_GetTicks (LinuxSDL::gFunctions.SDL_GetTicks)
#define SDL_GetWindowBordersSize (LinuxSDL::gFunctions.SDL_GetWindowBordersSize)
#define SDL_GetWindowData (LinuxSDL::gFunctions.SDL_GetWindowData)
#define SDL_GetWindowFlags (LinuxSDL::gFunctions.SDL_GetWindowFlags)
#define SDL_GetWindowGammaRamp (LinuxSDL::gFunctions.SDL_GetWindowGammaRamp)
#define SDL_GetWindowID (LinuxSDL::gFunctions.SDL_GetWindowID)
#define SDL_GetWindowPosition (LinuxSDL::gFunctions.SDL_GetWindowPosition)
#define SDL_GetWindowSize (LinuxSDL::gFunctions.SDL_GetWindowSize)
#define SDL_GetWindowSurface (LinuxSDL::gFunctions.SDL_GetWindowSurface)
// The version field of the info struct must be filled in before the call, or SDL refuses it.
#define SDL_GetWindowWMInfo (LinuxSDL::gFunctions.SDL_GetWindowWMInfo)
// Subsystems are counted, so each successful call needs its own SDL_QuitSubSystem before the
// subsystem really shuts down.
#define SDL_InitSubSystem (LinuxSDL::gFunctions.SDL_InitSubSystem)
#define SDL_JoystickAttachVirtual (LinuxSDL::gFunctions.SDL_JoystickAttachVirtual)
#define SDL_JoystickClose (LinuxSDL::gFunctions.SDL_JoystickClose)
#define SDL_JoystickDetachVirtual (LinuxSDL::gFunctions.SDL_JoystickDetachVirtual)
// Takes an instance id, which stays with a device while it is connected. SDL_JoystickOpen takes a
// device index, which can shift as devices come and go; SDL_JoystickGetDeviceInstanceID turns an
// index into an id.
#define SDL_JoystickFromInstanceID (LinuxSDL::gFunctions.SDL_JoystickFromInstanceID)
#define SDL_JoystickGetAttached (LinuxSDL::gFunctions.SDL_JoystickGetAttached)
#define SDL_JoystickGetAxis (LinuxSDL::gFunctions.SDL_JoystickGetAxis)
#define SDL_JoystickGetButton (LinuxSDL::gFunctions.SDL_JoystickGetButton)
#define SDL_JoystickGetDeviceInstanceID (LinuxSDL::gFunctions.SDL_JoystickGetDeviceInstanceID)
#define SDL_JoystickGetHat (LinuxSDL::gFunctions.SDL_JoystickGetHat)
#define SDL_JoystickNumAxes (LinuxSDL::gFunctions.SDL_JoystickNumAxes)
#define SDL_JoystickNumButtons (LinuxSDL::gFunctions.SDL_JoystickNumButtons)
#define SDL_JoystickNumHats (LinuxSDL::gFunctions.SDL_JoystickNumHats)
#define SDL_JoystickOpen (LinuxSDL::gFunctions.SDL_JoystickOpen)
#define SDL_JoystickSetVirtualAxis (LinuxSDL::gFunctions.SDL_JoystickSetVirtualAxis)
#define SDL_JoystickUpdate (LinuxSDL::gFunctions.SDL_JoystickUpdate)
#define SDL_MapRGB (LinuxSDL::gFunctions.SDL_MapRGB)
#define SDL_MapRGBA (LinuxSDL::gFunctions.SDL_MapRGBA)
#define SDL_MinimizeWindow (LinuxSDL::gFunctions.SDL_MinimizeWindow)
#define SDL_NumJoysticks (LinuxSDL::gFunctions.SDL_NumJoysticks)
// Also pumps the window system's events, so it belongs on the thread that set up video.
#define SDL_PollEvent (LinuxSDL::gFunctions.SDL_PollEvent)
#define SDL_PushEvent (LinuxSDL::gFunctions.SDL_PushEvent)
#define SDL_QuitSubSystem (LinuxSDL::gFunctions.SDL_QuitSubSystem)
#define SDL_RaiseWindow (LinuxSDL::gFunctions.SDL_RaiseWindow)
// Returns (Uint32)-1 when no event numbers are left, so the result needs a check before use as a
// type.
#define SDL_RegisterEvents (LinuxSDL::gFunctions.SDL_RegisterEvents)
#define SDL_RestoreWindow (LinuxSDL::gFunctions.SDL_RestoreWindow)
#define SDL_SetClipboardText (LinuxSDL::gFunctions.SDL_SetClipboardText)
#define SDL_SetCursor (LinuxSDL::gFunctions.SDL_SetCursor)
#define SDL_SetHint (LinuxSDL::gFunctions.SDL_SetHint)
#define SDL_SetWindowData (LinuxSDL::gFunctions.SDL_SetWindowData)
#define SDL_SetWindowDisplayMode (LinuxSDL::gFunctions.SDL_SetWindowDisplayMode)
#define SDL_SetWindowFullscreen (LinuxSDL::gFunctions.SDL_SetWindowFullscreen)
#define SDL_SetWindowGammaRamp (LinuxSDL::gFunctions.SDL_SetWindowGammaRamp)
#define SDL_SetWindowGrab (LinuxSDL::gFunctions.SDL_SetWindowGrab)
#define SDL_SetWindowMinimumSize (LinuxSDL::gFunctions.SDL_SetWindowMinimumSize)
#define SDL_SetWindowPosition (LinuxSDL::gFunctions.SDL_SetWindowPosition)
#define SDL_SetWindowSize (LinuxSDL::gFunctions.SDL_SetWindowSize)
#define SDL_SetWindowTitle (LinuxSDL::gFunctions.SDL_SetWindowTitle)
#define SDL_ShowCursor (LinuxSDL::gFunctions.SDL_ShowCursor)
#define SDL_ShowMessageBox (LinuxSDL::gFunctions.SDL_ShowMessageBox)
#define SDL_ShowWindow (LinuxSDL::gFunctions.SDL_ShowWindow)
#define SDL_UpdateWindowSurface (LinuxSDL::gFunctions.SDL_UpdateWindowSurface)
// Returns 0 on a timeout as well as on an error, so 0 alone does not mean failure.
#define SDL_WaitEventTimeout (LinuxSDL::gFunctions.SDL_WaitEventTimeout)
#define SDL_WarpMouseInWindow (LinuxSDL::gFunctions.SDL_WarpMouseInWindow)
// Even this query goes through the table, so asking whether SDL is running can be the call that
// loads it.
#define SDL_WasInit (LinuxSDL::gFunctions.SDL_WasInit)
// Memory that SDL hands out must go back through SDL's own allocator, which is why this is in the
// table too.
#define SDL_free (LinuxSDL::gFunctions.SDL_free)
#endif
