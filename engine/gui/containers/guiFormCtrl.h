#pragma once
// A captioned panel that holds one content control (and, when asked, a menu bar). The
// caption is shortened with "..." when the header is too narrow for it, and a movable
// form is dragged by its header.
#include <string>

#include "gui/core/guiControl.h"

class GuiFormCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiFormCtrl();
   DECLARE_CONOBJECT(GuiFormCtrl);
   static void initPersistFields();

   bool onAdd() override;
   void addObject(SimObject* obj) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   void setCaption(const char* caption);
   /// The caption as drawn: shortened with "..." while the header is too narrow.
   const char* getShownCaption() const { return mUseSmallCaption ? mSmallCaption.c_str() : mCaption; }
   GuiControl* getMenuBar() const { return mMenuBar; }
   const Point2I& getHeaderSize() const { return mThumbSize; }

   StringTableEntry mCaption;
   StringTableEntry mContentLibrary;
   StringTableEntry mContent;
   bool mMovable;
   bool mHasMenu;

protected:
   /// Fits the caption to the header; true when the profile has the header's pieces.
   bool fitCaption();
   /// The content control: the first child that is not the menu bar.
   GuiControl* contentControl();

   Resource<GFont> mFont;
   Point2I mThumbSize;
   std::string mSmallCaption;
   bool mUseSmallCaption;
   SimObjectPtr<GuiControl> mMenuBar;
   bool mMouseMovingWin;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   bool mMouseOver;
   bool mDepressed;
};
