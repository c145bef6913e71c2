#pragma once
// A container that stacks its visible children in a row or a column with padding between
// them and grows to hold them; it restacks when its bounds change or a child is added,
// removed, reordered or resized.
#include "gui/core/guiControl.h"

class GuiStackControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum StackingType { stackingTypeVert = 4, stackingTypeHoriz = 5, stackingTypeDyn = 6 };
   enum HorizStacking { horizStackLeft = 0, horizStackRight = 1 };
   enum VertStacking { vertStackTop = 2, vertStackBottom = 3 };

   GuiStackControl();
   DECLARE_CONOBJECT(GuiStackControl);
   static void initPersistFields();

   bool moveBefore(SimObject* obj, SimObject* target) override;
   void addObject(SimObject* obj) override;
   void removeMember(SimObject* obj) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   bool onWake() override;

   /// While frozen every restack request returns at once; unfreeze and restack once after
   /// adding many children.
   void freeze(bool frozen) { mResizing = frozen; }
   /// Lays the children out now.
   void restackChildren();

   S32 mStackingType;
   S32 mHorizStacking;
   S32 mVertStacking;
   S32 mPadding;

protected:
   void stackHorizontal();
   void stackVertical();

   bool mResizing; ///< frozen, or restacking now
};

/// A pixel coordinate from wider arithmetic on script values, kept within +-10^9 so the
/// layouts' sums cannot overflow.
inline S32 layoutPixel(S64 v)
{
   return S32(v < -1000000000 ? -1000000000 : v > 1000000000 ? 1000000000 : v);
}

/// The bounds change shared by the stack and the dynamic array: the position, the extent
/// raised to the minimum, the parent told, without moving the children by their sizing.
void applyLayoutBounds(GuiControl* ctrl, const Point2I& newPosition, const Point2I& newExtent);

/// The first child that is a control, or null.
inline GuiControl* firstChildControl(GuiControl* ctrl)
{
   for (SimObject* obj : *ctrl)
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         return child;
   return nullptr;
}
