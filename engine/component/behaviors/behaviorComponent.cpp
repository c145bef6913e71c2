// Behaviour components: behaviours receive an object's script method calls first, and are
// saved with the object as "_behaviorN" fields.
#include "component/behaviors/behaviorComponent.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/simObjectText.h"
#include "core/stream.h"
#include "util/textStream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT(BehaviorComponent);

//-----------------------------------------------------------------------------
// BehaviorInterface
//-----------------------------------------------------------------------------

BehaviorComponent *BehaviorInterface::component() { return static_cast<BehaviorComponent *>(getOwner()); }

// These methods forward to the owning component; without an owner they return false, null, zero or
// an empty string, or do nothing.
bool BehaviorInterface::addBehavior(BehaviorInstance *bi) { return component() ? component()->addBehavior(bi) : false; }
bool BehaviorInterface::removeBehavior(BehaviorInstance *bi)
{
   // The true makes removal through the interface delete the instance as well.
   return component() ? component()->removeBehavior(bi, true) : false;
}
SimSet *BehaviorInterface::getBehaviors() { return component() ? component()->behaviorSet() : nullptr; }
BehaviorInstance *BehaviorInterface::getBehaviorByIndex(S32 index)
{
   return component() ? component()->getBehaviorByIndex(index) : nullptr;
}
BehaviorInstance *BehaviorInterface::getBehavior(StringTableEntry templateName)
{
   return component() ? component()->getBehavior(templateName) : nullptr;
}
void BehaviorInterface::clearBehaviors()
{
   if (component())
      component()->clearBehaviors();
}
bool BehaviorInterface::reOrder(BehaviorInstance *bi, U32 index)
{
   return component() ? component()->reOrder(bi, index) : false;
}
U32 BehaviorInterface::getBehaviorCount() { return component() ? component()->getBehaviorCount() : 0; }
const char *BehaviorInterface::callOnBehaviors(S32 argc, const char **argv)
{
   // Goes through callOnComponents, so the parent class's component dispatch runs after the
   // behaviours; false is passed on as callThis.
   return component() ? component()->callOnComponents(argc, argv, false) : "";
}

//-----------------------------------------------------------------------------
// BehaviorComponent
//-----------------------------------------------------------------------------

BehaviorComponent::BehaviorComponent() : mInBehaviorCallback(false) { mInterface.setOwner(this); }

BehaviorComponent::~BehaviorComponent()
{
   // Instances still attached (the component was never registered) forget their owner.
   for (SimObject *o : mBehaviors.snapshot())
      if (BehaviorInstance *bi = dynamic_cast<BehaviorInstance *>(o))
         if (bi->getBehaviorOwner() == this)
            bi->setBehaviorOwner(nullptr);
}

bool BehaviorComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!defersSavedBehaviors())
      instantiateSavedBehaviors();
   return true;
}

void BehaviorComponent::onRemove()
{
   // Done before the parent's removal work, so each onBehaviorRemove handler runs ahead of it. The
   // instances are deleted here, not just detached.
   clearBehaviors();
   Parent::onRemove();
}

// Writes the object's opening, its fields and then one "_behaviorN" string per attached instance,
// in set order. instantiateSavedBehaviors reads these strings back.
void BehaviorComponent::writeScript(Stream &stream, U32 indent, U32 flags)
{
   MutexHandle lock(mListMutex);
   if ((flags & 1) && !isSelected())
   {
      // Only the selected components of an unselected object.
      for (SimComponent *c : componentSnapshot())
         c->writeScript(stream, indent, flags);
      return;
   }
   SimObjectText::writeOpening(stream, this, indent);
   writeFieldAssignments(stream, indent + 1);
   // Counts only the instances written, so the numbers run without a gap. The reader stops at the
   // first missing number, and a gap would lose what follows it.
   S32 n = 0;
   for (SimObject *o : mBehaviors.snapshot())
   {
      BehaviorInstance *bi = dynamic_cast<BehaviorInstance *>(o);
      if (!bi)
         continue;
      TextStream text;
      bi->writeBehaviorText(text);
      // The text holds tabs and whatever the values hold: it is escaped so the script
      // reader gives back exactly the same text.
      char start[32];
      // Even a ten-digit number fits: 9 characters of name, 10 digits, 4 for the assignment and
      // the terminator make 24 of 32 bytes.
      std::snprintf(start, sizeof(start), "_behavior%d = \"", n++);
      std::string line = std::string(start) + SimObjectText::escape(text.str().c_str()) + "\";\r\n";
      SimObjectText::writeIndent(stream, indent + 1);
      SimObjectText::writeText(stream, line);
   }
   SimObjectText::writeIndent(stream, indent);
   stream.write(4, "};\r\n");
}

// Claims a method for this component as soon as one behaviour has it; the call itself is made
// later, through callOnComponents. "delete" is left to the parent so that a behaviour cannot
// intercept it, and so is everything that arrives while a behaviour handler is running.
bool BehaviorComponent::routeScriptMethod(const char *name, S32 *code)
{
   if (name && dStricmp(name, "delete") != 0 && !mInBehaviorCallback)
   {
      for (SimObject *o : mBehaviors.snapshot())
         if (o->hasScriptMethod(name))
         {
            if (code)
               *code = -2;
            return true;
         }
   }
   return Parent::routeScriptMethod(name, code);
}

void BehaviorComponent::registerInterfaces(SimComponent *owner)
{
   if (owner)
      owner->registerCachedInterface(nullptr, "behaviors", this, &mInterface);
}

// Calls the method on each behaviour that has it, in set order. Handler results are dropped: the
// return value is an empty string on every path. At least two arguments are needed because slot 1,
// the object id, is replaced for each behaviour.
const char *BehaviorComponent::callOnBehaviorsOnly(S32 argc, const char **argv)
{
   if (argc < 2 || mBehaviors.empty() || mInBehaviorCallback)
      return "";
   // Handlers can run script that reuses the caller's argument storage, so the texts are copied
   // once and a fresh pointer array is built for each call.
   std::vector<std::string> copy(argv, argv + argc);
   StringTableEntry method = StringTable->insert(argv[0]);
   // A handler may delete this component. The reference then yields null, and no member may be
   // touched any more, not even to reset the flag.
   SimObjectRef self(this);
   for (SimObject *o : mBehaviors.snapshot())
   {
      if (!self.getObject())
         return "";
      // An earlier handler may have removed or deleted this entry of the snapshot, so membership
      // is tested before the pointer is used.
      if (!mBehaviors.isMember(o) || !o->hasScriptMethod(method))
         continue;
      std::vector<const char *> args;
      for (const std::string &s : copy)
         args.push_back(s.c_str());
      std::string id = o->formatIdText();
      args[1] = id.c_str();
      // While this is set, methods called on the component bypass the behaviours, so a handler can
      // call the method of the same name on its owner without recursing into itself.
      mInBehaviorCallback = true;
      Con::execute(o, argc, args.data(), true);
      if (!self.getObject())
         return "";
      mInBehaviorCallback = false;
   }
   return "";
}

// Runs the behaviours first and then the parent's dispatch, whose result is the one returned.
const char *BehaviorComponent::callOnComponents(S32 argc, const char **argv, bool callThis)
{
   // A nested call from a handler is meant for the object itself, so callThis is forced to true
   // whatever the caller passed.
   if (mInBehaviorCallback)
      return Parent::callOnComponents(argc, argv, true);
   SimObjectRef self(this);
   if (!mBehaviors.empty())
      callOnBehaviorsOnly(argc, argv);
   if (!self.getObject())
      return "";
   return Parent::callOnComponents(argc, argv, callThis);
}

// Rebuilds behaviours from "_behavior0", "_behavior1" and so on, stopping at the first absent or
// empty field. The value "Spin", tab, "speed", tab, "5" splits into three items: an instance of
// the template Spin is created and its field speed is set to 5.
void BehaviorComponent::instantiateSavedBehaviors()
{
   SimObjectRef self(this);
   for (S32 n = 0;; n++)
   {
      // Handlers run by the previous round, such as onBehaviorAdd or onBehaviorMissing, may have
      // deleted this component.
      if (!self.getObject())
         return;
      char fieldName[32];
      std::snprintf(fieldName, sizeof(fieldName), "_behavior%d", n);
      StringTableEntry slot = StringTable->insert(fieldName);
      const char *value = getFieldDictionary() ? getFieldDictionary()->findValue(slot) : nullptr;
      if (!value || !*value)
         break;
      // Split at tabs: template name, then name/value pairs.
      std::vector<std::string> items;
      std::string text = value;
      size_t start = 0;
      for (;;)
      {
         size_t tab = text.find('\t', start);
         items.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
         if (tab == std::string::npos)
            break;
         start = tab + 1;
      }
      StringTableEntry templateName = StringTable->insert(items[0].c_str());
      BehaviorTemplate *bt = dynamic_cast<BehaviorTemplate *>(Sim::resolveObject(templateName));
      if (bt)
      {
         BehaviorInstance *bi = bt->createInstance();
         if (bi)
         {
            // Items are taken in pairs after the template name; a last name without a value is
            // ignored. The fields are written before addBehavior, so onBehaviorAdd already sees
            // the saved values.
            for (size_t i = 1; i + 1 < items.size(); i += 2)
               bi->writeField(StringTable->insert(items[i].c_str()), nullptr, items[i + 1].c_str());
            addBehavior(bi);
         }
      }
      else if (hasScriptMethod("onBehaviorMissing"))
         Con::executeMethodArgs(this, 2, "onBehaviorMissing", templateName);
      else
         Con::printWarning("BehaviorComponent::addBehaviors - Missing Behavior %s", templateName);
      // Emptied so that a second call does not create the same behaviours again. This also happens
      // when the template was missing.
      if (self.getObject() && getFieldDictionary())
         getFieldDictionary()->setValue(slot, "");
   }
}

// Attaches a registered instance, taking it from its previous component if it has one. That
// component's removal runs onBehaviorRemove but does not delete the instance.
bool BehaviorComponent::addBehavior(BehaviorInstance *bi)
{
   if (!bi || !bi->isProperlyAdded())
      return false;
   // An instance belongs to one component at a time.
   BehaviorComponent *previous = bi->getBehaviorOwner();
   if (previous && previous != this)
      previous->removeBehavior(bi, false);
   // Adding an instance that is already here moves it to the end, and its onBehaviorAdd runs
   // again.
   mBehaviors.appendOrMoveToEnd(bi);
   // Set before the callback so that the handler can already reach its owner.
   bi->setBehaviorOwner(this);
   if (bi->hasScriptMethod("onBehaviorAdd"))
      Con::executeMethodArgs(bi, 1, "onBehaviorAdd");
   return true;
}

// Detaches an instance and, if asked, destroys it. Returns false only for null or for an instance
// that is not in this set.
bool BehaviorComponent::removeBehavior(BehaviorInstance *bi, bool deleteBehavior)
{
   if (!bi || !mBehaviors.isMember(bi))
      return false;
   // Leaves the set before the handler runs, so a nested removal of the same instance finds no
   // member and returns false.
   mBehaviors.removeObject(bi);
   // The handler may delete the instance itself; the removal then still counts as done, and the
   // pointer is not used again.
   SimObjectRef guard(bi);
   if (bi->hasScriptMethod("onBehaviorRemove"))
      Con::executeMethodArgs(bi, 1, "onBehaviorRemove");
   if (!guard.getObject())
      return true;
   // The handler may have given the instance to another component, whose ownership must not be
   // wiped.
   if (bi->getBehaviorOwner() == this)
      bi->setBehaviorOwner(nullptr);
   if (deleteBehavior)
      bi->destroySelf();
   return true;
}

BehaviorInstance *BehaviorComponent::getBehaviorByIndex(S32 index)
{
   if (index < 0 || index >= mBehaviors.size())
      return nullptr;
   return dynamic_cast<BehaviorInstance *>(mBehaviors.at(index));
}

// Finds the first instance, in set order, whose template has this name, ignoring case. Instances
// whose template is gone or unnamed are skipped.
BehaviorInstance *BehaviorComponent::getBehavior(StringTableEntry templateName)
{
   if (!templateName)
      return nullptr;
   for (SimObject *o : mBehaviors.snapshot())
   {
      BehaviorInstance *bi = dynamic_cast<BehaviorInstance *>(o);
      if (bi && bi->getTemplate() && bi->getTemplate()->getName() &&
          dStricmp(bi->getTemplate()->getName(), templateName) == 0)
         return bi;
   }
   return nullptr;
}

void BehaviorComponent::clearBehaviors()
{
   // Takes the first entry again on each pass, because removal handlers may change the set and
   // would upset an ordinary iteration.
   while (!mBehaviors.empty())
   {
      BehaviorInstance *bi = dynamic_cast<BehaviorInstance *>(mBehaviors.first());
      // An entry that is not a behaviour instance is dropped directly; without this the loop would
      // never get past it.
      if (!bi || !removeBehavior(bi, true))
         mBehaviors.removeObject(mBehaviors.first());
   }
}

// Accepts positions from 0 up to and including the count. With three behaviours, index 3 passes a
// null target to moveBefore instead of reading beyond the last entry, and index 4 is refused.
bool BehaviorComponent::reOrder(BehaviorInstance *bi, U32 index)
{
   if (index > (U32)mBehaviors.size())
      return false;
   SimObject *target = index == (U32)mBehaviors.size() ? nullptr : mBehaviors.at((S32)index);
   return mBehaviors.moveBefore(bi, target);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(BehaviorComponent, addBehavior, bool, 3, 3, "(BehaviorInstance bi) - add a behavior to the object")
{
   // argv[0] is the method name and argv[1] the object, so script arguments start at argv[2]. An
   // unknown object, or one of another class, becomes null and addBehavior returns false.
   return object->addBehavior(dynamic_cast<BehaviorInstance *>(Sim::resolveObject(argv[2])));
}

ConsoleMethod(BehaviorComponent, removeBehavior, bool, 3, 4,
              "(BehaviorInstance bi, [bool deleteBehavior = true]) - remove a behavior from the object")
{
   // Without the second argument the instance is deleted, so a script that wants to keep it has to
   // pass false.
   bool del = argc > 3 ? dAtob(argv[3]) : true;
   return object->removeBehavior(dynamic_cast<BehaviorInstance *>(Sim::resolveObject(argv[2])), del);
}

ConsoleMethod(BehaviorComponent, clearBehaviors, void, 2, 2, "() - clear all behavior instances")
{
   object->clearBehaviors();
}

ConsoleMethod(BehaviorComponent, getBehaviorByIndex, S32, 3, 3, "(int index) - the behavior instance at that index")
{
   BehaviorInstance *bi = object->getBehaviorByIndex(dAtoi(argv[2]));
   // Zero stands for no instance, so scripts can test the result directly.
   return bi ? (S32)bi->getId() : 0;
}

ConsoleMethod(BehaviorComponent, getBehavior, S32, 3, 3, "(string BehaviorTemplateName) - the first instance of that template")
{
   BehaviorInstance *bi = object->getBehavior(StringTable->insert(argv[2]));
   return bi ? (S32)bi->getId() : 0;
}

ConsoleMethod(BehaviorComponent, reOrder, bool, 3, 4, "(BehaviorInstance inst, [int desiredIndex = 0]) - move the instance")
{
   BehaviorInstance *bi = dynamic_cast<BehaviorInstance *>(Sim::resolveObject(argv[2]));
   if (!bi)
      return false;
   // A missing index means 0, the front of the set. Negative values are turned away before the
   // cast to unsigned.
   S32 idx = argc > 3 ? dAtoi(argv[3]) : 0;
   if (idx < 0)
      return false;
   return object->reOrder(bi, (U32)idx);
}

ConsoleMethod(BehaviorComponent, getBehaviorCount, S32, 2, 2, "() - the number of behaviors")
{
   return (S32)object->getBehaviorCount();
}
