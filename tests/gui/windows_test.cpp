// Windows, forms, drag-and-drop controls and tab books on a canvas without a window:
// tab layout on every side, window moves, resizes, minimize slots and Ctrl+Tab, form
// moves, drop targets, and sizes and callbacks that must not break them.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiDragAndDropCtrl.h"
#include "gui/containers/guiFormCtrl.h"
#include "gui/containers/guiTabBookCtrl.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "guiTestUtil.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   class Windows : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // The pixel numbers expected of windows, such as the 16-pixel buttons, rest on the pieces
         // of this picture.
         const std::string art = std::string(ORVANE_SOURCE_DIR) + "/tests/scripts/gui/windows.d/window.png";
         eval("new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"DejaVu Sans\"; fontSize = 12; };"
              "new GuiControlProfile(WinTestProfile : GuiDefaultProfile) { bitmap = \"" + art + "\"; };"
              "new GuiControlProfile(FocusProfile : GuiDefaultProfile) { tab = true; canKeyFocus = true; };"
              "new GuiControlProfile(GuiTabPageProfile : GuiDefaultProfile) {};"
              "new GuiCanvas(WinCanvas); new GuiControl(WinContent) { Extent = \"640 480\"; };"
              "WinCanvas.setContent(WinContent);");
         canvas = find<GuiCanvas>("WinCanvas");
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         // Goes from the canvas to the default profile, so controls are gone before the profiles
         // they use, and derived profiles before their base. Names no longer found are skipped.
         for (const char* n : { "WinCanvas", "WinContent", "WinTestProfile", "FocusProfile", "GuiTabPageProfile",
                                "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      // Makes the control in script and adds it to WinContent, which is already on the canvas. The
      // lookup by name gives null if that failed, so a test can assert on the result.
      template <class T> T* add(const char* cls, const char* name, const std::string& fields)
      {
         eval(std::string("WinContent.add(new ") + cls + "(" + name + ") { " + fields + " });");
         return find<T>(name);
      }
      GuiWindowCtrl* window(const char* name, const std::string& fields = "")
      {
         return add<GuiWindowCtrl>("GuiWindowCtrl", name, "profile = WinTestProfile; " + fields);
      }
      // The pages have no names, just the titles P0, P1 and so on, and are reached by index. The
      // book is called "Book" each time, so a test has to delete it before making another.
      GuiTabBookCtrl* book(const std::string& fields, S32 pages)
      {
         GuiTabBookCtrl* b = add<GuiTabBookCtrl>("GuiTabBookCtrl", "Book", fields);
         for (S32 i = 0; i < pages; i++)
            eval("Book.add(new GuiTabPageCtrl() { text = \"P" + std::to_string(i) + "\"; });");
         return b;
      }
      static GuiEvent at(S32 x, S32 y)
      {
         GuiEvent e;
         e.mousePoint.set(x, y);
         return e;
      }
      /// A press at one point, drags through the others, the release at the last.
      static void drag(GuiControl* c, std::initializer_list<Point2I> points)
      {
         const Point2I* p = points.begin();
         c->onMouseDown(at(p->x, p->y));
         // The first move goes to the press point itself, so handlers also see a drag of no
         // distance before the real one.
         for (const Point2I& q : points)
            c->onMouseDragged(at(q.x, q.y));
         c->onMouseUp(at((points.end() - 1)->x, (points.end() - 1)->y));
      }
      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(Windows, TabsWrapIntoBalancedRowsOnEverySide)
{
   // Three tabs of 150 on 400: two stretched to 200 in the first row (column), the third
   // alone at its own length in the second; the strip is two rows thick.
   struct Case
   {
      const char* position;
      RectI tabs[3], strip, page;
   };
   // 3 x 150 = 450 does not fit in 400, so two tabs share the first row at 400 / 2 = 200 each. On
   // Bottom and Right the first row lies at the outer edge (400 - 24 = 376) and the second next to
   // the page. Left and Right swap the axes, so a tab's length is its height.
   const Case cases[] = {
      { "Top", { { 0, 0, 200, 24 }, { 200, 0, 200, 24 }, { 0, 24, 150, 24 } }, { 0, 0, 400, 48 }, { 0, 48, 400, 352 } },
      { "Bottom",
        { { 0, 376, 200, 24 }, { 200, 376, 200, 24 }, { 0, 352, 150, 24 } },
        { 0, 352, 400, 48 },
        { 0, 0, 400, 352 } },
      { "Left", { { 0, 0, 24, 200 }, { 0, 200, 24, 200 }, { 24, 0, 24, 150 } }, { 0, 0, 48, 400 }, { 48, 0, 352, 400 } },
      { "Right",
        { { 376, 0, 24, 200 }, { 376, 200, 24, 200 }, { 352, 0, 24, 150 } },
        { 352, 0, 48, 400 },
        { 0, 0, 352, 400 } },
   };
   for (const Case& c : cases)
   {
      GuiTabBookCtrl* b = book(std::string("Extent = \"400 400\"; MinTabWidth = 150; TabPosition = ") + c.position + ";", 3);
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(b->getTabs().size(), 3u);
      for (size_t i = 0; i < 3; i++)
         EXPECT_EQ(b->getTabs()[i].tabRect, c.tabs[i]) << c.position << " tab " << i;
      EXPECT_EQ(b->getTabRect(), c.strip) << c.position;
      EXPECT_EQ(b->getPageRect(), c.page) << c.position;
      // The page control itself has to fill the page rectangle, which is 400 - 48 = 352 deep
      // beside the two rows.
      EXPECT_EQ(b->childAt(2)->getBounds(), c.page) << c.position;
      // Frees the name Book for the next side.
      b->deleteObject();
   }
}

TEST_F(Windows, ATabWiderThanTheBookWrapsAtOnce)
{
   GuiTabBookCtrl* b = book("Extent = \"400 300\"; MinTabWidth = 500;", 1);
   // The tab does not fit even in the empty first row, so it moves to the second at y = 24 and
   // keeps its 500 pixels. The strip still counts both rows, which leaves 300 - 48 = 252 for the
   // page.
   EXPECT_EQ(b->getTabs()[0].tabRect, RectI(0, 24, 500, 24));
   EXPECT_EQ(b->getTabRect(), RectI(0, 0, 400, 48));
   EXPECT_EQ(b->getPageRect(), RectI(0, 48, 400, 252));
}

TEST_F(Windows, TabHoverAndTitleChangesAndNewPositionsRelayOut)
{
   GuiTabBookCtrl* b = book("Extent = \"400 300\"; MinTabWidth = 100;", 2);
   // Two tabs of 100 share a strip 24 high: x = 150 is over the second, and y = 100 is below the
   // strip.
   b->onMouseMove(at(150, 10));
   EXPECT_EQ(b->getHoverPage(), b->childAt(1));
   b->onMouseMove(at(150, 100));
   EXPECT_EQ(b->getHoverPage(), nullptr);
   b->onMouseMove(at(50, 10));
   // Leaving clears the hover although the point given still lies on a tab.
   b->onMouseLeave(at(50, 10));
   EXPECT_EQ(b->getHoverPage(), nullptr);

   // A press on a tab selects its page and announces its title.
   eval("function Book::onTabSelected(%this, %title) { $tabTitle = %title; }");
   b->onMouseDown(at(20, 10));
   EXPECT_EQ(b->getActivePage(), b->childAt(0));
   EXPECT_STREQ(Con::getGlobalVariable("$tabTitle"), "P0");
   EXPECT_FALSE(b->childAt(1)->isVisible());

   // A title wider than the book wraps its tab into a row of its own (the first row stays
   // empty), where the next tab's wrap balances it down to the book's width.
   eval("Book.getObject(0).setText(\"" + std::string(300, 'W') + "\");");
   // The long tab is cut to 400 because another tab wraps after it; a lone tab that is too wide
   // keeps its length, as the test above shows. Three rows of 24, the empty one included, make the
   // strip 72 thick.
   EXPECT_EQ(b->getTabs()[0].tabRect, RectI(0, 24, 400, 24));
   EXPECT_EQ(b->getTabs()[1].tabRect, RectI(0, 48, 100, 24));
   EXPECT_EQ(b->getTabRect().extent.y, 72);
   eval("Book.TabPosition = \"Left\";");
   // After this pass the strip runs down the left side, so its length is the book's height of 300.
   b->preRenderTree();
   EXPECT_EQ(b->getTabRect().point.x, 0);
   EXPECT_EQ(b->getTabRect().extent.y, 300);
   // Script functions outlive the book, and later tests use the same name, so an empty handler
   // takes this one's place.
   eval("function Book::onTabSelected(%this, %title) {}");
}

TEST_F(Windows, BooksSurviveBadSizesAndPagesRemovedWhileSelecting)
{
   // Fields apply in order, so the case with its own Extent overrides the 300 200 in front of it.
   // No layout is compared: each book just has to get through a press, a move, a resize and a
   // render pass.
   for (const char* fields : { "TabHeight = 0;", "TabHeight = -20;", "MinTabWidth = 10000;", "MinTabWidth = -5;",
                               "Extent = \"0 0\"; MinExtent = \"0 0\";", "TabHeight = 2000000000;" })
   {
      GuiTabBookCtrl* b = book(std::string("Extent = \"300 200\"; ") + fields, 3);
      ASSERT_NE(b, nullptr) << fields;
      b->onMouseDown(at(5, 5));
      b->onMouseMove(at(5, 5));
      b->resizeTo(Point2I(17, 3));
      b->preRenderTree();
      b->deleteObject();
   }
   // Every page removed by the callback that announces the first one.
   GuiTabBookCtrl* b = book("Extent = \"300 200\";", 3);
   // Defined once the three pages are in, because adding a page to an empty book announces it too,
   // and this handler would then delete pages while the book is being filled.
   eval("function Book::onTabSelected(%this, %title) { while (%this.getCount() > 0) %this.getObject(0).delete(); }");
   // The cast keeps the argument an integer, since a bare 0 could also be read as a null pointer.
   // The handler runs inside this call, so the book has to finish selecting a page that no longer
   // exists.
   b->selectPage(S32(0));
   EXPECT_EQ(b->size(), 0);
   EXPECT_EQ(b->getActivePage(), nullptr);
   EXPECT_TRUE(b->getTabs().empty());
   // ... and the book itself deleted by it.
   eval("function Book::onTabSelected(%this, %title) { %this.delete(); }");
   // Adding a page to the empty book selects it, so the handler deletes the book in the middle of
   // the add. b points to a deleted object from here on, which is why the checks go by name. The
   // new page goes with its book.
   eval("Book.add(new GuiTabPageCtrl(LastPage));");
   EXPECT_EQ(find<GuiTabBookCtrl>("Book"), nullptr);
   EXPECT_EQ(find<GuiTabPageCtrl>("LastPage"), nullptr);
   eval("function Book::onTabSelected(%this, %title) {}");
}

TEST_F(Windows, DraggedWindowsStayInsideAndResizeDownToTheirMinimum)
{
   // Title height 20 (16-pixel buttons + 4), resize strips 10.
   GuiWindowCtrl* w = window("W", "Position = \"100 100\"; Extent = \"200 150\"; MinExtent = \"120 80\";");
   ASSERT_NE(w, nullptr);
   ASSERT_TRUE(w->isAwake());
   EXPECT_EQ(w->getTitleHeight(), 20);
   // The press is at (50, 5) in the window, on the title bar. A move by (550, 495) would end at
   // (650, 595), but it stops at 640 - 200 = 440 and 480 - 150 = 330.
   drag(w, { { 150, 105 }, { 700, 600 } });
   EXPECT_EQ(w->getBounds(), RectI(440, 330, 200, 150));
   drag(w, { { 450, 335 }, { -300, -300 } });
   EXPECT_EQ(w->getPosition(), Point2I(0, 0));
   // The bottom-right corner below its minimum stops at MinExtent; beyond the parent, at
   // the parent's size.
   drag(w, { { 195, 145 }, { 10, 10 } });
   EXPECT_EQ(w->getExtent(), Point2I(120, 80));
   drag(w, { { 115, 75 }, { 900, 900 } });
   EXPECT_EQ(w->getExtent(), Point2I(640, 480));
   // Without canMove the title bar holds nothing.
   eval("W.canMove = false;");
   drag(w, { { 300, 5 }, { 320, 40 } });
   EXPECT_EQ(w->getPosition(), Point2I(0, 0));
}

TEST_F(Windows, MinimizedWindowsTakeSlotsAndRestoreTheirBounds)
{
   // Left-justified profile: close at (w - 16, 0), maximize 18 to its left, minimize 36;
   // presses at 10, 30 and 45 from the right edge.
   GuiWindowCtrl* ws[3];
   const char* names[3] = { "WA", "WB", "WC" };
   for (S32 i = 0; i < 3; i++)
   {
      ws[i] = window(names[i], "Position = \"" + std::to_string(50 + 30 * i) + " 40\"; Extent = \"200 150\";");
      ASSERT_NE(ws[i], nullptr);
   }
   // Counts from the right edge because the buttons keep their distance from it. In a window 200
   // wide, 45 gives x = 155, inside the minimize button at 148 to 164. The width is read at each
   // click, so this also works on minimized and maximized windows.
   auto click = [&](GuiWindowCtrl* w, S32 fromRight) {
      const Point2I p = w->localToScreen(Point2I(w->getExtent().x - fromRight, 8));
      w->onMouseDown(at(p.x, p.y));
      w->onMouseUp(at(p.x, p.y));
   };
   for (GuiWindowCtrl* w : ws)
      click(w, 45);  // minimize
   // Slots are 100 apart starting at x = 2 and are taken in the order of minimizing. Their height
   // is that of the title bar, and their lower edge at 476 is 4 pixels above the parent's.
   EXPECT_EQ(ws[0]->getBounds(), RectI(2, 456, 98, 20));
   EXPECT_EQ(ws[1]->getBounds(), RectI(102, 456, 98, 20));
   EXPECT_EQ(ws[2]->getBounds(), RectI(202, 456, 98, 20));
   // A minimized window is hit as a whole.
   EXPECT_EQ(ws[0]->hitTestChildren(Point2I(5, 5)), ws[0]);

   // Maximize from minimized, then restore: the bounds before minimizing come back.
   click(ws[1], 30);
   EXPECT_EQ(ws[1]->getBounds(), RectI(0, 0, 640, 480));
   EXPECT_TRUE(ws[1]->isMaximized());
   EXPECT_FALSE(ws[1]->isMinimized());
   click(ws[1], 30);
   // Maximizing a minimized window must not save the slot's bounds (102, 456, 98, 20) over the
   // ones from before, or this restore would end in the slot.
   EXPECT_EQ(ws[1]->getBounds(), RectI(80, 40, 200, 150));
   // Its slot is free again: minimizing it once more takes slot 1.
   click(ws[1], 45);
   // The other two windows still hold slots 0 and 2, so the gap between them is filled.
   EXPECT_EQ(ws[1]->getPosition(), Point2I(102, 456));
   // Restoring a minimized window by its minimize button.
   click(ws[0], 45);
   EXPECT_EQ(ws[0]->getBounds(), RectI(50, 40, 200, 150));
   // A release away from the pressed button does nothing; close runs closeCommand.
   eval("WA.closeCommand = \"$closed = 1;\"; $closed = 0;");
   // 190 is 10 pixels from the right edge of the restored window, on the close button. The press
   // alone runs nothing; the release has to land on the same button.
   const Point2I close = ws[0]->localToScreen(Point2I(190, 8));
   ws[0]->onMouseDown(at(close.x, close.y));
   ws[0]->onMouseUp(at(close.x - 100, close.y));
   EXPECT_EQ(Con::getIntVariable("$closed"), 0);
   click(ws[0], 10);
   EXPECT_EQ(Con::getIntVariable("$closed"), 1);
}

TEST_F(Windows, CtrlTabBringsTheNextWindowToTheFront)
{
   const char* names[3] = { "TA", "TB", "TC" };
   GuiWindowCtrl* ws[3];
   for (S32 i = 0; i < 3; i++)
   {
      // Two focusable buttons in each window let focus move within a window as well as between
      // windows.
      ws[i] = window(names[i], "Position = \"" + std::to_string(40 * i) + " 40\"; Extent = \"200 150\";"
                               "new GuiButtonCtrl() { profile = FocusProfile; Position = \"10 30\"; };"
                               "new GuiButtonCtrl() { profile = FocusProfile; Position = \"10 60\"; };");
      ASSERT_NE(ws[i], nullptr);
      // Tab indexes follow the order of adding, not the stacking order, which changes with each
      // switch below.
      EXPECT_EQ(ws[i]->getTabIndex(), i);
   }
   GuiControl* content = find<GuiControl>("WinContent");
   // Gives the cycle a known start, with focus inside the first window.
   ws[0]->selectWindow();
   ASSERT_TRUE(ws[0]->containsControl(canvas->getFirstResponder()));
   const InputEvent ctrlTab = guitest::keyEvent(KEY_TAB, SI_MAKE, SI_LCTRL);
   // Starting from 0, the windows come round by tab index: 1, 2, back to 0, then 1. The window in
   // front is the content's last child, and focus has to move along with it.
   for (S32 expect : { 1, 2, 0, 1 })
   {
      canvas->routeInputEvent(&ctrlTab);
      EXPECT_EQ(content->childAt(content->size() - 1), ws[expect]);
      EXPECT_TRUE(ws[expect]->containsControl(canvas->getFirstResponder()));
   }
   // Tab stays inside the window: two editors, the third press is back at the first.
   GuiControl* first = canvas->getFirstResponder();
   const InputEvent tab = guitest::keyEvent(KEY_TAB, SI_MAKE);
   canvas->routeInputEvent(&tab);
   EXPECT_NE(canvas->getFirstResponder(), first);
   EXPECT_TRUE(ws[1]->containsControl(canvas->getFirstResponder()));
   canvas->routeInputEvent(&tab);
   EXPECT_EQ(canvas->getFirstResponder(), first);
}

TEST_F(Windows, ResizeEdgesChooseTheirCursors)
{
   // -1 means no cursor id is in force, so one is pushed to give the window a base to return to.
   if (Input::getCurrentCursorId() == -1)
      Input::pushCursorId(0);
   const S32 base = Input::getCurrentCursorId();
   GuiWindowCtrl* w = window("CW", "Position = \"100 100\"; Extent = \"200 150\";");
   GuiCursor* cursor = nullptr;
   bool show = true;
   struct Case { S32 x, y, shape; };
   // The window spans (100, 100) to (300, 250), so 295 and 245 are 5 pixels inside its right and
   // bottom edges. The points try both strips, the bottom one, the right one and neither, and the
   // last must bring the base id back.
   for (const Case& c : { Case{ 295, 245, 8 }, Case{ 200, 245, 4 }, Case{ 295, 180, 3 }, Case{ 200, 180, base } })
   {
      w->chooseCursor(cursor, show, at(c.x, c.y));
      EXPECT_EQ(Input::getCurrentCursorId(), c.shape) << c.x << "," << c.y;
   }
   EXPECT_EQ(GuiControl::smCursorChanged, -1);
}

TEST_F(Windows, WindowsAndFormsOfNoSizeTakeInputSafely)
{
   GuiWindowCtrl* w = window("Tiny", "Extent = \"0 0\"; MinExtent = \"0 0\";");
   ASSERT_NE(w, nullptr);
   // No results are compared for these two controls; the presses, drags and the resize just have
   // to finish with a width and height of 0.
   drag(w, { { 0, 0 }, { 5, 5 } });
   w->onMouseDown(at(0, 0));
   w->onMouseUp(at(0, 0));
   GuiFormCtrl* f = add<GuiFormCtrl>("GuiFormCtrl", "TinyForm", "Extent = \"0 0\"; MinExtent = \"0 0\"; Movable = true;");
   ASSERT_NE(f, nullptr);
   drag(f, { { 0, 0 }, { 50, 50 } });
   f->resizeTo(Point2I(0, 0));
   // A parent too small for the minimize slots leaves the window as it is.
   eval("WinContent.add(new GuiControl(Small) { Extent = \"60 10\"; });");
   eval("Small.add(new GuiWindowCtrl(Inner) { profile = WinTestProfile; Extent = \"50 10\"; MinExtent = \"0 0\"; });");
   GuiWindowCtrl* inner = find<GuiWindowCtrl>("Inner");
   ASSERT_NE(inner, nullptr);
   // At a width of 50 this is x = 5, which is on the minimize button, here from -2 to 14. The
   // click does ask to minimize, but a parent of 60 x 10 has no room for a slot of 98 x 20.
   const Point2I p = inner->localToScreen(Point2I(inner->getExtent().x - 45, 5));
   inner->onMouseDown(at(p.x, p.y));
   inner->onMouseUp(at(p.x, p.y));
   EXPECT_FALSE(inner->isMinimized());
}

TEST_F(Windows, AMovedFormStaysPutWhenItsBodyIsPressed)
{
   GuiFormCtrl* f = add<GuiFormCtrl>("GuiFormCtrl", "MoveForm", "Position = \"10 10\"; Extent = \"200 120\"; Movable = true;");
   ASSERT_NE(f, nullptr);
   EXPECT_EQ(f->getHeaderSize(), Point2I(20, 20));
   // The press is at (40, 5) in the form: right of the 20-pixel header size but within its height,
   // which is enough to take hold. The form then moves by the mouse's (40, 40).
   drag(f, { { 50, 15 }, { 90, 55 } });
   EXPECT_EQ(f->getPosition(), Point2I(50, 50));
   // This press is at (50, 70) in the form, below the header, so the drag must not go on from the
   // move just finished.
   drag(f, { { 100, 120 }, { 200, 200 } });
   EXPECT_EQ(f->getPosition(), Point2I(50, 50));
   // Kept inside the parent.
   drag(f, { { 60, 55 }, { 1000, 1000 } });
   // The limits are 640 - 200 = 440 and 480 - 120 = 360.
   EXPECT_EQ(f->getPosition(), Point2I(440, 360));
}

TEST_F(Windows, DropTargetsAreFoundThroughTheParentsOfTheControlUnderTheMouse)
{
   // DropZone has the callbacks and DropInner, which covers part of it, has none, so a hit on the
   // inner control has to be passed up. Enter and exit are counted so that a repeated call shows.
   eval("WinContent.add(new GuiControl(DropZone) { Position = \"300 300\"; Extent = \"100 100\";"
        "  new GuiControl(DropInner) { Position = \"10 10\"; Extent = \"50 50\"; }; });"
        "WinContent.add(new GuiDragAndDropControl(Dragger) { Position = \"0 0\"; Extent = \"20 20\";"
        "  new GuiControl(Payload); });"
        "function DropZone::onControlDropped(%this, %id, %at) { $dropped = %this.getName() SPC %id.getName() SPC %at; }"
        "function DropZone::onControlDragEnter(%this, %id, %at) { $entered++; }"
        "function DropZone::onControlDragExit(%this, %id, %at) { $exited++; }"
        "$dropped = \"\"; $entered = 0; $exited = 0;");
   GuiDragAndDropControl* d = find<GuiDragAndDropControl>("Dragger");
   ASSERT_NE(d, nullptr);
   EXPECT_FALSE(d->mDeleteOnMouseUp);
   d->onMouseDown(at(5, 5));
   EXPECT_TRUE(d->hasMouseCapture());
   d->onMouseDragged(at(100, 100));
   // The point pressed, (5, 5) in the control, stays under the mouse: 100 - 5 = 95.
   EXPECT_EQ(d->getPosition(), Point2I(95, 95));
   d->onMouseDragged(at(320, 320));  // over DropInner, which has no callbacks
   // Still over the same zone, so this move must not count as a second enter.
   d->onMouseDragged(at(330, 330));
   EXPECT_EQ(Con::getIntVariable("$entered"), 1);
   d->onMouseDragged(at(100, 100));
   EXPECT_EQ(Con::getIntVariable("$exited"), 1);
   eval("Dragger.deleteOnMouseUp = true;");
   d->onMouseDragged(at(325, 335));
   d->onMouseUp(at(325, 335));
   // The point reported is not the mouse's. The control is at (320, 330) and measures 20 x 20, so
   // its centre is (330, 340). The object passed is the child Payload, not the dragger.
   EXPECT_STREQ(Con::getGlobalVariable("$dropped"), "DropZone Payload 330 340");
   // With the flag set, the release also deleted the dragger, so d must not be used any more.
   EXPECT_EQ(find<GuiDragAndDropControl>("Dragger"), nullptr);
}

TEST_F(Windows, TabKeyCyclesInsideTheActivePage)
{
   book("Extent = \"400 300\";", 1);
   // Outside can take focus like the two buttons on the page, so a Tab order that covered the
   // whole content would reach it. Setting the first responder gives the cycle a known start.
   eval("Book.getObject(0).add(new GuiButtonCtrl(PageFirst) { profile = FocusProfile; Position = \"10 10\"; });"
        "Book.getObject(0).add(new GuiButtonCtrl(PageSecond) { profile = FocusProfile; Position = \"10 40\"; });"
        "WinContent.add(new GuiButtonCtrl(Outside) { profile = FocusProfile; Position = \"500 10\"; });"
        "PageFirst.setFirstResponder();");
   GuiControl* first = find<GuiControl>("PageFirst");
   GuiControl* second = find<GuiControl>("PageSecond");
   ASSERT_EQ(canvas->getFirstResponder(), first);
   const InputEvent tab = guitest::keyEvent(KEY_TAB, SI_MAKE);
   const InputEvent back = guitest::keyEvent(KEY_TAB, SI_MAKE, SI_LSHIFT);
   canvas->routeInputEvent(&tab);
   EXPECT_EQ(canvas->getFirstResponder(), second);
   canvas->routeInputEvent(&tab);
   EXPECT_EQ(canvas->getFirstResponder(), first);  // not the button outside the page
   // Backwards from the first button wraps to the last one on the page.
   canvas->routeInputEvent(&back);
   EXPECT_EQ(canvas->getFirstResponder(), second);
}
