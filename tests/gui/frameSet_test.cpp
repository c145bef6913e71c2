// The frame set's dividers driven by synthetic mouse events, and its cursors.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiFrameCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformInput.h"

namespace
{
   const char* eval(const std::string& script) { return Con::evaluateScript(script.c_str()); }

   class FrameSet : public testing::Test
   {
   protected:
      /// A canvas holding a frame set of that size with that many columns and rows, one
      /// child per frame.
      GuiFrameSetCtrl* make(const char* name, S32 cols, S32 rows, const std::string& childFields = "")
      {
         if (!Sim::findObject("FrameCanvas"))
            eval("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                 "new GuiCanvas(FrameCanvas); new GuiControl(FrameContent) { Extent = \"640 480\"; };"
                 "FrameCanvas.setContent(FrameContent);");
         eval(std::string("FrameContent.add(new GuiFrameSetCtrl(") + name + ") { Extent = \"300 300\"; });");
         GuiFrameSetCtrl* set = nullptr;
         Sim::findObject(name, set);
         for (S32 i = 1; i < cols; i++)
            eval(std::string(name) + ".addColumn();");
         for (S32 i = 1; i < rows; i++)
            eval(std::string(name) + ".addRow();");
         for (S32 i = 0; i < cols * rows; i++)
            eval(std::string(name) + ".add(new GuiControl() { " + childFields + " });");
         return set;
      }
      void TearDown() override
      {
         for (const char* n : { "FrameCanvas", "FrameContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      static GuiEvent at(S32 x, S32 y)
      {
         GuiEvent e;
         e.mousePoint.set(x, y);
         return e;
      }
   };
}

TEST_F(FrameSet, DraggedDividerStopsAtTheFramesMinimumSizes)
{
   // Two columns at 0 and 152; the divider is x 148..151. The right child may not be
   // narrower than 100, the left one than 30.
   GuiFrameSetCtrl* set = make("Frames", 2, 1, "MinExtent = \"30 10\";");
   eval("Frames.frameMinExtent(1, 100, 0);");
   ASSERT_EQ(set->mColumnOffsets[1], 152);
   set->onMouseDown(at(150, 40));
   EXPECT_TRUE(set->hasMouseCapture());
   set->onMouseDragged(at(180, 40));
   EXPECT_EQ(set->mColumnOffsets[1], 182);
   EXPECT_EQ(set->childAt(0)->getExtent().x, 178);
   set->onMouseDragged(at(295, 40));
   EXPECT_EQ(set->mColumnOffsets[1], 200);
   EXPECT_EQ(set->childAt(1)->getBounds(), RectI(200, 0, 100, 300));
   set->onMouseDragged(at(0, 40));
   EXPECT_EQ(set->mColumnOffsets[1], 30);
   set->onMouseUp(at(0, 40));
   EXPECT_FALSE(set->hasMouseCapture());
   set->onMouseDragged(at(100, 40));
   EXPECT_EQ(set->mColumnOffsets[1], 30);

   // A frame that forbids moving its borders stops the drag and lets the mouse go.
   eval("Frames.frameMovable(1, \"alwaysOff\");");
   set->onMouseDown(at(28, 40));
   set->onMouseDragged(at(100, 40));
   EXPECT_EQ(set->mColumnOffsets[1], 30);
   EXPECT_FALSE(set->hasMouseCapture());
   // With the set's borderMovable off nothing is held at all.
   eval("Frames.frameMovable(1); Frames.borderMovable = \"alwaysOff\";");
   set->onMouseDown(at(28, 40));
   EXPECT_FALSE(set->hasMouseCapture());
}

TEST_F(FrameSet, CrossingDropsTheAxisAFrameRefusesAndMovesTheOther)
{
   // Three by three; offsets 0 101 202 both ways. Frame 6 (column 0, row 2) refuses: the
   // column divider 1 beside it stays, the row divider 1 (rows 0 and 1) still moves.
   GuiFrameSetCtrl* set = make("Grid", 3, 3, "MinExtent = \"0 0\";");
   for (S32 i = 0; i < 9; i++)
      set->frameDetail(i)->mMinExtent.set(0, 0);
   eval("Grid.frameMovable(6, \"alwaysOff\");");
   set->onMouseDown(at(99, 99));
   set->onMouseDragged(at(120, 130));
   EXPECT_EQ(set->mColumnOffsets[1], 101);
   EXPECT_EQ(set->mRowOffsets[1], 132);
   set->onMouseUp(at(120, 130));
}

TEST_F(FrameSet, DividersShowResizeCursorsThroughOneSharedPush)
{
   if (Input::getCurrentCursorId() == -1)
      Input::pushCursorId(0);
   const S32 base = Input::getCurrentCursorId();
   GuiFrameSetCtrl* a = make("SetA", 2, 2);
   GuiFrameSetCtrl* b = make("SetB", 2, 1);
   eval("SetB.position = \"320 0\";");
   GuiCursor* cursor = nullptr;
   bool show = true;
   struct Case { GuiFrameSetCtrl* set; S32 x, y, shape; };
   const Case cases[] = {
      { a, 150, 20, 3 },   // column divider: left-right
      { a, 20, 150, 4 },   // row divider: up-down
      { a, 150, 150, 5 },  // crossing: four ways
      { b, 470, 20, 3 },   // the other set's divider keeps the one push
      { a, 20, 20, base }, // off the dividers the push is popped
   };
   for (const Case& c : cases)
   {
      c.set->chooseCursor(cursor, show, at(c.x, c.y));
      EXPECT_EQ(Input::getCurrentCursorId(), c.shape) << c.x << "," << c.y;
   }
   a->chooseCursor(cursor, show, at(150, 20));
   b->chooseCursor(cursor, show, at(330, 20));
   EXPECT_EQ(Input::getCurrentCursorId(), base);
   EXPECT_EQ(GuiControl::smCursorChanged, -1);
}
