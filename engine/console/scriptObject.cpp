// Objects and groups whose behaviour is written in script.
#include "console/simBase.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

#include <string>

/// Calls the object's script callback with its id.
[[gnu::noinline]] static void callWithId(SimObject *obj, Namespace::ObjectCallback which)
{
   std::string id = obj->formatIdText();
   Con::executeMethodArgs(obj, 2, Namespace::callbackName(which), id.c_str());
}

/// Runs the object's script callback with its id; one that no namespace of the object
/// defines is skipped at once, its id not even written (and the call's frame not made).
static inline void runIdCallback(SimObject *obj, Namespace::ObjectCallback which)
{
   Namespace *ns = obj->getNamespace();
   if (ns && !obj->mRoutesScriptMethods && !ns->definesCallback(which) && Con::isMainThread())
      return;
   callWithId(obj, which);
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
      runIdCallback(this, Namespace::OnAddCallback);
      return true;
   }

   void onRemove() override
   {
      runIdCallback(this, Namespace::OnRemoveCallback);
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
      runIdCallback(this, Namespace::OnAddCallback);
      return true;
   }

   void onRemove() override
   {
      runIdCallback(this, Namespace::OnRemoveCallback);
      detachChildren();
      SimObject::onRemove();
   }
};

IMPLEMENT_CONOBJECT(ScriptGroup);
