#pragma once
// An editable response curve over [0, 1]: a row of control points the user drags up and
// down, joined by a Catmull-Rom spline, read back by scripts as numbers.
#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiFilterCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiFilterCtrl();
   DECLARE_CONOBJECT(GuiFilterCtrl);
   static void initPersistFields();

   bool onWake() override;
   void beforeRender() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   /// The points on the line from 0 to 1 (value i / (n - 1) for point i of n).
   void identity();
   /// The curve's value at t in [0, 1]: the spline through the points, clamped to [0, 1]
   /// (0 with fewer than two points).
   F32 evaluate(F32 t) const;
   /// The points; their count becomes controlPoints (never fewer than two are kept).
   void setPoints(const Vector<F32>& values);
   const Vector<F32>& getPoints() const { return mFilter; }

   S32 mControlPoints;
   Vector<F32> mFilter;

private:
   /// Points resized to controlPoints (at least 2) and reset when the count differs.
   void matchPointCount();
   /// The grabbed point's value from the local y of the event.
   void setGrabbedFrom(const GuiEvent& event);

   S32 mCurKnot;
};
