#pragma once
// The GUI control a 2D scene is seen and clicked through. It owns a camera (a rectangle of
// world space with a zoom) that it maps onto its extent every frame; the camera jumps, moves
// smoothly (linear or sigmoid), remembers and undoes its moves, shakes, stays inside a view
// limit and may follow a scene object's link point. Every 32 ms tick advances the move and
// the shake. The window renders its scene layer by layer, draws a statistics banner on
// request and turns mouse events into script callbacks on itself and on the objects under
// the cursor.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "core/color.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "gui/core/guiControl.h"
#include "math/mRect.h"
#include <string>

class k2dSceneObject;
class GFont;

/// A window coordinate as a pixel: truncated towards zero, clamped to a range any control
/// can hold (not-a-number gives 0).
inline S32 k2dToPixel(F32 v)
{
   if (!(v == v))
      return 0;
   const F32 limit = 1073741824.0f;
   return S32(v < -limit ? -limit : v > limit ? limit : v);
}

class k2dSceneWindow : public GuiControl, public virtual ITickable
{
   typedef GuiControl Parent;

public:
   enum eInterpolationMode
   {
      LINEAR = 0,
      SIGMOID = 1,
   };

   /// One camera: the area before zoom, the zoom, and what calculateCameraView derives.
   struct CameraView
   {
      RectF mCameraArea;
      F32 mCameraZoom;
      RectF mCameraZoomArea;
      Point2F mCameraViewMin;
      Point2F mCameraViewMax;
      Point2F mCameraScale;
      CameraView();
   };

   enum { HistoryLimit = 64 };

   k2dSceneWindow();
   ~k2dSceneWindow() override;
   DECLARE_CONOBJECT(k2dSceneWindow);
   static void initPersistFields();

   // ---- control overrides
   bool onAdd() override;
   void onRemove() override;
   void applyNewBounds(const Point2I &newPosition, const Point2I &newExtent) override;
   void drawControl(Point2I offset, const RectI &updateRect) override;
   void onMouseUp(const GuiEvent &event) override;
   void onMouseDown(const GuiEvent &event) override;
   void onMouseMove(const GuiEvent &event) override;
   void onMouseDragged(const GuiEvent &event) override;
   void onMouseEnter(const GuiEvent &event) override;
   void onMouseLeave(const GuiEvent &event) override;
   bool onMouseWheelUp(const GuiEvent &event) override;
   bool onMouseWheelDown(const GuiEvent &event) override;
   void onRightMouseDown(const GuiEvent &event) override;
   void onRightMouseUp(const GuiEvent &event) override;
   void onRightMouseDragged(const GuiEvent &event) override;

   // ---- scene
   virtual void setSceneGraph(k2dSceneGraph *scene);
   virtual void resetSceneGraph();
   k2dSceneGraph *getSceneGraph() const { return mpSceneGraph; }

   // ---- camera
   virtual void setCurrentCameraArea(const RectF &area);
   virtual void setCurrentCameraPosition(F32 x, F32 y, F32 w, F32 h);
   virtual void setTargetCameraArea(const RectF &area);
   virtual void setTargetCameraPosition(F32 x, F32 y, F32 w, F32 h);
   void setCurrentCameraZoom(F32 zoom);
   void setTargetCameraZoom(F32 zoom);
   void setCameraInterpolationTime(F32 seconds) { mCameraInterpolationTime = seconds; }
   void setCameraInterpolationMode(eInterpolationMode mode) { mInterpolationMode = mode; }
   static eInterpolationMode getInterpolationModeEnum(const char *label);
   void startCameraMove(F32 seconds);
   void stopCameraMove();
   void completeCameraMove();
   void undoCameraMove(F32 seconds);
   void startCameraShake(F32 magnitude, F32 seconds);
   void stopCameraShake();
   void calculateCameraView(CameraView *view);
   Point2F windowToWorld(const Point2F &windowPoint) const;
   Point2F worldToWindow(const Point2F &worldPoint) const;
   const CameraView &getCurrentView() const { return mCameraCurrent; }
   /// The window whose scene is being drawn, null outside its drawing.
   static k2dSceneWindow *getRenderingWindow() { return smRenderingWindow; }
   const CameraView &getTargetView() const { return mCameraTarget; }
   bool getIsCameraMoving() const { return mMovingCamera; }
   bool getIsCameraMounted() const { return mCameraMounted; }
   bool getIsShaking() const { return mCameraShaking; }
   const Point2F &getShakeOffset() const { return mCameraShakeOffset; }
   F32 getCameraInterpolationTime() const { return mCameraInterpolationTime; }
   U32 getHistorySize() const { return mCameraHistory.size(); }
   /// The value between source and target at fraction t in the given mode.
   static F32 interpolate(eInterpolationMode mode, F32 from, F32 to, F32 t);

   // ---- camera mount
   void mountCamera(k2dSceneObject *object, const Point2F &offset, F32 force, bool sendToMount);
   void dismountCamera();
   void dismountMe(k2dSceneObject *object);
   void updateCameraMount(F32 elapsed);
   void interpolateCameraMount(F32 fraction);
   k2dSceneObject *getMountedObject() const { return mpMountedObject; }

   // ---- view limit
   void setViewLimitOn(const Point2F &corner1, const Point2F &corner2);
   void setViewLimitOff() { mViewLimitActive = false; }

   // ---- masks and mouse options
   void setRenderMasks(U32 layers, U32 groups) { mRenderLayerMask = layers; mRenderGroupMask = groups; }
   U32 getRenderLayerMask() const { return mRenderLayerMask; }
   /// Where the window was last drawn on the canvas, and the part of it being drawn.
   const Point2I &getRenderOffset() const { return mRenderOffset; }
   const RectI &getRenderUpdateRect() const { return mRenderUpdateRect; }
   U32 getRenderGroupMask() const { return mRenderGroupMask; }
   void setDontRenderObject(k2dSceneObject *object) { mpDontRenderObject = object; }
   k2dSceneObject *getDontRenderObject() const { return mpDontRenderObject.getObject(); }

   // ---- mouse
   void sendWindowMouseEvent(const char *name, const GuiEvent &event);
   void sendObjectMouseEvents(const char *name, const GuiEvent &event);
   void setMousePosition(const Point2F &worldPoint);
   Point2F getMousePosition();
   /// Ids of the objects under the cursor after the last object mouse event.
   const Vector<SimObjectId> &getMouseOverSet() const { return mMouseOverSet; }

   // ---- banner
   bool setDebugFont(const char *fontName, S32 size, const ColorF &text, const ColorF &background);
   GFont *getDebugFont() const;
   /// The banner's text line k (2..9) as drawn.
   std::string bannerLine(U32 k);

   // ---- ticking
   void interpolateTick(F32 fraction) override;
   void processTick() override;
   void elapseTime(F32) override {}

   // ---- state (in declared order)
   CameraView mCameraCurrent;
   CameraView mCameraSource;
   CameraView mCameraTarget;
   Vector<CameraView> mCameraHistory;
   F32 mCameraInterpolationTime;
   F32 mPreviousTime, mCurrentTime, mRenderTime, mAccumulatedTime;
   bool mMovingCamera;
   bool mCameraMounted;
   k2dSceneObject *mpMountedObject;
   Point2F mMountOffset;
   S32 mMountLinkId;
   F32 mMountForce;
   Point2F mPreMountPosition;
   Point2F mPostMountPosition;
   bool mViewLimitActive;
   Point2F mViewLimitMin, mViewLimitMax, mViewLimitArea;
   bool mCameraShaking;
   F32 mShakeLife;
   F32 mCurrentShake;
   F32 mShakeRamp;
   Point2F mCameraShakeOffset;
   k2dSceneGraph *mpSceneGraph;
   bool mLockMouse;
   bool mUseWindowMouseEvents;
   bool mUseObjectMouseEvents;
   U32 mMouseEventGroupMaskFilter;
   U32 mMouseEventLayerMaskFilter;
   bool mMouseEventInvisibleFilter;
   Vector<SimObjectId> mMouseOverSet;
   U32 mRenderLayerMask;
   U32 mRenderGroupMask;
   SimObjectPtr<k2dSceneObject> mpDontRenderObject;
   Resource<GFont> mDebugFont;
   ColorF mDebugTextColour;
   ColorF mDebugBannerColour;
   eInterpolationMode mInterpolationMode;
   Point2I mRenderOffset;
   RectI mRenderUpdateRect;

private:
   void updateCamera();
   bool refusedWhileMounted(const char *method);
   Point2F eventToWindow(const GuiEvent &event);
   enum MouseCapture { CaptureKeep, CaptureOn, CaptureOff };
   void routeMouse(const char *name, const GuiEvent &event, MouseCapture capture = CaptureKeep);
   void drawBanner(const RectI &updateRect);
   static k2dSceneWindow *smRenderingWindow;
};
