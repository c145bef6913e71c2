// The video manager: the installed display devices, the selection rules, the current mode,
// gamma, window focus handling, and the "Video" script functions.
#include "platform/platformVideo.h"

#include "console/console.h"
#include "game/demoGame.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

//-----------------------------------------------------------------------------
// DisplayDevice
//-----------------------------------------------------------------------------

DisplayDevice::DisplayDevice() : mDeviceName(nullptr), mFullScreenOnly(false) {}

DisplayDevice::~DisplayDevice() {}

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
   // The full screen flag is passed on unchanged, so a resolution change stays in the current kind
   // of mode.
   return setScreenMode(width, height, bpp, Video::isFullScreen(), false, true);
}

bool DisplayDevice::switchFullScreenMode()
{
   // Size and depth come from the manager's record of the current mode; only the full screen flag
   // is inverted.
   Resolution res = Video::getResolution();
   return setScreenMode(res.w, res.h, res.bpp, !Video::isFullScreen(), false, true);
}

// Drops modes from the stored list itself, so prevRes and nextRes no longer see them either. A
// mode goes when either side is over the limit: with clipHigh, 1280x720 is removed for its width,
// while 1152x864 stays.
void DisplayDevice::filterResolutions(bool clipHigh, bool only16)
{
   // Walks from the end so that an erase moves only entries already visited. The index is signed
   // so the loop can pass 0 and also copes with an empty list.
   for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; --i)
   {
      const Resolution& r = mResolutionList[i];
      if ((clipHigh && (r.w > 1152 || r.h > 864)) || (only16 && r.bpp == 32))
         mResolutionList.erase(U32(i));
   }
}

// Filters by the two preferences first, then joins what is left as "w h bpp" entries separated by
// tabs. Gives null, not an empty text, when no mode remains; the script function turns that into
// "".
const char* DisplayDevice::getResolutionList()
{
   filterResolutions(Con::getBoolVariable("$pref::Video::clipHigh"), Con::getBoolVariable("$pref::Video::only16"));
   if (mResolutionList.empty())
      return nullptr;
   std::string text;
   char entry[48];
   for (const Resolution& r : mResolutionList)
   {
      std::snprintf(entry, sizeof(entry), "%d %d %d\t", r.w, r.h, r.bpp);
      text += entry;
   }
   // Each entry ends with a tab, so the last one is cut off. The text cannot be empty here because
   // an empty list has already returned.
   text.pop_back();
   char* buffer = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

//-----------------------------------------------------------------------------
// Manager state
//-----------------------------------------------------------------------------

namespace
{
   // Owns the installed devices: destroy and removeDevice delete them. gCurrent points at one of
   // these entries or is null.
   Vector<DisplayDevice*> gDevices;
   DisplayDevice* gCurrent = nullptr;
   // Set while a frame from swapBuffersLater is drawn but not yet swapped; presentFrame clears it.
   bool gFramePending = false;
   Resolution gCurrentRes;
   bool gFullScreen = false;
   // While set, deactivate and reactivate return at once, so a focus change arriving during a
   // device call cannot shut down or activate the device a second time.
   bool gModeChangeGuard = false;
   // Remembers that setDevice flushed the textures. It stays set when an activation fails, so the
   // next one that succeeds brings them back.
   bool gTexturesFlushed = false;
   bool gReactivating = false;
   bool gDeactivated = false;
   // Offset added to the base gamma, from -0.5 to 0.5; see setGammaSetting.
   F32  gGammaCorrection = 0.0f;
   // The device's own gamma, with -1 meaning not read yet.
   F32  gBaseGamma = -1.0f;

   /// Sets the guard for the duration of one device call.
   struct Guard
   {
      // Any waiting frame is swapped before the flag goes up, while the device is still in its old
      // mode. The flag is a plain bool and not a counter, so guards must not be nested: the end of
      // an inner one would lift the protection of the outer one.
      Guard()
      {
         Video::presentFrame();
         gModeChangeGuard = true;
      }
      ~Guard() { gModeChangeGuard = false; }
   };

   // Names are compared with case, and the first match wins; -1 when there is none.
   S32 indexOf(const char* name)
   {
      for (U32 i = 0; i < gDevices.size(); ++i)
         if (!std::strcmp(gDevices[i]->getName(), name))
            return S32(i);
      return -1;
   }

   void removeDevice(const char* name)
   {
      S32 index = indexOf(name);
      if (index < 0)
         return;
      // The current pointer is cleared before the delete so that it cannot be left pointing at a
      // freed device.
      if (gCurrent == gDevices[index])
         gCurrent = nullptr;
      delete gDevices[index];
      gDevices.erase(U32(index));
   }

   /// The mode saved in the resolution preference of the requested kind of mode.
   Resolution preferredResolution(bool fullScreen)
   {
      Resolution res;
      const char* pref = Con::getGlobalVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
      // A preference with fewer than three numbers leaves the remaining fields as the Resolution
      // constructor set them.
      std::sscanf(pref, "%d %d %d", &res.w, &res.h, &res.bpp);
      return res;
   }

   // Reads the device's gamma once and keeps it. Callers ask before they apply a gamma of their
   // own; reading again afterwards would take the corrected value for the base and add the offset
   // twice.
   bool knowBaseGamma()
   {
      if (gBaseGamma != -1.0f)
         return true;
      F32 gamma;
      if (gCurrent && gCurrent->readGamma(gamma))
      {
         gBaseGamma = gamma;
         return true;
      }
      return false;
   }
}

DisplayDevice* Video::getCurrentDevice() { return gCurrent; }
// Apart from resetState, this is the only place that writes the current mode. The manager's own
// mode functions do not record the result, so the code that carries out a change has to report it
// here and through setFullScreenFlag.
void Video::setCurrentResolution(const Resolution& res) { gCurrentRes = res; }
void Video::setFullScreenFlag(bool fullScreen) { gFullScreen = fullScreen; }
bool Video::texturesFlushedByManager() { return gTexturesFlushed; }
bool Video::isReactivating() { return gReactivating; }
bool Video::isDeactivated() { return gDeactivated; }
Resolution Video::getResolution() { return gCurrentRes; }
bool Video::isFullScreen() { return gFullScreen; }
F32 Video::getGammaCorrectionOffset() { return gGammaCorrection; }

// Resets the recorded mode, focus flags and gamma, which also makes the base gamma be read anew.
// The device list and the current device are left alone.
void Video::resetState()
{
   gCurrentRes = Resolution(0, 0, 0);
   gFullScreen = false;
   gDeactivated = false;
   gReactivating = false;
   gGammaCorrection = 0.0f;
   gBaseGamma = -1.0f;
}

void Video::init()
{
   // Starting means emptying the device list, so devices have to be installed after this call.
   destroy();
}

void Video::destroy()
{
   if (gCurrent)
   {
      // The guard presents a waiting frame, which needs the current device, so this block must
      // come before gCurrent is cleared and the devices are deleted.
      Guard guard;
      gCurrent->shutdown();
   }
   gCurrent = nullptr;
   for (DisplayDevice* device : gDevices)
      delete device;
   gDevices.clear();
}

// Takes ownership of the device, which must come from new because the manager deletes it. Nothing
// is activated here.
bool Video::installDevice(DisplayDevice* device)
{
   if (!device)
      return false;
   gDevices.push_back(device);
   return true;
}

DisplayDevice* Video::getDevice(const char* name)
{
   S32 index = indexOf(name);
   return index < 0 ? nullptr : gDevices[index];
}

const char* Video::getDeviceList()
{
   if (gDevices.empty())
      return nullptr;
   std::string text;
   for (DisplayDevice* device : gDevices)
   {
      if (!text.empty())
         text += '\t';
      text += device->getName();
   }
   char* buffer = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

// Shuts down the current device, lets the preferences replace the requested one, then activates
// the result. A replacement is made by calling setDevice again with the other name and the mode
// saved in the preferences, not the width, height and depth passed in.
bool Video::setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   const bool wantOpenGL = !strcasecmp(name, "OpenGL");
   const bool wantD3D = !strcasecmp(name, "D3D");
   const bool allowD3D = Con::getBoolVariable("$pref::Video::allowD3D");
   const bool allowOpenGL = Con::getBoolVariable("$pref::Video::allowOpenGL");

   // An unknown name is refused before anything is touched, so the current device keeps running.
   if (indexOf(name) < 0)
   {
      Con::printWarning("\"%s\" display device not found!", name);
      return false;
   }
   const bool haveOpenGL = indexOf("OpenGL") >= 0;
   const bool haveD3D = indexOf("D3D") >= 0;

   presentFrame();
   if (gCurrent)
   {
      Con::printMessage("Deactivating the previous display device...");
      // Textures are flushed while the old device is still up, since they belong to its GL
      // context. If setDevice then calls itself, gCurrent is already null and this block is
      // skipped, but the flag still leads to the restore.
      if (gGame)
         gGame->textureFlush();
      gTexturesFlushed = true;
      gCurrent->shutdown();
      gCurrent = nullptr;
   }

   // Device preferences: which devices this card may use.
   if (haveOpenGL && !allowOpenGL && (!wantOpenGL || haveD3D))
   {
      // OpenGL is not allowed. A request for it goes to D3D, which the condition above has shown
      // to exist; a request for another device just removes OpenGL from the list. When OpenGL is
      // the only one of the two, this branch is not taken and it is used anyway.
      if (wantOpenGL)
      {
         Resolution res = preferredResolution(fullScreen);
         return setDevice("D3D", res.w, res.h, res.bpp, fullScreen);
      }
      removeDevice("OpenGL");
   }
   else if (haveD3D && allowD3D)
   {
      // With both devices usable, the first request for OpenGL is turned into D3D unless
      // preferOpenGL is set. appliedPref is stored before the nested call, so this happens once
      // and a later request for OpenGL is honoured.
      if (wantOpenGL && !Con::getBoolVariable("$pref::Video::preferOpenGL") &&
          !Con::getBoolVariable("$pref::Video::appliedPref"))
      {
         Con::setBoolVariable("$pref::Video::appliedPref", true);
         Resolution res = preferredResolution(fullScreen);
         return setDevice("D3D", res.w, res.h, res.bpp, fullScreen);
      }
      Con::setBoolVariable("$pref::Video::appliedPref", true);
   }
   else if (haveD3D)
   {
      // D3D is installed but not allowed: a request for it goes to OpenGL, and the nested call
      // then removes D3D. If OpenGL is not installed, the nested call warns and returns false.
      if (wantD3D)
      {
         Resolution res = preferredResolution(fullScreen);
         return setDevice("OpenGL", res.w, res.h, res.bpp, fullScreen);
      }
      removeDevice("D3D");
   }
   else
      Con::setBoolVariable("$pref::Video::appliedPref", true);

   Con::printMessage("Activating the %s display device...", name);
   gCurrent = getDevice(name);
   bool result = false;
   if (gCurrent)
   {
      Guard guard;
      result = gCurrent->activate(width, height, bpp, fullScreen);
   }
   gDeactivated = false;

   if (result)
   {
      if (gTexturesFlushed)
      {
         if (gGame)
            gGame->textureResurrect();
         gTexturesFlushed = false;
      }
      // The base must be known before the offset is applied, so a device whose gamma cannot be
      // read is left as it is.
      if (knowBaseGamma())
         gCurrent->applyGamma(gBaseGamma + gGammaCorrection);
      Con::evaluateScript("resetCanvas();");
   }

   S32 maxTexture = dgl::getMaxTextureSize();
   if (maxTexture < 1)
      Con::printWarning("Max Texture Size reported as: %d !", maxTexture);
   else
      Con::printMessage("Max Texture Size reported as: %d", maxTexture);
   return result;
}

bool Video::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   if (!gCurrent)
      return false;
   Guard guard;
   // A zero width or height becomes 320 and a zero depth 16.
   return gCurrent->setScreenMode(width ? width : 320, height ? height : 320, bpp ? bpp : 16, fullScreen, false, true);
}

bool Video::setResolution(U32 width, U32 height, U32 bpp)
{
   if (!gCurrent)
      return false;
   Guard guard;
   // A depth of 0 means keep the current one; setRes relies on this.
   return gCurrent->setResolution(width, height, bpp ? bpp : U32(gCurrentRes.bpp));
}

bool Video::toggleFullScreen()
{
   if (!gCurrent)
      return false;
   Guard guard;
   return gCurrent->switchFullScreenMode();
}

bool Video::prevRes()
{
   if (!gCurrent || gCurrent->mResolutionList.empty())
      return false;
   const Vector<Resolution>& list = gCurrent->mResolutionList;
   U32 pick = 0;
   // Searches from the end for a mode of the same depth, no wider and of different height. With
   // 640x480, 800x600 and 1024x768 and the last one current, it picks 800x600. This relies on the
   // list running from small to large. Index 0 is the fallback, so the loop stops at 1, which also
   // keeps the unsigned index from wrapping.
   for (U32 i = list.size() - 1; i >= 1; --i)
      if (list[i].bpp == gCurrentRes.bpp && list[i].w <= gCurrentRes.w && list[i].h != gCurrentRes.h)
      {
         pick = i;
         break;
      }
   Resolution res = list[pick];
   // The fallback entry was not checked for depth, so a mode of another depth is refused here.
   if (res.bpp != gCurrentRes.bpp)
      return false;
   Guard guard;
   return gCurrent->setResolution(res.w, res.h, res.bpp);
}

bool Video::nextRes()
{
   if (!gCurrent || gCurrent->mResolutionList.empty())
      return false;
   const Vector<Resolution>& list = gCurrent->mResolutionList;
   U32 pick = list.size() - 1;
   // Mirror of prevRes: searches upwards, with the last entry as the fallback. At the largest mode
   // nothing matches, and that same mode is set again if its depth fits.
   for (U32 i = 0; i + 1 < list.size(); ++i)
      if (list[i].bpp == gCurrentRes.bpp && list[i].w >= gCurrentRes.w && list[i].h != gCurrentRes.h)
      {
         pick = i;
         break;
      }
   Resolution res = list[pick];
   if (res.bpp != gCurrentRes.bpp)
      return false;
   Guard guard;
   return gCurrent->setResolution(res.w, res.h, res.bpp);
}

bool Video::swapBuffers()
{
   presentFrame();
   return gCurrent && gCurrent->swapBuffers();
}

// Puts off the swap: the GL commands are sent off now, and the buffers are swapped by the next
// presentFrame. Presenting first means at most one frame is ever waiting.
void Video::swapBuffersLater()
{
   presentFrame();
   if (!gCurrent)
      return;
   glFlush();
   gFramePending = true;
}

bool Video::presentFrame()
{
   if (!gFramePending)
      return false;
   // Cleared before the swap, so a frame is presented once, and dropped if the device has gone.
   gFramePending = false;
   if (!gCurrent)
      return false;
   gCurrent->swapBuffers();
   glFinish();
   return true;
}

const char* Video::getDriverInfo()
{
   return gCurrent ? gCurrent->getDriverInfoText() : nullptr;
}

bool Video::getGammaCorrection(F32& gamma)
{
   return gCurrent && gCurrent->readGamma(gamma);
}

bool Video::setGammaCorrection(F32 gamma)
{
   return gCurrent && gCurrent->applyGamma(gamma);
}

bool Video::setVerticalSync(bool enable)
{
   return gCurrent && gCurrent->applyVerticalSync(enable);
}

const char* Video::getResolutionList()
{
   return gCurrent ? gCurrent->getResolutionList() : nullptr;
}

// Entry i is (i / 256) to the power gamma, scaled to 65535 and cut to a whole number. With gamma
// 1, entry 128 is 32767 and entry 255 is 65279.
void Video::buildGammaRamp(F32 gamma, U16 ramp[256])
{
   for (S32 i = 0; i < 256; ++i)
      ramp[i] = U16(std::pow(F64(i) / 256.0, F64(gamma)) * 65535.0);
}

// Inverse of buildGammaRamp: solves each entry for its exponent and averages them. An entry 128 of
// 16383 is about a quarter, and log(1/4) / log(1/2) gives 2. Leaves gamma untouched when it
// returns false.
bool Video::gammaOfRamp(const U16 ramp[256], F32& gamma)
{
   F64 sum = 0.0;
   S32 samples = 0;
   for (S32 i = 1; i < 256; ++i)
   {
      const U16 v = ramp[i];
      // Entries at either end are skipped: 0 has no logarithm, and 65535 may be a clipped value
      // that would count as gamma 0. Index 0 is left out for the same reason as a zero entry.
      if (v == 0 || v == 65535)
         continue;
      sum += std::log(F64(v) / 65535.0) / std::log(F64(i) / 256.0);
      ++samples;
   }
   // A ramp of only 0 and 65535 says nothing about the gamma.
   if (!samples)
      return false;
   gamma = F32(sum / samples);
   return true;
}

void Video::setGammaSetting(F32 g)
{
   g = std::clamp(g, 0.0f, 1.0f);
   // The setting runs against the offset: 0.5 gives 0, and 0.8 gives -0.3, so a base of 1.0 is
   // applied as 0.7.
   F32 correction = 0.5f - g;
   if (correction != gGammaCorrection && gCurrent && knowBaseGamma())
      gCurrent->applyGamma(gBaseGamma + correction);
   // Stored even when no device could take it; setDevice and reactivate add it later.
   gGammaCorrection = correction;
}

void Video::deactivate(bool force)
{
   if (gModeChangeGuard)
      return;
   // A window that loses focus keeps its device unless force is set; full screen gives it up and
   // is minimised.
   const bool act = force || gFullScreen;
   presentFrame();
   Game::deactivate(act);
   if (gCurrent && act)
   {
      Guard guard;
      // Flush before shutdown, as in setDevice, while the context still exists.
      if (gGame)
         gGame->textureFlush();
      gCurrent->shutdown();
      Platform::minimizeWindow();
   }
   gDeactivated = true;
}

void Video::reactivate(bool force)
{
   if (gModeChangeGuard)
      return;
   if (gCurrent && (force || gFullScreen))
   {
      Guard guard;
      // Lets code running inside activate tell, through isReactivating, a return to the old mode
      // from a new activation.
      gReactivating = true;
      gCurrent->activate(gCurrentRes.w, gCurrentRes.h, gCurrentRes.bpp, gFullScreen);
      gReactivating = false;
      gDeactivated = false;
      // Textures can be rebuilt only once the device is active again, and Game::reactivate follows
      // last for the same reason.
      if (gGame)
         gGame->textureResurrect();
      // Uses only a base already known and does not read one here.
      if (gBaseGamma != -1.0f)
         gCurrent->applyGamma(gBaseGamma + gGammaCorrection);
   }
   Game::reactivate();
}

//-----------------------------------------------------------------------------
// Script functions
//-----------------------------------------------------------------------------

namespace
{
   const char* formatResolution(S32 w, S32 h, S32 bpp)
   {
      // Room for 15 characters: "1920 1080 32" takes 12. Longer text is cut short.
      char* buffer = Con::allocReturnBuffer(16);
      std::snprintf(buffer, 16, "%d %d %d", w, h, bpp);
      return buffer;
   }

   DisplayDevice* namedDevice(const char* name)
   {
      DisplayDevice* device = Video::getDevice(name);
      if (!device)
         Con::printWarning("\"%s\" display device not found!", name);
      return device;
   }
}

ConsoleFunctionGroupBegin(Video, "Video control functions.");

ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "setDisplayDevice(deviceName, [width], [height], [bpp], [fullScreen]) Activates the "
                "named display device; omitted values keep the current mode.")
{
   Resolution res = Video::getResolution();
   // argv[0] is the function's name, so argc > 2 means that a width was given.
   U32 width = argc > 2 ? U32(dAtoi(argv[2])) : U32(res.w);
   U32 height = argc > 3 ? U32(dAtoi(argv[3])) : U32(res.h);
   U32 bpp = argc > 4 ? U32(dAtoi(argv[4])) : U32(res.bpp);
   bool fullScreen = argc > 5 ? dAtob(argv[5]) : Video::isFullScreen();
   return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "setScreenMode(width, height, bpp, fullScreen)")
{
   return Video::setScreenMode(U32(dAtoi(argv[1])), U32(dAtoi(argv[2])), U32(dAtoi(argv[3])), dAtob(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "toggleFullScreen() Switches between windowed and full screen.")
{
   return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "isFullScreen() True while the display is in full screen.")
{
   return Video::isFullScreen();
}

ConsoleFunction(switchBitDepth, bool, 1, 1, "switchBitDepth() Switches between 16 and 32 bits per pixel (full screen only).")
{
   if (!Video::isFullScreen())
   {
      Con::printWarning("Can only switch bit depth in full-screen mode!");
      return false;
   }
   Resolution res = Video::getResolution();
   // 16 becomes 32, and any other depth becomes 16.
   return Video::setResolution(res.w, res.h, res.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "prevResolution() Steps to the next smaller mode of the current depth.")
{
   return Video::prevRes();
}

ConsoleFunction(nextResolution, bool, 1, 1, "nextResolution() Steps to the next larger mode of the current depth.")
{
   return Video::nextRes();
}

ConsoleFunction(getRes, const char*, 1, 1, "getRes() The current mode as \"width height bpp\".")
{
   Resolution res = Video::getResolution();
   return formatResolution(res.w, res.h, res.bpp);
}

ConsoleFunction(setRes, bool, 3, 4, "setRes(width, height, [bpp]) Changes the resolution; bpp 16 or 32, else the current depth.")
{
   U32 bpp = 0;
   if (argc == 4)
   {
      bpp = U32(dAtoi(argv[3]));
      // An unsupported depth such as 24 becomes 0, which Video::setResolution reads as the current
      // depth.
      if (bpp != 16 && bpp != 32)
         bpp = 0;
   }
   return Video::setResolution(U32(dAtoi(argv[1])), U32(dAtoi(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "getDesktopResolution() \"width height bpp\" of the desktop.")
{
   Platform::DesktopInfo info;
   Platform::getDesktopInfo(&info);
   return formatResolution(info.width, info.height, info.colorDepth);
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "getDisplayDeviceList() The display device names, tab separated.")
{
   const char* list = Video::getDeviceList();
   return list ? list : "";
}

ConsoleFunction(getResolutionList, const char*, 2, 2, "getResolutionList(deviceName) The device's modes, \"w h bpp\" tab separated.")
{
   DisplayDevice* device = namedDevice(argv[1]);
   if (!device)
      return "";
   const char* list = device->getResolutionList();
   return list ? list : "";
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "getVideoDriverInfo() Vendor, renderer, version and extensions, tab separated.")
{
   const char* info = Video::getDriverInfo();
   return info ? info : "";
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "isDeviceFullScreenOnly(deviceName)")
{
   DisplayDevice* device = namedDevice(argv[1]);
   return device && device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "videoSetGammaCorrection(gamma) 0 to 1; 0.5 keeps the device's gamma.")
{
   Video::setGammaSetting(F32(dAtof(argv[1])));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "setVerticalSync(enable) Waits for the vertical retrace on every swap.")
{
   return Video::setVerticalSync(dAtob(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1, "minimizeWindow() Minimises the game window.")
{
   Platform::minimizeWindow();
}

ConsoleFunction(restoreWindow, void, 1, 1, "restoreWindow() Restores the game window.")
{
   Platform::restoreWindow();
}

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "initDisplayDeviceInfo() Reads the primary display adapter's ids into $PCI_VEN and $PCI_DEV.")
{
   Platform::initDisplayDeviceInfo();
}

ConsoleFunctionGroupEnd(Video);
