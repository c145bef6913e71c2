// Objects and groups whose behaviour is written in script.
#include "console/simBase.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

#include <string>

/// Runs the object's script callback `name` (interned) with its id; one that no namespace of
/// the object defines is skipped at once, its id not even written.
static void runIdCallback(SimObject *obj, StringTableEntry name)
{
   Namespace *ns = obj->getNamespace();
   if (ns && !obj->mRoutesScriptMethods && Con::isMainThread() && !ns->lookup(name))
      return;
   std::string id = obj->formatIdText();
   Con::executeMethodArgs(obj, 2, name, id.c_str());
}

static StringTableEntry onAddName()
{
   static StringTableEntry name = StringTable->insert("onAdd");
   return name;
}

static StringTableEntry onRemoveName()
{
   static StringTableEntry name = StringTable->insert("onRemove");
   return name;
}

class ScriptObject : public SimObject
{
   typedef SimObject Parent;

public:
   ScriptObject() : SimObject(LinkClassName | LinkSuperClassName) {}
   DECLARE_CONOBJECT(ScriptObject);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      runIdCallback(this, onAddName());
      return true;
   }

   void onRemove() override
   {
      runIdCallback(this, onRemoveName());
      Parent::onRemove();
   }
};

IMPLEMENT_CONOBJECT(ScriptObject);

class ScriptGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   ScriptGroup() : SimGroup(LinkClassName | LinkSuperClassName) {}
   DECLARE_CONOBJECT(ScriptGroup);
   static void initPersistFields() { SimObject::initPersistFields(); }

   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      runIdCallback(this, onAddName());
      return true;
   }

   void onRemove() override
   {
      runIdCallback(this, onRemoveName());
      detachChildren();
      SimObject::onRemove();
   }
};

IMPLEMENT_CONOBJECT(ScriptGroup);
