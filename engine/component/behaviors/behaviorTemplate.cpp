// Behaviour templates (script-defined kinds with typed, defaulted fields) and instances.
#include "component/behaviors/behaviorTemplate.h"
#include "component/behaviors/behaviorComponent.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT(BehaviorTemplate);
IMPLEMENT_CONOBJECT(BehaviorInstance);

/// The whole text of a file the resource manager knows; false when there is none.
static bool readResourceText(const char *name, std::string &out)
{
   // Looking the name up first lets ordinary description text, which matches no resource, end here
   // without trying to open a stream.
   if (!name || !*name || !gResourceManager || !gResourceManager->find(name))
      return false;
   Stream *s = gResourceManager->openStream(name);
   if (!s)
      return false;
   std::vector<char> text;
   bool ok = readStreamToEnd(s, text, "BehaviorTemplate", name);
   // Closed before the result is checked, so a failed read releases the stream as well.
   gResourceManager->closeStream(s);
   if (!ok)
      return false;
   // Taken as a C string: the buffer has to end in a zero byte, and text after an earlier zero is
   // dropped.
   out = text.data();
   return true;
}

// Returns a malloc copy that the caller owns and must release with free. Null becomes an empty
// string, and the size includes the terminator, so "abc" takes 4 bytes.
static char *copyText(const char *text)
{
   if (!text)
      text = "";
   size_t n = std::strlen(text) + 1;
   char *p = (char *)std::malloc(n);
   std::memcpy(p, text, n);
   return p;
}

/// The description text: the named file's text, or the value itself.
static char *descriptionText(const char *value)
{
   std::string fileText;
   if (readResourceText(value, fileText))
      return copyText(fileText.c_str());
   return copyText(value);
}

//-----------------------------------------------------------------------------
// BehaviorTemplate
//-----------------------------------------------------------------------------

BehaviorTemplate::BehaviorTemplate()
   : mFriendlyName(StringTable->EmptyString()), mDescription(nullptr), mFromResource(StringTable->EmptyString()),
     mBehaviorType(StringTable->EmptyString())
{
}

// Only the descriptions are heap copies. The other strings belong to the string table and must not
// be freed here.
BehaviorTemplate::~BehaviorTemplate()
{
   std::free(mDescription);
   for (BehaviorField &f : mFields)
      std::free(f.mFieldDescription);
}

bool BehaviorTemplate::setDescription(void *obj, const char *data)
{
   BehaviorTemplate *t = static_cast<BehaviorTemplate *>(obj);
   // The new text is built before the old one is freed, because data may point into the current
   // description.
   char *text = descriptionText(data);
   std::free(t->mDescription);
   t->mDescription = text;
   return false;
}

const char *BehaviorTemplate::getDescriptionField(void *obj, const char *)
{
   BehaviorTemplate *t = static_cast<BehaviorTemplate *>(obj);
   return t->mDescription ? t->mDescription : "";
}

void BehaviorTemplate::initPersistFields()
{
   addGroup("Behavior");
   addField("friendlyName", TypeCaseString, Offset(mFriendlyName, BehaviorTemplate), "Human friendly name of this behavior");
   addAccessorField("description", TypeCaseString, Offset(mDescription, BehaviorTemplate), &setDescription,
                    &getDescriptionField,
                    "The description of this behavior which can be set to a \"string\" or a fileName\n");
   addField("behaviorType", TypeString, Offset(mBehaviorType, BehaviorTemplate), "?? Organizational keyword ??");
   endGroup("Behavior");
   Parent::initPersistFields();
}

bool BehaviorTemplate::onAdd()
{
   // The namespace named after the template belongs to its instances: it is chained under
   // the instance class, never under the template class, so an instance can never reach
   // a template's native methods. The template itself answers to its class namespace.
   const char *name = mObjectName;
   // The parent's onAdd must not see the name, or it could tie the template to the namespace meant
   // for its instances.
   mObjectName = nullptr;
   bool added = Parent::onAdd();
   // Put back before the result is tested, so a failed add leaves the name intact too.
   mObjectName = name;
   if (!added)
      return false;
   // An unnamed template gets no namespace link; its instances keep to their class namespace.
   if (name && *name)
      Con::linkNamespacesByName(StringTable->insert("BehaviorInstance"), StringTable->insert(name));
   if (SimSet *set = Sim::getBehaviorSet())
      set->addObject(this);
   return true;
}

void BehaviorTemplate::onRemove()
{
   if (SimSet *set = Sim::getBehaviorSet())
      set->removeObject(this);
   Parent::onRemove();
}

// Builds an instance with the template's defaults and registers it. It is not attached to a
// component yet; that takes a call to addBehavior.
BehaviorInstance *BehaviorTemplate::createInstance()
{
   BehaviorInstance *instance = new BehaviorInstance(this);
   // Written before registration, so the defaults are already in place when the instance's onAdd
   // runs.
   for (const BehaviorField &f : mFields)
      instance->writeField(f.mFieldName, nullptr, f.mDefaultValue);
   if (!instance->registerObject())
   {
      // A failed registration leaves the instance owned by this method, so it is deleted directly.
      delete instance;
      return nullptr;
   }
   return instance;
}

void BehaviorTemplate::addBehaviorField(const char *fieldName, const char *desc, const char *type,
                                        const char *defaultValue, const char *userData)
{
   // Interned strings can be compared by pointer, which is what the duplicate test below does.
   // Null arguments are stored as empty strings.
   StringTableEntry name = StringTable->insert(fieldName ? fieldName : "");
   for (const BehaviorField &f : mFields)
      if (f.mFieldName == name)
         return;
   BehaviorField f;
   f.mFieldName = name;
   // Allocated only after the duplicate test, so the early return has nothing to free.
   f.mFieldDescription = descriptionText(desc);
   f.mFieldType = StringTable->insert(type ? type : "");
   f.mUserData = StringTable->insert(userData ? userData : "");
   f.mDefaultValue = StringTable->insert(defaultValue ? defaultValue : "");
   // The copy in mFields takes over the description pointer, which the template's destructor
   // frees.
   mFields.push_back(f);
}

//-----------------------------------------------------------------------------
// BehaviorInstance
//-----------------------------------------------------------------------------

BehaviorInstance::BehaviorInstance(BehaviorTemplate *btemplate) : mTemplate(nullptr), mOwner(nullptr)
{
   // setTemplate reads the old pointer first, so the initialiser list has to null it beforehand.
   setTemplate(btemplate);
}

BehaviorInstance::~BehaviorInstance()
{
   // Withdraws both tracked addresses; otherwise deleting the template or owner later would write
   // null into freed memory.
   setTemplate(nullptr);
   setBehaviorOwner(nullptr);
}

// Tracking is registered under the address of mTemplate, so the old template is untracked while
// the pointer still names it, and only then is the new one stored and tracked.
void BehaviorInstance::setTemplate(BehaviorTemplate *btemplate)
{
   if (mTemplate)
      mTemplate->untrackPointer(&mTemplate);
   mTemplate = btemplate;
   if (mTemplate)
      mTemplate->trackPointer(&mTemplate);
}

// Changes only this pointer, with the same untrack-then-track order as setTemplate. Membership of
// the component's set is the business of addBehavior and removeBehavior.
void BehaviorInstance::setBehaviorOwner(BehaviorComponent *owner)
{
   if (mOwner)
      mOwner->untrackPointer(&mOwner);
   mOwner = owner;
   if (mOwner)
      mOwner->trackPointer(&mOwner);
}

// Goes through setTemplate instead of writing the field directly, so the pointer tracking stays
// correct.
bool BehaviorInstance::setTemplateField(void *obj, const char *data)
{
   // Only a template can be one; anything else clears it.
   static_cast<BehaviorInstance *>(obj)->setTemplate(dynamic_cast<BehaviorTemplate *>(Sim::resolveObject(data)));
   return false;
}

// Objects that are not behaviour components clear the owner. The instance is not added to the
// component's set by this.
bool BehaviorInstance::setOwnerField(void *obj, const char *data)
{
   static_cast<BehaviorInstance *>(obj)->setBehaviorOwner(dynamic_cast<BehaviorComponent *>(Sim::resolveObject(data)));
   return false;
}

void BehaviorInstance::initPersistFields()
{
   addGroup("Behavior");
   addAccessorField("template", TypeSimObjectName, Offset(mTemplate, BehaviorInstance), &setTemplateField,
                    &AbstractClassRep::defaultGetDataFn, "Template this instance was created from");
   addAccessorField("Owner", TypeSimObjectPtr, Offset(mOwner, BehaviorInstance), &setOwnerField,
                    &AbstractClassRep::defaultGetDataFn, "");
   endGroup("Behavior");
   Parent::initPersistFields();
}

// Gives an empty string, not null, when there is no template or it has no name, so callers can
// build a std::string from it.
const char *BehaviorInstance::getTemplateName() const
{
   return mTemplate && mTemplate->getName() ? mTemplate->getName() : "";
}

bool BehaviorInstance::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTemplate && mTemplate->getName())
   {
      // The instance answers to its template's namespace; a namespace that has no
      // parent yet is linked under the instance class so the class methods stay reachable.
      Namespace *ns = Namespace::find(StringTable->insert(mTemplate->getName()));
      if (ns)
      {
         // A namespace that already has a parent is left alone, and the comparison with the class
         // namespace prevents linking it to itself.
         if (!ns->getParent() && getClassRep() && getClassRep()->getNameSpace() != ns)
            ns->classLinkTo(getClassRep()->getNameSpace());
         setNamespace(ns);
      }
   }
   return true;
}

// Produces the text that instantiateSavedBehaviors splits. If the template Spin has speed, default
// 5 and now 8, and axis, still at its default, the result is "Spin", tab, "speed", tab, "8".
void BehaviorInstance::writeBehaviorText(Stream &stream)
{
   std::string name = getTemplateName();
   if (name.size() > 1023)
      name.resize(1023);
   stream.write((U32)name.size(), name.data());
   if (!mTemplate)
      return;
   for (U32 i = 0; i < mTemplate->getBehaviorFieldCount(); i++)
   {
      BehaviorTemplate::BehaviorField *f = mTemplate->getBehaviorField(i);
      const char *value = readField(f->mFieldName);
      std::string v = value ? value : "";
      // Defaults can be left out because createInstance writes them again on loading. A saved
      // instance therefore follows a later change of the template's default.
      if (std::strcmp(v.c_str(), f->mDefaultValue) == 0)
         continue;
      // An empty value that differs from the default is written as "0".
      std::string piece = std::string("\t") + f->mFieldName + "\t" + (v.empty() ? "0" : v);
      stream.write((U32)piece.size(), piece.data());
   }
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(BehaviorInstance, getTemplateName, const char *, 2, 2, "() - the name of the template")
{
   return object->getTemplateName();
}

ConsoleMethod(BehaviorTemplate, addBehaviorField, void, 5, 7,
              "(fieldName, desc, type, [defaultValue, userData])\n"
              "Adds a named field to a Behavior Template that can be used in editing and scripting")
{
   // The counts include the method name and the object. A call with only name, description and
   // type has argc 5, so both optional values are null and are stored as empty strings.
   const char *defValue = argc > 5 ? argv[5] : nullptr;
   const char *userData = argc > 6 ? argv[6] : nullptr;
   object->addBehaviorField(argv[2], argv[3], argv[4], defValue, userData);
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldCount, S32, 2, 2, "() - the number of behavior fields")
{
   return (S32)object->getBehaviorFieldCount();
}

ConsoleMethod(BehaviorTemplate, getBehaviorField, const char *, 3, 3, "(index) - name, type and default value")
{
   S32 idx = dAtoi(argv[2]);
   // Negative indexes are caught before the cast to unsigned; those past the end yield null from
   // getBehaviorField.
   BehaviorTemplate::BehaviorField *f = idx >= 0 ? object->getBehaviorField((U32)idx) : nullptr;
   if (!f)
      return "";
   std::string s = std::string(f->mFieldName) + "\t" + f->mFieldType + "\t" + f->mDefaultValue;
   // The local string dies on return, so the result moves to a console return buffer with room for
   // the terminator: "speed", "float" and "5" joined by tabs are 13 characters and need 14 bytes.
   char *buf = Con::allocReturnBuffer((U32)s.size() + 1);
   std::memcpy(buf, s.c_str(), s.size() + 1);
   return buf;
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldUserData, const char *, 3, 3, "(index) - the field's user data")
{
   S32 idx = dAtoi(argv[2]);
   BehaviorTemplate::BehaviorField *f = idx >= 0 ? object->getBehaviorField((U32)idx) : nullptr;
   // A string table entry needs no copy, unlike the description below.
   return f ? f->mUserData : "";
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldDescription, const char *, 3, 3, "(index) - the field's description")
{
   S32 idx = dAtoi(argv[2]);
   BehaviorTemplate::BehaviorField *f = idx >= 0 ? object->getBehaviorField((U32)idx) : nullptr;
   if (!f || !f->mFieldDescription)
      return "";
   // The description belongs to the template and is freed with it, so the script receives a copy.
   std::string s = f->mFieldDescription;
   char *buf = Con::allocReturnBuffer((U32)s.size() + 1);
   std::memcpy(buf, s.c_str(), s.size() + 1);
   return buf;
}

ConsoleMethod(BehaviorTemplate, createInstance, S32, 2, 2, "() - a new instance of this behavior")
{
   // Returns the id, or 0 on failure. The script still has to pass the instance to addBehavior on
   // a component.
   BehaviorInstance *bi = object->createInstance();
   return bi ? (S32)bi->getId() : 0;
}
