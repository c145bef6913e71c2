// The D3D display device: a GL-to-Direct3D translation library pair ("opengl2d3d" with
// "glu2d3d") whose context entry points carry the prefix "wd3d". No such library exists on
// Linux, so the probe normally finds none; the device works with any library that speaks
// the same names.
#include "platformLinux/linuxDisplay.h"

#include "console/console.h"
#include "platform/gameInterface.h"

#include "platformLinux/linuxSDL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Probing, activation, mode changes and shutdown of the D3D device all work through the shared
// gDisplay record, which holds the window, its device context and the rendering context. The probe
// loads the library pair only to test it and unloads it again; activation releases the previous
// device's context and window, loads the pair anew and has setScreenMode build a new window and
// context. Shutdown undoes this in reverse and unloads the libraries last. The flag defined here
// is static, so it outlives any one device object and carries the result of one swap into the
// next.
bool D3DDevice::smLastSwapSucceeded = false;

namespace
{
   const char* const D3DLibrary = "opengl2d3d.dll";
   const char* const D3DGLULibrary = "glu2d3d.dll";

   bool desktopIsNot16()
   {
      return gDisplay.desktopBpp != 16;
   }
}

D3DDevice::D3DDevice()
{
   initDevice();
}

void D3DDevice::initDevice()
{
   mDeviceName = "D3D";
   WinDisplayDevice::initDevice();
}

// Returns null unless the library pair loads and also describes at least one pixel format for a
// real window. The hidden window exists only for that question, and the libraries are unloaded
// again on both outcomes because activate loads them itself.
DisplayDevice* D3DDevice::create()
{
   GLBinding::unloadLibraries();
   if (!GLBinding::loadLibraries(D3DLibrary, D3DGLULibrary))
      return nullptr;

   SDL_Window* test = SDL_CreateWindow("D3DTest", 0, 0, 320, 320, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
   bool exists = false;
   if (test)
   {
      PixelFormatDescriptor pfd;
      exists = wglDescribePixelFormat(reinterpret_cast<GLDeviceContext>(test), 1, sizeof(pfd), &pfd) != 0;
      SDL_DestroyWindow(test);
   }
   GLBinding::unloadLibraries();
   if (!exists)
      return nullptr;

   D3DDevice* device = new D3DDevice;
   DisplayDevice* openGL = Video::getDevice("OpenGL");
   // The full-screen-only limit is copied from the OpenGL device, so that device has to be
   // installed before this probe runs; Platform::initWindow probes in that order. With no OpenGL
   // device the limit is off.
   device->mFullScreenOnly = openGL && openGL->isFullScreenOnly();
   return device;
}

// Releases the old context and window before the libraries are exchanged, then builds new ones.
// Returns false as soon as the release or the mode change fails, before any preference for this
// device is written.
bool D3DDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool flushed;
   if (!LinuxDisplay::releaseForActivation(flushed, true))
      return false;

   GLBinding::unloadLibraries();
   GLBinding::loadLibraries(D3DLibrary, D3DGLULibrary);

   // forceIt is true because the window has just been destroyed: without it, a request equal to
   // the recorded mode would return early and leave no context. The context is already gone here,
   // so setScreenMode neither flushes nor resurrects textures, and that is left to the flushed
   // test below.
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;

   // Reading the ramp needs the new window. mRestoreGamma records whether the read worked, so
   // shutdown never writes back a ramp that was not read.
   mRestoreGamma = LinuxDisplay::getGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
   LinuxDisplay::printDriverInfo();
   if (flushed)
   {
      Con::printMessage("Resurrecting the texture manager...");
      if (gGame)
         gGame->textureResurrect();
   }
   GLBinding::initExtensions();

   Con::setGlobalVariable("$pref::Video::displayDevice", "D3D");
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", false);
   Con::setBoolVariable("$pref::environmentMaps", false);

   const char* vendor = LinuxDisplay::glString(GL_VENDOR);
   const char* renderer = LinuxDisplay::glString(GL_RENDERER);
   // A card counts as new when its vendor or renderer differs from the stored pair. It then gets
   // safe mode and the default workarounds, and its strings are stored so that the next activation
   // on the same card leaves the preferences alone.
   if (!Con::getBoolVariable("$DisableSystemProfiling") && !LinuxDisplay::isProfiledCard(vendor, renderer))
   {
      Con::setBoolVariable("$pref::Video::safeModeOn", true);
      LinuxDisplay::writeNewCardDefaults();
      Con::setBoolVariable("$pref::OpenGL::disableEXTFogCoord", false);
      Con::setGlobalVariable("$pref::Video::profiledVendor", vendor);
      Con::setGlobalVariable("$pref::Video::profiledRenderer", renderer);
   }
   return true;
}

// The gamma ramp goes back first, while the window still exists, and the context is made not
// current before it is deleted. The window itself is not destroyed here; releaseForActivation or
// the next mode change does that.
void D3DDevice::shutdown()
{
   if (mRestoreGamma)
      LinuxDisplay::setGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
   if (gDisplay.rc)
   {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(gDisplay.rc);
      gDisplay.rc = nullptr;
   }
   gDisplay.dc = nullptr;
   if (gDisplay.displayFullScreen || (gDisplay.force16 && desktopIsNot16()))
      LinuxDisplay::leaveFullScreen(gDisplay.window);
   GLBinding::unloadLibraries();
}

// Settles the request on a usable mode first, and only then tears down the old context and window
// and builds new ones. A false return before the teardown leaves the display as it was; a later
// one can leave it without a context.
bool D3DDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   // Remembers what the caller asked for, since fullScreen may be forced on below. The final size
   // is saved under the preference for the requested kind, so a windowed request forced to full
   // screen is still stored in windowedRes.
   const bool requestedFullScreen = fullScreen;
   if (!fullScreen && mFullScreenOnly)
   {
      Con::printWarning("D3DDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
      fullScreen = true;
   }
   // A window as large as the desktop in either direction is refused too: 1920x1080 on a 1920x1080
   // desktop gets a smaller listed mode.
   if (!fullScreen && (S32(width) >= gDisplay.desktopWidth || S32(height) >= gDisplay.desktopHeight))
   {
      Con::printWarning("D3DDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
      U32 pick = 0;
      // Searches from the end of the list for a mode smaller than the desktop both ways. If none
      // is found, pick stays 0, the work-area entry that initDevice puts first. The size test in
      // the condition stops the loop at once on an empty list, where size() - 1 would not be a
      // usable index.
      for (U32 i = mResolutionList.size() - 1; mResolutionList.size() && i >= 1; --i)
         if (mResolutionList[i].w < gDisplay.desktopWidth && mResolutionList[i].h < gDisplay.desktopHeight)
         {
            pick = i;
            break;
         }
      if (!mResolutionList.empty())
      {
         width = U32(mResolutionList[pick].w);
         height = U32(mResolutionList[pick].h);
         bpp = U32(mResolutionList[pick].bpp);
      }
   }
   if (width < 320 || height < 320)
   {
      Con::printWarning("D3DDevice::setScreenMode -- can't go smaller than %ix%i!", 320, 320);
      return false;
   }

   if (fullScreen)
   {
      S32 best = -1, bestScore = 0;
      for (U32 i = 0; i < mResolutionList.size(); ++i)
      {
         const Resolution& r = mResolutionList[i];
         if (r == Resolution(S32(width), S32(height), S32(bpp)))
         {
            best = S32(i);
            break;
         }
      }
      // Without an exact match, the nearest mode wins, but only if the request fits the work area.
      // For 1000x700x32, 1024x768x32 scores 68 + 24 = 92 and 800x600x32 scores 100 + 200 = 300, so
      // the first is taken. A different depth adds just 1, and a tie keeps the earlier entry.
      if (best < 0 && S32(width) <= gDisplay.workRight && S32(height) <= gDisplay.workBottom)
         for (U32 i = 0; i < mResolutionList.size(); ++i)
         {
            const Resolution& r = mResolutionList[i];
            S32 score = std::abs(r.h - S32(height)) + std::abs(r.w - S32(width)) + (r.bpp != S32(bpp) ? 1 : 0);
            if (best < 0 || score < bestScore)
            {
               best = S32(i);
               bestScore = score;
            }
         }
      // A request beyond the work area with no exact match falls back to the first entry.
      if (best < 0 && !mResolutionList.empty())
         best = 0;
      if (best >= 0)
      {
         width = U32(mResolutionList[best].w);
         height = U32(mResolutionList[best].h);
         bpp = U32(mResolutionList[best].bpp);
      }
   }
   else
      bpp = gDisplay.force16 ? 16 : U32(gDisplay.desktopBpp);

   const Resolution wanted{S32(width), S32(height), S32(bpp)};
   // The comparison uses the adjusted size, so an unforced request that settles on the current
   // mode costs nothing.
   if (!forceIt && wanted == Video::getResolution() && fullScreen == Video::isFullScreen())
      return true;

   Con::printMessage("Setting screen mode to %dx%dx%d (%s)...", width, height, bpp, fullScreen ? "fs" : "w");

   // Every change builds window and context anew.
   bool flushed = false;
   if (gDisplay.rc)
   {
      // Textures belong to the context and have to be flushed while it is still current. If the
      // manager has already flushed them, flushed stays false and createCurrentContext does not
      // resurrect them here.
      if (!Video::texturesFlushedByManager())
      {
         Con::printMessage("Killing the texture manager...");
         if (gGame)
            gGame->textureFlush();
         flushed = true;
      }
      if (!LinuxDisplay::releaseContext(true, "Making the rendering context not current...", "Deleting the rendering context..."))
         return false;
   }
   Con::printMessage("Releasing the device context...");
   gDisplay.dc = nullptr;
   Con::printMessage("Destroying the window...");
   LinuxDisplay::destroyGameWindow();

   Con::printMessage("Creating a new %swindow...", fullScreen ? "full-screen " : "");
   // The window is made as an ordinary one even for full screen; enterFullScreen switches it
   // afterwards, so that a refusal can be reported with its reason.
   if (!LinuxDisplay::createGameWindow(S32(width), S32(height), S32(bpp), false))
      return false;

   if (fullScreen)
   {
      Con::printMessage("Changing the display settings to %dx%dx%d...", width, height, bpp);
      S32 reason = LinuxDisplay::enterFullScreen(gDisplay.window, S32(width), S32(height), S32(bpp));
      if (reason)
      {
         // Both the flag and the preference fall back to windowed, so the next start does not ask
         // for the refused full-screen mode again.
         Video::setFullScreenFlag(false);
         Con::setBoolVariable("$pref::Video::fullScreen", false);
         Con::printError("D3DDevice::setScreenMode - ChangeDisplaySettings failed.");
         LinuxDisplay::showDisplayChangeFailed(reason);
         return false;
      }
      Video::setFullScreenFlag(true);
   }
   else
   {
      Video::setFullScreenFlag(false);
      // Centred in the work area, not clamped.
      SDL_SetWindowPosition(gDisplay.window, (gDisplay.workRight - S32(width)) / 2, (gDisplay.workBottom - S32(height)) / 2);
   }
   Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());

   Con::printMessage("Acquiring a new device context...");
   // The device context is the SDL window pointer under another type, which is why it is cleared
   // whenever the window is destroyed.
   gDisplay.dc = reinterpret_cast<GLDeviceContext>(gDisplay.window);

   PixelFormatDescriptor pfd;
   std::memset(&pfd, 0, sizeof(pfd));
   // Takes format 1 directly, the same one the probe asked about, without a search through
   // choosePixelFormat.
   wglDescribePixelFormat(gDisplay.dc, 1, sizeof(pfd), &pfd);
   if (!wglSetPixelFormat(gDisplay.dc, 1, &pfd))
      return false;
   Con::printMessage("Pixel format set:");
   Con::printMessage("  %d color bits, %d depth bits, %d stencil bits", pfd.cColorBits, pfd.cDepthBits, pfd.cStencilBits);

   if (!LinuxDisplay::createCurrentContext(flushed))
      return false;

   // Recorded only once the context is current, so a failure above leaves the earlier resolution
   // on record.
   Video::setCurrentResolution(wanted);
   char text[48];
   // Writes the "w h bpp" form that Platform::initDisplay reads back at the next start, such as
   // "1024 768 32".
   std::snprintf(text, sizeof(text), "%d %d %d", width, height, bpp);
   Con::setGlobalVariable(requestedFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", text);

   SDL_ShowWindow(gDisplay.window);
   SDL_RaiseWindow(gDisplay.window);
   if (repaint)
      Con::evaluateScript("resetCanvas();");
   return true;
}

bool D3DDevice::swapBuffers()
{
   if (!smLastSwapSucceeded)
   {
      smLastSwapSucceeded = wglSwapBuffers(gDisplay.dc) != 0;
      return smLastSwapSucceeded;
   }
   // The translation library reports a lost device through its context copy.
   smLastSwapSucceeded = wglCopyContext(nullptr, nullptr, 0) != 0;
   if (!smLastSwapSucceeded)
   {
      if (Con::isFunction("detachMenuBars"))
         Con::executeFunctionArgs(1, "detachMenuBars");
      // Script gets the chance to take its menu bars off before the device is rebuilt and to put
      // them back afterwards; either step is skipped when script does not define the function.
      Video::reactivate(true);
      if (Con::isFunction("attachMenuBars"))
         Con::executeFunctionArgs(1, "attachMenuBars");
   }
   return smLastSwapSucceeded;
}

const char* D3DDevice::getDriverInfoText()
{
   return LinuxDisplay::driverInfoText();
}

bool D3DDevice::readGamma(F32& gamma)
{
   return LinuxDisplay::readWindowGamma(gamma);
}

// Accepts any gamma without changing the ramp.
bool D3DDevice::applyGamma(F32)
{
   return true;
}

// Reports that vertical sync cannot be set, in line with $SwapIntervalSupported, which activate
// sets to false.
bool D3DDevice::applyVerticalSync(bool)
{
   return false;
}
