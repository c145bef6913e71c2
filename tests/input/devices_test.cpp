// Input devices without a display: the keyboard layout, the window layer's key, button
// and wheel records, the cursor stack, and joysticks read through the device manager.
#include <gtest/gtest.h>

#include "console/console.h"
#include "input/inputTestUtil.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "platform/platformWindow.h"

#include <SDL.h>
#include <cstdlib>
#include <string>

// Feeds the input layer raw state and compares what comes out of it. The layout and scan code
// tests query lookup tables directly, while the window and joystick tests collect posted events in
// a RecordingDriver and read them back as typed records. The keyboard layout, the cursor stack and
// the device manager are process-wide, so tests that change them put them back or shut them down
// before ending. Joystick state goes in through SDL's virtual device and reaches the driver when
// Input::process polls it.
TEST(KeyboardLayout, UsLayoutGivesCharactersByColumn)
{
   // The variable is read when the layout is built, so a value set in the user's shell would
   // change every character expected below.
   unsetenv("XKB_DEFAULT_LAYOUT");
   Input::buildKeyboardLayout();
   EXPECT_EQ(Input::getKeyCode('a'), U32(KEY_A));
   EXPECT_EQ(Input::getKeyCode('A'), U32(KEY_A));
   // The quote sits in the shifted column of the apostrophe key, so the reverse lookup has to
   // search beyond column 0.
   EXPECT_EQ(Input::getKeyCode('"'), U32(KEY_APOSTROPHE));
   EXPECT_EQ(Input::getKeyCode(0x20AC), 0u);   // no key types the euro sign on a US layout
   EXPECT_EQ(Input::getAscii(KEY_1, 0), '1');
   EXPECT_EQ(Input::getAscii(KEY_1, 1), '!');
   EXPECT_EQ(Input::getAscii(KEY_SPACE, 0), ' ');
   // A key without a character gives 0, the same answer as a code outside the table.
   EXPECT_EQ(Input::getAscii(KEY_F1, 0), 0);
   EXPECT_EQ(Input::getAscii(KEY_BUTTON0, 0), 0);   // above the layout's key codes
}

TEST(KeyboardLayout, GermanLayoutSwapsYZAndFlagsDeadKeys)
{
   // The last argument, 1, overwrites a value that is already set. The new layout takes effect at
   // the rebuild on the next line.
   setenv("XKB_DEFAULT_LAYOUT", "de", 1);
   Input::buildKeyboardLayout();
   EXPECT_EQ(Input::getAscii(KEY_Y, 0), 'z');
   EXPECT_EQ(Input::getAscii(KEY_Z, 0), 'y');
   EXPECT_EQ(Input::getAscii(KEY_Q, 2), '@');             // AltGr layer
   EXPECT_EQ(Input::getAscii(KEY_TILDE, 0), '^');         // a dead circumflex
   EXPECT_TRUE(Input::isDeadKey(KEY_TILDE, 0));
   EXPECT_FALSE(Input::isDeadKey(KEY_A, 0));
   // Key codes name positions, not characters: the key called KEY_Y types z here, and the reverse
   // lookup must agree with getAscii.
   EXPECT_EQ(Input::getKeyCode('z'), U32(KEY_Y));
   // The built layout is global. Without this rebuild later tests would run with the German one.
   unsetenv("XKB_DEFAULT_LAYOUT");
   Input::buildKeyboardLayout();
}

TEST(KeyTables, ScanCodesTranslateBothWays)
{
   // Left and right variants and keypad keys need codes of their own, or the way back would return
   // the wrong twin. Zero is listed because SDL numbers it after 9, so it cannot be computed as an
   // offset below 1.
   const struct { U32 scancode; U32 key; } cases[] = {
      {SDL_SCANCODE_A, KEY_A}, {SDL_SCANCODE_0, KEY_0}, {SDL_SCANCODE_1, KEY_1},
      {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
      {SDL_SCANCODE_RSHIFT, KEY_RSHIFT}, {SDL_SCANCODE_RALT, KEY_RALT},
      {SDL_SCANCODE_NONUSBACKSLASH, KEY_OEM_102}, {SDL_SCANCODE_F24, KEY_F24},
      {SDL_SCANCODE_GRAVE, KEY_TILDE}, {SDL_SCANCODE_KP_0, KEY_NUMPAD0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.scancode);
      EXPECT_EQ(Input::translateScanCode(c.scancode), c.key);
      EXPECT_EQ(Input::keyToScanCode(c.key), c.scancode);
   }
   EXPECT_EQ(Input::translateScanCode(SDL_SCANCODE_AUDIOPLAY), 0u);   // unknown: 0
   // This lies far beyond SDL's scan code range, so the lookup has to check the bound before it
   // indexes a table.
   EXPECT_EQ(Input::translateScanCode(100000), 0u);
}

namespace
{
   // A new fixture is built for each test, so the records start empty and index 0 is the test's
   // own first event.
   struct WindowRecords : ::testing::Test
   {
      RecordingDriver driver;
   };
}

TEST_F(WindowRecords, ModifierKeysCarryNoModifiersButSetThemForLaterKeys)
{
   // The layer remembers the control key from its make to its break. The three B events in between
   // carry SI_RCTRL, and the B after the release carries 0 again.
   Platform::postKeyEvent(KEY_RCONTROL, true, false, 0);
   Platform::postKeyEvent(KEY_B, true, false, 2);
   Platform::postKeyEvent(KEY_B, true, true, 2);
   Platform::postKeyEvent(KEY_B, false, false, 2);
   Platform::postKeyEvent(KEY_RCONTROL, false, false, 0);
   Platform::postKeyEvent(KEY_B, true, false, 'b');
   const auto ev = driver.inputs();
   // An assertion that stops the test, since the loop below would index past the end of a shorter
   // list.
   ASSERT_EQ(ev.size(), 6u);
   const struct { U16 inst; U8 action; U8 modifier; F32 value; } want[] = {
      {KEY_RCONTROL, SI_MAKE, 0, 1.0f}, {KEY_B, SI_MAKE, SI_RCTRL, 1.0f},
      {KEY_B, SI_REPEAT, SI_RCTRL, 1.0f}, {KEY_B, SI_BREAK, SI_RCTRL, 0.0f},
      {KEY_RCONTROL, SI_BREAK, 0, 0.0f}, {KEY_B, SI_MAKE, 0, 1.0f},
   };
   for (size_t i = 0; i < 6; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(ev[i].objInst, want[i].inst);
      EXPECT_EQ(ev[i].action, want[i].action);
      EXPECT_EQ(ev[i].modifier, want[i].modifier);
      EXPECT_EQ(ev[i].fValue, want[i].value);
   }
   // Pairs the last press with its release. It comes after ev was copied, so the six compared
   // records are unaffected.
   Platform::postKeyEvent(KEY_B, false, false, 'b');
}

TEST_F(WindowRecords, WheelNeedsAWholeNotch)
{
   // Small deltas are dropped, not saved up. With a running sum, 60 - 119 + 120 - 240 would give a
   // single record of -120, but the test expects 120 and -240 unchanged, the double notch in one
   // record.
   for (S32 delta : {60, -119, 120, -240})
      Platform::postMouseWheel(delta);
   const auto ev = driver.inputs();
   ASSERT_EQ(ev.size(), 2u);
   EXPECT_EQ(ev[0].objType, SI_ZAXIS);
   EXPECT_EQ(ev[0].fValue, 120.0f);
   EXPECT_EQ(ev[1].fValue, -240.0f);
}

TEST_F(WindowRecords, ImeCharactersArriveAsMakeAndBreak)
{
   // Each character becomes two records, so ev[0] and ev[1] belong to the first and ev[2] and
   // ev[3] to the second. An ordinary character has no key and travels in ascii with instance 0,
   // while 8 is turned into the backspace key.
   Platform::postImeChar(0xE9);
   Platform::postImeChar(8);
   const auto ev = driver.inputs();
   ASSERT_EQ(ev.size(), 4u);
   EXPECT_EQ(ev[0].ascii, 0xE9);
   EXPECT_EQ(ev[0].objInst, 0);
   EXPECT_EQ(ev[0].action, SI_MAKE);
   EXPECT_EQ(ev[1].action, SI_BREAK);
   EXPECT_EQ(ev[2].objInst, KEY_BACKSPACE);
   EXPECT_EQ(ev[3].fValue, 0.0f);
}

TEST(CursorStack, UnknownNamesShowTheArrowAndTheLastEntryStays)
{
   Input::init();
   EXPECT_EQ(Input::getCurrentCursorId(), 0);
   EXPECT_EQ(Input::getCursorIdByName("resizevert"), 3);
   EXPECT_EQ(Input::getCursorIdByName("ibeam"), 6);
   // An unknown name shows the arrow but still takes a place on the stack. That is why one pop
   // brings back 7 and not the entry below it.
   Con::evaluateScript("inputPushCursor(\"ResizeNESW\"); inputPushCursor(\"NoSuchCursor\");");
   EXPECT_EQ(Input::getCurrentCursorId(), 0);
   Con::evaluateScript("inputPopCursor();");
   EXPECT_EQ(Input::getCurrentCursorId(), 7);
   // The first pop removes 7 and the other two find just the bottom entry, which must survive
   // them.
   Con::evaluateScript("inputPopCursor(); inputPopCursor(); inputPopCursor();");
   EXPECT_EQ(Input::getCurrentCursorId(), 0);
   Input::destroy();
}

TEST(Clipboard, WithoutADisplayIsEmptyAndRefuses)
{
   // The result is an empty string and not null, a difference EXPECT_STREQ would report.
   EXPECT_STREQ(Platform::readClipboardText(), "");
   EXPECT_FALSE(Platform::writeClipboardText("text"));
}

namespace
{
   /// A virtual joystick with 3 axes, 4 buttons and 2 hats, read through the manager.
   struct Joystick : ::testing::Test
   {
      // As a member it outlives TearDown, so events posted while Input shuts down still have a
      // receiver.
      RecordingDriver driver;
      S32 index = -1;
      // Stays null if SetUp stops early. TearDown runs in that case too and tests it before
      // closing.
      SDL_Joystick* handle = nullptr;

      void SetUp() override
      {
         ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
         // Attached before Input starts, so the device is already present whenever the manager
         // looks for joysticks.
         index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 2);
         ASSERT_GE(index, 0);
         Input::init();
         handle = SDL_JoystickOpen(index);
         ASSERT_NE(handle, nullptr);
         Con::setBoolVariable("$enableDirectInput", true);
         Con::evaluateScript("activateDirectInput();");
         // The count includes the function's own name, hence 1 for a call without arguments.
         ASSERT_STREQ(Con::executeFunctionArgs(1, "enableJoystick"), "1");
         Input::process();   // the first read sets the starting state
         driver.records.clear();
      }

      void TearDown() override
      {
         // Undoes SetUp from the inside out: the handle and the manager let go of the device
         // before it is detached and SDL's subsystem ends.
         if (handle)
            SDL_JoystickClose(handle);
         Input::destroy();
         SDL_JoystickDetachVirtual(index);
         SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
         Con::setBoolVariable("$enableDirectInput", false);
      }

      // Polls once and returns the records of that poll alone. An objType of 0 returns every input
      // record.
      std::vector<InputEvent> step(U16 objType)
      {
         driver.records.clear();
         Input::process();
         return driver.inputs(objType);
      }
   };
}

TEST_F(Joystick, HatsBreakOldDirectionsBeforeMakingNewOnes)
{
   SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_UP);
   auto ev = step(SI_POV);
   ASSERT_EQ(ev.size(), 1u);
   EXPECT_EQ(ev[0].objInst, SI_UPOV);
   EXPECT_EQ(ev[0].action, SI_MAKE);
   EXPECT_EQ(ev[0].deviceType, JoystickDeviceType);

   // The hat jumps from up to right without passing the centre. The break comes first, so a
   // listener does not see both directions held.
   SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHT);
   ev = step(SI_POV);
   ASSERT_EQ(ev.size(), 2u);
   EXPECT_EQ(ev[0].objInst, SI_UPOV);
   EXPECT_EQ(ev[0].action, SI_BREAK);
   EXPECT_EQ(ev[0].fValue, 0.0f);
   EXPECT_EQ(ev[1].objInst, SI_RPOV);
   EXPECT_EQ(ev[1].action, SI_MAKE);

   EXPECT_TRUE(step(SI_POV).empty());   // no change, nothing

   // The second hat reports through its own instances, and the first, still held right, adds no
   // record.
   SDL_JoystickSetVirtualHat(handle, 1, SDL_HAT_DOWN);
   ev = step(SI_POV);
   ASSERT_EQ(ev.size(), 1u);
   EXPECT_EQ(ev[0].objInst, SI_DPOV2);
}

TEST_F(Joystick, AxesSpanMinusOneToOneAndButtonsPostChanges)
{
   // Each raw value differs from the one before, starting from rest at 0... the middle one returns
   // there, so each step posts one move. The tolerance covers the uneven range, as 32767 / 32768
   // is 0.99997.
   const struct { S16 raw; F32 value; } cases[] = {{-32768, -1.0f}, {0, 0.0f}, {32767, 1.0f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.raw);
      SDL_JoystickSetVirtualAxis(handle, 0, c.raw);
      const auto ev = step(SI_XAXIS);
      ASSERT_EQ(ev.size(), 1u);
      EXPECT_EQ(ev[0].action, SI_MOVE);
      EXPECT_NEAR(ev[0].fValue, c.value, 1e-4);
   }
   SDL_JoystickSetVirtualButton(handle, 2, SDL_PRESSED);
   auto ev = step(SI_BUTTON);
   ASSERT_EQ(ev.size(), 1u);
   EXPECT_EQ(ev[0].objInst, KEY_BUTTON0 + 2);
   EXPECT_EQ(ev[0].action, SI_MAKE);
   EXPECT_TRUE(step(SI_BUTTON).empty());

   // The answer is the axis count and then the names, separated by tabs. Index 1 has no joystick
   // and gives an empty string.
   EXPECT_STREQ(Con::executeFunctionArgs(2, "getJoystickAxes", "0"), "3\tX\tY\tZ");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "getJoystickAxes", "1"), "");
   EXPECT_STREQ(Con::executeFunctionArgs(1, "isJoystickDetected"), "1");
}

TEST_F(Joystick, SuspendedDevicesPostNothingAndResumeAsTheyWere)
{
   Input::suspendDirectInput();
   SDL_JoystickSetVirtualButton(handle, 0, SDL_PRESSED);
   EXPECT_TRUE(step(0).empty());
   Input::resumeDirectInput();
   EXPECT_TRUE(Input::isDirectInputActive());
   // The press made during suspension enters the state here. The release that follows can then be
   // seen as a change and post a break.
   step(0);   // the first read after acquiring sets the state again
   SDL_JoystickSetVirtualButton(handle, 0, SDL_RELEASED);
   const auto ev = step(SI_BUTTON);
   ASSERT_EQ(ev.size(), 1u);
   EXPECT_EQ(ev[0].action, SI_BREAK);
}
