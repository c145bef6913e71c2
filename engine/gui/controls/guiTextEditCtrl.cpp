/*
 * Edits one line of text in mEdit, with the caret and selection kept as character indices into it.
 * Keys arrive in onKeyDown, which changes the buffer and then calls notifyChange to run the
 * command and write the variable; saveUndo has to run before a change for undo to bring the old
 * state back. Return and loss of key focus push the text into the history ring that Up and Down
 * walk through. Drawing settles the caret, the selection and the scroll origin, and hitTestChar
 * uses that origin to turn mouse positions into indices. The count of awake controls is shared by
 * all instances.
 */
#include "gui/controls/guiTextEditCtrl.h"

#include <algorithm>
#include <cstring>

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiClock.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"

IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

S32 GuiTextEditCtrl::smAwakeCount = 0;

GuiTextEditCtrl::GuiTextEditCtrl()
   : mValidateCommand(StringTable->EmptyString()), mEscapeCommand(StringTable->EmptyString()), mHistorySize(0),
     mPasswordText(false), mTabComplete(false), mDeniedSound(nullptr), mSinkAllKeyEvents(false),
     mPasswordMask(StringTable->insert("*")), mCaret(0), mSelStart(0), mSelEnd(0), mInsertMode(true),
     mUndoSelStart(0), mUndoSelEnd(0), mUndoCaret(0), mHistoryCapacity(0), mHistoryNewest(-1), mHistoryCursor(0),
     mEditedSinceHistory(false), mTextOrigin(0, 0), mTextOriginStale(true), mCaretShown(false), mBlinkFrames(0),
     mLastBlink(0), mDragSelecting(false), mDragScroll(0), mDragAnchor(0), mValueInterned(StringTable->EmptyString())
{
   mActive = true;
   Sim::findObject("InputDeniedSound", mDeniedSound);
}

void GuiTextEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("validate", TypeString, Offset(mValidateCommand, GuiTextEditCtrl));
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiTextEditCtrl));
   addField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl));
   addField("password", TypeBool, Offset(mPasswordText, GuiTextEditCtrl));
   addField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiTextEditCtrl));
   addField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl));
   addField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl));
}

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The ring's size is fixed here; entries are made as they are pushed.
   mHistoryCapacity = std::max(mHistorySize, 0);
   // Parent::onAdd fills only the label's own string, so the initial text has to go through
   // setText to reach mEdit.
   if (mInitialText && mInitialText[0])
      setText(mInitialText);
   return true;
}

void GuiTextEditCtrl::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::followParentResize(oldParentExtent, newParentExtent);
   // The next draw places the text afresh by its alignment before any scrolling is applied.
   mTextOriginStale = true;
}

//-----------------------------------------------------------------------------
// Text
//-----------------------------------------------------------------------------

void GuiTextEditCtrl::setText(const char* text)
{
   if (text && text[0])
      Parent::setText(text);
   // mEdit takes the whole text, while the parent's copy is cut at MaxTextBytes. The selection is
   // not touched here; drawEditText drops it if it no longer fits.
   mEdit.setUtf8((const UTF8*)(text ? text : ""));
   mCaret = length();
}

void GuiTextEditCtrl::setTextUtf16(const UTF16* text)
{
   if (text && text[0])
   {
      // The converted copy belongs to this method, which frees it once the parent has taken the
      // text.
      UTF8* utf8 = convertUTF16toUTF8_create(text);
      Parent::setText((const char*)utf8);
      delete[] utf8;
   }
   if (text)
      mEdit.setUtf16(text);
   else
      mEdit.setUtf16((const UTF16*)u"");
   mCaret = length();
}

void GuiTextEditCtrl::setValueText(const char* value)
{
   // Goes straight to the buffer and not through setText, so the script variable is not written
   // back when onWake passes in its value.
   mEdit.setUtf8((const UTF8*)(value ? value : ""));
   mCaret = std::max(length() - 1, 0);
}

const char* GuiTextEditCtrl::getValueText()
{
   // The interned string does not depend on the buffer's storage, so the returned pointer outlives
   // later edits.
   mValueInterned = StringTable->insert((const char*)mEdit.getUtf8(), true);
   return mValueInterned;
}

std::string GuiTextEditCtrl::getTextUtf8(size_t maxBytes) const
{
   const char* text = (const char*)mEdit.getUtf8();
   return std::string(text, cutUtf8Bytes(text, maxBytes));
}

void GuiTextEditCtrl::setSelection(S32 a, S32 b)
{
   // The ends may come in either order: 5 and 2 give 2..5. Only the lower end is clamped, so
   // callers must keep the upper one within the text.
   mSelStart = std::max(std::min(a, b), 0);
   mSelEnd = std::max(a, b);
   if (mSelStart >= mSelEnd)
      clearSelection();
}

void GuiTextEditCtrl::deleteSelection()
{
   if (!hasSelection())
      return;
   mEdit.cut(U32(mSelStart), U32(mSelEnd - mSelStart));
   // The caret must take mSelStart before clearSelection sets it to zero.
   mCaret = mSelStart;
   clearSelection();
}

void GuiTextEditCtrl::selectAllText()
{
   setSelection(0, length());
   markDirty();
}

void GuiTextEditCtrl::setCursorPos(S32 pos)
{
   // length() itself is a valid position: the caret then stands after the last character.
   pos = std::clamp(pos, 0, length());
   if (pos == mCaret)
      return;
   mCaret = pos;
   markDirty();
}

void GuiTextEditCtrl::saveUndo()
{
   // There is a single undo slot, so each call replaces the state saved before it.
   mUndoText = mEdit;
   mUndoSelStart = mSelStart;
   mUndoSelEnd = mSelEnd;
   mUndoCaret = mCaret;
}

void GuiTextEditCtrl::swapUndo()
{
   // The current state goes into the undo slot as the saved one comes out, so a second swap
   // restores what the first one undid.
   WideTextBuffer text = mEdit;
   const S32 selStart = mSelStart, selEnd = mSelEnd, caret = mCaret;
   mEdit = mUndoText;
   mSelStart = mUndoSelStart;
   mSelEnd = mUndoSelEnd;
   mCaret = mUndoCaret;
   mUndoText = text;
   mUndoSelStart = selStart;
   mUndoSelEnd = selEnd;
   mUndoCaret = caret;
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (mDeniedSound)
      alxPlayHandle(alxCreateSourceFromProfile(mDeniedSound));
}

void GuiTextEditCtrl::notifyChange()
{
   evalCommand();
   // The buffer is read after the command has run, so a change made by the script is what the
   // variable receives.
   writeVariableString((const char*)mEdit.getUtf8());
}

//-----------------------------------------------------------------------------
// History
//-----------------------------------------------------------------------------

void GuiTextEditCtrl::pushHistory(const WideTextBuffer& text, bool moveIndex)
{
   // A password is never kept.
   if (mHistoryCapacity == 0 || mPasswordText)
      return;
   // The cut comes before the comparison, so pushing the same overlong text twice still counts as
   // a repeat.
   WideTextBuffer entry = text.length() > MaxHistoryChars ? text.substring(0, MaxHistoryChars) : text;
   // Only a repeat of the newest entry is skipped; the same text may stand further back in the
   // ring.
   if (mHistory.empty() || entry != mHistory.back())
   {
      // Dropping the oldest entry shifts the others down by one, so the cursor moves with them: at
      // capacity 3 a cursor on index 2 becomes 1 and still means the same entry.
      if (S32(mHistory.size()) == mHistoryCapacity)
      {
         mHistory.pop_front();
         if (mHistoryCursor > 0)
            mHistoryCursor--;
      }
      mHistory.push_back(entry);
      mHistoryNewest = S32(mHistory.size()) - 1;
   }
   // One past the newest entry, so the first Up lands on the newest.
   if (moveIndex)
      mHistoryCursor = mHistoryNewest + 1;
}

void GuiTextEditCtrl::historyStep(S32 direction)
{
   // Without a ring there is nothing to recall, and Down must not throw the text away.
   if (mPasswordText || mHistoryCapacity == 0)
      return;
   // Keeps the unfinished text so that Down can return to it. With entries a, b and the cursor at
   // 2, typing c and pressing Up stores c at index 2 and recalls b at index 1; Down then brings c
   // back.
   if (mEditedSinceHistory)
   {
      pushHistory(mEdit, false);
      mEditedSinceHistory = false;
   }
   mHistoryCursor += direction;
   if (direction < 0)
   {
      // Up on the oldest entry stays there and leaves the text as it is.
      if (mHistoryCursor < 0)
      {
         mHistoryCursor = 0;
         return;
      }
   }
   else if (mHistoryCursor > mHistoryNewest)
   {
      // Down past the newest entry gives an empty line, and the cursor waits one past the end for
      // the next Up.
      mHistoryCursor = mHistoryNewest + 1;
      setTextUtf16((const UTF16*)u"");
      return;
   }
   if (mHistoryCursor < S32(mHistory.size()))
      setTextUtf16(mHistory[size_t(mHistoryCursor)].getUtf16());
}

//-----------------------------------------------------------------------------
// Editing
//-----------------------------------------------------------------------------

void GuiTextEditCtrl::insertChar(UTF16 c)
{
   if (mProfile && mProfile->mNumbersOnly)
   {
      // A minus is accepted only at the very start. In insert mode it is refused if one is already
      // there; in overwrite mode it may replace the first character.
      const bool allowed = c == '-' ? mCaret == 0 && (!mInsertMode || mEdit.getChar(0) != '-') : c >= '0' && c <= '9';
      if (!allowed)
      {
         playDeniedSound();
         return;
      }
   }
   // Saved before the selection goes, so one undo brings back both the selected text and the
   // selection.
   saveUndo();
   deleteSelection();
   // Measured after the deletion, so the characters just removed count as free room.
   const S32 len = length();
   // With maxLength 5 and five characters, insert mode refuses another one, while overwrite mode
   // still accepts one at caret 0 to 4 because it replaces a character.
   if (mInsertMode ? len < mMaxStrLen : mCaret < mMaxStrLen)
   {
      if (!mInsertMode && mCaret < len)
         mEdit.cut(U32(mCaret), 1);
      mEdit.insertUtf16(U32(mCaret), &c, 1);
      mCaret++;
   }
   else
      playDeniedSound();
   mEditedSinceHistory = true;
   notifyChange();
}

void GuiTextEditCtrl::copyOrCut(bool cut)
{
   // Password text never reaches the clipboard from here, and without a selection the clipboard
   // keeps what it had.
   if (mPasswordText || !hasSelection())
      return;
   saveUndo();
   UTF8* text = mEdit.createSubstringUtf8(U32(mSelStart), U32(mSelEnd - mSelStart));
   Platform::writeClipboardText((const char*)text);
   delete[] text;
   if (cut)
      deleteSelection();
   clearSelection();
}

void GuiTextEditCtrl::paste()
{
   const char* clip = Platform::readClipboardText();
   if (!clip || !clip[0])
      return;
   saveUndo();
   deleteSelection();
   // Only what fits below maxLength is decoded; characters outside the BMP are dropped.
   WideTextBuffer pasted;
   // Taken after the selection is deleted. When it is zero or negative the loop does not run and
   // nothing is inserted.
   const S32 room = mMaxStrLen - length();
   std::vector<UTF16> units;
   for (const UTF8* p = (const UTF8*)clip; *p && S32(units.size()) < room;)
   {
      if ((*p & 0xF8) == 0xF0)
      {
         p++;
         while ((*p & 0xC0) == 0x80)
            p++;
         continue;
      }
      U32 used = 0;
      const UTF32 c = oneUTF8toUTF32(p, &used);
      // Steps at least one byte even when the decoder reports none used, so the loop always moves
      // forward.
      p += used ? used : 1;
      units.push_back(UTF16(c));
   }
   if (units.empty())
      return;
   mEdit.insertUtf16(U32(mCaret), units.data(), U32(units.size()));
   // The caret ends up behind the pasted text: at 2 with three units pasted it goes to 5.
   mCaret += S32(units.size());
}

void GuiTextEditCtrl::runReturn()
{
   // Validation comes first, so the push below stores the text as the scripts left it. If they
   // changed nothing, that push is a repeat and is skipped.
   if (mProfile && mProfile->mReturnTab)
      validateText();
   pushHistory(mEdit, true);
   mEditedSinceHistory = false;
   evalAltCommand();
   if (hasScriptMethod("onReturn"))
      Con::executeMethodArgs(this, 1, "onReturn");
   // The focus moves on only after the alternate command and onReturn have run.
   if (mProfile && mProfile->mReturnTab)
      if (GuiCanvas* canvas = owningCanvas())
         canvas->tabForward();
}

void GuiTextEditCtrl::callTabComplete(const char* shifted)
{
   if (hasScriptMethod("onTabComplete"))
      Con::executeMethodArgs(this, 2, "onTabComplete", shifted);
}

void GuiTextEditCtrl::validateText()
{
   // Counterpart of the attach in takeKeyFocus, as this method runs when key focus is lost.
   Platform::detachImeContext();
   // Pushed before the scripts run, so the history keeps what was typed even if validation
   // rewrites it.
   pushHistory(mEdit, true);
   if (mValidateCommand && mValidateCommand[0])
   {
      // Set right before the script so that it can tell which control is being validated.
      Con::setIntVariable("$ThisControl", S32(getId()));
      Con::evaluateScript(mValidateCommand, false);
   }
   if (hasScriptMethod("onValidate"))
      Con::executeMethodArgs(this, 1, "onValidate");
   markDirty();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   validateText();
}

void GuiTextEditCtrl::takeKeyFocus()
{
   Parent::takeKeyFocus();
   Platform::attachImeContext();
}

// Handles Backspace first, whatever the modifiers, then one of the Shift, Ctrl or plain key
// groups, and last a printable character. True means the key was used up; keys without a use here
// go to the parent, except unknown Ctrl combinations, which return false at once. Shift is tested
// before Ctrl, so with both held the Shift group applies.
bool GuiTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return false;
   markDirty();
   const S32 len = length();
   const bool shift = (event.modifier & SI_SHIFT) != 0;
   const bool ctrl = (event.modifier & SI_CTRL) != 0;

   if (event.keyCode == KEY_BACKSPACE)
   {
      saveUndo();
      if (hasSelection())
         deleteSelection();
      else if (mCaret == 0)
         return true;
      else
      {
         mEdit.cut(U32(mCaret - 1), 1);
         mCaret--;
      }
      mEditedSinceHistory = true;
      notifyChange();
      return true;
   }

   if (shift)
   {
      switch (event.keyCode)
      {
      case KEY_TAB:
         if (!mTabComplete)
            return Parent::onKeyDown(event);
         callTabComplete("1");
         return true;
      case KEY_END:
         // Selects from the caret to the end and replaces any earlier selection; mCaret must be
         // read before it moves.
         setSelection(mCaret, len);
         mCaret = len;
         return true;
      case KEY_HOME:
         setSelection(0, mCaret);
         mCaret = 0;
         return true;
      case KEY_LEFT:
         if (mCaret > 0 && len > 0)
         {
            // The end of the selection where the caret stands moves with it. With 1..3 and the
            // caret at 3, the selection shrinks to 1..2; with the caret at 1 it grows to 0..3.
            // Without a selection, the character just passed becomes one.
            if (hasSelection() && mCaret == mSelEnd)
               setSelection(mSelStart, mSelEnd - 1);
            else if (hasSelection() && mCaret == mSelStart)
               mSelStart--;
            else
               setSelection(mCaret - 1, mCaret);
            mCaret--;
         }
         return true;
      case KEY_RIGHT:
         if (mCaret < len)
         {
            // Mirror of Shift+Left: with 1..3, a caret at 1 shrinks it to 2..3 and a caret at 3
            // grows it to 1..4. The test against len keeps mSelEnd within the text.
            if (hasSelection() && mCaret == mSelStart)
               setSelection(mSelStart + 1, mSelEnd);
            else if (hasSelection() && mCaret == mSelEnd)
               mSelEnd++;
            else
               setSelection(mCaret, mCaret + 1);
            mCaret++;
         }
         return true;
      // Other keys with Shift go on to the character test below, which is how capital letters get
      // typed.
      default:
         break;
      }
   }
   else if (ctrl)
   {
      // Letter shortcuts are run again as the plain key they stand for. The modifier must be
      // cleared, or the second call would end up in this group again.
      GuiEvent plain = event;
      plain.modifier = 0;
      switch (event.keyCode)
      {
      case KEY_DELETE:
      case KEY_U:
         saveUndo();
         mEdit.setUtf16((const UTF16*)u"");
         mCaret = 0;
         clearSelection();
         notifyChange();
         return true;
      case KEY_A: plain.keyCode = KEY_HOME; return onKeyDown(plain);
      case KEY_B: plain.keyCode = KEY_LEFT; return onKeyDown(plain);
      case KEY_D: plain.keyCode = KEY_DELETE; return onKeyDown(plain);
      case KEY_E: plain.keyCode = KEY_END; return onKeyDown(plain);
      case KEY_F: plain.keyCode = KEY_RIGHT; return onKeyDown(plain);
      case KEY_N: plain.keyCode = KEY_DOWN; return onKeyDown(plain);
      case KEY_P: plain.keyCode = KEY_UP; return onKeyDown(plain);
      case KEY_C:
      case KEY_X:
         copyOrCut(event.keyCode == KEY_X);
         return true;
      case KEY_V:
         paste();
         notifyChange();
         return true;
      case KEY_Z:
         // Not during a drag: mDragAnchor is an index into the current text, and the swapped-in
         // text may be shorter.
         if (!mDragSelecting)
            swapUndo();
         return true;
      default:
         // Returning here keeps Ctrl combinations from being typed as characters.
         return false;
      }
   }
   else
   {
      switch (event.keyCode)
      {
      case KEY_RETURN:
      case KEY_NUMPADENTER:
         runReturn();
         return true;
      case KEY_ESCAPE:
         if (!mEscapeCommand || !mEscapeCommand[0])
            return Parent::onKeyDown(event);
         Con::evaluateScript(mEscapeCommand, false);
         return true;
      case KEY_END:
      case KEY_HOME:
         clearSelection();
         mCaret = event.keyCode == KEY_END ? len : 0;
         return true;
      case KEY_LEFT:
      case KEY_RIGHT:
         clearSelection();
         // Clamped, so Left at 0 and Right at the end leave the caret in place.
         mCaret = std::clamp(mCaret + (event.keyCode == KEY_LEFT ? -1 : 1), 0, len);
         return true;
      case KEY_UP:
      case KEY_DOWN:
         historyStep(event.keyCode == KEY_UP ? -1 : 1);
         return true;
      case KEY_INSERT:
         mInsertMode = !mInsertMode;
         return true;
      case KEY_DELETE:
         saveUndo();
         // Without a selection the character after the caret goes and the caret stays; at the end
         // of the text there is nothing to remove and no notification.
         if (hasSelection())
            deleteSelection();
         else if (mCaret < len)
            mEdit.cut(U32(mCaret), 1);
         else
            return true;
         mEditedSinceHistory = true;
         notifyChange();
         return true;
      case KEY_TAB:
         if (!mTabComplete)
            return Parent::onKeyDown(event);
         callTabComplete("0");
         return true;
      default:
         break;
      }
   }

   // These keys have a plain meaning above but none with Shift, so the parent gets them before the
   // character test.
   if (shift && (event.keyCode == KEY_ESCAPE || event.keyCode == KEY_UP || event.keyCode == KEY_DOWN))
      return Parent::onKeyDown(event);

   // A character the font can draw; surrogate halves (characters outside the BMP) and
   // control characters have no glyph of their own.
   const UTF16 c = event.ascii;
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (c >= 0x20 && c != 0x7F && (c < 0xD800 || c > 0xDFFF) && font && font->isValidChar(c))
   {
      insertChar(c);
      return true;
   }
   // Swallows keys that found no use above, so the parent does not see them.
   if (mSinkAllKeyEvents)
      return true;
   return Parent::onKeyDown(event);
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

S32 GuiTextEditCtrl::hitTestChar(S32 screenX)
{
   const S32 localX = screenX - localToScreen(Point2I(0, 0)).x;
   if (localX < 0)
      return -1;
   if (localX >= mBounds.extent.x)
      return -2;
   const S32 len = length();
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (len == 0 || !font)
      return 0;
   const UTF16 maskChar = mPasswordText && mPasswordMask && mPasswordMask[0] ? UTF16(oneUTF8toUTF32((const UTF8*)mPasswordMask)) : 0;
   // Distance from where the text was last drawn, so a scrolled text is hit correctly.
   const S32 limit = screenX - mTextOrigin.x;
   S32 sum = 0;
   for (S32 i = 0; i < len; i++)
   {
      // In password mode the mask's width stands in for that of the real character.
      const UTF16 c = mPasswordText ? maskChar : mEdit.getChar(U32(i));
      if (!font->isValidChar(c))
         continue;
      // With characters 10 wide and a limit of 15, the sums are 10 and 20, so index 1 is returned.
      // A point behind the last character gives len.
      sum += font->getCharInfo(c).xIncrement;
      if (sum > limit)
         return i;
   }
   return len;
}

void GuiTextEditCtrl::onMouseDown(const GuiEvent& event)
{
   mDragSelecting = false;
   // A double click selects everything; the caret still goes to the point clicked.
   if (event.mouseClickCount >= 2)
      setSelection(0, length());
   else
      clearSelection();
   const S32 hit = hitTestChar(event.mousePoint.x);
   // Left of the control means the start of the text, and right of it the end.
   mCaret = hit == -1 ? 0 : hit == -2 ? length() : hit;
   // The fixed end of the selection while dragging; onMouseDragged moves only the other end.
   mDragAnchor = mCaret;
   captureMouse();
   mDragSelecting = true;
   takeKeyFocus();
   markDirty();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEvent& event)
{
   const S32 hit = hitTestChar(event.mousePoint.x);
   // Outside the control only the direction is noted, and beforeRender then moves the caret each
   // frame, even if the mouse rests.
   if (hit == -1)
      mDragScroll = -1;
   else if (hit == -2)
      mDragScroll = 1;
   else
   {
      mDragScroll = 0;
      mCaret = hit;
   }
   // The mouse may be on either side of the anchor: anchor 4 and caret 1 select 1..4, and being
   // back on the anchor clears the selection.
   setSelection(mDragAnchor, mCaret);
   markDirty();
}

void GuiTextEditCtrl::onMouseUp(const GuiEvent&)
{
   mDragScroll = 0;
   mDragSelecting = false;
   releaseMouse();
}

//-----------------------------------------------------------------------------
// Wake, frame and drawing
//-----------------------------------------------------------------------------

bool GuiTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Counted only after the parent has woken, so a failed wake leaves the count alone.
   if (smAwakeCount++ == 0)
      Platform::attachImeContext();
   return true;
}

void GuiTextEditCtrl::onSleep()
{
   // Read before Parent::onSleep runs. The count drops only for a control that was awake, which
   // keeps it in step with onWake.
   const bool wasAwake = mAwake;
   Parent::onSleep();
   if (wasAwake && --smAwakeCount == 0)
      Platform::detachImeContext();
}

void GuiTextEditCtrl::beforeRender()
{
   // The parent's version is not called, so the script variable is not polled here and cannot
   // replace text that is being typed.
   if (!hasKeyFocus())
      return;
   mBlinkFrames++;
   const U32 now = GuiClock::now();
   // Both limits must be passed: over 500 on the clock and at least four frames, so at a low frame
   // rate each phase of the blink is still drawn several times.
   if (now - mLastBlink > 500 && mBlinkFrames > 3)
   {
      mCaretShown = !mCaretShown;
      mBlinkFrames = 0;
      mLastBlink = now;
      markDirty();
   }
   if (mDragSelecting)
   {
      // One character per frame while the mouse is held outside; drawEditText then scrolls to
      // follow the caret.
      if (mDragScroll < 0 && mCaret > 0)
         mCaret--;
      else if (mDragScroll > 0 && mCaret < length())
         mCaret++;
   }
}

const WideTextBuffer& GuiTextEditCtrl::displayText()
{
   if (!mPasswordText)
      return mEdit;
   // The mask may have several characters: "ab" for a text of three gives "ababab". The result
   // lives in mDisplay and is rebuilt on the next call.
   const WideTextBuffer mask((const UTF8*)(mPasswordMask ? mPasswordMask : ""));
   mDisplay.setUtf16((const UTF16*)u"");
   for (S32 i = 0, n = length(); i < n; i++)
      mDisplay.appendBuffer(mask);
   return mDisplay;
}

void GuiTextEditCtrl::drawControl(Point2I offset, const RectI&)
{
   if (!mProfile)
      return;
   const RectI bounds(offset, mBounds.extent);
   const bool focused = hasKeyFocus();
   if (mProfile->mOpaque)
      dgl::fillRectOf(bounds, focused ? mProfile->mFillColorHL : mProfile->mFillColor);
   if (mProfile->mBorder)
      guiDrawProfileBorder(bounds, mProfile);
   drawEditText(bounds, focused);
}

void GuiTextEditCtrl::drawEditText(const RectI& bounds, bool focused)
{
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!font)
      return;
   const S32 len = length();
   // The text may have become shorter since the caret was set, and the caret is used as an index
   // below.
   mCaret = std::clamp(mCaret, 0, len);
   const WideTextBuffer& shown = displayText();
   // Units of the shown text per edit character (the mask's length in password mode).
   const S32 per = mPasswordText ? S32(WideTextBuffer((const UTF8*)(mPasswordMask ? mPasswordMask : "")).length()) : 1;
   // Pixel width of the text before an edit index; the factor turns that index into one of the
   // shown text.
   auto widthTo = [&](S32 index) { return S32(font->textWidth16(shown.getUtf16(), U32(index * per))); };

   const S32 bx = bounds.point.x, by = bounds.point.y, bw = bounds.extent.x, bh = bounds.extent.y;
   // An offset of 0 means a margin of 3 pixels.
   const S32 tx = mProfile->mTextOffset.x ? mProfile->mTextOffset.x : 3;
   const S32 ty = mProfile->mTextOffset.y;
   const S32 fh = S32(font->getHeight());
   // Centres the line in the height: with a control 20 high, a font 14 high and no offset it
   // starts 3 pixels down.
   const S32 y = by + ty + (bh - 2 * ty - fh) / 2;
   const S32 textW = widthTo(len);
   const bool fits = textW < bw - tx;
   const S32 align = mProfile->mAlignment;
   S32 x = bx + tx;
   // Alignment counts only for text that fits. With width 100, margin 3 and text 40 wide, right
   // alignment starts it at 57 and centring at 30.
   if (fits)
   {
      if (align == GuiControlProfile::RightJustify)
         x = bx + (bw - tx - textW);
      else if (align == GuiControlProfile::CenterJustify)
         x = bx + (bw - textW) / 2;
   }
   const ColorI textColor = mActive ? mProfile->mFontColor : mProfile->mFontColorNA;
   mTextOrigin.y = y;
   if (mTextOriginStale)
   {
      mTextOrigin.x = x;
      mTextOriginStale = false;
   }
   // Text that fits goes back to its aligned place on each draw, so a scroll position lasts only
   // while the text is too wide. Overflowing text that is not left aligned may not leave a gap at
   // the right margin.
   if (fits)
      mTextOrigin.x = x;
   else if (align != GuiControlProfile::LeftJustify && mTextOrigin.x + textW < bx + bw - tx)
      mTextOrigin.x = bx + bw - tx - textW;

   S32 cursorX = 0, cursorTop = y, cursorBottom = y + fh;
   if (focused)
   {
      const S32 c = widthTo(mCaret);
      // Room the caret needs to its right: the character under it, or the margin when it stands at
      // the end.
      const S32 cw = mCaret < len ? widthTo(mCaret + 1) - c : tx;
      const S32 quarter = bw / 4;
      // Scrolls by a quarter of the width, once per draw. With width 100, margin 3, origin 3, text
      // 200 wide, a caret at 95 and a character of 10, the right edge 108 passes 97, so the origin
      // becomes -22 and the caret shows at 73. Near the end of the text, its end is set against
      // the right margin instead.
      if (mTextOrigin.x + c + cw < bx + bw - tx)
      {
         // The caret is hidden on the left. Within the first quarter of the text the origin
         // returns to the margin; further in, it moves right by one quarter.
         if (mTextOrigin.x + c < bx + tx)
            mTextOrigin.x = c >= quarter ? mTextOrigin.x + quarter : bx + tx;
      }
      else if (textW < c + quarter)
         mTextOrigin.x = bx + bw - tx - textW;
      else
         mTextOrigin.x -= quarter;
      cursorX = mTextOrigin.x + c;
      // A font at least as tall as the control gets a caret that just fills the control's height.
      if (fh >= bh)
      {
         cursorTop = by;
         cursorBottom = by + bh;
      }
   }
   else
      clearSelection();
   // Setting a new text leaves the selection alone, so it may reach past the end. This has to come
   // before the runs below use it as indices.
   if (mSelEnd > len || mSelEnd < mSelStart || mSelStart < 0)
      clearSelection();

   // A copy, as each run moves the pen on while mTextOrigin must keep the start of the text for
   // hitTestChar.
   Point2I pen = mTextOrigin;
   auto drawRun = [&](S32 from, S32 to, const ColorI& color) {
      if (to <= from)
         return;
      dgl::setModulationColor(ColorF(color));
      DrawText(font, pen, shown.getUtf16() + from * per, U32((to - from) * per), mProfile->mFontColors, 9);
      // The step is the difference of two widths measured from the start, the same measure the
      // caret uses, so runs, highlight and caret line up.
      pen.x += widthTo(to) - widthTo(from);
   };
   if (hasSelection())
   {
      drawRun(0, mSelStart, textColor);
      const S32 selW = widthTo(mSelEnd) - widthTo(mSelStart);
      // Filled before the selected run is drawn, or it would cover the text.
      dgl::fillRectOf(RectI(pen.x, by, selW, bh), mProfile->mFontColorSEL);
      drawRun(mSelStart, mSelEnd, mProfile->mFontColorHL);
      drawRun(mSelEnd, len, textColor);
   }
   else
      drawRun(0, len, textColor);

   if (focused && mCaretShown)
      dgl::drawLine(cursorX, cursorTop, cursorX, cursorBottom, mProfile->mCursorColor);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2, "() The text.")
{
   const std::string text = object->getTextUtf8(GuiTextCtrl::MaxTextBytes);
   // One byte more than the text, for the terminator that memcpy copies along.
   char* ret = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(ret, text.c_str(), text.size() + 1);
   return ret;
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2, "() The cursor's character index.")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3, "(index) Moves the cursor.")
{
   object->setCursorPos(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "() Selects the whole text.")
{
   object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "() Runs the validation script.")
{
   // Runs the validate command alone; unlike validateText it adds no history entry, does not call
   // onValidate and leaves the input method attached.
   if (object->mValidateCommand && object->mValidateCommand[0])
   {
      Con::setIntVariable("$ThisControl", S32(object->getId()));
      Con::evaluateScript(object->mValidateCommand, false);
   }
}
