/*
 * Shows laid-out markup text and handles selection, copying, link clicks and scrolling on top of
 * it. Text changes go into the text buffer and usually just set mDirty. The reflow then rebuilds
 * the lines, atoms, bitmaps and tags, started by beforeRender or by a position query that finds
 * the layout stale. Drawing and hit testing walk those same lists, so buffer, lists and cursor
 * must describe the same text when they are used together. Mouse handlers turn a point into an
 * atom or a character position through findHitAtom and getTextPosition. The selection is kept as
 * first and last character, both included, so code that needs an exclusive end adds one.
 */
#include "gui/controls/guiMLTextCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

// The three tail pointers start at the address of their own list heads. Appending through a tail
// therefore works on an empty list without a special case, but a head reset to null needs its tail
// reset with it.
GuiMLTextCtrl::GuiMLTextCtrl()
   : mLineSpacingPixels(2), mAllowColorChars(false), mMaxBufferSize(-1), mDeniedSound(nullptr),
     mInitialText(StringTable->EmptyString()), mAlpha(1.0f), mIsEditCtrl(false), mCursorPosition(0),
     mSelectionActive(false), mSelectionStart(0), mSelectionEnd(0), mVertMoveAnchor(0), mVertMoveAnchorValid(false),
     mSelectionAnchor(0), mSelectionAnchorDropped(0, 0), mHitURL(nullptr), mDirty(true), mIsResizing(false),
     mLineList(nullptr), mBitmapList(nullptr), mTagList(nullptr), mMaxY(0), mCurStyle(nullptr), mCurLMargin(0),
     mCurRMargin(0), mCurJustify(0), mCurDiv(0), mCurY(0), mCurX(0), mCurClipX(0), mLineStart(0), mTabStops(nullptr),
     mTabStopCount(0), mCurTabStop(0), mCurURL(nullptr), mLineAtoms(nullptr), mLineAtomsTail(&mLineAtoms),
     mEmitAtoms(nullptr), mEmitAtomsTail(&mEmitAtoms), mLineInsert(&mLineList), mBlockList(nullptr),
     mSentinelBlock(), mScanPos(0), mFontList(nullptr), mBitmapCache(nullptr)
{
   mActive = true;
   // A profile registered under this name is the default; the deniedSound field can replace it,
   // and playDeniedSound stays silent when there is none.
   Sim::findObject("InputDeniedSound", mDeniedSound);
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   freeResources();
}

void GuiMLTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacingPixels, GuiMLTextCtrl));
   addField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl));
   addField("maxChars", TypeS32, Offset(mMaxBufferSize, GuiMLTextCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
   addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
}

// The initial text is taken over only when the buffer is still empty, so text set before the
// control was registered is kept.
bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTextBuffer.length() == 0 && mInitialText && mInitialText[0])
      setText(mInitialText, U32(std::strlen(mInitialText)));
   return true;
}

// Unlike onAdd, this replaces whatever the buffer holds. An empty initial text leaves the present
// contents alone.
void GuiMLTextCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   if (mInitialText && mInitialText[0])
      setText(mInitialText, U32(std::strlen(mInitialText)));
}

// A plain move keeps the layout, since line breaks depend on the extent and not on the position.
// The reflow itself sets the control's height, and while mIsResizing is set such a change neither
// marks the layout stale nor starts another reflow. A sleeping control is only marked, and the
// layout waits until it is next rendered or queried.
void GuiMLTextCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   const Point2I oldExtent = mBounds.extent;
   Parent::applyNewBounds(newPosition, newExtent);
   if (mBounds.extent == oldExtent || mIsResizing)
      return;
   mDirty = true;
   if (mAwake)
      reflow();
}

void GuiMLTextCtrl::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::followParentResize(oldParentExtent, newParentExtent);
   mDirty = true;
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // onSleep has released the layout and the cached fonts and bitmaps, so everything must be built
   // again before the first drawing.
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   freeResources();
   Parent::onSleep();
}

// Brings the layout up to date before drawControl, which reads the line and bitmap lists without
// looking at mDirty.
void GuiMLTextCtrl::beforeRender()
{
   if (mDirty)
      reflow();
}

// The returned pointer belongs to mValueText and holds only until the next call or the end of the
// control, so a caller that keeps the text must copy it.
const char* GuiMLTextCtrl::getValueText()
{
   mValueText = getTextUtf8();
   return mValueText.c_str();
}

void GuiMLTextCtrl::setValueText(const char* value)
{
   setText(value ? value : "", value ? U32(std::strlen(value)) : 0);
}

//-----------------------------------------------------------------------------
// Text
//-----------------------------------------------------------------------------

void GuiMLTextCtrl::setText(const char* text, U32 byteCount)
{
   // Compared unsigned: -1 sets no limit and 0 empties the text.
   const U32 limit = std::min(byteCount, U32(mMaxBufferSize));
   const size_t n = GuiTextCtrl::cutUtf8Bytes(text, limit);
   // The buffer takes a terminated string without a length, so the cut piece is copied first to
   // get its own terminator.
   mTextBuffer.setUtf8((const UTF8*)std::string(text, n).c_str());
   setCursorPosition(0);
   clearSelection();
   mDirty = true;
   scrollToTop();
}

void GuiMLTextCtrl::addText(const char* text, U32 byteCount, bool reformat)
{
   // Only what keeps the whole text within maxChars is appended.
   const U32 have = U32(std::strlen((const char*)mTextBuffer.getUtf8()));
   const U32 limit = U32(mMaxBufferSize);
   // The comparison keeps the unsigned subtraction from wrapping when the text is already over the
   // limit. With maxChars 10 and 8 bytes present, room is 2, and a 5 byte text is cut to at most 2
   // bytes; with -1 the limit becomes 4294967295.
   const U32 room = have < limit ? limit - have : 0;
   const size_t n = GuiTextCtrl::cutUtf8Bytes(text, std::min(byteCount, room));
   if (n)
      mTextBuffer.appendUtf8((const UTF8*)std::string(text, n).c_str());
   // Without reformat the layout is not marked stale here, so the lines on screen stay as they are
   // until something else causes a reflow. This lets a caller append several pieces and pay for
   // one layout.
   if (reformat)
   {
      setCursorPosition(0);
      clearSelection();
      mDirty = true;
      scrollToTop();
   }
}

// Any position from the length upwards ends at the length and returns true, the length itself
// included. For a text of 5 characters, 4 returns false while 5 and 9 both store 5 and return
// true.
bool GuiMLTextCtrl::setCursorPosition(S32 position)
{
   if (position < 0)
   {
      mCursorPosition = 0;
      return true;
   }
   if (U32(position) >= getNumChars())
   {
      mCursorPosition = S32(getNumChars());
      return true;
   }
   mCursorPosition = position;
   return false;
}

void GuiMLTextCtrl::playDeniedSound()
{
   if (mDeniedSound)
      alxPlayHandle(alxCreateSourceFromProfile(mDeniedSound));
}

// Inserts as many leading units as the limit allows and drops the rest. The denied sound plays
// only when nothing at all could be inserted, and an empty insertion is silent.
void GuiMLTextCtrl::insertChars(const UTF16* text, U32 count, U32 position)
{
   const U32 len = getNumChars();
   U32 fit = count;
   // The sum is made in 64 bits so a large count cannot wrap. One unit of the limit stays free:
   // with maxChars 10, length 6 and count 5, the sum 12 is too large and fit becomes 10 - 7 = 3,
   // giving a length of 9. Zero or a negative maxChars means no limit here.
   if (mMaxBufferSize > 0 && U64(len) + 1 + count > U64(mMaxBufferSize))
      fit = U32(mMaxBufferSize) > len + 1 ? U32(mMaxBufferSize) - (len + 1) : 0;
   if (fit == 0)
   {
      if (count > 0)
         playDeniedSound();
      return;
   }
   position = std::min(position, len);
   mTextBuffer.insertUtf16(position, text, fit);
   // A cursor at or behind the insertion point moves along with the text, so typing at the cursor
   // leaves it after the new characters.
   if (mCursorPosition >= S32(position))
      mCursorPosition += S32(fit);
   mDirty = true;
}

// Leaves the cursor and the selection untouched; callers adjust them, as deleteSelection does.
void GuiMLTextCtrl::deleteChars(U32 start, U32 count)
{
   mTextBuffer.cut(start, count);
   mDirty = true;
}

void GuiMLTextCtrl::clearSelection()
{
   mSelectionActive = false;
   mSelectionStart = mSelectionEnd = 0;
}

void GuiMLTextCtrl::deleteSelection()
{
   const U32 start = std::min(mSelectionStart, getNumChars());
   // The stored end is the last selected character, so one is added: a selection of 2 to 4 removes
   // characters 2, 3 and 4. Both ends are held to the length in case the text has become shorter
   // since the selection was made.
   const U32 end = std::min(mSelectionEnd + 1, getNumChars());
   if (end > start)
      deleteChars(start, end - start);
   mCursorPosition = S32(start);
   clearSelection();
}

// Takes the same inclusive end as the selection members. A start at or past the length leaves the
// clipboard unchanged.
void GuiMLTextCtrl::copyToClipboard(U32 start, U32 end)
{
   const U32 len = getNumChars();
   if (start >= len)
      return;
   const U32 last = std::min(end + 1, len);
   UTF8* text = mTextBuffer.createSubstringUtf8(start, last > start ? last - start : 0);
   Platform::writeClipboardText((const char*)text);
   delete[] text;
}

//-----------------------------------------------------------------------------
// Scrolling
//-----------------------------------------------------------------------------

GuiControl* GuiMLTextCtrl::scrollParent()
{
   return dynamic_cast<GuiScrollCtrl*>(parentControl());
}

void GuiMLTextCtrl::scrollRectVisible(S32 x, S32 y, S32 w, S32 h)
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl()))
      scroll->scrollRectVisible(x, y, w, h);
}

void GuiMLTextCtrl::scrollToTag(S32 id)
{
   if (!scrollParent())
      return;
   // Tags exist only as results of a reflow, so a stale layout is rebuilt before the search. When
   // several tags share an id, the first in the list wins.
   if (mDirty && mAwake)
      reflow();
   for (LineTag* tag = mTagList; tag; tag = tag->next)
      if (tag->id == id)
      {
         scrollRectVisible(0, tag->y, 1, 1);
         return;
      }
   Con::printWarning("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
}

void GuiMLTextCtrl::scrollToTop()
{
   scrollRectVisible(0, 0, 0, 0);
}

void GuiMLTextCtrl::scrollToBottom()
{
   // The bottom in the scroll control's content coordinates (the control's own position
   // moves as it scrolls).
   scrollRectVisible(0, mBounds.extent.y, 1, 1);
}

// The rectangle is one pixel wide and as high as the cursor's line, so the whole line height is
// brought into view and not just a point.
void GuiMLTextCtrl::scrollToCursor()
{
   if (!scrollParent())
      return;
   Point2I top, bottom;
   getCursorGeometry(top, bottom);
   scrollRectVisible(top.x, top.y, 1, bottom.y - top.y);
}

//-----------------------------------------------------------------------------
// Positions
//-----------------------------------------------------------------------------

void GuiMLTextCtrl::getCursorGeometry(Point2I& top, Point2I& bottom)
{
   // With no lines there is nothing to measure against, so the caret gets the height of the
   // profile's font at the top left corner, or no height without a font.
   if (!mLineList)
   {
      GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
      top = Point2I(0, 0);
      bottom = Point2I(0, font ? S32(font->getHeight()) : 0);
      return;
   }
   Line* line = mLineList;
   // A cursor exactly at the end of a line stays on that line, and one beyond the last line falls
   // back to the last.
   while (line->next && line->textStart + line->len < U32(mCursorPosition))
      line = line->next;
   const U32 cursor = U32(mCursorPosition);
   S32 x = 0;
   // Atoms need not cover every character, because markup between them is not shown. With atoms at
   // 0 to 2 and from 10 on, cursor 5 first takes the right edge of the first atom and then the
   // start of the second. If no later atom follows, the right edge remains.
   for (Atom* a = line->atomList; a; a = a->next)
   {
      if (cursor < a->textStart)
      {
         x = a->xStart;
         break;
      }
      if (cursor > a->textStart + a->len)
      {
         x = a->xStart + S32(a->width);
         continue;
      }
      x = a->xStart + S32(fontOfAtom(a)->textWidth16(mTextBuffer.getUtf16() + a->textStart, cursor - a->textStart));
      break;
   }
   top = Point2I(x, line->y);
   bottom = Point2I(x, line->y + line->height);
}

// Gives the atom under a local point, or null in gaps between lines, between atoms and after the
// last atom. Lines and atoms are expected in ascending order, which lets the search stop at the
// first one that starts beyond the point.
GuiMLTextCtrl::Atom* GuiMLTextCtrl::findHitAtom(const Point2I& p)
{
   if (mDirty)
      reflow();
   for (Line* line = mLineList; line; line = line->next)
   {
      if (p.y < line->y)
         return nullptr;
      if (p.y >= line->y + line->height)
         continue;
      for (Atom* a = line->atomList; a; a = a->next)
      {
         if (p.x < a->xStart)
            return nullptr;
         if (p.x < a->xStart + S32(a->width))
            return a;
      }
      return nullptr;
   }
   return nullptr;
}

// Unlike findHitAtom this gives a position for every point: a gap resolves to the start of the
// line or atom after it, and a point right of the text to the end of the line. Below the last line
// the result is the length minus one, which is -1 for an empty text, so callers have to clamp it.
S32 GuiMLTextCtrl::getTextPosition(const Point2I& p)
{
   if (mDirty)
      reflow();
   for (Line* line = mLineList; line; line = line->next)
   {
      if (p.y < line->y)
         return S32(line->textStart);
      if (p.y >= line->y + line->height)
         continue;
      for (Atom* a = line->atomList; a; a = a->next)
      {
         if (p.x < a->xStart)
            return S32(a->textStart);
         if (p.x < a->xStart + S32(a->width))
            return S32(a->textStart + fontOfAtom(a)->findBreakPosition16(mTextBuffer.getUtf16() + a->textStart, a->len,
                                                                         U32(p.x - a->xStart), false));
      }
      return S32(line->textStart + line->len);
   }
   return S32(getNumChars()) - 1;
}

//-----------------------------------------------------------------------------
// Mouse and keys
//-----------------------------------------------------------------------------

bool GuiMLTextCtrl::isOverLink(const Point2I& screenPoint, const URL* url)
{
   Atom* a = findHitAtom(screenToLocal(screenPoint));
   // Links are compared by address, so all atoms made from one link count as the same target. The
   // null test keeps plain text, whose url is null, from matching.
   return url && a && a->url == url;
}

void GuiMLTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
      return;
   const Point2I local = screenToLocal(event.mousePoint);
   Atom* hit = findHitAtom(local);
   if (mHitURL)
      mHitURL->mouseDown = false;
   mHitURL = nullptr;
   // An edit control never takes hold of a link, so a click on one there places the cursor like
   // anywhere else.
   if (hit && !mIsEditCtrl)
   {
      captureMouse();
      mHitURL = hit->url;
      if (mHitURL)
         mHitURL->mouseDown = true;
   }
   takeKeyFocus();
   captureMouse();
   clearSelection();
   mSelectionAnchor = std::clamp(getTextPosition(local), 0, S32(getNumChars()));
   // Kept in screen coordinates, so onMouseUp measures how far the mouse itself moved, even if the
   // view scrolled meanwhile.
   mSelectionAnchorDropped = event.mousePoint;
   mVertMoveAnchorValid = false;
   markDirty();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !hasMouseCapture())
      return;
   const Point2I local = screenToLocal(event.mousePoint);
   if (mHitURL)
   {
      // The press stays on the link; its look follows whether the mouse is over it.
      Atom* a = findHitAtom(local);
      // Tested again because findHitAtom may have run a reflow, which empties the allocator that
      // layout records come from.
      if (mHitURL)
         mHitURL->mouseDown = a && a->url == mHitURL;
   }
   else
   {
      const S32 pos = std::clamp(getTextPosition(local), 0, S32(getNumChars()));
      if (pos == mSelectionAnchor)
         mSelectionActive = false;
      else
      {
         mSelectionActive = true;
         mSelectionStart = U32(std::min(pos, mSelectionAnchor));
         // One is taken off because the end is inclusive. With the anchor at 5 and the mouse at 2,
         // the selection is 2 to 4 and the cursor goes to 2; dragging right to 8 selects 5 to 7.
         mSelectionEnd = U32(std::max(pos, mSelectionAnchor) - 1);
         setCursorPosition(pos);
      }
      mDirty = true;
   }
   markDirty();
}

void GuiMLTextCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !hasMouseCapture())
      return;
   releaseMouse();
   const Point2I local = screenToLocal(event.mousePoint);
   if (mHitURL && mHitURL->mouseDown && isOverLink(event.mousePoint, mHitURL))
   {
      mHitURL->mouseDown = false;
      // The target is copied out of the text before the link is let go, so the script call needs
      // nothing from the layout.
      const std::string target = utf8Substring(mHitURL->textStart, mHitURL->len);
      mHitURL = nullptr;
      markDirty();
      // Last: the script may delete the control.
      if (hasScriptMethod("onURL"))
         Con::executeMethodArgs(this, 2, "onURL", target.c_str());
      return;
   }
   const F32 dx = F32(event.mousePoint.x - mSelectionAnchorDropped.x);
   const F32 dy = F32(event.mousePoint.y - mSelectionAnchorDropped.y);
   // A release less than 3 pixels from the press counts as a click and places the cursor: an
   // offset of 2 and 2 gives about 2.83 and is a click, while 3 and 0 keeps the dragged selection.
   if (std::sqrt(dx * dx + dy * dy) < 3.0f)
   {
      clearSelection();
      setCursorPosition(std::clamp(getTextPosition(local), 0, S32(getNumChars())));
      mVertMoveAnchorValid = false;
   }
   markDirty();
}

bool GuiMLTextCtrl::onKeyDown(const GuiEvent& event)
{
   if ((event.modifier & SI_CTRL) && event.keyCode == KEY_C)
   {
      if (mSelectionActive)
         copyToClipboard(mSelectionStart, mSelectionEnd);
      return true;
   }
   return Parent::onKeyDown(event);
}

// The buffer returned by createSubstringUtf8 belongs to the caller, so it is copied and released
// here.
std::string GuiMLTextCtrl::utf8Substring(U32 start, U32 len) const
{
   UTF8* text = mTextBuffer.createSubstringUtf8(start, len);
   std::string out((const char*)text);
   delete[] text;
   return out;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiMLTextCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   Parent::drawControl(offset, updateRect);

   // Bitmaps come before the lines, so text and selection bars appear on top of them.
   for (BitmapRef* b = mBitmapList; b; b = b->next)
   {
      RectI r(offset + b->point, b->extent);
      if (r.intersectWith(updateRect))
      {
         dgl::resetModulationColor();
         dgl::drawTexture(b->bitmap->bitmapHandle, offset + b->point);
      }
   }

   for (Line* line = mLineList; line; line = line->next)
   {
      RectI r(offset.x, offset.y + line->y, mBounds.extent.x, line->height);
      if (!r.intersectWith(updateRect))
         continue;
      if (line->divStyle && mProfile)
         dgl::fillRectOf(RectI(offset.x, offset.y + line->y, mBounds.extent.x, line->height), mProfile->mFillColorHL);
      for (Atom* a = line->atomList; a; a = a->next)
      {
         const U32 start = a->textStart, end = a->textStart + a->len;
         // The selection end is inclusive and the atom end exclusive, hence the two different
         // comparisons. An atom of characters 0 to 9 with 3 to 5 selected is drawn as the pieces 0
         // to 2, 3 to 5 and 6 to 9.
         if (!mSelectionActive || mSelectionEnd < start || mSelectionStart >= end)
         {
            drawAtomText(false, start, end, a, line, offset);
            continue;
         }
         const U32 selStart = std::max(start, mSelectionStart);
         const U32 selEnd = std::min(mSelectionEnd + 1, end);
         if (selStart > start)
            drawAtomText(false, start, selStart, a, line, offset);
         drawAtomText(true, selStart, selEnd, a, line, offset);
         if (end > selEnd)
            drawAtomText(false, selEnd, end, a, line, offset);
      }
   }
   dgl::resetModulationColor();
}

void GuiMLTextCtrl::drawAtomText(bool selected, U32 start, U32 end, Atom* atom, Line* line, const Point2I& offset)
{
   GFont* font = fontOfAtom(atom);
   const UTF16* text = mTextBuffer.getUtf16();
   const U32 count = end > start ? end - start : 0;
   // A piece from the middle of an atom starts after the width of the characters before it, so the
   // pieces line up as if drawn in one go.
   const S32 x = atom->xStart + S32(font->textWidth16(text + atom->textStart, start - atom->textStart));
   const Point2I at(offset.x + x, offset.y + atom->yStart);
   const ColorI* table = mAllowColorChars && mProfile ? mProfile->mFontColors : nullptr;
   const Style* style = atom->style;
   const ColorI color = atom->url ? (atom->url->mouseDown ? style->linkColorHL : style->linkColor) : style->color;
   auto scaled = [&](const ColorI& c) {
      ColorF f(c);
      f.alpha = std::clamp(f.alpha * mAlpha, 0.0f, 1.0f);
      // std::clamp lets a NaN through because every comparison with it is false, so it is turned
      // into full transparency separately.
      if (std::isnan(f.alpha))
         f.alpha = 0.0f;
      return f;
   };

   if (selected && mProfile)
   {
      const S32 w = S32(font->textWidth16(text + start, count));
      dgl::fillRectOf(RectI(at.x, offset.y + line->y, w + 1, line->height + 1), mProfile->mFillColorHL);
      dgl::setModulationColor(ColorF(mProfile->mFontColorHL));
      DrawText(font, at, text + start, count, table);
   }
   else
   {
      // The shadow is drawn first so that the text covers it. Selected text has neither shadow nor
      // mAlpha, only the profile's highlight colours.
      if (style->shadowOffset.x || style->shadowOffset.y)
      {
         dgl::setModulationColor(scaled(style->shadowColor));
         DrawText(font, at + style->shadowOffset, text + start, count, table);
      }
      dgl::setModulationColor(scaled(color));
      DrawText(font, at, text + start, count, table);
   }

   const U32 tight = font->textWidthTight16(text + start, count);
   if (atom->isClipped)
      DrawText(font, Point2I(at.x + S32(tight), at.y), (const UTF16*)u"...", 3, table);
   if (atom->url && !atom->url->noUnderline)
   {
      const S32 y = at.y + S32(atom->baseLine) + 2;
      dgl::drawLine(at.x, y, at.x + S32(tight), y, color);
   }
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3, "(text) Sets the markup text.")
{
   object->setText(argv[2], U32(std::strlen(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2, "() The markup text.")
{
   const std::string text = object->getTextUtf8();
   // The local string ends with this function, so the result goes into a buffer supplied by the
   // console, with one byte more for the terminator.
   char* ret = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(ret, text.c_str(), text.size() + 1);
   return ret;
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4, "(text, reformat) Appends text.")
{
   object->addText(argv[2], U32(std::strlen(argv[2])), dAtob(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3,
              "(position) Moves the cursor; true when the position had to be clamped.")
{
   return object->setCursorPosition(dAtoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3, "(id) Scrolls the line tag into view.")
{
   object->scrollToTag(dAtoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top.")
{
   object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom.")
{
   object->scrollToBottom();
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2, "() Lays the text out now.")
{
   // A sleeping control has released its fonts and layout, so a reflow is refused until it is
   // awake.
   if (!object->isAwake())
      Con::printError("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
   else
      object->reflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3, "(alpha) Sets the text's opacity.")
{
   // No reflow is needed, since the value is read at drawing time and limited to 0 to 1 there.
   object->setAlpha(F32(dAtof(argv[2])));
}
