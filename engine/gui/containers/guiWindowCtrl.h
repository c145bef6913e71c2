#pragma once
// A captioned window drawn from 23 profile bitmap pieces: the title bar moves it, its right
// and bottom edge strips resize it, and its close, minimize and maximize buttons act on
// release. Ctrl+Tab brings the next sibling window to the front, and tab navigation stays
// inside the window that holds the key focus.
#include "gui/controls/guiTextCtrl.h"

class GuiWindowCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// Bitmap pieces a window profile needs.
   static const S32 PieceCount = 23;

   GuiWindowCtrl();
   DECLARE_CONOBJECT(GuiWindowCtrl);
   static void initPersistFields();

   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   GuiControl* hitTestChildren(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   GuiControl* prevTabbable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* nextTabbable(GuiControl* curResponder, bool firstCall = true) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Moves the window to the front of its parent and gives its remembered first responder
   /// the key focus.
   void selectWindow();
   bool isMinimized() const { return mMinimized; }
   bool isMaximized() const { return mMaximized; }
   S32 getTabIndex() const { return mTabIndex; }
   S32 getTitleHeight() const { return mTitleHeight; }

   bool mResizeWidth;
   bool mResizeHeight;
   bool mCanMove;
   bool mCanClose;
   bool mCanMinimize;
   bool mCanMaximize;
   Point2I mMinSize;
   StringTableEntry mCloseCommand;

protected:
   void positionButtons();
   /// The remembered bounds, kept inside the parent; clears both flags.
   void restore(GuiControl* parent);
   void toggleMaximize(GuiControl* parent);
   void toggleMinimize(GuiControl* parent);
   bool hasPieces() const;

   S32 mTitleHeight;
   S32 mResizeRightWidth;
   S32 mResizeBottomHeight;
   RectI mCloseButton;
   RectI mMinimizeButton;
   RectI mMaximizeButton;
   bool mMinimized;
   bool mMaximized;
   RectI mStandardBounds;
   S32 mMinimizeIndex;
   S32 mTabIndex;
   bool mPressClose;
   bool mPressMinimize;
   bool mPressMaximize;
   bool mMouseMovingWin;
   bool mMouseResizeWidth;
   bool mMouseResizeHeight;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
};
