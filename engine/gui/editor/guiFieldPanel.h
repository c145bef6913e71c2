#pragma once
// The object inspector: a stack of collapsible groups showing the fields of one object as
// rows of a caption and an edit control, built from the class's field table ("General" for
// fields outside every field group, one group per field group, and "Dynamic Fields"). Rows
// write through the object's inspector hooks, so the GUI editor hears of edits to controls.
// A field's console type may name an editor class (guiFieldTypeEditors.h) that replaces the
// plain text edit. Commands built for the edit controls hold object ids; a field name enters
// one only when it is an identifier, and values inside quotes are escaped.
#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiStackCtrl.h"

class GuiInspector;
class GuiInspectorGroup;
class GuiTextEditCtrl;

/// An object's id as text ("0" for none), for the commands the inspector builds.
std::string inspectorIdText(SimObject* obj);
/// Gives a control the profile of that name, when it exists.
void inspectorUseProfile(GuiControl* ctrl, const char* profileName);

class GuiInspectorField : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiInspectorField();
   DECLARE_CONOBJECT(GuiInspectorField);

   // ---- new virtual operations
   virtual void bindTarget(SimObject* target) { mTarget = target; }
   virtual void bindGroup(GuiInspectorGroup* group) { mGroup = group; }
   /// Stores the field and array index (null for none) and sets the caption from them.
   virtual void bindField(const AbstractClassRep::Field& field, const char* arrayIndex);
   /// A registered edit control, or null.
   virtual GuiControl* createEditControl();
   virtual void refreshValue(const char* value);
   virtual const char* captionText();
   virtual void writeValue(const char* value);
   virtual std::string readValue();

   // ---- overrides
   bool onAdd() override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// Shows the field's value again when the edit control shows another.
   void refreshIfChanged();

   StringTableEntry getCaption() const { return mCaption; }
   GuiControl* getEditControl() const { return mEdit.getObject(); }
   SimObject* getTarget() const { return mTarget.getObject(); }
   const char* getFieldName() const { return mHasField ? mField.pFieldname : nullptr; }
   /// The caption column: half of the row's width.
   S32 captionWidth() const { return mBounds.extent.x / 2; }

protected:
   /// Registers an edit control under "IE_<class>_<target id>_<caption>_<suffix>".
   void nameEditControl(GuiControl* ctrl, const char* suffix = "Field");
   /// Places the edit control in the value column.
   virtual void placeEditControl();
   GuiInspector* inspector();

   StringTableEntry mCaption;
   GuiInspectorGroup* mGroup;
   SimObjectPtr<SimObject> mTarget;
   AbstractClassRep::Field mField;  ///< a copy of the field record
   bool mHasField;
   StringTableEntry mFieldArrayIndex;
   SimObjectPtr<GuiControl> mEdit;
};

/// A row of a dynamic field: a rename edit in the caption column and a delete button.
class GuiInspectorDynamicField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDynamicField();
   DECLARE_CONOBJECT(GuiInspectorDynamicField);

   void bindEntry(StringTableEntry name) { mEntryName = name; mCaption = name; }
   StringTableEntry getEntryName() const { return mEntryName; }
   void renameField(StringTableEntry newName);

   bool onAdd() override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   const char* captionText() override { return mEntryName; }
   void writeValue(const char* value) override;
   std::string readValue() override;
   void drawControl(Point2I offset, const RectI& updateRect) override { GuiControl::drawControl(offset, updateRect); }

private:
   void placeRenameEdit();
   /// The delete button's command, when the name can stand in one.
   void setDeleteCommand();

   StringTableEntry mEntryName;
   SimObjectPtr<GuiTextEditCtrl> mRenameEdit;
   SimObjectPtr<GuiControl> mDeleteButton;
};

/// A datablock field: a popup of the datablocks of the field's class and its subclasses.
class GuiInspectorDatablockField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDatablockField() : mDesiredClass(nullptr) {}
   explicit GuiInspectorDatablockField(const char* className);
   DECLARE_CONOBJECT(GuiInspectorDatablockField);

   void setClassName(const char* className);
   GuiControl* createEditControl() override;
   void refreshValue(const char* value) override;

private:
   AbstractClassRep* mDesiredClass;
};

class GuiInspectorGroup : public GuiRolloutCtrl
{
   typedef GuiRolloutCtrl Parent;

public:
   GuiInspectorGroup();
   GuiInspectorGroup(SimObject* target, const char* caption, GuiInspector* inspector);
   DECLARE_CONOBJECT(GuiInspectorGroup);
   static void initPersistFields();

   // ---- new virtual operations
   virtual GuiInspectorField* buildFieldEditor(S32 typeId);
   virtual GuiInspectorField* findFieldEditor(StringTableEntry caption);
   virtual bool inspectGroup();
   virtual void fitToContents();
   virtual bool createContentStack();

   bool onAdd() override;

   GuiInspector* getInspector() const { return mInspector.getObject(); }
   SimObject* getTarget() const { return mTarget.getObject(); }
   GuiStackControl* getContentStack() const { return mStack.getObject(); }
   S32 rowCount();
   GuiInspectorField* rowAt(S32 i);

protected:
   /// A made row: bound, registered, kept and added to the stack (deleted when it fails).
   bool addRow(GuiInspectorField* row);

   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<GuiInspector> mInspector;
   std::vector<SimObjectPtr<GuiInspectorField>> mChildren;
   SimObjectPtr<GuiStackControl> mStack;
};

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   GuiInspectorDynamicGroup() = default;
   GuiInspectorDynamicGroup(SimObject* target, const char* caption, GuiInspector* inspector)
      : GuiInspectorGroup(target, caption, inspector) {}
   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);

   bool inspectGroup() override;
   bool createContentStack() override;
   void addDynamicField();
   /// The target's dynamic field of that name (case-insensitive), or null.
   DynamicFieldDictionary::Entry* findDynamicFieldData(StringTableEntry name);

private:
   SimObjectPtr<GuiControl> mAddRow;
};

class GuiInspector : public GuiStackControl
{
   typedef GuiStackControl Parent;

public:
   GuiInspector();
   DECLARE_CONOBJECT(GuiInspector);

   void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRemove() override;

   void inspectObject(SimObject* object);
   void clearGroups();
   bool hasGroup(const char* caption);
   SimObject* getInspectObject() const { return mTarget.getObject(); }
   S32 groupCount();
   GuiInspectorGroup* groupAt(S32 i);

private:
   std::vector<SimObjectPtr<GuiInspectorGroup>> mGroups;
   SimObjectPtr<SimObject> mTarget;
};
