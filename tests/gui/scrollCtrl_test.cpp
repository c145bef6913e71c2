// The scroll control on a canvas without a window: layout of the view and the bars, scroll
// limits, held arrows on the pinned GUI clock, thumb drags and the wheel.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiClock.h"
#include "guiTestUtil.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // A 200 x 200 scroll control "Scroll" at (10, 10) holding the content control "Inner"
   // placed at the view's corner (inside the one-pixel border).
   class ScrollCtrl : public testing::Test
   {
   protected:
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(ScrollCanvas);");
         canvas = find<GuiCanvas>("ScrollCanvas");
         // Stops the test here, since a fatal failure in SetUp keeps gtest from running a body
         // that needs the canvas.
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         for (const char* n : { "ScrollCanvas", "ScrollContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
         // The pinned time is shared by the whole process; left pinned, it would freeze the clock
         // for the tests that follow.
         GuiClock::unpin();
      }

      // The text in fields is placed before the Inner control in the scroll control's script
      // block, so each assignment in it must end with a semicolon. innerExtent is "width height".
      GuiScrollCtrl* make(const std::string& fields, const char* innerExtent)
      {
         eval(std::string("new GuiControl(ScrollContent) { Extent = \"640 640\";"
                          "  new GuiScrollCtrl(Scroll) { Position = \"10 10\"; Extent = \"200 200\"; ") +
              fields + " new GuiControl(Inner) { Position = \"1 1\"; Extent = \"" + innerExtent + "\"; }; }; };");
         canvas->setContent(find<GuiControl>("ScrollContent"));
         inner = find<GuiControl>("Inner");
         return find<GuiScrollCtrl>("Scroll");
      }

      // The point is in screen coordinates, so callers convert control positions with
      // localToScreen first.
      static GuiEvent at(const Point2I& screen)
      {
         GuiEvent e;
         e.mousePoint = screen;
         return e;
      }

      GuiCanvas* canvas = nullptr;
      // Set by make() and owned by the content; it stays null in a test that builds its own
      // controls.
      GuiControl* inner = nullptr;
   };
}

TEST_F(ScrollCtrl, DynamicBarsAppearOnlyForLargerContentAndNarrowTheView)
{
   GuiScrollCtrl* scroll = make("hScrollBar = \"dynamic\"; vScrollBar = \"dynamic\";", "100 100");
   EXPECT_FALSE(scroll->isVertBarEnabled());
   EXPECT_FALSE(scroll->isHorizBarEnabled());
   EXPECT_EQ(scroll->getView().extent, Point2I(198, 198));  // border 1 on each side

   // 400 exceeds the view height of 198 while 100 fits the width, so just the vertical bar comes
   // in and takes 16 pixels: 198 - 16 = 182.
   inner->resizeTo(Point2I(100, 400));
   EXPECT_TRUE(scroll->isVertBarEnabled());
   EXPECT_TRUE(scroll->hasVertRange());
   EXPECT_FALSE(scroll->isHorizBarEnabled());
   EXPECT_EQ(scroll->getView().extent, Point2I(198 - 16, 198));

   // Wider than the view the vertical bar left: the horizontal bar comes in as well.
   inner->resizeTo(Point2I(190, 400));
   // A width of 190 fits in 198 but not in the 182 pixels left beside the vertical bar, so one bar
   // brings in the other.
   EXPECT_TRUE(scroll->isHorizBarEnabled());
   EXPECT_EQ(scroll->getView().extent, Point2I(198 - 16, 198 - 16));

   inner->resizeTo(Point2I(100, 100));
   // Both bars must go together: 100 x 100 fits the full view, and neither bar may stay merely
   // because the other still narrows it.
   EXPECT_FALSE(scroll->isVertBarEnabled());
   EXPECT_FALSE(scroll->isHorizBarEnabled());
}

TEST_F(ScrollCtrl, ScrollToBottomStaysPutOnShortContentAndShrinkingContentMeetsTheBottom)
{
   GuiScrollCtrl* scroll = make("", "100 50");
   // The content is shorter than the view, so content height minus view height is negative and the
   // position has to stop at 0.
   eval("Scroll.scrollToBottom();");
   EXPECT_STREQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 0");

   inner->resizeTo(Point2I(100, 1000));
   eval("Scroll.scrollToBottom();");
   // Read once and reused for the smaller sizes below, which works as long as the view keeps its
   // size while the content shrinks.
   const RectI view = scroll->getView();
   EXPECT_EQ(scroll->getScrollPosition().y, 1000 - view.extent.y);
   EXPECT_TRUE(scroll->isAtBottom());

   inner->resizeTo(Point2I(100, 400));
   // At the old position the shorter content would end above the view's bottom, so it is moved
   // down until both bottom edges meet.
   EXPECT_EQ(inner->getPosition().y + 400, view.point.y + view.extent.y);
   EXPECT_EQ(scroll->getScrollPosition().y, 400 - view.extent.y);
   // Shorter than the view: its top meets the view's top, never beyond.
   inner->resizeTo(Point2I(100, 60));
   EXPECT_EQ(inner->getPosition().y, view.point.y);
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
}

TEST_F(ScrollCtrl, HeldArrowRepeatsAfterHalfASecondThenEveryTwentyMilliseconds)
{
   // The content is tall enough that the repeats never reach its end, which would look like a
   // missing step.
   GuiScrollCtrl* scroll = make("", "100 100000");
   const Point2I down = scroll->localToScreen(scroll->getDownArrow().point + Point2I(2, 2));
   // The clock is pinned before the press, because the repeat delay is measured from the press at
   // 1000.
   GuiClock::pin(1000);
   scroll->onMouseDown(at(down));
   EXPECT_EQ(scroll->getScrollPosition().y, 30);  // one line at once
   // 520 ms after the press is still too early and 521 ms is enough: the limit has to be exceeded,
   // not just reached.
   GuiClock::pin(1520);
   scroll->stepRepeat();
   EXPECT_EQ(scroll->getScrollPosition().y, 30);
   GuiClock::pin(1521);
   scroll->stepRepeat();
   EXPECT_EQ(scroll->getScrollPosition().y, 60);
   // Then never twice within 20 ms, however often the frames come.
   S32 last = 1521, steps = 0;
   for (U32 t = 1522; t <= 1800; t++)
   {
      GuiClock::pin(t);
      const S32 before = scroll->getScrollPosition().y;
      scroll->stepRepeat();
      if (scroll->getScrollPosition().y != before)
      {
         // Consecutive steps are at least 21 ms apart. From 1521 to 1800 are 279 ms, room for 13
         // such steps, and the check after the loop asks for 10.
         EXPECT_GT(S32(t) - last, 20) << t;
         last = S32(t);
         steps++;
      }
   }
   EXPECT_GE(steps, 10);
   scroll->onMouseUp(at(down));
   // Far past any delay, so a repeat that survived the release would show up at once.
   GuiClock::pin(5000);
   const S32 released = scroll->getScrollPosition().y;
   scroll->stepRepeat();
   EXPECT_EQ(scroll->getScrollPosition().y, released);
}

TEST_F(ScrollCtrl, ThumbDraggedTooFarFromItsTrackSnapsBack)
{
   GuiScrollCtrl* scroll = make("", "100 2000");
   const RectI track = scroll->getVertTrack();
   // Two pixels inside the thumb's top. The drag keeps this offset, which is why the expected
   // thumb position below subtracts 2 again.
   const Point2I grab(track.point.x + 2, scroll->getVertThumbPos() + 2);
   scroll->onMouseDown(at(scroll->localToScreen(grab)));
   EXPECT_EQ(scroll->getScrollPosition().y, 0);

   scroll->onMouseDragged(at(scroll->localToScreen(grab + Point2I(0, 40))));
   const S32 dragged = scroll->getScrollPosition().y;
   EXPECT_GT(dragged, 0);
   // One pixel of tolerance covers the rounding from thumb to scroll position and back.
   EXPECT_NEAR(scroll->getVertThumbPos(), grab.y + 40 - 2, 1);  // placed again from the scroll position

   // 130 pixels right of the track's last column still drags; 131 snaps back.
   const S32 lastColumn = track.point.x + track.extent.x - 1;
   scroll->onMouseDragged(at(scroll->localToScreen(Point2I(lastColumn + 130, grab.y + 60))));
   EXPECT_GT(scroll->getScrollPosition().y, dragged);
   scroll->onMouseDragged(at(scroll->localToScreen(Point2I(lastColumn + 131, grab.y + 60))));
   // Snapping back restores the position the drag began with, here 0, not the last one dragged to.
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   scroll->onMouseUp(at(Point2I(0, 0)));
   // With the scroll position back at 0 the thumb lies under the grab point again, so the hit test
   // finds it there.
   EXPECT_EQ(scroll->partAt(grab), GuiScrollCtrl::VertThumb);
}

TEST_F(ScrollCtrl, WheelAtTheEndGoesToTheParentScrollControl)
{
   // Nested sits inside the page that Outer scrolls. The test builds its own controls, so make()
   // and the inner member are not used.
   eval("new GuiControl(ScrollContent) { Extent = \"640 640\";"
        "  new GuiScrollCtrl(Outer) { Extent = \"300 300\";"
        "    new GuiControl(OuterPage) { Position = \"1 1\"; Extent = \"250 1000\";"
        "      new GuiScrollCtrl(Nested) { Position = \"10 10\"; Extent = \"200 200\";"
        "        new GuiControl(NestedPage) { Position = \"1 1\"; Extent = \"150 400\"; }; }; }; }; };");
   canvas->setContent(find<GuiControl>("ScrollContent"));
   GuiScrollCtrl* outer = find<GuiScrollCtrl>("Outer");
   GuiScrollCtrl* nested = find<GuiScrollCtrl>("Nested");
   const GuiEvent wheel = at(nested->localToScreen(Point2I(50, 50)));

   // One wheel step moves 30 pixels, and while Nested can move, Outer stays where it is.
   EXPECT_TRUE(nested->onMouseWheelDown(wheel));
   EXPECT_EQ(nested->getScrollPosition().y, 30);
   EXPECT_EQ(outer->getScrollPosition().y, 0);

   eval("Nested.scrollToBottom();");
   const S32 bottom = nested->getScrollPosition().y;
   // Nested is at its end, so Outer takes the step; the result is still true because the event was
   // used.
   EXPECT_TRUE(nested->onMouseWheelDown(wheel));
   EXPECT_EQ(nested->getScrollPosition().y, bottom);
   EXPECT_EQ(outer->getScrollPosition().y, 30);
   // Ctrl pages.
   GuiEvent page = wheel;
   page.modifier = SI_LCTRL;
   EXPECT_TRUE(nested->onMouseWheelUp(page));
   // A page is the view height less one 30-pixel step, so a strip of the old view stays visible.
   EXPECT_EQ(nested->getScrollPosition().y, bottom - (nested->getView().extent.y - 30));
}

TEST_F(ScrollCtrl, RectsComeIntoViewByTheLeastMove)
{
   GuiScrollCtrl* scroll = make("", "1000 1000");
   const Point2I view = scroll->getView().extent;
   // The cases build on each other, each starting where the last one left the view. The second
   // aligns the rectangle's bottom, 500 + 20 = 520, with the view's bottom; the third then lies
   // above the view, so its top, 10, becomes the position.
   struct Case { S32 x, y, w, h; Point2I want; } cases[] = {
      { 0, 0, 10, 10, Point2I(0, 0) },
      { 0, 500, 10, 20, Point2I(0, 520 - view.y) },
      { 0, 10, 10, 10, Point2I(0, 10) },
      { 900, 0, 5000, 5000, Point2I(1000 - view.x, 0) },  // limited to the view and the content
   };
   for (const Case& c : cases)
   {
      scroll->scrollRectVisible(c.x, c.y, c.w, c.h);
      EXPECT_EQ(scroll->getScrollPosition(), c.want) << c.x << " " << c.y;
   }
}
