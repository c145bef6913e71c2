#pragma once
// Behaviours: script-defined kinds (templates) with typed, defaulted fields, and their
// instances attached to behaviour components.
#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class BehaviorInstance;
class BehaviorComponent;

class BehaviorTemplate : public SimObject
{
   typedef SimObject Parent;

public:
   struct BehaviorField
   {
      StringTableEntry mFieldName;
      char *mFieldDescription;
      StringTableEntry mFieldType;
      StringTableEntry mUserData;
      StringTableEntry mDefaultValue;
   };

   BehaviorTemplate();
   ~BehaviorTemplate() override;
   DECLARE_CONOBJECT(BehaviorTemplate);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// A new registered instance with every field at its default; null on failure.
   BehaviorInstance *createInstance();
   /// Appends a field unless one of that name exists.
   void addBehaviorField(const char *fieldName, const char *desc, const char *type,
                         const char *defaultValue = nullptr, const char *userData = nullptr);

   U32 getBehaviorFieldCount() const { return mFields.size(); }
   BehaviorField *getBehaviorField(U32 index) { return index < mFields.size() ? &mFields[index] : nullptr; }
   const char *getFriendlyName() const { return mFriendlyName; }
   const char *getDescription() const { return mDescription; }
   const char *getBehaviorType() const { return mBehaviorType; }

protected:
   StringTableEntry mFriendlyName;
   char *mDescription;
   StringTableEntry mFromResource;
   StringTableEntry mBehaviorType;
   Vector<BehaviorField> mFields;

   static bool setDescription(void *obj, const char *data);
   static const char *getDescriptionField(void *obj, const char *data);
};

class BehaviorInstance : public SimObject
{
   typedef SimObject Parent;

public:
   BehaviorInstance(BehaviorTemplate *btemplate = nullptr);
   ~BehaviorInstance() override;
   DECLARE_CONOBJECT(BehaviorInstance);
   static void initPersistFields();

   bool onAdd() override;

   /// The template name, then a tab, name, tab and value for each field that differs
   /// from its default.
   virtual void writeBehaviorText(Stream &stream);

   BehaviorTemplate *getTemplate() const { return mTemplate; }
   const char *getTemplateName() const;
   BehaviorComponent *getBehaviorOwner() const { return mOwner; }
   /// Both pointers are tracked: they become null when their object is deleted.
   void setBehaviorOwner(BehaviorComponent *owner);
   void setTemplate(BehaviorTemplate *btemplate);

protected:
   BehaviorTemplate *mTemplate;
   BehaviorComponent *mOwner;

   static bool setTemplateField(void *obj, const char *data);
   static bool setOwnerField(void *obj, const char *data);
};
