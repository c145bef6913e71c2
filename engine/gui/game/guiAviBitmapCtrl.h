#pragma once
// A stand-in for scripts written for AVI playback: it plays nothing and only carries the
// `done` flag such scripts test.
#include "gui/core/guiControl.h"

class GuiAviBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiAviBitmapCtrl);
   static void initPersistFields();

   bool mDone = true;
};
