/*
 * Splits a control's area into a grid by two lists of offsets and keeps its children fitted to the
 * cells. Resizing, waking, adding a child while awake, dragging and the script calls that change
 * offsets end in layoutFrames, which spreads the lists evenly or corrects them for minimum sizes,
 * then places the children. A parallel list holds a record per added control, which drags read for
 * minimum sizes and movability. A press stores the divider that was hit, each drag event checks
 * and moves it, and release clears it.
 */
#include "gui/containers/guiFrameCtrl.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiStackCtrl.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

static EnumTable::Enums gBorderStateEnums[] = {
   { GuiFrameSetCtrl::FRAME_STATE_ON, "alwaysOn" },
   { GuiFrameSetCtrl::FRAME_STATE_OFF, "alwaysOff" },
   { GuiFrameSetCtrl::FRAME_STATE_DYNAMIC, "dynamic" },
};
static EnumTable gBorderStateTable(3, gBorderStateEnums);

/// A pixel offset from a wide value, kept within +-10^9.
static S32 toOffset(F64 v)
{
   // The bound comes before the cast because converting an out-of-range floating value to an
   // integer is undefined. With a limit of 10^9, two offsets also add up within 32 bits.
   return S32(std::clamp(v, -1.0e9, 1.0e9));
}

GuiFrameSetCtrl::GuiFrameSetCtrl()
   : mFramesetBorderWidth(4), mFramesetBorderColor(0, 0, 0, 255), mFramesetBorderEnable(FRAME_STATE_DYNAMIC),
     mFramesetBorderMovable(FRAME_STATE_DYNAMIC), mAutoBalance(false), mFudgeFactor(0)
{
   mColumnOffsets.push_back(0);
   mRowOffsets.push_back(0);
   mIsContainer = true;
}

void GuiFrameSetCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl));
   addField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl));
   addField("borderWidth", TypeS32, Offset(mFramesetBorderWidth, GuiFrameSetCtrl));
   addField("borderColor", TypeColorI, Offset(mFramesetBorderColor, GuiFrameSetCtrl));
   addField("borderEnable", TypeEnum, Offset(mFramesetBorderEnable, GuiFrameSetCtrl), 1, &gBorderStateTable);
   addField("borderMovable", TypeEnum, Offset(mFramesetBorderMovable, GuiFrameSetCtrl), 1, &gBorderStateTable);
   addField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl));
   addField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl));
}

//-----------------------------------------------------------------------------
// Children and their frames
//-----------------------------------------------------------------------------

void GuiFrameSetCtrl::addObject(SimObject* obj)
{
   GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
   // The size is compared around the parent call so that only a child that was really added gets a
   // record; a spare record would shift the pairing of later ones.
   const S32 before = size();
   Parent::addObject(obj);
   if (!ctrl || size() == before)
      return;
   FrameDetail detail;
   detail.mMinExtent = ctrl->getMinExtent();
   mFrameDetails.push_back(detail);
   if (mAwake)
      layoutFrames(false);
}

void GuiFrameSetCtrl::removeMember(SimObject* obj)
{
   const auto it = std::find(begin(), end(), obj);
   // The record goes first, while the child is still in the list and its index can be found.
   if (it != end() && size_t(it - begin()) < mFrameDetails.size())
      mFrameDetails.erase(mFrameDetails.begin() + (it - begin()));
   Parent::removeMember(obj);
}

GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::frameDetail(S32 index)
{
   // The pointer leads into a vector, so it holds only until a child is added or removed.
   return index >= 0 && size_t(index) < mFrameDetails.size() ? &mFrameDetails[size_t(index)] : nullptr;
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   layoutFrames(false);
   return true;
}

//-----------------------------------------------------------------------------
// Layout
//-----------------------------------------------------------------------------

S32 GuiFrameSetCtrl::frameEnd(bool vertical, S32 index) const
{
   // A frame ends where the next one starts, so its divider bar counts as part of it. With columns
   // 0 and 100 in a width of 300, frame 0 ends at 100 and frame 1 at 300.
   const Vector<S32>& offsets = vertical ? mColumnOffsets : mRowOffsets;
   if (index + 1 < S32(offsets.size()))
      return offsets[index + 1];
   return vertical ? mBounds.extent.x : mBounds.extent.y;
}

/// Even offsets over a length: equal frames with a border between each two.
static void spreadOffsets(Vector<S32>& offsets, S32 length, S32 border)
{
   const F64 count = F64(offsets.size());
   // The list must not be empty, as its size is the divisor. A length of 300 with border 4 and two
   // offsets gives frames of (300 - 4) / 2 = 148 and offsets 0 and 152. Each offset is cut to a
   // pixel from the exact product, so fractions don't add up along the list.
   const F64 frame = (F64(length) - F64(border) * (count - 1.0)) / count;
   for (S32 i = 0; i < S32(offsets.size()); i++)
      offsets[i] = toOffset(F64(i) * (frame + F64(border)));
}

void GuiFrameSetCtrl::layoutFrames(bool spread)
{
   const S32 cols = S32(mColumnOffsets.size()), rows = S32(mRowOffsets.size());
   const size_t frames = size_t(cols) * size_t(rows);
   // Minimum sizes are enforced only with exactly one record per frame, which also keeps the
   // record indices below in range. A spread skips this step.
   if (!spread && frames > 0 && frames == mFrameDetails.size())
   {
      // Each frame of the first row (column) gets its minimum width (height), the
      // dividers moving left (up) to make room.
      for (S32 i = cols - 1; i >= 1; i--)
      {
         // Going from the last column down lets each move be seen by the frame before it. With
         // width 200, offsets 0, 100, 150 and minimums of 64, column 2 lacks 14 and moves to 136;
         // column 1 then has only 36, lacks 28 and moves to 72.
         const S64 shortage = S64(mFrameDetails[size_t(i)].mMinExtent.x) - (S64(frameEnd(true, i)) - mColumnOffsets[i]);
         if (shortage > 0)
            mColumnOffsets[i] = layoutPixel(mColumnOffsets[i] - shortage);
      }
      for (S32 i = rows - 1; i >= 1; i--)
      {
         const S64 shortage =
            S64(mFrameDetails[size_t(i) * size_t(cols)].mMinExtent.y) - (S64(frameEnd(false, i)) - mRowOffsets[i]);
         if (shortage > 0)
            mRowOffsets[i] = layoutPixel(mRowOffsets[i] - shortage);
      }
   }
   // Both lists are spread together, so adding a column evens out the rows too. If either list is
   // empty, both stay as they are.
   if (spread && cols > 0 && rows > 0)
   {
      spreadOffsets(mColumnOffsets, mBounds.extent.x, mFramesetBorderWidth);
      spreadOffsets(mRowOffsets, mBounds.extent.y, mFramesetBorderWidth);
   }

   size_t k = 0;
   for (SimObject* obj : *this)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child)
         continue;
      if (k < frames)
      {
         // With 3 columns, child 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1. The test above
         // rules out a division by zero, since frames is 0 without columns.
         const S32 c = S32(k % size_t(cols)), r = S32(k / size_t(cols));
         const S32 x = mColumnOffsets[c], y = mRowOffsets[r];
         // The child stops short of the bar, which leaves the bar uncovered: offsets 0 and 152
         // with border 4 give the first child a width of 148.
         const S64 right = c + 1 < cols ? S64(mColumnOffsets[c + 1]) - mFramesetBorderWidth : mBounds.extent.x;
         const S64 bottom = r + 1 < rows ? S64(mRowOffsets[r + 1]) - mFramesetBorderWidth : mBounds.extent.y;
         child->applyNewBounds(Point2I(x, y), Point2I(layoutPixel(right - x), layoutPixel(bottom - y)));
      }
      else
         child->applyNewBounds(mBounds.extent, Point2I(64, 64)); // outside the visible area
      k++;
   }
}

void GuiFrameSetCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   if (mAutoBalance)
   {
      // The scaling divides by the old size, so it must come before the parent call takes the new
      // bounds. Going from 400 to 600 wide moves an offset of 100 to 150.
      Point2I extent = newExtent;
      extent.setMax(mMinExtent);
      // Keep the proportions: every offset but the first scales with the extent.
      auto scale = [](Vector<S32>& offsets, S32 from, S32 to) {
         if (from == 0)
            return;
         for (S32 i = 1; i < S32(offsets.size()); i++)
            offsets[i] = toOffset(F64(offsets[i]) * F64(to) / F64(from));
      };
      scale(mColumnOffsets, mBounds.extent.x, extent.x);
      scale(mRowOffsets, mBounds.extent.y, extent.y);
   }
   Parent::applyNewBounds(newPosition, newExtent);
   // Without auto-balance a change of bounds spreads the offsets evenly and discards dragged or
   // scripted positions; with it the scaled offsets are kept and only corrected for minimum sizes.
   layoutFrames(!mAutoBalance);
}

//-----------------------------------------------------------------------------
// Dividers and the mouse
//-----------------------------------------------------------------------------

/// The first divider of a list holding a coordinate (-1 for none), and the coordinate's
/// offset from it.
static S32 dividerAt(const Vector<S32>& offsets, S32 border, S32 at, S32& offsetWithin)
{
   // A bar lies just before its offset: offset 152 with border 4 covers 148 to 151, giving an
   // offsetWithin of -4 to -1. The search starts at 1 because the first frame has no bar before
   // it.
   for (S32 i = 1; i < S32(offsets.size()); i++)
      if (at >= S64(offsets[i]) - border && at < offsets[i])
      {
         offsetWithin = layoutPixel(S64(at) - offsets[i]);
         return i;
      }
   return -1;
}

GuiFrameSetCtrl::Hit GuiFrameSetCtrl::hitDividers(const Point2I& localPoint) const
{
   Hit hit;
   hit.column = dividerAt(mColumnOffsets, mFramesetBorderWidth, localPoint.x, hit.offset.x);
   hit.row = dividerAt(mRowOffsets, mFramesetBorderWidth, localPoint.y, hit.offset.y);
   if (hit.column >= 0 && hit.row >= 0)
      hit.region = DIVIDER_INTERSECTION;
   else if (hit.column >= 0)
      hit.region = VERTICAL_DIVIDER;
   else if (hit.row >= 0)
      hit.region = HORIZONTAL_DIVIDER;
   return hit;
}

bool GuiFrameSetCtrl::dividerMovable(bool vertical, S32 index) const
{
   const size_t cols = mColumnOffsets.size();
   const size_t frames = std::min(mFrameDetails.size(), cols * mRowOffsets.size());
   for (size_t k = 0; k < frames; k++)
   {
      // The divider lies between columns (rows) index - 1 and index, and one forbidding frame in
      // either holds it. With 3 columns and 2 rows, column divider 2 depends on records 1, 2, 4
      // and 5.
      const S32 at = S32(vertical ? k % cols : k / cols);
      if ((at == index - 1 || at == index) && mFrameDetails[k].mBorderMovable == FRAME_STATE_OFF)
         return false;
   }
   return true;
}

void GuiFrameSetCtrl::dragLimits(bool vertical, S32 index, S32& low, S32& high) const
{
   const Vector<S32>& offsets = vertical ? mColumnOffsets : mRowOffsets;
   // The index must be at least 1 and inside the list, which onMouseDragged checks before calling.
   // With offsets 0 and 152, width 300, border 4 and minimums of 64, lo rises from 4 to 64 and hi
   // falls from 300 to 236.
   S64 lo = S64(offsets[index - 1]) + mFramesetBorderWidth;
   S64 hi = index + 1 < S32(offsets.size()) ? S64(offsets[index + 1]) - mFramesetBorderWidth
                                            : (vertical ? mBounds.extent.x : mBounds.extent.y);
   // The frames on each side keep their minimum sizes.
   const size_t cols = mColumnOffsets.size();
   const size_t frames = std::min(mFrameDetails.size(), cols * mRowOffsets.size());
   for (size_t k = 0; k < frames; k++)
   {
      const S32 at = S32(vertical ? k % cols : k / cols);
      const Point2I& min = mFrameDetails[k].mMinExtent;
      const S32 minSize = vertical ? min.x : min.y;
      if (at == index - 1)
         lo = std::max(lo, S64(offsets[index - 1]) + minSize);
      else if (at == index)
         hi = std::min(hi, S64(frameEnd(vertical, index)) - minSize);
   }
   low = layoutPixel(lo);
   high = layoutPixel(hi);
}

void GuiFrameSetCtrl::dropDrag()
{
   mDrag = Hit();
   releaseMouse();
   markDirty();
}

void GuiFrameSetCtrl::onMouseDown(const GuiEvent& event)
{
   if (mFramesetBorderEnable == FRAME_STATE_OFF || mFramesetBorderMovable == FRAME_STATE_OFF)
      return;
   // A miss is stored too, which clears what an earlier press left. Whether the frames allow a
   // move is tested on each drag event, not here.
   mDrag = hitDividers(screenToLocal(event.mousePoint));
   if (mDrag.region == NONE)
      return;
   captureMouse();
   takeKeyFocus();
   markDirty();
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEvent& event)
{
   if (mDrag.region == NONE)
      return;
   bool vertical = mDrag.region != HORIZONTAL_DIVIDER;
   bool horizontal = mDrag.region != VERTICAL_DIVIDER;
   // Scripts can change the offsets while a divider is held.
   vertical = vertical && mDrag.column >= 1 && mDrag.column < S32(mColumnOffsets.size()) &&
              dividerMovable(true, mDrag.column);
   horizontal = horizontal && mDrag.row >= 1 && mDrag.row < S32(mRowOffsets.size()) &&
                dividerMovable(false, mDrag.row);
   if (!vertical && !horizontal)
   {
      dropDrag();
      return;
   }
   // The region narrows to the axes still allowed and stays so until the next press: a crossing
   // whose row is held goes on as a plain column drag.
   mDrag.region = vertical && horizontal ? DIVIDER_INTERSECTION : vertical ? VERTICAL_DIVIDER : HORIZONTAL_DIVIDER;

   const Point2I at = screenToLocal(event.mousePoint);
   S32 low = 0, high = 0;
   if (vertical)
   {
      dragLimits(true, mDrag.column, low, high);
      // Subtracting the stored offset keeps the grip: a press at 150 on offset 152 stores -2, so a
      // pointer at 170 puts the divider at 172. The outer max lets low win when the limits cross,
      // a case std::clamp does not allow.
      mColumnOffsets[mDrag.column] = std::max(low, std::min(high, layoutPixel(S64(at.x) - mDrag.offset.x)));
   }
   if (horizontal)
   {
      dragLimits(false, mDrag.row, low, high);
      mRowOffsets[mDrag.row] = std::max(low, std::min(high, layoutPixel(S64(at.y) - mDrag.offset.y)));
   }
   layoutFrames(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiEvent&)
{
   if (mDrag.region != NONE)
      dropDrag();
}

void GuiFrameSetCtrl::chooseCursor(GuiCursor*&, bool&, const GuiEvent& lastGuiEvent)
{
   // Left-right, up-down and four-way resize shapes; one pushed shape is shared by all.
   static const S32 shapes[4] = { 3, 4, 5, -1 };
   // During a drag the stored hit sets the shape, so the cursor keeps it when the pointer runs
   // past the divider's limits. The shape table is indexed by region and must follow the order of
   // the Region enum.
   const Hit hit = mDrag.region != NONE && hasMouseCapture() ? mDrag : hitDividers(screenToLocal(lastGuiEvent.mousePoint));
   showCursorShape(shapes[hit.region]);
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiFrameSetCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const RectI rect(offset, mBounds.extent);
   if (mProfile && mProfile->mOpaque)
      dgl::fillRectOf(rect, mProfile->mFillColor);
   if (mFramesetBorderEnable != FRAME_STATE_OFF)
   {
      // The fudge factor shortens each bar at both ends: with 10 and a height of 300, a column bar
      // starts at 10 and is 280 long.
      const S64 bw = mFramesetBorderWidth, fudge = mFudgeFactor;
      const S32 across = layoutPixel(mBounds.extent.x - 2 * fudge), down = layoutPixel(mBounds.extent.y - 2 * fudge);
      for (S32 i = 1; i < S32(mColumnOffsets.size()); i++)
         dgl::fillRectOf(RectI(layoutPixel(offset.x + mColumnOffsets[i] - bw), layoutPixel(offset.y + fudge),
                               layoutPixel(bw), down), mFramesetBorderColor);
      for (S32 i = 1; i < S32(mRowOffsets.size()); i++)
         dgl::fillRectOf(RectI(layoutPixel(offset.x + fudge), layoutPixel(offset.y + mRowOffsets[i] - bw), across,
                               layoutPixel(bw)), mFramesetBorderColor);
   }
   if (mProfile && mProfile->mBorder)
      dgl::drawRectOutlineOf(rect, mProfile->mBorderColor);
   drawVisibleChildren(offset, updateRect);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// A frame state from its name; false for a name that is none of them.
static bool frameState(S32 argc, const char** argv, S32& state)
{
   // An omitted state means dynamic, and argv[3] may be read only after this test. Names are
   // matched by case, so alwayson is refused and state stays as it was.
   if (argc < 4)
   {
      state = GuiFrameSetCtrl::FRAME_STATE_DYNAMIC;
      return true;
   }
   for (const EnumTable::Enums& e : gBorderStateEnums)
      if (std::strcmp(argv[3], e.label) == 0)
      {
         state = e.index;
         return true;
      }
   return false;
}

/// The frame record a script names, or null after an error.
static GuiFrameSetCtrl::FrameDetail* scriptFrame(GuiFrameSetCtrl* object, const char* index)
{
   GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(dAtoi(index));
   if (!detail)
      Con::printError("Frame index out of range");
   return detail;
}

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4, "(index, state = \"dynamic\") Sets whether a frame shows its border.")
{
   S32 state = 0;
   if (GuiFrameSetCtrl::FrameDetail* detail = scriptFrame(object, argv[2]))
      if (frameState(argc, argv, state))
         detail->mBorderEnable = state;
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4, "(index, state = \"dynamic\") Sets whether a frame's borders can be dragged.")
{
   S32 state = 0;
   // A new state counts from the next drag event, even for a divider already held.
   if (GuiFrameSetCtrl::FrameDetail* detail = scriptFrame(object, argv[2]))
      if (frameState(argc, argv, state))
         detail->mBorderMovable = state;
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5, "(index, w, h) Sets a frame's minimum size.")
{
   // Nothing is laid out here; the new minimum counts from the next layout without spreading or
   // the next drag.
   if (GuiFrameSetCtrl::FrameDetail* detail = scriptFrame(object, argv[2]))
      detail->mMinExtent.set(std::max(0, dAtoi(argv[3])), std::max(0, dAtoi(argv[4])));
}

/// Adds (true) or removes the last offset of a list, then spreads the list evenly.
static void changeCount(GuiFrameSetCtrl* object, Vector<S32>& offsets, bool add, const char* emptyError)
{
   if (add)
      offsets.push_back(0);
   else if (offsets.empty())
   {
      Con::printError("%s", emptyError);
      return;
   }
   else
      offsets.pop_back();
   // Removing the last remaining entry is allowed and leaves a grid without frames, so the
   // children are moved out of view until a column or row is added again.
   object->layoutFrames(true);
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2, "() Adds a column and spreads the columns evenly.")
{
   changeCount(object, object->mColumnOffsets, true, nullptr);
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2, "() Adds a row and spreads the rows evenly.")
{
   changeCount(object, object->mRowOffsets, true, nullptr);
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2, "() Removes the last column and spreads the rest evenly.")
{
   changeCount(object, object->mColumnOffsets, false, "No columns exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2, "() Removes the last row and spreads the rest evenly.")
{
   changeCount(object, object->mRowOffsets, false, "No rows exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2, "() The number of columns.")
{
   return S32(object->mColumnOffsets.size());
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2, "() The number of rows.")
{
   return S32(object->mRowOffsets.size());
}

/// An offset of a list by a script's index, or 0 after the error.
static S32 scriptOffset(const Vector<S32>& offsets, const char* index, const char* rangeError)
{
   const S32 i = dAtoi(index);
   if (i < 0 || i >= S32(offsets.size()))
   {
      Con::printError("%s", rangeError);
      return 0;
   }
   return offsets[i];
}

/// Stores a script's offset between its neighbours and lays out; errors otherwise.
static void setScriptOffset(GuiFrameSetCtrl* object, Vector<S32>& offsets, const char* index, const char* value,
                            const char* rangeError, const char* offsetError)
{
   const S32 i = dAtoi(index), offset = dAtoi(value);
   if (i < 0 || i >= S32(offsets.size()))
   {
      Con::printError("%s", rangeError);
      return;
   }
   // Equal values pass, so with offsets 0, 100, 200 index 1 accepts 0 to 200.
   if ((i > 0 && offset < offsets[i - 1]) || (i + 1 < S32(offsets.size()) && offset > offsets[i + 1]))
   {
      Con::printError("%s", offsetError);
      return;
   }
   offsets[i] = offset;
   // The stored value can still move for minimum sizes: in that list, with width 300 and minimums
   // of 64, asking for 180 leaves 20 before the next offset, a lack of 44, and ends at 136.
   object->layoutFrames(false);
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3, "(column) The x offset of a column.")
{
   return scriptOffset(object->mColumnOffsets, argv[2], "Column index out of range");
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3, "(row) The y offset of a row.")
{
   return scriptOffset(object->mRowOffsets, argv[2], "Row index out of range");
}

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4, "(column, offset) Moves a column between its neighbours.")
{
   setScriptOffset(object, object->mColumnOffsets, argv[2], argv[3], "Column index out of range", "Invalid column offset");
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4, "(row, offset) Moves a row between its neighbours.")
{
   setScriptOffset(object, object->mRowOffsets, argv[2], argv[3], "Row index out of range", "Invalid row offset");
}
