/*
 * Draws a header bar with a caption above one content control, and lets the mouse drag a movable
 * form inside its parent. onWake takes the font and the bar's pieces from the profile and sets
 * mThumbSize, whose y is the header height shared by the mouse code and the drawing and whose x is
 * the caption's left inset. fitCaption depends on both, so it runs again after waking, new bounds
 * or a new caption. The optional menu bar is also a child, so code that looks for the content has
 * to tell the two apart.
 */
#include "gui/containers/guiFormCtrl.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiTickCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"

IMPLEMENT_CONOBJECT(GuiFormCtrl);

/// The header bar's pieces: 0 and 1 give the header's size, 2, 3 and 4 the bar.
static const S32 BarPieces = 5;

GuiFormCtrl::GuiFormCtrl()
   : mCaption(StringTable->insert("[none]", true)), mContentLibrary(StringTable->EmptyString()),
     mContent(StringTable->EmptyString()), mMovable(false), mHasMenu(false), mThumbSize(20, 20),
     mUseSmallCaption(false), mMouseMovingWin(false), mMouseDownPosition(0, 0), mOrigBounds(0, 0, 0, 0),
     mMouseOver(false), mDepressed(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
   mIsContainer = true;
}

void GuiFormCtrl::initPersistFields()
{
   addField("Caption", TypeCaseString, Offset(mCaption, GuiFormCtrl));
   addField("ContentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
   addField("Content", TypeString, Offset(mContent, GuiFormCtrl));
   addField("Movable", TypeBool, Offset(mMovable, GuiFormCtrl));
   addField("HasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl));
   Parent::initPersistFields();
}

//-----------------------------------------------------------------------------
// Children
//-----------------------------------------------------------------------------

bool GuiFormCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!mHasMenu || mMenuBar.getObject())
      return true;
   static const char* const MenuBarClass = "GuiMenuBar";
   GuiControl* bar = dynamic_cast<GuiControl*>(AbstractClassRep::createByName(MenuBarClass));
   if (!bar)
   {
      Con::printError("GuiFormCtrl::onAdd - Unable to instantiate non-conobject class %s.", MenuBarClass);
      return true;
   }
   static const char* const fields[][2] = {
      { "profile", "GuiFormMenuBarProfile" }, { "horizSizing", "right" }, { "vertSizing", "bottom" },
      { "extent", "16 16" },                  { "minExtent", "16 16" },   { "position", "0 0" },
      { "class", "FormMenuBarClass" },
   };
   for (const auto& f : fields)
      bar->setFieldValueByName(f[0], f[1]);
   // Until it is added the bar belongs to this function, so a failed registration deletes it here.
   // The form itself still succeeds, without a menu bar.
   if (!bar->registerObject())
   {
      delete bar;
      return true;
   }
   if (GuiTickCtrl* ticking = dynamic_cast<GuiTickCtrl*>(bar))
      ticking->setProcessTicks(true);
   // Set before addObject, which compares against it: otherwise a form that already has content
   // would take the bar for a second child and pass it to the parent.
   mMenuBar = bar;
   addObject(bar);
   return true;
}

GuiControl* GuiFormCtrl::contentControl()
{
   for (SimObject* obj : *this)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (child && child != mMenuBar.getObject())
         return child;
   }
   return nullptr;
}

void GuiFormCtrl::addObject(SimObject* obj)
{
   GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
   // Adding the present content again stops here; further down it would count as a second child
   // and go to the parent.
   if (!ctrl || ctrl->getGroup() == this)
      return;
   if (ctrl != mMenuBar.getObject() && contentControl())
   {
      Con::printWarning("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      if (GuiControl* parent = parentControl())
         parent->addObject(obj);
      return;
   }
   // The content is saved by whoever made it; nested forms save themselves.
   ctrl->setCanSaveFlag(dynamic_cast<GuiFormCtrl*>(ctrl) != nullptr);
   Parent::addObject(obj);
}

//-----------------------------------------------------------------------------
// Wake and bounds
//-----------------------------------------------------------------------------

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile ? mProfile->mFont : Resource<GFont>();
   const S32 pieces = mProfile ? mProfile->splitBitmapArray() : 0;
   if (pieces > 0)
   {
      const std::vector<RectI>& p = mProfile->mBitmapArrayRects;
      mThumbSize = p[0].extent;
      if (pieces > 1)
         mThumbSize.setMax(p[1].extent);
      // The header is as high as the taller of pieces 0 and 1, or as the font if that is more.
      if (mFont)
         mThumbSize.y = std::max(mThumbSize.y, S32(mFont->getHeight()));
   }
   else
      mThumbSize.set(20, 20);
   fitCaption();
   return true;
}

void GuiFormCtrl::onSleep()
{
   mFont = Resource<GFont>();
   // A form put to sleep in the middle of a drag must not wake up still moving or pressed.
   mMouseMovingWin = mMouseOver = mDepressed = false;
   Parent::onSleep();
}

// The result tells whether the form is awake with a full set of bar pieces, not whether the
// caption fits; applyNewBounds uses it to decide on onResize.
bool GuiFormCtrl::fitCaption()
{
   mUseSmallCaption = false;
   if (!mAwake || !mProfile || S32(mProfile->mBitmapArrayRects.size()) < BarPieces)
      return false;
   GFont* font = mFont;
   if (!font)
      return true;
   // The same span drawControl gives the text: from mThumbSize.x to the end piece. A form 200 wide
   // with a thumb of 20 and an end piece of 10 leaves 170.
   const S32 room = mBounds.extent.x - mProfile->mBitmapArrayRects[4].extent.x - mThumbSize.x;
   const std::string caption = mCaption ? mCaption : "";
   auto width = [&](const std::string& text) { return S32(font->textWidth((const UTF8*)text.c_str())); };
   if (width(caption) <= room)
      return true;
   // The longest prefix (whole characters) that with "..." is narrower than the room; the
   // widths grow with the prefix, so the search halves the range each step.
   std::vector<size_t> cuts;
   // Bytes of the form 10xxxxxx continue a UTF-8 character, so no cut falls on them. The bytes 61
   // C3 A9 give the cuts 0, 1 and 3.
   for (size_t i = 0; i <= caption.size(); i++)
      if (i == caption.size() || (U8(caption[i]) & 0xC0) != 0x80)
         cuts.push_back(i);
   // For "Hello" the cuts are 0 to 5. If three letters plus the dots fit but four do not, mid goes
   // 2, 4, 3 and best ends at 3.
   S64 lo = 0, hi = S64(cuts.size()) - 1, best = -1;
   while (lo <= hi)
   {
      const S64 mid = (lo + hi) / 2;
      if (width(caption.substr(0, cuts[size_t(mid)]) + "...") < room)
      {
         best = mid;
         lo = mid + 1;
      }
      else
         hi = mid - 1;
   }
   // Cut 0 leaves just the dots; -1 means that not even they fit, and the short caption is empty.
   mSmallCaption = best < 0 ? std::string() : caption.substr(0, cuts[size_t(best)]) + "...";
   mUseSmallCaption = true;
   return true;
}

void GuiFormCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   // Moves come through here as well, so the script gets onResize during a drag too, with the size
   // unchanged.
   if (fitCaption() && hasScriptMethod("onResize"))
      Con::executeMethodArgs(this, 1, "onResize");
}

void GuiFormCtrl::setCaption(const char* caption)
{
   mCaption = StringTable->insert(caption ? caption : "", true);
   // The shortened caption was cut from the old text, so it has to be worked out again.
   fitCaption();
   markDirty();
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

void GuiFormCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = screenToLocal(event.mousePoint);
   const bool over = local.y < mThumbSize.y;
   if (over == mMouseOver)
      return;
   mMouseOver = over;
   if (hasMouseCapture())
      mDepressed = over;
   markDirty();
}

void GuiFormCtrl::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
   if (hasMouseCapture())
      mDepressed = true;
   markDirty();
}

void GuiFormCtrl::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
   if (hasMouseCapture())
      mDepressed = false;
   markDirty();
}

void GuiFormCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = screenToLocal(event.mousePoint);
   if (local.y < mThumbSize.y)
   {
      captureMouse();
      // Stays false for a form that cannot move, so a press on its header goes on to the child
      // under the pointer, such as the menu bar.
      mMouseMovingWin = mMovable;
      mDepressed = true;
      markDirty();
   }
   // Drags are measured from this start, not from the last step, so a form held at the parent's
   // edge comes back in step with the pointer.
   mOrigBounds = mBounds;
   mMouseDownPosition = event.mousePoint;
   if (mMouseMovingWin)
      return;
   GuiControl* hit = hitTestChildren(local);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* canvas = owningCanvas();
   if (!mMouseMovingWin || !canvas)
      return;
   Point2I position = mOrigBounds.point + (event.mousePoint - mMouseDownPosition);
   if (GuiControl* parent = parentControl())
   {
      const Point2I& room = parent->getExtent();
      // In a parent 300 wide a form 100 wide stops at x = 200. One wider than the parent has a
      // negative limit, and the outer max puts it at 0.
      position.x = std::max(0, std::min(position.x, room.x - mBounds.extent.x));
      position.y = std::max(0, std::min(position.y, room.y - mBounds.extent.y));
   }
   const Point2I at = localToScreen(Point2I(0, 0));
   // The old area is marked before the bounds change, so that what the form uncovers is painted
   // again.
   canvas->addDirtyRect(at.x, at.y, mBounds.extent.x, mBounds.extent.y);
   applyNewBounds(position, mBounds.extent);
}

void GuiFormCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   releaseMouse();
   mMouseMovingWin = false;
   mDepressed = false;
   markDirty();
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiFormCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      drawVisibleChildren(offset, updateRect);
      return;
   }
   const S32 w = mBounds.extent.x, header = mThumbSize.y;
   const RectI content(offset.x, offset.y + header, w, mBounds.extent.y - header);
   if (mProfile->mOpaque && content.extent.x > 0 && content.extent.y > 0)
      dgl::fillRectOf(content, mProfile->mFillColor);
   if (mProfile->mBorder)
      guiDrawProfileBorder(content, mProfile);

   GFont* font = mFont;
   // contentControl skips the menu bar, so a form holding only that still shows the placeholder.
   if (font && !contentControl())
   {
      static const char* const None = "[none]";
      const S32 tw = S32(font->textWidth((const UTF8*)None)), fh = S32(font->getHeight());
      dgl::setModulationColor(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      dgl::drawTextUtf8(font,
                        Point2I(content.point.x + (content.extent.x - tw) / 2,
                                content.point.y + (content.extent.y - fh) / 2),
                        (const UTF8*)None);
   }

   S32 right = w;
   if (S32(mProfile->mBitmapArrayRects.size()) >= BarPieces && mProfile->mTextureHandle)
   {
      const std::vector<RectI>& p = mProfile->mBitmapArrayRects;
      const TextureRef& tex = mProfile->mTextureHandle;
      const S32 start = mHasMenu ? mThumbSize.x : mProfile->mBorderThickness + 1;
      auto top = [&](const RectI& piece) { return offset.y + (header - piece.extent.y) / 2; };
      dgl::resetModulationColor();
      dgl::drawTextureRegionAt(tex, Point2I(offset.x + start, top(p[2])), p[2]);
      const S32 midX = offset.x + start + p[2].extent.x;
      const S32 endX = offset.x + w - p[4].extent.x;
      // The middle piece is stretched over the gap, leaving out one pixel column at each side of
      // its source, hence the test for more than 2.
      if (endX > midX && p[3].extent.x > 2)
         dgl::drawTextureRegion(tex, RectI(midX, top(p[3]), endX - midX, p[3].extent.y),
                                RectI(p[3].point.x + 1, p[3].point.y, p[3].extent.x - 2, p[3].extent.y));
      dgl::drawTextureRegionAt(tex, Point2I(endX, top(p[4])), p[4]);
      right = w - p[4].extent.x;
   }
   if (font)
   {
      dgl::setModulationColor(ColorF(mMouseOver ? mProfile->mFontColorHL : mProfile->mFontColor));
      drawAlignedText(offset.x + mThumbSize.x, offset.y, right - mThumbSize.x, header, getShownCaption());
   }
   // Clears the font colour, which could otherwise tint what the children draw.
   dgl::resetModulationColor();
   drawVisibleChildren(offset, updateRect);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "() The menu bar's id, 0 without one.")
{
   GuiControl* bar = object->getMenuBar();
   return bar ? S32(bar->getId()) : 0;
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "(string caption) Sets the header text.")
{
   object->setCaption(argv[2]);
}
