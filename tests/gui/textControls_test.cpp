// Labels, the line editor, sliders and the spinner on a canvas without a window, driven by
// synthetic key and mouse events.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiSliderCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiClock.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // A canvas whose content holds one editor (key focus), a label, a slider and a spinner.
   class TextControls : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // EditProfile allows key focus, which makeEditor() relies on. DigitsProfile and
         // SizedProfile copy it and change just what their tests need.
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiControlProfile(EditProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; canKeyFocus = true; tab = true; };"
              "new GuiControlProfile(DigitsProfile : EditProfile) { numbersOnly = true; };"
              "new GuiControlProfile(SizedProfile : EditProfile) { autoSizeWidth = true; autoSizeHeight = true; };"
              "new GuiCanvas(TextCanvas);");
         canvas = find<GuiCanvas>("TextCanvas");
         ASSERT_NE(canvas, nullptr);
      }
      void TearDown() override
      {
         // The controls go before the profiles they use, and the profiles derived from EditProfile
         // are separate objects that need deleting too.
         for (const char* n : { "TextCanvas", "TextContent", "EditProfile", "DigitsProfile", "SizedProfile",
                                "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
         // The pinned time is process-wide and would otherwise carry over into the next test.
         GuiClock::unpin();
      }

      /// Makes the content from the controls' script and gives the editor "Edit" key focus.
      GuiTextEditCtrl* makeEditor(const std::string& fields, const char* profile = "EditProfile")
      {
         eval(std::string("new GuiControl(TextContent) { Extent = \"320 320\";"
                          "  new GuiTextEditCtrl(Edit) { Profile = ") + profile +
              "; Position = \"10 10\"; Extent = \"200 24\"; " + fields + " }; };");
         // The content must be on the canvas before the editor asks for focus, since the canvas
         // holds the first responder.
         canvas->setContent(find<GuiControl>("TextContent"));
         GuiTextEditCtrl* edit = find<GuiTextEditCtrl>("Edit");
         edit->takeKeyFocus();
         // EXPECT rather than ASSERT, because gtest's fatal checks can be used only in functions
         // returning void.
         EXPECT_EQ(canvas->getFirstResponder(), edit);
         return edit;
      }

      // Sends a key press through the canvas as a device would, so the routing to the focused
      // control is tested along with the editor. No release follows. Editing keys carry ascii 0,
      // and characters without a key code carry code 0.
      void key(U16 code, U8 modifier = 0, U16 ascii = 0)
      {
         InputEvent e;
         e.deviceType = KeyboardDeviceType;
         e.objType = 1;
         e.objInst = code;
         e.action = SI_MAKE;
         e.modifier = modifier;
         e.ascii = ascii;
         e.fValue = 1.0f;
         canvas->routeInputEvent(&e);
      }
      /// Types the characters; "\n" is Return, "<" Backspace.
      void type(const char* text)
      {
         // Lower-case letters get their key code as well as the character; digits, minus and the
         // rest arrive as characters with code 0. The U8 cast keeps a byte above 127 from being
         // sign-extended into a different character.
         for (const char* p = text; *p; p++)
            if (*p == '\n')
               key(KEY_RETURN, 0, 13);
            else if (*p == '<')
               key(KEY_BACKSPACE, 0, 8);
            else
               key(*p >= 'a' && *p <= 'z' ? U16(KEY_A + (*p - 'a')) : 0, 0, U16(U8(*p)));
      }
      std::string text() { return eval("return Edit.getText();"); }

      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(TextControls, HistoryKeepsTheNewestEntriesAndWalksThemBothWays)
{
   // Room for three entries, so storing "d" pushes out "a".
   makeEditor("historySize = 3;");
   // Return keeps the text; a second Return on "d" adds no entry. Ctrl+U empties the field.
   for (const char* entry : { "a\n", "b\n", "c\n", "d\n\n" })
   {
      type(entry);
      // Without emptying the field the next entry would be typed behind the previous one.
      key(KEY_U, SI_LCTRL);
   }
   // The history holds b, c and d. The fourth Up has nothing older to show and stays on b.
   const char* up[] = { "d", "c", "b", "b" };
   for (const char* want : up)
   {
      key(KEY_UP);
      EXPECT_EQ(text(), want);
   }
   // Going down from b passes c and d, and one step past the newest entry gives an empty field.
   const char* down[] = { "c", "d", "" };
   for (const char* want : down)
   {
      key(KEY_DOWN);
      EXPECT_EQ(text(), want);
   }
   // An edited text is kept before walking back.
   type("e");
   // Up stores the typed "e" as the newest entry before it shows "d", which is why Down can bring
   // "e" back.
   key(KEY_UP);
   EXPECT_EQ(text(), "d");
   key(KEY_DOWN);
   EXPECT_EQ(text(), "e");
}

TEST_F(TextControls, SecondUndoRedoes)
{
   makeEditor("");
   // The last edit is the Backspace that turned "ab" into "a".
   type("ab<");
   EXPECT_EQ(text(), "a");
   key(KEY_Z, SI_LCTRL);
   EXPECT_EQ(text(), "ab");
   // Undo swaps the text with the saved one, so a second undo returns to "a" instead of going
   // further back. The right Ctrl key counts as well as the left.
   key(KEY_Z, SI_RCTRL);
   EXPECT_EQ(text(), "a");
}

TEST_F(TextControls, DigitsOnlyTakesAMinusOnlyFirstAndOnce)
{
   makeEditor("", "DigitsProfile");
   // The minus comes after the 1 and the x is no digit, so both are refused and 1, 2 and 3 remain.
   type("1-2x3");
   EXPECT_EQ(text(), "123");
   key(KEY_HOME);
   type("-");
   EXPECT_EQ(text(), "-123");
   key(KEY_HOME);
   // The caret is in front, but the text already starts with a minus, so a second one is refused.
   type("-");
   EXPECT_EQ(text(), "-123");
   // Overwriting the first character with a minus is allowed.
   key(KEY_DELETE);
   // Delete removed the minus and left "123" with the caret in front. In overwrite mode the new
   // minus replaces the 1, giving "-23".
   key(KEY_INSERT);
   type("-");
   EXPECT_EQ(text(), "-23");
}

TEST_F(TextControls, MaxLengthRefusesTypingButASelectionIsReplaced)
{
   GuiTextEditCtrl* edit = makeEditor("maxLength = 3;");
   // The fourth character exceeds the limit and is dropped.
   type("abcd");
   EXPECT_EQ(text(), "abc");
   key(KEY_HOME);
   type("x");  // insert mode at the limit
   EXPECT_EQ(text(), "abc");
   key(KEY_INSERT);
   EXPECT_FALSE(edit->isInsertMode());
   // Overwriting replaces a with x and leaves the length at 3, so the limit does not stop it.
   type("x");  // overwrite inside the text
   EXPECT_EQ(text(), "xbc");
   key(KEY_END);
   // At the end there is no character to replace, so overwriting would lengthen the text and is
   // refused like an insertion.
   type("y");  // overwrite at the end, at the limit
   EXPECT_EQ(text(), "xbc");
   key(KEY_INSERT);
   key(KEY_HOME, SI_LSHIFT);
   // Shift+Home selected the whole text. The selection is removed first, which makes room for the
   // z.
   type("z");  // insert mode at the limit over a selection
   EXPECT_EQ(text(), "z");
}

TEST_F(TextControls, ShiftKeysGrowAndShrinkTheSelection)
{
   GuiTextEditCtrl* edit = makeEditor("");
   type("hello");
   // The steps run in sequence from caret 5. The fourth brings the caret back to where the
   // selection began, and an empty selection reads as 0, 0. The last one shows that Shift+End
   // selects from the caret to the end: from caret 1 it gives 1 to 5, where a fixed anchor at 5
   // would give nothing.
   struct Step { U16 key; S32 caret, selStart, selEnd; } steps[] = {
      { KEY_LEFT, 4, 4, 5 },  { KEY_LEFT, 3, 3, 5 },  { KEY_RIGHT, 4, 4, 5 }, { KEY_RIGHT, 5, 0, 0 },
      { KEY_HOME, 0, 0, 5 },  { KEY_RIGHT, 1, 1, 5 }, { KEY_END, 5, 1, 5 },
   };
   for (const Step& s : steps)
   {
      key(s.key, SI_LSHIFT);
      EXPECT_EQ(edit->getCursorPos(), s.caret) << s.key;
      EXPECT_EQ(edit->getSelStart(), s.selStart) << s.key;
      EXPECT_EQ(edit->getSelEnd(), s.selEnd) << s.key;
   }
   // Typing replaces the selection; Ctrl+U empties the text.
   type("i");
   // The selection from 1 to 5, "ello", is replaced by the i.
   EXPECT_EQ(text(), "hi");
   key(KEY_U, SI_LCTRL);
   EXPECT_EQ(text(), "");
}

TEST_F(TextControls, EditsNotifyButCopyCutAndUndoDoNot)
{
   makeEditor("Command = \"$changes++;\"; Variable = \"$edited\";");
   // Script variables outlive a test, so the counter is set to zero explicitly.
   Con::setIntVariable("$changes", 0);
   type("ab<");
   // Two characters and a Backspace are three edits, each running Command once.
   EXPECT_EQ(Con::getIntVariable("$changes"), 3);
   EXPECT_STREQ(Con::getGlobalVariable("$edited"), "a");
   key(KEY_HOME, SI_LSHIFT);
   key(KEY_C, SI_LCTRL);
   key(KEY_X, SI_LCTRL);  // the copy cleared the selection: nothing to cut
   key(KEY_Z, SI_LCTRL);
   EXPECT_EQ(Con::getIntVariable("$changes"), 3);
   // Undo directly after the Backspace would give "ab", as in SecondUndoRedoes. The copy in
   // between changes what undo returns to, so the text stays "a".
   EXPECT_EQ(text(), "a");
   key(KEY_END);
   key(KEY_DELETE);  // at the end: no notification
   EXPECT_EQ(Con::getIntVariable("$changes"), 3);
   key(KEY_DOWN);  // no history: the text stays
   EXPECT_EQ(text(), "a");
}

TEST_F(TextControls, PasswordModeNeitherCopiesNorKeepsHistory)
{
   GuiTextEditCtrl* edit = makeEditor("password = true; historySize = 3;");
   type("secret\n");
   key(KEY_HOME, SI_LSHIFT);
   key(KEY_C, SI_LCTRL);
   // An ordinary copy clears the selection, so an end still at 6 shows that the copy was refused.
   EXPECT_EQ(edit->getSelEnd(), 6);  // nothing happened: the selection stays
   key(KEY_X, SI_LCTRL);
   EXPECT_EQ(text(), "secret");
   // The whole text is still selected, so a single Delete empties the field.
   key(KEY_DELETE);
   type("other\n");
   // Had "secret" been stored at Return, Up would show it here.
   key(KEY_UP);
   EXPECT_EQ(text(), "other");
   key(KEY_DOWN);
   EXPECT_EQ(text(), "other");
}

TEST_F(TextControls, ReturnRunsAltCommandAndOnReturnThenValidatesOnLeaving)
{
   // The quotes are escaped twice: C++ leaves a backslash and a quote, which the script then reads
   // as a quote inside the command string.
   makeEditor("AltCommand = \"$log = $log @ \\\"alt \\\";\"; validate = \"$log = $log @ \\\"validate \\\";\";");
   eval("$log = \"\"; function Edit::onReturn(%this) { $log = $log @ \"return \"; }"
        "function Edit::onValidate(%this) { $log = $log @ \"onValidate \"; }");
   type("x\n");
   EXPECT_STREQ(Con::getGlobalVariable("$log"), "alt return ");
   // The second editor is added to the content so that it reaches the canvas and can take the
   // focus. Edit loses it, and that runs the validate command first and then onValidate.
   eval("new GuiTextEditCtrl(Other) { Profile = EditProfile; Position = \"10 40\"; }; TextContent.add(Other);");
   find<GuiControl>("Other")->takeKeyFocus();
   EXPECT_STREQ(Con::getGlobalVariable("$log"), "alt return validate onValidate ");
   // Script functions stay defined after their object is deleted. Emptied here, they do nothing
   // for the Edit of a later test.
   eval("function Edit::onReturn(%this) {} function Edit::onValidate(%this) {}");
}

TEST_F(TextControls, IndexesOutOfRangeAreClamped)
{
   GuiTextEditCtrl* edit = makeEditor("");
   type("abc");
   eval("Edit.setCursorPos(-5);");
   EXPECT_EQ(edit->getCursorPos(), 0);
   eval("Edit.setCursorPos(99999);");
   EXPECT_EQ(edit->getCursorPos(), 3);
   // Shortening the text has to limit the caret too, or it would point past the end.
   edit->setValueText("");
   EXPECT_EQ(edit->getCursorPos(), 0);
   edit->setValueText("abcd");
   // The caret was at 3 before the text was emptied. The empty text limited it to 0 without
   // forgetting it, so it returns to 3, neither the start nor the end at 4.
   EXPECT_EQ(edit->getCursorPos(), 3);
   // -1 and -2 are not indexes: they mark a point before the text and one behind it, so callers
   // must check for them before using the result.
   EXPECT_EQ(edit->hitTestChar(0), -1);
   EXPECT_EQ(edit->hitTestChar(5000), -2);
}

TEST_F(TextControls, CaretBlinksOnTheClockOnlyWithKeyFocus)
{
   GuiTextEditCtrl* edit = makeEditor("");
   // With the clock pinned, time and frame count can be varied separately. A flip needs both more
   // than 500 ms and more than 3 frames since the last one.
   GuiClock::pin(10000);
   auto frames = [&](S32 n) {
      for (S32 i = 0; i < n; i++)
         edit->beforeRender();
   };
   frames(4);
   EXPECT_TRUE(edit->isCaretShown());
   GuiClock::pin(10400);
   frames(10);
   EXPECT_TRUE(edit->isCaretShown());  // not 500 ms yet
   // 501 ms after the caret appeared at 10000, with more than enough frames drawn, the next frame
   // hides it.
   GuiClock::pin(10501);
   frames(1);
   EXPECT_FALSE(edit->isCaretShown());
   GuiClock::pin(12000);
   frames(3);
   EXPECT_FALSE(edit->isCaretShown());  // not more than 3 frames since the flip
   frames(1);
   EXPECT_TRUE(edit->isCaretShown());
   // Without key focus the caret stays as it is.
   edit->dropKeyFocusFromAncestors();
   // 8 seconds and 10 frames would satisfy both conditions, so only the lost focus can keep the
   // caret from flipping.
   GuiClock::pin(20000);
   frames(10);
   EXPECT_TRUE(edit->isCaretShown());
}

TEST_F(TextControls, LabelsCutAtACharacterFollowTheirVariableAndSizeToTheirText)
{
   eval("new GuiControl(TextContent) { Extent = \"320 320\";"
        "  new GuiTextCtrl(Label) { Profile = SizedProfile; Variable = \"$labelText\"; }; };");
   canvas->setContent(find<GuiControl>("TextContent"));
   GuiTextCtrl* label = find<GuiTextCtrl>("Label");
   Con::setGlobalVariable("$labelText", "Hi");
   // Setting the variable alone does not change the label; it reads the variable when it prepares
   // a frame.
   label->beforeRender();
   EXPECT_STREQ(label->getLabelText(), "Hi");
   const S32 narrow = label->getExtent().x;
   eval("Label.setText(\"Hello, world\");");
   EXPECT_GT(label->getExtent().x, narrow);
   // The link works both ways: setText() writes the new text back to the variable.
   EXPECT_STREQ(Con::getGlobalVariable("$labelText"), "Hello, world");
   // 1,023 ASCII bytes and a two-byte character: the character is cut whole.
   const std::string longText = std::string(1023, 'a') + "\xc3\xa9";
   // The text has 1023 + 2 = 1025 bytes. Cutting it at 1024 would keep half of the last character
   // and leave invalid UTF-8, so 1023 bytes remain.
   label->setText(longText.c_str());
   EXPECT_EQ(std::string(label->getLabelText()), std::string(1023, 'a'));
}

TEST_F(TextControls, SliderSnapsToTicksUnlessShiftIsHeld)
{
   // Three ticks divide the range into four parts, so the values to snap to are 0, 0.25, 0.5, 0.75
   // and 1.
   eval("new GuiControl(TextContent) { Extent = \"320 320\";"
        "  new GuiSliderCtrl(Slide) { Position = \"0 0\"; Extent = \"110 20\"; ticks = 3; range = \"0 1\";"
        "     Command = \"$cmd++;\"; AltCommand = \"$alt++;\"; }; };");
   canvas->setContent(find<GuiControl>("TextContent"));
   GuiSliderCtrl* slider = find<GuiSliderCtrl>("Slide");
   Con::setIntVariable("$cmd", 0);
   Con::setIntVariable("$alt", 0);
   GuiEvent e;
   // Track: x 5..105; x 35 is 0.3 of it, which snaps to 0.25.
   e.mousePoint.set(35, 10);
   slider->onMouseDown(e);
   EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
   e.modifier = SI_LSHIFT;
   // The mouse has not moved; only Shift is new, so the exact (35 - 5) / 100 = 0.3 replaces the
   // snapped value.
   slider->onMouseDragged(e);
   EXPECT_FLOAT_EQ(slider->getValue(), 0.3f);
   slider->onMouseUp(e);
   // Press, drag and release together run Command once and AltCommand twice, so a script on
   // Command is not called for each step of a drag.
   EXPECT_EQ(Con::getIntVariable("$cmd"), 1);
   EXPECT_EQ(Con::getIntVariable("$alt"), 2);
   // One tick never snaps; an empty range keeps its only value.
   eval("Slide.ticks = 1;");
   e.modifier = 0;
   slider->onMouseDown(e);
   EXPECT_FLOAT_EQ(slider->getValue(), 0.3f);
   slider->onMouseUp(e);
   // A range of zero length must not lead to a division by zero when the mouse position is turned
   // into a value.
   eval("Slide.range = \"1 1\"; Slide.ticks = 3;");
   slider->onMouseDown(e);
   slider->onMouseUp(e);
   // Not-a-number fails ordinary comparisons, so plain limiting could let it through; the value
   // has to remain 1.
   eval("Slide.setValue(\"nan\");");
   EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
}

TEST_F(TextControls, SpinnerArrowsStepAndRepeatFasterTheLongerTheyAreHeld)
{
   eval("new GuiControl(TextContent) { Extent = \"320 320\";"
        "  new GuiTextEditSliderCtrl(Spin) { Profile = EditProfile; Position = \"0 0\"; Extent = \"100 20\";"
        "     range = \"0 1000\"; increment = 1; }; };");
   canvas->setContent(find<GuiControl>("TextContent"));
   GuiTextEditSliderCtrl* spin = find<GuiTextEditSliderCtrl>("Spin");
   // Holds the up arrow for ms (a frame every 10 ms); returns the steps taken.
   auto hold = [&](U32 ms) {
      eval("Spin.setText(0);");
      // Pinned before the press, so the time held counts from 1000 in each call.
      GuiClock::pin(1000);
      GuiEvent e;
      // The arrows are at the right edge of the 100 x 20 control: y 5 is in the upper half and
      // steps up, y 15 further below steps down.
      e.mousePoint.set(95, 5);
      spin->onMouseDown(e);
      for (U32 t = 0; t <= ms; t += 10)
      {
         GuiClock::pin(1000 + t);
         spin->stepRepeat();
      }
      spin->onMouseUp(e);
      // The increment is 1 and the text was reset to 0, so the value equals the number of steps,
      // as long as the range does not stop it.
      return S32(spin->getValue());
   };
   const S32 short_ = hold(800), long_ = hold(1500);
   EXPECT_GE(short_, 1);
   // Subtracting 1 removes the step made by the press itself. Holding less than twice as long must
   // give more than twice the repeats.
   EXPECT_GT(long_ - 1, 2 * (short_ - 1));
   // The range stops it.
   eval("Spin.range = \"0 10\";");
   hold(5000);
   EXPECT_STREQ(eval("return Spin.getText();"), "10.00");
   GuiEvent down;
   down.mousePoint.set(95, 15);
   // Ten clicks bring 10 down to 0; the two extra ones check that the lower end holds. No repeat
   // is run here, so each press counts by itself.
   for (S32 i = 0; i < 12; i++)
   {
      spin->onMouseDown(down);
      spin->onMouseUp(down);
   }
   EXPECT_STREQ(eval("return Spin.getText();"), "0.00");
}

TEST(SpinnerFormat, OnlyOneFloatConversionIsUsed)
{
   // The format is used with a single floating-point argument. "%f %f", "%s%n" and "%*f" would
   // read arguments that are not there, "%d" expects another type, and huge widths or precisions
   // could produce very long output. "%lf" is refused too, although printf treats it like "%f".
   struct Case { const char* format; bool ok; } cases[] = {
      { "%3.2f", true }, { "%g%%", true }, { "%-+ #08.3e units", true }, { "%%", false }, { "%f %f", false },
      { "%s%n", false }, { "%d", false }, { "%*f", false }, { "%lf", false }, { "%9999f", false }, { "%.5000f", false },
      { "%", false }, { "", false },
   };
   for (const Case& c : cases)
      EXPECT_EQ(GuiTextEditSliderCtrl::isFloatFormat(c.format), c.ok) << c.format;
}

TEST_F(TextControls, TabCompletionEscapeAndTheInputMethodCount)
{
   // The count is shared by all editors of the process, so the test compares with the value before
   // instead of expecting 0.
   const S32 awakeBefore = GuiTextEditCtrl::getAwakeCount();
   makeEditor("tabComplete = true; escapeCommand = \"$escaped++;\";");
   EXPECT_EQ(GuiTextEditCtrl::getAwakeCount(), awakeBefore + 1);
   eval("$tabs = \"\"; $escaped = 0; function Edit::onTabComplete(%this, %shift) { $tabs = $tabs @ %shift; }");
   key(KEY_TAB);
   key(KEY_TAB, SI_RSHIFT);
   key(KEY_ESCAPE);
   // The callback gets 0 for plain Tab and 1 with Shift, so the two presses join to "01".
   EXPECT_STREQ(Con::getGlobalVariable("$tabs"), "01");
   EXPECT_EQ(Con::getIntVariable("$escaped"), 1);
   // Keys the editor does not use go on unless it sinks them.
   GuiTextEditCtrl* edit = find<GuiTextEditCtrl>("Edit");
   // Passed straight to the editor, not through the canvas, because the return value is what tells
   // whether the key was used.
   GuiEvent f1;
   f1.keyCode = KEY_F1;
   EXPECT_FALSE(edit->onKeyDown(f1));
   edit->mSinkAllKeyEvents = true;
   EXPECT_TRUE(edit->onKeyDown(f1));
   // Surrogate halves (characters outside the BMP) are not typed.
   key(0, 0, 0xD83D);
   EXPECT_EQ(text(), "");
   // Deleting the content takes the awake editor with it, and the count must drop again or it
   // would drift upwards.
   eval("TextContent.delete();");
   EXPECT_EQ(GuiTextEditCtrl::getAwakeCount(), awakeBefore);
   // The function outlives the deleted editor, so it is emptied for later tests.
   eval("function Edit::onTabComplete(%this, %shift) {}");
}

TEST_F(TextControls, ControlLettersActAsTheirEditingKeys)
{
   GuiTextEditCtrl* edit = makeEditor("historySize = 2;");
   type("abc");
   // A goes to the start, F one right, D deletes the character at the caret, here the b at index
   // 1, E goes to the end and B one left.
   struct Step { U16 key; S32 caret; const char* text; } steps[] = {
      { KEY_A, 0, "abc" }, { KEY_F, 1, "abc" }, { KEY_D, 1, "ac" }, { KEY_E, 2, "ac" }, { KEY_B, 1, "ac" },
   };
   for (const Step& s : steps)
   {
      key(s.key, SI_LCTRL);
      EXPECT_EQ(edit->getCursorPos(), s.caret) << s.key;
      EXPECT_EQ(text(), s.text) << s.key;
   }
   // The keypad's Enter stores "ac" in the history as Return does. After Ctrl+U empties the field,
   // Ctrl+P fetches it like Up, and Ctrl+N steps past it like Down.
   key(KEY_NUMPADENTER);
   key(KEY_U, SI_LCTRL);
   key(KEY_P, SI_LCTRL);
   EXPECT_EQ(text(), "ac");
   key(KEY_N, SI_LCTRL);
   EXPECT_EQ(text(), "");
   // Other control letters are not the editor's.
   GuiEvent ctrlK;
   ctrlK.keyCode = KEY_K;
   ctrlK.modifier = SI_LCTRL;
   // False lets the key go on to other handlers, such as a shortcut on Ctrl+K.
   EXPECT_FALSE(edit->onKeyDown(ctrlK));
}
