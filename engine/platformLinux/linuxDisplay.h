#pragma once
// What the Linux display devices share: the game window with its device context and
// rendering context, the desktop facts, and the devices themselves.
#include "platform/platformVideo.h"

struct SDL_Window;

struct LinuxDisplayState
{
   SDL_Window*     window = nullptr;   ///< the game window
   GLDeviceContext dc = nullptr;       ///< the window's device context, while acquired
   GLRenderContext rc = nullptr;       ///< the rendering context
   S32  desktopBpp = 0;
   S32  desktopWidth = 0;
   S32  desktopHeight = 0;
   S32  workRight = 0;                 ///< work-area right edge
   S32  workBottom = 0;                ///< work-area bottom edge
   bool displayFullScreen = false;     ///< the display runs a full-screen mode of ours
   bool force16 = false;               ///< set by the OpenGL probe, read by the D3D device
   bool windowCreated = false;
};
extern LinuxDisplayState gDisplay;

namespace Platform
{
   /// The game window (the main window of the window layer), full screen or windowed at
   /// (0, 0); its GL visual is fixed by the SDL_GL attributes set before.
   SDL_Window* createMainWindow(S32 width, S32 height, bool fullScreen);
   /// Destroys the game window.
   void destroyMainWindow(SDL_Window* window);
}

namespace LinuxDisplay
{
   /// Starts SDL's video subsystem (once); false without a display.
   bool startVideo();
   /// Reads the desktop mode and work area into gDisplay.
   void readDesktop();
   /// Sets the GL attributes for a window of this depth, then makes the game window.
   SDL_Window* createGameWindow(S32 width, S32 height, S32 bpp, bool fullScreen);
   void destroyGameWindow();
   /// Display modes of the primary display as (width, height, bpp).
   Vector<Resolution> displayModes();
   /// Puts the window in a full-screen mode of the display closest to the size; retried a
   /// few times when refused. 0 on success, else a reason: 1 no such mode, 2 refused.
   S32 enterFullScreen(SDL_Window* window, S32 width, S32 height, S32 bpp);
   void leaveFullScreen(SDL_Window* window);
   /// "Display Change Failed" with the reason's text.
   void showDisplayChangeFailed(S32 reason);
   /// The window's gamma ramp (3 x 256); false where the display has none.
   bool getGammaRamp(U16* red, U16* green, U16* blue);
   bool setGammaRamp(const U16* red, const U16* green, const U16* blue);
   /// The gamma of the window's red ramp.
   bool readWindowGamma(F32& gamma);
   /// Releases the rendering context (not current, deleted when deleteIt) and forgets it.
   bool releaseContext(bool deleteIt, const char* notCurrentLine, const char* deleteLine);
   /// Prints the driver information lines.
   void printDriverInfo();
   /// A GL string, "" when the driver has none.
   const char* glString(GLenum name);
   /// True when the card's vendor and renderer are the profiled ones.
   bool isProfiledCard(const char* vendor, const char* renderer);
   /// The rendering preferences every new card gets from the D3D and Voodoo2 devices.
   void writeNewCardDefaults();
   /// Start of an activation: releases the rendering context (flushing the textures; sets
   /// flushed), the device context and the window. False when the context will not go.
   bool releaseForActivation(bool& flushed, bool verbose);
   /// Creates the rendering context on the device context and makes it current, then
   /// restores the textures when flushed.
   bool createCurrentContext(bool flushed);
   /// Vendor, renderer, version and extensions joined by tabs (in the return buffer).
   const char* driverInfoText();
}

/// The base of the desktop display devices: the desktop's mode list and its saved ramp.
class WinDisplayDevice : public DisplayDevice
{
public:
   WinDisplayDevice();
   void initDevice() override;

   bool mRestoreGamma;
   U16  mOriginalRamp[3][256];
};

class OpenGLDevice : public WinDisplayDevice
{
public:
   OpenGLDevice();
   static DisplayDevice* create();

   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false, bool repaint = true) override;
   bool swapBuffers() override;
   const char* getDriverInfoText() override;
   bool readGamma(F32& gamma) override;
   bool applyGamma(F32 gamma) override;
   bool applyVerticalSync(bool enable) override;

   /// Runs the card profile scripts for this card and sets the preferences they choose.
   static void runCardProfile(const char* vendor, const char* renderer);
};

class D3DDevice : public WinDisplayDevice
{
public:
   D3DDevice();
   static DisplayDevice* create();

   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false, bool repaint = true) override;
   bool swapBuffers() override;
   const char* getDriverInfoText() override;
   bool readGamma(F32& gamma) override;
   bool applyGamma(F32 gamma) override;
   bool applyVerticalSync(bool enable) override;

   static bool smLastSwapSucceeded;
};

class Voodoo2Device : public DisplayDevice
{
public:
   Voodoo2Device();
   static DisplayDevice* create();

   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false, bool repaint = true) override;
   bool swapBuffers() override;
   const char* getDriverInfoText() override;
   bool readGamma(F32& gamma) override;
   bool applyGamma(F32 gamma) override;
   bool applyVerticalSync(bool enable) override;

   /// Modes found by the probe: bit 1 allows 800x600, bit 2 the two SLI modes.
   static U32 smModeSet;
};
