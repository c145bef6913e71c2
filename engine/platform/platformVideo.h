#pragma once
// The video manager and the display device interface. Video owns the display devices the
// platform found, activates one, and forwards every display request (screen mode,
// resolution, full screen, swap, gamma, vertical sync) to it.
#include "platform/types.h"
#include "core/tVector.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"

struct Resolution
{
   S32 w;
   S32 h;
   S32 bpp;

   Resolution(S32 width = 0, S32 height = 0, S32 depth = 0) : w(width), h(height), bpp(depth) {}
   bool operator==(const Resolution& o) const { return w == o.w && h == o.h && bpp == o.bpp; }
   bool operator!=(const Resolution& o) const { return !(*this == o); }
};

class DisplayDevice
{
public:
   DisplayDevice();
   virtual ~DisplayDevice();

   // Virtual operations, in this order.
   virtual void initDevice() = 0;                                                   ///< 0
   virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;     ///< 1
   virtual void shutdown() = 0;                                                     ///< 2
   /// force: apply even when nothing changes; repaint: evaluate "resetCanvas();" after.
   virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen,
                              bool forceIt = false, bool repaint = true) = 0;       ///< 3
   virtual bool setResolution(U32 width, U32 height, U32 bpp);                      ///< 4
   virtual bool switchFullScreenMode();                                             ///< 5
   virtual bool swapBuffers() = 0;                                                  ///< 6
   virtual const char* getDriverInfoText() = 0;                                     ///< 7
   virtual bool readGamma(F32& gamma) = 0;                                          ///< 8
   virtual bool applyGamma(F32 gamma) = 0;                                          ///< 9
   virtual bool applyVerticalSync(bool enable) = 0;                                 ///< 10

   const char* getName() const { return mDeviceName; }
   bool isFullScreenOnly() const { return mFullScreenOnly; }
   /// The modes as "w h bpp" joined by tabs, after the clipHigh and only16 preference
   /// filters (which remove entries for good); null when the list is empty.
   const char* getResolutionList();
   /// Removes the modes the clipHigh and only16 preferences exclude.
   void filterResolutions(bool clipHigh, bool only16);

   const char*        mDeviceName;
   Vector<Resolution> mResolutionList;
   bool               mFullScreenOnly;
};

namespace Video
{
   void init();
   void destroy();
   bool installDevice(DisplayDevice* device);
   DisplayDevice* getDevice(const char* name);
   /// The installed device names joined by tabs; null when none.
   const char* getDeviceList();
   bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen);
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen);
   bool setResolution(U32 width, U32 height, U32 bpp);
   bool toggleFullScreen();
   bool prevRes();
   bool nextRes();
   Resolution getResolution();
   bool isFullScreen();
   bool swapBuffers();
   /// Leaves the frame drawn to be shown later: GL gets its work at once (glFlush) and
   /// finishes it while the game goes on (the next ticks), and presentFrame swaps.
   void swapBuffersLater();
   /// Swaps a frame left by swapBuffersLater and waits for GL (glFinish); false when none
   /// waits. Everything that reads or changes the window's pixels calls it first: the next
   /// frame, screen reads, mode changes, window events, an idle wait and shutdown.
   bool presentFrame();
   const char* getDriverInfo();
   bool getGammaCorrection(F32& gamma);
   bool setGammaCorrection(F32 gamma);
   bool setVerticalSync(bool enable);
   const char* getResolutionList();
   void deactivate(bool force);
   void reactivate(bool force);
   /// Current mode 0 0 0, windowed, active, no gamma correction and the device's own gamma
   /// not read yet.
   void resetState();

   /// The script's gamma setting g (0..1, 0.5 neutral) as a correction of the device gamma.
   void setGammaSetting(F32 g);
   F32  getGammaCorrectionOffset();

   DisplayDevice* getCurrentDevice();
   // Written by the devices.
   void setCurrentResolution(const Resolution& res);
   void setFullScreenFlag(bool fullScreen);
   /// True when setDevice flushed the textures: devices then skip their own flush.
   bool texturesFlushedByManager();
   bool isReactivating();
   bool isDeactivated();

   /// A gamma ramp of 256 entries for gamma g: (i / 256)^g x 65535.
   void buildGammaRamp(F32 gamma, U16 ramp[256]);
   /// The average gamma of a ramp over its entries 1..255 that are neither 0 nor 65535;
   /// false when there is none.
   bool gammaOfRamp(const U16 ramp[256], F32& gamma);
}

namespace Platform
{
   /// Opens the display: probes and installs the display devices, then initDisplay.
   void initWindow(const DesktopInfo& desktop, const char* title);
   /// Activates the display device named by the preferences, with its fall-backs.
   void initDisplay();
   /// A pixel format wish: window, OpenGL, double buffer (and stereo), RGBA.
   void buildPixelFormat(PixelFormatDescriptor& pfd, U32 colorBits, U32 depthBits, U32 stencilBits, bool stereo);
   /// Chooses the pixel format closest to the wish and copies it back; 0 when none fits.
   S32 choosePixelFormat(GLDeviceContext dc, PixelFormatDescriptor* wanted);
   /// The backdrop around mode switches (nothing on Linux: SDL switches modes in place).
   void* createCurtainWindow(S32 width, S32 height);
   /// Prints the primary display adapter's ids and sets $PCI_VEN and $PCI_DEV.
   void initDisplayDeviceInfo();
   /// Reads the ids of the primary adapter under a DRM class folder (/sys/class/drm):
   /// "VEN_xxxx" and "DEV_xxxx", or "VEN_0000" and "DEV_0000" when unknown.
   void readDisplayAdapterIds(const char* drmFolder, char vendor[9], char device[9]);
}

namespace dgl
{
   /// The largest texture side the GL driver takes (GL_MAX_TEXTURE_SIZE).
   S32 getMaxTextureSize();
}
