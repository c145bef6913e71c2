// The button family on a canvas without a window: clicks from routed mouse, key and
// accelerator events, radio groups, state, captions, and the image buttons' files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/guiTestUtil.h"
#include "platform/keyCodes.h"

using namespace guitest;

namespace
{
   std::string evalText(const std::string& script) { return Con::evaluateScript(script.c_str()); }

   // The default button is the left one; the hover test passes KEY_BUTTON0 + 1 for a right click.
   // No position is given here, so a click lands wherever the last moveTo left the cursor.
   InputEvent buttonEvent(bool down, U16 button = KEY_BUTTON0)
   {
      return mouseEvent(2, button, down ? SI_MAKE : SI_BREAK, down ? 1.0f : 0.0f);
   }

   /// A small PNG of one colour.
   void writePng(const std::string& path, U8 r, U8 g, U8 b)
   {
      // AnEmptyExtentTakesTheImagesSize expects an extent of exactly 4 by 4, so changing this size
      // means changing that test.
      GBitmap bmp(4, 4);
      for (S32 y = 0; y < 4; y++)
         for (S32 x = 0; x < 4; x++)
         {
            U8* p = bmp.getAddress(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
         }
      FileStream fs;
      // A fatal assertion returns only from this helper. The calling SetUp carries on, though the
      // failure is still recorded against the test.
      ASSERT_TRUE(fs.open(path.c_str(), FileStream::Write));
      ASSERT_TRUE(bmp.savePng(fs));
   }
}

// A canvas without a window holding a push button with sounds, a button with an
// accelerator, and radio groups split over two parents.
class Buttons : public testing::Test
{
protected:
   void SetUp() override
   {
      // The log is a static shared by every button, so entries from an earlier test would
      // otherwise be counted by sounds().
      GuiButtonBaseCtrl::smSoundLog.clear();
      // Definitions come before their users: the sounds name ClickDesc, ButtonProfile names the
      // sounds, and the controls name the profile. Push covers x 0 to 99 and y 0 to 39, so (20,
      // 20) hits it and (200, 250) misses. RadioA, RadioB and RadioPush share group 1 under
      // ButtonContent, RadioC is alone in group 2, and RadioFar is in group 1 under another
      // parent.
      run("datablock AudioDescription(ClickDesc) { volume = 1; };"
          "datablock AudioProfile(DownSound) { filename = \"down.wav\"; description = ClickDesc; };"
          "datablock AudioProfile(OverSound) { filename = \"over.wav\"; description = ClickDesc; };"
          "new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
          "new GuiControlProfile(ButtonProfile) { modal = true; canKeyFocus = true; tab = true;"
          "   soundButtonDown = DownSound; soundButtonOver = OverSound; };"
          "new GuiCanvas(ButtonCanvas);"
          "new GuiControl(ButtonContent) { Extent = \"320 320\";"
          "  new GuiButtonCtrl(Push) { Profile = ButtonProfile; Position = \"0 0\"; Extent = \"100 40\";"
          "     Command = \"$clicks = $clicks + 1;\"; };"
          "  new GuiButtonCtrl(Accel) { Profile = ButtonProfile; Position = \"0 50\"; Extent = \"100 40\";"
          "     Accelerator = \"ctrl k\"; Command = \"$accel = $accel + 1;\"; };"
          "  new GuiRadioCtrl(RadioA) { Position = \"0 100\"; groupNum = 1; };"
          "  new GuiRadioCtrl(RadioB) { Position = \"0 140\"; groupNum = 1; };"
          "  new GuiRadioCtrl(RadioC) { Position = \"0 180\"; groupNum = 2; };"
          "  new GuiButtonCtrl(RadioPush) { Position = \"150 0\"; groupNum = 1; buttonType = RadioButton; };"
          "  new GuiControl(OtherParent) { Position = \"150 100\";"
          "     new GuiRadioCtrl(RadioFar) { groupNum = 1; }; }; };");
      canvas = find<GuiCanvas>("ButtonCanvas");
      // If the script failed to create the canvas, this ends SetUp before the pointer is used, and
      // gtest then skips the test body.
      ASSERT_NE(canvas, nullptr);
      canvas->setContent(find<GuiControl>("ButtonContent"));
      // Console variables outlive a fixture, so both counters start again from zero for each test.
      Con::setIntVariable("$clicks", 0);
      Con::setIntVariable("$accel", 0);
   }
   void TearDown() override
   {
      // Users go before what they use: canvas and content first, then the profiles, then the
      // sounds and the description they share. Each name is looked up again, so an object that is
      // already gone is simply passed over.
      for (const char* n : { "ButtonCanvas", "ButtonContent", "ButtonProfile", "GuiDefaultProfile", "DownSound",
                             "OverSound", "ClickDesc" })
         if (SimObject* obj = Sim::findObject(n))
            obj->deleteObject();
   }
   void moveTo(S32 x, S32 y)
   {
      MouseMoveEvent move;
      move.xPos = x;
      move.yPos = y;
      canvas->processMouseMove(&move);
   }
   // The result tells whether the canvas or a control consumed the event, which the key tests
   // check.
   bool route(const InputEvent& e) { return canvas->routeInputEvent(&e); }
   // Matches by profile pointer, adding 0 or 1 per entry. The log grows until it is cleared, so a
   // count covers everything since SetUp or the last clear in the test.
   size_t sounds(const char* name)
   {
      size_t n = 0;
      for (AudioProfile* p : GuiButtonBaseCtrl::smSoundLog)
         n += p == find<AudioProfile>(name);
      return n;
   }

   // Not owned by the fixture: SetUp finds the script object by name and TearDown deletes it by
   // name.
   GuiCanvas* canvas = nullptr;
};

// The cursor's place at the release decides the click, not the path taken. With Push at 100 by 40,
// (60, 30) and (30, 20) are inside and (200, 250) is outside, so the last case leaves, comes back
// and still counts 1.
TEST_F(Buttons, APressClicksOnlyWhenReleasedOverTheButton)
{
   struct Case
   {
      const char* what;
      std::vector<Point2I> dragPath;  // moves between press and release
      int clicks;
   };
   const Case cases[] = {
      { "still", {}, 1 },
      { "dragged inside", { Point2I(60, 30) }, 1 },
      { "dragged off and released outside", { Point2I(200, 250) }, 0 },
      { "off and back before the release", { Point2I(200, 250), Point2I(30, 20) }, 1 },
   };
   for (const Case& k : cases)
   {
      Con::setIntVariable("$clicks", 0);
      moveTo(20, 20);
      route(buttonEvent(true));
      GuiButtonCtrl* push = find<GuiButtonCtrl>("Push");
      EXPECT_TRUE(push->isPressed()) << k.what;
      for (const Point2I& p : k.dragPath)
         moveTo(p.x, p.y);
      route(buttonEvent(false));
      EXPECT_EQ(Con::getIntVariable("$clicks"), k.clicks) << k.what;
      EXPECT_FALSE(push->isPressed()) << k.what;
      // The mouse capture must end after a release outside as well as inside, or the next case
      // would start with Push still holding the mouse.
      EXPECT_EQ(canvas->getLockedControl(), nullptr) << k.what;
   }
}

TEST_F(Buttons, PressAndHoverPlayTheProfileSounds)
{
   moveTo(20, 20);  // enters: the over sound
   EXPECT_EQ(sounds("OverSound"), 1u);
   route(buttonEvent(true));
   EXPECT_EQ(sounds("DownSound"), 1u);
   EXPECT_EQ(canvas->getFirstResponder(), find<GuiControl>("Push"));  // the profile takes key focus
   moveTo(200, 250);
   moveTo(20, 20);  // back in while captured: pressed again, no over sound
   EXPECT_EQ(sounds("OverSound"), 1u);
   EXPECT_TRUE(find<GuiButtonCtrl>("Push")->isPressed());
   route(buttonEvent(false));
}

// Return or Space going down is consumed and plays the down sound but does not press the button,
// so its release has nothing to click. Only a button already pressed by other means is clicked by
// the key's release.
TEST_F(Buttons, ReturnAndSpaceOnAFocusedButtonSoundButClickOnlyWhenPressed)
{
   struct Case
   {
      U16 key;
      U8 modifier;
      size_t downSounds;
      bool consumed;
   };
   const Case cases[] = {
      { KEY_RETURN, 0, 1, true },
      { KEY_SPACE, 0, 1, true },
      { KEY_RETURN, SI_LSHIFT, 0, false },
      { KEY_A, 0, 0, false },
   };
   GuiButtonCtrl* push = find<GuiButtonCtrl>("Push");
   // Key events reach Push through the first responder, so it needs the focus before any key is
   // routed. ButtonProfile allows this with canKeyFocus.
   push->takeKeyFocus();
   ASSERT_EQ(canvas->getFirstResponder(), push);
   for (const Case& k : cases)
   {
      // Without this clear the Space case would count 2 down sounds, its own and the one from
      // Return.
      GuiButtonBaseCtrl::smSoundLog.clear();
      EXPECT_EQ(route(keyEvent(k.key, SI_MAKE, k.modifier)), k.consumed) << k.key;
      route(keyEvent(k.key, SI_BREAK, k.modifier));
      EXPECT_EQ(sounds("DownSound"), k.downSounds) << k.key;
      EXPECT_EQ(Con::getIntVariable("$clicks"), 0) << k.key;
   }
   // Pressed by the mouse, then Return released: that click runs.
   moveTo(20, 20);
   route(buttonEvent(true));
   // The count must still be 0 after this key press; the click comes from the key's release on the
   // next line.
   route(keyEvent(KEY_RETURN, SI_MAKE));
   EXPECT_TRUE(route(keyEvent(KEY_RETURN, SI_BREAK)));
   EXPECT_EQ(Con::getIntVariable("$clicks"), 1);
   EXPECT_FALSE(push->isPressed());
   route(buttonEvent(false));  // the release finds it no longer pressed
   EXPECT_EQ(Con::getIntVariable("$clicks"), 1);

   // An inactive button swallows every key.
   push->applyActiveState(false);
   // Calls the control directly instead of going through the canvas. The same plain A key was left
   // unconsumed in the table above, while the button was active.
   EXPECT_TRUE(push->onKeyDown(GuiEvent{ 'a', 0, KEY_A }));
}

// The key press only puts the button in its pressed state and the release runs the command.
// Neither the cursor nor the focus is placed beforehand, so the accelerator alone finds the
// button.
TEST_F(Buttons, AnAcceleratorClicksOnItsRelease)
{
   EXPECT_TRUE(route(keyEvent(KEY_K, SI_MAKE, SI_LCTRL)));
   EXPECT_TRUE(find<GuiButtonCtrl>("Accel")->isPressed());
   EXPECT_EQ(Con::getIntVariable("$accel"), 0);
   EXPECT_TRUE(route(keyEvent(KEY_K, SI_BREAK, SI_LCTRL)));
   EXPECT_EQ(Con::getIntVariable("$accel"), 1);
   EXPECT_EQ(canvas->getFirstResponder(), find<GuiControl>("Accel"));  // the profile has tab
}

TEST_F(Buttons, ARadioClickTurnsOffItsGroupUnderTheSameParentOnly)
{
   // RadioPush is set after RadioB in the same group and parent, so it turns RadioB off, giving "0
   // 0 1". RadioPush is a plain button with a radio buttonType, so grouping does not depend on the
   // control's class.
   run("RadioB.setStateOn(true); RadioC.setStateOn(true); RadioPush.setStateOn(true); RadioFar.setStateOn(true);");
   EXPECT_EQ(evalText("return RadioA.getValue() SPC RadioB.getValue() SPC RadioPush.getValue();"), "0 0 1");
   run("RadioB.setActive(false); RadioB.setStateOn(true);");  // inactive: nothing stored
   EXPECT_EQ(evalText("return RadioB.getValue();"), "0");
   // RadioB has to be active to accept the state, and is then deactivated while on. This sets up
   // an inactive sibling that RadioA's click must still clear.
   run("RadioB.setActive(true); RadioB.setStateOn(true); RadioB.setActive(false); RadioA.performClick();");
   // The inactive sibling is turned off too; another group and another parent keep theirs.
   EXPECT_EQ(evalText("return RadioA.getValue() SPC RadioB.getValue() SPC RadioPush.getValue() SPC RadioC.getValue() SPC "
                  "RadioFar.getValue();"),
             "1 0 0 1 1");
}

// Script callbacks stay defined for the rest of the run: the tests that define them use
// a button of their own name.
TEST_F(Buttons, ADeactivatingOnClickStopsTheCommandAndOnAction)
{
   // The callback order is onClick, then the command and onAction. Because onClick makes the
   // button inactive, the later steps are dropped: the counter stays 0 and only "click " is
   // recorded.
   run("ButtonContent.add(new GuiButtonCtrl(Deactivating) { Command = \"$clicks = $clicks + 1;\"; });"
       "function Deactivating::onClick(%this) { $order = $order @ \"click \"; %this.setActive(false); }"
       "function Deactivating::onAction(%this) { $order = $order @ \"action \"; }"
       "$order = \"\"; Deactivating.performClick();");
   EXPECT_EQ(Con::getIntVariable("$clicks"), 0);
   EXPECT_EQ(evalText("return $order;"), "click ");
   // An empty command must not let onAction through either. The second performClick meets an
   // inactive button, so the text stays "click " and does not become "click click ".
   run("Deactivating.setActive(true); Deactivating.Command = \"\"; $order = \"\"; Deactivating.performClick();"
       "Deactivating.setActive(false); Deactivating.performClick();");  // inactive: no click at all
   EXPECT_EQ(evalText("return $order;"), "click ");
   // The object goes away while performClick is still running, so nothing after the callback may
   // use it.
   run("ButtonContent.add(new GuiButtonCtrl(SelfDeleting));"
       "function SelfDeleting::onClick(%this) { %this.delete(); } SelfDeleting.performClick();");
   EXPECT_EQ(find<GuiControl>("SelfDeleting"), nullptr);  // deleted by its own click, nothing ran after
   run("Deactivating.delete();");
}

TEST_F(Buttons, AButtonDeletedByItsCommandOnReleaseIsNotTouchedAgain)
{
   // The command runs from within the handling of the mouse release, so the button disappears
   // while the canvas is still delivering the event to it. The capture must be cleared all the
   // same.
   run("Push.Command = \"Push.delete();\";");
   moveTo(20, 20);
   route(buttonEvent(true));
   route(buttonEvent(false));
   EXPECT_EQ(find<GuiControl>("Push"), nullptr);
   EXPECT_EQ(canvas->getLockedControl(), nullptr);
}

TEST_F(Buttons, MouseEnterAndLeaveCallbacksOnlyWithUseMouseEvents)
{
   // Hover covers x 200 to 299 and y 260 to 299, so (210, 270) is inside and (20, 300) is outside.
   // The first pass runs with useMouseEvents at its default and must add nothing, which is why the
   // final text holds a single "enter ".
   run("ButtonContent.add(new GuiButtonCtrl(Hover) { Profile = ButtonProfile; Position = \"200 260\"; Extent = \"100 40\"; });"
       "function Hover::onMouseEnter(%this) { $hover = $hover @ \"enter \"; }"
       "function Hover::onMouseLeave(%this) { $hover = $hover @ \"leave \"; }"
       "function Hover::onRightClick(%this) { $hover = $hover @ \"right \"; } $hover = \"\";");
   moveTo(210, 270);
   moveTo(20, 300);
   run("Hover.useMouseEvents = true; Hover.setActive(false);");
   moveTo(210, 270);
   EXPECT_TRUE(find<GuiButtonCtrl>("Hover")->isHovered());
   route(buttonEvent(true, KEY_BUTTON0 + 1));
   route(buttonEvent(false, KEY_BUTTON0 + 1));  // right release, even while inactive
   moveTo(20, 300);
   EXPECT_EQ(evalText("return $hover;"), "enter right leave ");
   run("Hover.delete();");
}

TEST_F(Buttons, AnInactiveThreeStateCheckBoxTakesTheMouse)
{
   // With useInactiveState, storing -1 also makes the box inactive, hence "-1 0". A click must
   // still reach it, and moves it to "1 1": on and active again.
   run("new GuiCheckBoxCtrl(Third) { Profile = ButtonProfile; Position = \"200 200\"; Extent = \"100 30\";"
       "   useInactiveState = true; };"
       "ButtonContent.add(Third); Third.setStateOn(-1);");
   EXPECT_EQ(evalText("return Third.getValue() SPC Third.isActive();"), "-1 0");
   moveTo(210, 210);
   route(buttonEvent(true));
   route(buttonEvent(false));
   EXPECT_EQ(evalText("return Third.getValue() SPC Third.isActive();"), "1 1");
   run("Third.delete();");
}

TEST_F(Buttons, WakeReadsTheVariableAndTheTextId)
{
   // Set before the box is added, because adding it to content already on the canvas wakes it, and
   // waking is when the variable is read.
   Con::setGlobalVariable("$wakeState", "1");
   run("new GuiCheckBoxCtrl(WakeBox) { Variable = \"$wakeState\"; text = \"kept\"; textID = \"$noSuchId\"; };"
       "ButtonContent.add(WakeBox);");
   EXPECT_EQ(evalText("return WakeBox.getValue() SPC WakeBox.getText();"), "1 kept");
   // An ID naming an undefined variable is refused as a whole: both the stored textID and the
   // caption keep their earlier values.
   run("WakeBox.setTextID(\"$alsoMissing\");");
   EXPECT_EQ(evalText("return WakeBox.textID SPC WakeBox.getText();"), "$noSuchId kept");
   run("WakeBox.delete();");
}

//-----------------------------------------------------------------------------
// Image buttons
//-----------------------------------------------------------------------------

class ImageButtons : public testing::Test
{
protected:
   void SetUp() override
   {
      // The process ID keeps test programs running at the same time out of each other's directory.
      // Tests within one process share the path, so TearDown removes it each time.
      dir = std::filesystem::temp_directory_path() / ("orvane-buttons-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir);
      // Only the normal and highlight images exist, which forces the other two states to fall
      // back.
      writePng((dir / "b_n.png").string(), 200, 0, 0);
      writePng((dir / "b_h.png").string(), 0, 200, 0);
      // The base name has neither suffix nor extension; the button adds those when it looks for
      // each state's image.
      base = (dir / "b").string();
   }
   void TearDown() override
   {
      std::filesystem::remove_all(dir);
      // Every test in this fixture names its button Bmp, so it has to be gone before the next one
      // is created.
      if (SimObject* obj = Sim::findObject("Bmp"))
         obj->deleteObject();
   }
   std::filesystem::path dir;
   std::string base;
};

TEST_F(ImageButtons, SuffixesFallBackToTheOtherStates)
{
   run("new GuiBitmapButtonCtrl(Bmp);");
   GuiBitmapButtonCtrl* b = find<GuiBitmapButtonCtrl>("Bmp");
   b->setBitmap(base.c_str());
   EXPECT_FALSE(b->getTexture(GuiBitmapButtonCtrl::Normal));  // asleep: only the name
   EXPECT_EQ(std::string(b->getBitmap()), base);
   // Made inactive first so that the check after awaken proves waking changes the state.
   b->applyActiveState(false);
   b->awaken();
   EXPECT_TRUE(b->isActive());  // waking makes it active
   // Reduces a texture's name to its file part, and gives "none" for an empty reference so that a
   // missing image shows up as a readable mismatch.
   auto name = [&](GuiBitmapButtonCtrl::State s) {
      const TextureRef& t = b->getTexture(s);
      return t ? std::filesystem::path(t.getName()).filename().string() : std::string("none");
   };
   EXPECT_EQ(name(GuiBitmapButtonCtrl::Normal), "b_n");
   EXPECT_EQ(name(GuiBitmapButtonCtrl::Highlight), "b_h");
   // Depressed borrows the highlight image, while Inactive below borrows the normal one.
   EXPECT_EQ(name(GuiBitmapButtonCtrl::Depressed), "b_h");
   EXPECT_EQ(name(GuiBitmapButtonCtrl::Inactive), "b_n");
   // Clearing the name while awake must drop the textures at once, without waiting for a sleep and
   // wake.
   b->setBitmap("");
   EXPECT_FALSE(b->getTexture(GuiBitmapButtonCtrl::Highlight));
   b->sleepTree();
}

TEST_F(ImageButtons, NamesOfAnyLengthLoadNothingAndWarnNothingBreaks)
{
   run("new GuiBitmapButtonCtrl(Bmp);");
   GuiBitmapButtonCtrl* b = find<GuiBitmapButtonCtrl>("Bmp");
   b->awaken();
   // Well beyond the usual 4096-byte path limit on Linux, so no file can be opened by this name,
   // yet the control must keep all of it.
   const std::string longName(10000, 'x');
   run("Bmp.setBitmap(\"" + longName + "\");");
   EXPECT_EQ(std::string(b->getBitmap()).size(), 10000u);
   EXPECT_FALSE(b->getTexture(GuiBitmapButtonCtrl::Normal));
   b->sleepTree();

   // Here the name is set before waking, the reverse of the bitmap button above, so both orders
   // are covered.
   run("new GuiIconButtonCtrl(Icon); Icon.setBitmap(\"" + longName + "\");");
   GuiIconButtonCtrl* icon = find<GuiIconButtonCtrl>("Icon");
   icon->awaken();
   EXPECT_FALSE(icon->getIconTexture());
   EXPECT_GT(evalText("return Icon.iconBitmap;").size(), 10000u);  // made absolute, not cut
   icon->sleepTree();
   run("Icon.delete();");
}

TEST_F(ImageButtons, AnEmptyExtentTakesTheImagesSize)
{
   // A zero MinExtent ensures no minimum can hold the final size above 4 by 4.
   run("new GuiBitmapButtonCtrl(Bmp) { MinExtent = \"0 0\"; };");
   GuiBitmapButtonCtrl* b = find<GuiBitmapButtonCtrl>("Bmp");
   b->setBitmap(base.c_str());
   b->awaken();
   // Writes the bounds directly, after waking has loaded the images, so that afterInspectorApply
   // finds an empty extent and a size to fill it with.
   b->mBounds.extent.set(0, 0);
   b->afterInspectorApply();
   EXPECT_EQ(b->getExtent(), Point2I(4, 4));
   b->sleepTree();
}
