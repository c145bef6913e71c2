// The debugger's source view on a canvas without a window: lines of a file, search, the
// execution line, margin clicks and the watch of the variable under the cursor; and the
// popup of control classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/dbgFileView.h"
#include "gui/editor/guiControlListPopUp.h"
#include "guiTestUtil.h"
#include "platform/platformString.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   class DbgView : public testing::Test
   {
   protected:
      // The process id in the directory name keeps test processes running side by side out of each
      // other's files. The script callbacks record what the view reports; $cursor starts as "-" so
      // that a call with an empty name can be told from no call.
      void SetUp() override
      {
         dir = std::filesystem::temp_directory_path() / ("orvane-dbg-" + std::to_string(getpid()));
         std::filesystem::create_directories(dir);
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(DbgCanvas);"
              "new GuiControl(DbgContent) { Extent = \"640 480\";"
              "  new DbgFileView(View) { Position = \"0 0\"; Extent = \"600 20\"; };"
              "};"
              "$set = \"\"; $removed = \"\"; $watch = \"\"; $cursor = \"-\";"
              "function View::onSetBreakPoint(%this, %line) { $set = $set @ %line @ \" \"; }"
              "function View::onRemoveBreakPoint(%this, %line) { $removed = $removed @ %line @ \" \"; }"
              "function View::onSetWatch(%this, %var) { $watch = %var; }"
              "function DbgSetCursorWatch(%var) { $cursor = %var; }");
         canvas = find<GuiCanvas>("DbgCanvas");
         ASSERT_NE(canvas, nullptr);
         canvas->setContent(find<GuiControl>("DbgContent"));
         view = find<DbgFileView>("View");
         ASSERT_NE(view, nullptr);
      }
      // The controls go before their profile, and the directory is removed with the files the test
      // wrote.
      void TearDown() override
      {
         for (const char* n : { "DbgCanvas", "DbgContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
         eval("$set = \"\";");
         std::filesystem::remove_all(dir);
      }

      // Binary mode keeps "\r\n" as given. The stream is a temporary that closes at the end of its
      // statement, so the file is complete when the path is returned.
      std::string write(const char* name, const std::string& text)
      {
         const std::string path = (dir / name).string();
         std::ofstream(path, std::ios::binary) << text;
         return path;
      }

      /// A click at x pixels into the row (count 2: a double click).
      void click(S32 row, S32 x, U8 count = 1)
      {
         GuiEvent e;
         e.mouseClickCount = count;
         // Two pixels below the row's top edge is inside the row. The point is converted because
         // mouse events carry screen positions.
         e.mousePoint = view->localToScreen(Point2I(x, row * view->getCellSize().y + 2));
         view->onMouseDown(e);
         view->onMouseUp(e);
      }

      /// The x of the middle of character c of the row's text.
      S32 charX(S32 row, S32 c)
      {
         // Tries pixels from the left until one maps to character c. findCharAtPixel counts from
         // the start of the text, so TextLeft is added to get an x within the row, and one more
         // pixel steps off the character's edge. Gives -1 when no pixel below 1000 matches.
         for (S32 x = 0; x < 1000; x++)
            if (view->findCharAtPixel(view->lineAt(row).text.c_str(), x) == c)
               return DbgFileView::TextLeft + x + 1;
         return -1;
      }

      std::filesystem::path dir;
      GuiCanvas* canvas = nullptr;
      DbgFileView* view = nullptr;
   };
}

// The first file mixes line ends and has none after "last": the "\r" must not show up in the text,
// and the unfinished line still counts as a row.
TEST_F(DbgView, LinesOfTheFile)
{
   ASSERT_TRUE(view->open(write("a.cs", "\techo(1);\r\n%a = 2;\nlast").c_str()));
   ASSERT_EQ(view->lineCount(), 3);
   EXPECT_EQ(view->lineAt(0).text, "   echo(1);");  // a tab shows as three blanks
   EXPECT_EQ(view->lineAt(1).text, "%a = 2;");
   EXPECT_EQ(view->lineAt(2).text, "last");
   EXPECT_EQ(view->getGridSize(), Point2I(1, 3));

   ASSERT_TRUE(view->open(write("b.cs", "one\ntwo\n").c_str()));
   EXPECT_EQ(view->lineCount(), 2);  // no empty last row

   // Static because the listener is passed as a plain function, and a lambda that captures nothing
   // can still reach a static local.
   static std::string last;
   auto listener = [](U32, const char* line) { last = line; };
   Con::addOutputListener(listener);
   const std::string missing = (dir / "missing.cs").string();
   EXPECT_FALSE(view->open(missing.c_str()));
   Con::removeOutputListener(listener);
   EXPECT_EQ(last, "DbgFileView: unable to open file " + missing + ".");
   // An empty file counts as a failed open, like the missing one. After both failures the two
   // lines of b.cs are still shown.
   EXPECT_FALSE(view->open(write("empty.cs", "").c_str()));
   EXPECT_EQ(view->lineCount(), 2);  // the lines stay
   EXPECT_STREQ(eval("return View.open(\"\");"), "0");
}

// The search ignores case, so "foo" finds "Foo" at 2 and then "foo" at 6. The third call finds no
// more and clears both highlight and selection, and the fourth starts from the top. The
// highlight's end is exclusive: 2 + 3 = 5.
TEST_F(DbgView, FindCyclesThroughMatchesThenStartsAgain)
{
   ASSERT_TRUE(view->open(write("f.cs", "a Foo foo\nbar\n").c_str()));
   struct Step
   {
      bool found;
      S32 start, row;
   };
   const Step steps[] = { { true, 2, 0 }, { true, 6, 0 }, { false, -1, -1 }, { true, 2, 0 } };
   for (const Step& s : steps)
   {
      EXPECT_STREQ(eval("return View.findString(\"foo\");"), s.found ? "1" : "0");
      EXPECT_EQ(view->getHighlightStart(), s.start);
      EXPECT_EQ(view->getHighlightEnd(), s.found ? s.start + 3 : -1);
      EXPECT_EQ(view->getSelectedCell().y, s.row);
   }
   EXPECT_STREQ(eval("return View.findString(\"\");"), "0");
}

TEST_F(DbgView, CurrentLine)
{
   std::string text;
   for (S32 i = 1; i <= 30; i++)
      text += "line " + std::to_string(i) + "\n";
   const std::string path = write("c.cs", text);
   ASSERT_TRUE(view->open(path.c_str()));
   eval("View.setCurrentLine(3, true);");
   EXPECT_EQ(std::string(eval("return View.getCurrentLine();")), path + "\t3");
   eval("View.setCurrentLine(10, false);");  // scrolls, the marker stays
   EXPECT_EQ(view->getCurrentLine(), 3);
   EXPECT_EQ(view->getSelectedCell().y, 9);
   // With true, -1 takes the execution marker away, but the selected row stays where the last call
   // put it.
   eval("View.setCurrentLine(-1, true);");
   EXPECT_EQ(view->getCurrentLine(), -1);
   EXPECT_EQ(view->getSelectedCell().y, 9);
}

TEST_F(DbgView, MarginClicksOnBreakableLinesOnly)
{
   ASSERT_TRUE(view->open(write("m.cs", "one\ntwo\nthree\n").c_str()));
   eval("View.setBreakPosition(2); View.setBreakPosition(3); View.setBreak(3); View.setBreakPosition(9);");
   click(0, 5);
   click(1, 5);
   click(2, 5);
   EXPECT_STREQ(Con::getGlobalVariable("$set"), "2 ");
   EXPECT_STREQ(Con::getGlobalVariable("$removed"), "3 ");
   eval("View.removeBreak(3); View.clearBreakPositions();");
   EXPECT_FALSE(view->lineAt(1).breakable);
   EXPECT_FALSE(view->lineAt(2).breakpoint);
}

TEST_F(DbgView, DoubleClickOnAVariableSetsTheWatch)
{
   ASSERT_TRUE(view->open(write("w.cs", "echo(%foo + $bar::x);\n").c_str()));
   eval("View.setCurrentLine(1, true);");
   // The cursor over the "o" of %foo: the watch follows it.
   const S32 x = charX(0, 7);
   ASSERT_GT(x, 0);
   // No mouse event is sent: beforeRender picks up the canvas cursor by itself, so the watch
   // follows the pointer once a frame.
   canvas->setCursorPos(view->localToScreen(Point2I(x, 2)));
   view->beforeRender();
   EXPECT_STREQ(Con::getGlobalVariable("$cursor"), "%foo");
   EXPECT_STREQ(view->getWatchText(), "%foo");

   // A single click comes before the double one, as with a real mouse. "%foo" occupies characters
   // 5 to 8 of the line, hence the highlight from 5 to an exclusive 9.
   click(0, x);
   click(0, x, 2);
   EXPECT_STREQ(Con::getGlobalVariable("$watch"), "%foo");
   EXPECT_EQ(view->getHighlightStart(), 5);
   EXPECT_EQ(view->getHighlightEnd(), 9);

   // "echo" is not a variable, so the script is told an empty name, which clears the earlier
   // "%foo".
   canvas->setCursorPos(view->localToScreen(Point2I(charX(0, 1), 2)));  // over "echo"
   view->beforeRender();
   EXPECT_STREQ(Con::getGlobalVariable("$cursor"), "");
}

// The list is filled when it is created, with no further call. A negative index from findText
// means the class is absent. Neighbours are compared without regard to case, which is the order
// the list keeps.
TEST_F(DbgView, ControlListHasControlsButNoCanvas)
{
   eval("new GuiControlListPopUp(ClassList);");
   auto* list = find<GuiControlListPopUp>("ClassList");
   ASSERT_NE(list, nullptr);
   EXPECT_GE(list->findText("GuiControl"), 0);
   EXPECT_GE(list->findText("DbgFileView"), 0);
   EXPECT_LT(list->findText("GuiCanvas"), 0);
   EXPECT_LT(list->findText("GuiImageList"), 0);  // not a control
   for (S32 i = 1; i < list->entryCount(); i++)
      EXPECT_LE(dStricmp(list->entryAt(i - 1).text.c_str(), list->entryAt(i).text.c_str()), 0);
   list->deleteObject();
}
