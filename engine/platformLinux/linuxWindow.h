#pragma once
// What the Linux window layer and the input devices share inside the platform layer.
#include "platform/types.h"

namespace LinuxPlatform
{
   /// Loads SDL (the first time) and sets the hints every part of the layer relies on;
   /// false, with a console error, when the library cannot be loaded. Called before any
   /// SDL system starts.
   bool startSdl();
   /// Starts the SDL video system (with the first window); false with a console error.
   bool startVideo();
   bool isVideoStarted();
   /// True when the last platform step queued the quit event: the loop ends without waiting.
   bool isQuitQueued();
   /// The SDL event type through which the CD layer's notifications reach the window.
   U32 getCdNotifyEventType();
   /// Posts one input record to the driver.
   void postInputEvent(U32 deviceInst, U16 deviceType, U16 objType, U16 objInst, U8 action,
                       F32 value, U8 modifier, U16 ascii);
   /// The window's current modifier bits.
   U8 getModifiers();
   void setModifiers(U8 modifiers);
   /// Draws the menu bar strip into the top rows of the window's drawable (nothing without
   /// a menu bar); called before each swap.
   void drawMenuBarStrip();
   /// A mouse button at window position (x, y): true when the menu bar takes it (a press on
   /// the strip, and its release, which opens the title's menu there).
   bool handleMenuBarButton(S32 x, S32 y, bool down, bool left);

   /// Sanitizer builds: keeps the system's GL driver (Mesa's "*_dri.so") mapped to the end
   /// of the process. The window system unloads it when the display closes, and the leak
   /// check at exit would then count the blocks only its data still held as leaks of an
   /// unknown module. Nothing elsewhere.
   void keepGLDriverLoaded();

   /// Keeps the engine's GL context across something that draws outside it (a popup drawn
   /// through a window surface makes SDL's own context current): the context current when
   /// the keeper is made is current again when it goes.
   class GLContextKeeper
   {
   public:
      GLContextKeeper();
      ~GLContextKeeper();
      GLContextKeeper(const GLContextKeeper&) = delete;
      GLContextKeeper& operator=(const GLContextKeeper&) = delete;
   private:
      void* mWindow;
      void* mContext;
   };
}

namespace Input
{
   /// The modifier bit of a left or right modifier key (0 for other keys).
   U8 modifierBitOfKey(U32 keyCode);
   /// True while the raw keyboard or mouse device reads the input in place of the window.
   bool isKeyboardDeviceActive();
   bool isMouseDeviceActive();
   /// Window input handed to the raw devices while they are active.
   void postRawKey(U32 keyCode, bool down);
   void postRawMouseMotion(S32 dx, S32 dy);
   void postRawMouseButton(U32 sdlButton, bool down);
   void postRawMouseWheel(S32 dy);
}
