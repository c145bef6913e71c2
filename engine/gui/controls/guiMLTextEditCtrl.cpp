// The markup editor: the markup control with a caret, selection editing, the clipboard and
// movement keys. Its height is never below its parent's, so the whole area takes clicks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"

IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

namespace
{
   bool isMoveKey(U8 key)
   {
      return key == KEY_END || key == KEY_HOME || key == KEY_LEFT || key == KEY_UP || key == KEY_RIGHT || key == KEY_DOWN;
   }
}

// With this flag the base class's mouse handling places the cursor and selects instead of pressing
// links.
GuiMLTextEditCtrl::GuiMLTextEditCtrl() : mEscapeCommand(StringTable->EmptyString())
{
   mIsEditCtrl = true;
}

void GuiMLTextEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiMLTextEditCtrl));
}

void GuiMLTextEditCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   // A text 80 pixels high in a parent 200 high becomes 200 high; a taller text keeps its own
   // height.
   if (GuiControl* parent = parentControl())
      extent.y = std::max(extent.y, parent->getExtent().y);
   Parent::applyNewBounds(newPosition, extent);
}

void GuiMLTextEditCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   Parent::drawControl(offset, updateRect);
   // The caret is drawn after the text so it stays visible, and only while this control receives
   // the keys.
   if (hasKeyFocus() && mProfile)
   {
      Point2I top, bottom;
      getCursorGeometry(top, bottom);
      dgl::drawLine(offset.x + top.x, offset.y + top.y, offset.x + bottom.x, offset.y + bottom.y, mProfile->mCursorColor);
   }
}

// Typing and pasting replace the selection. deleteSelection must come first, because it moves the
// cursor to the start of the removed text, where the insertion belongs.
void GuiMLTextEditCtrl::insertAtCursor(const UTF16* text, U32 count)
{
   if (mSelectionActive)
      deleteSelection();
   insertChars(text, count, U32(mCursorPosition));
}

// The order of the tests matters: clipboard and movement keys are taken out first, so that only
// what is left over can be inserted as a character.
bool GuiMLTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   markDirty();
   const bool ctrl = (event.modifier & SI_CTRL) != 0;
   const bool shift = (event.modifier & SI_SHIFT) != 0;

   if (ctrl && (event.keyCode == KEY_C || event.keyCode == KEY_X))
   {
      if (mSelectionActive)
      {
         copyToClipboard(mSelectionStart, mSelectionEnd);
         if (event.keyCode == KEY_X)
            deleteSelection();
         else
         {
            // The selection end is the last selected character, so one more puts the cursor just
            // behind it. This has to happen before clearSelection sets the end to 0.
            setCursorPosition(S32(mSelectionEnd) + 1);
            clearSelection();
         }
      }
      return true;
   }
   if (ctrl && event.keyCode == KEY_V)
   {
      const char* clip = Platform::readClipboardText();
      if (!clip || !clip[0])
         return true;
      // One unit per byte plus a terminator always suffices, since UTF-8 never needs fewer bytes
      // than UTF-16 needs units: four bytes become at most two units.
      std::vector<UTF16> units(std::strlen(clip) + 1);
      const U32 n = convertUTF8toUTF16((const UTF8*)clip, units.data(), U32(units.size()));
      insertAtCursor(units.data(), n);
      return true;
   }
   if (shift && event.keyCode == KEY_TAB)
      return Parent::onKeyDown(event);

   // Movement keys; shifted ones are consumed by the handler.
   if ((!event.modifier || event.modifier == (event.modifier & SI_SHIFT)) && isMoveKey(event.keyCode))
   {
      handleMoveKeys(event);
      return true;
   }
   if (!event.modifier)
   {
      switch (event.keyCode)
      {
      case KEY_BACKSPACE:
      case KEY_DELETE:
         handleDeleteKeys(event);
         return true;
      case KEY_TAB:
      case KEY_RETURN:
      {
         const UTF16 c = event.keyCode == KEY_TAB ? UTF16('\t') : UTF16('\n');
         insertAtCursor(&c, 1);
         return true;
      }
      case KEY_ESCAPE:
         if (mEscapeCommand && mEscapeCommand[0])
         {
            Con::evaluateScript(mEscapeCommand, false);
            return true;
         }
         return Parent::onKeyDown(event);
      default:
         break;
      }
   }

   if (!event.ascii)
      return Parent::onKeyDown(event);
   const UTF16 c = event.ascii;
   insertAtCursor(&c, 1);
   mVertMoveAnchorValid = false;
   return true;
}

void GuiMLTextEditCtrl::handleDeleteKeys(const GuiEvent& event)
{
   if (mSelectionActive)
      deleteSelection();
   else if (event.keyCode == KEY_BACKSPACE)
   {
      if (mCursorPosition > 0)
      {
         // deleteChars does not move the cursor, so backspace steps it back itself; delete removes
         // the character after the cursor, which stays put.
         deleteChars(U32(mCursorPosition - 1), 1);
         mCursorPosition--;
      }
   }
   else if (U32(mCursorPosition) < getNumChars())
      deleteChars(U32(mCursorPosition), 1);
   markDirty();
}

void GuiMLTextEditCtrl::handleMoveKeys(const GuiEvent& event)
{
   if (event.modifier & SI_SHIFT)
      return;
   clearSelection();
   // The line search below and getCursorGeometry use the line records as they are, so a stale
   // layout must be rebuilt first.
   if (mDirty)
      reflow();

   // The line holding the cursor: the first that reaches it.
   Line* line = nullptr;
   for (Line* l = const_cast<Line*>(getLines()); l; l = l->next)
      if (l->textStart + l->len >= U32(mCursorPosition))
      {
         line = l;
         break;
      }

   switch (event.keyCode)
   {
   case KEY_HOME:
   case KEY_END:
      mVertMoveAnchorValid = false;
      if (line)
      {
         // Home goes to the first visible character, past any markup at the start of the line; a
         // line without atoms uses its own start.
         if (event.keyCode == KEY_HOME)
            mCursorPosition = S32(line->atomList ? line->atomList->textStart : line->textStart);
         else
            mCursorPosition = S32(line->textStart + line->len);
      }
      break;
   case KEY_LEFT:
      mVertMoveAnchorValid = false;
      if (mCursorPosition > 0)
         mCursorPosition--;
      break;
   case KEY_RIGHT:
      mVertMoveAnchorValid = false;
      if (U32(mCursorPosition) < getNumChars())
         mCursorPosition++;
      break;
   case KEY_UP:
   case KEY_DOWN:
   {
      if (!line || (event.keyCode == KEY_UP && line == getLines()) || (event.keyCode == KEY_DOWN && !line->next))
         break;
      // The horizontal position is remembered at the first vertical step and reused for the
      // following ones, so passing through a short line does not lose the column. Horizontal
      // moves, clicks and typed characters drop it.
      if (!mVertMoveAnchorValid)
      {
         Point2I top, bottom;
         getCursorGeometry(top, bottom);
         mVertMoveAnchor = top.x;
         mVertMoveAnchorValid = true;
      }
      // Aims just outside the current line: for y 20 and height 15, up looks at 19 and down at 36.
      const S32 y = event.keyCode == KEY_UP ? line->y - 1 : line->y + line->height + 1;
      // A true result means the start or end of the text was reached, so the remembered column is
      // dropped and measured afresh next time. The setter also absorbs the -1 that getTextPosition
      // can return.
      if (setCursorPosition(getTextPosition(Point2I(mVertMoveAnchor, y))))
         mVertMoveAnchorValid = false;
      break;
   }
   default:
      break;
   }
   markDirty();
   scrollToCursor();
}
