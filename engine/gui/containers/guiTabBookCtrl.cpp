/*
 * Keeps a list of page tabs in step with the book's children, arranges them in a strip and shows
 * the chosen page in the space left over. Adding or dropping a page, new bounds, waking and
 * markDirty all run layoutTabs, which sets the tab, strip and page rectangles and then sizes the
 * children through layoutPages. Mouse presses and script calls choose pages through selectWhere,
 * which runs script callbacks, so pointers into the tab list must not be used after it. Drawing
 * and hit tests only read the rectangles of the last layout.
 */
#include "gui/containers/guiTabBookCtrl.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiEditCtrl.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

static EnumTable::Enums gTabPositionEnums[] = {
   { GuiTabBookCtrl::AlignTop, "Top" },
   { GuiTabBookCtrl::AlignBottom, "Bottom" },
   { GuiTabBookCtrl::AlignLeft, "Left" },
   { GuiTabBookCtrl::AlignRight, "Right" },
};
static EnumTable gTabPositionTable(4, gTabPositionEnums);

/// Bitmap pieces: three-piece tabs past 8, the nine-piece background from piece 19.
static const S32 TabPieces = 9;
static const S32 BackgroundPieces = 20;

GuiTabBookCtrl::GuiTabBookCtrl()
   : mTabPosition(AlignTop), mTabHeight(24), mTabMargin(7), mMinTabWidth(64), mPageRect(0, 0, 0, 0),
     mTabRect(0, 0, 0, 0), mActivePage(nullptr), mHoverTab(nullptr), mLastTabPosition(AlignTop), mLastTabHeight(24),
     mHasTexture(false)
{
   mBounds.extent.set(400, 300);
   mIsContainer = true;
   mPages.reserve(12);
}

void GuiTabBookCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("TabPosition", TypeEnum, Offset(mTabPosition, GuiTabBookCtrl), 1, &gTabPositionTable);
   addField("TabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl));
   addField("TabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl));
   addField("MinTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl));
}

//-----------------------------------------------------------------------------
// Pages
//-----------------------------------------------------------------------------

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
   {
      // The tab joins the list before the layout, since one more tab can start a new row and so
      // shrink the page rectangle that the page is given next.
      TabHeaderInfo tab;
      tab.page = page;
      mPages.push_back(tab);
      layoutTabs();
      page->applyNewBounds(mPageRect.point, mPageRect.extent);
      // The newest page becomes the active one, and onTabSelected is called for it if the script
      // defines it.
      selectPage(page);
      return;
   }
   Con::printWarning("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
   // A control that is not a page is handed on: to the active page, else to the book's parent,
   // else to the GUI group.
   if (mActivePage)
   {
      mActivePage->addObject(child);
      return;
   }
   Con::printWarning("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
                     "control to, placing on parent");
   if (GuiControl* parent = parentControl())
      parent->addObject(child);
   else
      Sim::getGuiGroup()->addObject(child);
}

void GuiTabBookCtrl::dropPage(GuiControl* child)
{
   const auto it = std::find_if(mPages.begin(), mPages.end(), [&](const TabHeaderInfo& t) { return t.page == child; });
   // Both removeMember and onChildRemoved lead here, so a second call for the same page finds no
   // tab and changes nothing.
   if (it == mPages.end())
      return;
   mPages.erase(it);
   // Both are plain pointers, so they are cleared here before the page can go away.
   if (mHoverTab == child)
      mHoverTab = nullptr;
   if (mActivePage == child)
      mActivePage = nullptr;
   layoutTabs();
   // The first page becomes active, without being shown or announced.
   if (!mPages.empty() && !mActivePage)
      mActivePage = mPages.front().page;
}

void GuiTabBookCtrl::removeMember(SimObject* obj)
{
   Parent::removeMember(obj);
   if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
      dropPage(child);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   dropPage(child);
}

GuiTabPageCtrl* GuiTabBookCtrl::addPage()
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl();
   page->setFieldValueByName("profile", "GuiTabPageProfile");
   char name[64];
   std::snprintf(name, sizeof(name), "TabBookPage%u_%u", getId(), page->getId());
   // A page that cannot be registered is deleted here and null is returned, so the caller has
   // nothing to free.
   if (!page->registerObject(name))
   {
      delete page;
      return nullptr;
   }
   addObject(page);
   return page;
}

template <class Test> void GuiTabBookCtrl::selectWhere(Test&& test)
{
   // Callbacks may delete pages or the book: walk a tracked copy.
   SimObjectPtr<GuiTabBookCtrl> self(this);
   std::vector<SimObjectPtr<GuiTabPageCtrl>> pages;
   pages.reserve(mPages.size());
   for (const TabHeaderInfo& tab : mPages)
      pages.emplace_back(tab.page);
   for (SimObjectPtr<GuiTabPageCtrl>& ptr : pages)
   {
      // The callback of the previous round may have deleted the book, so this is checked before
      // any member is touched.
      if (!self.getObject())
         return;
      GuiTabPageCtrl* page = ptr.getObject();
      // Pages deleted or moved to another group by a callback are passed over.
      if (!page || page->getGroup() != this)
         continue;
      if (!test(page))
      {
         page->setVisible(false);
         continue;
      }
      // When several pages match, each becomes active in turn and the last one stays so. When none
      // matches, all are hidden and mActivePage keeps its value.
      mActivePage = page;
      page->setVisible(true);
      if (hasScriptMethod("onTabSelected"))
      {
         // A copy, so that the text handed to the script does not depend on the page, which the
         // callback may rename or delete.
         const std::string title = page->getLabelText();
         Con::executeMethodArgs(this, 2, "onTabSelected", title.c_str());
      }
   }
}

void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   selectWhere([&](GuiTabPageCtrl* p) { return p == page; });
}

void GuiTabBookCtrl::selectPage(S32 index)
{
   // An index below zero or past the last page is ignored. The sign is tested first, because a
   // negative value cast to size_t would become huge.
   if (index >= 0 && size_t(index) < mPages.size())
      selectPage(mPages[size_t(index)].page);
}

void GuiTabBookCtrl::selectPageName(const char* name)
{
   // Copied because the callbacks run while the comparison is still going on and could change the
   // caller's string.
   const std::string want = name ? name : "";
   selectWhere([&](GuiTabPageCtrl* p) { return dStricmp(p->getLabelText(), want.c_str()) == 0; });
}

//-----------------------------------------------------------------------------
// Layout
//-----------------------------------------------------------------------------

S32 GuiTabBookCtrl::tabLength(TabHeaderInfo& tab)
{
   const char* title = tab.page->getLabelText();
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!title[0] || !font)
      return mMinTabWidth;
   // The text is measured again only when the profile, the font or the title differs from the last
   // measurement, as layoutTabs runs on every markDirty.
   if (tab.measuredProfile != mProfile || tab.measuredFont != font || tab.measuredText != title)
   {
      tab.measuredProfile = mProfile;
      tab.measuredFont = font;
      tab.measuredText = title;
      tab.textWidth = S32(font->textWidth((const UTF8*)title));
   }
   // With the default margin 7 and minimum 64, a text 80 wide gives 94, while one 30 wide gives 44
   // and is raised to 64. The sum is made in 64 bits so that a large margin cannot overflow it.
   return std::max(mMinTabWidth, layoutPixel(S64(tab.textWidth) + 2 * S64(mTabMargin)));
}

void GuiTabBookCtrl::layoutTabs()
{
   // Recorded even when the layout stops early below, so beforeRender does not ask for it again
   // each frame.
   mLastTabPosition = mTabPosition;
   mLastTabHeight = mTabHeight;
   // With no tabs or no tab height, the strip and page rectangles keep their earlier values.
   if (mPages.empty() || mTabHeight <= 0)
      return;
   const S64 width = mBounds.extent.x, height = mBounds.extent.y, thick = mTabHeight;
   const bool across = mTabPosition == AlignTop || mTabPosition == AlignBottom;
   const S64 limit = across ? width : height;

   // A finished row (column) shares what is left of it among its tabs.
   auto balance = [&](size_t first, size_t end, S64 left) {
      const S64 n = S64(end - first);
      // Guards the division: the very first tab can be longer than the limit, and the line closed
      // then holds no tabs.
      if (n == 0)
         return;
      // With a limit of 200 and three tabs of 64, 8 pixels are left and each tab gets 2: they end
      // up at 0, 66 and 132, each 66 long. The 2 pixels of remainder stay empty. A negative rest
      // shortens an overlong tab to the limit.
      const S64 share = left / n;
      for (size_t i = first; i < end; i++)
      {
         RectI& r = mPages[i].tabRect;
         const S64 k = S64(i - first);
         if (across)
         {
            r.point.x = layoutPixel(r.point.x + k * share);
            r.extent.x = layoutPixel(r.extent.x + share);
         }
         else
         {
            r.point.y = layoutPixel(r.point.y + k * share);
            r.extent.y = layoutPixel(r.extent.y + share);
         }
      }
   };

   S64 cursor = 0;
   S32 line = 0;
   size_t lineStart = 0;
   for (size_t i = 0; i < mPages.size(); i++)
   {
      TabHeaderInfo& tab = mPages[i];
      const S64 length = tabLength(tab);
      // A line is finished only when the next tab does not fit, so the last line is never
      // stretched.
      if (cursor + length > limit)
      {
         balance(lineStart, i, limit - cursor);
         line++;
         cursor = 0;
         lineStart = i;
      }
      const S32 place = S32(i - lineStart);
      const S32 along = layoutPixel(cursor), len = layoutPixel(length);
      switch (mTabPosition)
      {
      case AlignBottom:
         tab.tabRect.set(along, layoutPixel(height - (line + 1) * thick), len, mTabHeight);
         break;
      case AlignLeft:
         tab.tabRect.set(layoutPixel(line * thick), along, mTabHeight, len);
         break;
      case AlignRight:
         tab.tabRect.set(layoutPixel(width - (line + 1) * thick), along, mTabHeight, len);
         break;
      default:
         tab.tabRect.set(along, layoutPixel(line * thick), len, mTabHeight);
         break;
      }
      // On a side strip the lines are columns, so line and place change roles.
      tab.tabRow = across ? line : place;
      tab.tabColumn = across ? place : line;
      cursor += length;
   }

   // Two lines of 24 make a strip of 48; at the top of a 400x300 book that leaves a page rectangle
   // of 400x252 starting at y = 48.
   const S32 strip = layoutPixel(thick * (line + 1));
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   switch (mTabPosition)
   {
   case AlignBottom:
      mTabRect.set(0, h - strip, w, strip);
      mPageRect.set(0, 0, w, h - strip);
      break;
   case AlignLeft:
      mTabRect.set(0, 0, strip, h);
      mPageRect.set(strip, 0, w - strip, h);
      break;
   case AlignRight:
      mTabRect.set(w - strip, 0, strip, h);
      mPageRect.set(0, 0, w - strip, h);
      break;
   default:
      mTabRect.set(0, 0, w, strip);
      mPageRect.set(0, strip, w, h - strip);
      break;
   }
   layoutPages();
}

void GuiTabBookCtrl::layoutPages()
{
   // Walks a snapshot, because resizing a child may change the child list. Children that are not
   // pages get the page rectangle as well.
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (child && !child->isDeleted())
         child->applyNewBounds(mPageRect.point, mPageRect.extent);
   }
}

void GuiTabBookCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   layoutTabs();
   // layoutTabs already ends with this unless it returns early for lack of tabs or tab height;
   // this call covers that case.
   layoutPages();
}

void GuiTabBookCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // Only the size is compared here, and a child of another size is put back to the page
   // rectangle.
   if (child && child->getExtent() != mPageRect.extent)
      child->applyNewBounds(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::markDirty()
{
   // Every redraw request also refits the tabs, which is how a page's new title reaches the strip.
   // Code that needs a redraw alone calls Parent::markDirty, as the hover handlers do.
   layoutTabs();
   Parent::markDirty();
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Without bitmap pieces, drawControl takes the piece count as 0 and fills flat colours.
   mHasTexture = mProfile && mProfile->splitBitmapArray() > 0;
   layoutTabs();
   return true;
}

void GuiTabBookCtrl::onSleep()
{
   // Cleared so that a tab does not come back highlighted when the book wakes again.
   mHoverTab = nullptr;
   Parent::onSleep();
}

void GuiTabBookCtrl::beforeRender()
{
   // These fields are registered by offset and can change without a call to the book, so they are
   // compared with the values of the last layout.
   if (mTabPosition != mLastTabPosition || mTabHeight != mLastTabHeight)
      layoutTabs();
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

GuiTabBookCtrl::TabHeaderInfo* GuiTabBookCtrl::findHitTab(const Point2I& local)
{
   // The result points into mPages and holds only until that list changes, so callers pass on the
   // page rather than the tab.
   if (!mTabRect.pointInRect(local))
      return nullptr;
   for (TabHeaderInfo& tab : mPages)
      if (tab.tabRect.pointInRect(local))
         return &tab;
   return nullptr;
}

void GuiTabBookCtrl::onMouseDown(const GuiEvent& event)
{
   if (TabHeaderInfo* tab = findHitTab(screenToLocal(event.mousePoint)))
      selectPage(tab->page);
}

void GuiTabBookCtrl::onMouseMove(const GuiEvent& event)
{
   TabHeaderInfo* tab = findHitTab(screenToLocal(event.mousePoint));
   GuiTabPageCtrl* hover = tab ? tab->page : nullptr;
   // A redraw is asked for only when the pointer crosses to another tab or off the tabs, not on
   // every move.
   if (hover != mHoverTab)
   {
      mHoverTab = hover;
      Parent::markDirty();
   }
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent&)
{
   if (mHoverTab)
   {
      mHoverTab = nullptr;
      Parent::markDirty();
   }
}

bool GuiTabBookCtrl::editorMouseDown(const GuiEvent& event, Point2I)
{
   TabHeaderInfo* tab = findHitTab(screenToLocal(event.mousePoint));
   if (!tab)
      return false;
   selectPage(tab->page);
   // Uses mActivePage instead of the tab, since selectPage may have run callbacks that changed the
   // list. The editor's selection moves only if this book is where new controls are being added.
   if (mActivePage && GuiEditor::getCurrentAddSet() == this)
      GuiEditor::replaceSelection(mActivePage);
   return true;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiTabBookCtrl::drawTab(const TabHeaderInfo& tab, const Point2I& offset, S32 pieces)
{
   const RectI rect(offset + tab.tabRect.point, tab.tabRect.extent);
   const bool across = mTabPosition == AlignTop || mTabPosition == AlignBottom;
   const bool active = tab.page == mActivePage, hover = tab.page == mHoverTab;
   // States run 1 active, 2 normal, 3 hovered, with 3 added for side strips: a hovered tab on the
   // left is 6. An active tab under the pointer still draws as active.
   if (pieces >= TabPieces)
      guiDrawThreePatchForState(rect, (across ? 0 : 3) + (active ? 1 : hover ? 3 : 2), mProfile);
   else
      dgl::fillRectOf(rect, active ? mProfile->mFillColor : hover ? mProfile->mFillColorHL : mProfile->mFillColorNA);

   GFont* font = mProfile->mFont;
   const char* title = tab.page->getLabelText();
   if (!font || !title[0])
      return;
   const S32 textWidth = S32(font->textWidth((const UTF8*)title));
   const S32 fontHeight = S32(font->getHeight());
   // On a side strip the text runs along the tab's height, so length and thickness swap before the
   // text is justified and centred.
   const S32 length = across ? rect.extent.x : rect.extent.y;
   const S32 thickness = across ? rect.extent.y : rect.extent.x;
   const S32 justify = guiJustifyOffset(mProfile, length, textWidth);
   const S32 centred = (thickness - fontHeight) / 2;
   dgl::setModulationColor(ColorF(mProfile->mFontColor));
   const Point2I& shift = mProfile->mTextOffset;
   if (across)
      dgl::drawTextUtf8(font, Point2I(rect.point.x + justify + shift.x, rect.point.y + centred + shift.y),
                        (const UTF8*)title, mProfile->mFontColors, 9);
   else
      // Turned a quarter to the left, the text reads upwards from the tab's bottom end; its
      // top side faces the left edge.
      dgl::drawTextUtf8(font,
                        Point2I(rect.point.x + centred + shift.x, rect.point.y + rect.extent.y - justify + shift.y),
                        (const UTF8*)title, mProfile->mFontColors, 9, -90.0f);
}

void GuiTabBookCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      drawVisibleChildren(offset, updateRect);
      return;
   }
   ColorF saved;
   dgl::getModulationColor(&saved);
   // Reset here and again after the tabs, whose text sets the font colour, so that neither the
   // background nor the children are tinted. The caller's colour is put back at the end.
   dgl::resetModulationColor();
   const S32 pieces = mHasTexture ? S32(mProfile->mBitmapArrayRects.size()) : 0;
   const RectI rect(offset, mBounds.extent);
   if (pieces >= BackgroundPieces)
      guiDrawNinePatchFrom(rect, 19, mProfile);
   else
      dgl::fillRectOf(rect, mProfile->mFillColor);
   // Without a tab height the layout was skipped and the tab rectangles may be old, so no tab is
   // drawn.
   if (mTabHeight > 0)
      for (const TabHeaderInfo& tab : mPages)
         drawTab(tab, offset, pieces);
   dgl::resetModulationColor();
   drawVisibleChildren(offset, updateRect);
   dgl::setModulationColor(saved);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "() Adds a new page with the tab page profile.")
{
   object->addPage();
}

ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(int index) Shows the page of that index.")
{
   // Indexes count from 0 in tab order.
   object->selectPage(dAtoi(argv[2]));
}

ConsoleMethod(GuiTabBookCtrl, selectPageName, void, 3, 3, "(string title) Shows every page of that title.")
{
   object->selectPageName(argv[2]);
}
