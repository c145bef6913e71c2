// The colour picker's mouse handling on a canvas without a window: a press moves the
// selector except in Pallet mode, a release runs Command, drags run AltCommand unless the
// action runs on every move, and a dropper follows the mouse without a press.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiColorPickerCtrl.h"
#include "gui/core/guiCanvas.h"

namespace
{
   template <class T> T* find(const char* name)
   {
      T* obj = nullptr;
      Sim::findObject(name, obj);
      return obj;
   }

   const char* eval(const std::string& script) { return Con::evaluateScript(script.c_str()); }

   class PickerMouse : public testing::Test
   {
   protected:
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile);"
              "new GuiCanvas(PickCanvas);"
              "new GuiControl(PickContent) { Extent = \"320 320\";"
              "  new GuiColorPickerCtrl(Picker) { Position = \"20 10\"; Extent = \"140 30\";"
              "     Command = \"$cmd++;\"; AltCommand = \"$alt++;\"; }; };");
         find<GuiCanvas>("PickCanvas")->setContent(find<GuiControl>("PickContent"));
         picker = find<GuiColorPickerCtrl>("Picker");
         ASSERT_NE(picker, nullptr);
         Con::setIntVariable("$cmd", 0);
         Con::setIntVariable("$alt", 0);
      }
      void TearDown() override
      {
         for (const char* n : { "PickCanvas", "PickContent", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      GuiEvent at(S32 x, S32 y)
      {
         GuiEvent e;
         e.mousePoint.set(x, y);
         return e;
      }
      std::string selector() { return eval("return Picker.getSelectorPos();"); }

      GuiColorPickerCtrl* picker = nullptr;
   };
}

TEST_F(PickerMouse, PressMovesTheSelectorOutsidePallet)
{
   // Pallet: the press leaves the selector; the release still runs the action.
   picker->onMouseDown(at(60, 20));
   EXPECT_EQ(selector(), "0 0");
   picker->onMouseUp(at(60, 20));
   EXPECT_EQ(Con::getIntVariable("$cmd"), 1);

   eval("Picker.DisplayMode = \"HorizColor\";");
   picker->onMouseDown(at(60, 20));
   EXPECT_EQ(selector(), "40 10");
   picker->onMouseDragged(at(500, -50));
   EXPECT_EQ(selector(), "137 1");
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   picker->onMouseUp(at(500, -50));
   EXPECT_EQ(Con::getIntVariable("$cmd"), 2);

   // With the action on every move, drags leave AltCommand alone.
   eval("Picker.ActionOnMove = true;");
   picker->onMouseDown(at(60, 20));
   picker->onMouseDragged(at(70, 20));
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   picker->onMouseUp(at(70, 20));

   // Inactive, it ignores the mouse.
   eval("Picker.setActive(false);");
   picker->onMouseDown(at(30, 15));
   EXPECT_EQ(selector(), "50 10");
}

TEST_F(PickerMouse, DropperFollowsTheMouseAndRunsAltCommandOnRelease)
{
   eval("Picker.DisplayMode = \"Dropper\";");
   picker->onMouseMove(at(25, 12));
   EXPECT_EQ(selector(), "5 2");
   picker->onMouseMove(at(0, 100));
   EXPECT_EQ(selector(), "0 29");
   // A press does nothing; the release runs AltCommand, not Command.
   picker->onMouseDown(at(40, 20));
   EXPECT_EQ(selector(), "0 29");
   picker->onMouseUp(at(40, 20));
   EXPECT_EQ(Con::getIntVariable("$cmd"), 0);
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
}
