// Tick-driven containers on a canvas without a window: the rollout's animation and its
// callbacks, the auto-scroll's delays and speed, the pane's fold, and bad sizes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/iTickable.h"
#include "platform/platformString.h"
#include "gui/containers/guiAutoScrollCtrl.h"
#include "gui/containers/guiPaneCtrl.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   class TickCtrls : public testing::Test
   {
   protected:
      void SetUp() override
      {
         ITickable::resetClock();
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(TickCanvas);"
              "$collapsed = 0; $expanded = 0; $ticks = 0;");
         canvas = find<GuiCanvas>("TickCanvas");
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         for (const char* n : { "TickCanvas", "TickContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      /// Puts the controls of the script text into the canvas's content control, after the
      /// script's functions.
      void show(const std::string& controls, const std::string& functions = "")
      {
         eval(functions + "new GuiControl(TickContent) { Extent = \"640 480\"; " + controls + " };");
         canvas->setContent(find<GuiControl>("TickContent"));
      }

      /// Advances the client clock by ms in one 32 ms tick after another (the rest last).
      static void advance(U32 ms)
      {
         for (; ms >= ITickable::TickMs; ms -= ITickable::TickMs)
            ITickable::advanceAll(ITickable::TickMs);
         if (ms)
            ITickable::advanceAll(ms);
      }

      static S32 global(const char* name) { return dAtoi(Con::getGlobalVariable(name)); }

      GuiCanvas* canvas = nullptr;
   };

   // A rollout whose content (36 high, margins 2) makes it 20 + 40 = 60 high expanded.
   const char* const kRollout =
      "new GuiRolloutCtrl(Roll) { Extent = \"200 20\"; new GuiControl(RollBody) { Extent = \"100 36\"; }; };";
   const char* const kRolloutCallbacks =
      "function Roll::onCollapsed(%this) { $collapsed++; }"
      "function Roll::onExpanded(%this) { $expanded++; }";
}

TEST_F(TickCtrls, RolloutCollapsesInHalvingStepsAndCallsBackOnTheThirdTick)
{
   show(kRollout, kRolloutCallbacks);
   GuiRolloutCtrl* roll = find<GuiRolloutCtrl>("Roll");
   ASSERT_NE(roll, nullptr);
   EXPECT_EQ(roll->getExtent().y, 60);
   EXPECT_EQ(find<GuiControl>("RollBody")->getBounds(), RectI(2, 22, 196, 36));

   eval("Roll.collapse();");
   const S32 heights[] = { 40, 20, 20, 20 };
   const S32 callbacks[] = { 0, 0, 1, 1 };
   for (int tick = 0; tick < 4; tick++)
   {
      advance(32);
      EXPECT_EQ(roll->getExtent().y, heights[tick]) << "tick " << tick + 1;
      EXPECT_EQ(global("$collapsed"), callbacks[tick]) << "tick " << tick + 1;
   }
   EXPECT_FALSE(roll->isExpanded());
   EXPECT_STREQ(eval("return Roll.Collapsed;"), "1");

   eval("Roll.expand();");
   advance(32 * 4);
   EXPECT_EQ(roll->getExtent().y, 60);
   EXPECT_EQ(global("$expanded"), 1);
   EXPECT_EQ(global("$collapsed"), 1);
   EXPECT_TRUE(roll->isExpanded());
}

TEST_F(TickCtrls, RolloutStateChangesWithoutAnimation)
{
   show(kRollout, kRolloutCallbacks);
   GuiRolloutCtrl* roll = find<GuiRolloutCtrl>("Roll");
   ASSERT_NE(roll, nullptr);

   // Asked for the height it has, it does not animate; its flag says what it shows.
   eval("Roll.expand();");
   EXPECT_FALSE(roll->isAnimating());
   EXPECT_TRUE(roll->isExpanded());

   eval("Roll.Collapsed = true;");
   EXPECT_EQ(roll->getExtent().y, 20);
   EXPECT_STREQ(eval("return Roll.Collapsed;"), "1");
   eval("Roll.collapse();");
   EXPECT_FALSE(roll->isAnimating());
   EXPECT_FALSE(roll->isExpanded());
   eval("Roll.Collapsed = false;");
   EXPECT_EQ(roll->getExtent().y, 60);
   advance(32 * 4);
   EXPECT_EQ(global("$collapsed") + global("$expanded"), 0);

   // An empty rollout collapses to its header when it wakes.
   show("new GuiRolloutCtrl(Empty) { Extent = \"200 80\"; };");
   EXPECT_EQ(find<GuiControl>("Empty")->getExtent().y, 20);
}

TEST_F(TickCtrls, ClickOnTheHeaderTogglesTheRollout)
{
   show(kRollout, kRolloutCallbacks);
   GuiRolloutCtrl* roll = find<GuiRolloutCtrl>("Roll");
   ASSERT_NE(roll, nullptr);
   GuiEvent click;
   // A click on the content does nothing; one on the header collapses it, the next expands it.
   for (const S32 y : { 30, 5, 5 })
   {
      click.mousePoint = roll->localToScreen(Point2I(50, y));
      roll->onMouseDown(click);
      roll->onMouseUp(click);
      EXPECT_FALSE(roll->hasMouseCapture());
      advance(32 * 3);
   }
   EXPECT_EQ(global("$collapsed"), 1);
   EXPECT_EQ(global("$expanded"), 1);
   EXPECT_EQ(roll->getExtent().y, 60);

   // Without ClickCollapse the header is only a caption.
   eval("Roll.ClickCollapse = false;");
   roll->onMouseDown(click);
   roll->onMouseUp(click);
   EXPECT_FALSE(roll->isAnimating());
}

namespace
{
   /// A stack that counts its restacks.
   class CountingStack : public GuiStackControl
   {
      typedef GuiStackControl Parent;

   public:
      DECLARE_CONOBJECT(CountingStack);
      void childResized(GuiControl* child) override
      {
         restacks++;
         Parent::childResized(child);
      }
      static int restacks;
   };
   int CountingStack::restacks = 0;
   IMPLEMENT_CONOBJECT(CountingStack);
}

TEST_F(TickCtrls, RolloutInAStackOfManyRestacksOncePerTickAndStaysInView)
{
   std::string rollouts;
   for (int i = 0; i < 200; i++)
      rollouts += "new GuiRolloutCtrl() { new GuiControl() { Extent = \"100 36\"; }; };";
   show("new GuiScrollCtrl(Scroll) { Extent = \"220 300\"; vScrollBar = \"alwaysOn\";"
        "  new CountingStack(Stack) { Position = \"1 1\"; Extent = \"200 24\"; " +
        rollouts + " }; };");
   GuiControl* stack = find<GuiControl>("Stack");
   ASSERT_NE(stack, nullptr);
   ASSERT_EQ(stack->size(), 200u);
   EXPECT_EQ(stack->getExtent().y, 200 * 60);

   GuiRolloutCtrl* last = static_cast<GuiRolloutCtrl*>(stack->at(199));
   last->animateTo(last->getHeaderHeight());
   CountingStack::restacks = 0;
   for (int tick = 1; tick <= 3; tick++)
   {
      advance(32);
      EXPECT_EQ(CountingStack::restacks, tick);
      // The rollout's rectangle lies in the scrolled view.
      const Point2I top = last->localToScreen(Point2I(0, 0));
      const Point2I viewTop = find<GuiControl>("Scroll")->localToScreen(Point2I(0, 0));
      EXPECT_GE(top.y, viewTop.y);
      EXPECT_LE(top.y + last->getExtent().y, viewTop.y + 300);
   }
   EXPECT_EQ(last->getExtent().y, 20);
   EXPECT_EQ(stack->getExtent().y, 199 * 60 + 20);
}

TEST_F(TickCtrls, AutoScrollWaitsThenScrollsAtItsSpeed)
{
   show("new GuiAutoScrollCtrl(Credits) { Extent = \"100 50\"; startDelay = 3; scrollSpeed = 1;"
        "  tickCallback = true; new GuiControl(CreditText) { Extent = \"10 200\"; }; };",
        "function Credits::onTick(%this) { $ticks++; }");
   GuiControl* text = find<GuiControl>("CreditText");
   ASSERT_NE(text, nullptr);
   EXPECT_EQ(text->getBounds(), RectI(10, 10, 80, 200));

   advance(2900);
   EXPECT_EQ(text->getPosition().y, 10);
   EXPECT_GT(global("$ticks"), 80);

   advance(5000);
   // Without the tick the script hears nothing, but the child goes on moving.
   eval("Credits.setProcessTicks(false);");
   const S32 ticks = global("$ticks");
   advance(5100);
   EXPECT_NEAR(text->getPosition().y, 10 - 10, 1);
   EXPECT_EQ(global("$ticks"), ticks);

   eval("Credits.setProcessTicks();");
   advance(64);
   EXPECT_GT(global("$ticks"), ticks);
}

TEST_F(TickCtrls, AutoScrollRestartsAfterTheEndPause)
{
   show("new GuiAutoScrollCtrl(Credits) { Extent = \"100 50\"; startDelay = 1; resetDelay = 2; scrollSpeed = 10;"
        "  new GuiControl(CreditText) { Extent = \"80 60\"; }; };");
   GuiControl* text = find<GuiControl>("CreditText");
   ASSERT_NE(text, nullptr);
   // 1 s of waiting, then the bottom (70) passes 40 after 3 s more: still pausing 1.5 s later.
   advance(1000 + 3100 + 1500);
   EXPECT_NEAR(text->getPosition().y, -21, 1);
   advance(1000);
   EXPECT_EQ(text->getPosition().y, 10);

   // A child that fits never moves.
   text->resizeTo(Point2I(80, 20));
   advance(5000);
   EXPECT_EQ(text->getPosition().y, 10);
   EXPECT_FALSE(find<GuiAutoScrollCtrl>("Credits")->isScrolling());
}

TEST_F(TickCtrls, AutoScrollOfAStackOfLines)
{
   // A stack reports every bounds it takes as a resize, which made the auto-scroll place it
   // again, without end, and put it back at the top on every tick.
   show("new GuiAutoScrollCtrl(Credits) { Extent = \"100 50\"; startDelay = 0; scrollSpeed = 10;"
        "  new GuiStackControl(CreditLines) { Extent = \"80 10\"; Padding = 2;"
        "    new GuiControl() { Extent = \"80 20\"; }; new GuiControl() { Extent = \"80 20\"; };"
        "    new GuiControl() { Extent = \"80 20\"; }; }; };");
   GuiControl* lines = find<GuiControl>("CreditLines");
   ASSERT_NE(lines, nullptr);
   EXPECT_EQ(lines->getPosition(), Point2I(10, 10));
   EXPECT_EQ(lines->getExtent().x, 80);
   EXPECT_GT(lines->getExtent().y, 60);
   EXPECT_TRUE(find<GuiAutoScrollCtrl>("Credits")->isScrolling());
   advance(1000);
   EXPECT_LT(lines->getPosition().y, 10);
}

TEST_F(TickCtrls, PaneFoldsToItsHeaderAndBack)
{
   show("new GuiPaneControl(Pane) { Position = \"5 5\"; Extent = \"120 90\";"
        "  new GuiControl(PaneBody) { Extent = \"10 10\"; }; };");
   GuiPaneControl* pane = find<GuiPaneControl>("Pane");
   ASSERT_NE(pane, nullptr);
   GuiControl* body = find<GuiControl>("PaneBody");
   pane->resizeTo(Point2I(120, 90));
   EXPECT_EQ(body->getBounds(), RectI(0, 20, 120, 70));

   eval("Pane.setCollapsed(true);");
   EXPECT_EQ(pane->getExtent(), Point2I(120, 20));
   EXPECT_FALSE(body->isVisible());
   eval("Pane.setCollapsed(true);");
   EXPECT_EQ(pane->getExtent(), Point2I(120, 20));
   eval("Pane.setCollapsed(false);");
   EXPECT_EQ(pane->getExtent(), Point2I(120, 90));
   EXPECT_TRUE(body->isVisible());
   EXPECT_EQ(body->getBounds(), RectI(0, 20, 120, 70));
}

TEST_F(TickCtrls, BadSizesAndTimesAreHarmless)
{
   // Zero and negative extents, margins, borders and delays, and absurd speeds: the
   // controls keep working (the sanitizer build checks the arithmetic).
   show("new GuiRolloutCtrl(R1) { Extent = \"0 0\"; Margin = \"-2000000000 2000000000\"; DefaultHeight = -5;"
        "  new GuiControl() { Extent = \"-4 -4\"; }; };"
        "new GuiRolloutCtrl(R2) { Extent = \"-10 -10\"; DefaultHeight = 2147483647; };"
        "new GuiAutoScrollCtrl(A1) { Extent = \"0 0\"; childBorder = -2147483647; startDelay = 0; resetDelay = 0;"
        "  scrollSpeed = 1e30; new GuiControl() { Extent = \"10 500\"; }; };"
        "new GuiAutoScrollCtrl(A2) { Extent = \"-5 -5\"; startDelay = -1; resetDelay = -1; scrollSpeed = \"nan\";"
        "  new GuiControl() { Extent = \"10 500\"; }; };"
        "new GuiPaneControl(P1) { Extent = \"0 0\"; new GuiControl() { Extent = \"0 0\"; }; };");
   eval("R1.collapse(); R2.expand(); R2.sizeToContents(); P1.setCollapsed(true); P1.setCollapsed(false);");
   advance(32 * 200);
   eval("R1.expand(); R1.instantCollapse(); R2.instantExpand();");
   advance(32 * 10);
   EXPECT_GE(find<GuiControl>("P1")->getExtent().x, 10);
}
