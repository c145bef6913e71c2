#pragma once
// Plays an Ogg Theora video stretched over the control; shows the background colour while
// there is no frame and sets `done` once playback was stopped or ran out.
#include "audio/theoraTexture.h"
#include "core/color.h"
#include "gui/core/guiControl.h"

class GuiTheoraCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiTheoraCtrl();
   ~GuiTheoraCtrl() override;
   DECLARE_CONOBJECT(GuiTheoraCtrl);
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void afterInspectorApply() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// Loads the file and starts playing it; an empty name only clears `done`.
   void setFile(const char* path);
   void stop();
   F32 getCurrentTime() { return mTheora.getPlaybackTime(); }

   StringTableEntry mTheoraFile;
   bool mDone;
   bool mStopOnSleep;
   ColorI mBackgroundColor;

protected:
   TheoraTexture mTheora;
};
