/*
 * Shows the lines of a message vector as wrapped text with clickable links. The vector calls back
 * for each line inserted or deleted; an inserted line is searched for links, wrapped into rows,
 * and its rows are then cut into plain and link elements. These layouts hold byte positions only,
 * so drawing and hit testing read the text from the vector again, and mLines must stay in step
 * with the vector's lines. Running row totals turn a height into a line. A press and release on
 * the same link hands its text to the script.
 */
#include "gui/controls/guiMessageVectorCtrl.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformString.h"

//-----------------------------------------------------------------------------
// Layout of one line
//-----------------------------------------------------------------------------

void ChatLayout::findLinks(const char* text, const char* const matches[MaxMatches], std::vector<Marker>& out)
{
   out.clear();
   // Only ASCII letters are lowered, which keeps the length, so positions found in this copy hold
   // for the original text as well.
   std::string lower(text ? text : "");
   for (char& c : lower)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');

   std::string needles[MaxMatches];
   // Where each match next occurs; searched again only once the walk has passed it.
   size_t next[MaxMatches];
   for (U32 i = 0; i < MaxMatches; i++)
   {
      next[i] = std::string::npos;
      // An empty match is skipped, as it would otherwise turn every "://" into a link.
      if (matches[i] && matches[i][0])
      {
         needles[i].assign(matches[i], strnlen(matches[i], 500));
         needles[i] += "://";
         next[i] = lower.find(needles[i]);
      }
   }
   size_t pos = 0;
   for (;;)
   {
      S32 best = -1;
      for (U32 i = 0; i < MaxMatches; i++)
      {
         if (next[i] != std::string::npos && next[i] < pos)
            next[i] = lower.find(needles[i], pos);
         // The earliest match wins. With two at the same place, the strict comparison keeps the
         // one with the lower index.
         if (next[i] != std::string::npos && (best < 0 || next[i] < next[best]))
            best = S32(i);
      }
      if (best < 0)
         return;
      const size_t start = next[best];
      size_t stop = lower.find_first_of(" \t\n", start);
      if (stop == std::string::npos)
         stop = lower.size();
      // A scheme that begins with a blank makes no link, and the search still moves on.
      if (stop > start)
         out.push_back(Marker{ best, S32(start), S32(stop) - 1 });
      // Going on from the end of the link means a second scheme inside it makes no link of its
      // own, so links do not overlap.
      pos = std::max(stop, start + 1);
   }
}

void ChatLayout::wrap(const char* text, S32 width, S32 continuedIndent, Metrics& metrics, std::vector<Row>& out)
{
   out.clear();
   if (!text)
      text = "";
   const S32 length = S32(std::strlen(text));
   // Pieces between new lines.
   S32 from = 0;
   // The loop runs one past the last byte to close the final piece. "ab\ncd" gives 0 to 1 and 3 to
   // 4. An empty piece has its end one below its start, and an empty text still gives one such
   // row.
   for (S32 i = 0; i <= length; i++)
      if (i == length || text[i] == '\n')
      {
         out.push_back(Row{ from, i - 1 });
         from = i + 1;
      }

   // A row that is too wide is cut and its rest inserted right behind it, so the rest is measured
   // on the next pass. The list grows while it is walked, and its size must be read anew each
   // time.
   for (size_t k = 0; k < out.size(); k++)
   {
      // Only the very first row has the full width. Rows after a new line are indented like
      // wrapped ones.
      const S32 w = k == 0 ? width : width - continuedIndent;
      // Taken by value, because the insert below can move the vector's storage.
      const Row piece = out[k];
      if (piece.start >= piece.end)
         continue;
      // The last character that fits, with its image's overhang as the text's end.
      S64 pen = 0;
      S32 fitStart = -1, fitEnd = -1;   // bytes of the last character that fits
      bool overflows = false;
      for (S32 p = piece.start; p <= piece.end;)
      {
         U32 used = 1;
         const UTF16 c = oneUTF32toUTF16(oneUTF8toUTF32((const UTF8*)text + p, &used));
         // Held to the piece, in case a character is cut short at its end.
         const S32 last = std::min(p + S32(used) - 1, piece.end);
         const U32 advance = metrics.advance(c);
         // The overhang counts only for the character being tested and is not added to the pen,
         // since the next character starts at the plain advance.
         if (pen + advance + metrics.overhang(c) > w)
         {
            overflows = true;
            // Each row takes at least one character. Without this, a width too small for any would
            // cut off nothing and never finish.
            if (fitStart < 0)
            {
               fitStart = p;   // not even the first character fits: it stands alone
               fitEnd = last;
            }
            break;
         }
         pen += advance;
         fitStart = p;
         fitEnd = last;
         p = last + 1;
      }
      if (!overflows)
         continue;
      S32 rowEnd = fitEnd;
      // With characters 10 wide, no overhang and a width of 70, "hello w" fits from "hello world".
      // The search goes back from the 'w' to the blank at 5, giving rows 0 to 5 and 6 to 10. The
      // blank stays with the upper row. A word without a blank before it is cut after the last
      // character that fits.
      if (text[fitStart] != ' ')
      {
         // Back to the nearest blank; a tab ends the search there too.
         for (S32 j = fitStart - 1; j >= piece.start; j--)
            if (text[j] == ' ' || text[j] == '\t')
            {
               rowEnd = j;
               break;
            }
      }
      if (rowEnd >= piece.end)
         continue;
      out[k].end = rowEnd;
      out.insert(out.begin() + S64(k) + 1, Row{ rowEnd + 1, piece.end });
   }
}

void ChatLayout::buildElements(const std::vector<Row>& rows, const std::vector<Marker>& links,
                               std::vector<std::vector<Element>>& out)
{
   out.assign(rows.size(), {});
   size_t first = 0;   // links are in text order, as are rows
   for (size_t r = 0; r < rows.size(); r++)
   {
      const Row& row = rows[r];
      std::vector<Element>& chain = out[r];
      // An empty row gets one element with its end below its start. drawControl and
      // findSpecialFromCoord stop on it.
      if (row.end < row.start)
      {
         chain.push_back(Element{ row.start, row.end, -1 });
         continue;
      }
      // Links that ended above this row are left behind for good. One that goes on into the next
      // row is not, so it is found again there.
      while (first < links.size() && links[first].end < row.start)
         first++;
      S32 pos = row.start;
      for (size_t m = first; m < links.size() && links[m].start <= row.end; m++)
      {
         // A link wrapped over two rows is cut at the row's edge, and both parts carry the same
         // index. With rows 0 to 9 and 10 to 20, a link from 4 to 14 gives 4 to 9 in the first and
         // 10 to 14 in the second, and either part can be clicked.
         const S32 a = std::max(links[m].start, row.start), b = std::min(links[m].end, row.end);
         if (a > pos)
            chain.push_back(Element{ pos, a - 1, -1 });
         chain.push_back(Element{ a, b, S32(m) });
         pos = b + 1;
      }
      if (pos <= row.end)
         chain.push_back(Element{ pos, row.end, -1 });
   }
}

namespace
{
   /// Widths from a font, as the font's own precise measure gives them.
   class FontMetrics : public ChatLayout::Metrics
   {
   public:
      explicit FontMetrics(GFont* font) : mFont(font) {}
      U32 advance(UTF16 c) override { return mFont->textWidth16(&c, 1); }
      U32 overhang(UTF16 c) override { return mFont->textWidthTight16(&c, 1) - mFont->textWidth16(&c, 1); }

   private:
      GFont* mFont;
   };
}

//-----------------------------------------------------------------------------
// The control
//-----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
   : mLineSpacing(0), mLineContinuationIndent(10), mSpecialColor(0, 0, 255, 255), mMaxColorIndex(9),
     mMessageVector(nullptr), mTotalRows(0), mWidestGlyph(1), mMouseDown(false), mMouseLine(-1), mMouseLink(-1)
{
   for (StringTableEntry& m : mAllowedMatches)
      m = StringTable->EmptyString();
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   // The vector holds this control's address as its spectator key, which must not outlive the
   // control.
   if (mMessageVector)
      mMessageVector->unregisterSpectator(this);
}

void GuiMessageVectorCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMessageVectorCtrl));
   // The script name differs from the member: this field sets the indent, in pixels, of every row
   // but a line's first.
   addField("lineContinuedIndex", TypeS32, Offset(mLineContinuationIndent, GuiMessageVectorCtrl));
   addField("allowedMatches", TypeString, Offset(mAllowedMatches, GuiMessageVectorCtrl), ChatLayout::MaxMatches);
   addField("matchColor", TypeColorI, Offset(mSpecialColor, GuiMessageVectorCtrl));
   addField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
}

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!font)
      return false;
   // Starts at 1, so the widest advance is positive even if no character is valid. Waking fails
   // without a font.
   mWidestGlyph = 1;
   for (U32 c = 0; c < 256; c++)
      if (font->isValidChar(c))
         mWidestGlyph = std::max(mWidestGlyph, S32(font->getCharInfo(UTF16(c)).xIncrement));
   return true;
}

void GuiMessageVectorCtrl::onSleep()
{
   // The vector is let go before the control sleeps. As attach refuses a control that is not
   // awake, only an awake one stays attached.
   if (mMessageVector)
      detach();
   Parent::onSleep();
}

void GuiMessageVectorCtrl::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::followParentResize(oldParentExtent, newParentExtent);
   // Every line is wrapped anew to the new width.
   if (MessageVector* vector = mMessageVector)
   {
      // The pointer was copied to a local because detach clears mMessageVector.
      detach();
      attach(vector);
   }
}

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   if (!vector || !mAwake)
      return false;
   if (mMessageVector)
   {
      Con::printWarning("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // Set before registering, because lineInserted ignores calls while there is no vector, and one
   // could arrive during the registration.
   mMessageVector = vector;
   vector->registerSpectator(&spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::printWarning("GuiMessageVectorCtrl::detach: not attached!");
      return;
   }
   // The key must be the one given to registerSpectator, which is this control.
   mMessageVector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

void GuiMessageVectorCtrl::spectatorCallback(void* key, MessageVector::MessageCode code, U32 argument)
{
   // The key is the control passed in attach. The argument is a line index for the first two codes
   // and is not used for the last.
   GuiMessageVectorCtrl* ctrl = static_cast<GuiMessageVectorCtrl*>(key);
   switch (code)
   {
   case MessageVector::LineInsertedMessage:
      ctrl->lineInserted(argument);
      break;
   case MessageVector::LineDeletedMessage:
      ctrl->lineDeleted(argument);
      break;
   case MessageVector::VectorDeletedMessage:
      ctrl->vectorDeleted();
      break;
   }
}

S32 GuiMessageVectorCtrl::rowHeight() const
{
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   // Drawing, hit testing and the control's height all use this value, so they agree on where a
   // row lies. A negative spacing can bring it to zero or below, which callers that divide by it
   // must check.
   return (font ? S32(font->getHeight()) : 0) + mLineSpacing;
}

void GuiMessageVectorCtrl::sumRows(U32 from)
{
   // Only lines from the given index on are counted again, so those before it must be right. Lines
   // of 1, 3 and 2 rows get the first rows 0, 1 and 4, with 6 in total.
   U32 row = from > 0 ? mLines[from - 1].firstRow + U32(mLines[from - 1].rows.size()) : 0;
   for (U32 i = from; i < mLines.size(); i++)
   {
      mLines[i].firstRow = row;
      row += U32(mLines[i].rows.size());
   }
   mTotalRows = row;
}

void GuiMessageVectorCtrl::fitToRows()
{
   // At least one row high, even with no lines. The product is 64-bit and held to INT_MAX, as many
   // rows could overflow S32.
   const S64 height = S64(std::max(mTotalRows, 1u)) * rowHeight();
   resizeTo(Point2I(mBounds.extent.x, S32(std::min<S64>(height, INT_MAX))));
}

U32 GuiMessageVectorCtrl::lineOfRow(U32 row) const
{
   // The last line whose first row is not above the row.
   auto it = std::upper_bound(mLines.begin(), mLines.end(), row,
                              [](U32 r, const Line& line) { return r < line.firstRow; });
   return it == mLines.begin() ? 0 : U32(it - mLines.begin()) - 1;
}

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
   if (!mMessageVector || index > mLines.size() || index >= mMessageVector->getNumLines())
      return;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl());
   // Asked before the new line makes the control higher, since afterwards the old position would
   // no longer be the bottom.
   const bool atBottom = scroll && scroll->isAtBottom();

   const char* text = mMessageVector->getLine(index).text.c_str();
   Line line;
   line.firstRow = 0;
   const char* matches[ChatLayout::MaxMatches];
   for (U32 i = 0; i < ChatLayout::MaxMatches; i++)
      matches[i] = mAllowedMatches[i];
   // Links are found in the whole text before wrapping, so one broken over rows is still a single
   // link.
   ChatLayout::findLinks(text, matches, line.links);
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (font)
   {
      FontMetrics metrics(font);
      ChatLayout::wrap(text, mBounds.extent.x, mLineContinuationIndent, metrics, line.rows);
   }
   else
      line.rows.push_back(ChatLayout::Row{ 0, S32(std::strlen(text)) - 1 });
   ChatLayout::buildElements(line.rows, line.links, line.elements);
   mLines.insert(mLines.begin() + index, std::move(line));
   // The inserted line moves all lines behind it down, so their first rows are counted again from
   // here.
   sumRows(index);
   fitToRows();

   if (atBottom)
      scroll->setScrollPosition(0, INT_MAX);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
   if (index >= mLines.size())
      return;
   mLines.erase(mLines.begin() + index);
   // After the last line is deleted the index equals the size; sumRows then only renews the total.
   sumRows(index);
   fitToRows();
}

void GuiMessageVectorCtrl::vectorDeleted()
{
   // The vector is going away, so it is not unregistered from. The layouts go too, because their
   // positions refer to its text.
   mMessageVector = nullptr;
   mLines.clear();
   mTotalRows = 0;
   fitToRows();
}

void GuiMessageVectorCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   Parent::drawControl(offset, updateRect);
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!mMessageVector || !font || mLines.empty())
      return;
   const S32 height = rowHeight();
   if (height <= 0)
      return;
   const ColorI base = mProfile->mFontColor;
   const U32 maxColor = U32(std::max(mMaxColorIndex, 0));
   // The first row that reaches into the update rectangle.
   const S64 firstVisible = std::max<S64>(0, (S64(updateRect.point.y) - offset.y) / height);
   for (U32 l = lineOfRow(U32(std::min<S64>(firstVisible, mTotalRows))); l < mLines.size(); l++)
   {
      const Line& line = mLines[l];
      const char* text = mMessageVector->getLine(l).text.c_str();
      ColorI current = base;
      for (size_t r = 0; r < line.rows.size(); r++)
      {
         const S64 y = S64(offset.y) + S64(line.firstRow + r) * height;
         // Rows only go down from here, so nothing more can be visible.
         if (y >= S64(updateRect.point.y) + updateRect.extent.y)
            return;
         if (y + height <= updateRect.point.y)
            continue;
         S32 x = offset.x + (r == 0 ? 0 : mLineContinuationIndent);
         for (const ChatLayout::Element& e : line.elements[r])
         {
            if (e.end < e.start)
               break;
            const U32 bytes = U32(e.end - e.start + 1);
            const Point2I at(x, S32(y));
            U32 drawn;
            if (e.link < 0)
            {
               dgl::setModulationColor(ColorF(current));
               dgl::setTextBaseColor(ColorF(base));
               drawn = DrawText_UTF8(font, at, text + e.start, bytes, mProfile->mFontColors, maxColor);
               // Colour codes in the text can change the colour while it is drawn. It is read back
               // so that the next element, or the next row of the same line, goes on with it; each
               // line starts again from the base colour.
               dgl::getModulationColor(&current);
            }
            else
            {
               dgl::setModulationColor(ColorF(mSpecialColor));
               drawn = DrawText_UTF8(font, at, text + e.start, bytes);
               // The link used its own colour, so the text's colour is put back for what follows.
               dgl::setModulationColor(ColorF(current));
               const S32 underline = S32(y) + S32(font->getBaseline()) + 1;
               dgl::drawLine(x, underline, x + S32(drawn), underline, mSpecialColor);
            }
            x += S32(drawn);
         }
      }
   }
}

void GuiMessageVectorCtrl::findSpecialFromCoord(const Point2I& point, S32* lineOut, S32* linkOut)
{
   *lineOut = -1;
   *linkOut = -1;
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   const S32 height = rowHeight();
   if (!mMessageVector || mLines.empty() || !font || height <= 0 || point.x < 0 || point.y < 0 ||
       point.x >= mBounds.extent.x || point.y >= mBounds.extent.y)
      return;
   // The steps mirror drawControl: height to row, row to line, then along the row's elements. Any
   // change to the layout there has to be made here as well.
   const U32 row = U32(point.y / height);
   if (row >= mTotalRows)
      return;
   const U32 l = lineOfRow(row);
   const Line& line = mLines[l];
   const U32 r = row - line.firstRow;
   if (r >= line.rows.size())
      return;
   // Later rows start at the indent, and a point left of it hits nothing.
   S32 x = r == 0 ? 0 : mLineContinuationIndent;
   if (point.x < x)
      return;
   const char* text = mMessageVector->getLine(l).text.c_str();
   for (const ChatLayout::Element& e : line.elements[r])
   {
      if (e.end < e.start)
         break;
      x += S32(font->textWidthN((const UTF8*)text + e.start, U32(e.end - e.start + 1)));
      // x is the right edge of the element just measured. With elements 60 and 40 wide, a point at
      // 75 is past the first edge at 60 but before the second at 100, so the second is hit. Plain
      // text sets the line and leaves the link at -1; a point beyond the last element sets
      // neither.
      if (x > point.x)
      {
         *lineOut = S32(l);
         *linkOut = e.link;
         return;
      }
   }
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEvent& event)
{
   mMouseDown = true;
   // The link under the press is kept, as a click counts only if the release falls on the same
   // one.
   findSpecialFromCoord(screenToLocal(event.mousePoint), &mMouseLine, &mMouseLink);
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mMouseDown)
      return;
   S32 line, link;
   findSpecialFromCoord(screenToLocal(event.mousePoint), &line, &link);
   // A link index is unique only within its line, so the line is compared too.
   const bool sameLink = link >= 0 && line == mMouseLine && link == mMouseLink;
   mMouseDown = false;
   mMouseLine = mMouseLink = -1;
   if (sameLink)
   {
      // The script may delete the control: nothing of it is touched after the call.
      const ChatLayout::Marker& m = mLines[line].links[link];
      // The marker's end is the last byte of the link, hence the + 1: 4 to 13 is 10 bytes. The
      // text comes from the vector, so the case is as written there.
      const std::string url = mMessageVector->getLine(line).text.substr(m.start, m.end - m.start + 1);
      Con::executeMethodArgs(this, 2, "urlClickCallback", url.c_str());
   }
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3, "(MessageVector item) Shows the vector's lines.")
{
   MessageVector* vector = nullptr;
   if (!Sim::findObject(argv[2], vector))
   {
      Con::printError("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   // The result is false as well when the control is not awake.
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2, "() Stops showing the attached vector.")
{
   if (!object->isAttached())
   {
      Con::printWarning("GuiMessageVectorCtrl: double detach");
      return;
   }
   object->detach();
}
