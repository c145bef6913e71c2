// The debugger's source view.
#include "gui/editor/dbgFileView.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(DbgFileView);

namespace
{
// The colon is included so that a scoped name such as $Pref::Video counts as one variable. The
// cast matters because isalnum is undefined for negative char values.
bool isVariableChar(char c)
{
   return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}
}

DbgFileView::DbgFileView()
{
   // One column and no rows: each source line will be one cell.
   mSize.set(1, 0);
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   // Measured again on waking because a file may have been opened while no font was available,
   // which leaves rows one pixel high. The grid size follows, as it depends on the cell size.
   updateCellSize();
   setGridSize(Point2I(1, S32(mLines.size())));
   return true;
}

//-----------------------------------------------------------------------------
// Lines
//-----------------------------------------------------------------------------

void DbgFileView::addLine(const char* text, U32 length)
{
   Line line;
   // Tabs become three spaces and carriage returns vanish, so CRLF files show cleanly. Character
   // columns used for highlights, search and watches therefore index this expanded text, not the
   // bytes of the file.
   for (U32 i = 0; i < length; i++)
   {
      if (text[i] == '\t')
         line.text += "   ";
      else if (text[i] != '\r')
         line.text += text[i];
   }
   mLines.push_back(line);
}

S32 DbgFileView::textWidth(const std::string& text, S32 n)
{
   GFont* font = mProfile ? static_cast<GFont*>(mProfile->mFont) : nullptr;
   if (!font || n <= 0)
      return 0;
   return S32(font->textWidth(text.substr(0, size_t(n)).c_str()));
}

void DbgFileView::updateCellSize()
{
   GFont* font = mProfile ? static_cast<GFont*>(mProfile->mFont) : nullptr;
   S32 widest = 0;
   for (const Line& line : mLines)
      widest = std::max(widest, textWidth(line.text, S32(line.text.size())));
   // The column is as wide as the longest line plus the marker area, and at least 1 in both
   // directions, so the mouse code can divide by it. A font 14 pixels high gives rows of 16.
   mCellSize.set(std::max(widest + TextLeft, 1), font ? S32(font->getHeight()) + 2 : 1);
}

bool DbgFileView::open(const char* fileName)
{
   if (!fileName || !fileName[0])
      return false;
   StringTableEntry name = StringTable->insert(fileName);
   // String table entries are unique, so equal names share a pointer. Opening the file already
   // shown returns at once, without rereading it and with its breakpoint flags intact.
   if (name == mOpenFile)
      return true;
   ResourceObject* entry = gResourceManager ? gResourceManager->find(fileName) : nullptr;
   // A missing file and an empty one both give size 0, which skips the stream and ends in the
   // message below. Nothing shown has been touched by then.
   const U32 size = entry ? entry->fileSize : 0;
   Stream* stream = size ? gResourceManager->openStream(fileName) : nullptr;
   std::unique_ptr<char[]> text(new char[size + 1]);
   const bool read = stream && stream->read(size, text.get());
   if (stream)
      gResourceManager->closeStream(stream);
   if (!read)
   {
      Con::printMessage("DbgFileView: unable to open file %s.", fileName);
      return false;
   }
   text[size] = 0;
   mOpenFile = name;
   mLines.clear();
   setGridSize(Point2I(1, 0));
   const char* at = text.get();
   const char* end = at + size;
   // Each newline ends a line, and text after the last one forms a line of its own. "a\nb" and
   // "a\nb\n" both give two lines, while "a\n\n" gives "a" and an empty line.
   while (at < end)
   {
      const char* nl = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
      const char* stop = nl ? nl : end;
      addLine(at, U32(stop - at));
      at = nl ? nl + 1 : end;
   }
   updateCellSize();
   setGridSize(Point2I(1, S32(mLines.size())));
   return true;
}

void DbgFileView::clearBreakPositions()
{
   for (Line& line : mLines)
      line.breakable = line.breakpoint = false;
}

void DbgFileView::setBreakPosition(S32 line)
{
   // Lines are numbered from 1 for callers and stored from 0.
   if (lineOk(line))
      mLines[U32(line - 1)].breakable = true;
}

void DbgFileView::setBreak(S32 line, bool on)
{
   if (lineOk(line))
      mLines[U32(line - 1)].breakpoint = on;
}

//-----------------------------------------------------------------------------
// Execution point, scrolling, search
//-----------------------------------------------------------------------------

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   // Without selected, the call is pure navigation and the execution point stays where it was. A
   // negative line clears the point and leaves the scroll position alone.
   if (selected)
   {
      clearHighlight();
      mCurrentFile = mOpenFile;
      mCurrentLine = line;
      if (line < 0)
         return;
   }
   scrollToLine(line);
}

void DbgFileView::scrollToLine(S32 line)
{
   if (GuiControl* parent = parentControl())
   {
      const S32 cell = mCellSize.y;
      const S32 y = cell * (line - 1) + mBounds.point.y;
      const S32 parentHeight = parent->getExtent().y;
      // y is the line's top in the parent's coordinates, since this control is the moving content.
      // A line in the last row's height counts as outside, so it is not left half hidden at the
      // bottom.
      if (y < 0 || y >= parentHeight - cell)
      {
         const S32 top = std::min(std::max(-(cell * (line - 5)), parentHeight - mBounds.extent.y), 0);
         moveTo(Point2I(mBounds.point.x, top));
      }
   }
   setSelectedCell(0, line - 1);
}

bool DbgFileView::findString(const char* text)
{
   if (!text || !text[0])
      return false;
   S32 row = 0, column = 0;
   // Repeating the same text, in any case, continues from the last match; a new text starts at the
   // top.
   if (!dStricmp(text, mFindText.c_str()) && mLastFindLine >= 0)
   {
      row = mLastFindLine;
      // Stepping one character on, not one match length, also finds overlapping matches: "aa" in
      // "aaa" is found at 0 and then at 1. If the highlight was cleared meanwhile, the row is
      // searched again from its start.
      column = mHighlightStart >= 0 ? mHighlightStart + 1 : 0;
   }
   else
      mLastFindLine = -1;
   mFindText.assign(text, std::min<size_t>(std::strlen(text), MaxTextLength));
   const size_t length = mFindText.size();
   for (; row < S32(mLines.size()); row++, column = 0)
   {
      const std::string& line = mLines[U32(row)].text;
      // Adding the length on the left avoids an unsigned subtraction that would wrap for lines
      // shorter than the text.
      for (size_t c = size_t(column); c + length <= line.size(); c++)
         if (!dStrnicmp(line.c_str() + c, mFindText.c_str(), length))
         {
            mLastFindLine = row;
            scrollToLine(row + 1);
            mHighlightStart = S32(c);
            mHighlightEnd = S32(c + length);
            return true;
         }
   }
   // There is no wrap to the top within a call. Resetting the last row makes the next call for the
   // same text begin there.
   clearHighlight();
   mLastFindLine = -1;
   setSelectedCell(-1, -1);
   return false;
}

//-----------------------------------------------------------------------------
// Mouse and watch
//-----------------------------------------------------------------------------

S32 DbgFileView::findCharAtPixel(const char* text, S32 x)
{
   const std::string line(text, std::min<size_t>(std::strlen(text), 512));
   // Returns the first character whose right edge lies beyond x. With characters 8 pixels wide, x
   // = 20 passes 8 and 16, stops at 24 and gives index 2. A negative x gives 0 when the first
   // character has width, so a point left of the text picks that character.
   for (S32 k = 1; k <= S32(line.size()); k++)
      if (textWidth(line, k) > x)
         return k - 1;
   return -1;
}

void DbgFileView::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   const Point2I pt = screenToLocal(event.mousePoint);
   const S32 row = mCellSize.y > 0 && pt.y >= 0 ? pt.y / mCellSize.y : -1;
   const S32 column = mCellSize.x > 0 && pt.x >= 0 ? pt.x / mCellSize.x : -1;
   if (!isValidCell(Point2I(column, row)))
   {
      Parent::onMouseDown(event);
      return;
   }
   Line& line = mLines[U32(row)];
   // The flag itself is not changed here. The script is told the 1-based line and answers through
   // setBreak or removeBreak. Margin clicks on lines that cannot break are swallowed without
   // moving the selection.
   if (pt.x <= BreakMargin)
   {
      if (line.breakable)
      {
         char number[16];
         dSprintf(number, sizeof(number), "%d", row + 1);
         Con::executeMethodArgs(this, 2, line.breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint", number);
      }
      return;
   }
   // The base class may move the selection, so the old cell is saved to tell a repeated click on
   // one line from a click that arrives on a new one.
   const Point2I before = mSelectedCell;
   Parent::onMouseDown(event);
   clearHighlight();
   // The watch text was gathered by beforeRender from the variable under the cursor; a double
   // click hands it to the script and highlights its span.
   if (before == mSelectedCell && event.mouseClickCount > 1 && !mWatchText.empty())
   {
      Con::executeMethodArgs(this, 2, "onSetWatch", mWatchText.c_str());
      mHighlightStart = mWatchStart;
      mHighlightEnd = mWatchEnd;
      return;
   }
   const S32 c = findCharAtPixel(line.text.c_str(), pt.x - TextLeft);
   if (c >= 0)
   {
      // Capturing the mouse keeps drags coming when the pointer leaves the control. No highlight
      // is set yet, so a plain click shows the whole row as selected.
      captureMouse();
      takeKeyFocus();
      mSelecting = true;
      mAnchor = c;
   }
}

void DbgFileView::onMouseDragged(const GuiEvent& event)
{
   if (!mSelecting || !isValidCell(mSelectedCell))
      return;
   // The selected row is used, not the row under the pointer, so a text selection stays within one
   // line.
   const std::string& text = mLines[U32(mSelectedCell.y)].text;
   const S32 c = findCharAtPixel(text.c_str(), screenToLocal(event.mousePoint).x - TextLeft);
   if (c < 0)
   {
      // The end is exclusive. Past the text it is set one beyond the length, and renderCell clamps
      // it.
      mHighlightStart = mAnchor;
      mHighlightEnd = S32(text.size()) + 1;
   }
   else if (c < mAnchor)
   {
      // The anchor character stays included in both directions: from anchor 5, dragging to 2 gives
      // 2 to 6 and dragging to 8 gives 5 to 9.
      mHighlightStart = c;
      mHighlightEnd = mAnchor + 1;
   }
   else
   {
      mHighlightStart = mAnchor;
      mHighlightEnd = c + 1;
   }
   markDirty();
}

void DbgFileView::onMouseUp(const GuiEvent&)
{
   releaseMouse();
   mSelecting = false;
}

bool DbgFileView::findWatchUnderCursor()
{
   GuiCanvas* canvas = owningCanvas();
   if (!canvas || mCellSize.y <= 0)
      return false;
   const Point2I pt = screenToLocal(canvas->getCursorPos());
   const S32 row = pt.y >= 0 ? pt.y / mCellSize.y : -1;
   if (row < 0 || row >= S32(mLines.size()))
      return false;
   const std::string text = mLines[U32(row)].text.substr(0, MaxTextLength);
   S32 at = findCharAtPixel(text.c_str(), pt.x - TextLeft);
   if (at < 0)
      return false;
   // Walks left to the sigil, then right to the end of the name. In "  %count = 1" with the
   // pointer on the u, it stops at 2 and the end becomes 8, giving "%count". Pointing at the sigil
   // itself works too, as the walk then does not move.
   while (at >= 0 && isVariableChar(text[size_t(at)]))
      at--;
   if (at < 0 || (text[size_t(at)] != '%' && text[size_t(at)] != '$'))
      return false;
   size_t end = size_t(at) + 1;
   while (end < text.size() && isVariableChar(text[end]))
      end++;
   mWatchText = text.substr(size_t(at), end - size_t(at));
   mWatchStart = at;
   mWatchEnd = S32(end);
   return true;
}

void DbgFileView::beforeRender()
{
   markDirty();
   const std::string previous = mWatchText;
   const bool found = findWatchUnderCursor();
   // Cleared even when no script listens, so a double click away from a variable finds no stale
   // watch.
   if (!found)
      mWatchText.clear();
   // Scripts without a debugger loaded have no watch to update.
   if (!Con::isFunction("DbgSetCursorWatch"))
      return;
   // While a variable is under the pointer and an execution point exists, the script is called
   // just when the name changes, ignoring case. Otherwise it receives the empty text on every
   // pass.
   if (!found || mCurrentLine < 0)
      Con::executeFunctionArgs(2, "DbgSetCursorWatch", "");
   else if (dStricmp(mWatchText.c_str(), previous.c_str()))
      Con::executeFunctionArgs(2, "DbgSetCursorWatch", mWatchText.c_str());
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void DbgFileView::renderCell(Point2I offset, Point2I cell, bool selected, bool)
{
   GFont* font = mProfile ? static_cast<GFont*>(mProfile->mFont) : nullptr;
   if (!font || cell.y < 0 || cell.y >= S32(mLines.size()))
      return;
   const Line& line = mLines[U32(cell.y)];
   auto text = [&](S32 x, const char* s, const ColorI& color) {
      dgl::setModulationColor(ColorF(color));
      dgl::drawTextUtf8(font, Point2I(x, offset.y), s, mProfile->mFontColors);
   };
   if (line.breakpoint)
      text(offset.x + 4, "#", mProfile->mFontColorHL);
   else if (line.breakable)
      text(offset.x + 4, "-", mProfile->mFontColor);
   // The line number is meaningful just for the file it was set in, so the arrow is hidden while
   // another file is shown. Both names are string table entries and can be compared as pointers.
   if (mOpenFile && mOpenFile == mCurrentFile && cell.y == mCurrentLine - 1)
      text(offset.x + 12, "=>", mProfile->mFontColorHL);
   if (selected)
   {
      const S32 length = S32(line.text.size());
      // The fill comes before the line's text, which would otherwise be covered. Without a
      // highlight the whole row is filled; with one, the span is measured in pixels from the
      // widths of the text before its start and its end.
      if (mHighlightStart < 0)
         dgl::fillRectOf(RectI(offset.x + 42, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6), mProfile->mFillColorHL);
      else if (mHighlightStart <= length)
      {
         const S32 from = textWidth(line.text, mHighlightStart);
         const S32 to = textWidth(line.text, std::min(mHighlightEnd, length));
         dgl::fillRectOf(RectI(offset.x + TextLeft + from, offset.y - 3, to - from + 2, mCellSize.y + 6),
                         mProfile->mFillColorHL);
      }
   }
   text(offset.x + TextLeft, line.text.c_str(), line.breakpoint ? mProfile->mFontColorHL : mProfile->mFontColor);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4, "(line, selected) Scrolls to the line; selected makes it the execution line.")
{
   // Script arguments begin at argv[2], after the method name and the object, which is why the
   // argument counts here are two higher than the listed parameters.
   object->setCurrentLine(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2, "() The execution point: file, a tab and the line.")
{
   // Before any execution point is set, the result is an empty file name, a tab and -1.
   char* out = Con::allocReturnBuffer(256);
   const char* file = object->getCurrentFile();
   dSprintf(out, 256, "%s\t%d", file ? file : "", object->getCurrentLine());
   return out;
}

ConsoleMethod(DbgFileView, open, bool, 3, 3, "(filename) Shows the file's lines.")
{
   return object->open(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2, "() No line is breakable or has a breakpoint.")
{
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3, "(line) Marks the line breakable.")
{
   object->setBreakPosition(dAtoi(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3, "(line) Sets the line's breakpoint flag.")
{
   // The flag is set even on a line not marked breakable; renderCell then shows the breakpoint
   // sign, which takes precedence.
   object->setBreak(dAtoi(argv[2]), true);
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3, "(line) Clears the line's breakpoint flag.")
{
   object->setBreak(dAtoi(argv[2]), false);
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3, "(findThis) Highlights the next match.")
{
   return object->findString(argv[2]);
}
