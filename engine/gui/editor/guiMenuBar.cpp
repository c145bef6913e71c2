/*
 * Runs a menu bar whose menus and items scripts build, and opens each menu as a list on a
 * full-canvas background pushed as a dialog above the bar's own layer. A press on the bar sets
 * mMouseDownMenu and goes to onAction, which tells the script and then builds the drop-down;
 * highlighting a row may open one further level as a second layer. The lists hand their events
 * back to the bar, and closeMenu reads the selected rows, deletes the layers and only then calls
 * the script with the choice. Rows stand for visible items by position, so an open list is closed
 * before items are removed. Because script callbacks can change the menus or delete the bar, state
 * is copied before them and checked again after them.
 */
#include "gui/editor/guiMenuBar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiMenuTextListCtrl);
IMPLEMENT_CONOBJECT(GuiMenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiSubmenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiMenuBar);

/// Row codes: the first character of a row names its bitmap (index + 2), the second whether
/// the row opens a submenu.
static const char NoBitmapCode = 1, PlainRowCode = 1, SubmenuRowCode = 2;

// The cast keeps bytes above 127, as in UTF-8 text, from reaching the digit test as negative
// numbers. Null and empty text count as not led by a digit.
static bool startsWithDigit(const char* text) { return text && dIsdigit(U8(text[0])); }

static std::string numberText(S32 value)
{
   // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes hold
   // every S32.
   char buf[16];
   std::snprintf(buf, sizeof(buf), "%d", value);
   return buf;
}

/// An item's text in a row "<codes>\t<text>\t<accelerator>".
static std::string rowItemText(const std::string& row)
{
   const size_t first = row.find('\t');
   if (first == std::string::npos)
      return std::string();
   // For codes of one character each and the text "Open", the first tab is at 2 and the second at
   // 7, so the four characters from 3 are taken. Without a second tab the rest of the row is the
   // text.
   const size_t second = row.find('\t', first + 1);
   return row.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

//-----------------------------------------------------------------------------
// The open lists
//-----------------------------------------------------------------------------

void GuiMenuTextListCtrl::setGridSize(const Point2I& size)
{
   GuiArrayCtrl::setGridSize(size);
}

// Both press and release come here, so an item can be chosen by a click or by releasing the button
// over it. A point outside the rows returns false and leaves the menu open.
bool GuiMenuTextListCtrl::chooseAt(const GuiEvent& event)
{
   if (!isValidCell(cellAt(event.mousePoint)))
      return false;
   // The base handler runs before closeMenu because the choice is read from the list's selected
   // cell. The object pointer tells whether the list still exists after that handler.
   SimObjectPtr<GuiMenuTextListCtrl> self(this);
   GuiArrayCtrl::onMouseDown(event);
   // The list goes with the menu's close: nothing of it is touched after.
   if (self.getObject() && mMenuBar)
      mMenuBar->closeMenu();
   return true;
}

void GuiMenuTextListCtrl::onMouseDown(const GuiEvent& event) { chooseAt(event); }

void GuiMenuTextListCtrl::onMouseUp(const GuiEvent& event) { chooseAt(event); }

bool GuiMenuTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (event.modifier == 0 && mMenuBar)
   {
      if (event.keyCode == KEY_RETURN)
      {
         // Return keeps the selection, so closeMenu reports the selected row as the choice. The
         // list is deleted by that call, hence the return straight after it.
         mMenuBar->closeMenu();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE)
      {
         // Escape must leave no row selected in either list, as closeMenu reads both. Clearing
         // only a submenu's list would still report the drop-down's selected row.
         setSelectedCell(-1, -1);
         if (GuiMenuTextListCtrl* dropDown = mMenuBar->getDropDown())
            dropDown->setSelectedCell(-1, -1);
         mMenuBar->closeMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::cellHighlighted(Point2I cell)
{
   // Only the drop-down's rows may open submenus. A row number from a submenu list would be looked
   // up among the pressed menu's items and pick an unrelated one, so submenus are one level deep.
   if (!isSubmenu && mMenuBar)
      mMenuBar->highlightMenuItem(cell.y);
}

void GuiMenuTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!mProfile || cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   const Entry& entry = mList[cell.y];
   // Only the exact text "-" is drawn as a separator: a grey line with a white one just below it.
   // Other texts that begin with a dash are drawn as ordinary rows.
   if (rowItemText(entry.text) == "-")
   {
      const S32 mid = offset.y + mCellSize.y / 2;
      dgl::drawLine(offset.x, mid, offset.x + mCellSize.x, mid, ColorI(128, 128, 128, 255));
      dgl::drawLine(offset.x, mid + 1, offset.x + mCellSize.x, mid + 1, ColorI(255, 255, 255, 255));
      return;
   }
   Parent::renderCell(offset, cell, selected, mouseOver);
   // The two code characters are read below by position, so a shorter row stops here.
   if (entry.text.size() < 2 || !mMenuBar)
      return;

   // Read as unsigned, since codes go up to 255 and a signed char would turn those above 127
   // negative.
   const S32 bitmapCode = U8(entry.text[0]);
   if (bitmapCode > NoBitmapCode && mMenuBar->hasBitmapTriplet(bitmapCode - 2))
   {
      // Row images come in threes: normal, highlighted, inactive. Code 3 stands for bitmap index
      // 1, so its inactive image is 3 * 1 + 2 = 5. hasBitmapTriplet has checked that all three
      // exist in the bar's profile, which buildList also gives to the list.
      const S32 image = 3 * (bitmapCode - 2) + (!entry.active ? 2 : selected || mouseOver ? 1 : 0);
      const RectI& source = mProfile->mBitmapArrayRects[size_t(image)];
      // Each image is centred in a box of the largest bitmap width and height, so images of
      // different sizes line up from row to row.
      const Point2I at(offset.x + (mMenuBar->getMaxBitmapWidth() - source.extent.x) / 2,
                       offset.y + (mMenuBar->getMaxBitmapHeight() - source.extent.y) / 2);
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, at, source);
   }
   if (entry.text[1] == SubmenuRowCode)
   {
      // A filled triangle pointing right, drawn one row at a time.
      const ColorI& color = selected || mouseOver ? mProfile->mFontColorHL : mProfile->mFontColor;
      const S32 x0 = offset.x + mCellSize.x - 12, yMid = offset.y + mCellSize.y / 2, y0 = yMid - 4;
      // The reach per row is 0, 2, 4, 6, 8, 6, 4, 2, 0 pixels. The tip is at row 4, the cell's
      // middle, and ends 4 pixels short of the right edge because x0 lies 12 pixels in.
      for (S32 row = 0; row <= 8; row++)
      {
         const S32 reach = row <= 4 ? row * 2 : (8 - row) * 2;
         dgl::drawLine(x0, y0 + row, x0 + reach, y0 + row, color);
      }
   }
}

// A press beside the lists dismisses the menu. Both selections are cleared first so that closeMenu
// finds no row to report, and closeMenu comes last because it deletes this background.
void GuiMenuBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   if (!mMenuBar)
      return;
   if (mTextList)
      mTextList->setSelectedCell(-1, -1);
   if (GuiMenuTextListCtrl* dropDown = mMenuBar->getDropDown())
      dropDown->setSelectedCell(-1, -1);
   mMenuBar->closeMenu();
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiEvent& event)
{
   // The background covers the whole canvas, so the bar beneath gets no moves while a menu is
   // open. Passing them on lets the user slide along the bar from one open menu to the next.
   if (mMenuBar)
      mMenuBar->switchMenu(event.mousePoint);
}

// The layer is as large as the canvas but claims only the points over its visible children.
// Elsewhere a hit test passes it by and can reach the drop-down's layer below.
bool GuiSubmenuBackgroundCtrl::containsPoint(const Point2I& parentCoordPoint)
{
   const Point2I local = parentCoordPoint - mBounds.point;
   for (S32 i = 0; i < size(); i++)
   {
      GuiControl* child = childAt(i);
      if (child->isVisible() && child->containsPoint(local))
         return true;
   }
   return false;
}

void GuiSubmenuBackgroundCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = event.mousePoint - mBounds.point;
   for (S32 i = 0; i < size(); i++)
      if (childAt(i)->isVisible() && childAt(i)->containsPoint(local))
      {
         Parent::onMouseDown(event);
         return;
      }
   // The press is beside the submenu, so it is offered to the drop-down's layer, where it may land
   // on another row. With no such layer it gets the normal handling.
   GuiMenuBackgroundCtrl* below = mMenuBar ? mMenuBar->getDropDownBackground() : nullptr;
   if (!below)
   {
      Parent::onMouseDown(event);
      return;
   }
   // The hit test wants coordinates local to the lower background. When only that background is
   // hit, its own onMouseDown closes the menu; the test against this control stops the press from
   // coming back here without end.
   GuiControl* hit = below->hitTestChildren(event.mousePoint - below->getPosition());
   if (hit && hit != this)
      hit->onMouseDown(event);
}

//-----------------------------------------------------------------------------
// The bar
//-----------------------------------------------------------------------------

GuiMenuBar::GuiMenuBar()
   : mPadding(0), mMenusRevised(true), mMouseDownMenu(nullptr), mMouseOverMenu(nullptr),
     mSubmenuParentItem(nullptr), mNextAcceleratorIndex(1), mMaxBitmapWidth(0), mMaxBitmapHeight(0),
     mCheckmarkBitmapIndex(0), mHorizontalMargin(6), mVerticalMargin(1), mBitmapToTextSpacing(2), mHoverTicks(0),
     mMouseInMenu(false), mTicksBeforeMouseInMenu(30)
{
   setProcessTicks(false);
}

GuiMenuBar::~GuiMenuBar()
{
   dropLayer(mSubmenuBackground);
   dropLayer(mDropDownBackground);
}

void GuiMenuBar::initPersistFields()
{
   Parent::initPersistFields();
   addField("Padding", TypeS32, Offset(mPadding, GuiMenuBar));
}

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   // Starting from zero on each wake lets the sizes shrink when the bitmaps have changed. The
   // maxima cover all images, since they set the column offsets and the centring box in the lists.
   mMaxBitmapWidth = mMaxBitmapHeight = 0;
   if (mProfile)
   {
      mProfile->splitBitmapArray();
      for (const RectI& rect : mProfile->mBitmapArrayRects)
      {
         mMaxBitmapWidth = std::max(mMaxBitmapWidth, rect.extent.x);
         mMaxBitmapHeight = std::max(mMaxBitmapHeight, rect.extent.y);
      }
   }
   return true;
}

void GuiMenuBar::onSleep()
{
   if (isMenuOpen())
   {
      // With no pressed menu, closeMenu reads no choice from the drop-down, so a row that happens
      // to be selected is not reported just because the bar goes to sleep.
      mMouseDownMenu = nullptr;
      closeMenu();
   }
   Parent::onSleep();
}

void GuiMenuBar::onRemove()
{
   // The open layers point at the bar: they go with it, without a choice.
   dropLayer(mSubmenuBackground);
   dropLayer(mDropDownBackground);
   Parent::onRemove();
}

S32 GuiMenuBar::textWidth(const std::string& text) const
{
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   return font ? S32(font->textWidth((const UTF8*)text.c_str())) : 0;
}

bool GuiMenuBar::hasBitmapTriplet(S32 index) const
{
   // The whole triplet must exist: six images serve indices 0 and 1 (3 * 1 + 2 = 5), while index 2
   // would need image 8. The sum is made in 64 bits because scripts may pass an index large enough
   // to overflow 32.
   return index >= 0 && mProfile && 3 * S64(index) + 2 < S64(mProfile->mBitmapArrayRects.size());
}

// Takes the width of the triplet's first image for all its states and, unlike hasBitmapTriplet,
// needs only that one to exist. An index out of range has width 0, so layout treats it as no
// bitmap.
S32 GuiMenuBar::bitmapWidth(S32 index) const
{
   if (index < 0 || !mProfile || 3 * S64(index) >= S64(mProfile->mBitmapArrayRects.size()))
      return 0;
   return mProfile->mBitmapArrayRects[size_t(3 * index)].extent.x;
}

//-----------------------------------------------------------------------------
// Finding menus and items: a digit-led argument is an id, anything else a text
//-----------------------------------------------------------------------------

template <class T> static T* findByIdOrText(const std::vector<std::unique_ptr<T>>& list, const char* idOrText)
{
   if (!idOrText)
      return nullptr;
   // A digit decides the kind of search, and a failed id search does not go on to the texts. That
   // is why the script methods refuse names led by a digit. "-5" is not led by a digit, so it is
   // compared as text.
   if (startsWithDigit(idOrText))
   {
      const S32 id = dAtoi(idOrText);
      for (const auto& entry : list)
         if (entry->id == id)
            return entry.get();
      return nullptr;
   }
   // Case is ignored, and of several entries with the same text the first is found.
   for (const auto& entry : list)
      if (dStricmp(entry->text.c_str(), idOrText) == 0)
         return entry.get();
   return nullptr;
}

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* idOrText) { return findByIdOrText(mMenus, idOrText); }

GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* idOrText)
{
   return menu ? findByIdOrText(menu->items, idOrText) : nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(MenuItem* item, const char* idOrText)
{
   return item ? findByIdOrText(item->submenuItems, idOrText) : nullptr;
}

// Turns a list row into its item, counting only visible ones: with A, a hidden B, and C, row 1 is
// C. The row is lowered only when an item is visible, because the test on its left fails first
// otherwise. Row 0 also serves as the test for whether the list has anything to show.
GuiMenuBar::MenuItem* GuiMenuBar::visibleItem(const ItemList& list, S32 row)
{
   if (row < 0)
      return nullptr;
   for (const auto& item : list)
      if (item->visible && row-- == 0)
         return item.get();
   return nullptr;
}

//-----------------------------------------------------------------------------
// Building the menus
//-----------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   auto menu = std::make_unique<Menu>();
   menu->text = text ? text : "";
   menu->id = id;
   mMenus.push_back(std::move(menu));
   // The bar's layout waits for the next beforeRender; until then the new menu has no position of
   // its own. The returned pointer survives later additions, as the vector holds owning pointers
   // and not the menus themselves.
   mMenusRevised = true;
   return mMenus.back().get();
}

static std::unique_ptr<GuiMenuBar::MenuItem> makeItem(const char* text, S32 id, const char* accelerator, S32 checkGroup)
{
   auto item = std::make_unique<GuiMenuBar::MenuItem>();
   item->text = text ? text : "";
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   // Anything starting with a dash begins disabled, so a separator cannot be chosen. This is
   // worked out only here; a later change of text leaves the flag as it was.
   item->enabled = item->text.empty() || item->text[0] != '-';
   item->checkGroup = checkGroup;
   return item;
}

GuiMenuBar::MenuItem* GuiMenuBar::addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator,
                                              S32 checkGroup)
{
   // The bar's layout depends on the menus alone, so no relayout is asked for. A list already open
   // keeps the rows it was built with, and since the new item goes last, those rows still match
   // their items.
   menu->items.push_back(makeItem(text, id, accelerator, checkGroup));
   return menu->items.back().get();
}

GuiMenuBar::MenuItem* GuiMenuBar::addSubmenuItem(MenuItem* item, const char* text, S32 id, const char* accelerator,
                                                 S32 checkGroup)
{
   auto sub = makeItem(text, id, accelerator, checkGroup);
   // The item's holding menu, for the choice's callback.
   for (const auto& menu : mMenus)
      for (const auto& candidate : menu->items)
         if (candidate.get() == item)
            sub->submenuParentMenu = menu.get();
   item->submenuItems.push_back(std::move(sub));
   return item->submenuItems.back().get();
}

// Clears the bar's raw pointers to a menu about to be deleted. Any open list is closed, whichever
// menu it belongs to, and the pressed menu is cleared first so that closing reads no choice from
// the drop-down.
void GuiMenuBar::forgetMenu(Menu* menu)
{
   if (isMenuOpen())
   {
      mMouseDownMenu = nullptr;
      closeMenu();
   }
   // Matters when no list is open yet: if the onMenuSelect callback removes the very menu being
   // opened, onAction sees the cleared pointer and stops.
   if (mMouseDownMenu == menu)
      mMouseDownMenu = nullptr;
   if (mMouseOverMenu == menu)
      mMouseOverMenu = nullptr;
}

void GuiMenuBar::forgetItem(MenuItem*)
{
   // Rows of an open list stand for items by position: it closes before any item goes.
   if (isMenuOpen())
   {
      // The menu itself stays, so it is put back as the pressed one after closing. A callback that
      // refills its menu's items then does not keep onAction from opening the new list.
      Menu* pressed = mMouseDownMenu;
      mMouseDownMenu = nullptr;
      closeMenu();
      mMouseDownMenu = pressed;
   }
   // Cleared whether or not a list was open, as the parent item may be the one about to be
   // deleted.
   mSubmenuParentItem = nullptr;
}

void GuiMenuBar::removeMenu(Menu* menu)
{
   // The pointers must be cleared while the menu still exists. The menu has to be one of mMenus,
   // because erasing at the end iterator is undefined.
   forgetMenu(menu);
   mMenus.erase(std::find_if(mMenus.begin(), mMenus.end(), [menu](const auto& m) { return m.get() == menu; }));
   mMenusRevised = true;
}

void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* item)
{
   // The item must belong to this menu, for the same reason as in removeMenu; itemFor gives the
   // script method a matching pair.
   forgetItem(item);
   menu->items.erase(
      std::find_if(menu->items.begin(), menu->items.end(), [item](const auto& i) { return i.get() == item; }));
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
   forgetItem(nullptr);
   menu->items.clear();
}

void GuiMenuBar::clearSubmenuItems(MenuItem* item)
{
   forgetItem(item);
   item->submenuItems.clear();
}

void GuiMenuBar::clearMenus()
{
   forgetMenu(nullptr);
   // forgetMenu with null matches no particular menu, so both pointers are cleared here before
   // every menu is deleted.
   mMouseDownMenu = mMouseOverMenu = nullptr;
   mMenus.clear();
   mMenusRevised = true;
}

// An item is checked when its bitmap index equals the checkmark's, so checking replaces any bitmap
// it had and unchecking leaves none. With A checked and B in the same group, checking B sets A to
// -1. Group -1 means no group, and the same group number in another list is not touched.
void GuiMenuBar::setItemChecked(ItemList& list, MenuItem* item, bool checked)
{
   if (checked && item->checkGroup != -1)
      for (const auto& other : list)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
            other->bitmapIndex = -1;
   item->bitmapIndex = checked ? mCheckmarkBitmapIndex : -1;
}

void GuiMenuBar::setMenuText(Menu* menu, const char* text)
{
   menu->text = text ? text : "";
   // The text decides the menu's width and so the position of every menu to its right.
   mMenusRevised = true;
}

void GuiMenuBar::setMenuBitmapIndex(Menu* menu, S32 index, bool bitmapOnly, bool drawBorder)
{
   // A negative index means no bitmap; the layout and the drawing both test for that.
   menu->bitmapIndex = index;
   menu->bitmapOnly = bitmapOnly;
   menu->drawBorder = drawBorder;
   mMenusRevised = true;
}

void GuiMenuBar::setMenuVisible(Menu* menu, bool visible)
{
   menu->visible = visible;
   mMenusRevised = true;
   markDirty();
}

void GuiMenuBar::setMenuMargins(S32 horizontal, S32 vertical, S32 bitmapToText)
{
   mHorizontalMargin = horizontal;
   mVerticalMargin = vertical;
   mBitmapToTextSpacing = bitmapToText;
}

//-----------------------------------------------------------------------------
// Layout and drawing
//-----------------------------------------------------------------------------

void GuiMenuBar::beforeRender()
{
   if (!mMenusRevised)
      return;
   S32 x = mPadding;
   const S32 barHeight = mBounds.extent.y;
   for (const auto& menu : mMenus)
   {
      // A hidden menu takes no room but keeps its old bounds, which is why findHitMenu also tests
      // visibility.
      if (!menu->visible)
         continue;
      S32 width, height;
      if (menu->bitmapIndex < 0)
      {
         // A text 40 pixels wide with margins of 6 makes a menu 52 wide; with no padding the next
         // menu starts at x = 52.
         width = textWidth(menu->text) + 2 * mHorizontalMargin;
         height = barHeight - 2 * mVerticalMargin;
      }
      else if (!menu->bitmapOnly)
      {
         width = textWidth(menu->text) + bitmapWidth(menu->bitmapIndex) + 2 * mHorizontalMargin;
         height = barHeight + 2 * mVerticalMargin;
      }
      else
      {
         width = bitmapWidth(menu->bitmapIndex) + 2 * mHorizontalMargin + mBitmapToTextSpacing;
         height = barHeight + 2 * mVerticalMargin;
      }
      menu->bounds.set(Point2I(x, 0), Point2I(width, height));
      x += width;
   }
   // Cleared before closeMenu, which can call scripts: a menu changed there sets the flag again
   // and gets its layout on the next pass.
   mMenusRevised = false;
   mMouseOverMenu = mMouseDownMenu = nullptr;
   // A drop-down whose menu was forgotten closes without a choice.
   if (isMenuOpen())
      closeMenu();
}

void GuiMenuBar::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const RectI rect(offset, mBounds.extent);
   if (mProfile->mOpaque)
      dgl::fillRectOf(rect, mProfile->mFillColor);
   if (mProfile->mBorder)
      guiDrawProfileBorder(rect, mProfile);

   GFont* font = mProfile->mFont;
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   for (const auto& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      const RectI bounds(offset + menu->bounds.point, menu->bounds.extent);
      const bool pressed = menu.get() == mMouseDownMenu;
      // While a menu is pressed, none is drawn as hovered, so at most one menu on the bar stands
      // out.
      const bool over = menu.get() == mMouseOverMenu && !mMouseDownMenu;
      if (menu->drawBorder)
      {
         const RectI inset(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 2, bounds.extent.y - 2);
         if (pressed)
            guiDrawFilledFrame(inset, mProfile->mBorderColorHL, mProfile->mFillColorHL);
         else if (over)
            guiDrawFilledFrame(inset, mProfile->mBorderColor, mProfile->mFillColor);
      }
      S32 textX = bounds.point.x + mHorizontalMargin;
      const S32 textY = bounds.point.y + ((bounds.extent.y - fontHeight) >> 1);
      if (menu->bitmapIndex >= 0)
      {
         // The order of states differs from the list rows: here image 1 is pressed and 2 hovered,
         // while a row's are highlighted and inactive. Bitmap index 2, pressed, is image 7. An
         // image beyond the profile's array is left out.
         const S64 image = 3 * S64(menu->bitmapIndex) + (pressed ? 1 : over ? 2 : 0);
         if (image < S64(mProfile->mBitmapArrayRects.size()))
         {
            const RectI& source = mProfile->mBitmapArrayRects[size_t(image)];
            dgl::drawTextureRegionAt(mProfile->mTextureHandle,
                                     Point2I(textX, bounds.point.y + (bounds.extent.y - source.extent.y) / 2), source);
         }
         if (menu->bitmapOnly)
            continue;
         // The text follows the image, so the two never overlap.
         textX += bitmapWidth(menu->bitmapIndex) + mBitmapToTextSpacing;
      }
      if (font)
      {
         dgl::setModulationColor(ColorF(mProfile->mFontColor));
         DrawText_UTF8(font, Point2I(textX, textY), (const UTF8*)menu->text.c_str(), U32(menu->text.size()),
                       mProfile->mFontColors);
      }
   }
   drawVisibleChildren(offset, updateRect);
}

//-----------------------------------------------------------------------------
// Mouse on the bar
//-----------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(const Point2I& screenPoint)
{
   // Menu bounds are relative to the bar, while events carry screen points.
   const Point2I local = screenToLocal(screenPoint);
   for (const auto& menu : mMenus)
      if (menu->visible && menu->bounds.pointInRect(local))
         return menu.get();
   return nullptr;
}

void GuiMenuBar::onMouseMove(const GuiEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   // Moves within one menu stop here, so they do not restart the hover count. Moving onto a bare
   // part of the bar drops the highlight but lets the count go on; only another menu restarts it.
   if (hit == mMouseOverMenu)
      return;
   if (hit)
   {
      mHoverTicks = 0;
      mMouseInMenu = true;
   }
   mMouseOverMenu = hit;
   markDirty();
}

void GuiMenuBar::fireMouseInMenu(const char* flag) { Con::executeMethodArgs(this, 2, "onMouseInMenu", flag); }

void GuiMenuBar::onMouseLeave(const GuiEvent&)
{
   if (mMouseOverMenu)
      markDirty();
   mMouseOverMenu = nullptr;
   // Worked out before the two fields are reset, since it depends on both. The script is called
   // last, when the bar's state is already settled.
   const bool announced = mMouseInMenu && mHoverTicks >= mTicksBeforeMouseInMenu;
   mMouseInMenu = false;
   mHoverTicks = 0;
   if (announced)
      fireMouseInMenu("0");
}

// With a limit of 30, thirty ticks only count; the next one calls the script with "1" and raises
// the count to 31. That value fails both tests, so the call is not repeated until the count
// restarts.
void GuiMenuBar::countHoverTick()
{
   if (!mMouseInMenu)
      return;
   if (mHoverTicks < mTicksBeforeMouseInMenu)
      mHoverTicks++;
   else if (mHoverTicks == mTicksBeforeMouseInMenu)
   {
      mHoverTicks++;
      fireMouseInMenu("1");
   }
}

void GuiMenuBar::onMouseDown(const GuiEvent& event)
{
   // A press on a bare part of the bar sets both to null, and onAction then returns at once. The
   // redraw is asked for first because the script called from onAction may delete the bar.
   mMouseOverMenu = mMouseDownMenu = findHitMenu(event.mousePoint);
   markDirty();
   onAction();
}

void GuiMenuBar::onMouseDragged(const GuiEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   if (hit == mMouseOverMenu)
      return;
   // onMouseMove records the new menu as hovered, so further drags inside it return above and its
   // list is opened once. Dragging off the menus leaves no pressed menu, and onAction does
   // nothing.
   onMouseMove(event);
   mMouseDownMenu = hit;
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiEvent&)
{
   mMouseDownMenu = nullptr;
   markDirty();
}

//-----------------------------------------------------------------------------
// Opening and closing
//-----------------------------------------------------------------------------

S32 GuiMenuBar::popupLayer()
{
   // Above the dialog the bar lives in, whatever layer that was pushed on.
   S32 layer = mLayer;
   // The control whose parent is the canvas is the dialog or content holding the bar. A bar on
   // layer 0 inside a dialog on layer 99 thus opens its list on layer 100.
   for (GuiControl* ctrl = this; ctrl; ctrl = ctrl->parentControl())
      if (dynamic_cast<GuiCanvas*>(ctrl->parentControl()))
         layer = std::max(layer, ctrl->getLayer());
   return layer + 1;
}

// Makes a list with one row per visible item, each row holding the two codes, the text and the
// accelerator separated by tabs. The list is not registered here; pushLayer does that and puts it
// under its frame.
GuiMenuTextListCtrl* GuiMenuBar::buildList(const ItemList& list, bool submenu, S32 cellHeight)
{
   S32 maxText = 0, maxAccel = 0;
   for (const auto& item : list)
      if (item->visible)
      {
         maxText = std::max(maxText, textWidth(item->text));
         maxAccel = std::max(maxAccel, textWidth(item->accelerator));
      }
   auto* textList = new GuiMenuTextListCtrl;
   textList->mMenuBar = this;
   textList->isSubmenu = submenu;
   textList->mProfile = mProfile;
   textList->mColumnOffsets.clear();
   textList->mColumnOffsets.push_back(-1);
   // With bitmaps 16 wide, the longest text 40 and the longest accelerator 30, the text starts at
   // 17, the accelerator at 61, and the cell is 30 + 32 + 40 + 6 = 108 wide.
   textList->mColumnOffsets.push_back(mMaxBitmapWidth + 1);
   textList->mColumnOffsets.push_back(mMaxBitmapWidth + maxText + 5);
   textList->setCellSize(Point2I(maxAccel + 2 * mMaxBitmapWidth + maxText + 6, cellHeight));
   S32 row = 0;
   for (const auto& item : list)
   {
      if (!item->visible)
         continue;
      // The code must fit in one byte, so 253 is the largest bitmap index a row can carry; items
      // beyond it show none. Codes start at 1 because a zero character would end the row's text
      // early.
      const bool bitmap = hasBitmapTriplet(item->bitmapIndex) && item->bitmapIndex + 2 <= 255;
      std::string text;
      text += bitmap ? char(item->bitmapIndex + 2) : NoBitmapCode;
      // Rows of a submenu get no arrow, matching cellHighlighted, which opens nothing from them.
      text += !submenu && item->isSubmenu ? SubmenuRowCode : PlainRowCode;
      text += '\t';
      text += item->text;
      text += '\t';
      text += item->accelerator;
      // The row number counts visible items only, so visibleItem can turn it back into the item.
      // The entry must exist before the next step can make it inactive.
      textList->addEntry(row, text.c_str());
      if (!item->enabled)
         textList->setEntryActive(row, false);
      row++;
   }
   return textList;
}

GuiControl* GuiMenuBar::frameList(GuiMenuTextListCtrl* list, const Point2I& at)
{
   auto* frame = new GuiControl;
   frame->mProfile = mProfile;
   // The extra 6 pixels are 3 on each side, and the list sits at (3, 3) inside, which leaves room
   // for the frame's border.
   frame->mBounds.set(at, list->getExtent() + Point2I(6, 6));
   list->mBounds.point.set(3, 3);
   return frame;
}

// Builds the chain canvas, background, frame, list, in which deleting the background takes the
// rest along. The background gets the canvas's full size so that presses beside the list land on
// it.
void GuiMenuBar::pushLayer(GuiCanvas* canvas, GuiMenuBackgroundCtrl* background, GuiControl* frame,
                           GuiMenuTextListCtrl* list)
{
   background->mMenuBar = this;
   background->mTextList = list;
   background->mProfile = mProfile;
   background->mBounds.set(Point2I(0, 0), canvas->getExtent());
   list->registerObject();
   background->registerObject();
   frame->registerObject();
   background->addObject(frame);
   frame->addObject(list);
   // Tells after the push whether the list still exists. It then takes the key focus, so that
   // Return and Escape reach its onKeyDown.
   SimObjectPtr<GuiMenuTextListCtrl> held(list);
   canvas->pushDialog(background, popupLayer());
   if (held.getObject())
      held->takeKeyFocus();
}

void GuiMenuBar::dropLayer(GuiControl* background)
{
   if (!background)
      return;
   // The background is taken off the canvas before it is deleted; one that was not pushed is only
   // deleted.
   if (GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(background->getGroup()))
      canvas->popDialog(background);
   background->deleteObject();
}

void GuiMenuBar::onAction()
{
   if (!mMouseDownMenu)
      return;
   SimObjectPtr<GuiMenuBar> self(this);
   // The script hears of the menu before its list is built, so it can fill in or update the items
   // just in time. The test for visible items therefore comes after this call.
   fireIdAndText("onMenuSelect", mMouseDownMenu->id, mMouseDownMenu->text);
   // The callback may have changed the menus, closed the bar or deleted it.
   if (!self.getObject() || !mMouseDownMenu)
      return;
   Menu* menu = mMouseDownMenu;
   if (!visibleItem(menu->items, 0))
   {
      mMouseDownMenu = nullptr;
      return;
   }
   GuiCanvas* canvas = owningCanvas();
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!canvas || !font || !mAwake)
      return;
   // Another menu's list may still be open after a drag along the bar. Its layers are dropped
   // directly because closeMenu would report a choice and clear the menu now being opened.
   if (isMenuOpen())
   {
      dropLayer(mSubmenuBackground);
      dropLayer(mDropDownBackground);
      mSubmenuParentItem = nullptr;
   }

   GuiMenuTextListCtrl* list = buildList(menu->items, false, S32(font->getHeight()) + 2);
   auto* background = new GuiMenuBackgroundCtrl;

   const Point2I menuAt = localToScreen(menu->bounds.point);
   GuiControl* frame = frameList(list, menuAt + Point2I(0, menu->bounds.extent.y));
   // The list goes above the title when it would pass the canvas's lower edge: on a canvas 600
   // high, a title at 580 that is 20 high and a frame of 100 give y = 480.
   if (frame->mBounds.point.y + frame->mBounds.extent.y > canvas->getExtent().y)
      frame->mBounds.point.y = menuAt.y - frame->mBounds.extent.y;

   // Set before the push, so that code run by it already finds the open list and its background.
   mDropDown = list;
   mDropDownBackground = background;
   pushLayer(canvas, background, frame, list);
}

void GuiMenuBar::highlightMenuItem(S32 row)
{
   if (row < 0 || !mMouseDownMenu)
      return;
   MenuItem* item = visibleItem(mMouseDownMenu->items, row);
   // Staying on the parent row keeps its submenu open, and so does a negative row, which returned
   // above. Only a different item closes it.
   if (!item || item == mSubmenuParentItem)
      return;
   // closeSubmenu clears the parent item, so the new parent is set after it. An item marked as a
   // submenu but holding no items opens nothing and causes no callback.
   closeSubmenu();
   if (item->isSubmenu && !item->submenuItems.empty())
   {
      mSubmenuParentItem = item;
      openSubmenu();
   }
}

void GuiMenuBar::openSubmenu()
{
   MenuItem* parent = mSubmenuParentItem;
   if (!parent || !mMouseDownMenu)
      return;
   SimObjectPtr<GuiMenuBar> self(this);
   fireIdAndText("onSubmenuSelect", parent->id, parent->text);
   // The callback may have deleted the bar, closed the drop-down or changed the parent item; in
   // each case the submenu is given up. Its items are looked at only afterwards, so the callback
   // can fill them in.
   if (!self.getObject() || mSubmenuParentItem != parent || !mDropDown.getObject() || !mMouseDownMenu)
      return;
   if (!visibleItem(parent->submenuItems, 0))
      return;
   GuiCanvas* canvas = owningCanvas();
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!canvas || !font)
      return;
   // The reverse of visibleItem: counts the visible items before the parent to find which
   // drop-down row the submenu opens beside.
   S32 row = 0;
   for (const auto& item : mMouseDownMenu->items)
   {
      if (item.get() == parent)
         break;
      if (item->visible)
         row++;
   }
   GuiMenuTextListCtrl* dropDown = mDropDown;
   GuiMenuTextListCtrl* list = buildList(parent->submenuItems, true, S32(font->getHeight()) + 3);
   auto* background = new GuiSubmenuBackgroundCtrl;

   const Point2I listAt = dropDown->localToScreen(Point2I(0, 0));
   const Point2I cell = dropDown->getCellSize();
   // For a drop-down list at (10, 30) that is 108 wide with rows 16 high, row 2 puts the frame at
   // x = 118, y = 30 + 32 - 6 = 56.
   GuiControl* frame = frameList(list, Point2I(listAt.x + dropDown->getExtent().x, listAt.y + row * cell.y - 6));
   Point2I& at = frame->mBounds.point;
   // Too low, the submenu grows upwards instead, its frame ending 9 pixels below the parent row.
   // For a start at 506, a list 100 high and rows of 16, y becomes 431 and the frame of 106 ends
   // at 537; the row ends at 528.
   if (at.y + frame->mBounds.extent.y > canvas->getExtent().y)
      at.y = at.y - list->getExtent().y + cell.y + 9;
   // Too far right, the frame moves to the drop-down's other side: its right edge comes to one
   // cell width left of the first position.
   if (at.x + frame->mBounds.extent.x > canvas->getExtent().x)
      at.x = at.x - list->getExtent().x - cell.x - 6;

   mSubmenuList = list;
   mSubmenuBackground = background;
   pushLayer(canvas, background, frame, list);
}

// Copies ids and texts into strings, so the result can still be reported after the menus have
// changed. Disabled items and separators give a choice that fireChoice ignores.
GuiMenuBar::Choice GuiMenuBar::choiceOf(Menu* menu, MenuItem* item) const
{
   Choice choice;
   if (!menu || !item || !item->enabled || item->text == "-")
      return choice;
   choice.valid = true;
   choice.menuId = numberText(menu->id);
   choice.menuText = menu->text;
   choice.itemId = numberText(item->id);
   choice.itemText = item->text;
   return choice;
}

void GuiMenuBar::fireIdAndText(const char* callback, S32 id, const std::string& text)
{
   // Copies: the callback may change the menus.
   const std::string idText = numberText(id), textCopy = text;
   Con::executeMethodArgs(this, 3, callback, idText.c_str(), textCopy.c_str());
}

void GuiMenuBar::fireChoice(const Choice& choice)
{
   if (choice.valid)
      Con::executeMethodArgs(this, 5, "onMenuItemSelect", choice.menuId.c_str(), choice.menuText.c_str(),
                             choice.itemId.c_str(), choice.itemText.c_str());
}

// The menu comes from the item itself and not from mMouseDownMenu, so clearing the pressed menu
// before closing discards only the drop-down's choice. A row of -1 finds no item and gives an
// empty choice.
GuiMenuBar::Choice GuiMenuBar::submenuChoice(S32 row) const
{
   MenuItem* item = mSubmenuParentItem ? visibleItem(mSubmenuParentItem->submenuItems, row) : nullptr;
   return item ? choiceOf(item->submenuParentMenu, item) : Choice();
}

// Closes the upper layer alone; the drop-down and the pressed menu stay. The row is read while the
// list still exists, and the script is called once the layer is gone.
void GuiMenuBar::closeSubmenu()
{
   GuiMenuTextListCtrl* list = mSubmenuList;
   const S32 row = list ? list->getSelectedCell().y : -1;
   const Choice choice = submenuChoice(row);
   dropLayer(mSubmenuBackground);
   mSubmenuParentItem = nullptr;
   fireChoice(choice);
}

void GuiMenuBar::closeMenu()
{
   // Both choices are read before anything is deleted; callbacks run last, as they may
   // change the menus or delete the bar.
   GuiMenuTextListCtrl* subList = mSubmenuList;
   const S32 subRow = subList ? subList->getSelectedCell().y : -1;
   const Choice subChoice = submenuChoice(subRow);
   GuiMenuTextListCtrl* list = mDropDown;
   const S32 row = list ? list->getSelectedCell().y : -1;
   Choice choice;
   if (row >= 0 && mMouseDownMenu)
      choice = choiceOf(mMouseDownMenu, visibleItem(mMouseDownMenu->items, row));

   dropLayer(mSubmenuBackground);
   dropLayer(mDropDownBackground);
   mSubmenuParentItem = nullptr;
   mMouseDownMenu = nullptr;
   markDirty();

   // Both lists can have a selected row. The submenu's choice is reported first, and its callback
   // may delete the bar, so the second call needs this check.
   SimObjectPtr<GuiMenuBar> self(this);
   fireChoice(subChoice);
   if (self.getObject())
      fireChoice(choice);
}

void GuiMenuBar::switchMenu(const Point2I& screenPoint)
{
   // mBounds is relative to the parent, so the screen point is converted to the parent's
   // coordinates; without a parent it is compared as it is.
   if (!mAwake || !mBounds.pointInRect(parentControl() ? parentControl()->screenToLocal(screenPoint) : screenPoint))
      return;
   Menu* hit = findHitMenu(screenPoint);
   if (!hit || hit == mMouseDownMenu)
      return;
   // Cleared first so that sliding to another menu does not choose the row selected in the old
   // one. closeMenu also clears it, so the new menu can only be set afterwards.
   mMouseDownMenu = nullptr;
   closeMenu();
   mMouseOverMenu = mMouseDownMenu = hit;
   onAction();
}

//-----------------------------------------------------------------------------
// Accelerators
//-----------------------------------------------------------------------------

void GuiMenuBar::registerAcceleratorsRecursive()
{
   Parent::registerAcceleratorsRecursive();
   GuiCanvas* canvas = owningCanvas();
   // Numbering starts over on each registration, so an index is good only until the next one.
   // Items of submenus are not registered.
   mNextAcceleratorIndex = 1;
   for (const auto& menu : mMenus)
      for (const auto& item : menu->items)
      {
         // Removes a number left from an earlier registration. An item with no usable accelerator
         // keeps -1 and cannot match an incoming index.
         item->acceleratorIndex = -1;
         ActionMap::EventDescriptor desc;
         if (!canvas || item->accelerator.empty() || !ActionMap::parseEventDescriptor(item->accelerator.c_str(), &desc))
            continue;
         canvas->addAccelerator(this, U32(mNextAcceleratorIndex), desc.action, desc.modifiers);
         item->acceleratorIndex = mNextAcceleratorIndex++;
      }
}

void GuiMenuBar::onAcceleratorPress(U32 index)
{
   // Items of hidden menus are passed over, so their accelerators do nothing here. A hidden item
   // in a visible menu is still found; that case is sorted out just before the choice is reported.
   auto find = [&](Menu** menuOut) -> MenuItem* {
      for (const auto& menu : mMenus)
      {
         if (!menu->visible)
            continue;
         for (const auto& item : menu->items)
            if (item->acceleratorIndex == S32(index))
            {
               *menuOut = menu.get();
               return item.get();
            }
      }
      return nullptr;
   };
   Menu* menu = nullptr;
   if (!find(&menu))
   {
      // An index that matches no item of a visible menu is left to the base class.
      Parent::onAcceleratorPress(index);
      return;
   }
   SimObjectPtr<GuiMenuBar> self(this);
   // The same callback as when the menu is opened, so a script that enables or disables items
   // there has its say before the shortcut takes effect. choiceOf then drops an item that is now
   // disabled.
   fireIdAndText("onMenuSelect", menu->id, menu->text);
   // The callback may have changed the items: the item is looked up again.
   if (!self.getObject())
      return;
   MenuItem* item = find(&menu);
   if (item && item->visible)
      fireChoice(choiceOf(menu, item));
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// Finds the menu or prints "Cannot find menu %s for <method>." at the error level.
static GuiMenuBar::Menu* menuFor(GuiMenuBar* bar, const char* arg, const char* method)
{
   GuiMenuBar::Menu* menu = bar->findMenu(arg);
   if (!menu)
      Con::printError("Cannot find menu %s for %s.", arg, method);
   return menu;
}

/// Finds the menu and its item, printing which one is missing ("menu item" or "menuitem").
static GuiMenuBar::MenuItem* itemFor(GuiMenuBar* bar, const char* menuArg, const char* itemArg, const char* method,
                                     GuiMenuBar::Menu** menuOut = nullptr, const char* itemWord = "menu item")
{
   GuiMenuBar::Menu* menu = menuFor(bar, menuArg, method);
   if (!menu)
      return nullptr;
   GuiMenuBar::MenuItem* item = bar->findMenuItem(menu, itemArg);
   if (!item)
      Con::printError("Cannot find %s %s for %s.", itemWord, itemArg, method);
   // Set even when the item was not found, but not when the menu is missing; callers use it only
   // when an item is returned.
   if (menuOut)
      *menuOut = menu;
   return item;
}

ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() Removes every menu.")
{
   object->clearMenus();
}

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5,
              "(horizontalMargin, verticalMargin, bitmapToTextSpacing) Sets the menu margins.")
{
   object->setMenuMargins(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "(menuName, menuID) Appends a menu.")
{
   // findMenu would take such a text for an id, so the menu could not be reached by its name.
   if (startsWithDigit(argv[2]))
   {
      Con::printError("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", argv[2],
                      argv[3]);
      return;
   }
   object->addMenu(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "(menu, menuItemName, menuItemID, [accelerator], [checkGroup]) Appends an item to a menu.")
{
   if (startsWithDigit(argv[3]))
   {
      Con::printError("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                      argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "addMenuItem");
   // A left-out accelerator is stored as empty text, and a left-out check group as -1, meaning
   // none.
   if (menu)
      object->addMenuItem(menu, argv[3], dAtoi(argv[4]), argc > 5 ? argv[5] : nullptr,
                          argc > 6 ? dAtoi(argv[6]) : -1);
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5, "(menu, menuItem, enabled) Enables or disables an item.")
{
   // Only the item's flag changes; a list already open keeps the row as it was built.
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemEnable"))
      item->enabled = dAtob(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3,
              "(bitmapindex) The bitmap index that marks a checked item.")
{
   object->setCheckmarkBitmapIndex(dAtoi(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5,
              "(menu, menuItem, checked) Checks an item, unchecking the others of its check group.")
{
   GuiMenuBar::Menu* menu = nullptr;
   // The group is searched in the items of the menu that itemFor handed back, so a group does not
   // reach across menus.
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemChecked", &menu))
      object->setItemChecked(menu->items, item, dAtob(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4, "(menu, newMenuText) Renames a menu.")
{
   if (startsWithDigit(argv[3]))
   {
      Con::printError("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2],
                      argv[3]);
      return;
   }
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuText"))
      object->setMenuText(menu, argv[3]);
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6,
              "(menu, bitmapindex, bitmaponly, drawborder) Gives a menu a bitmap.")
{
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuBitmapIndex"))
      object->setMenuBitmapIndex(menu, dAtoi(argv[3]), dAtob(argv[4]), dAtob(argv[5]));
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4, "(menu, visible) Shows or hides a menu.")
{
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuVisible"))
      object->setMenuVisible(menu, dAtob(argv[3]));
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5, "(menu, menuItem, newMenuItemText) Renames an item.")
{
   if (startsWithDigit(argv[4]))
   {
      Con::printError("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                      argv[3], argv[4]);
      return;
   }
   // The enabled flag is not worked out again from the new text, but choiceOf refuses an item
   // named "-" in any case.
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemText"))
      item->text = argv[4];
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5, "(menu, menuItem, visible) Shows or hides an item.")
{
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemVisible"))
      item->visible = dAtob(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5, "(menu, menuItem, bitmapIndex) Sets an item's bitmap.")
{
   // An index equal to the checkmark's makes the item count as checked for its check group.
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemBitmap"))
      item->bitmapIndex = dAtoi(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4, "(menu, menuItem) Removes an item.")
{
   GuiMenuBar::Menu* menu = nullptr;
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "removeMenuItem", &menu))
      object->removeMenuItem(menu, item);
}

ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3, "(menu) Removes all items of a menu.")
{
   // A menu that is not found is passed over without a message, as in removeMenu below.
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->clearMenuItems(menu);
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "(menu) Removes a menu with its items.")
{
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->removeMenu(menu);
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5,
              "(menu, menuItem, isSubmenu) Makes an item open a submenu, or not.")
{
   // Only the flag changes. Submenu items already added stay with the item and appear again when
   // it is switched back on.
   if (GuiMenuBar::MenuItem* item =
          itemFor(object, argv[2], argv[3], "setMenuItemSubmenuState", nullptr, "menuitem"))
      item->isSubmenu = dAtob(argv[4]);
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(menu, menuItem, submenuItemText, submenuItemId, [accelerator], [checkGroup]) "
              "Appends an item to an item's submenu.")
{
   if (startsWithDigit(argv[4]))
   {
      Con::printError("Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                      argv[4], argc > 5 ? argv[5] : "");
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "addMenuItem");
   if (!menu)
      return;
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::printError("Cannot find menuitem %s for addSubmenuItem.", argv[3]);
      return;
   }
   // setMenuItemSubmenuState must have marked the item first; adding to it does not turn it into a
   // submenu.
   if (!item->isSubmenu)
   {
      Con::printError("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", argv[4]);
      return;
   }
   object->addSubmenuItem(item, argv[4], dAtoi(argv[5]), argc > 6 ? argv[6] : nullptr,
                          argc > 7 ? dAtoi(argv[7]) : -1);
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4, "(menu, menuItem) Removes all items of an item's submenu.")
{
   GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "clearSubmenuItems", nullptr, "menuitem");
   if (!item)
      return;
   if (!item->isSubmenu)
   {
      Con::printError("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   object->clearSubmenuItems(item);
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(menu, menuItem, submenuItemText, checked) Checks a submenu item within its submenu.")
{
   GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setSubmenuItemChecked");
   if (!item)
      return;
   // The argument can be an id as well as a text, by the same digit rule as for menus and items.
   GuiMenuBar::MenuItem* sub = object->findSubmenuItem(item, argv[4]);
   if (!sub)
   {
      Con::printError("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   object->setItemChecked(item->submenuItems, sub, dAtob(argv[5]));
}
