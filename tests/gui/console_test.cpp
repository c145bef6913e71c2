// The console controls on a canvas without a window: the log list follows new lines while
// its scroll control is at the bottom, the input line completes names and pages the log, and
// the expression label follows its variable.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiConsole.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // A 300 x 100 scroll control holding the log list, and the input line beside it.
   class ConsoleCtrls : public testing::Test
   {
   protected:
      // Puts the content on the canvas at once, then runs one frame so that lines already in the
      // console log are taken in before the test prints its own.
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(ConsoleCanvas);"
              "new GuiControl(ConsoleContent) { Extent = \"640 480\";"
              "  new GuiScrollCtrl(LogScroll) { Position = \"0 0\"; Extent = \"300 100\";"
              "     hScrollBar = \"dynamic\"; vScrollBar = \"dynamic\";"
              "     new GuiConsole(Log) { Position = \"1 1\"; }; };"
              "  new GuiConsoleEditCtrl(Input) { Position = \"0 110\"; Extent = \"300 20\"; }; };");
         canvas = find<GuiCanvas>("ConsoleCanvas");
         canvas->setContent(find<GuiControl>("ConsoleContent"));
         log = find<GuiConsole>("Log");
         scroll = find<GuiScrollCtrl>("LogScroll");
         input = find<GuiConsoleEditCtrl>("Input");
         frame();
      }
      void TearDown() override
      {
         for (const char* n : { "ConsoleCanvas", "ConsoleContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      // A frame's work before drawing (the canvas has no window to draw in).
      void frame() { find<GuiControl>("ConsoleContent")->preRenderTree(); }
      // Writes to the console's log, not to the list; the tests call frame() afterwards, before
      // they look at the list.
      static void print(S32 count)
      {
         for (S32 i = 0; i < count; i++)
            Con::printMessage("console test line %d", i);
      }
      // Hands the key straight to the control, without going through the canvas, and returns
      // whether the control took it.
      bool key(GuiControl* ctrl, U32 code, U8 modifier = 0)
      {
         GuiEvent e;
         e.keyCode = U16(code);
         e.modifier = modifier;
         return ctrl->onKeyDown(e);
      }
      // The log also holds what was printed before the test, so row counts are compared with its
      // real size and not with the number of lines a test printed. The entries are not read, so
      // the lock can be given back at once.
      S32 logLines()
      {
         const ConsoleLogEntry* entries = nullptr;
         U32 size = 0;
         Con::lockLogBuffer(entries, size);
         Con::unlockLogBuffer();
         return S32(size);
      }

      GuiCanvas* canvas = nullptr;
      GuiConsole* log = nullptr;
      GuiScrollCtrl* scroll = nullptr;
      GuiConsoleEditCtrl* input = nullptr;
   };
}

// A grid of one row per log line is as tall as the line count times the cell height. The check
// that a cell is higher than 1 shows that the height was really measured.
TEST_F(ConsoleCtrls, NewLinesFollowTheBottomUnlessScrolledUp)
{
   print(40);
   frame();
   EXPECT_EQ(log->getGridSize().y, logLines());
   EXPECT_EQ(log->getExtent().y, logLines() * log->getCellSize().y);
   EXPECT_GT(log->getCellSize().y, 1);
   EXPECT_TRUE(scroll->isAtBottom());
   print(5);
   frame();
   EXPECT_TRUE(scroll->isAtBottom());

   scroll->setScrollPosition(0, 0);
   print(5);
   frame();
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   EXPECT_FALSE(scroll->isAtBottom());
}

// The 200 wide characters set the cell width, and the 20 short lines after them must not shrink
// it. The exact width depends on the font, so the test asks for a gain of more than 500 pixels.
TEST_F(ConsoleCtrls, ALongLineWidensEveryRowForGood)
{
   print(1);
   frame();
   const S32 narrow = log->getCellSize().x;
   Con::printMessage("%s", std::string(200, 'w').c_str());
   frame();
   const S32 wide = log->getCellSize().x;
   EXPECT_GT(wide, narrow + 500);
   print(20);
   frame();
   EXPECT_EQ(log->getCellSize().x, wide);
   EXPECT_EQ(log->getExtent().x, wide);
}

// How far a page goes is not fixed here: down must leave the top, and up must end above where down
// stopped.
TEST_F(ConsoleCtrls, PageKeysScrollTheLogBesideTheInputLine)
{
   print(60);
   frame();
   scroll->setScrollPosition(0, 0);
   EXPECT_TRUE(key(input, KEY_PAGE_DOWN));
   const S32 paged = scroll->getScrollPosition().y;
   EXPECT_GT(paged, 0);
   EXPECT_TRUE(key(input, KEY_PAGE_UP));
   EXPECT_LT(scroll->getScrollPosition().y, paged);

   // Without a scroll control the editor takes the key (and sinks it) and stops looking.
   eval("new GuiControl(Lonely) { new GuiConsoleEditCtrl(LonelyInput) { Extent = \"100 20\"; }; };");
   GuiConsoleEditCtrl* lonely = find<GuiConsoleEditCtrl>("LonelyInput");
   EXPECT_TRUE(key(lonely, KEY_PAGE_DOWN));
   // The flag drops after the first search that finds no scroll control among the siblings, so
   // later page keys skip the search.
   EXPECT_FALSE(lonely->mUseSiblingScroller);
   find<GuiControl>("Lonely")->deleteObject();
}

// "ech" is completed to the console function's name, and the cursor moves to its end, position 4.
TEST_F(ConsoleCtrls, TabCompletesScriptNames)
{
   input->setText("ech");
   EXPECT_TRUE(key(input, KEY_TAB));
   EXPECT_STREQ(input->getTextUtf8(100).c_str(), "echo");
   EXPECT_EQ(input->getCursorPos(), 4);
}

// A frame evaluates the expression and leaves the result in $temp: 12 * 2 is 24, then 50000 * 2 is
// 100000. The longer text widens the label through the profile's autoSizeWidth. getValue gives
// back the expression, not its result.
TEST_F(ConsoleCtrls, TheExpressionLabelFollowsItsVariable)
{
   eval("$consoleTest::score = 12;"
        "new GuiControlProfile(ConsoleTextProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; autoSizeWidth = true; autoSizeHeight = true; };"
        "ConsoleContent.add(new GuiConsoleTextCtrl(Score) { Profile = ConsoleTextProfile; Position = \"0 200\"; Extent = \"10 10\"; expression = \"$consoleTest::score * 2\"; });");
   GuiConsoleTextCtrl* label = find<GuiConsoleTextCtrl>("Score");
   frame();
   EXPECT_STREQ(eval("return $temp;"), "24");
   const S32 twoDigits = label->getExtent().x;
   eval("$consoleTest::score = 50000;");
   frame();
   EXPECT_STREQ(eval("return $temp;"), "100000");
   EXPECT_GT(label->getExtent().x, twoDigits);
   EXPECT_STREQ(eval("return Score.getValue();"), "$consoleTest::score * 2");
   // TearDown does not know these two names, so the test removes them itself, the label before the
   // profile it uses.
   label->deleteObject();
   find<SimObject>("ConsoleTextProfile")->deleteObject();
}
