// Objects and groups whose behaviour is written in script.
#include "console/simBase.h"
#include "console/console.h"

#include <string>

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
      std::string id = formatIdText();
      Con::executeMethodArgs(this, 2, "onAdd", id.c_str());
      return true;
   }

   void onRemove() override
   {
      std::string id = formatIdText();
      Con::executeMethodArgs(this, 2, "onRemove", id.c_str());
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
      std::string id = formatIdText();
      Con::executeMethodArgs(this, 2, "onAdd", id.c_str());
      return true;
   }

   void onRemove() override
   {
      std::string id = formatIdText();
      Con::executeMethodArgs(this, 2, "onRemove", id.c_str());
      detachChildren();
      SimObject::onRemove();
   }
};

IMPLEMENT_CONOBJECT(ScriptGroup);
