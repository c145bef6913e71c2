/*
 * Shows the console log as rows of text, takes typed input with completion, and displays the value
 * of a script expression. The log list keeps no copy of the log: beforeRender compares the log's
 * length with its own height and resizes the grid, and renderCell fetches the line for a row when
 * it is drawn. Both hold the log lock while they use its entries. The input line hands the page
 * keys to a scroll control found below its parent. The label evaluates its expression in
 * beforeRender, and drawControl paints the stored result.
 */
#include "gui/controls/guiConsole.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiConsole);
IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);
IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

//-----------------------------------------------------------------------------
// The log list
//-----------------------------------------------------------------------------

GuiConsole::GuiConsole()
{
   mBounds.extent.set(64, 64);
   // A cell of 1 by 1 with no rows means nothing has been measured yet; beforeRender relies on a
   // height above 1 to tell otherwise.
   mCellSize.set(1, 1);
   mSize.set(1, 0);
}

bool GuiConsole::onWake()
{
   return Parent::onWake();  // the array control takes the profile's font
}

void GuiConsole::beforeRender()
{
   const ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   // The entries may be used only until the unlock, so both ways out below have to unlock.
   Con::lockLogBuffer(log, size);
   const S32 lines = S32(size);
   // Rows shown so far: none while the cell is still the 1 x 1 it starts as (no line was
   // measured yet, so the lines already in the log are new to it).
   const S32 shown = mCellSize.y > 1 ? getExtent().y / mCellSize.y : 0;
   // A height of 300 with rows of 15 pixels means 20 rows are shown; a log of 20 lines then needs
   // no work.
   if (lines == shown)
   {
      Con::unlockLogBuffer();
      return;
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl());
   // Asked before the list grows: afterwards the old position would no longer be the bottom, and
   // the view would stop following new lines.
   const bool followBottom = scroll && scroll->isAtBottom();

   // Only the lines that arrived since the last frame are measured; the cell never narrows.
   S32 widest = 0;
   GFont* font = mFont;
   if (font && shown >= 0 && shown < lines)
   {
      for (S32 i = shown; i < lines; ++i)
         if (log[i].mString)
            widest = std::max(widest, S32(font->textWidth((const UTF8*)log[i].mString)));
      widest += 6;
   }
   Con::unlockLogBuffer();
   // The first measurement gives at least 6, above the starting width of 1, so the font height is
   // taken along with it.
   if (font && widest > mCellSize.x)
      mCellSize.set(widest, S32(font->getHeight()));

   mSize.set(1, lines);
   applyNewBounds(getPosition(), Point2I(mCellSize.x, S32(std::min<S64>(S64(lines) * mCellSize.y, S32_MAX))));
   if (followBottom && lines > 0)
      scrollCellVisible(0, lines - 1);
}

void GuiConsole::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   GFont* font = mFont;
   if (!font || !mProfile)
      return;
   const ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::lockLogBuffer(log, size);
   // The log is locked anew for each cell and may have changed since beforeRender, so the row is
   // checked against its present size.
   if (cell.y >= 0 && U32(cell.y) < size && log[cell.y].mString)
   {
      const ConsoleLogEntry& entry = log[cell.y];
      const ColorI& color = entry.mLevel == ConsoleLogEntry::Warning ? mProfile->mFontColorHL
                            : entry.mLevel == ConsoleLogEntry::Error ? mProfile->mFontColorNA
                                                                     : mProfile->mFontColor;
      dgl::setModulationColor(ColorF(color));
      DrawText_UTF8(font, Point2I(offset.x + 3, offset.y), (const UTF8*)entry.mString, U32(std::strlen(entry.mString)),
                    mProfile->mFontColors, 9);
   }
   Con::unlockLogBuffer();
}

//-----------------------------------------------------------------------------
// The input line
//-----------------------------------------------------------------------------

GuiConsoleEditCtrl::GuiConsoleEditCtrl() : mUseSiblingScroller(true)
{
   mSinkAllKeyEvents = true;
}

void GuiConsoleEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiConsoleEditCtrl");
   addField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endGroup("GuiConsoleEditCtrl");
}

/// The first scroll control in the tree below `root`, depth first.
static GuiScrollCtrl* findScroller(SimSet* root)
{
   for (S32 i = 0; i < root->size(); ++i)
   {
      SimObject* child = (*root)[i];
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(child))
         return scroll;
      if (SimSet* set = dynamic_cast<SimSet*>(child))
         if (GuiScrollCtrl* found = findScroller(set))
            return found;
   }
   return nullptr;
}

GuiScrollCtrl* GuiConsoleEditCtrl::siblingScroller()
{
   // The search covers everything below the parent and runs only while no scroll control is held,
   // so one added later doesn't replace the one found.
   if (mSiblingScroller.isNull())
      if (GuiControl* parent = parentControl())
         mSiblingScroller = findScroller(parent);
   return mSiblingScroller;
}

void GuiConsoleEditCtrl::completeAtCaret(bool backward)
{
   // The completion works on UTF-8 bytes; the caret counts UTF-16 units.
   char buffer[1024];
   const std::string text = getTextUtf8(sizeof(buffer) - 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   // A letter such as é is one UTF-16 unit but two UTF-8 bytes, so a caret at 1 after it becomes 2
   // here. The limit covers a text cut to fit the buffer.
   const U32 caretBytes = U32(std::min(std::strlen((const char*)mEdit.substring(0, U32(mCaret)).getUtf8()), text.size()));
   U32 at = Con::completeInput(buffer, caretBytes, sizeof(buffer), !backward);
   at = std::min<U32>(at, U32(std::strlen(buffer)));
   const char saved = buffer[at];
   // The text is cut at the caret for a moment, so that the length of its decoded head gives the
   // caret back in UTF-16 units.
   buffer[at] = 0;
   WideTextBuffer head;
   head.setUtf8((const UTF8*)buffer);
   buffer[at] = saved;
   setText(buffer);
   setCursorPos(S32(head.length()));
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEvent& event)
{
   markDirty();
   if (event.keyCode == KEY_TAB)
   {
      completeAtCaret((event.modifier & SI_SHIFT) != 0);
      return true;
   }
   if ((event.keyCode == KEY_PAGE_UP || event.keyCode == KEY_PAGE_DOWN) && mUseSiblingScroller)
   {
      if (GuiScrollCtrl* scroll = siblingScroller())
         return scroll->onKeyDown(event);
      // With none found the setting is switched off, so later page keys go straight to the parent
      // class without another search.
      mUseSiblingScroller = false;
   }
   return Parent::onKeyDown(event);
}

//-----------------------------------------------------------------------------
// The expression label
//-----------------------------------------------------------------------------

GuiConsoleTextCtrl::GuiConsoleTextCtrl() : mConsoleExpression(nullptr) {}

static bool setExpressionField(void* obj, const char* data)
{
   static_cast<GuiConsoleTextCtrl*>(obj)->setExpression(data);
   return false;  // stored by setExpression
}

void GuiConsoleTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiConsoleTextCtrl");
   addProtectedField("expression", TypeCaseString, Offset(mConsoleExpression, GuiConsoleTextCtrl), &setExpressionField);
   endGroup("GuiConsoleTextCtrl");
}

void GuiConsoleTextCtrl::setExpression(const char* expression)
{
   mConsoleExpression = expression ? StringTable->insert(expression, true) : nullptr;
   if (!mProfile)
      return;
   mProfile->addUse();
   mFont = mProfile->mFont;
   markDirty();
   mProfile->releaseUse();
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile->mFont;
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont = nullptr;
}

const char* GuiConsoleTextCtrl::getValueText()
{
   // The value is the expression's text, not its result.
   return mConsoleExpression ? mConsoleExpression : "";
}

void GuiConsoleTextCtrl::setValueText(const char* value)
{
   setExpression(value);
}

void GuiConsoleTextCtrl::beforeRender()
{
   // This runs again for each render, so an expression with side effects repeats them. "1 + 2" is
   // run as "$temp = 1 + 2;", and whatever a script kept in $temp is lost.
   if (mConsoleExpression && mConsoleExpression[0])
   {
      // The statement's value is the one it stores.
      Con::evaluateFormatted("$temp = %s;", mConsoleExpression);
      const char* result = Con::getGlobalVariable("$temp");
      mResult = result ? result : "";
      mHasResult = true;
   }
   GFont* font = mFont;
   if (!mHasResult || !font || !mProfile)
      return;
   Point2I extent = getExtent();
   const S32 fontHeight = S32(font->getHeight());
   if (mProfile->mAutoSizeWidth)
   {
      // The 4 leaves 2 pixels on either side, the margin drawControl uses.
      extent.x = S32(font->textWidth((const UTF8*)mResult.c_str())) + 4;
      if (mProfile->mAutoSizeHeight)
         extent.y = fontHeight + 4;
   }
   else if (mProfile->mAutoSizeHeight)
      extent.y = fontHeight + 4;
   if (extent != getExtent())
      applyNewBounds(getPosition(), extent);
}

void GuiConsoleTextCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, getExtent());
   dgl::fillRectOf(bounds, ColorI(255, 255, 255, 255));
   dgl::drawRectOutlineOf(bounds, ColorI(0, 0, 0, 0));
   GFont* font = mFont;
   if (mHasResult && font && mProfile)
   {
      const S32 width = S32(font->textWidth((const UTF8*)mResult.c_str()));
      // In a control 100 wide, a text 50 wide starts at 48 when right-justified and at 25 when
      // centred.
      S32 x = 2;
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         x = getExtent().x - width - 2;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         x = (getExtent().x - width) / 2;
      dgl::setModulationColor(ColorF(mProfile->mFontColor));
      DrawText_UTF8(font, Point2I(offset.x + x, offset.y), (const UTF8*)mResult.c_str(), U32(mResult.size()),
                    mProfile->mFontColors, 9);
   }
   drawVisibleChildren(offset, updateRect);
}
