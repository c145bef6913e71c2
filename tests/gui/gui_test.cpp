// Control profiles, the control base class and the canvas's routing, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiTypes.h"
#include "gui/guiTestUtil.h"
#include "platform/keyCodes.h"

using namespace guitest;

namespace
{
   /// Deletes the named objects after each test.
   struct Cleanup
   {
      // Deleted in the order listed, so a test decides whether a profile goes before or after the
      // controls that use it. A name that finds nothing is skipped, so it is fine to list an
      // object the test may already have removed.
      std::vector<std::string> names;
      // Runs at scope end, also when a failed ASSERT leaves the test early, so the names are free
      // for the next test.
      ~Cleanup()
      {
         for (const std::string& n : names)
            if (SimObject* obj = Sim::findObject(n.c_str()))
               obj->deleteObject();
      }
   };
}

TEST(GuiProfile, SplitsItsBitmapIntoPiecesBySeparatorColour)
{
   Cleanup c{ { "SplitProfile" } };
   const std::string png = std::string(ORVANE_SOURCE_DIR) + "/tests/gui/split.png";
   run("new GuiControlProfile(SplitProfile) { border = -2; };");
   GuiControlProfile* p = find<GuiControlProfile>("SplitProfile");
   ASSERT_NE(p, nullptr);
   // The path is written straight into the field after the profile was created, so it must be set
   // before addUse, after which the texture and the pieces are checked.
   p->mBitmapName = StringTable->insert(png.c_str());
   p->addUse();
   ASSERT_EQ(p->mBitmapArrayRects.size(), 2u);
   // The pieces start at y = 1, and the second starts at x = 11 although the first ends at 0 + 10
   // = 10: the column at x = 10 and the row at y = 0 belong to neither piece.
   EXPECT_EQ(p->mBitmapArrayRects[0], RectI(0, 1, 10, 10));
   EXPECT_EQ(p->mBitmapArrayRects[1], RectI(11, 1, 10, 10));
   EXPECT_EQ(p->splitBitmapArray(), 2);  // kept
   // Drops the single use taken above. The texture goes with the last use, while the rectangles
   // outlive it.
   p->releaseUse();
   EXPECT_FALSE(p->mTextureHandle);
   EXPECT_EQ(p->mBitmapArrayRects.size(), 2u);  // the array stays
}

TEST(GuiProfile, MissingFontAndBitmapAreReportedAndTheProfileStaysUsable)
{
   Cleanup c{ { "BrokenProfile" } };
   run("new GuiControlProfile(BrokenProfile) { fontType = \"\"; fontSize = 0; border = -1; bitmap = \"no/such.png\"; };");
   GuiControlProfile* p = find<GuiControlProfile>("BrokenProfile");
   ASSERT_NE(p, nullptr);
   // With an empty font name, size 0 and a bitmap path that does not exist, this call must still
   // return and count the use.
   p->addUse();
   EXPECT_FALSE(p->mTextureHandle);
   EXPECT_TRUE(p->mBitmapArrayRects.empty());
   p->releaseUse();
   // One use was taken and this is the second release, so the count has to stop at 0 and not
   // become -1.
   p->releaseUse();  // below zero does nothing
   EXPECT_EQ(p->getUseCount(), 0);
}

TEST(GuiProfile, CopiesFromTheDefaultProfileOnlyWhenItExists)
{
   Cleanup c{ { "EarlyProfile", "GuiDefaultProfile", "LateProfile" } };
   // The order of the three statements is the test: EarlyProfile is created before a
   // GuiDefaultProfile exists, LateProfile after it.
   run("new GuiControlProfile(EarlyProfile);"
       "new GuiControlProfile(GuiDefaultProfile) { fillColor = \"1 2 3 4\"; fontSize = 17; tab = true; mouseOverSelected = true; };"
       "new GuiControlProfile(LateProfile);");
   EXPECT_STREQ(Con::evaluateScript("return EarlyProfile.fillColor;"), "0 0 0 0");
   EXPECT_STREQ(Con::evaluateScript("return LateProfile.fillColor;"), "1 2 3 4");
   // fontSize and tab come over from the default profile, but mouseOverSelected reads 0 although
   // the default has it true: that field is not copied.
   EXPECT_STREQ(Con::evaluateScript("return LateProfile.fontSize SPC LateProfile.tab SPC LateProfile.mouseOverSelected;"),
                "17 1 0");
   EXPECT_EQ(find<GuiControlProfile>("LateProfile")->getGroup(), Sim::getGuiDataGroup());
}

TEST(GuiProfile, TwoControlsLoadTheFontOnceAndReloadAfterBothSlept)
{
   Cleanup c{ { "FontProfile", "FontA", "FontB" } };
   run("new GuiControlProfile(FontProfile) { fontType = \"DejaVu Sans\"; fontSize = 12; };"
       "new GuiControl(FontA); new GuiControl(FontB);");
   GuiControlProfile* p = find<GuiControlProfile>("FontProfile");
   GuiControl* a = find<GuiControl>("FontA");
   GuiControl* b = find<GuiControl>("FontB");
   // Profiles are assigned before either control wakes, so both wakes count as uses of the same
   // profile.
   a->assignProfile(p);
   b->assignProfile(p);
   a->awaken();
   GFont* first = p->mFont;
   ASSERT_NE(first, nullptr);
   b->awaken();
   // The same pointer as after the first wake shows that the second control shares the loaded
   // font; only the use count went up, to 2.
   EXPECT_EQ((GFont*)p->mFont, first);
   EXPECT_EQ(p->getUseCount(), 2);
   a->sleepTree();
   // One of the two users is still awake, so the count is 1 and the font must stay. The next sleep
   // brings it to 0 and the font is dropped.
   EXPECT_NE((GFont*)p->mFont, nullptr);
   b->sleepTree();
   EXPECT_EQ((GFont*)p->mFont, nullptr);
   a->awaken();
   // Checked only for being loaded and not compared with the first pointer, because a reload may
   // give a different one.
   EXPECT_NE((GFont*)p->mFont, nullptr);
   EXPECT_EQ(p->getUseCount(), 1);
   // Brings the use count back to 0 before Cleanup deletes the profile, which it does ahead of the
   // two controls.
   a->sleepTree();
}

TEST(GuiProfile, ScriptFieldsNameProfilesAndUnknownNamesGiveTheDefault)
{
   Cleanup c{ { "GuiDefaultProfile", "NamedProfile", "FieldCtrl" } };
   run("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(NamedProfile);"
       "new GuiControl(FieldCtrl) { Profile = NamedProfile; };");
   EXPECT_STREQ(Con::evaluateScript("return FieldCtrl.Profile;"), "NamedProfile");
   // An unknown name does not keep the earlier NamedProfile: the field falls back to
   // GuiDefaultProfile, which therefore has to exist here.
   run("FieldCtrl.Profile = NoSuchProfile;");
   EXPECT_STREQ(Con::evaluateScript("return FieldCtrl.Profile;"), "GuiDefaultProfile");
}

TEST(GuiControl, WakesWithTheProfileNamedAfterItsClass)
{
   Cleanup c{ { "GuiDefaultProfile", "GuiTextProfile", "TextA", "PlainA" } };
   // Neither control names a profile. A GuiTextCtrl finds GuiTextProfile by its class name, while
   // the plain GuiControl ends up with the default one.
   run("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(GuiTextProfile);"
       "new GuiTextCtrl(TextA); new GuiControl(PlainA);");
   find<GuiControl>("TextA")->awaken();
   find<GuiControl>("PlainA")->awaken();
   EXPECT_EQ(find<GuiControl>("TextA")->getProfile(), find<GuiControlProfile>("GuiTextProfile"));
   EXPECT_EQ(find<GuiControl>("PlainA")->getProfile(), find<GuiControlProfile>("GuiDefaultProfile"));
   // Both controls sleep before Cleanup runs, since it deletes the profiles ahead of the controls
   // that use them.
   find<GuiControl>("TextA")->sleepTree();
   find<GuiControl>("PlainA")->sleepTree();
}

TEST(GuiControl, ChildrenFollowTheParentBySizingMode)
{
   // One row of the table: the child's horizontal place before the parent's width changes from 100
   // to newParent, and what is expected after it.
   struct Case
   {
      const char* horiz;
      S32 x, w;          // before, in a parent 100 wide
      S32 newParent;
      S32 wantX, wantW;
   };
   // How the numbers come about for a child at 10, 20 wide, when the parent grows from 100 to 200:
   // "width" adds the growth, 20 + 100 = 120; "left" moves by it, 10 + 100 = 110; "center" gives
   // (200 - 20) / 2 = 90; "relative" scales both by 200 / 100, to 20 and 40. A child 150 wide
   // centred in 120 starts at (120 - 150) / 2 = -15.
   const Case cases[] = {
      { "right", 10, 20, 200, 10, 20 },
      { "width", 10, 20, 200, 10, 120 },
      { "left", 10, 20, 200, 110, 20 },
      { "center", 10, 20, 200, 90, 20 },
      { "center", 0, 150, 120, -15, 150 },  // wider than the parent
      { "relative", 10, 20, 200, 20, 40 },
      { "relative", 10, 20, 50, 5, 10 },
   };
   for (const Case& k : cases)
   {
      // Inside the loop on purpose: the parent, and the child with it, must be gone before the
      // next case creates the same two names again.
      Cleanup c{ { "SizeParent" } };
      run(std::string("new GuiControl(SizeParent) { Extent = \"100 100\"; new GuiControl(SizeChild) { HorizSizing = ") +
          k.horiz + "; Position = \"" + std::to_string(k.x) + " 0\"; Extent = \"" + std::to_string(k.w) + " 10\"; }; };");
      // The height stays at 100, so only the horizontal mode has anything to do.
      find<GuiControl>("SizeParent")->resizeTo(Point2I(k.newParent, 100));
      GuiControl* child = find<GuiControl>("SizeChild");
      EXPECT_EQ(child->getPosition().x, k.wantX) << k.horiz << " " << k.x << " " << k.w << " -> " << k.newParent;
      EXPECT_EQ(child->getExtent().x, k.wantW) << k.horiz << " " << k.x << " " << k.w << " -> " << k.newParent;
   }
}

TEST(GuiControl, NestingStopsAt4096AndTheDeepestTreeWakesSleepsAndGoes)
{
   // 100,000 controls each added to the one before: past the 4,096th level (the root group,
   // the GUI group and the top take three) adds are refused, and the deepest tree allowed
   // wakes, sleeps and is deleted through every level.
   Cleanup c{ { "GuiDefaultProfile" } };
   // A refused add shows as a control whose group is not the intended parent. That control is
   // deleted and the loop ends, which leaves $g at the deepest control that was accepted and $i at
   // the number of accepted adds.
   run("new GuiControlProfile(GuiDefaultProfile); new GuiControl(DeepTop);"
       "$g = DeepTop; for ($i = 0; $i < 100000; $i++) { $c = new GuiControl(); $g.add($c);"
       "  if ($c.getGroup() != $g.getId()) { $c.delete(); break; } $g = $c; }");
   // Three levels are taken before the loop, so the adds with $i from 0 to 4092 fill levels 4 to
   // 4096, and the one with $i = 4093 is refused.
   EXPECT_EQ(Con::getIntVariable("$i"), 4093);
   GuiControl* top = find<GuiControl>("DeepTop");
   // $g holds an id or a name as text, and the lookup by string takes either, so the unnamed
   // control can be found.
   GuiControl* deepest = find<GuiControl>(Con::getGlobalVariable("$g"));
   ASSERT_TRUE(top && deepest);
   top->awaken();
   EXPECT_TRUE(deepest->isAwake());
   top->sleepTree();
   EXPECT_FALSE(deepest->isAwake());
   // DeepTop is not in the Cleanup list, so this line is also what removes the tree. The lookup
   // that follows checks that the deletion reached the last level.
   top->deleteObject();
   EXPECT_FALSE(Sim::findObject(Con::getGlobalVariable("$g")));
}

TEST(GuiControl, BoundsKeepTheMinimumExtentAndSetPositionMarksNothing)
{
   Cleanup c{ { "MinCtrl" } };
   run("new GuiControl(MinCtrl) { MinExtent = \"30 20\"; Extent = \"5 5\"; };");
   EXPECT_STREQ(Con::evaluateScript("return MinCtrl.getExtent();"), "30 20");  // raised on add
   run("MinCtrl.resize(1, 2, 3, 4);");
   // The new position is taken as given, but the asked extent of 3 by 4 is raised to the minimum
   // of 30 by 20.
   EXPECT_STREQ(Con::evaluateScript("return MinCtrl.getPosition() SPC MinCtrl.getExtent();"), "1 2 30 20");
   run("MinCtrl.setPosition(7, 8);");
   // The centre follows from the position and the raised extent: 7 + 30 / 2 = 22 and 8 + 20 / 2 =
   // 18.
   EXPECT_STREQ(Con::evaluateScript("return MinCtrl.getCenter();"), "22 18");
}

TEST(GuiControl, HitsOnNonModalChildrenAnswerTheParent)
{
   Cleanup c{ { "HitParent", "ModalProfile", "PlainProfile" } };
   // PlainProfile leaves modal unset and there is no default profile to copy from, so HitPlain
   // counts as non-modal. The two children cover opposite quarters and do not overlap.
   run("new GuiControlProfile(ModalProfile) { modal = true; }; new GuiControlProfile(PlainProfile);"
       "new GuiControl(HitParent) { Extent = \"100 100\"; Profile = ModalProfile;"
       "  new GuiControl(HitPlain) { Position = \"0 0\"; Extent = \"50 50\"; Profile = PlainProfile; };"
       "  new GuiControl(HitModal) { Position = \"50 50\"; Extent = \"50 50\"; Profile = ModalProfile; }; };");
   // The point lies inside HitPlain, which does not answer for itself, so the hit goes to the
   // parent.
   EXPECT_STREQ(Con::evaluateScript("return HitParent.findHitControl(10, 10) == HitParent.getId();"), "1");
   EXPECT_STREQ(Con::evaluateScript("return HitParent.findHitControl(60, 60) == HitModal.getId();"), "1");
   // A hidden control is passed over even with a modal profile, so the same point now answers with
   // the parent.
   run("HitModal.setVisible(false);");
   EXPECT_STREQ(Con::evaluateScript("return HitParent.findHitControl(60, 60) == HitParent.getId();"), "1");
}

// A canvas without a window: the content has three tab stops and a control with an
// accelerator; input events are routed as the driver routes them.
class CanvasRouting : public testing::Test
{
protected:
   // The default profile comes first because later profiles copy from it. The content is handed to
   // the canvas last, when its children, their profiles and the accelerator are all in place.
   void SetUp() override
   {
      run("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
          "new GuiControlProfile(TabProfile) { tab = true; canKeyFocus = true; modal = true; };"
          "new GuiCanvas(TestCanvas);"
          "new GuiControl(TabContent) { Extent = \"320 320\";"
          "  new GuiControl(Tab1) { Profile = TabProfile; Position = \"0 0\"; Extent = \"40 40\"; };"
          "  new GuiControl(Tab2) { Profile = TabProfile; Position = \"50 0\"; Extent = \"40 40\"; };"
          "  new GuiControl(Tab3) { Profile = TabProfile; Position = \"100 0\"; Extent = \"40 40\"; Accelerator = \"ctrl t\";"
          "     Command = \"$accelerated++;\"; }; };"
          "function Tab1::onMouseDown(%this) {}"
          "Tab1.setActive(true); Tab2.setActive(true); Tab3.setActive(true);");
      canvas = find<GuiCanvas>("TestCanvas");
      ASSERT_NE(canvas, nullptr);
      canvas->setContent(find<GuiControl>("TabContent"));
   }
   void TearDown() override
   {
      // The deletions happen when this local goes out of scope. The canvas and the content come
      // before the two profiles their controls use; Tab1 to Tab3 go with the content.
      Cleanup c{ { "TestCanvas", "TabContent", "TabProfile", "GuiDefaultProfile" } };
   }
   // Gives "none" both when nothing has the focus and when the focused control has no name, so the
   // tests can compare plain strings.
   const char* focus()
   {
      GuiControl* f = canvas->getFirstResponder();
      return f && f->getName() ? f->getName() : "none";
   }
   // Takes a reference so that a test can pass a freshly built event. The result tells whether the
   // canvas used the event.
   bool route(const InputEvent& e) { return canvas->routeInputEvent(&e); }

   GuiCanvas* canvas = nullptr;
};

TEST_F(CanvasRouting, TabAndShiftTabWalkTheTabStops)
{
   // A new content is asleep when its first tab stop is asked for: no focus yet.
   EXPECT_STREQ(focus(), "none");
   // With no focus yet, the first Tab goes to the first stop; after that the order is that of the
   // children in the content.
   const char* forward[] = { "Tab1", "Tab2", "Tab3" };
   for (const char* want : forward)
   {
      EXPECT_TRUE(route(keyEvent(KEY_TAB, SI_MAKE)));
      EXPECT_STREQ(focus(), want);
   }
   const char* backward[] = { "Tab2", "Tab1", "Tab3" };  // wraps to the last
   for (const char* want : backward)
   {
      EXPECT_TRUE(route(keyEvent(KEY_TAB, SI_MAKE, SI_LSHIFT)));
      EXPECT_STREQ(focus(), want);
   }
   // Ctrl+Tab does not tab; with the cursor off Tab reaches no tab stop either.
   EXPECT_FALSE(route(keyEvent(KEY_TAB, SI_MAKE, SI_LCTRL)));
   // The focus is on Tab3 from the loop above and must still be there after the refused key.
   canvas->setCursorOn(false);
   EXPECT_FALSE(route(keyEvent(KEY_TAB, SI_MAKE)));
   EXPECT_STREQ(focus(), "Tab3");
}

TEST_F(CanvasRouting, AcceleratorRunsTheControlsCommandWithEitherControlKey)
{
   // Script globals outlive a test, so the counter has to start from 0 here.
   Con::setIntVariable("$accelerated", 0);
   EXPECT_EQ(canvas->getAcceleratorCount(), 1u);
   EXPECT_TRUE(route(keyEvent(KEY_T, SI_MAKE, SI_RCTRL)));
   EXPECT_TRUE(route(keyEvent(KEY_T, SI_MAKE, SI_LCTRL)));
   // T without a modifier does not match "ctrl t": the event is reported unused and the count
   // below stays at 2.
   EXPECT_FALSE(route(keyEvent(KEY_T, SI_MAKE)));
   EXPECT_EQ(Con::getIntVariable("$accelerated"), 2);
}

TEST_F(CanvasRouting, ClickCountsGrowAndAFarMoveStartsAgain)
{
   // The count is read after the press and before the release, so it is the one the press was
   // given.
   auto click = [&]() {
      route(mouseEvent(2, 256, SI_MAKE));
      const U8 count = canvas->getLastEvent().mouseClickCount;
      route(mouseEvent(2, 256, SI_BREAK, 0.0f));
      return count;
   };
   // Allows 4 in each direction between clicks of one series; the absolute move to x = 10 below
   // goes past that and the count starts again at 1.
   canvas->setDoubleClickMoveBuffer(4, 4);
   EXPECT_EQ(click(), 1);
   EXPECT_EQ(click(), 2);
   MouseMoveEvent move;
   move.xPos = 10;
   move.yPos = 0;
   canvas->processMouseMove(&move);
   EXPECT_EQ(click(), 1);
   // Relative axis moves do not start the count again.
   route(mouseEvent(523, 0, SI_MOVE, 10.0f));
   // The wheel of counting goes on from 1 to 2 although the axis moved by 10, more than the buffer
   // of 4.
   EXPECT_EQ(click(), 2);
}

TEST_F(CanvasRouting, AxisMovesClampToTheCanvasAndTheWheelIsNotUsed)
{
   // A step of 1000 stops at x = 319. A further step of 5 changes nothing, yet it is still
   // reported as used.
   EXPECT_TRUE(route(mouseEvent(523, 0, SI_MOVE, 1000.0f)));
   EXPECT_EQ(canvas->getCursorPos().x, 319);
   EXPECT_TRUE(route(mouseEvent(523, 0, SI_MOVE, 5.0f)));
   EXPECT_EQ(canvas->getCursorPos().x, 319);
   // Nothing in this content takes the wheel, so the event is handed back as unused.
   EXPECT_FALSE(route(mouseEvent(525, 0, SI_MOVE, -120.0f)));
}

TEST_F(CanvasRouting, DialogsStackByLayerAndSurviveANewContent)
{
   Cleanup c{ { "DlgA", "DlgB", "DlgC", "NewContent" } };
   // Pushed as A on layer 2, B on 1 and C on 2. B sorts below A because of its lower layer, while
   // C lands above A because equal layers keep the order of pushing.
   run("new GuiControl(DlgA); new GuiControl(DlgB); new GuiControl(DlgC); new GuiControl(NewContent);"
       "TestCanvas.pushDialog(DlgA, 2); TestCanvas.pushDialog(DlgB, 1); TestCanvas.pushDialog(DlgC, 2);");
   // Lists the canvas children from the bottom up. Each name is followed by a space, so the
   // expected strings end with one.
   auto order = [&]() {
      std::string s;
      for (S32 i = 0; i < canvas->size(); i++)
         s += std::string(canvas->childAt(i)->getName()) + " ";
      return s;
   };
   EXPECT_EQ(order(), "TabContent DlgB DlgA DlgC ");
   run("TestCanvas.setContent(NewContent);");
   EXPECT_EQ(order(), "NewContent DlgB DlgA DlgC ");
   // The replaced content is moved to the GUI group and not deleted, which is why TearDown still
   // has to delete it by name.
   EXPECT_EQ(find<GuiControl>("TabContent")->getGroup(), Sim::getGuiGroup());
   run("TestCanvas.popDialog(DlgA);");
   EXPECT_EQ(order(), "NewContent DlgB DlgC ");
   run("TestCanvas.popLayer(1);");
   EXPECT_EQ(order(), "NewContent DlgC ");
   // A name that finds no control leaves the canvas as it was, with the current content still in
   // place.
   run("TestCanvas.setContent(NoSuchControl);");
   EXPECT_EQ(order(), "NewContent DlgC ");
}
