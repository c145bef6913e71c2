#pragma once
// A captioned section that collapses to its header and expands to fit its one content
// child, animated on the 32 ms tick: each tick moves half of the distance left, so a change
// ends on its third tick. Inside a stack in a scroll control it keeps itself in view while
// it animates. "onCollapsed" and "onExpanded" run at the end of an animation.
#include "gui/containers/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiRolloutCtrl();
   DECLARE_CONOBJECT(GuiRolloutCtrl);
   static void initPersistFields();

   bool onAdd() override;
   void addObject(SimObject* obj) override;
   void removeMember(SimObject* obj) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void processTick() override;

   virtual void computeHeights();
   virtual void sizeToContents();

   /// Starts an animation towards the height (ignored while one runs).
   void animateTo(S32 height);
   void instantExpand();
   void instantCollapse();

   bool isExpanded() const { return mIsExpanded; }
   bool isAnimating() const { return mIsAnimating; }
   S32 getHeaderHeight() const { return mHeader.extent.y; }
   S32 getExpandedHeight() const { return mExpanded.extent.y; }

   StringTableEntry mCaption;
   Point2I mMargin;
   S32 mDefaultHeight;
   bool mClickCollapse;

protected:

   bool mIsExpanded;
   bool mIsAnimating;
   bool mCollapsing;
   S32 mAnimateDestHeight;
   S32 mAnimateStep;
   RectI mHeader;
   RectI mExpanded;
   RectI mChildRect;
   bool mHasTexture;
};
