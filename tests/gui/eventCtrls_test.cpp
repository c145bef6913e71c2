// The event and notification controls on a canvas without a window: script notifications
// and their switches, raw input reports, mouse callbacks with the mouse lock, the help
// bubble and the vector field's swirl.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/consoleObject.h"
#include "gui/core/guiCanvas.h"
#include "gui/utility/guiBubbleTextCtrl.h"
#include "gui/utility/guiInputCtrl.h"
#include "gui/utility/guiMouseEventCtrl.h"
#include "gui/utility/guiVectorFieldCtrl.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"
#include "sim/actionMap.h"

namespace
{
   using guitest::eval;
   using guitest::find;
   using guitest::keyEvent;

   // Runs each test against a canvas and an empty $log string. show() puts controls on the canvas,
   // script callbacks append their arguments through the script function log(), and the test
   // compares the whole string, so a missing, extra or reordered callback fails as surely as a
   // wrong argument. Mouse and input handlers are mostly called directly on the control, with
   // hand-made events.
   class EventCtrls : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // The profile is created first so that it exists before the canvas and the controls that
         // come later.
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(EventCanvas);"
              "$log = \"\";"
              "function log(%text) { $log = $log @ %text @ \";\"; }");
         canvas = find<GuiCanvas>("EventCanvas");
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         // The canvas goes before the content and the profiles last. Some names exist only in some
         // tests; a name that is not found is skipped.
         for (const char* n : { "EventCanvas", "EventContent", "GuiDefaultProfile", "FocusProfile", "GuiInputCtrlProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      void show(const std::string& controls, const std::string& functions = "")
      {
         // The callback definitions run ahead of the object creation in the same script, so a
         // notification raised while the tree is being built would already find its method.
         eval(functions + "new GuiControl(EventContent) { Extent = \"320 320\"; " + controls + " };");
         canvas->setContent(find<GuiControl>("EventContent"));
      }
      static std::string log() { return Con::getGlobalVariable("$log"); }
      static InputEvent key(U16 code, U8 action, U8 modifier = 0)
      {
         InputEvent e = keyEvent(code, action, modifier);
         e.objType = SI_KEY;
         return e;
      }

      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(EventCtrls, NotifyCallbacksNeedTheSwitchAndTheMethod)
{
   // Both controls in this test take the first responder in turn, so they share a profile that
   // allows key focus.
   eval("new GuiControlProfile(FocusProfile) { canKeyFocus = 1; };");
   show("new GuiScriptNotifyCtrl(Notify) { Profile = FocusProfile; Extent = \"100 100\"; onChildAdded = 1; onChildRemoved = 1; onResize = 1;"
        "  onChildResized = 1; onParentResized = 0; onGainFirstResponder = 1; onLoseFirstResponder = 1; };"
        "new GuiControl(Other) { Profile = FocusProfile; Extent = \"10 10\"; };",
        "function Notify::onChildAdded(%this, %id) { log(\"added\" SPC (%id == $childId)); }"
        "function Notify::onChildRemoved(%this, %id) { log(\"removed\" SPC (%id == $childId)); }"
        "function Notify::onChildResized(%this, %id) { log(\"childResized\"); }"
        "function Notify::onParentResized(%this) { log(\"parentResized\"); }"
        "function Notify::onGainFirstResponder(%this) { log(\"gain\"); }"
        "function Notify::onLoseFirstResponder(%this) { log(\"lose\"); }");
   // $childId is set before the add, because the callback runs inside add() and compares against
   // it; set afterwards, the entry would read "added 0".
   eval("$child = new GuiControl() { Extent = \"5 5\"; }; $childId = $child.getId(); Notify.add($child);");
   EXPECT_EQ(log(), "added 1;");
   // onResize is switched on but has no method; onParentResized has a method but is off.
   eval("$log = \"\"; Notify.resize(0, 0, 50, 50); EventContent.resize(0, 0, 300, 300);");
   EXPECT_EQ(log(), "");
   // Deleting a child that is still inside Notify counts as a removal, and the callback still
   // receives its id.
   eval("$child.resize(0, 0, 8, 8); $child.delete();");
   EXPECT_EQ(log(), "childResized;removed 1;");
   // Moving the focus to Other is what makes Notify lose it; Other has no callbacks and logs
   // nothing.
   eval("$log = \"\"; Notify.makeFirstResponder(1); Other.makeFirstResponder(1);");
   EXPECT_EQ(log(), "gain;lose;");
}

TEST_F(EventCtrls, InputReportsKeysWithModifiersAndModifiersOnRelease)
{
   // The input control takes the profile of that name by itself.
   eval("new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = 1; };");
   show("new GuiInputCtrl(Input) { Extent = \"320 320\"; };",
        "function Input::onInputEvent(%this, %device, %key, %down) { log(%device @ \",\" @ %key @ \",\" @ %down); }");
   GuiInputCtrl* input = find<GuiInputCtrl>("Input");
   // The test asks for neither focus nor capture; both are in place once show() has set the
   // content.
   EXPECT_TRUE(input->hasKeyFocus());
   EXPECT_TRUE(input->hasMouseCapture());

   InputEvent joyDown;
   joyDown.deviceType = JoystickDeviceType;
   // Device instance 1 and the fourth button, KEY_BUTTON0 + 3, appear in the log as "joystick1"
   // and "button3".
   joyDown.deviceInst = 1;
   joyDown.objType = SI_BUTTON;
   joyDown.objInst = KEY_BUTTON0 + 3;
   joyDown.action = SI_MAKE;
   InputEvent joyUp = joyDown;
   joyUp.action = SI_BREAK;
   InputEvent move;
   move.deviceType = MouseDeviceType;
   move.objType = SI_XAXIS;
   move.action = SI_MOVE;

   // The steps run in order on one control. The three handled ones are also the three that log: A
   // pressed with shift held, shift released, and the joystick button pressed. Pressing shift
   // alone is silent, as are the repeat and release of A.
   struct Step
   {
      InputEvent event;
      bool handled;
   } steps[] = {
      { key(KEY_LSHIFT, SI_MAKE, SI_LSHIFT), false },
      { key(KEY_A, SI_MAKE, SI_LSHIFT), true },
      { key(KEY_A, SI_REPEAT, SI_LSHIFT), false },
      { key(KEY_A, SI_BREAK, SI_LSHIFT), false },
      { key(KEY_LSHIFT, SI_BREAK), true },
      { joyDown, true },
      { joyUp, false },
      { move, false },
   };
   for (const Step& s : steps)
      EXPECT_EQ(input->onInputEvent(s.event), s.handled) << s.event.objInst;
   // The expected key text comes from ActionMap, so the test does not fix how a modifier prefix is
   // spelled.
   const InputEvent shiftA = key(KEY_A, SI_MAKE, SI_LSHIFT);
   EXPECT_EQ(log(), std::string("keyboard,") + ActionMap::buildKeyTextWithModifiers(&shiftA) +
                       ",1;keyboard,lshift,0;joystick1,button3,1;");
   // Through the canvas: the focused control takes what it reports.
   EXPECT_TRUE(canvas->routeInputEvent(&joyDown));

   // Asleep it lets the mouse and the key focus go.
   eval("Input.delete();");
   // A deleted control must not stay behind as the canvas's first responder.
   EXPECT_EQ(canvas->getFirstResponder(), nullptr);
}

TEST_F(EventCtrls, MouseCallbacksGetModifiersCanvasPointAndClickCount)
{
   // Pad lies at 20 30, yet a press at 40 50 is logged as 40 50 and not as 20 20: scripts get the
   // canvas point.
   show("new GuiMouseEventCtrl(Pad) { Position = \"20 30\"; Extent = \"100 100\"; lockMouse = 1; };",
        "function Pad::onMouseDown(%this, %mod, %pt, %n) { log(\"down\" SPC %mod SPC %pt SPC %n); }"
        "function Pad::onRightMouseUp(%this, %mod, %pt, %n) { log(\"rup\" SPC %mod SPC %pt SPC %n); }");
   // SHIFT and CTRL each combine two bits. The left control key alone arrives as 4, one bit of 12,
   // so a script has to test with a mask and not for equality.
   EXPECT_STREQ(eval("return $EventModifier::SHIFT SPC $EventModifier::CTRL SPC $EventModifier::RALT;"), "3 12 32");
   GuiMouseEventCtrl* pad = find<GuiMouseEventCtrl>("Pad");
   GuiEvent e;
   e.mousePoint.set(40, 50);
   e.modifier = SI_LCTRL;
   e.mouseClickCount = 2;
   pad->onMouseDown(e);
   EXPECT_TRUE(pad->hasMouseCapture());
   pad->onMouseMove(e);   // no script method: nothing
   // Releasing the button ends the mouse lock even though Pad has no onMouseUp method.
   pad->onMouseUp(e);
   EXPECT_FALSE(pad->hasMouseCapture());
   e.modifier = 0;
   e.mouseClickCount = 1;
   pad->onRightMouseUp(e);
   EXPECT_EQ(log(), "down 4 40 50 2;rup 0 40 50 1;");
}

TEST_F(EventCtrls, TheBubbleOpensOnAPressAndClosesOnTheNext)
{
   show("new GuiBubbleTextCtrl(Bubble) { Position = \"10 10\"; Extent = \"100 20\"; text = \"Help text\"; };");
   GuiBubbleTextCtrl* bubble = find<GuiBubbleTextCtrl>("Bubble");
   // The open bubble is one more child of the canvas, so the test compares with the count taken
   // before the press.
   const S32 before = canvas->size();
   GuiEvent e;
   e.mousePoint.set(15, 15);
   bubble->onMouseDown(e);
   EXPECT_TRUE(bubble->isBubbleOpen());
   EXPECT_EQ(canvas->size(), before + 1);
   EXPECT_TRUE(bubble->hasMouseCapture());
   bubble->onMouseDown(e);
   EXPECT_FALSE(bubble->isBubbleOpen());
   EXPECT_EQ(canvas->size(), before);
   EXPECT_FALSE(bubble->hasMouseCapture());
}

TEST_F(EventCtrls, TheSwirlTurnsCoordinatesByDistanceFromTheCentre)
{
   show("new GuiVectorFieldCtrl(Field) { Extent = \"64 64\"; };");
   GuiVectorFieldCtrl* field = find<GuiVectorFieldCtrl>("Field");
   // The resize comes before the grid is read, so the 16 by 21 points belong to the 80 by 80
   // extent.
   eval("Field.resize(0, 0, 80, 80);");
   const VectorField* vf = field->getVectorField();
   ASSERT_NE(vf, nullptr);
   EXPECT_EQ(vf->getSize(), Point2I(16, 21));
   // Point (8, 10) lies half a row from the centre (8, 10.5): theta = 0.5 pi / 64.
   const Point2F p = vf->getTexCoords()[10 * 16 + 8];
   // Indices run 0 to 15 across and 0 to 20 down, hence the divisors. Here u0 is about 0.033 and
   // v0 is 0.
   const F32 u0 = 8.0f / 15.0f - 0.5f, v0 = 10.0f / 20.0f - 0.5f;
   const F64 t = 0.5 * M_PI / 64.0;
   const F32 u1 = F32(u0 * std::cos(t) - v0 * std::sin(t));
   // This line takes the already turned u1 and not u0, so the two lines cannot be swapped.
   const F32 v1 = F32(u1 * std::sin(t) + v0 * std::cos(t));
   EXPECT_FLOAT_EQ(p.x, u1 + 0.5f);
   EXPECT_FLOAT_EQ(p.y, v1 + 0.5f);
}
