// The menu bar on a canvas without a window: layout, check groups, opening drop-downs below or
// above, choosing rows (separators and hidden items), submenus, Escape and background presses,
// switching menus, accelerators and hover ticks.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiMenuBar.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // The bar's callbacks write what they were told into $log, so a test can check which callbacks
   // ran, with which arguments and in which order. Events go straight to the handlers of the bar,
   // its lists and its background.
   class MenuBar : public testing::Test
   {
   protected:
      // $log is emptied and the callbacks are defined anew for each test, which matters because
      // one test replaces onMenuSelect with a version that deletes the bar.
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; modal = true;"
              " canKeyFocus = true; };"
              "new GuiCanvas(BarCanvas);"
              "$log = \"\";"
              "function BarTest::onMenuSelect(%this, %id, %text) { $log = $log @ \"menu \" @ %id @ \" \" @ %text @ \"; \"; }"
              "function BarTest::onMenuItemSelect(%this, %mid, %mtext, %id, %text)"
              " { $log = $log @ \"item \" @ %mid @ \" \" @ %id @ \" \" @ %text @ \"; \"; }"
              "function BarTest::onSubmenuSelect(%this, %id, %text) { $log = $log @ \"sub \" @ %id @ \" \" @ %text @ \"; \"; }"
              "function BarTest::onMouseInMenu(%this, %flag) { $log = $log @ \"in \" @ %flag @ \"; \"; }");
         canvas = find<GuiCanvas>("BarCanvas");
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         for (const char* n : { "BarCanvas", "BarContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      /// A bar 20 pixels high at y with menus File (1: Open, -, Hidden (hidden), Save, Recent >)
      /// and Edit (2: Copy).
      GuiMenuBar* make(S32 y)
      {
         // The bar and the content take their size from the canvas, so a bar placed at the canvas
         // height minus 20 sits exactly on the lower edge.
         const Point2I size = canvas->getExtent();
         eval("new GuiControl(BarContent) { Extent = \"" + std::to_string(size.x) + " " + std::to_string(size.y) +
              "\"; new GuiMenuBar(Bar) { class = BarTest; Position = \"0 " + std::to_string(y) +
              "\"; Extent = \"" + std::to_string(size.x) + " 20\"; Padding = 4; }; };"
              "Bar.addMenu(\"File\", 1); Bar.addMenu(\"Edit\", 2);"
              "Bar.addMenuItem(1, \"Open\", 10, \"ctrl o\"); Bar.addMenuItem(1, \"-\", 11);"
              "Bar.addMenuItem(1, \"Hidden\", 12, \"ctrl h\"); Bar.setMenuItemVisible(1, 12, 0);"
              "Bar.addMenuItem(1, \"Save\", 13); Bar.addMenuItem(1, \"Recent\", 14);"
              "Bar.setMenuItemSubmenuState(1, 14, 1); Bar.addSubmenuItem(1, 14, \"One\", 20);"
              "Bar.addSubmenuItem(1, 14, \"Two\", 21);"
              "Bar.addMenuItem(2, \"Copy\", 30);");
         canvas->setContent(find<GuiControl>("BarContent"));
         GuiMenuBar* bar = find<GuiMenuBar>("Bar");
         // Nothing is rendered here, so the layout has to be asked for. Menu bounds are valid only
         // after this call, and a test that changes the menus calls it again before using them.
         bar->beforeRender();
         return bar;
      }
      static GuiEvent at(GuiControl* ctrl, Point2I local) { return guitest::clickAt(ctrl, local); }
      static GuiEvent key(U8 code) { return guitest::guiKey(code); }
      /// The middle of a menu's rectangle, in the bar's coordinates.
      static Point2I middle(GuiMenuBar* bar, const char* menu)
      {
         // findMenu takes a menu's text or its id as a string. The menu must exist, as the result
         // is used without a check.
         const RectI& r = bar->findMenu(menu)->bounds;
         return r.point + Point2I(r.extent.x / 2, r.extent.y / 2);
      }
      /// Presses a row of a list (its middle).
      static void pressRow(GuiMenuTextListCtrl* list, S32 row)
      {
         // Rows are counted as shown, so hidden items do not take a number: row 2 of File is Save.
         list->onMouseDown(at(list, Point2I(10, row * list->getCellSize().y + list->getCellSize().y / 2)));
      }
      static std::string log() { return Con::getGlobalVariable("$log"); }
      static void clearLog() { Con::setGlobalVariable("$log", ""); }

      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(MenuBar, LaysMenusOutFromThePaddingWithTheMargins)
{
   GuiMenuBar* bar = make(0);
   const RectI& file = bar->findMenu("File")->bounds;
   const RectI& edit = bar->findMenu("2")->bounds;
   // The first menu starts at the padding of 4. Its height is the bar's 20 less 2, and Edit begins
   // where File ends, with no gap.
   EXPECT_EQ(file.point, Point2I(4, 0));
   EXPECT_EQ(file.extent.y, 20 - 2);
   EXPECT_EQ(edit.point.x, file.point.x + file.extent.x);
   eval("Bar.setMenuVisible(File, 0);");
   // Hiding File moves Edit only when the layout runs; Edit then takes the first place at 4.
   bar->beforeRender();
   EXPECT_EQ(bar->findMenu("Edit")->bounds.point.x, 4);
}

TEST_F(MenuBar, CheckingAnItemUnchecksOnlyTheMarkedItemsOfItsGroup)
{
   GuiMenuBar* bar = make(0);
   // The last argument is the check group: A and B share group 1, C is alone in group 2.
   eval("Bar.addMenuItem(Edit, A, 40, \"\", 1); Bar.addMenuItem(Edit, B, 41, \"\", 1);"
        "Bar.addMenuItem(Edit, C, 42, \"\", 2);");
   // The pointers are taken after the last item has been added, and no item is added or removed
   // while they are in use.
   GuiMenuBar::Menu* edit = bar->findMenu("Edit");
   GuiMenuBar::MenuItem* a = bar->findMenuItem(edit, "A");
   GuiMenuBar::MenuItem* b = bar->findMenuItem(edit, "B");
   GuiMenuBar::MenuItem* c = bar->findMenuItem(edit, "C");
   // Being checked means showing the checkmark bitmap, so a checked item has index 3 here and an
   // unchecked one -1.
   eval("Bar.setCheckmarkBitmapIndex(3); Bar.setMenuItemChecked(Edit, A, 1); Bar.setMenuItemChecked(Edit, C, 1);");
   EXPECT_EQ(a->bitmapIndex, 3);
   eval("Bar.setMenuItemChecked(Edit, B, 1);");
   EXPECT_EQ(a->bitmapIndex, -1);
   EXPECT_EQ(b->bitmapIndex, 3);
   EXPECT_EQ(c->bitmapIndex, 3);  // another group
   // A showing another bitmap is not a mark: it keeps it.
   eval("Bar.setMenuItemBitmap(Edit, A, 5); Bar.setMenuItemChecked(Edit, B, 0); Bar.setMenuItemChecked(Edit, B, 1);");
   EXPECT_EQ(a->bitmapIndex, 5);
   // Unchecking takes the mark off B itself, without a need for another item of the group to be
   // checked.
   eval("Bar.setMenuItemChecked(Edit, B, 0);");
   EXPECT_EQ(b->bitmapIndex, -1);
}

TEST_F(MenuBar, PressOpensTheDropDownBelowAndARowChoosesTheVisibleItem)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   ASSERT_TRUE(bar->isMenuOpen());
   EXPECT_EQ(log(), "menu 1 File; ");
   // The drop-down is fetched anew after each press that opens it, since closing removes the
   // previous one.
   GuiMenuTextListCtrl* list = bar->getDropDown();
   ASSERT_EQ(list->rowCount(), 4);  // the hidden item has no row
   // The row text is two marker characters, the item's text and its accelerator, separated by
   // tabs. Recent has no accelerator, so its text ends with a tab, and its second marker is \x02
   // because it holds a submenu.
   EXPECT_EQ(list->entryAt(0).text, std::string("\x01\x01\tOpen\tctrl o"));
   EXPECT_EQ(list->entryAt(3).text, std::string("\x01\x02\tRecent\t"));
   EXPECT_FALSE(list->isEntryActive(1));
   const Point2I frame = list->parentControl()->getPosition();
   // The frame hangs from the lower left corner of the menu: its origin in screen coordinates plus
   // its height of 18. The list sits 3 pixels inside the frame.
   EXPECT_EQ(frame, bar->localToScreen(bar->findMenu("File")->bounds.point) + Point2I(0, 18));
   EXPECT_EQ(list->getPosition(), Point2I(3, 3));
   // The list's parent is the frame and the frame's parent is the background, which is the control
   // pushed as a dialog, here on layer 1.
   EXPECT_EQ(list->parentControl()->parentControl()->getLayer(), 1);

   // The separator cannot be chosen: the menu closes without a choice.
   clearLog();
   pressRow(list, 1);
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(log(), "");

   // Row 2 is the third visible item: Save, not the hidden one.
   bar->onMouseDown(at(bar, middle(bar, "File")));
   pressRow(bar->getDropDown(), 2);
   EXPECT_EQ(log(), "menu 1 File; item 1 13 Save; ");
   // Only the content is left on the canvas, so the background went away together with the
   // drop-down.
   EXPECT_EQ(canvas->size(), 1);
}

TEST_F(MenuBar, DropDownOpensAboveAMenuNearTheCanvasBottom)
{
   const S32 y = canvas->getExtent().y - 20;
   GuiMenuBar* bar = make(y);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   GuiControl* frame = bar->getDropDown()->parentControl();
   // There is no room under the bar, so the lower edge of the frame meets the top of the bar at y.
   EXPECT_EQ(frame->getPosition().y + frame->getExtent().y, y);
}

TEST_F(MenuBar, HighlightedSubmenuItemOpensItsSubmenu_EscapeClosesWithoutAChoice)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   GuiMenuTextListCtrl* list = bar->getDropDown();
   clearLog();
   // Row 3 is Recent: Open, the separator and Save take rows 0 to 2, and the hidden item has none.
   list->cellHighlighted(Point2I(0, 3));
   EXPECT_EQ(log(), "sub 14 Recent; ");
   GuiMenuTextListCtrl* sub = bar->getSubmenuList();
   ASSERT_NE(sub, nullptr);
   EXPECT_EQ(sub->rowCount(), 2);
   EXPECT_EQ(sub->getCellSize().y, list->getCellSize().y + 1);
   const Point2I listAt = list->localToScreen(Point2I(0, 0));
   // The submenu opens at the right edge of the drop-down list, 6 pixels above the top of row 3.
   EXPECT_EQ(sub->parentControl()->getPosition(),
             Point2I(listAt.x + list->getExtent().x, listAt.y + 3 * list->getCellSize().y - 6));
   // The same row again keeps it; another row closes it.
   list->cellHighlighted(Point2I(0, 3));
   EXPECT_EQ(bar->getSubmenuList(), sub);
   list->cellHighlighted(Point2I(0, 0));
   EXPECT_EQ(bar->getSubmenuList(), nullptr);

   // Opens the submenu again, so that Escape is pressed with both lists showing. It closes the two
   // together and no item is reported.
   list->cellHighlighted(Point2I(0, 3));
   clearLog();
   EXPECT_TRUE(bar->getSubmenuList()->onKeyDown(key(KEY_ESCAPE)));
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(log(), "");
   EXPECT_EQ(canvas->size(), 1);
}

TEST_F(MenuBar, SubmenuRowChoosesTheSubmenuItemWithItsHoldingMenu)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   bar->getDropDown()->cellHighlighted(Point2I(0, 3));
   clearLog();
   GuiMenuTextListCtrl* sub = bar->getSubmenuList();
   ASSERT_NE(sub, nullptr);
   pressRow(sub, 1);
   // The first number is the id of the menu, 1 for File, and not that of Recent, which holds the
   // submenu.
   EXPECT_EQ(log(), "item 1 21 Two; ");
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(canvas->size(), 1);
}

TEST_F(MenuBar, PressOnTheDropDownBesideAnOpenSubmenuChoosesItsRow)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   GuiMenuTextListCtrl* list = bar->getDropDown();
   list->cellHighlighted(Point2I(0, 3));
   // The submenu has a background of its own on top of the drop-down's, so a press beside the
   // submenu arrives here first.
   GuiControl* subLayer = bar->getSubmenuList()->parentControl()->parentControl();
   clearLog();
   const S32 row = list->getCellSize().y;
   // The point is given in the drop-down's coordinates and turned into a screen position, the
   // middle of row 2. The submenu's background has to pass it on to the list below, which chooses
   // Save.
   subLayer->onMouseDown(at(list, Point2I(10, 2 * row + row / 2)));
   EXPECT_EQ(log(), "item 1 13 Save; ");
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(canvas->size(), 1);
}

TEST_F(MenuBar, ReturnKeepsTheRow_BackgroundPressChoosesNothing)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   GuiMenuTextListCtrl* list = bar->getDropDown();
   // Nothing is selected when the list opens, so Down goes to row 0, and Return then chooses Open.
   EXPECT_TRUE(list->onKeyDown(key(KEY_DOWN)));
   clearLog();
   EXPECT_TRUE(list->onKeyDown(key(KEY_RETURN)));
   EXPECT_EQ(log(), "item 1 10 Open; ");

   bar->onMouseDown(at(bar, middle(bar, "File")));
   list = bar->getDropDown();
   // Selects Save first, to show that closing by a press on the background does not choose the
   // selected row.
   list->setSelectedCell(0, 2);
   clearLog();
   GuiControl* background = list->parentControl()->parentControl();
   background->onMouseDown(at(background, Point2I(600, 400)));
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(log(), "");
}

TEST_F(MenuBar, MovingOverAnotherMenuSwitchesTheDropDown)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   // While a menu is open its background gets the mouse moves, even over the bar, so it is the one
   // that has to tell the bar.
   GuiControl* background = bar->getDropDown()->parentControl()->parentControl();
   clearLog();
   background->onMouseMove(at(bar, middle(bar, "File")));
   EXPECT_EQ(log(), "");
   background->onMouseMove(at(bar, middle(bar, "Edit")));
   EXPECT_EQ(log(), "menu 2 Edit; ");
   ASSERT_TRUE(bar->isMenuOpen());
   EXPECT_EQ(bar->getDropDown()->rowCount(), 1);
   // The content and one background: the drop-down of File was removed before that of Edit was
   // pushed.
   EXPECT_EQ(canvas->size(), 2);
}

TEST_F(MenuBar, LayoutWhileOpenClosesTheDropDown_RemovingTheOpenMenuToo)
{
   GuiMenuBar* bar = make(0);
   bar->onMouseDown(at(bar, middle(bar, "File")));
   // The new text alone does not close the menu here; the layout that follows does, since it may
   // move the menu from which the drop-down hangs.
   eval("Bar.setMenuText(Edit, Change);");
   bar->beforeRender();
   EXPECT_FALSE(bar->isMenuOpen());
   bar->onMouseDown(at(bar, middle(bar, "File")));
   // Removing the open menu closes the drop-down at once, without waiting for a layout.
   eval("Bar.removeMenu(File);");
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(canvas->size(), 1);
   // A script deleting the bar from its callback.
   eval("function BarTest::onMenuSelect(%this) { %this.delete(); }");
   // Lays out the remaining menu after File is gone, so that the press below hits its current
   // place. It is looked up by id because its text is now Change.
   bar->beforeRender();
   bar->onMouseDown(at(bar, middle(bar, "2")));
   // The bar is looked up by name because the pointer is no longer valid: the press ran the
   // callback that deleted it. No drop-down may be left behind on the canvas.
   EXPECT_EQ(find<GuiMenuBar>("Bar"), nullptr);
   EXPECT_EQ(canvas->size(), 1);
}

TEST_F(MenuBar, AcceleratorsSelectVisibleItemsAndAnnounceTheirMenu)
{
   GuiMenuBar* bar = make(0);
   // "ctrl o" and "ctrl h" are both registered, so a hidden item still takes an index. The indices
   // start at 1 in the order of the items.
   ASSERT_EQ(canvas->getAcceleratorCount(), 2U);
   clearLog();
   bar->onAcceleratorPress(1);
   EXPECT_EQ(log(), "menu 1 File; item 1 10 Open; ");
   clearLog();
   bar->onAcceleratorPress(2);  // the hidden item
   // The menu is announced before the item is looked at, so only the item's own line is missing.
   EXPECT_EQ(log(), "menu 1 File; ");
}

TEST_F(MenuBar, HoverTicksAnnounceTheMouseOnTheThirtyFirstTick)
{
   GuiMenuBar* bar = make(0);
   // Ticks are off until the mouse comes over the bar.
   EXPECT_FALSE(bar->getProcessTicks());
   bar->onMouseMove(at(bar, middle(bar, "File")));
   clearLog();
   for (int i = 0; i < 30; i++)
      bar->processTick();
   EXPECT_EQ(log(), "");
   // The 31st tick announces the mouse once; the next one adds nothing, as the log after leaving
   // shows.
   bar->processTick();
   EXPECT_EQ(log(), "in 1; ");
   bar->processTick();
   bar->onMouseLeave(at(bar, Point2I(0, 0)));
   EXPECT_EQ(log(), "in 1; in 0; ");

   // Leaving after exactly 30 ticks sends "0" alone.
   clearLog();
   // The earlier leave has reset the count, so it takes another 31 ticks before "in 1" would come.
   bar->onMouseMove(at(bar, middle(bar, "Edit")));
   for (int i = 0; i < 30; i++)
      bar->processTick();
   bar->onMouseLeave(at(bar, Point2I(0, 0)));
   EXPECT_EQ(log(), "in 0; ");
}
