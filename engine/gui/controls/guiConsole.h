#pragma once
// The in-game console: a list of the engine's in-memory log, one row per line coloured by
// level (normal, warning, error), that grows as lines arrive and follows the newest while
// its scroll control is at the bottom; the input line beneath it, which completes script
// names with Tab and pages the log with Page Up and Page Down; and a label showing the value
// of a script expression, evaluated every frame.
#include "gui/controls/guiArrayCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"

class GuiScrollCtrl;

class GuiConsole : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   GuiConsole();
   DECLARE_CONOBJECT(GuiConsole);

   bool onWake() override;
   /// Takes the lines logged since the last frame: only they are measured.
   void beforeRender() override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   GuiConsoleEditCtrl();
   DECLARE_CONOBJECT(GuiConsoleEditCtrl);
   static void initPersistFields();

   bool onKeyDown(const GuiEvent& event) override;

   /// Send Page Up and Page Down to a scroll control found beside the input line.
   bool mUseSiblingScroller;

private:
   /// Completes the word at the caret (forward, or backward with Shift).
   void completeAtCaret(bool backward);
   /// The scroll control that gets Page Up and Page Down: the remembered one, or the first
   /// one in the parent's tree.
   GuiScrollCtrl* siblingScroller();

   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;
};

class GuiConsoleTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiConsoleTextCtrl();
   DECLARE_CONOBJECT(GuiConsoleTextCtrl);
   static void initPersistFields();

   virtual void setExpression(const char* expression);

   bool onWake() override;
   void onSleep() override;
   /// Evaluates the expression and sizes the label to its value as the profile asks.
   void beforeRender() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   const char* getValueText() override;
   void setValueText(const char* value) override;

   StringTableEntry mConsoleExpression;

private:
   std::string mResult;
   bool mHasResult = false;
   Resource<GFont> mFont;
};
