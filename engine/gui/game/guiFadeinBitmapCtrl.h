#pragma once
// A splash image that fades in from black, stays, fades out and then reports that it is
// done; any mouse press or key calls its script "click".
#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   GuiFadeinBitmapCtrl();
   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
   static void initPersistFields();

   bool onWake() override;
   void beforeRender() override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// The black overlay's alpha elapsed milliseconds into the sequence (sets done at its end).
   U8 overlayAlpha(U32 elapsed);

   S32 mFadeinTime;
   S32 mWaitTime;
   S32 mFadeoutTime;
   bool mDone;

protected:
   U32 mStartTime;
};
