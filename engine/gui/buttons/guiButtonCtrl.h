#pragma once
// The push button: its caption on a face drawn from the profile, either a filled frame
// or, when the profile's bitmap array holds four nine-piece frames, the frame of its state.
#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiButtonCtrl();
   DECLARE_CONOBJECT(GuiButtonCtrl);

   bool onWake() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   bool isThemed() const { return mThemed; }

protected:
   /// The caption over the whole control in the colour of the state, moved one pixel
   /// right and down while pressed.
   void drawCaption(Point2I offset);
   /// The caption in the profile's font colour at the profile's text offset, moved one
   /// pixel right and down while pressed (the image buttons' caption).
   void drawCaptionAtTextOffset(Point2I offset);

   bool mThemed;
};

/// A button drawn only as outlines in the profile's highlight font colour.
class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBorderButtonCtrl);
   void drawControl(Point2I offset, const RectI& updateRect) override;
};
