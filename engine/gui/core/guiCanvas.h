#pragma once
// The GUI canvas: the root control that owns the window's surface. Its children are the
// content (bottom) and the dialogs pushed above it by layer. It routes input to the control
// with key focus, to accelerators, or to the control under or holding the mouse; it tracks
// the cursor, click counts, hover and tooltips; and it renders each frame.
#include <vector>

#include "dgl/dgl.h"
#include "gui/core/guiControl.h"
#include <string>
#include "platform/event.h"
#include "core/iTickable.h"

class GuiCanvas : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiCanvas();
   ~GuiCanvas() override;
   DECLARE_CONOBJECT(GuiCanvas);

   void recordKeyFocusChild(GuiControl* descendant) override;

   virtual void updateHoverControl(const GuiEvent& event);
   virtual void refreshHoverControl();
   virtual void renderFrame(bool preRenderOnly, bool bufferSwap = true);
   /// The main loop's frame: renderFrame with the swap left to Video::presentFrame, which
   /// the next frame calls first, so GL draws this one while the game ticks.
   void renderFrameLater(bool preRenderOnly);
   virtual void repaint();
   virtual void addDirtyRect(S32 x, S32 y, S32 width, S32 height);
   virtual void resetDirtyRects();
   virtual void unionDirtyRects(RectI* out);
   virtual void swapBuffers();
   virtual void setContent(GuiControl* control);
   virtual GuiControl* getContent();
   virtual void pushDialog(GuiControl* control, S32 layer = 0);
   virtual void popDialog(GuiControl* control = nullptr);
   virtual void popLayer(S32 layer = 0);
   virtual void setRenderFront(bool front) { mRenderFront = front; }
   virtual void setCursor(GuiCursor* cursor);
   virtual bool isCursorOn() { return mCursorEnabled; }
   virtual void setCursorOn(bool on);
   virtual void setCursorPos(const Point2I& pt);
   virtual Point2I getCursorPos() { return Point2I(S32(mCursorPt.x), S32(mCursorPt.y)); }
   virtual void setCursorVisible(bool visible);
   virtual bool isCursorVisible() { return mShowCursor; }
   virtual bool routeInputEvent(const InputEvent* event);
   virtual void processMouseMove(const MouseMoveEvent* event);
   virtual void lockMouse(GuiControl* control);
   virtual void unlockMouse(GuiControl* control);
   virtual GuiControl* getMouseControl() { return mMouseControl; }
   virtual GuiControl* getLockedControl() { return mMouseCapturedControl; }
   virtual bool isLeftButtonDown() { return mLeftMouseLast; }
   virtual bool isRightButtonDown() { return mRightMouseLast; }
   virtual void trackLockedHover(const GuiEvent& event);
   virtual void routeMouseUp(const GuiEvent& event);
   virtual void routeMouseDown(const GuiEvent& event);
   virtual void routeMouseMove(const GuiEvent& event);
   virtual void routeMouseDragged(const GuiEvent& event);
   virtual void routeRightMouseDown(const GuiEvent& event);
   virtual void routeRightMouseUp(const GuiEvent& event);
   virtual void routeRightMouseDragged(const GuiEvent& event);
   virtual void routeMiddleMouseDown(const GuiEvent& event);
   virtual void routeMiddleMouseUp(const GuiEvent& event);
   virtual void routeMiddleMouseDragged(const GuiEvent& event);
   virtual bool routeMouseWheelUp(const GuiEvent& event);
   virtual bool routeMouseWheelDown(const GuiEvent& event);
   virtual bool tabForward();
   virtual bool tabBackward();
   virtual void addAccelerator(GuiControl* control, U32 index, U32 keyCode, U32 modifier);

   /// With a window, the canvas takes its size and refits the children that differ.
   void fitChildrenToWindow();
   const GuiEvent& getLastEvent() const { return mLastEvent; }
   void setDoubleClickTime(S32 ms) { mDoubleClickTime = ms; }
   void setDoubleClickMoveBuffer(S32 x, S32 y) { mDoubleClickMoveBuffer.set(x, y); }
   U32 getAcceleratorCount() const { return U32(mAcceleratorMap.size()); }

   struct AccKeyMap
   {
      GuiControl* ctrl;
      U32 index;
      U32 keyCode;
      U32 modifier;
   };

protected:
   /// Mouse movement to a new cursor point, routed as a move or a drag by the held button.
   void routeCursorMove();
   void rebuildAccelerators(bool stopAtModal, bool topOnly);
   void routeButton(U16 button, bool down);

   RectI mOldUpdateRects[2];
   RectI mCurUpdateRect;
   F32 mPixelsPerMickey;
   bool mCursorEnabled;
   bool mShowCursor;
   bool mRenderFront;
   bool mPresentLater = false;   ///< renderFrameLater's frame: its swap waits
   Point2F mCursorPt;
   Point2I mLastCursorPt;
   GuiCursor* mDefaultCursor;
   GuiCursor* mLastCursor;
   bool mLastCursorEnabled;
   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   U32 mPrevMouseTime;
   bool mLeftMouseLast, mRightMouseLast, mMiddleMouseLast;
   GuiEvent mLastEvent;
   U8 mLastMouseClickCount;
#ifdef ORVANE_TEST_SEAMS
public:
   /// Test builds: the click count of every button press since the last read, blank-separated.
   std::string mClickLog;
protected:
#endif
   U32 mLastMouseDownTime;
   bool mLeftMouseClicked, mMiddleMouseClicked, mRightMouseClicked;
   Point2F mMouseDownPoint;
   Point2I mDoubleClickMoveBuffer;
   S32 mDoubleClickTime;
   std::vector<AccKeyMap> mAcceleratorMap;
   U32 mHoverControlStart;
   SimObjectPtr<GuiControl> mHoverControl;
   Point2I mHoverPosition;
   bool mHoverPositionSet;
   U32 mHoverLeftControlTime;
};

/// A canvas whose frame goes through a captured texture warped over a vector field.
class GuiEffectCanvas : public GuiCanvas, public ITickable
{
   typedef GuiCanvas Parent;

public:
   GuiEffectCanvas();
   ~GuiEffectCanvas() override;
   DECLARE_CONOBJECT(GuiEffectCanvas);

   virtual void resizeEffect();
   void setContent(GuiControl* control) override;
   void renderFrame(bool preRenderOnly, bool bufferSwap = true) override;
   void processTick() override {}
   void interpolateTick(F32) override {}
   void elapseTime(F32) override {}

private:
   U32 mTickCount;
   VectorField mVectorField;
   DynamicTexture mEffectTexture;
   Point2I mLastExtent;
};

/// The global canvas (null until a script creates one).
extern GuiCanvas* Canvas;
