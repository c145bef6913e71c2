// Action maps from C++: descriptor parsing, key and device names, dispatch through the
// active set.
#include <gtest/gtest.h>

#include "console/console.h"
#include "input/inputTestUtil.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

#include <cstdlib>
#include <string>

namespace
{
   // Key names and characters depend on the keyboard layout, so each test here starts from a
   // freshly built one.
   struct UsLayout : ::testing::Test
   {
      void SetUp() override
      {
         // This must come before the build: libxkbcommon takes its default layout from this
         // variable, and another layout could move the characters the tests look up.
         unsetenv("XKB_DEFAULT_LAYOUT");
         Input::buildKeyboardLayout();
      }
   };

   // The key code travels in objInst, while objType only says that it is a key. The value is 1 for
   // a press and 0 for any other action, so a repeat carries 0 as well.
   InputEvent keyEvent(U32 code, U8 action, U8 modifier = 0)
   {
      InputEvent e;
      e.deviceType = KeyboardDeviceType;
      e.objType = SI_KEY;
      e.objInst = U16(code);
      e.action = action;
      e.modifier = modifier;
      e.fValue = action == SI_MAKE ? 1.0f : 0.0f;
      return e;
   }
}

TEST_F(UsLayout, EventDescriptors)
{
   // A modifier word stands for both its left and right bit: shift is 0x03, ctrl 0x0C and alt
   // 0x30, so all three give 0x3F. Characters name the key alone: "A" and the double quote add no
   // shift bits. In rows with ok false the numbers are placeholders that are not compared.
   const struct { const char* text; bool ok; U32 modifiers; U32 objType; U32 action; } cases[] = {
      {"a", true, 0, SI_KEY, KEY_A},
      {"A", true, 0, SI_KEY, KEY_A},
      {"5", true, 0, SI_KEY, KEY_5},
      {"\"", true, 0, SI_KEY, KEY_APOSTROPHE},
      {"ctrl s", true, 0x0C, SI_KEY, KEY_S},
      {"Shift-CTRL-alt f4", true, 0x3F, SI_KEY, KEY_F4},
      {"cmd-opt x", true, 0xF0, SI_KEY, KEY_X},
      {"bogus-shift a", true, 0x03, SI_KEY, KEY_A},     // unknown modifier words are ignored
      {"space", true, 0, SI_KEY, KEY_SPACE},
      {"doublequote", true, 0, SI_KEY, KEY_APOSTROPHE},
      {"ENTER", true, 0, SI_KEY, KEY_RETURN},
      {"button3", true, 0, SI_BUTTON, KEY_BUTTON0 + 3},
      {"xaxis", true, 0, SI_POV, SI_XAXIS},
      {"dpov2", true, 0, SI_POV, SI_DPOV2},
      {"anykey", true, 0, SI_KEY, KEY_ANYKEY},
      {"super2", false, 0, 0, 0},      // a named character no key of the layout types
      {"nomatch", false, 0, 0, 0},
      {"\x01", false, 0, 0, 0},
      {"shift ", false, 0, 0, 0},
      {"", false, 0, 0, 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      ActionMap::EventDescriptor d;
      // A wrong result ends the whole test, so later rows do not run; the trace names the row that
      // failed.
      ASSERT_EQ(ActionMap::parseEventDescriptor(c.text, &d), c.ok);
      if (!c.ok)
         continue;
      EXPECT_EQ(d.modifiers, c.modifiers);
      EXPECT_EQ(d.objType, c.objType);
      EXPECT_EQ(d.action, c.action);
   }
}

TEST_F(UsLayout, KeyStringsAndPrefixesReadBackAsDescriptors)
{
   const struct { U32 action; const char* text; } cases[] = {
      {KEY_A, "a"}, {KEY_5, "5"}, {KEY_APOSTROPHE, "apostrophe"}, {KEY_BACKSLASH, "backslash"},
      {KEY_SPACE, "space"}, {KEY_RETURN, "return"}, {KEY_F12, "f12"}, {KEY_NUMPAD3, "numpad3"},
      {KEY_BUTTON0 + 1, "button1"}, {SI_ZAXIS, "zaxis"}, {KEY_ANYKEY, "anykey"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      char buf[64];
      ASSERT_TRUE(ActionMap::getKeyString(c.action, buf, sizeof(buf)));
      EXPECT_STREQ(buf, c.text);
      ActionMap::EventDescriptor d;
      // The prefix is put before button and axis names too, and must not change the action that is
      // read back.
      ASSERT_TRUE(ActionMap::parseEventDescriptor((std::string("shift-ctrl ") + buf).c_str(), &d));
      EXPECT_EQ(d.action, c.action);
   }
   char buf[64];
   // 600 stands for a code without a name, which is reported by the return value.
   EXPECT_FALSE(ActionMap::getKeyString(600, buf, sizeof(buf)));

   EXPECT_STREQ(ActionMap::getModifierString(SI_LSHIFT), "shift ");
   // One side's bit is enough to print the word. An alt bit prints as "alt" here, but as "cmd"
   // once opt bits are set too, as in the 0xFF and 0xF0 cases below.
   EXPECT_STREQ(ActionMap::getModifierString(SI_RCTRL | SI_LALT), "ctrl-alt ");
   EXPECT_STREQ(ActionMap::getModifierString(0x40), "opt ");
   EXPECT_STREQ(ActionMap::getModifierString(0xFF), "cmd-shift-ctrl-opt ");
   EXPECT_STREQ(ActionMap::getModifierString(0x30 | 0xC0), "cmd-opt ");
   EXPECT_STREQ(ActionMap::getModifierString(0), "");

   InputEvent e = keyEvent(KEY_Q, SI_MAKE, SI_RSHIFT);
   EXPECT_STREQ(ActionMap::buildKeyTextWithModifiers(&e), "shift q");
   e.objInst = 600;
   // The event still holds the shift bit, yet without a key name the prefix is dropped too.
   EXPECT_STREQ(ActionMap::buildKeyTextWithModifiers(&e), "");

   const struct { U32 type, inst; const char* name; } devices[] = {
      {KeyboardDeviceType, 3, "keyboard"}, {MouseDeviceType, 0, "mouse0"}, {JoystickDeviceType, 2, "joystick2"}};
   for (const auto& d : devices)
   {
      ASSERT_TRUE(ActionMap::getDeviceName(d.type, d.inst, buf, sizeof(buf)));
      EXPECT_STREQ(buf, d.name);
      U32 type, inst;
      ASSERT_TRUE(ActionMap::parseDevice(d.name, &type, &inst));
      // Only the type is compared, because the keyboard's name leaves out its instance: 3 went in
      // and "keyboard" came out.
      EXPECT_EQ(type, d.type);
   }
   EXPECT_FALSE(ActionMap::getDeviceName(UnknownDeviceType, 0, buf, sizeof(buf)));
   U32 type, inst;
   // Case is ignored, and the negative number ends up as instance 0.
   EXPECT_TRUE(ActionMap::parseDevice("MOUSE-4", &type, &inst));
   EXPECT_EQ(inst, 0u);
   EXPECT_FALSE(ActionMap::parseDevice("gamepad", &type, &inst));
}

TEST_F(UsLayout, DeadZonesAndPushOrder)
{
   RecordingDriver driver;
   // The global map is pushed first and so takes index 0. LowMap is pushed again after HighMap,
   // which covers the same key. The key handlers append to $hit, so it records both who ran and
   // how often.
   Con::evaluateScript(
      "function onStick(%v) { $stick = %v; }"
      "function lowKey(%v) { $hit = $hit @ \"low\"; }"
      "function highKey(%v) { $hit = $hit @ \"high\"; }"
      "new ActionMap(GlobalActionMap); GlobalActionMap.push();"
      "new ActionMap(StickMap); StickMap.bind(joystick, \"yaxis\", \"D\", \"-0.1 0.1\", onStick);"
      "new ActionMap(LowMap); LowMap.bind(keyboard, \"k\", lowKey);"
      "new ActionMap(HighMap); HighMap.bind(keyboard, \"k\", highKey);"
      "StickMap.push(); LowMap.push(); HighMap.push(); LowMap.push();");

   InputEvent axis;
   axis.deviceType = JoystickDeviceType;
   // Unlike a key event, an axis event names its axis in objType.
   axis.objType = SI_YAXIS;
   axis.action = SI_MOVE;
   axis.fValue = 0.05f;
   // A starting value no handler would write tells a call with 0 apart from no call at all.
   Con::setGlobalVariable("$stick", "none");
   EXPECT_TRUE(ActionMap::dispatchToActiveMaps(&axis));
   // 0.05 lies inside the -0.1 to 0.1 dead zone: the event is still consumed and the handler is
   // called, but with 0. Outside the zone 0.5 arrives unscaled, not stretched to (0.5 - 0.1) /
   // 0.9.
   EXPECT_STREQ(Con::getGlobalVariable("$stick"), "0");
   axis.fValue = 0.5f;
   EXPECT_TRUE(ActionMap::dispatchToActiveMaps(&axis));
   EXPECT_STREQ(Con::getGlobalVariable("$stick"), "0.5");

   // Index 0 of the active set is the global map, offered separately.
   EXPECT_FALSE(ActionMap::dispatchToGlobalMap(&axis));

   // Pushing a pushed map moves it to the top: LowMap now answers first.
   Con::setGlobalVariable("$hit", "");
   InputEvent k = keyEvent(KEY_K, SI_MAKE);
   EXPECT_TRUE(ActionMap::dispatchToActiveMaps(&k));
   k = keyEvent(KEY_K, SI_BREAK);
   EXPECT_TRUE(ActionMap::dispatchToActiveMaps(&k));
   // One "low" for the press and one for the release; a "high" would mean that HighMap still came
   // first.
   EXPECT_STREQ(Con::getGlobalVariable("$hit"), "lowlow");
   // Once the key is released, no entry for it may remain.
   EXPECT_TRUE(ActionMap::getBreakTable().empty());

   // A repeat is nobody's.
   k = keyEvent(KEY_K, SI_REPEAT);
   EXPECT_FALSE(ActionMap::dispatchToActiveMaps(&k));
   // The maps were created by the script under global names, so they are deleted there too instead
   // of being left for later tests.
   Con::evaluateScript("StickMap.delete(); LowMap.delete(); HighMap.delete(); GlobalActionMap.delete();");
}
