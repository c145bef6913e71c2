// Components: the component tree, the interface caches and the component script methods.
#include "component/simComponent.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simObjectText.h"
#include "core/findMatch.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <string>

// Builds objects out of child components and lets them find each other's services. When an object
// is added, onAdd first gathers the interfaces of its whole tree into caches, then registers each
// component with the top object, which may look those interfaces up. Removal unregisters the tree
// from the bottom up and then destroys the children. Script callbacks can change the component
// list at many points, so walks use a copy made under mListMutex and check that a component is
// still listed before touching it.
IMPLEMENT_CONOBJECT(SimComponent);

//-----------------------------------------------------------------------------
// ComponentInterface and the cache
//-----------------------------------------------------------------------------

SimComponent *ComponentInterface::getOwner() const { return static_cast<SimComponent *>(mOwner.getObject()); }
void ComponentInterface::setOwner(SimComponent *owner) { mOwner.assign(owner); }

// Refuses an entry when a present one already matches. The test goes through enumerate, so type
// and name act as wildcard patterns here and a null one matches whatever is stored. The cache
// keeps plain pointers and owns neither the interface nor its owner.
bool ComponentInterfaceCache::add(const char *type, const char *name, SimComponent *owner, ComponentInterface *iface)
{
   if (!mInterfaceList.empty() && enumerate(nullptr, type, name, owner) > 0)
      return false;
   Entry e;
   e.iface = iface;
   // Interned, so the entry does not depend on the caller's text staying alive.
   e.type = type ? StringTable->insert(type) : nullptr;
   e.name = name ? StringTable->insert(name) : nullptr;
   e.owner = owner;
   mInterfaceList.push_back(e);
   return true;
}

void ComponentInterfaceCache::clear() { mInterfaceList.clear(); }

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList *list, const char *typePattern, const char *namePattern,
                                       const SimComponent *owner, bool notOwner) const
{
   U32 count = 0;
   for (const Entry &e : mInterfaceList)
   {
      // With notOwner false this skips entries of other owners; with it true, the comparison flips
      // and skips the owner's own. A null owner turns the filter off, whatever notOwner says.
      if (owner && ((e.owner == owner) == notOwner))
         continue;
      // An entry stored without a type is matched as empty text, and the name below likewise.
      if (typePattern && !FindMatch::wildcardMatch(typePattern, e.type ? e.type : ""))
         continue;
      if (namePattern && !FindMatch::wildcardMatch(namePattern, e.name ? e.name : ""))
         continue;
      count++;
      if (list)
         list->push_back(e.iface);
   }
   return count;
}

//-----------------------------------------------------------------------------
// SimComponent
//-----------------------------------------------------------------------------

SimComponent::SimComponent() : SimObject(LinkClassName | LinkSuperClassName), mEnabled(true) {}

SimComponent::~SimComponent()
{
   // Components left in the list (an owner destroyed without being registered) go with it.
   while (!mComponentList.empty())
   {
      SimComponent *c = mComponentList.first();
      mComponentList.erase(0u);
      unwatchDeletionOf(c);
      // A registered child must leave through destroySelf; one that never was is deleted directly,
      // unless its flags show that its removal has already begun.
      if (c->isProperlyAdded())
         c->destroySelf();
      else if (!(c->getFlags() & (Deleted | Removed)))
         delete c;
   }
}

// Goes through the virtual setEnabled, so a subclass that overrides it also sees assignments made
// by field.
bool SimComponent::setEnabledField(void *obj, const char *data)
{
   static_cast<SimComponent *>(obj)->setEnabled(dAtob(data));
   return false;
}

void SimComponent::initPersistFields()
{
   addAccessorField("Enabled", TypeBool, Offset(mEnabled, SimComponent), &setEnabledField,
                    &AbstractClassRep::defaultGetDataFn, "");
   Parent::initPersistFields();
}

// Every argument is taken as a component, from index 0 on. One that does not resolve is reported
// and skipped, and the result stays true.
bool SimComponent::processArguments(S32 argc, const char **argv)
{
   for (S32 i = 0; i < argc; i++)
   {
      SimComponent *c = dynamic_cast<SimComponent *>(Sim::resolveObject(argv[i]));
      if (c)
         addComponent(c);
      else
         Con::printError("SimComponent::processArguments - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

// Passes the same top object down through all levels, so a component that registers on the owner
// it is given reaches the top's cache however deep it sits.
void SimComponent::registerInterfacesFrom(SimComponent *top)
{
   registerInterfaces(top);
   for (SimComponent *c : componentSnapshot())
   {
      if (!mComponentList.contains(c))
         continue;
      // The owner is set only for the length of this call; onComponentRegister assigns it
      // lastingly in the second pass.
      c->mOwner.assign(top);
      c->registerInterfaces(top);
      c->mOwner.assign(nullptr);
      c->registerInterfacesFrom(top);
   }
}

// Parents register before their children. The first refusal ends the walk and makes onAdd fail,
// while components registered before it stay registered.
bool SimComponent::registerComponentsWith(SimComponent *top)
{
   for (SimComponent *c : componentSnapshot())
   {
      if (!mComponentList.contains(c))
         continue;
      if (!c->onComponentRegister(top))
         return false;
      if (!c->registerComponentsWith(top))
         return false;
   }
   return true;
}

// The reverse order of registration: children let go before the component that holds them.
void SimComponent::unregisterComponentTree()
{
   for (SimComponent *c : componentSnapshot())
   {
      if (!mComponentList.contains(c))
         continue;
      c->unregisterComponentTree();
      c->onComponentUnregister();
   }
}

bool SimComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Interfaces of the whole tree come first, so list order does not matter to a component that
   // needs one. A MoreAdvancedComponent listed ahead of a SimpleComponent still finds its
   // interface in the next step.
   registerInterfacesFrom(this);
   return registerComponentsWith(this);
}

void SimComponent::onRemove()
{
   unregisterComponentTree();
   for (;;)
   {
      SimComponent *c;
      {
         // The lock covers only taking the first entry off the list, not the destruction, which
         // can run other code. Reading the list afresh each round also copes with children that
         // disappear meanwhile.
         MutexHandle lock(mListMutex);
         if (mComponentList.empty())
            break;
         c = mComponentList.first();
         mComponentList.erase(0u);
      }
      unwatchDeletionOf(c);
      if (c->isProperlyAdded())
         c->destroySelf();
      else if (!(c->getFlags() & (Deleted | Removed)))
         delete c;
   }
   Parent::onRemove();
}

void SimComponent::onWatchedObjectDeleted(SimObject *object)
{
   // A component deleted on its own leaves the list.
   MutexHandle lock(mListMutex);
   mComponentList.remove(static_cast<SimComponent *>(object));
}

// The name is compared without regard to case, so "Owner" is held back too.
bool SimComponent::mayWriteField(const char *fieldName, const char *value)
{
   if (fieldName && dStricmp(fieldName, "owner") == 0)
      return false;
   return Parent::mayWriteField(fieldName, value);
}

void SimComponent::writeScript(Stream &stream, U32 indent, U32 flags)
{
   // Bit 0 of flags limits output to selected objects; an unselected one is left out together with
   // its children.
   if ((flags & 1) && !isSelected())
      return;
   SimObjectText::writeOpening(stream, this, indent);
   writeFieldAssignments(stream, indent + 1);
   Vector<SimComponent *> list = componentSnapshot();
   if (!list.empty())
   {
      stream.write(2, "\r\n");
      SimObjectText::writeIndent(stream, indent + 1);
      SimObjectText::writeText(stream, "// Note: This is a list of behaviors, not arbitrary SimObjects as in a "
                                       "SimGroup or SimSet.\r\n\r\n");
      for (SimComponent *c : list)
         if (mComponentList.contains(c))
            c->writeScript(stream, indent + 1, flags);
   }
   SimObjectText::writeIndent(stream, indent);
   // The count is the number of bytes: brace, semicolon, carriage return and line feed make 4.
   stream.write(4, "};\r\n");
}

// The owner given is the top of the tree, so for a nested component this replaces the direct
// parent that addComponent had assigned.
bool SimComponent::onComponentRegister(SimComponent *owner)
{
   mOwner.assign(owner);
   return true;
}

void SimComponent::onComponentUnregister() { mOwner.assign(nullptr); }

void SimComponent::registerInterfaces(SimComponent *) {}

StringTableEntry SimComponent::componentName() { return StringTable->insert(getClassName()); }

// The copy holds plain pointers that may go stale while it is walked. Callers therefore ask
// mComponentList.contains first, which compares addresses without dereferencing them.
Vector<SimComponent *> SimComponent::componentSnapshot()
{
   MutexHandle lock(mListMutex);
   return mComponentList;
}

// Searches depth first and relies on the tree having no cycles, which addComponent maintains.
bool SimComponent::isSelfOrDescendant(SimComponent *component)
{
   if (component == this)
      return true;
   for (SimComponent *c : componentSnapshot())
      if (c->isSelfOrDescendant(component))
         return true;
   return false;
}

bool SimComponent::addComponent(SimComponent *component)
{
   if (!component)
      return false;
   // Neither itself nor an object above it in its own tree: that would make a cycle.
   if (component->isSelfOrDescendant(this))
      return false;
   {
      MutexHandle lock(mListMutex);
      if (mComponentList.contains(component))
         return true;
   }
   // Called without the lock held, since it may run a script. That script may itself add the
   // component, hence the second check of the list afterwards.
   if (!component->onComponentAdd(this))
      return false;
   MutexHandle lock(mListMutex);
   if (mComponentList.contains(component))
      return true;
   component->mOwner.assign(this);
   mComponentList.push_back(component);
   // From here on, deleting the component elsewhere leads to onWatchedObjectDeleted, which takes
   // it off the list.
   watchDeletionOf(component);
   return true;
}

// Detaches the component without deleting it, so it is no longer destroyed along with this object.
// False means it was null or not in the list.
bool SimComponent::removeComponent(SimComponent *component)
{
   {
      MutexHandle lock(mListMutex);
      if (!component || !mComponentList.contains(component))
         return false;
   }
   // Tells after the callback whether the component still exists.
   SimObjectRef guard(component);
   component->onComponentRemove(this);
   MutexHandle lock(mListMutex);
   if (!guard.getObject())
      return true;  // deleted by its script callback; the watch took it off the list
   component->mOwner.assign(nullptr);
   mComponentList.remove(component);
   unwatchDeletionOf(component);
   return true;
}

bool SimComponent::dropAllComponents() { return emptyComponentList(); }

bool SimComponent::emptyComponentList()
{
   MutexHandle lock(mListMutex);
   mComponentList.clear();
   return true;
}

bool SimComponent::onComponentAdd(SimComponent *parent)
{
   if (!hasScriptMethod("onComponentAdd"))
      return true;
   std::string id = parent ? parent->formatIdText() : "0";
   // The 2 counts the method name and the id. The script's own result is ignored, so only an
   // override in C++ can refuse the parent.
   Con::executeMethodArgs(this, 2, "onComponentAdd", id.c_str());
   return true;
}

void SimComponent::onComponentRemove(SimComponent *parent)
{
   if (!hasScriptMethod("onComponentRemove"))
      return;
   std::string id = parent ? parent->formatIdText() : "0";
   Con::executeMethodArgs(this, 2, "onComponentRemove", id.c_str());
}

void SimComponent::setEnabled(bool enabled) { mEnabled = enabled; }

bool SimComponent::getInterfaces(ComponentInterfaceList *list, const char *type, const char *name,
                                 const SimComponent *owner, bool notOwner)
{
   return mInterfaceCache.enumerate(list, type, name, owner, notOwner) > 0;
}

// False can come from any level: entries added before the refusal stay in their caches, and the
// interface keeps the owner set here.
bool SimComponent::registerCachedInterface(const char *type, const char *name, SimComponent *interfaceOwner,
                                           ComponentInterface *iface)
{
   if (!mInterfaceCache.add(type, name, interfaceOwner, iface))
      return false;
   if (iface)
      iface->setOwner(interfaceOwner);
   // Up the owner chain (a chain that loops ends where it started).
   SimComponent *start = this;
   for (SimComponent *o = getOwner(); o && o != start; o = o->getOwner())
      if (!o->mInterfaceCache.add(type, name, interfaceOwner, iface))
         return false;
   return true;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(SimComponent, addComponents, bool, 3, 64, "(%compObj1, %compObj2, ...) - add components")
{
   // Arguments 0 and 1 are the method name and the object, so components start at 2.
   for (S32 i = 2; i < argc; i++)
   {
      SimComponent *c = dynamic_cast<SimComponent *>(Sim::resolveObject(argv[i]));
      if (c)
         object->addComponent(c);
      else
         Con::printError("SimComponent::addComponents - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64, "(%compObj1, %compObj2, ...) - remove components")
{
   for (S32 i = 2; i < argc; i++)
   {
      SimComponent *c = dynamic_cast<SimComponent *>(Sim::resolveObject(argv[i]));
      if (c)
         object->removeComponent(c);
      else
         Con::printError("SimComponent::removeComponents - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2, "() - the number of components")
{
   return (S32)object->getComponentCount();
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3, "(idx) - the component at that index")
{
   S32 idx = dAtoi(argv[2]);
   // Negative indexes are turned away before the cast to unsigned; getComponent itself gives null
   // past the end. Both cases print the error and return 0.
   SimComponent *c = idx >= 0 ? object->getComponent((U32)idx) : nullptr;
   if (!c)
   {
      Con::printError("SimComponent::getComponent - Invalid index %d", idx);
      return 0;
   }
   return (S32)c->getId();
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3, "(enabled)")
{
   object->setEnabled(dAtob(argv[2]));
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2, "()")
{
   return object->isEnabled();
}
