// Registration of the test classes.
#include "simTestClasses.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(SimTestObject);
IMPLEMENT_CONOBJECT(SimTestRemover);

std::vector<U32> SimTestRemover::sRemoved;

void SimTestObject::initPersistFields()
{
   Parent::initPersistFields();
   beginFieldGroup("Test Values", "Values of the test object.");
   addField("value", TypeS32, Offset(mValue, SimTestObject), "A number.");
   addField("tiles", TypeS32, Offset(mTiles, SimTestObject), 3);
   addField("label", TypeString, Offset(mLabel, SimTestObject));
   addDeprecatedField("oldValue");
   endFieldGroup("Test Values");
}

void SimTestRemover::onRemove()
{
   // The id goes in before the others are destroyed, so sRemoved lists an object ahead of those
   // whose removal it sets off.
   sRemoved.push_back(getId());
   // Ids are looked up at each turn, so an object already gone is not found and is skipped.
   for (SimObjectId id : mDeleteOnRemove)
      if (SimObject *o = Sim::findObjectById(id))
         o->destroySelf();
   Parent::onRemove();
}
