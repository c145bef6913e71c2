// The OpenGL display device: the system's GL in the game window, windowed or full screen.
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxWindow.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformMessageBox.h"
#include "platform/platformString.h"

#include "platformLinux/linuxSDL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
   // Counterpart of resurrectTextures. gGame may be null, and then there is nothing to flush.
   void flushTextures()
   {
      if (gGame)
         gGame->textureFlush();
   }

   void resurrectTextures()
   {
      if (gGame)
         gGame->textureResurrect();
   }

   // Parses the "width height bpp" text that setScreenMode saves, so "1024 768 32" gives w 1024, h
   // 768, bpp 32. Fields that sscanf can't read keep the values of a default Resolution.
   Resolution readResolutionPref(const char* name)
   {
      Resolution res;
      std::sscanf(Con::getGlobalVariable(name), "%d %d %d", &res.w, &res.h, &res.bpp);
      return res;
   }
}

OpenGLDevice::OpenGLDevice()
{
   initDevice();
}

void OpenGLDevice::initDevice()
{
   mDeviceName = "OpenGL";
   WinDisplayDevice::initDevice();
}

// Probes for OpenGL with a throwaway window and returns null unless an accelerated pixel format
// turns up. The libraries are loaded for the probe alone and unloaded again on every path after
// that; activate loads them anew.
DisplayDevice* OpenGLDevice::create()
{
   bool has16 = false, has32 = false;
   for (const Resolution& mode : LinuxDisplay::displayModes())
   {
      // Modes with a side under 320 don't count, in line with the smallest size setScreenMode
      // accepts.
      if (mode.w < 320 || mode.h < 320)
         continue;
      has16 = has16 || mode.bpp == 16;
      has32 = has32 || mode.bpp == 32;
   }

   GLBinding::unloadLibraries();
   if (!GLBinding::loadLibraries("opengl32", "glu32"))
      return nullptr;

   // A hidden test window of the screen's visual tells which pixel formats exist.
   SDL_Window* test = SDL_CreateWindow("OGLTest", 0, 0, 320, 320, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_OPENGL);
   if (!test)
   {
      GLBinding::unloadLibraries();
      return nullptr;
   }
   LinuxPlatform::keepGLDriverLoaded();
   // The SDL window pointer itself serves as the device context handle, here and in setScreenMode.
   GLDeviceContext dc = reinterpret_cast<GLDeviceContext>(test);

   bool accelerated = false;
   bool fullScreenOnly = false;
   PixelFormatDescriptor pfd;
   Platform::buildPixelFormat(pfd, 16, 16, 8, false);
   S32 format = Platform::choosePixelFormat(dc, &pfd);
   if (format)
   {
      // Overwrites the request in pfd with what the chosen format really offers, so the tests
      // below see actual flags and colour bits rather than the 16 asked for.
      wglDescribePixelFormat(dc, format, sizeof(pfd), &pfd);
      // PFD_GENERIC_FORMAT marks a software format, which doesn't count as accelerated.
      accelerated = !(pfd.dwFlags & PFD_GENERIC_FORMAT);
      if (accelerated)
      {
         gDisplay.force16 = gDisplay.desktopBpp == 16 || pfd.cColorBits == 16;
         if (gDisplay.desktopBpp < 16 && !has32)
         {
            Platform::buildPixelFormat(pfd, 32, 24, 8, false);
            if (Platform::choosePixelFormat(dc, &pfd) && pfd.cColorBits == 16)
            {
               Platform::showInfoBox("Requires 16-Bit Desktop",
                                     "You must run in 16-bit color to run a Orvane game.\nPlease quit the game, set your "
                                     "desktop color depth to 16-bit\nand then restart the application.");
               accelerated = false;
            }
         }
         else if (pfd.cColorBits == 16)
            fullScreenOnly = true;
      }
   }
   else if (gDisplay.desktopBpp < 16 && !(has16 && has32))
      Platform::showInfoBox("Requires 16-Bit Desktop",
                            "You must run in 16-bit color to run a Orvane game.\nPlease quit the game, set your "
                            "desktop color depth to 16-bit\nand then restart the application.");

   // The test window goes before the libraries are unloaded, and both happen before the result is
   // judged, so success and failure share the same cleanup.
   SDL_DestroyWindow(test);
   GLBinding::unloadLibraries();
   if (!accelerated)
      return nullptr;
   OpenGLDevice* device = new OpenGLDevice;
   // Makes setScreenMode turn windowed requests into full-screen ones and hold the depth at 16
   // bits.
   device->mFullScreenOnly = fullScreenOnly;
   return device;
}

// Brings the device up in a fixed order: release the old state, load GL, set the mode, and only
// then query the driver, since the GL strings, extensions and textures need the current context
// that setScreenMode leaves behind.
bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   Con::printMessage("Activating the OpenGL display device...");
   bool flushed;
   if (!LinuxDisplay::releaseForActivation(flushed, true))
      return false;

   GLBinding::unloadLibraries();
   GLBinding::loadLibraries("opengl32", "glu32");

   // (The profiling run in a small window before the first full-screen mode is a step of
   // one older system only; here the card is profiled below, in its mode.)
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;

   // Keeps the ramp found at start for shutdown to put back. If it can't be read, mRestoreGamma
   // stays false and shutdown leaves the gamma alone.
   mRestoreGamma = LinuxDisplay::getGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);

   LinuxDisplay::printDriverInfo();
   if (flushed)
   {
      Con::printMessage("Resurrecting the texture manager...");
      resurrectTextures();
   }

   GLBinding::initExtensions();
   Con::setGlobalVariable("$pref::Video::displayDevice", "OpenGL");

   const char* vendor = LinuxDisplay::glString(GL_VENDOR);
   const char* renderer = LinuxDisplay::glString(GL_RENDERER);
   // Profiling runs only for a card not yet profiled, and $DisableSystemProfiling turns it off
   // altogether.
   if (!Con::getBoolVariable("$DisableSystemProfiling") && !LinuxDisplay::isProfiledCard(vendor, renderer))
   {
      runCardProfile(vendor, renderer);
      filterResolutions(Con::getBoolVariable("$pref::Video::clipHigh"), Con::getBoolVariable("$pref::Video::only16"));
      // The profile may have changed what this card may do: set the preferred mode again.
      if (Con::getBoolVariable("$pref::Video::fullScreen", true) || fullScreen)
      {
         Resolution res = readResolutionPref("$pref::Video::resolution");
         // Not forced this time, so nothing happens if the preferred mode is the one already
         // showing.
         setScreenMode(res.w, res.h, res.bpp, true, false, false);
      }
      else
      {
         Resolution res = readResolutionPref("$pref::Video::windowedRes");
         setScreenMode(res.w, res.h, res.bpp, false, false, false);
      }
   }

   if (gGLState.swapControl)
      applyVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync"));
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

// Undoes activate: gamma first, then the context, then the device context, and the desktop mode
// last. The window is not destroyed here.
void OpenGLDevice::shutdown()
{
   Con::printMessage("Shutting down the OpenGL display device...");
   if (gDisplay.rc)
   {
      if (mRestoreGamma)
         LinuxDisplay::setGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
      LinuxDisplay::releaseContext(Con::getBoolVariable("$pref::Video::deleteContext", true),
                                   "Making the GL rendering context not current...", "Deleting the GL rendering context...");
      // Cleared even when $pref::Video::deleteContext kept the context from being deleted, so that
      // setScreenMode will create a new one.
      gDisplay.rc = nullptr;
   }
   Con::printMessage("Releasing the device context...");
   gDisplay.dc = nullptr;
   if (gDisplay.displayFullScreen)
   {
      Con::printMessage("Restoring the desktop display settings (%dx%dx%d)...", gDisplay.desktopWidth, gDisplay.desktopHeight,
                        gDisplay.desktopBpp);
      LinuxDisplay::leaveFullScreen(gDisplay.window);
   }
}

// Settles the request first (forced full screen, clamping, nearest listed mode), then rebuilds or
// reuses the window, switches the display, and fills in whichever of device context, pixel format
// and context is missing. The null handles in gDisplay drive the later steps. Returns true without
// doing anything when the settled mode is current and forceIt is false.
bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   const bool safeMode = Con::getBoolVariable("$pref::Video::safeModeOn");
   // Remembers what the caller asked for, because fullScreen may be changed below and the choice
   // of preference to save depends on the original request.
   const bool requestedFullScreen = fullScreen;

   if (!fullScreen && mFullScreenOnly)
   {
      Con::printWarning("OpenGLDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
      fullScreen = true;
   }
   if (!fullScreen && (S32(width) > gDisplay.workRight || S32(height) > gDisplay.workBottom))
   {
      Con::printWarning("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
      if (S32(width) > gDisplay.workRight)
         width = U32(gDisplay.workRight);
      if (S32(height) > gDisplay.workBottom)
         height = U32(gDisplay.workBottom);
   }
   // Checked after the clamping, so a work area with a side under 320 is refused too.
   if (width < 320 || height < 320)
   {
      Con::printWarning("OpenGLDevice::setScreenMode -- can't go smaller than 320x320!");
      return false;
   }

   if (fullScreen)
   {
      if (bpp != 16 && mFullScreenOnly)
         bpp = 16;
      // The listed mode that is nearest: the exact one, else the smallest distance.
      S32 best = -1;
      S32 bestScore = 0;
      for (U32 i = 0; i < mResolutionList.size(); ++i)
      {
         const Resolution& r = mResolutionList[i];
         if (r == Resolution(S32(width), S32(height), S32(bpp)))
         {
            best = S32(i);
            break;
         }
         // Distance is the sum of the height and width differences, plus 1 for another depth. For
         // 1000x700x32, a listed 1024x768x32 scores 68 + 24 = 92 and 800x600x32 scores 100 + 200 =
         // 300, so the first wins. Depth hardly weighs against size, and on a tie the earlier
         // entry stays.
         S32 score = std::abs(r.h - S32(height)) + std::abs(r.w - S32(width)) + (r.bpp != S32(bpp) ? 1 : 0);
         if (best < 0 || score < bestScore)
         {
            best = S32(i);
            bestScore = score;
         }
      }
      // With an empty list best is still -1 and the requested size and depth go through unchanged.
      if (best >= 0)
      {
         width = U32(mResolutionList[best].w);
         height = U32(mResolutionList[best].h);
         bpp = U32(mResolutionList[best].bpp);
      }
   }
   else
      bpp = U32(gDisplay.desktopBpp);

   const Resolution current = Video::getResolution();
   const Resolution wanted{S32(width), S32(height), S32(bpp)};
   if (!forceIt && wanted == current && fullScreen == Video::isFullScreen())
      return true;

   Con::printMessage("Setting screen mode to %dx%dx%d (%s)...", width, height, bpp, fullScreen ? "fs" : "w");

   bool flushed = false;
   // A change of depth always needs a new window and context. In safe mode any switch involving
   // full screen does as well, and only window to window reuses the old ones.
   const bool recreate = S32(bpp) != current.bpp || (safeMode && (fullScreen != Video::isFullScreen() || fullScreen));
   if (recreate)
   {
      if (gDisplay.rc)
      {
         // If the manager has already flushed the textures, they aren't flushed twice. The flag is
         // passed on to createCurrentContext below.
         if (!Video::texturesFlushedByManager())
         {
            Con::printMessage("Killing the texture manager...");
            flushTextures();
            flushed = true;
         }
         Con::printMessage("Making the rendering context not current...");
         // The context is unbound before it is deleted, and textures are flushed earlier still,
         // while it is current.
         if (!wglMakeCurrent(nullptr, nullptr))
            return false;
         Con::printMessage("Deleting the rendering context...");
         if (Con::getBoolVariable("$pref::Video::deleteContext", true) && !wglDeleteContext(gDisplay.rc))
            return false;
         gDisplay.rc = nullptr;
      }
      Con::printMessage("Releasing the device context...");
      // The handle is the window pointer, so it must be dropped before the window is destroyed.
      // Null also makes the code below acquire a new one.
      gDisplay.dc = nullptr;
      Con::printMessage("Destroying the window...");
      LinuxDisplay::destroyGameWindow();
   }
   else if (fullScreen != Video::isFullScreen() && gDisplay.window)
      Con::printMessage("Changing the window style...");

   bool newWindow = false;
   if (!gDisplay.window)
   {
      Con::printMessage("Creating a new %swindow...", fullScreen ? "full-screen " : "");
      if (!LinuxDisplay::createGameWindow(S32(width), S32(height), S32(bpp), false))
         return false;
      newWindow = true;
   }

   if (!fullScreen)
   {
      SDL_ShowWindow(gDisplay.window);
      if (gDisplay.displayFullScreen)
      {
         Con::printMessage("Changing to the desktop display settings (%dx%dx%d)...", gDisplay.desktopWidth,
                           gDisplay.desktopHeight, gDisplay.desktopBpp);
         LinuxDisplay::leaveFullScreen(gDisplay.window);
      }
      Video::setFullScreenFlag(false);
   }
   else
   {
      Con::printMessage("Changing the display settings to %dx%dx%d...", width, height, bpp);
      Platform::createCurtainWindow(S32(width), S32(height));
      SDL_SetWindowSize(gDisplay.window, S32(width), S32(height));
      // Returns zero on success. Any other value is the reason shown to the user, after the flag,
      // the preference and the display have been put back to windowed.
      S32 reason = LinuxDisplay::enterFullScreen(gDisplay.window, S32(width), S32(height), S32(bpp));
      if (reason)
      {
         Video::setFullScreenFlag(false);
         Con::setBoolVariable("$pref::Video::fullScreen", false);
         LinuxDisplay::leaveFullScreen(gDisplay.window);
         Con::printError("OpenGLDevice::setScreenMode - ChangeDisplaySettings failed.");
         LinuxDisplay::showDisplayChangeFailed(reason);
         return false;
      }
      Video::setFullScreenFlag(true);
   }
   Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());

   if (!fullScreen)
   {
      // Centred in the work area, no larger than it.
      S32 w = std::min(S32(width), gDisplay.workRight);
      S32 h = std::min(S32(height), gDisplay.workBottom);
      width = U32(w);
      height = U32(h);
      SDL_SetWindowSize(gDisplay.window, w, h);
      // Half the spare room goes on each side: an 800x600 window in a 1920x1040 work area lands at
      // 560, 220. A side that fills the area starts at 0.
      SDL_SetWindowPosition(gDisplay.window, w < gDisplay.workRight ? (gDisplay.workRight - w) / 2 : 0,
                            h < gDisplay.workBottom ? (gDisplay.workBottom - h) / 2 : 0);
   }

   bool newDC = false;
   if (!gDisplay.dc)
   {
      Con::printMessage("Acquiring a new device context...");
      gDisplay.dc = reinterpret_cast<GLDeviceContext>(gDisplay.window);
      newDC = true;
   }

   // The pixel format belongs to the window, so a reused window keeps the one it has. A new window
   // needs it set before a context can be created.
   if (newWindow)
   {
      PixelFormatDescriptor pfd;
      Platform::buildPixelFormat(pfd, bpp, 24, 8, false);
      S32 format = Platform::choosePixelFormat(gDisplay.dc, &pfd);
      if (!format)
         return false;
      wglDescribePixelFormat(gDisplay.dc, format, sizeof(pfd), &pfd);
      if (!wglSetPixelFormat(gDisplay.dc, format, &pfd))
         return false;
      Con::printMessage("Pixel format set:");
      Con::printMessage("  %d color bits, %d depth bits, %d stencil bits", pfd.cColorBits, pfd.cDepthBits, pfd.cStencilBits);
   }

   if (!gDisplay.rc && !LinuxDisplay::createCurrentContext(flushed))
      return false;
   // Rows of texture data are read as tightly packed. With GL's default alignment of 4, a 3-pixel
   // RGB row of 9 bytes would be taken as 12 and the image would skew.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   if (newDC && gGLState.swapControl)
      applyVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync"));

   Video::setCurrentResolution(Resolution(S32(width), S32(height), S32(bpp)));
   Platform::setWindowExtent(S32(width), S32(height));
   char text[48];
   std::snprintf(text, sizeof(text), "%d %d %d", width, height, bpp);
   // Saves the size actually set, after clamping or matching, but under the kind of mode
   // requested: a windowed request forced to full screen still goes to windowedRes.
   Con::setGlobalVariable(requestedFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", text);

   SDL_ShowWindow(gDisplay.window);
   SDL_RaiseWindow(gDisplay.window);

   if (repaint)
      Con::evaluateScript("resetCanvas();");
   return true;
}

bool OpenGLDevice::swapBuffers()
{
   // Drawn before the swap so that the strip is part of the frame being shown.
   LinuxPlatform::drawMenuBarStrip();
   return wglSwapBuffers(gDisplay.dc) != 0;
}

const char* OpenGLDevice::getDriverInfoText()
{
   return LinuxDisplay::driverInfoText();
}

bool OpenGLDevice::readGamma(F32& gamma)
{
   return LinuxDisplay::readWindowGamma(gamma);
}

// One 256-entry ramp serves red, green and blue alike, so the correction is neutral in colour.
bool OpenGLDevice::applyGamma(F32 gamma)
{
   U16 ramp[256];
   Video::buildGammaRamp(gamma, ramp);
   return LinuxDisplay::setGammaRamp(ramp, ramp, ramp);
}

// An interval of 1 waits for the vertical retrace and 0 swaps at once. Without the swap control
// extension nothing is called and the result is false.
bool OpenGLDevice::applyVerticalSync(bool enable)
{
   if (!gGLState.swapControl)
      return false;
   return wglSwapIntervalEXT(enable ? 1 : 0) != 0;
}
