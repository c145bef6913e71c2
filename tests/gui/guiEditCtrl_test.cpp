// The GUI editor on a canvas without a window: knobs, selection by clicks and the rubber band,
// grid-snapped and axis-locked drags, reparenting, resizing against the minimum extent, the
// Delete key, nudges, justification, the current editor and the ruler's tick positions.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiEditCtrl.h"
#include "guiTestUtil.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   // Puts a GUI editor over a small tree and drives it with synthetic mouse and key events.
   // EditRoot is the edited root, holding EdA and EdB as plain controls and EdBox as the one
   // marked as a container. Editor callbacks are routed to the EditLog namespace, where each
   // appends its name to $log, so tests can check the order of notifications besides positions,
   // selection and mouse mode.
   class GuiEditor : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // The editor and the edited root both fill the canvas from 0 0, so mouse points can be
         // read directly as positions among EditRoot's children. The root is set last, once the
         // tree is on the canvas.
         eval("new GuiControlProfile(GuiDefaultProfile) { modal = true; canKeyFocus = true; };"
              "new GuiCanvas(EditCanvas);"
              "$log = \"\";"
              "new GuiControl(EditContent) { Extent = \"640 480\";"
              "   new GuiEditCtrl(Editor) { class = EditLog; Extent = \"640 480\";"
              "      new GuiControl(EditRoot) { Extent = \"640 480\";"
              "         new GuiControl(EdA) { Position = \"3 5\"; Extent = \"40 30\"; MinExtent = \"20 10\"; };"
              "         new GuiControl(EdB) { Position = \"100 100\"; Extent = \"20 20\"; };"
              "         new GuiControl(EdBox) { Position = \"300 200\"; Extent = \"200 200\"; isContainer = 1; }; }; }; };"
              "EditCanvas.setContent(EditContent);"
              "Editor.setRoot(EditRoot);");
         // The loggers are generated in three groups by their parameters: those given a control
         // log its name, those given nothing log only themselves, and those given a set log its
         // count.
         for (const char* cb : { "onSelect", "onAddSelected", "onRemoveSelected", "onSelectionMoved",
                                 "onControlInspectPreApply", "onControlInspectPostApply" })
            eval(std::string("function EditLog::") + cb + "(%this, %id) { $log = $log @ \"" + cb +
                 " \" @ %id.getName() @ \"; \"; }");
         for (const char* cb : { "onClearSelected", "onSelectionParentChange", "onDelete" })
            eval(std::string("function EditLog::") + cb + "(%this) { $log = $log @ \"" + cb + "; \"; }");
         for (const char* cb : { "onPreEdit", "onPostEdit", "onTrashSelection", "onPreSelectionNudged",
                                 "onPostSelectionNudged" })
            eval(std::string("function EditLog::") + cb + "(%this, %set) { $log = $log @ \"" + cb +
                 " \" @ %set.getCount() @ \"; \"; }");
         editor = find<GuiEditCtrl>("Editor");
         ASSERT_NE(editor, nullptr);
         Con::setGlobalVariable("$log", "");
      }
      void TearDown() override
      {
         for (const char* n : { "EditCanvas", "EditContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      GuiEvent at(S32 x, S32 y, U8 modifier = 0)
      {
         GuiEvent e = guitest::clickAt(editor, Point2I(x, y));
         e.modifier = modifier;
         return e;
      }
      static GuiControl* ctrl(const char* name) { return find<GuiControl>(name); }
      static std::string log() { return Con::getGlobalVariable("$log"); }
      static void clearLog() { Con::setGlobalVariable("$log", ""); }

      GuiEditCtrl* editor = nullptr;
   };
}

TEST_F(GuiEditor, KnobsAreFoundInTheirOrderWithinFourPixels)
{
   GuiControl* a = ctrl("EdA");  // 3 5 40 30: l 3, t 5, r 42, b 34, cx 22, cy 19
   const struct { Point2I p; S32 code; } cases[] = {
      { { -1, 1 }, 5 }, { { 22, 1 }, 4 }, { { 46, 1 }, 6 }, { { -1, 38 }, 9 }, { { 22, 38 }, 8 },
      { { 46, 38 }, 10 }, { { -1, 19 }, 1 }, { { 46, 19 }, 2 }, { { 3, 1 }, 5 }, { { 22, 19 }, 0 },
      { { 51, 19 }, 0 },
   };
   // The codes add up: 1 left, 2 right, 4 top, 8 bottom, so the top left corner is 5 and the
   // bottom right 10. A point four pixels off still hits, as 46 does for the right edge at 42; 51
   // is nine off and misses. The middle of the control has no knob.
   for (const auto& c : cases)
      EXPECT_EQ(editor->hitSizingKnob(a, c.p), c.code) << c.p.x << " " << c.p.y;
}

TEST_F(GuiEditor, ClicksSelect_ShiftClickAddsAndRemoves)
{
   editor->onMouseDown(at(10, 10));
   editor->onMouseUp(at(10, 10));
   // The old selection is cleared before the new control is added, and onSelect comes last.
   EXPECT_EQ(log(), "onClearSelected; onAddSelected EdA; onSelect EdA; ");
   clearLog();
   // With shift held neither onClearSelected nor onSelect is sent; the press only adds the
   // control, or removes it if it was selected.
   editor->onMouseDown(at(105, 105, SI_LSHIFT));
   EXPECT_EQ(editor->getSelectionCount(), 2);
   editor->onMouseDown(at(10, 10, SI_LSHIFT));
   EXPECT_EQ(log(), "onAddSelected EdB; onRemoveSelected EdA; ");
   EXPECT_EQ(editor->getSelectionCount(), 1);
}

TEST_F(GuiEditor, GridDragSnapsTheSelectionCorner)
{
   editor->setSnapToGrid(8);
   editor->selectControl(ctrl("EdA"));
   // The press is 17 right of and 15 below the corner at 3 5. The corner follows at that distance
   // and is rounded down to the grid: x 24 gives 7, so 0, and x 25 gives 8, so 8. The y of 5
   // becomes 0.
   editor->onMouseDown(at(20, 20));
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Moving);
   const struct { S32 x; Point2I pos; } steps[] = {
      { 21, { 0, 0 } }, { 24, { 0, 0 } }, { 25, { 8, 0 } }, { 32, { 8, 0 } }, { 33, { 16, 0 } }, { 29, { 8, 0 } },
   };
   for (const auto& s : steps)
   {
      editor->onMouseDragged(at(s.x, 20));
      EXPECT_EQ(ctrl("EdA")->getPosition(), s.pos) << s.x;
   }
   editor->onMouseUp(at(30, 20));
   // Only the presence of the two edit notifications is checked, since other entries may stand
   // around them.
   EXPECT_NE(log().find("onPreEdit 1; "), std::string::npos);
   EXPECT_NE(log().find("onPostEdit 1; "), std::string::npos);
}

TEST_F(GuiEditor, ShiftDragKeepsTheStartingYWithinNinePixels)
{
   editor->selectControl(ctrl("EdB"));
   editor->onMouseDown(at(110, 110));
   // The mouse is 9 below the press, still within the limit, so y stays at 100 while x moves the
   // full 40.
   editor->onMouseDragged(at(150, 119, SI_LSHIFT));
   EXPECT_EQ(ctrl("EdB")->getPosition(), Point2I(140, 100));
   editor->onMouseDragged(at(160, 125, SI_LSHIFT));
   // At 15 pixels the lock gives way and y follows by the whole 15, not just by the part beyond
   // nine.
   EXPECT_EQ(ctrl("EdB")->getPosition(), Point2I(150, 115));
   editor->onMouseUp(at(160, 125));
}

TEST_F(GuiEditor, RubberBandSelectsOnlyChildrenWhollyInside)
{
   editor->onMouseDown(at(200, 150));  // the root itself: the band starts
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragSelecting);
   // The band is pulled up and to the left, so its corners have to be put in order before children
   // are tested against it.
   editor->onMouseDragged(at(0, 0));
   editor->onMouseUp(at(0, 0));
   EXPECT_EQ(editor->getSelectionCount(), 2);
   // The selection follows the order of the children in the root.
   EXPECT_EQ(editor->selectionAt(0), ctrl("EdA"));
   EXPECT_EQ(editor->selectionAt(1), ctrl("EdB"));
   editor->onMouseDown(at(60, 60));
   editor->onMouseUp(at(4, 5));  // one pixel short of A's top-left corner
   EXPECT_EQ(editor->getSelectionCount(), 0);
   editor->onMouseDown(at(60, 60));
   editor->onMouseUp(at(3, 5));  // both corner pixels
   EXPECT_EQ(editor->getSelectionCount(), 1);
}

TEST_F(GuiEditor, DraggingIntoAContainerReparentsKeepingTheScreenPosition)
{
   editor->selectControl(ctrl("EdB"));
   editor->onMouseDown(at(110, 110));
   // The grip is 10 10 inside EdB, so its corner lands at 350 250. EdBox starts at 300 200, which
   // makes the position inside it 50 50.
   editor->onMouseDragged(at(360, 260));
   // The parent has already changed while the button is still down, and the set for new controls
   // follows it.
   EXPECT_EQ(ctrl("EdB")->parentControl(), ctrl("EdBox"));
   EXPECT_EQ(ctrl("EdB")->getPosition(), Point2I(50, 50));
   EXPECT_EQ(editor->getCurrentAddSet(), ctrl("EdBox"));
   EXPECT_EQ(editor->getSelectionCount(), 1);
   EXPECT_NE(log().find("onSelectionParentChange; "), std::string::npos);
   editor->onMouseUp(at(360, 260));
}

TEST_F(GuiEditor, LeftKnobPinsTheRightEdgeAtTheMinimumExtent)
{
   editor->selectControl(ctrl("EdA"));
   editor->onMouseDown(at(-1, 19));
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Sizing);
   editor->onMouseDragged(at(13, 19));
   // The left edge goes to the mouse's x itself, without the 4 pixels between the press and the
   // edge. The right edge stays at 43, so the width is 43 - 13 = 30.
   EXPECT_EQ(ctrl("EdA")->getBounds(), RectI(13, 5, 30, 30));
   editor->onMouseDragged(at(40, 19));
   // Following the mouse to 40 would leave a width of 3. The minimum of 20 holds, and the left
   // edge stops at 43 - 20 = 23 so that the right edge does not move.
   EXPECT_EQ(ctrl("EdA")->getBounds(), RectI(23, 5, 20, 30));
   editor->onMouseUp(at(40, 19));
}

TEST_F(GuiEditor, DeleteTrashesTheSelectionThenAnnounces)
{
   editor->selectControl(ctrl("EdA"));
   clearLog();
   // Unhandled keys return false: a plain letter, and Delete with control held.
   EXPECT_FALSE(editor->onKeyDown(guitest::guiKey(KEY_A)));
   GuiEvent ctrlDelete = guitest::guiKey(KEY_DELETE);
   ctrlDelete.modifier = SI_LCTRL;
   EXPECT_FALSE(editor->onKeyDown(ctrlDelete));
   EXPECT_TRUE(editor->onKeyDown(guitest::guiKey(KEY_DELETE)));
   EXPECT_EQ(log(), "onTrashSelection 1; onDelete; ");
   // The control is not destroyed but moved to the editor's trash group, so it can still be found
   // by name.
   EXPECT_EQ(ctrl("EdA")->getGroup(), editor->getTrash());
   EXPECT_EQ(editor->getSelectionCount(), 0);
}

TEST_F(GuiEditor, NudgesSnapTowardsTheirDirection)
{
   const struct { S32 x, dx, grid, want; } cases[] = {
      { 3, 1, 8, 8 }, { 3, -1, 8, 0 }, { 8, 1, 8, 16 }, { 3, 1, 0, 4 }, { 8, 0, 8, 8 },
   };
   // The first argument is the position after the step. With a grid of 8, 3 + 1 goes up to 8, 3 -
   // 1 goes down to 0, and 8 + 1 goes on to 16. A grid of 0 leaves the plain step.
   for (const auto& c : cases)
      EXPECT_EQ(GuiEditCtrl::snapNudged(c.x + c.dx, c.dx, c.grid), c.want) << c.x << " " << c.dx << " " << c.grid;
   editor->setSnapToGrid(8);
   editor->selectControl(ctrl("EdA"));
   clearLog();
   eval("Editor.moveSelection(1, 0);");
   // Only the axis that moves is snapped; y keeps its 5 although it is off the grid.
   EXPECT_EQ(ctrl("EdA")->getPosition(), Point2I(8, 5));
   EXPECT_EQ(log(), "onPreSelectionNudged 1; onPostSelectionNudged 1; onSelectionMoved EdA; ");
}

TEST_F(GuiEditor, JustifySpreadsVerticallyWithTheTruncatedGap)
{
   // The controls span 0 to 100 and fill 10 + 20 + 10 of it. The other 60 make two gaps of 30, so
   // the tops belong at 0, 40 and 90, where they already are. They are selected out of order, so
   // the spreading has to go by position.
   eval("EdA.position = \"0 0\"; EdA.extent = \"10 10\"; EdB.position = \"50 40\"; EdB.extent = \"10 20\";"
        "EdBox.position = \"20 90\"; EdBox.extent = \"10 10\";"
        "Editor.addSelection(EdBox); Editor.addSelection(EdA); Editor.addSelection(EdB); Editor.justify(5);");
   EXPECT_EQ(ctrl("EdA")->getPosition(), Point2I(0, 0));
   EXPECT_EQ(ctrl("EdB")->getPosition(), Point2I(50, 40));
   EXPECT_EQ(ctrl("EdBox")->getPosition(), Point2I(20, 90));
   eval("EdB.position = \"50 70\"; Editor.justify(5);");
   // The outer two stay fixed and the middle one returns from 70 to 40.
   EXPECT_EQ(ctrl("EdB")->getPosition(), Point2I(50, 40));
   eval("Editor.justify(0);");
   // Mode 0 lines up the left edges with the leftmost control, here EdA at 0.
   EXPECT_EQ(ctrl("EdB")->getPosition().x, 0);
   eval("Editor.clearSelection(); Editor.addSelection(EdA); Editor.justify(2);");  // one control: nothing
   EXPECT_EQ(ctrl("EdA")->getPosition(), Point2I(0, 0));
}

TEST_F(GuiEditor, TheAwakeEditorHearsInspectorEditsAndOffersItsAddSet)
{
   // The leading :: is needed because the fixture class has the same name and hides the editor's
   // own.
   EXPECT_EQ(::GuiEditor::getCurrent(), editor);
   EXPECT_EQ(::GuiEditor::getCurrentAddSet(), ctrl("EditRoot"));
   eval("Editor.setCurrentAddSet(EdBox);");
   EXPECT_EQ(::GuiEditor::getCurrentAddSet(), ctrl("EdBox"));
   clearLog();
   EXPECT_TRUE(::GuiEditor::replaceSelection(ctrl("EdB")));
   // Replacing the selection this way sends no onSelect, unlike a click.
   EXPECT_EQ(log(), "onClearSelected; onAddSelected EdB; ");
   clearLog();
   // The hooks are called on the control, as the inspector would do, and the awake editor passes
   // them on to script.
   ctrl("EdB")->beforeInspectorApply();
   ctrl("EdB")->afterInspectorApply();
   EXPECT_EQ(log(), "onControlInspectPreApply EdB; onControlInspectPostApply EdB; ");
   // Putting the content to sleep withdraws the current editor; after that a replacement is
   // refused with false.
   find<GuiCanvas>("EditCanvas")->getContent()->sleepTree();
   EXPECT_EQ(::GuiEditor::getCurrent(), nullptr);
   EXPECT_FALSE(::GuiEditor::replaceSelection(ctrl("EdB")));
}

TEST_F(GuiEditor, KnobsChooseCursorsByNameOnceAllSixExist)
{
   eval("Editor.select(EdA);");
   const struct { Point2I p; const char* cursor; } cases[] = {
      { { -1, 19 }, "LeftRightCursor" }, { { 22, 38 }, "UpDownCursor" }, { { -1, 1 }, "NWSECursor" },
      { { 46, 1 }, "NESWCursor" }, { { 22, 19 }, nullptr },
   };
   GuiCursor* cursor = nullptr;
   bool show = false;
   // A knob is under the mouse, so the cursor is to be shown, but there is no object to show yet
   // and the pointer stays null.
   editor->chooseCursor(cursor, show, at(-1, 19));
   EXPECT_TRUE(show);
   EXPECT_EQ(cursor, nullptr);  // no cursor objects yet
   for (const char* name : { "DefaultCursor", "LeftRightCursor", "UpDownCursor", "NWSECursor", "NESWCursor",
                             "MoveCursor" })
      eval(std::string("new GuiCursor(") + name + ");");
   for (const auto& c : cases)
   {
      // The same variable is reused from case to case, so the last one also checks that leaving
      // the knobs resets it to null.
      editor->chooseCursor(cursor, show, at(c.p.x, c.p.y));
      EXPECT_EQ(cursor, c.cursor ? find<GuiCursor>(c.cursor) : nullptr) << c.p.x << " " << c.p.y;
   }
   // The button stays down here: the move cursor belongs to a drag in progress, since the same
   // point gave no cursor above.
   editor->onMouseDown(at(22, 19));
   editor->chooseCursor(cursor, show, at(22, 19));
   EXPECT_EQ(cursor, find<GuiCursor>("MoveCursor"));
   editor->onMouseUp(at(22, 19));
   // The cursors are global named objects that TearDown does not list.
   eval("DefaultCursor.delete(); LeftRightCursor.delete(); UpDownCursor.delete(); NWSECursor.delete();"
        "NESWCursor.delete(); MoveCursor.delete();");
}
