/*
 * Builds the control in which a row edits its field and the script command that carries an edit
 * back. createEditControl() registers a control, fills it from readValue() and gives it a command
 * made of object ids; refreshValue() later changes only what the control shows. Enumeration
 * commands assign the target's field and inspect the target again, while the other commands name
 * the row's own apply method. Rows hold target and controls through SimObjectPtr, and the methods
 * test them before use.
 */
#include "gui/editor/guiFieldTypeEditors.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simObjectText.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiTypes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);

// Stores the class name on the console type; an id with no type behind it is passed over.
static void registerInspectorFieldType(S32 typeId, const char* className)
{
   if (ConsoleBaseType* type = ConsoleBaseType::typeForId(typeId))
      type->setInspectorFieldType(className);
}


//-----------------------------------------------------------------------------
// Enumerations and profiles: a popup
//-----------------------------------------------------------------------------

void GuiInspectorTypeEnum::consoleInit() { registerInspectorFieldType(TypeEnum, "GuiInspectorTypeEnum"); }

// For target 1205, field align, popup 1310 and inspector 1280 the command reads "1205.align =
// 1310.getText();1280.inspect(1205);". nameEditControl() has to come before it, because
// registration gives the popup the id written there.
GuiControl* GuiInspectorTypeEnum::createEditControl()
{
   auto* popup = new GuiPopUpMenuCtrl;
   inspectorUseProfile(popup, "InspectorTypeEnumProfile");
   nameEditControl(popup);
   popup->setText(readValue().c_str());
   SimObject* target = mTarget;
   // The field name stands bare in the script text, so a name that is not an identifier gets no
   // command; the popup still shows the value.
   if (target && mHasField && SimObjectText::isIdentifier(mField.pFieldname))
      popup->mConsoleCommand = StringTable->insert((inspectorIdText(target) + "." + mField.pFieldname + " = " + inspectorIdText(popup) +
                                                    ".getText();" + inspectorIdText(inspector()) + ".inspect(" +
                                                    inspectorIdText(target) + ");")
                                                      .c_str());
   // Each entry carries the table's label as text and its index as id. Without a table the popup
   // has no entries.
   if (mHasField && mField.table)
   {
      const EnumTable table = *mField.table;
      for (S32 i = 0; i < table.size; i++)
         popup->addEntry(table.table[i].label, table.table[i].index, 0);
   }
   return popup;
}

void GuiInspectorTypeEnum::refreshValue(const char* value)
{
   if (GuiPopUpMenuCtrl* popup = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit.getObject()))
      popup->setText(value);
}

std::string GuiInspectorTypeEnum::readValue()
{
   SimObject* target = mTarget;
   if (!target || !mHasField)
      return std::string();
   // A std::string cannot be made from null, so a null result becomes empty text, as does a
   // missing target or field.
   const char* value = target->readField(mField.pFieldname, nullptr);
   return value ? value : "";
}

void GuiInspectorTypeEnum::writeValue(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !mHasField)
      return;
   // Copied before the write, because value may point into memory that the write changes, and it
   // is needed again for the refresh.
   const std::string text = value ? value : "";
   // Writing a field can run code that deletes this row. The pointer then turns null, and the
   // refresh, which uses members, is left out.
   SimObjectPtr<GuiInspectorTypeEnum> self(this);
   target->writeField(mField.pFieldname, nullptr, text.c_str());
   if (self.getObject())
      refreshValue(text.c_str());
}

void GuiInspectorTypeGuiProfile::consoleInit()
{
   // Names the enumeration editor on TypeEnum once more, with the same result; the two
   // registrations concern different types, so their order does not matter.
   GuiInspectorTypeEnum::consoleInit();
   registerInspectorFieldType(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
}

// Unlike the enumeration popup, the choice goes through this row's apply method, so no field name
// enters the command.
GuiControl* GuiInspectorTypeGuiProfile::createEditControl()
{
   auto* popup = new GuiPopUpMenuCtrl;
   inspectorUseProfile(popup, "InspectorTypeEnumProfile");
   nameEditControl(popup);
   popup->setText(readValue().c_str());
   popup->mConsoleCommand =
      StringTable->insert((inspectorIdText(this) + ".apply(" + inspectorIdText(popup) + ".getText());").c_str());
   // Holds the profiles' own name pointers, not copies; objects without a name are skipped, as
   // there would be nothing to show or apply.
   std::vector<const char*> names;
   for (SimObject* obj : Sim::getGuiDataGroup()->snapshot())
      if (dynamic_cast<GuiControlProfile*>(obj) && obj->getName())
         names.push_back(obj->getName());
   // Compares the texts without regard to case; the default order would compare pointer addresses.
   std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return dStricmp(a, b) < 0; });
   // Every entry has id 0, so only its text tells it apart, which is what the command reads.
   for (const char* name : names)
      popup->addEntry(name, 0, 0);
   return popup;
}

//-----------------------------------------------------------------------------
// Booleans: a check box
//-----------------------------------------------------------------------------

void GuiInspectorTypeCheckBox::consoleInit() { registerInspectorFieldType(TypeBool, "GuiInspectorTypeCheckBox"); }

// The box gets its first value before its command is set, and its id, needed in that command, from
// nameEditControl(). Its own text is empty because the row already has a caption.
GuiControl* GuiInspectorTypeCheckBox::createEditControl()
{
   auto* box = new GuiCheckBoxCtrl;
   inspectorUseProfile(box, "InspectorTypeCheckboxProfile");
   box->setText("");
   nameEditControl(box);
   box->setValueText(readValue().c_str());
   box->mConsoleCommand = StringTable->insert((inspectorIdText(this) + ".apply(" + inspectorIdText(box) + ".getValue());").c_str());
   return box;
}

void GuiInspectorTypeCheckBox::refreshValue(const char* value)
{
   if (GuiControl* box = mEdit)
      box->setValueText(value);
}

// Starts from the parent's placement on every call, so the shift does not add up over repeated
// resizes. Narrowing by the same 4 pixels keeps the right edge: a box at x 100, 96 wide, becomes
// one at 104, 92 wide, still ending at 196.
void GuiInspectorTypeCheckBox::placeEditControl()
{
   Parent::placeEditControl();
   if (GuiControl* box = mEdit)
   {
      box->resizeTo(Point2I(std::max(box->getExtent().x - 4, 0), box->getExtent().y));
      box->moveTo(box->getPosition() + Point2I(4, 0));
   }
}

//-----------------------------------------------------------------------------
// File names and colours: a text edit and a browse button
//-----------------------------------------------------------------------------

GuiControl* GuiInspectorBrowseField::createEditControl()
{
   // The parent makes the text edit, which is handed back to the caller, while the button is added
   // to the row here and kept for placeEditControl(). The row needs its id by now, since
   // browseCommand() writes it into the command.
   GuiControl* edit = Parent::createEditControl();
   auto* button = new GuiButtonCtrl;
   inspectorUseProfile(button, "GuiInspectorTypeFileNameProfile");
   button->setText("...");
   button->registerObject();
   button->mConsoleCommand = StringTable->insert(browseCommand(readValue()).c_str());
   addObject(button);
   mBrowseButton = button;
   return edit;
}

void GuiInspectorBrowseField::placeEditControl()
{
   // In a row 200 by 18 the caption is 100 wide and c is 98: the edit is 77 wide at x 99, the
   // button 20 by 14 at (174, 2). Sizes stop at 0 in rows too small for them.
   const S32 c = captionWidth() - 2;
   if (GuiControl* edit = mEdit)
   {
      edit->resizeTo(Point2I(std::max(mBounds.extent.x - c - 25, 0), mBounds.extent.y));
      edit->moveTo(Point2I(c + 1, 0));
   }
   if (GuiControl* button = mBrowseButton)
   {
      button->resizeTo(Point2I(20, std::max(mBounds.extent.y - 4, 0)));
      button->moveTo(Point2I(mBounds.extent.x - 26, 2));
   }
}

void GuiInspectorTypeFileName::consoleInit() { registerInspectorFieldType(TypeFilename, "GuiInspectorTypeFileName"); }

// Row 1400 with the value data/a.png gives getLoadFilename("*.*", "1400.apply", "data/a.png"); so
// the picker is told which method to call by name.
std::string GuiInspectorTypeFileName::browseCommand(const std::string& value)
{
   // The value sits between quotes: escaped, so it cannot end them.
   return "getLoadFilename(\"*.*\", \"" + inspectorIdText(this) + ".apply\", \"" + SimObjectText::escape(value.c_str()) +
          "\");";
}

// Here the value comes first and the apply name second, as in getColorI("255 0 0 255",
// "1400.apply"); and the value is escaped for the same reason as a file name.
std::string GuiInspectorTypeColor::browseCommand(const std::string& value)
{
   return std::string(mColorFunction ? mColorFunction : "") + "(\"" + SimObjectText::escape(value.c_str()) +
          "\", \"" + inspectorIdText(this) + ".apply\");";
}

// Set on construction, so the name is there when the row builds its button; the two colour classes
// differ only in this and in their console type.
GuiInspectorTypeColorI::GuiInspectorTypeColorI() { mColorFunction = StringTable->insert("getColorI"); }

void GuiInspectorTypeColorI::consoleInit() { registerInspectorFieldType(TypeColorI, "GuiInspectorTypeColorI"); }

GuiInspectorTypeColorF::GuiInspectorTypeColorF() { mColorFunction = StringTable->insert("getColorF"); }

void GuiInspectorTypeColorF::consoleInit() { registerInspectorFieldType(TypeColorF, "GuiInspectorTypeColorF"); }
