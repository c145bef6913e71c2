#pragma once
// A captioned section whose header folds it to the header's height and unfolds it to the
// size it had, without animation. The caption can come from the language table through a
// global variable holding the string's id (captionID).
#include "gui/core/guiControl.h"

class GFont;

class GuiPaneControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPaneControl();
   DECLARE_CONOBJECT(GuiPaneControl);
   static void initPersistFields();

   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Reads the string id from the global variable of that name.
   virtual void applyCaptionID(const char* variableName);
   virtual void applyCaptionID(S32 id);

   void setCollapsed(bool collapsed);
   bool isCollapsed() const { return mCollapsed; }
   const Point2I& getHeaderSize() const { return mThumbSize; }

   StringTableEntry mCaption;
   StringTableEntry mCaptionID;
   bool mCollapsable;
   bool mBarBehindText;

protected:
   bool inHeader(const GuiEvent& event);

   bool mCollapsed;
   Point2I mOriginalExtents;
   Point2I mThumbSize;
   bool mMouseOver;
   bool mDepressed;
   GFont* mFont;
};
