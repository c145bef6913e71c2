#pragma once
// The single-line text editor: a UTF-16 buffer with a cursor, a selection, insert and
// overwrite modes, the clipboard, one step of undo, a ring of earlier entries, a password
// mask, digits-only input, horizontal scrolling and script hooks for validation, Return,
// Escape and tab completion.
#include <deque>

#include "core/wideTextBuffer.h"
#include "gui/controls/guiTextCtrl.h"

class AudioProfile;

class GuiTextEditCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// Longest text a history entry keeps, in characters.
   static const U32 MaxHistoryChars = 1023;

   GuiTextEditCtrl();
   DECLARE_CONOBJECT(GuiTextEditCtrl);
   static void initPersistFields();

   bool onAdd() override;
   void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override;
   const char* getValueText() override;
   void setValueText(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void takeKeyFocus() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEvent& event) override;
   void setText(const char* text) override;
   virtual void setTextUtf16(const UTF16* text);
   virtual void drawEditText(const RectI& bounds, bool focused);

   /// The character index under a screen x: -1 left of the control, -2 right of it.
   S32 hitTestChar(S32 screenX);
   void pushHistory(const WideTextBuffer& text, bool moveIndex);
   /// Runs the validation script and callback (as on losing key focus).
   void validateText();
   void selectAllText();
   void setCursorPos(S32 pos);
   S32 getCursorPos() const { return mCaret; }
   const WideTextBuffer& getEditText() const { return mEdit; }
   /// The edit text as UTF-8, at most maxBytes long, cut at a character boundary.
   std::string getTextUtf8(size_t maxBytes) const;
   S32 getSelStart() const { return mSelStart; }
   S32 getSelEnd() const { return mSelEnd; }
   bool isInsertMode() const { return mInsertMode; }
   bool isCaretShown() const { return mCaretShown; }
   /// Awake edit controls (the first to wake attaches the input method, the last to sleep detaches it).
   static S32 getAwakeCount() { return smAwakeCount; }

   StringTableEntry mValidateCommand;
   StringTableEntry mEscapeCommand;
   S32 mHistorySize;
   bool mPasswordText;
   bool mTabComplete;
   AudioProfile* mDeniedSound;
   bool mSinkAllKeyEvents;
   StringTableEntry mPasswordMask;

protected:
   bool hasSelection() const { return mSelEnd != 0 && mSelStart < mSelEnd; }
   void clearSelection() { mSelStart = mSelEnd = 0; }
   /// The selection a..b (in either order); an empty span clears it.
   void setSelection(S32 a, S32 b);
   void deleteSelection();
   void saveUndo();
   void swapUndo();
   void playDeniedSound();
   /// Command with $ThisControl, then the Variable gets the text.
   void notifyChange();
   void insertChar(UTF16 c);
   void copyOrCut(bool cut);
   void paste();
   void historyStep(S32 direction);
   void runReturn();
   void callTabComplete(const char* shifted);
   /// The text drawn: the edit text, or the mask once per character in password mode.
   const WideTextBuffer& displayText();
   S32 length() const { return S32(mEdit.length()); }

   WideTextBuffer mEdit;
   S32 mCaret;
   S32 mSelStart, mSelEnd;
   bool mInsertMode;
   WideTextBuffer mUndoText;
   S32 mUndoSelStart, mUndoSelEnd, mUndoCaret;
   std::deque<WideTextBuffer> mHistory;  ///< oldest first; at most mHistoryCapacity
   S32 mHistoryCapacity;
   S32 mHistoryNewest;
   S32 mHistoryCursor;
   bool mEditedSinceHistory;
   Point2I mTextOrigin;
   bool mTextOriginStale;
   bool mCaretShown;
   U32 mBlinkFrames;
   U32 mLastBlink;
   bool mDragSelecting;
   S32 mDragScroll;
   S32 mDragAnchor;
   WideTextBuffer mDisplay;
   StringTableEntry mValueInterned;

   static S32 smAwakeCount;
};
