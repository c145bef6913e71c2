// The cell grid, the text list and the list box on a canvas without a window: clicks and
// double clicks, keys, and the width that follows the widest row or the scroll control's view.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiListBoxCtrl.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // A text list "List" in a 200 x 100 scroll control "Scroll", rows 1 "one", 2 "two", 3 "three".
   class ListCtrls : public testing::Test
   {
   protected:
      // The profile needs a real font, since row heights and widths are measured from it. The two
      // globals are reset because they outlive a test. ListTest::onSelect is reached through the
      // list's class field and appends each id with a space.
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(ListCanvas);"
              "$select = \"\"; $alt = 0;"
              "function ListTest::onSelect(%this, %id, %text) { $select = $select @ %id @ \" \"; }");
         canvas = find<GuiCanvas>("ListCanvas");
         ASSERT_NE(canvas, nullptr);
      }
      // The canvas and the content go before the profile they use. A test that failed before
      // creating the content is fine, since names that find nothing are skipped.
      void TearDown() override
      {
         for (const char* n : { "ListCanvas", "ListContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      // The given text is pasted into the list's field block, so each field in it needs its own
      // semicolon; an empty string keeps the defaults. The rows are added after the content is on
      // the canvas, so they are measured in place.
      GuiTextListCtrl* make(const std::string& fields)
      {
         eval("new GuiControl(ListContent) { Extent = \"640 480\";"
              "  new GuiScrollCtrl(Scroll) { Position = \"20 20\"; Extent = \"200 100\"; hScrollBar = \"dynamic\";"
              "     vScrollBar = \"dynamic\";"
              "    new GuiTextListCtrl(List) { Position = \"1 1\"; class = ListTest; AltCommand = \"$alt++;\"; " +
              fields + " }; }; };");
         canvas->setContent(find<GuiControl>("ListContent"));
         eval("List.addRow(1, \"one\"); List.addRow(2, \"two\"); List.addRow(3, \"three\");");
         return find<GuiTextListCtrl>("List");
      }

      // Aims 2 pixels below the top of the row, so a row number past the last one gives a point
      // under the rows. The handler is called directly, so the click count is the caller's and not
      // the canvas's.
      void click(GuiTextListCtrl* list, S32 row, U8 count)
      {
         GuiEvent e;
         e.mouseClickCount = count;
         e.mousePoint = list->localToScreen(Point2I(5, row * list->getCellSize().y + 2));
         list->onMouseDown(e);
      }
      bool key(GuiTextListCtrl* list, U8 code)
      {
         GuiEvent e;
         e.keyCode = code;
         return list->onKeyDown(e);
      }
      // Returns a copy, so a later script call cannot change the text while a test compares it.
      static std::string var(const char* name) { return Con::getGlobalVariable(name); }

      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(ListCtrls, DoubleClickSelectsThenRunsAltCommandOnce)
{
   GuiTextListCtrl* list = make("");
   ASSERT_GT(list->getCellSize().y, 14);
   click(list, 1, 1);
   // Same row with a count of 2: it selects again, which gives the second "2 " in $select, and
   // then runs AltCommand.
   click(list, 1, 2);
   EXPECT_EQ(var("$select"), "2 2 ");  // each click selects
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   // A second click that lands on another row only selects it.
   click(list, 2, 2);
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   // Row numbers start at 0 and ids at 1 here, so the click on row 2 selects id 3.
   EXPECT_EQ(list->getSelectedId(), 3);
   // Below the rows nothing changes.
   click(list, 7, 1);
   EXPECT_EQ(list->getSelectedId(), 3);
   // Three entries for four clicks: the press below the rows did not call onSelect.
   EXPECT_EQ(var("$select"), "2 2 3 ");
}

TEST_F(ListCtrls, KeysMoveTheSelectionWithoutCallbacks)
{
   GuiTextListCtrl* list = make("");
   // With nothing selected, Down goes to the first row.
   EXPECT_TRUE(key(list, KEY_DOWN));
   EXPECT_EQ(list->getSelectedCell().y, 0);
   EXPECT_TRUE(key(list, KEY_END));
   EXPECT_EQ(list->getSelectedCell().y, 2);
   // At the last row Down does not wrap or move, but the key still counts as used.
   EXPECT_TRUE(key(list, KEY_DOWN));
   EXPECT_EQ(list->getSelectedCell().y, 2);
   EXPECT_TRUE(key(list, KEY_UP));
   EXPECT_EQ(list->getSelectedCell().y, 1);
   EXPECT_EQ(var("$select"), "");
   // Return runs AltCommand for the selected row, which the keys above moved without touching
   // $select.
   EXPECT_TRUE(key(list, KEY_RETURN));
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   // Page Down goes through the grid's selection, which does call back.
   EXPECT_TRUE(key(list, KEY_PAGE_DOWN));
   EXPECT_EQ(list->getSelectedCell().y, 2);
   // The single entry is from Page Down, which went from row 1 to row 2, the row with id 3.
   EXPECT_EQ(var("$select"), "3 ");
   // A cell outside the grid clears the selection silently.
   EXPECT_FALSE(list->setSelectedCell(5, 0));
   EXPECT_EQ(list->getSelectedCell(), Point2I(-1, -1));
   // With no rows left Home is still used, but there is nothing to select and the cell stays at
   // (-1, -1).
   eval("List.clear();");
   EXPECT_TRUE(key(list, KEY_HOME));
   EXPECT_EQ(list->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(ListCtrls, CellWidthFollowsTheWidestRowOrTheView)
{
   // Fitting to the parent is switched off so that the cell width comes from the rows alone.
   GuiTextListCtrl* list = make("fitParentWidth = false;");
   GuiScrollCtrl* scroll = find<GuiScrollCtrl>("Scroll");
   const S32 three = list->getCellSize().x;
   // "three" is the widest of the starting rows; the cell is its measured width plus a margin of
   // 8.
   EXPECT_EQ(three, 8 + list->getRowWidth(list->entryAt(2)));
   eval("List.addRow(4, \"a much wider row than the others\");");
   const S32 wide = list->getCellSize().x;
   EXPECT_GT(wide, three);
   // A second row with the same text makes sure that removing one of two equally wide rows does
   // not shrink the cells. Only when id 5 goes too does the width fall back to that of "three".
   eval("List.addRow(5, \"a much wider row than the others\");");
   eval("List.removeRowById(4);");
   EXPECT_EQ(list->getCellSize().x, wide);  // its twin is still there
   eval("List.removeRowById(5);");
   EXPECT_EQ(list->getCellSize().x, three);
   eval("List.setRowById(1, \"one grew wider than three\");");
   EXPECT_GT(list->getCellSize().x, three);
   // Columns: a hidden column does not count, a later one counts from its offset.
   eval("List.clear(); List.columns = \"0 -1 100\"; List.addRow(1, \"a\\tbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\\tc\");");
   // The long middle text sits in the column at -1 and is left out. "a" starts at 0 and ends
   // before 100, so the row reaches to 100 plus the width of "c".
   EXPECT_EQ(list->getRowWidth(list->entryAt(0)), 100 + S32(list->getProfile()->mFont->textWidth((const UTF8*)"c")));

   // With fitting on, the short "x" no longer sets the width: the cells fill the view of the
   // scroll control.
   eval("List.fitParentWidth = true; List.clear(); List.addRow(1, \"x\");");
   EXPECT_EQ(list->getCellSize().x, scroll->getView().extent.x);
}

TEST_F(ListCtrls, SelectingARowScrollsItIntoView)
{
   GuiTextListCtrl* list = make("");
   for (S32 i = 4; i <= 40; i++)
      list->addEntry(i, "row");
   GuiScrollCtrl* scroll = find<GuiScrollCtrl>("Scroll");
   EXPECT_TRUE(scroll->isVertBarEnabled());
   // 3 rows from make and 37 from the loop give 40, so 39 is the last index and showing it means
   // scrolling to the end.
   eval("List.setSelectedRow(39);");
   EXPECT_TRUE(scroll->isAtBottom());
   eval("List.setSelectedRow(0);");
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   // The view is at the top again here, so this shows that moving the selection by key scrolls
   // too.
   key(list, KEY_END);
   EXPECT_TRUE(scroll->isAtBottom());
}

TEST_F(ListCtrls, AMegabyteRowAndOutOfRangeCallsAreSafe)
{
   GuiTextListCtrl* list = make("fitParentWidth = false; clipColumnText = true; columns = \"0 50\";");
   // The first column is 1 << 20 = 1,048,576 characters, followed by a tab and 100 characters for
   // the column at 50.
   const std::string big = std::string(1 << 20, 'w') + "\t" + std::string(100, 'x');
   list->addEntry(9, big.c_str());
   EXPECT_GT(list->getCellSize().x, 1 << 20);
   // Column 5 does not exist in a list with two columns. The selection is made by id because the
   // sorts may have moved the row.
   eval("List.sort(1); List.sortNumerical(5, false); List.setSelectedById(9);");
   EXPECT_EQ(list->getSelectedId(), 9);
   // There are four rows, so index 4 is one past the end. Both bad indices and the unknown id give
   // -1.
   EXPECT_STREQ(eval("return List.getRowId(-1) SPC List.getRowId(4) SPC List.getRowNumById(-7);"), "-1 -1 -1");
   EXPECT_STREQ(eval("return List.getRowText(2147483647) @ List.getRowTextById(77);"), "");
   eval("List.addRow(11, \"first\", -5); List.scrollVisible(-5);"
        "List.scrollVisible(2147483647); List.removeRow(2147483647);");
   // The insert position of -5 was taken as the front, so the new row is number 0.
   EXPECT_EQ(list->findEntryById(11), 0);
   eval("List.removeRowById(9);");
   // Taking the huge row out measures the rest again, and the width drops from over a million to
   // that of the short rows.
   EXPECT_LT(list->getCellSize().x, 1000);
}

TEST_F(ListCtrls, ListBoxClicksWithCtrlAndShiftAndItsWidestItem)
{
   // Box::onDoubleClick is bound by the object's name and counts in $alt, which SetUp has set to
   // 0.
   eval("new GuiControl(ListContent) { Extent = \"640 480\";"
        "  new GuiListBoxCtrl(Box) { Position = \"10 10\"; FitParentWidth = false; }; };"
        "function Box::onDoubleClick(%this) { $alt++; }");
   canvas->setContent(find<GuiControl>("ListContent"));
   GuiListBoxCtrl* box = find<GuiListBoxCtrl>("Box");
   for (const char* text : { "a", "b", "c", "d", "e" })
      box->addItem(text);
   const S32 h = box->getItemSize().y;
   ASSERT_GT(h, 14);
   EXPECT_EQ(box->getExtent().y, 5 * h);
   // Presses 2 pixels below the top of a row and returns the selection as the script sees it. A
   // selection of several items comes with a space after each index, a single one without.
   auto click = [&](S32 row, U8 modifier, U8 count = 1) {
      GuiEvent e;
      e.modifier = modifier;
      e.mouseClickCount = count;
      e.mousePoint = box->localToScreen(Point2I(3, row * h + 2));
      box->onMouseDown(e);
      return std::string(eval("return Box.getSelectedItems();"));
   };
   EXPECT_EQ(click(1, 0), "1");
   // Shift selects the range from the row clicked before, 1, to this one, 3.
   EXPECT_EQ(click(3, SI_LSHIFT), "1 2 3 ");
   // Control toggles one row and leaves the rest: row 2 was selected and is taken out, and the
   // next click adds row 4.
   EXPECT_EQ(click(2, SI_RCTRL), "1 3 ");
   EXPECT_EQ(click(4, SI_LCTRL), "1 3 4 ");
   EXPECT_EQ(click(0, 0), "0");
   // The first click on row 0 has a count of 1 and this one has 2, so onDoubleClick runs once.
   EXPECT_EQ(click(0, 0, 2), "0");
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);

   // The width follows the widest item as items come and go.
   const S32 narrow = box->getItemSize().x;
   box->addItem("a far wider item than the others");
   const S32 wide = box->getItemSize().x;
   EXPECT_GT(wide, narrow);
   // Index 5 is the wide item just added after the first five. A short item follows, so the width
   // is checked after both a removal and an add.
   box->deleteItem(5);
   box->addItem("f");
   EXPECT_EQ(box->getItemSize().x, narrow);
}
