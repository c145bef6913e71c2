// Opening the display: the device probes, the device chosen by the preferences, the
// desktop facts, pixel formats, and the pieces of window and mode handling that the display
// devices share (over SDL).
#include "platformLinux/linuxDisplay.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformMenu.h"
#include "platform/platformMessageBox.h"
#include "platform/platformString.h"
#include "platformLinux/linuxWindow.h"

#include "platformLinux/linuxSDL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

// Start-up runs from initWindow, which starts video, reads the desktop and probes the devices, to
// initDisplay, which reads the preferred mode and tries devices until one accepts it. The chosen
// device then calls back into the shared helpers here to make the window, switch modes and create
// or release the context. They all meet in this one record, whose handles are cleared as the
// things they name go away. Release follows a fixed order: textures, context, device context,
// window. The rest reads the adapter ids from sysfs and answers a texture limit query.
LinuxDisplayState gDisplay;

// Fills in the facts of display 0, which the devices need for their mode lists and size checks. If
// the desktop mode cannot be read, the earlier values stay.
void LinuxDisplay::readDesktop()
{
   SDL_DisplayMode mode;
   if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
   {
      gDisplay.desktopWidth = mode.w;
      gDisplay.desktopHeight = mode.h;
      // SDL_BITSPERPIXEL gives 24 for 32-bit pixels with an unused byte.
      gDisplay.desktopBpp = SDL_BYTESPERPIXEL(mode.format) * 8;
   }
   SDL_Rect work;
   if (SDL_GetDisplayUsableBounds(0, &work) == 0)
   {
      // These are the right and bottom edges, not the width and height: a 64-pixel panel on the
      // left gives x = 64, w = 1856 and workRight = 1920.
      gDisplay.workRight = work.x + work.w;
      gDisplay.workBottom = work.y + work.h;
   }
   else
   {
      gDisplay.workRight = gDisplay.desktopWidth;
      gDisplay.workBottom = gDisplay.desktopHeight;
   }
}

SDL_Window* LinuxDisplay::createGameWindow(S32 width, S32 height, S32 bpp, bool fullScreen)
{
   // X fixes a window's visual when it is made: the pixel format is chosen here.
   const bool sixteen = bpp == 16;
   // SDL applies these attributes to windows made afterwards, so they have to precede
   // createMainWindow. 16-bit colour is split 5-6-5; any other depth asks for 8 bits a channel.
   SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteen ? 5 : 8);
   SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteen ? 6 : 8);
   SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteen ? 5 : 8);
   SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
   SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
   // The engine reads GL_EXTENSIONS as one string through glGetString, which a core profile no
   // longer allows.
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
   // The window layer owns the main window; the display devices make and drop it.
   gDisplay.window = Platform::createMainWindow(width, height, fullScreen);
   return gDisplay.window;
}

// Does nothing without a window. The menu bar goes before the window, and the full-screen flag is
// cleared because it described the window that is gone.
void LinuxDisplay::destroyGameWindow()
{
   if (!gDisplay.window)
      return;
   Platform::destroyMenuBar();
   Platform::destroyMainWindow();
   gDisplay.window = nullptr;
   gDisplay.displayFullScreen = false;
}

// Lists the modes of display 0 and passes over those SDL cannot describe. Modes that differ only
// in refresh rate come out as equal entries, which initDevice filters.
Vector<Resolution> LinuxDisplay::displayModes()
{
   Vector<Resolution> modes;
   const int count = SDL_GetNumDisplayModes(0);
   for (int i = 0; i < count; ++i)
   {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) == 0)
         modes.push_back(Resolution(mode.w, mode.h, SDL_BYTESPERPIXEL(mode.format) * 8));
   }
   return modes;
}

// Returns 0 on success, 1 when no suitable mode exists and 2 when the switch was refused;
// showDisplayChangeFailed turns the last two into text. With a null window it only checks that a
// mode exists.
S32 LinuxDisplay::enterFullScreen(SDL_Window* window, S32 width, S32 height, S32 bpp)
{
   SDL_DisplayMode wanted;
   // Zero format and refresh rate leave those two to SDL, which prefers the desktop's, so the mode
   // is sought by width and height.
   std::memset(&wanted, 0, sizeof(wanted));
   wanted.w = width;
   wanted.h = height;
   SDL_DisplayMode closest;
   if (!SDL_GetClosestDisplayMode(0, &wanted, &closest))
      return 1;
   if (!window)
      return 0;
   // A refused change is tried again, a bounded number of times.
   for (S32 attempt = 0; attempt < 3; ++attempt)
   {
      // Waits only before the second and third tries, so a mode that is refused throughout blocks
      // the caller for about one second.
      if (attempt)
         SDL_Delay(500);
      if (SDL_SetWindowDisplayMode(window, &closest) == 0 &&
          SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0)
      {
         gDisplay.displayFullScreen = true;
         return 0;
      }
   }
   return 2;
}

// Clears the flag even without a window, so the record never claims a full-screen mode that no
// window holds.
void LinuxDisplay::leaveFullScreen(SDL_Window* window)
{
   if (window)
      SDL_SetWindowFullscreen(window, 0);
   gDisplay.displayFullScreen = false;
}

void LinuxDisplay::showDisplayChangeFailed(S32 reason)
{
   Platform::showInfoBox("Display Change Failed", reason == 1 ? "The specified mode is not supported by this device."
                                                              : "Hardware failed to switch to the specified mode.");
}

// Each array must have room for 256 entries, the size of an SDL gamma ramp. Without a window the
// call fails and the arrays are not touched.
bool LinuxDisplay::getGammaRamp(U16* red, U16* green, U16* blue)
{
   return gDisplay.window && SDL_GetWindowGammaRamp(gDisplay.window, red, green, blue) == 0;
}

bool LinuxDisplay::setGammaRamp(const U16* red, const U16* green, const U16* blue)
{
   return gDisplay.window && SDL_SetWindowGammaRamp(gDisplay.window, red, green, blue) == 0;
}

// Works the gamma out from the red ramp alone; green and blue are read only because the call fills
// all three.
bool LinuxDisplay::readWindowGamma(F32& gamma)
{
   U16 ramp[3][256];
   return getGammaRamp(ramp[0], ramp[1], ramp[2]) && Video::gammaOfRamp(ramp[0], gamma);
}

// Makes the context not current before deleting it. gDisplay.rc is cleared only when every step
// has worked, so after a failure the handle is still there. A null message leaves out its line of
// output.
bool LinuxDisplay::releaseContext(bool deleteIt, const char* notCurrentLine, const char* deleteLine)
{
   if (notCurrentLine)
      Con::printMessage("%s", notCurrentLine);
   if (!wglMakeCurrent(nullptr, nullptr))
      return false;
   if (deleteIt)
   {
      if (deleteLine)
         Con::printMessage("%s", deleteLine);
      if (!wglDeleteContext(gDisplay.rc))
         return false;
   }
   gDisplay.rc = nullptr;
   return true;
}

void LinuxDisplay::printDriverInfo()
{
   Con::printMessage("OpenGL driver information:");
   if (const GLubyte* vendor = glGetString(GL_VENDOR))
      Con::printMessage("  Vendor: %s", reinterpret_cast<const char*>(vendor));
   if (const GLubyte* renderer = glGetString(GL_RENDERER))
      Con::printMessage("  Renderer: %s", reinterpret_cast<const char*>(renderer));
   if (const GLubyte* version = glGetString(GL_VERSION))
      Con::printMessage("  Version: %s", reinterpret_cast<const char*>(version));
}

// Gives an empty string instead of null, which glGetString returns when it fails, so callers can
// compare or join the result directly.
const char* LinuxDisplay::glString(GLenum name)
{
   const GLubyte* s = glGetString(name);
   return s ? reinterpret_cast<const char*>(s) : "";
}

// Both strings must match exactly, so a driver update that changes the renderer text makes the
// same card count as new.
bool LinuxDisplay::isProfiledCard(const char* vendor, const char* renderer)
{
   return !std::strcmp(vendor, Con::getGlobalVariable("$pref::Video::profiledVendor")) &&
          !std::strcmp(renderer, Con::getGlobalVariable("$pref::Video::profiledRenderer"));
}

void LinuxDisplay::writeNewCardDefaults()
{
   Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", false);
   Con::setBoolVariable("$pref::OpenGL::disableSubImage", false);
   Con::setBoolVariable("$pref::OpenGL::noEnvColor", true);
   Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", false);
   Con::setBoolVariable("$pref::Interior::lockArrays", true);
   Con::setBoolVariable("$pref::TS::skipFirstFog", false);
}

// Clears the way for another device: textures first, while their context is still current, then
// the context, then the window. flushed tells the caller that it must resurrect the textures once
// a new context exists. With neither context nor window it succeeds at once.
bool LinuxDisplay::releaseForActivation(bool& flushed, bool verbose)
{
   flushed = false;
   if (gDisplay.rc)
   {
      if (verbose)
         Con::printMessage("Killing the texture manager...");
      if (gGame)
         gGame->textureFlush();
      flushed = true;
      if (!releaseContext(true, verbose ? "Making the rendering context not current..." : nullptr,
                          verbose ? "Deleting the rendering context ..." : nullptr))
         return false;
   }
   if (gDisplay.window)
   {
      if (verbose)
         Con::printMessage("Releasing the device context...");
      gDisplay.dc = nullptr;
      if (verbose)
         Con::printMessage("Destroying the window...");
      destroyGameWindow();
   }
   gDisplay.dc = nullptr;
   return true;
}

// Needs gDisplay.dc set to the new window. If the context is made but cannot become current, it
// stays in gDisplay.rc, where a later release can find and delete it.
bool LinuxDisplay::createCurrentContext(bool flushed)
{
   Con::printMessage("Creating a new rendering context...");
   gDisplay.rc = wglCreateContext(gDisplay.dc);
   if (!gDisplay.rc)
      return false;
   Con::printMessage("Making the new rendering context current...");
   if (!wglMakeCurrent(gDisplay.dc, gDisplay.rc))
      return false;
   // Uploading textures needs a current context, so this has to come after wglMakeCurrent.
   if (flushed)
   {
      Con::printMessage("Resurrecting the texture manager...");
      if (gGame)
         gGame->textureResurrect();
   }
   return true;
}

// Joins vendor, renderer, version and extensions with tabs, in that order, for script to split.
// The text is copied with its NUL into a console return buffer because the local string ends with
// the function.
const char* LinuxDisplay::driverInfoText()
{
   auto text = glString;
   std::string info = std::string(text(GL_VENDOR)) + '\t' + text(GL_RENDERER) + '\t' + text(GL_VERSION) + '\t' + text(GL_EXTENSIONS);
   char* buffer = Con::allocReturnBuffer(U32(info.size() + 1));
   std::memcpy(buffer, info.c_str(), info.size() + 1);
   return buffer;
}

//-----------------------------------------------------------------------------
// Desktop facts and pixel formats
//-----------------------------------------------------------------------------

void Platform::buildPixelFormat(PixelFormatDescriptor& pfd, U32 colorBits, U32 depthBits, U32 stencilBits, bool stereo)
{
   std::memset(&pfd, 0, sizeof(pfd));
   pfd.nSize = sizeof(pfd);
   pfd.nVersion = 1;
   pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | (stereo ? PFD_STEREO : 0);
   pfd.iPixelType = PFD_TYPE_RGBA;
   // The descriptor holds each bit count in one byte, so counts have to stay below 256.
   pfd.cColorBits = U8(colorBits);
   pfd.cDepthBits = U8(depthBits);
   pfd.cStencilBits = U8(stencilBits);
}

// Returns the number of the best format and writes its description over wanted. Formats are
// numbered from 1, so 0 means that none qualified, and wanted is then left as it was.
S32 Platform::choosePixelFormat(GLDeviceContext dc, PixelFormatDescriptor* wanted)
{
   PixelFormatDescriptor candidate, best;
   // Describing any format also returns how many there are. A failed call gives 0, and the loop
   // below does not run.
   S32 count = wglDescribePixelFormat(dc, 1, sizeof(candidate), &candidate);
   if (count > 256)
      count = 256;
   S32 bestIndex = 0;
   for (S32 i = 1; i <= count; ++i)
   {
      if (!wglDescribePixelFormat(dc, i, sizeof(candidate), &candidate))
         continue;
      // Drops generic formats, those that are not RGBA, and those lacking any wanted flag. Asking
      // for stereo in buildPixelFormat therefore rules out every format without it.
      if ((candidate.dwFlags & PFD_GENERIC_FORMAT) || candidate.iPixelType != PFD_TYPE_RGBA ||
          (candidate.dwFlags & wanted->dwFlags) != wanted->dwFlags)
         continue;
      if (!bestIndex)
      {
         best = candidate;
         bestIndex = i;
         continue;
      }
      // A value the best format already matches exactly cannot be improved on. Wanting 32 colour,
      // 24 depth and 8 stencil bits, a best of 16/24/8 loses to 32/16/0 on colour, and that one
      // loses to a later 32/24/0 on depth. More stencil bits count only if some were wanted.
      bool better = false;
      bool colorWon = best.cColorBits != wanted->cColorBits &&
                      (candidate.cColorBits == wanted->cColorBits || candidate.cColorBits > best.cColorBits);
      if (colorWon)
         better = true;
      else if (best.cDepthBits != wanted->cDepthBits &&
               (candidate.cDepthBits == wanted->cDepthBits || candidate.cDepthBits > best.cDepthBits))
         better = true;
      else if (best.cStencilBits != wanted->cStencilBits &&
               (candidate.cStencilBits == wanted->cStencilBits ||
                (candidate.cStencilBits > best.cStencilBits && wanted->cStencilBits)))
         better = true;
      if (better)
      {
         best = candidate;
         bestIndex = i;
      }
   }
   if (bestIndex)
      *wanted = best;
   return bestIndex;
}

void* Platform::createCurtainWindow(S32, S32)
{
   // SDL changes the mode of the game window in place: no backdrop is needed.
   return nullptr;
}

//-----------------------------------------------------------------------------
// Opening the display
//-----------------------------------------------------------------------------

void Platform::initWindow(const DesktopInfo& desktop, const char* title)
{
   // The GL driver allocates and frees large blocks on every draw. With the C library's
   // sliding defaults each free hands the heap top back to the system and the next draw
   // faults it in again, a page-table flush on every core the renderer runs on, which
   // costs more than drawing. Kept: up to 64 MB of free heap top, blocks below 32 MB from
   // the heap.
   mallopt(M_TRIM_THRESHOLD, 64 << 20);
   // On 64-bit systems 32 MB is the largest value glibc accepts here; a larger one would be
   // refused and the old threshold would stay.
   mallopt(M_MMAP_THRESHOLD, 32 << 20);
   Con::printMessage("Video Init:");
   Video::init();
   const bool haveDisplay = LinuxPlatform::startVideo();
   // Has to come before the probes, because a device builds its mode list from the work area and
   // desktop depth when it is made.
   if (haveDisplay)
      LinuxDisplay::readDesktop();

   // Without a display no create function runs, and each device is reported as not detected.
   // OpenGL goes first because the D3D probe asks the installed OpenGL device whether it is
   // limited to full screen.
   auto probe = [haveDisplay](DisplayDevice* (*create)()) { return haveDisplay ? create() : nullptr; };
   if (Video::installDevice(probe(OpenGLDevice::create)))
      Con::printMessage("   Accelerated OpenGL display device detected.");
   else
      Con::printMessage("   Accelerated OpenGL display device not detected.");
   if (Video::installDevice(probe(D3DDevice::create)))
      Con::printMessage("   Accelerated D3D device detected.");
   else
      Con::printMessage("   Accelerated D3D device not detected.");
   if (Video::installDevice(probe(Voodoo2Device::create)))
      Con::printMessage("   Voodoo 2 display device detected.");
   else
      Con::printMessage("   Voodoo 2 display device not detected.");
   Con::printMessage("%s", "");

   gDisplay.windowCreated = true;
   Platform::setWindowTitle(title);
   Platform::setWindowExtent(desktop.width, desktop.height);
   initDisplay();
}

// Reads the preferred mode and hands it to the devices in turn, stopping at the first that accepts
// it. If none does, it returns with no mode set.
void Platform::initDisplay()
{
   Video::resetState();
   const bool fullScreen = Con::getBoolVariable("$pref::Video::fullScreen");
   const char* pref = Con::getGlobalVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");

   // "w h bpp", also written "wxh bpp".
   S32 values[3] = { 320, 320, 16 };
   std::string text = pref ? pref : "";
   // Turning 'x' into a space lets one loop read both forms: "1024x768 32" becomes "1024 768 32"
   // and gives 1024, 768 and 32.
   std::replace(text.begin(), text.end(), 'x', ' ');
   S32 count = 0;
   // Numbers missing from the text keep their defaults: "800x600" gives 800, 600 and 16, and an
   // empty preference gives 320, 320 and 16. Anything after the third number is ignored.
   for (const char* p = text.c_str(); *p && count < 3;)
   {
      while (*p == ' ')
         ++p;
      if (!*p)
         break;
      values[count++] = dAtoi(p);
      while (*p && *p != ' ')
         ++p;
   }

   // The devices refuse modes below 320x320: a smaller preference would leave the game with
   // no mode and no GL context (every texture limit reading 0), so it takes the smallest.
   if (values[0] < 320 || values[1] < 320)
   {
      Con::printWarning("Platform::initDisplay - the preferred resolution %dx%d is smaller than 320x320; using %dx%d.",
                        values[0], values[1], std::max(values[0], 320), std::max(values[1], 320));
      // Each side is raised on its own, so 200x600 becomes 320x600.
      values[0] = std::max(values[0], 320);
      values[1] = std::max(values[1], 320);
   }

   // The preferred device comes first and the fixed names follow as fallbacks. An unset preference
   // is skipped by the check in the loop.
   const char* devices[] = { Con::getGlobalVariable("$pref::Video::displayDevice"), "OpenGL", "D3D", "Voodoo2" };
   for (const char* name : devices)
   {
      if (!name || !name[0])
         continue;
      if (Video::setDevice(name, U32(values[0]), U32(values[1]), U32(values[2]), fullScreen))
      {
         // Only a window has to make room for the desktop's panels and its own menu bar; a
         // full-screen mode keeps its exact size.
         if (!Video::isFullScreen())
            Platform::fitWindowToWorkArea(Platform::hasMenuBar());
         return;
      }
   }
}

//-----------------------------------------------------------------------------
// The desktop device base: the desktop's modes
//-----------------------------------------------------------------------------

WinDisplayDevice::WinDisplayDevice() : mRestoreGamma(false)
{
   // Together with mRestoreGamma being false, this marks that no original ramp has been read yet,
   // so there is nothing to restore.
   std::memset(mOriginalRamp, 0, sizeof(mOriginalRamp));
}

// Rebuilds the list from nothing, so it can be run again. The work-area size always goes in first,
// without the checks below, and the D3D device falls back on that entry when no other mode fits.
void WinDisplayDevice::initDevice()
{
   mResolutionList.clear();
   mResolutionList.push_back(Resolution(gDisplay.workRight, gDisplay.workBottom, gDisplay.desktopBpp));
   for (const Resolution& mode : LinuxDisplay::displayModes())
   {
      // Leaves out modes below the 320x320 that setScreenMode would refuse, and depths other than
      // 16 and 32 bits.
      if (mode.w < 320 || mode.h < 320 || (mode.bpp != 16 && mode.bpp != 32))
         continue;
      bool known = false;
      // A mode offered at 60 and 75 Hz arrives twice with the same size and depth and is kept
      // once.
      for (const Resolution& r : mResolutionList)
         known = known || r == mode;
      if (!known)
         mResolutionList.push_back(mode);
   }
}

//-----------------------------------------------------------------------------
// Display adapter ids
//-----------------------------------------------------------------------------

namespace
{
   // Returns the first line, cut at 63 characters, or an empty string if the file cannot be opened
   // or read. The trailing line feed has to go, since formatId rejects anything after the number.
   std::string readLine(const std::string& path)
   {
      std::string text;
      if (FILE* f = std::fopen(path.c_str(), "r"))
      {
         char buf[64];
         if (std::fgets(buf, sizeof(buf), f))
            text = buf;
         std::fclose(f);
      }
      while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
         text.pop_back();
      return text;
   }

   /// "PREFIX_XXXX" from a sysfs id such as "0x10de"; false when it is no 16-bit number.
   bool formatId(const char* prefix, const std::string& id, char out[9])
   {
      char* end = nullptr;
      // Base 16 accepts the leading "0x": "0x10de" with the prefix VEN gives "VEN_10DE". That is 8
      // characters and the NUL, exactly the 9 bytes of out, so prefixes must have three letters.
      unsigned long value = std::strtoul(id.c_str(), &end, 16);
      if (id.empty() || !end || *end || value > 0xFFFF)
         return false;
      std::snprintf(out, 9, "%s_%04lX", prefix, value);
      return true;
   }
}

void Platform::readDisplayAdapterIds(const char* drmFolder, char vendor[9], char device[9])
{
   // These values stand whenever no card is found or an id cannot be read, so the caller always
   // gets two valid strings.
   std::strcpy(vendor, "VEN_0000");
   std::strcpy(device, "DEV_0000");

   // Cards are card0, card1 ... (card0-HDMI-A-1 and the like are their outputs).
   std::vector<std::string> cards;
   if (DIR* dir = opendir(drmFolder))
   {
      while (dirent* entry = readdir(dir))
      {
         const char* name = entry->d_name;
         if (std::strncmp(name, "card", 4) || !name[4] || std::strspn(name + 4, "0123456789") != std::strlen(name + 4))
            continue;
         cards.push_back(name);
      }
      closedir(dir);
   }
   // Sorts by number, since by text card10 would come before card2. readdir promises no order of
   // its own.
   std::sort(cards.begin(), cards.end(), [](const std::string& a, const std::string& b) {
      return std::atoi(a.c_str() + 4) < std::atoi(b.c_str() + 4);
   });

   // The primary adapter is the one the firmware booted on; else the last one read.
   std::string chosen;
   for (const std::string& card : cards)
   {
      std::string folder = std::string(drmFolder) + "/" + card + "/device/";
      // Entries without a readable vendor file have no id to offer and must not replace a card
      // already chosen.
      if (access((folder + "vendor").c_str(), R_OK) != 0)
         continue;
      // Each usable card replaces the one before until boot_vga reads 1. With card0 at 0 and card1
      // at 1, card1 is taken and the search ends.
      chosen = folder;
      if (readLine(folder + "boot_vga") == "1")
         break;
   }
   if (chosen.empty())
      return;
   char ven[9], dev[9];
   // Vendor and device are handled separately and go through a local buffer, so one bad id leaves
   // its own default in place and the other still counts.
   if (formatId("VEN", readLine(chosen + "vendor"), ven))
      std::strcpy(vendor, ven);
   if (formatId("DEV", readLine(chosen + "device"), dev))
      std::strcpy(device, dev);
}

// Publishes the ids to script as $PCI_VEN and $PCI_DEV. When no adapter was found, the zero ids
// are printed and stored in the same way.
void Platform::initDisplayDeviceInfo()
{
   Con::printMessage("Reading Display Device information...");
   char vendor[9], device[9];
   readDisplayAdapterIds("/sys/class/drm", vendor, device);
   Con::printMessage("   Primary Display Device Found:");
   Con::printMessage("      Vendor Id: %s", vendor);
   Con::printMessage("      Device Id: %s", device);
   Con::setGlobalVariable("$PCI_VEN", vendor);
   Con::setGlobalVariable("$PCI_DEV", device);
}

//-----------------------------------------------------------------------------

S32 dgl::getMaxTextureSize()
{
   // Starts at 0 because a failed query leaves the variable alone; without a current context the
   // limit therefore reads 0.
   GLint size = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
   return size;
}
