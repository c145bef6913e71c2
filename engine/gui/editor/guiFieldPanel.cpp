/*
 * Builds a panel of editable rows for one object, with a stack of groups in the inspector and a
 * stack of rows in each group. Inspecting an object makes its groups; registering a group fills it
 * with rows, and registering a row makes its edit control, so target, group and field have to be
 * bound before registration. Edits come back as script commands built from object ids, which write
 * to the target and refresh the row. Targets, groups, rows and edits are held by pointers that are
 * tested before use, because scripts run along the way may delete them. Inspecting the same object
 * again keeps its rows and updates those whose value changed.
 */
#include "gui/editor/guiFieldPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simObjectText.h"
#include "dgl/dgl.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiInspector);
IMPLEMENT_CONOBJECT(GuiInspectorGroup);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);
IMPLEMENT_CONOBJECT(GuiInspectorField);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);
IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);

static GuiControlProfile* profileNamed(const char* name)
{
   GuiControlProfile* profile = nullptr;
   Sim::findObject(name, profile);
   return profile;
}

// When no profile of that name is found the control keeps the profile it has, so a missing profile
// is not an error here.
void inspectorUseProfile(GuiControl* ctrl, const char* profileName)
{
   if (GuiControlProfile* profile = profileNamed(profileName))
      ctrl->mProfile = profile;
}

// Commands address objects by id, which works for controls and targets without a name. A null
// object gives "0".
std::string inspectorIdText(SimObject* obj) { return obj ? std::to_string(obj->getId()) : "0"; }

//-----------------------------------------------------------------------------
// A row
//-----------------------------------------------------------------------------

GuiInspectorField::GuiInspectorField()
   : mCaption(StringTable->EmptyString()), mGroup(nullptr), mHasField(false), mFieldArrayIndex(nullptr)
{
   mBounds.set(0, 0, 100, 18);
   mCanSave = false;
}

// The index is interned because callers may pass a buffer that dies soon after: the group passes
// the text of a loop-local string. The caption is made last, since it is composed from the field
// and index set just before.
void GuiInspectorField::bindField(const AbstractClassRep::Field& field, const char* arrayIndex)
{
   mField = field;
   mHasField = true;
   mFieldArrayIndex = arrayIndex ? StringTable->insert(arrayIndex) : nullptr;
   mCaption = StringTable->insert(captionText());
}

// Returns a pointer into one shared buffer that the next call overwrites, so the result has to be
// interned or copied at once. Element 2 of an array field "tex" gives "tex2", the same text the
// group composes when it looks for an existing row.
const char* GuiInspectorField::captionText()
{
   static std::string text;
   text = mHasField ? mField.pFieldname : "";
   if (mFieldArrayIndex)
      text += mFieldArrayIndex;
   return text.c_str();
}

GuiInspector* GuiInspectorField::inspector() { return mGroup ? mGroup->getInspector() : nullptr; }

// Registers the control as well as naming it. It has to run before a command is built from the
// control's id, and after the row's target and caption are set, since both go into the name.
void GuiInspectorField::nameEditControl(GuiControl* ctrl, const char* suffix)
{
   SimObject* target = mTarget;
   const std::string name = std::string("IE_") + ctrl->getClassName() + "_" + inspectorIdText(target) + "_" + mCaption + "_" +
                            suffix;
   ctrl->registerObject(name.c_str());
}

// With row 1201 and edit 1202 the command reads "1201.apply(1202.getText());". Both ids must exist
// by then, so the row is registered before this is called and the edit is registered by the naming
// step. The same command serves both events, so either one writes the value by the same path.
GuiControl* GuiInspectorField::createEditControl()
{
   auto* edit = new GuiTextEditCtrl;
   inspectorUseProfile(edit, "GuiInspectorTextEditProfile");
   nameEditControl(edit);
   const std::string command = inspectorIdText(this) + ".apply(" + inspectorIdText(edit) + ".getText());";
   edit->mAltConsoleCommand = StringTable->insert(command.c_str());
   edit->mValidateCommand = StringTable->insert(command.c_str());
   return edit;
}

// The edit takes what the caption column leaves. For a row 200 wide and 18 high with a caption of
// 80, it is 115 by 17 at (81, 1) and ends 4 pixels before the row's right edge. The lower bound of
// 0 keeps a very narrow row from giving a negative size.
void GuiInspectorField::placeEditControl()
{
   if (GuiControl* edit = mEdit)
   {
      const S32 c = captionWidth();
      edit->resizeTo(Point2I(std::max(mBounds.extent.x - c - 5, 0), std::max(mBounds.extent.y - 1, 0)));
      edit->moveTo(Point2I(c + 1, 1));
   }
}

// Fails without a live target, and the registering code then deletes the row.
bool GuiInspectorField::onAdd()
{
   inspectorUseProfile(this, "GuiInspectorFieldProfile");
   if (!Parent::onAdd())
      return false;
   if (!mTarget.getObject())
      return false;
   GuiControl* edit = createEditControl();
   if (!edit)
      return false;
   // Stored before the two calls below, which both find the edit through this member.
   mEdit = edit;
   addObject(edit);
   placeEditControl();
   refreshIfChanged();
   return true;
}

// Compares the target's value with the text on show and leaves an equal edit alone, so a repeated
// inspect does not reset unchanged rows. A row without an edit counts as changed.
void GuiInspectorField::refreshIfChanged()
{
   const std::string value = readValue();
   GuiControl* edit = mEdit;
   const char* shown = edit ? edit->getValueText() : nullptr;
   if (shown && value == shown)
      return;
   refreshValue(value.c_str());
}

void GuiInspectorField::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // The edit controls sit in the row's own coordinates: only a new size moves them.
   const bool resized = newExtent != mBounds.extent;
   // This changes the bounds, so the size comparison has to be made before it.
   Parent::applyNewBounds(newPosition, newExtent);
   if (resized)
      placeEditControl();
}

void GuiInspectorField::refreshValue(const char* value)
{
   if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit.getObject()))
      edit->setText(value);
}

// A missing target, an unbound row and a null value all read as empty text.
std::string GuiInspectorField::readValue()
{
   SimObject* target = mTarget;
   if (!target || !mHasField)
      return std::string();
   const char* value = target->readField(mField.pFieldname, mFieldArrayIndex);
   return value ? value : "";
}

// Keeps a fixed order: the target's before hook, the write, the row's refresh, then the after
// hook. Without a target or a bound field nothing happens and no hook runs.
void GuiInspectorField::writeValue(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !mHasField)
      return;
   // The hooks may run scripts (the GUI editor's callbacks): the value and this row are kept.
   const std::string text = value ? value : "";
   SimObjectPtr<GuiInspectorField> self(this);
   target->beforeInspectorApply();
   // The before hook may have deleted the target; then there is nothing to write to.
   if (!mTarget.getObject())
      return;
   target->writeField(mField.pFieldname, mFieldArrayIndex, text.c_str());
   // The write may have removed this row, so its edit is touched only while the row exists. It
   // shows the text that was passed in, not a value read back from the target.
   if (self.getObject())
      refreshValue(text.c_str());
   if (mTarget.getObject())
      target->afterInspectorApply();
}

// Draws the caption right-aligned in its column, then lets the parent draw the rest. With a column
// of 80 and a text 50 wide the text starts at x 24, leaving 6 pixels before the edit's side. A
// caption wider than the column starts left of the row and loses its beginning to the clip.
void GuiInspectorField::drawControl(Point2I offset, const RectI& updateRect)
{
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (font && mCaption && mCaption[0])
   {
      const S32 c = captionWidth();
      RectI clip(offset, Point2I(c, mBounds.extent.y));
      const RectI saved = dgl::getClipRect();
      // Narrowed to the clip already in force, so the caption cannot draw outside the visible part
      // of the panel. With no overlap the clip rectangle is never changed and needs no restoring.
      if (clip.intersectWith(saved))
      {
         dgl::setClipRect(clip);
         const S32 width = S32(font->textWidth((const UTF8*)mCaption));
         const Point2I at(offset.x + c - width - 6, offset.y + (mBounds.extent.y - S32(font->getHeight())) / 2);
         dgl::setModulationColor(ColorF(mProfile->mFontColor));
         DrawText_UTF8(font, at, (const UTF8*)mCaption, U32(std::strlen(mCaption)), mProfile->mFontColors);
         // Restored before the parent draws, or the edit controls would be clipped to the caption
         // column.
         dgl::setClipRect(saved);
      }
   }
   Parent::drawControl(offset, updateRect);
}

//-----------------------------------------------------------------------------
// Dynamic rows
//-----------------------------------------------------------------------------

GuiInspectorDynamicField::GuiInspectorDynamicField() : mEntryName(StringTable->EmptyString())
{
   mBounds.set(0, 0, 100, 20);
}

// Looks the value up by entry name in the target's dictionary of dynamic fields. A missing
// dictionary or entry reads as empty text.
std::string GuiInspectorDynamicField::readValue()
{
   SimObject* target = mTarget;
   const char* value = target && target->getFieldDictionary() ? target->getFieldDictionary()->findValue(mEntryName)
                                                             : nullptr;
   return value ? value : "";
}

// Writes straight into the target's dictionary, without the inspector hooks that the static rows
// call. The row then shows the text as stored, after escapes are collapsed and the length is
// limited.
void GuiInspectorDynamicField::writeValue(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !target->getFieldDictionary())
      return;
   std::string text = value ? value : "";
   // Collapsing works in place and can only shorten the text, so the string is then cut to its new
   // terminator. A typed backslash and t, two characters, become one tab.
   collapseEscape(text.data());
   text.resize(std::strlen(text.c_str()));
   if (text.size() > 1023)
   {
      // Limits the value to 1023 bytes without splitting a UTF-8 character. If a two-byte
      // character fills bytes 1022 and 1023, byte 1023 is a continuation byte, so the cut moves
      // back to 1022 and the whole character is dropped.
      size_t cut = 1023;
      while (cut > 0 && (U8(text[cut]) & 0xC0) == 0x80)
         cut--;  // at a character's first byte
      text.resize(cut);
   }
   target->getFieldDictionary()->setValue(mEntryName, text.c_str());
   refreshValue(text.c_str());
}

// For target 1500, group 1510 and entry "speed" the command is "1500.speed =
// \"\";1510.inspectGroup();": it clears the field, then has the group rebuild its rows. The name
// is part of the text, so a rename has to call this again.
void GuiInspectorDynamicField::setDeleteCommand()
{
   GuiControl* button = mDeleteButton;
   SimObject* target = mTarget;
   if (!button || !target || !mGroup)
      return;
   // A name that is no identifier never enters a command: such a row has no delete command.
   button->mConsoleCommand = SimObjectText::isIdentifier(mEntryName)
                                ? StringTable->insert((inspectorIdText(target) + "." + mEntryName + " = \"\";" +
                                                       inspectorIdText(mGroup) + ".inspectGroup();")
                                                         .c_str())
                                : StringTable->EmptyString();
}

// The parent makes the value edit; this adds a name edit in place of the drawn caption and a
// delete button. The entry name must be bound before registration, since the name edit's text and
// the delete command are taken from it.
bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   auto* rename = new GuiTextEditCtrl;
   inspectorUseProfile(rename, "GuiInspectorTextEditRightProfile");
   nameEditControl(rename, "Rename");
   // The command tests for empty text itself, so leaving the name box blank keeps the old name
   // without a warning.
   const std::string command = "if( " + inspectorIdText(rename) + ".getText() !$= \"\" ) " + inspectorIdText(this) +
                               ".renameField(" + inspectorIdText(rename) + ".getText());";
   rename->mAltConsoleCommand = StringTable->insert(command.c_str());
   rename->mValidateCommand = StringTable->insert(command.c_str());
   rename->setText(mEntryName);
   addObject(rename);
   mRenameEdit = rename;

   // A name that cannot stand in a command gets no delete button.
   if (SimObjectText::isIdentifier(mEntryName))
   {
      auto* button = new GuiIconButtonCtrl;
      button->writeField(StringTable->insert("Bitmap"), nullptr, "^tools/gui/images/iconDelete");
      button->setText("X");
      button->registerObject();
      button->setSizingModes(horizResizeLeft, vertResizeCenter);
      addObject(button);
      mDeleteButton = button;
      setDeleteCommand();
   }
   // Runs after all three controls exist, because it skips those not yet made.
   placeRenameEdit();
   if (GuiControl* edit = mEdit)
      moveBefore(edit, nullptr);  // the value edit goes last
   return true;
}

// Splits the row between name, value and delete button. At 200 by 20 with a caption width of 80,
// the name edit covers 0 to 80, the value edit is 95 wide from 81 to 176, and the button is 16
// wide at 180. Only the value edit's width is set here; its position comes from the base row's
// placement.
void GuiInspectorDynamicField::placeRenameEdit()
{
   const S32 c = captionWidth();
   if (GuiControl* rename = mRenameEdit)
   {
      rename->resizeTo(Point2I(c, mBounds.extent.y));
      rename->moveTo(Point2I(0, 0));
   }
   if (GuiControl* edit = mEdit)
      edit->resizeTo(Point2I(std::max(mBounds.extent.x - c - 5 - 20, 0), edit->getExtent().y));
   if (GuiControl* button = mDeleteButton)
   {
      button->resizeTo(Point2I(16, std::max(mBounds.extent.y - 4, 0)));
      button->moveTo(Point2I(mBounds.extent.x - 20, 2));
   }
}

// The parent lays out the value edit as if there were no button, so the layout here has to follow
// it to take off the button's 20 pixels.
void GuiInspectorDynamicField::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool resized = newExtent != mBounds.extent;
   Parent::applyNewBounds(newPosition, newExtent);
   if (resized)
      placeRenameEdit();
}

// Moves the value to a new entry and points the row's commands at it. The name must be interned,
// because the pointer itself is kept as entry name and caption. The target, the old entry, the
// group and the value edit are checked first, so a refused rename changes nothing.
void GuiInspectorDynamicField::renameField(StringTableEntry newName)
{
   SimObject* target = mTarget;
   if (!target || !mEntryName[0] || !mGroup || !mEdit.getObject() || !target->getFieldDictionary() ||
       !target->getFieldDictionary()->findDynamicField(mEntryName))
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   if (!newName || !newName[0] || !SimObjectText::isIdentifier(newName))
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   if (!dynamic_cast<GuiInspectorDynamicGroup*>(mGroup))
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }
   // Names are interned without case, so "Speed" and "speed" are one entry. Going on would write
   // that entry and then clear it, losing the value.
   if (dStricmp(newName, mEntryName) == 0)
      return;
   DynamicFieldDictionary* dict = target->getFieldDictionary();
   const std::string value = readValue();
   // The new entry is written and found again before the old one is cleared, so a failure here
   // leaves the old entry with its value.
   dict->setValue(newName, value.c_str());
   if (!dict->findDynamicField(newName))
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   dict->setValue(mEntryName, "");
   mEntryName = newName;
   mCaption = newName;
   GuiControl* edit = mEdit;
   // The value edit now assigns to the target by the new name, as in "1500.speed =
   // 1202.getText();", instead of calling this row's apply.
   const std::string command = inspectorIdText(target) + "." + newName + " = " + inspectorIdText(edit) + ".getText();";
   edit->mAltConsoleCommand = StringTable->insert(command.c_str());
   if (GuiTextEditCtrl* text = dynamic_cast<GuiTextEditCtrl*>(edit))
      text->mValidateCommand = edit->mAltConsoleCommand;
   setDeleteCommand();
}

//-----------------------------------------------------------------------------
// Datablock rows
//-----------------------------------------------------------------------------

GuiInspectorDatablockField::GuiInspectorDatablockField(const char* className) : mDesiredClass(nullptr)
{
   setClassName(className);
}

// Finds the class by name without regard to case. An unknown or null name leaves the class null,
// with a warning, and the popup then offers no entries.
void GuiInspectorDatablockField::setClassName(const char* className)
{
   mDesiredClass = nullptr;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (className && dStricmp(rep->getClassName(), className) == 0)
      {
         mDesiredClass = rep;
         return;
      }
   Con::printWarning("GuiInspectorDatablockField::setClassName - no class '%s' found!", className ? className : "");
}

// A class counts as deriving from itself, so datablocks of exactly the desired class are listed
// too.
static bool derivesFrom(AbstractClassRep* rep, AbstractClassRep* base)
{
   for (; rep; rep = rep->getParentClass())
      if (rep == base)
         return true;
   return false;
}

// A popup of datablock names takes the place of the text edit. The list is gathered once, when the
// row is made, so datablocks created later appear only after the row is built again.
GuiControl* GuiInspectorDatablockField::createEditControl()
{
   auto* popup = new GuiPopUpMenuCtrl;
   inspectorUseProfile(popup, "InspectorTypeEnumProfile");
   nameEditControl(popup);
   popup->setText(readValue().c_str());
   SimObject* target = mTarget;
   GuiInspector* insp = inspector();
   // Picking an entry assigns it and inspects the target again, as in "1500.field =
   // 1202.getText();1100.inspect(1500);". The field name goes into script text, so one that is no
   // identifier leaves the popup without a command.
   if (target && mHasField && SimObjectText::isIdentifier(mField.pFieldname))
      popup->mConsoleCommand = StringTable->insert((inspectorIdText(target) + "." + mField.pFieldname + " = " + inspectorIdText(popup) +
                                                    ".getText();" + inspectorIdText(insp) + ".inspect(" + inspectorIdText(target) + ");")
                                                      .c_str());
   std::vector<const char*> names;
   // Unnamed datablocks are left out, because the popup's text is the value written to the field.
   if (mDesiredClass)
      for (SimObject* obj : Sim::getDataBlockGroup()->snapshot())
         if (obj->getName() && derivesFrom(obj->getClassRep(), mDesiredClass))
            names.push_back(obj->getName());
   std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return dStricmp(a, b) < 0; });
   for (const char* name : names)
      popup->addEntry(name, 0, 0);
   return popup;
}

void GuiInspectorDatablockField::refreshValue(const char* value)
{
   if (GuiPopUpMenuCtrl* popup = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit.getObject()))
      popup->setText(value);
}

//-----------------------------------------------------------------------------
// Groups
//-----------------------------------------------------------------------------

GuiInspectorGroup::GuiInspectorGroup()
{
   mBounds.set(0, 0, 200, 20);
   mCanSave = false;
}

// The caption is more than a title: the group picks its fields by comparing it with their group
// names.
GuiInspectorGroup::GuiInspectorGroup(SimObject* target, const char* caption, GuiInspector* inspector)
   : GuiInspectorGroup()
{
   mTarget = target;
   mInspector = inspector;
   mCaption = StringTable->insert(caption);
}

void GuiInspectorGroup::initPersistFields()
{
   Parent::initPersistFields();
}

// The stack has to be made before the rows, which are placed in it. The result of filling the
// group is ignored, so a group that ends up with no rows still registers.
bool GuiInspectorGroup::onAdd()
{
   inspectorUseProfile(this, "GuiInspectorGroupProfile");
   if (!Parent::onAdd())
      return false;
   if (!createContentStack())
      return false;
   inspectGroup();
   return true;
}

// A stack that fails to register has no other owner yet, so it is deleted here and the group's own
// registration fails with it.
bool GuiInspectorGroup::createContentStack()
{
   auto* stack = new GuiStackControl;
   inspectorUseProfile(stack, "GuiTransparentProfile");
   if (!stack->registerObject())
   {
      delete stack;
      return false;
   }
   addObject(stack);
   stack->mPadding = 0;
   mStack = stack;
   return true;
}

// Drops the entries of deleted rows before counting, so it changes the list and must not be called
// while looping over it.
S32 GuiInspectorGroup::rowCount()
{
   mChildren.erase(std::remove_if(mChildren.begin(), mChildren.end(),
                                  [](const SimObjectPtr<GuiInspectorField>& p) { return !p.getObject(); }),
                   mChildren.end());
   return S32(mChildren.size());
}

// Expects an index from 0 to rowCount() - 1. Counting first also makes sure that the entry is a
// live row.
GuiInspectorField* GuiInspectorGroup::rowAt(S32 i) { return mChildren[size_t(i)]; }

// Matches the caption without case. The caption of an array element carries its index, so each
// element is found as a row of its own.
GuiInspectorField* GuiInspectorGroup::findFieldEditor(StringTableEntry caption)
{
   for (const auto& row : mChildren)
      if (row.getObject() && dStricmp(row->getCaption(), caption) == 0)
         return row;
   return nullptr;
}

// Datablock types get a popup; other types name a row class, which is created by that name. Null
// means that the type is unknown, names no class, or names one that is not a row, and the caller
// then falls back to a plain text row.
GuiInspectorField* GuiInspectorGroup::buildFieldEditor(S32 typeId)
{
   ConsoleBaseType* type = ConsoleBaseType::typeForId(typeId);
   if (!type)
      return nullptr;
   if (type->isDatablock())
      return new GuiInspectorDatablockField(type->getTypeClassName());
   const char* editorClass = type->getInspectorFieldType();
   if (!editorClass)
      return nullptr;
   ConsoleObject* made = ConsoleObject::create(editorClass);
   if (GuiInspectorField* field = dynamic_cast<GuiInspectorField*>(made))
      return field;
   delete made;
   return nullptr;
}

// Takes ownership: a row that fails to register is deleted, so the caller must not use the pointer
// after a false result.
bool GuiInspectorGroup::addRow(GuiInspectorField* row)
{
   if (!row->registerObject())
   {
      delete row;
      return false;
   }
   mChildren.push_back(row);
   if (GuiStackControl* stack = mStack)
      stack->addObject(row);
   return true;
}

// Brings the rows in line with the target's field list: rows found by caption are refreshed,
// missing ones are made. It can therefore be called repeatedly without duplicating rows.
bool GuiInspectorGroup::inspectGroup()
{
   SimObject* target = mTarget;
   GuiStackControl* stack = mStack;
   if (!target || !stack)
      return false;
   // Frozen while rows are added, so the stack is laid out once at the end rather than after each
   // row.
   stack->freeze(true);
   const bool isGeneral = dStricmp(mCaption, "General") == 0;
   bool made = false;
   bool inGroup = false;
   // A copy: making rows may run scripts.
   const AbstractClassRep::FieldList fields = target->getFieldList();
   for (const AbstractClassRep::Field& field : fields)
   {
      if (field.type == AbstractClassRep::StartGroupFieldType)
      {
         if (isGeneral || (field.pGroupname && dStricmp(field.pGroupname, mCaption) == 0))
            inGroup = true;
         continue;
      }
      if (field.type == AbstractClassRep::EndGroupFieldType)
      {
         if (isGeneral || (field.pGroupname && dStricmp(field.pGroupname, mCaption) == 0))
            inGroup = false;
         continue;
      }
      // One test serves both kinds of group. "General" skips fields while inside a group (true
      // equals true) and so collects the ungrouped ones; a named group skips while outside its own
      // section (false equals false).
      if (field.type == AbstractClassRep::DeprecatedFieldType || isGeneral == inGroup)
         continue;
      // An element count below 2 gives one row without an index. A field "tex" with 3 elements
      // gives the rows tex0, tex1 and tex2.
      const S32 count = field.elementCount < 2 ? 1 : field.elementCount;
      for (S32 i = 0; i < count; i++)
      {
         const std::string index = std::to_string(i);
         const char* arrayIndex = field.elementCount < 2 ? nullptr : index.c_str();
         const std::string caption = std::string(field.pFieldname) + (arrayIndex ? arrayIndex : "");
         if (GuiInspectorField* row = findFieldEditor(StringTable->insert(caption.c_str())))
         {
            row->refreshIfChanged();
            continue;
         }
         GuiInspectorField* row = buildFieldEditor(field.type);
         if (!row)
            row = new GuiInspectorField;
         // All three are bound before the row is added, because registering it makes the edit and
         // reads the value at once.
         row->bindTarget(target);
         row->bindGroup(this);
         row->bindField(field, arrayIndex);
         made |= addRow(row);
      }
   }
   if (mStack.getObject())
   {
      mStack->freeze(false);
      mStack->restackChildren();
   }
   // Existing rows that were only refreshed leave the group's size as it is.
   if (made || rowCount() == 0)
   {
      sizeToContents();
      markDirty();
   }
   return true;
}

void GuiInspectorGroup::fitToContents()
{
   sizeToContents();
   animateTo(empty() ? getHeaderHeight() : getExpandedHeight());
}

//-----------------------------------------------------------------------------
// The dynamic group
//-----------------------------------------------------------------------------

bool GuiInspectorDynamicGroup::createContentStack()
{
   // The base makes the stack; this puts a strip with the add button in it, which stays below the
   // field rows. The local addRow is that strip, not the method of the same name.
   if (!Parent::createContentStack())
      return false;
   auto* addRow = new GuiControl;
   inspectorUseProfile(addRow, "GuiTransparentProfile");
   addRow->mBounds.set(0, 0, mBounds.extent.x, 28);
   addRow->registerObject();
   auto* button = new GuiIconButtonCtrl;
   GuiControlProfile* buttonProfile = profileNamed("EditorButton");
   if (buttonProfile)
      button->mProfile = buttonProfile;
   button->registerObject("zAddButton");
   button->mConsoleCommand = StringTable->insert((inspectorIdText(this) + ".addDynamicField();").c_str());
   button->setIconBitmap("tools/gui/images/iconAdd");
   button->mBounds.set(mBounds.extent.x - 20, 2, 16, 16);
   button->setSizingModes(horizResizeLeft, vertResizeCenter);
   addRow->addObject(button);
   mStack->addObject(addRow);
   mAddRow = addRow;
   return true;
}

DynamicFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicFieldData(StringTableEntry name)
{
   SimObject* target = mTarget;
   return target && target->getFieldDictionary() ? target->getFieldDictionary()->findDynamicField(name) : nullptr;
}

// Rebuilds by difference. With rows a and c and a dictionary holding a and b, row a is refreshed,
// b gets a new row and c is deleted. Kept rows hold on to their controls, and so to the key focus
// in one of them.
bool GuiInspectorDynamicGroup::inspectGroup()
{
   SimObject* target = mTarget;
   GuiStackControl* stack = mStack;
   if (!target || !stack)
      return false;
   // The entries by name; rows of entries that still exist are kept, the others deleted.
   // Sorted without case by a lower-case key made once per name.
   std::vector<std::pair<std::string, StringTableEntry>> keyed;
   if (DynamicFieldDictionary* dict = target->getFieldDictionary())
      for (DynamicFieldIterator it(dict); !it.atEnd(); ++it)
      {
         std::string key(it->slotName);
         for (char& c : key)
            c = char(dTolower(U8(c)));
         keyed.emplace_back(std::move(key), it->slotName);
      }
   std::sort(keyed.begin(), keyed.end());
   std::vector<StringTableEntry> names;
   names.reserve(keyed.size());
   for (const auto& k : keyed)
      names.push_back(k.second);
   // Keyed by the interned pointer, so looking up a name needs no text comparison.
   std::map<StringTableEntry, GuiInspectorDynamicField*> kept;
   // Every row of this group is a dynamic row (made below).
   for (const auto& row : mChildren)
      if (row.getObject())
         kept[static_cast<GuiInspectorDynamicField*>(row.getObject())->getEntryName()] =
            static_cast<GuiInspectorDynamicField*>(row.getObject());
   stack->freeze(true);
   std::vector<GuiInspectorField*> rows;
   std::vector<SimObject*> order;  // the stack's children as they should stand
   bool addedRows = false;
   for (StringTableEntry name : names)
   {
      auto found = kept.find(name);
      if (found != kept.end())
      {
         GuiInspectorDynamicField* row = found->second;
         kept.erase(found);
         row->refreshIfChanged();
         rows.push_back(row);
         order.push_back(row);
         continue;
      }
      auto* row = new GuiInspectorDynamicField;
      row->bindGroup(this);
      row->bindTarget(target);
      row->bindEntry(name);
      // The width is set before registration, so the row's controls are laid out at the group's
      // full width from the start.
      row->mBounds.extent.x = mBounds.extent.x;
      if (!row->registerObject())
      {
         delete row;
         continue;
      }
      stack->addObject(row);
      if (mAddRow.getObject())
         stack->moveBefore(row, mAddRow);  // new names usually sort last: no reordering below
      addedRows = true;
      rows.push_back(row);
      order.push_back(row);
   }
   // Rows still in the map had no matching entry in the dictionary, so their fields are gone.
   const bool removedRows = !kept.empty();
   for (auto& [name, row] : kept)
      row->deleteObject();
   bool sameRows = rows.size() == mChildren.size();
   for (size_t i = 0; sameRows && i < rows.size(); i++)
      sameRows = rows[i] == mChildren[i].getObject();
   if (!sameRows)
      mChildren.assign(rows.begin(), rows.end());
   if (mAddRow.getObject())
      order.push_back(mAddRow);
   // Reordered only where the order differs (a new field usually sorts last).
   if (mStack.getObject())
   {
      GuiStackControl* s = mStack;
      bool same = s->size() == S32(order.size());
      for (S32 i = 0; same && i < s->size(); i++)
         same = s->at(i) == order[size_t(i)];
      // Moving each child to the end in turn leaves them in exactly the wanted order, with the add
      // strip last.
      if (!same)
         for (SimObject* obj : order)
            s->moveBefore(obj, nullptr);
      s->freeze(false);
      // The same rows in the same order keep their places.
      if (!same || removedRows || addedRows)
         s->restackChildren();
   }
   markDirty();
   return true;
}

// Adds a field under a free default name and shows it at once.
void GuiInspectorDynamicGroup::addDynamicField()
{
   SimObject* target = mTarget;
   if (!target)
   {
      Con::printWarning("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   // "dynamicField", then "dynamicField001" ... "dynamicField099" while taken (the last one
   // tried is used even when taken). Names are interned without case, so a taken name is
   // one the dictionary holds under its interned entry.
   DynamicFieldDictionary* dict = target->getFieldDictionary();
   // Looks the name up without interning it. A name that was never interned cannot belong to a
   // field, and without a dictionary no name is taken.
   auto isTaken = [&](const std::string& name) {
      StringTableEntry entry = StringTable->lookup(name.c_str());
      return dict && entry && dict->findDynamicField(entry);
   };
   std::string name = "dynamicField";
   // Composes three digits by hand: i = 12 gives '0', '1', '2' and so "dynamicField012".
   for (S32 i = 1; i < 100 && isTaken(name); i++)
      name = "dynamicField" + std::string(1, char('0' + i / 100)) + char('0' + i / 10 % 10) + char('0' + i % 10);
   target->writeField(StringTable->insert(name.c_str()), nullptr, "defaultValue");
   // Rebuilding adds the row but does not resize this group, so fitting it to the new contents has
   // to come after.
   inspectGroup();
   fitToContents();
}

//-----------------------------------------------------------------------------
// The inspector
//-----------------------------------------------------------------------------

GuiInspector::GuiInspector() { mPadding = 1; }

void GuiInspector::onRemove()
{
   mGroups.clear();
   Parent::onRemove();
}

S32 GuiInspector::groupCount()
{
   mGroups.erase(std::remove_if(mGroups.begin(), mGroups.end(),
                                [](const SimObjectPtr<GuiInspectorGroup>& p) { return !p.getObject(); }),
                 mGroups.end());
   return S32(mGroups.size());
}

// Expects an index from 0 to groupCount() - 1, after a count has dropped the deleted groups.
GuiInspectorGroup* GuiInspector::groupAt(S32 i) { return mGroups[size_t(i)]; }

// The target is cleared first, so code run by the deletions finds no inspected object. The loop
// runs over a copy, because deleting a group may change the list; a group that went with another
// shows as null in it.
void GuiInspector::clearGroups()
{
   mTarget = nullptr;
   for (const auto& group : std::vector<SimObjectPtr<GuiInspectorGroup>>(mGroups))
      if (group.getObject())
         group->deleteObject();
   mGroups.clear();
}

// Lets a group name that occurs several times in the field list get a single group, which then
// gathers the fields of all those sections.
bool GuiInspector::hasGroup(const char* caption)
{
   for (const auto& group : mGroups)
      if (group.getObject() && dStricmp(group->mCaption, caption) == 0)
         return true;
   return false;
}

// Does nothing unless the panel is on a canvas. The same object only has its groups refreshed;
// another one replaces all groups, and null leaves the panel empty.
void GuiInspector::inspectObject(SimObject* object)
{
   GuiCanvas* canvas = owningCanvas();
   if (!canvas)
      return;
   // Remembered because making edit controls may move the key focus. It is given back at the end
   // if the control still exists, which an edit in a deleted group does not.
   SimObjectPtr<GuiControl> focus(canvas->getFirstResponder());
   SimObjectPtr<SimObject> held(object);
   if (object && object == mTarget.getObject())
   {
      for (const auto& group : std::vector<SimObjectPtr<GuiInspectorGroup>>(mGroups))
         if (group.getObject())
            group->inspectGroup();
   }
   else
   {
      // Clearing may run code that deletes the new object, so it is tested again afterwards.
      clearGroups();
      if (!held.getObject())
         return;
      mTarget = object;
      // Registering a group already fills it with rows, which is why the row count can be tested
      // further down.
      auto add = [&](GuiInspectorGroup* group) {
         if (!group->registerObject())
         {
            delete group;
            return;
         }
         mGroups.push_back(group);
         addObject(group);
      };
      // "General" is added first because the check for an empty one looks only at the first group.
      add(new GuiInspectorGroup(object, "General", this));
      const AbstractClassRep::FieldList fields = object->getFieldList();
      for (const AbstractClassRep::Field& field : fields)
         if (field.type == AbstractClassRep::StartGroupFieldType && field.pGroupname && !hasGroup(field.pGroupname) &&
             mTarget.getObject())
            add(new GuiInspectorGroup(object, field.pGroupname, this));
      if (mTarget.getObject())
         add(new GuiInspectorDynamicGroup(object, "Dynamic Fields", this));
      // No fields outside the groups: no "General".
      if (!mGroups.empty() && mGroups[0].getObject() && dStricmp(mGroups[0]->mCaption, "General") == 0 &&
          mGroups[0]->rowCount() == 0)
      {
         mGroups[0]->deleteObject();
         mGroups.erase(mGroups.begin());
         restackChildren();
      }
   }
   if (focus.getObject())
      focus->takeKeyFocus();
}

// In a scroll control the panel follows the width only, leaving room for the bar: a parent 220
// wide with a bar of 16 gives 200. The height stays, so the contents can be taller than the view.
void GuiInspector::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl()))
   {
      resizeTo(Point2I(newParentExtent.x - scroll->getBarThickness() - 4, mBounds.extent.y));
      return;
   }
   Parent::followParentResize(oldParentExtent, newParentExtent);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiInspector, inspect, void, 3, 3, "(obj) Shows the object's fields.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      // Only a positive number that finds nothing is reported: "1234" warns, while "0", empty text
      // or an unknown name clears the panel silently.
      if (dAtoi(argv[2]) > 0)
         Con::printWarning("%s::inspect(): invalid object: %s", argv[0], argv[2]);
      object->clearGroups();
      return;
   }
   object->inspectObject(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2, "() The inspected object's id, or \"\".")
{
   SimObject* target = object->getInspectObject();
   return target ? target->getIdString() : "";
}

// The name goes to the inspected object, not to the panel this is called on, and nothing happens
// when no object is inspected.
ConsoleMethod(GuiInspector, setName, void, 3, 3, "(NewObjectName) Names the inspected object.")
{
   if (SimObject* target = object->getInspectObject())
      target->assignName(argv[2]);
}

// The command of a row's value edit ends up here.
ConsoleMethod(GuiInspectorField, apply, void, 3, 3, "(newValue) Writes the value into the field.")
{
   object->writeValue(argv[2]);
}

// Run by a row's delete button after it has cleared the field, which removes that row.
ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2, "() Rebuilds the dynamic rows.")
{
   return object->inspectGroup();
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "() Adds a dynamic field to the target.")
{
   object->addDynamicField();
}

// Interned here because the row keeps the pointer, while the argument's text belongs to the script
// call.
ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "(newDynamicFieldName) Renames the field.")
{
   object->renameField(StringTable->insert(argv[2]));
}
