#pragma once
// The inspector's field editors by console type: each class names itself on its console
// type when the class registry initialises it, so the inspector picks an editor through the
// field's type alone. Enumerations and GUI profiles get a popup, booleans a check box, file
// names and colours a text edit with a browse button that calls the game's picker script.
#include "gui/editor/guiFieldPanel.h"

class GuiInspectorTypeEnum : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
   static void consoleInit();

   GuiControl* createEditControl() override;
   void refreshValue(const char* value) override;
   void writeValue(const char* value) override;
   std::string readValue() override;
};

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
   static void consoleInit();

   GuiControl* createEditControl() override;
   void refreshValue(const char* value) override;

protected:
   /// The check box sits 4 pixels into the value column.
   void placeEditControl() override;
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
   typedef GuiInspectorTypeEnum Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
   static void consoleInit();

   GuiControl* createEditControl() override;
};

/// A text edit with a "..." button at the row's right edge.
class GuiInspectorBrowseField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiControl* createEditControl() override;

protected:
   /// The button's command for the current value.
   virtual std::string browseCommand(const std::string& value) = 0;
   /// After every resize: the edit from two pixels before the value column to 25 pixels before
   /// the right edge, the button 26 pixels from it.
   void placeEditControl() override;

   SimObjectPtr<GuiControl> mBrowseButton;
};

class GuiInspectorTypeFileName : public GuiInspectorBrowseField
{
   typedef GuiInspectorBrowseField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
   static void consoleInit();

protected:
   std::string browseCommand(const std::string& value) override;
};

class GuiInspectorTypeColor : public GuiInspectorBrowseField
{
   typedef GuiInspectorBrowseField Parent;

public:
   GuiInspectorTypeColor() : mColorFunction(nullptr) {}
   DECLARE_CONOBJECT(GuiInspectorTypeColor);

protected:
   std::string browseCommand(const std::string& value) override;

   StringTableEntry mColorFunction;  ///< the picker script function
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorI();
   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
   static void consoleInit();
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorF();
   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
   static void consoleInit();
};
