#pragma once
// Scrolls its one child slowly upward (credits, tickers): it waits startDelay seconds,
// moves scrollSpeed pixels a second until the child's bottom is in view, keeps the end in
// view resetDelay seconds, then starts over. The scrolling follows the elapsed time of
// every frame; the 32 ms tick only runs the script's "onTick" when tickCallback is set.
#include "gui/containers/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiAutoScrollCtrl();
   DECLARE_CONOBJECT(GuiAutoScrollCtrl);
   static void initPersistFields();

   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void processTick() override;
   void elapseTime(F32 timeDelta) override;

   /// Puts the child back at the top-left border, as wide as the control allows.
   void restartChild(GuiControl* child);
   bool isScrolling() const { return mScrolling; }

   F32 mStartDelay;
   F32 mResetDelay;
   S32 mChildBorder;
   F32 mScrollSpeed;
   bool mTickCallback;

protected:
   bool mScrolling;
   F32 mElapsed;
   F32 mChildY; ///< the child's exact y
   bool mRestarting = false;  ///< placing the child (which may report it as a resize)
   Point2I mChildExtent;      ///< the child's size when it was last placed
};
