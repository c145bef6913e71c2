// The drop-down menu on a canvas without a window: where the list opens, the reversed list,
// Return, Escape and background clicks, and menus too long for the canvas.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // A menu "Menu" (class MenuTest) 20 pixels high, its top `fromBottom` pixels above the canvas bottom.
   class PopUpMenu : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // The two callbacks append to $log, so log() shows which of them ran and in what order.
         // Choosing id 40, for example, leaves "select 40 ", and the Command set in make() then
         // adds "command ".
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(MenuCanvas);"
              "$log = \"\";"
              "function MenuTest::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \"; }"
              "function MenuTest::onCancel(%this) { $log = $log @ \"cancel \"; }");
         canvas = find<GuiCanvas>("MenuCanvas");
         // A fatal failure in SetUp makes gtest skip the test body, which would otherwise use a
         // null canvas.
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         // Looked up by name again, because a test may already have deleted the canvas and the
         // member pointer would then dangle.
         for (const char* n : { "MenuCanvas", "MenuContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      // The text in fields goes into the menu's own script block, so it must be complete
      // assignments ending in a semicolon. A second call in one test needs the old content deleted
      // first, so that the names Menu and MenuContent find the new objects.
      GuiPopUpMenuCtrl* make(S32 fromBottom, S32 entries, const std::string& fields = "")
      {
         // The content is as large as the canvas, so fromBottom counts from the canvas edge: 20
         // puts the 20-pixel button exactly on the bottom, with no room below it.
         const Point2I size = canvas->getExtent();
         eval("new GuiControl(MenuContent) { Extent = \"" + std::to_string(size.x) + " " + std::to_string(size.y) +
              "\"; new GuiPopUpMenuCtrl(Menu) { class = MenuTest; Command = \"$log = $log @ \\\"command \\\";\";"
              " Position = \"10 " + std::to_string(size.y - fromBottom) + "\"; Extent = \"120 20\"; " + fields +
              " }; };");
         canvas->setContent(find<GuiControl>("MenuContent"));
         GuiPopUpMenuCtrl* menu = find<GuiPopUpMenuCtrl>("Menu");
         // Ids are ten times the entry number, so an id can't be mistaken for a row: entry 2 has
         // id 20 and sits in row 1.
         for (S32 i = 1; i <= entries; i++)
            menu->addEntry(("entry " + std::to_string(i)).c_str(), i * 10, 0);
         return menu;
      }
      static GuiEvent at(GuiControl* ctrl, Point2I local) { return guitest::clickAt(ctrl, local); }
      static GuiEvent key(U8 code) { return guitest::guiKey(code); }
      static std::string log() { return Con::getGlobalVariable("$log"); }

      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(PopUpMenu, OpensBelowWhenItFitsAndAboveNearTheBottom)
{
   // The button's top is 300 pixels above the bottom, which leaves 280 below the button, enough
   // for five rows.
   GuiPopUpMenuCtrl* menu = make(300, 5);
   menu->onAction();
   ASSERT_TRUE(menu->isInAction());
   const Point2I p = menu->localToScreen(Point2I(0, 0));
   EXPECT_EQ(menu->getScroll()->getPosition().y, p.y + 20);
   EXPECT_EQ(menu->getScroll()->parentControl()->getLayer(), 99);
   menu->closePopUp();
   EXPECT_FALSE(menu->isInAction());
   // Closing drops the scroll control, so a pointer taken from getScroll() or getList() must not
   // be used afterwards.
   EXPECT_EQ(menu->getScroll(), nullptr);

   canvas->getContent()->deleteObject();
   menu = make(20, 5);
   menu->onAction();
   ASSERT_TRUE(menu->isInAction());
   // The bounds are relative to the scroll control's parent. Comparing them with screen
   // coordinates holds because that background starts at the canvas origin.
   const RectI list = menu->getScroll()->getBounds();
   EXPECT_EQ(list.point.y + list.extent.y, menu->localToScreen(Point2I(0, 0)).y);  // ends at the button's top
   EXPECT_GT(list.extent.y, 5 * 14);
   // Opening upwards does not reverse the rows by itself; that takes reverseTextList, as in the
   // next test.
   EXPECT_EQ(menu->getRevNum(), 0);
}

TEST_F(PopUpMenu, ReversedListTopRowChoosesTheLastEntry)
{
   GuiPopUpMenuCtrl* menu = make(20, 4, "reverseTextList = 1;");
   // The false keeps onSelect from running: the log at the end holds just the entry of the later
   // click.
   menu->setSelected(20, false);
   menu->onAction();
   GuiPopupTextListCtrl* list = menu->getList();
   ASSERT_NE(list, nullptr);
   // The number is the last row, 4 - 1 = 3, and a row is mirrored by subtracting from it: entry 20
   // in row 1 moves to 3 - 1 = 2, and row 0 shows entry 4.
   EXPECT_EQ(menu->getRevNum(), 3);
   EXPECT_EQ(list->entryAt(0).id, 40);
   EXPECT_EQ(list->getSelectedCell().y, 2);  // the mirrored row of entry 20
   list->onMouseUp(at(list, Point2I(4, 2)));
   EXPECT_FALSE(menu->isInAction());
   EXPECT_EQ(menu->getSelectedId(), 40);
   EXPECT_STREQ(menu->getLabelText(), "entry 4");
   EXPECT_EQ(log(), "select 40 command ");
}

TEST_F(PopUpMenu, EscapeCancelsThenRunsCommand_ReturnKeepsTheRow)
{
   GuiPopUpMenuCtrl* menu = make(300, 3);
   menu->onAction();
   // With nothing selected the first Down lands on row 0 and the second on row 1, whose id is 20.
   EXPECT_TRUE(menu->getList()->onKeyDown(key(KEY_DOWN)));
   EXPECT_TRUE(menu->getList()->onKeyDown(key(KEY_DOWN)));
   EXPECT_TRUE(menu->getList()->onKeyDown(key(KEY_RETURN)));
   EXPECT_EQ(menu->getSelectedId(), 20);
   Con::evaluateScript("$log = \"\";");
   EXPECT_TRUE(menu->onKeyDown(key(KEY_RETURN)));  // Return on the button opens
   ASSERT_TRUE(menu->isInAction());
   EXPECT_TRUE(menu->getList()->onKeyDown(key(KEY_ESCAPE)));
   EXPECT_FALSE(menu->isInAction());
   EXPECT_EQ(log(), "cancel command ");
   // Escape clears the selection to 0 although 20 was chosen before, unlike a background click,
   // which keeps it.
   EXPECT_EQ(menu->getSelectedId(), 0);
}

TEST_F(PopUpMenu, BackgroundClickKeepsThePreviousSelection)
{
   GuiPopUpMenuCtrl* menu = make(300, 3);
   menu->setSelected(30, false);
   menu->onAction();
   GuiControl* background = menu->getScroll()->parentControl();
   // The menu spans x 10 to 130, so x 600 lies beside the list and hits the bare background.
   background->onMouseDown(at(background, Point2I(600, 5)));
   EXPECT_FALSE(menu->isInAction());
   EXPECT_EQ(menu->getSelectedId(), 30);
   // The callbacks run even though the selection did not change.
   EXPECT_EQ(log(), "select 30 command ");
}

TEST_F(PopUpMenu, LongMenuNearTheBottomScrollsAboveTheButton)
{
   GuiPopUpMenuCtrl* menu = make(25, 5000, "reverseTextList = 1;");
   // Id 49990 is entry 4999 in row 4998, mirrored to row 4999 - 4998 = 1, near the top of the
   // reversed list.
   menu->setSelected(49990, false);
   menu->onAction();
   ASSERT_TRUE(menu->isInAction());
   const RectI list = menu->getScroll()->getBounds();
   // The list is cut to the space from the canvas top down to the button's top; the remaining rows
   // are reached by scrolling.
   EXPECT_EQ(list.point.y, 0);
   EXPECT_EQ(list.extent.y, menu->localToScreen(Point2I(0, 0)).y);
   menu->closePopUp();
}

TEST_F(PopUpMenu, ScriptsDeletingTheMenuOrTheCanvasWhileOpen)
{
   GuiPopUpMenuCtrl* menu = make(300, 3);
   eval("function MenuTest::onSelect(%this, %id, %text) { %this.delete(); }");
   menu->onAction();
   // A SimObjectPtr turns null when its object is deleted, so the check below can see that the
   // list is gone; a raw pointer would dangle.
   SimObjectPtr<GuiPopupTextListCtrl> list = menu->getList();
   EXPECT_TRUE(list->onKeyDown(key(KEY_DOWN)));
   // The script deletes the menu in the middle of this call, so the key handler has to finish
   // without touching the menu or list again.
   EXPECT_TRUE(list->onKeyDown(key(KEY_RETURN)));
   EXPECT_EQ(Sim::findObject("Menu"), nullptr);
   EXPECT_EQ(list.getObject(), nullptr);
   // Just the content control is left on the canvas: the popup's background went with the menu.
   EXPECT_EQ(canvas->size(), 1);

   eval("function MenuTest::onSelect(%this, %id, %text) {}");
   canvas->getContent()->deleteObject();
   menu = make(300, 3);
   menu->onAction();
   ASSERT_TRUE(menu->isInAction());
   canvas->deleteObject();  // the popup and the menu go with it
   EXPECT_EQ(Sim::findObject("Menu"), nullptr);
}

TEST_F(PopUpMenu, ExCategoryRowsStayOpenAndHoverReportsIds)
{
   eval("new GuiControl(MenuContent) { Extent = \"640 480\";"
        "  new GuiPopUpMenuCtrlEx(MenuEx) { class = MenuTest; Position = \"10 10\"; Extent = \"120 20\"; }; };"
        "function MenuTest::onHotTrackItem(%this, %id) { $log = $log @ \"hot \" @ %id @ \" \"; }"
        "MenuEx.addCategory(\"Fruit\"); MenuEx.add(\"Pear\", 7);");
   canvas->setContent(find<GuiControl>("MenuContent"));
   GuiPopUpMenuCtrl* menu = find<GuiPopUpMenuCtrl>("MenuEx");
   menu->onAction();
   GuiPopupTextListCtrl* list = menu->getList();
   ASSERT_NE(dynamic_cast<GuiPopupTextListCtrlEx*>(list), nullptr);
   // The row height is read from the list, so the points below hit the intended rows whatever the
   // font measures.
   const S32 row = list->getCellSize().y;
   // Pear in row 1 is hovered before the category in row 0, which gives "hot 7 " and then "hot -1
   // ": a category has no id to report.
   list->onMouseMove(at(list, Point2I(4, row + 2)));
   list->onMouseMove(at(list, Point2I(4, 2)));
   list->onMouseUp(at(list, Point2I(4, 2)));  // a category row: the menu stays open
   EXPECT_TRUE(menu->isInAction());
   list->onMouseUp(at(list, Point2I(4, row + 2)));
   EXPECT_FALSE(menu->isInAction());
   EXPECT_EQ(menu->getSelectedId(), 7);
   EXPECT_EQ(log(), "hot 7 hot -1 select 7 ");
}

TEST(PopUpMenuEntries, ColourBoxesAndAccelerators)
{
   // A plain object on the stack is enough, since adding entries needs neither a canvas nor a
   // profile.
   GuiPopUpMenuCtrl menu;
   menu.addEntry("Red|255|0|0", 1, 0);
   menu.addEntry("~File", 2, 0);
   // 300 does not fit in a byte; its low 8 bits are 300 - 256 = 44.
   menu.addEntry("x|300", 3, 0);
   // A null text adds no entry, so the count stays at 3.
   menu.addEntry(nullptr, 4, 0);
   ASSERT_EQ(menu.entryCount(), 3);
   EXPECT_EQ(menu.entryAt(0).text, "Red");
   EXPECT_TRUE(menu.entryAt(0).usesColorBox);
   EXPECT_EQ(menu.entryAt(0).colorBox, ColorI(255, 0, 0, 255));
   EXPECT_EQ(menu.entryAt(1).text, "~File");
   EXPECT_EQ(menu.entryAt(1).ascii, 'F');
   EXPECT_FALSE(menu.entryAt(1).usesColorBox);
   EXPECT_EQ(menu.entryAt(2).colorBox, ColorI(44, 0, 0, 255));  // low 8 bits, missing numbers 0
}
