// The Voodoo2 display device: a 3dfx board through its own GL driver ("3dfxvgl"), full screen
// at 16 bits per pixel. The probe asks the Glide libraries (glide2x, glide3x) for the board;
// on Linux they are looked up as <name>.so and normally absent.
#include "platformLinux/linuxDisplay.h"

#include "console/console.h"
#include "platform/gameInterface.h"

#include "platformLinux/linuxSDL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

// Probes for a Voodoo2 board through the Glide libraries and drives it as a full-screen display
// with 16-bit colour. The probe in create fills smModeSet, and the constructor turns its bits into
// the list of resolutions, so the probe has to run first. Activation loads the GL driver, opens
// the window, sets a pixel format and hands over to setScreenMode, which enters full screen and
// creates the context. The window, device context and GL context are shared through gDisplay.
U32 Voodoo2Device::smModeSet = 0;

namespace
{
   // The board record of the Glide 2 hardware query, as far as the probe reads it.
   struct GlideBoardConfig
   {
      S32 type;
      S32 fbRam;       ///< frame-buffer memory in MB
      S32 fbiRev;
      S32 nTexelfx;
      S32 sliDetect;
      S32 tmuConfig[16];
   };
   // The library writes this record through a pointer, so the order and size of the fields here
   // must match its own layout.
   struct GlideHwConfiguration
   {
      S32 numBoards;
      GlideBoardConfig boards[4];
   };

   typedef S32 (*QueryBoardsFn)(GlideHwConfiguration*);
   typedef void (*GlideInitFn)();
   typedef S32 (*QueryHardwareFn)(GlideHwConfiguration*);
   typedef void (*GlideShutdownFn)();
   typedef const char* (*GetStringFn)(U32);
   const U32 GR_HARDWARE = 0xA1;

   // dlsym returns null for a name the library lacks, so each caller tests its pointers before
   // calling them.
   template <class T> T entry(void* library, const char* name)
   {
      return reinterpret_cast<T>(dlsym(library, name));
   }
}

Voodoo2Device::Voodoo2Device()
{
   initDevice();
}

void Voodoo2Device::initDevice()
{
   mDeviceName = "Voodoo2";
   mFullScreenOnly = true;
   mResolutionList.clear();
   mResolutionList.push_back(Resolution(640, 480, 16));
   // Bit 0 adds 800x600 and bit 1 the two larger modes: a value of 0 leaves 640x480 alone, and 3
   // offers all four.
   if (smModeSet & 1)
      mResolutionList.push_back(Resolution(800, 600, 16));
   if (smModeSet & 2)
   {
      Con::printMessage("SLI detected.");
      mResolutionList.push_back(Resolution(960, 720, 16));
      mResolutionList.push_back(Resolution(1024, 768, 16));
   }
}

DisplayDevice* Voodoo2Device::create()
{
   // The Glide libraries stay mapped once opened (GLBinding::openLibrary).
   smModeSet = 0;
   void* glide2 = GLBinding::openLibrary("glide2x");
   if (!glide2)
      return nullptr;
   auto queryBoards = entry<QueryBoardsFn>(glide2, "grSstQueryBoards");
   GlideHwConfiguration config;
   // Cleared first so that a query which fills in nothing leaves a board count of 0 and the probe
   // gives up.
   std::memset(&config, 0, sizeof(config));
   if (!queryBoards || !queryBoards(&config) || config.numBoards == 0)
      return nullptr;
   auto init = entry<GlideInitFn>(glide2, "grGlideInit");
   auto queryHardware = entry<QueryHardwareFn>(glide2, "grSstQueryHardware");
   auto shut = entry<GlideShutdownFn>(glide2, "grGlideShutdown");
   if (init && queryHardware && shut)
   {
      init();
      std::memset(&config, 0, sizeof(config));
      queryHardware(&config);
      const GlideBoardConfig& board = config.boards[0];
      // Without SLI, 4 MB of frame buffer gives 1 and 2 MB gives 0; with SLI the same sizes give 3
      // and 1. If the query wrote nothing, the cleared record gives 0, the smallest mode list.
      if (!board.sliDetect)
         smModeSet = board.fbRam >= 4 ? 1 : 0;
      else
         smModeSet = board.fbRam >= 4 ? 3 : 1;
      shut();
   }

   void* glide3 = GLBinding::openLibrary("glide3x");
   if (!glide3)
      return nullptr;
   auto init3 = entry<GlideInitFn>(glide3, "grGlideInit");
   auto getString = entry<GetStringFn>(glide3, "grGetString");
   auto shut3 = entry<GlideShutdownFn>(glide3, "grGlideShutdown");
   bool voodoo2 = false;
   if (init3 && getString && shut3)
   {
      init3();
      const char* hardware = getString(GR_HARDWARE);
      // The whole string has to match. A null string or a missing entry point leaves voodoo2
      // false, and create returns null.
      voodoo2 = hardware && !std::strcmp(hardware, "Voodoo2");
      shut3();
   }
   return voodoo2 ? new Voodoo2Device : nullptr;
}

bool Voodoo2Device::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool flushed;
   // flushed is filled in here and decides near the end whether the game is asked to bring its
   // textures back.
   if (!LinuxDisplay::releaseForActivation(flushed, false))
      return false;
   GLBinding::unloadLibraries();
   GLBinding::loadLibraries("3dfxvgl", "glu32");

   Video::setFullScreenFlag(true);
   Con::setGlobalVariable("$pref::Video::fullScreen", "true");
   Con::printMessage("Creating a new full-screen window...");
   if (!LinuxDisplay::createGameWindow(S32(width), S32(height), 16, false))
      return false;
   // The device context is set just for the pixel format calls and cleared again below, on failure
   // too. setScreenMode sets it anew once the window is full screen.
   gDisplay.dc = reinterpret_cast<GLDeviceContext>(gDisplay.window);

   PixelFormatDescriptor pfd;
   Platform::buildPixelFormat(pfd, 16, 16, 8, false);
   S32 format = Platform::choosePixelFormat(gDisplay.dc, &pfd);
   // Overwrites the requested values with those of the chosen format, so the message below prints
   // what was really obtained.
   wglDescribePixelFormat(gDisplay.dc, format, sizeof(pfd), &pfd);
   const bool set = format && wglSetPixelFormat(gDisplay.dc, format, &pfd);
   gDisplay.dc = nullptr;
   if (!set)
      return false;
   Con::printMessage("Pixel format set:");
   Con::printMessage("  %d color bits, %d depth bits, %d stencil bits", pfd.cColorBits, pfd.cDepthBits, pfd.cStencilBits);

   Resolution current = Video::getResolution();
   Video::setCurrentResolution(Resolution(current.w, current.h, 16));
   // Forced, because the full-screen flag is already set above and a matching resolution would
   // otherwise take the early return, leaving no context.
   if (!setScreenMode(width, height, 16, true, true, false))
      return false;

   LinuxDisplay::printDriverInfo();
   const char* mips[] = { "$pref::OpenGL::mipReduction", "$pref::OpenGL::interiorMipReduction", "$pref::OpenGL::skyMipReduction" };
   // Raises each mip reduction setting to at least 1; a higher value chosen by the user stays.
   for (const char* name : mips)
      if (Con::getIntVariable(name) < 1)
         Con::setIntVariable(name, 1);

   if (!LinuxDisplay::isProfiledCard(LinuxDisplay::glString(GL_VENDOR), LinuxDisplay::glString(GL_RENDERER)))
   {
      LinuxDisplay::writeNewCardDefaults();
      Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", true);
   }

   if (flushed && gGame)
      gGame->textureResurrect();
   SDL_ShowWindow(gDisplay.window);
   SDL_RaiseWindow(gDisplay.window);
   GLBinding::initExtensions();
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setGlobalVariable("$pref::Video::displayDevice", "Voodoo2");
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

void Voodoo2Device::shutdown()
{
   if (gDisplay.rc)
   {
      // The context is released from the thread before it is deleted, and both happen before the
      // window leaves full screen.
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(gDisplay.rc);
      gDisplay.rc = nullptr;
   }
   gDisplay.dc = nullptr;
   LinuxDisplay::leaveFullScreen(gDisplay.window);
}

bool Voodoo2Device::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   // A request for windowed mode is not refused: after the warning the code goes on in full
   // screen.
   if (!fullScreen)
      Con::printWarning("Sorry, the Voodoo 2 display device only supports full-screen!");

   // Picks the mode with the smallest sum of width and height differences. With all four modes
   // listed, 1000x700 scores 580, 300, 60 and 92, so 960x720 wins. A tie keeps the earlier entry,
   // and an exact match ends the search.
   S32 best = -1, bestScore = 0;
   for (U32 i = 0; i < mResolutionList.size(); ++i)
   {
      const Resolution& r = mResolutionList[i];
      S32 score = std::abs(r.h - S32(height)) + std::abs(r.w - S32(width));
      if (best < 0 || score < bestScore)
      {
         best = S32(i);
         bestScore = score;
         if (!score)
            break;
      }
   }
   if (best < 0)
      return false;
   const Resolution mode = mResolutionList[best];
   if (!forceIt && mode == Video::getResolution() && Video::isFullScreen())
      return true;

   Con::printMessage("Setting screen mode to %dx%dx16 (fs)...", mode.w, mode.h);
   bool flushed = false;
   // The textures are flushed while the context they belong to still exists; createCurrentContext
   // is later told that this happened.
   if (gDisplay.rc)
   {
      if (gGame)
         gGame->textureFlush();
      flushed = true;
      if (!LinuxDisplay::releaseContext(true, nullptr, nullptr))
         return false;
   }
   gDisplay.dc = nullptr;

   Con::printMessage("Changing the display settings to %dx%dx16...", mode.w, mode.h);
   Platform::createCurtainWindow(mode.w, mode.h);
   if (!gDisplay.window && !LinuxDisplay::createGameWindow(mode.w, mode.h, 16, false))
      return false;
   SDL_SetWindowSize(gDisplay.window, mode.w, mode.h);
   // A reason other than zero means the change failed; full screen is undone before the user is
   // told.
   if (S32 reason = LinuxDisplay::enterFullScreen(gDisplay.window, mode.w, mode.h, 16))
   {
      LinuxDisplay::leaveFullScreen(gDisplay.window);
      LinuxDisplay::showDisplayChangeFailed(reason);
      return false;
   }
   Video::setFullScreenFlag(true);

   Con::printMessage("Acquiring a new device context...");
   gDisplay.dc = reinterpret_cast<GLDeviceContext>(gDisplay.window);
   if (!LinuxDisplay::createCurrentContext(flushed))
      return false;

   // Recorded only after the context exists, so a failure above leaves the stored resolution and
   // the preference as they were.
   Video::setCurrentResolution(Resolution(mode.w, mode.h, 16));
   char text[48];
   std::snprintf(text, sizeof(text), "%d %d %d", mode.w, mode.h, 16);
   Con::setGlobalVariable("$pref::Video::resolution", text);
   if (repaint)
      Con::evaluateScript("resetCanvas();");
   return true;
}

bool Voodoo2Device::swapBuffers()
{
   return wglSwapBuffers(gDisplay.dc) != 0;
}

const char* Voodoo2Device::getDriverInfoText()
{
   return LinuxDisplay::driverInfoText();
}

bool Voodoo2Device::readGamma(F32& gamma)
{
   // A fixed value: nothing is read from the board.
   gamma = 0.8f;
   return true;
}

bool Voodoo2Device::applyGamma(F32 gamma)
{
   U16 ramp[256];
   Video::buildGammaRamp(gamma, ramp);
   return wglSetDeviceGammaRamp3DFX(gDisplay.dc, ramp) != 0;
}

bool Voodoo2Device::applyVerticalSync(bool)
{
   // Vertical sync can't be switched on this device, which agrees with $SwapIntervalSupported
   // being set to false in activate.
   return false;
}
