// SimObject: identity, fields, namespaces, deletion notifications and saved text.
#include "console/simBase.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/compiler.h"
#include "console/consoleInternal.h"
#include "console/pathExpand.h"
#include "console/simObjectText.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Holds the behaviour shared by console objects: reading and writing fields by name, linking
// script namespaces, telling others about deletion, and saving or dumping as text. A field name is
// looked up among the class's static fields first and then in a per-object dictionary created on
// the first dynamic write. onAdd links the class, superclass and object names into a namespace
// chain, and onRemove undoes those links. Watches and tracked pointers are nodes in intrusive
// lists headed by mNotifyList, which the destructor empties. Saving reads fields back through the
// same accessors and writes them as script assignments.
IMPLEMENT_CONOBJECT(SimObject);

// An id of 0 marks an object that is not registered, which the destructor relies on. Static and
// dynamic field access both start switched on. The mask decides whether mSuperClassName and
// mClassName take part in namespace linking; an object name is linked whatever the mask says.
SimObject::SimObject(U8 namespaceLinkMask)
   : mFieldDictionary(nullptr), mNameSpace(nullptr), mId(0), mFlags(ModStaticFields | ModDynamicFields),
     mTypeMask(0), mCanSaveFieldDictionary(true), mObjectName(nullptr), nextNameObject(nullptr),
     nextManagerNameObject(nullptr), nextIdObject(nullptr), mGroup(nullptr), mNotifyList(nullptr),
     mInternalName(nullptr), mClassName(nullptr),
     mSuperClassName(nullptr), mNSLinkMask(namespaceLinkMask), mNSLinkCount(0)
{
}

// Teardown runs from the outside in: group, dictionary, id and events first, then the field
// dictionary, then the notifications. The lookup by id confirms that the id still belongs to this
// object before anything registered under it is withdrawn.
SimObject::~SimObject()
{
   // Deleted while still registered (not through destroySelf): leave the
   // dictionaries, the group and the event queue so nothing points here.
   if (mId && !(mFlags & Removed) && Sim::findObjectById(mId) == this)
   {
      if (mGroup)
         mGroup->removeMember(this);
      if (SimNameDictionary *dict = Sim::globalNameDictionary())
         dict->remove(this);
      Sim::unregisterId(this);
      Sim::cancelObjectEvents(this);
   }
   else if (mGroup)
      mGroup->removeMember(this);
   // Events queued on an object that was never registered go with it too.
   if (mQueuedEvents.load(std::memory_order_relaxed))
      Sim::cancelObjectEvents(this);
   if (mFieldDictionary)
   {
      DynamicFieldDictionary::release(mFieldDictionary);
      mFieldDictionary = nullptr;
   }
   // An object destroyed without going through the manager must not leave
   // references to itself behind.
   if (mNotifyList)
   {
      // Own watches go before the callbacks run. Otherwise a callback that deletes an object this
      // one was watching would call onWatchedObjectDeleted on an object already in its destructor.
      dropOwnWatches();
      notifyDeletion();
   }
}

//-----------------------------------------------------------------------------
// Persistent fields
//-----------------------------------------------------------------------------

bool SimObject::setParentGroup(void *obj, const char *data)
{
   // Joining goes through addObject so that the group takes the object in itself. The false result
   // tells the field code not to write mGroup directly. Text that does not resolve to a SimGroup
   // leaves the current group unchanged.
   SimObject *object = static_cast<SimObject *>(obj);
   SimGroup *group = dynamic_cast<SimGroup *>(Sim::resolveObject(data));
   if (group)
      group->addObject(object);
   return false;
}

/// A class name a script sets, interned. Objects made in turn mostly name the same class: the
/// name interned last is taken again without hashing when the text is the same.
static const char *internScriptClassName(const char *data)
{
   StringTable::create();
   return StringTable->insertRepeated(data ? data : "");
}

// Stores the name without touching existing links; it takes effect when linkScriptNamespaces next
// runs, for example in onAdd. Returning false stops the generic code from storing the value a
// second time. setClass works the same way.
bool SimObject::setSuperClass(void *obj, const char *data)
{
   static_cast<SimObject *>(obj)->mSuperClassName = internScriptClassName(data);
   return false;
}

bool SimObject::setClass(void *obj, const char *data)
{
   static_cast<SimObject *>(obj)->mClassName = internScriptClassName(data);
   return false;
}

// The accessor fields (parentGroup, superclass, class) are changed by their callbacks, all of
// which return false, so the registered offsets serve for reading. The plain fields are written
// straight to their offsets.
void SimObject::initPersistFields()
{
   beginFieldGroup("SimBase");
   registerField("canSaveDynamicFields", TypeBool, Offset(mCanSaveFieldDictionary, SimObject));
   registerField("internalName", TypeString, Offset(mInternalName, SimObject));
   addAccessorField("parentGroup", TypeSimObjectPtr, Offset(mGroup, SimObject), &setParentGroup,
                    &AbstractClassRep::defaultGetDataFn, "Group hierarchy parent of the object.");
   endFieldGroup("SimBase");

   beginFieldGroup("Namespace Linking");
   addAccessorField("superclass", TypeString, Offset(mSuperClassName, SimObject), &setSuperClass,
                    &AbstractClassRep::defaultGetDataFn, "Script SuperClass of object.");
   addAccessorField("class", TypeString, Offset(mClassName, SimObject), &setClass,
                    &AbstractClassRep::defaultGetDataFn, "Script Class of object.");
   endFieldGroup("Namespace Linking");
}

// Group boundaries and deprecated names sit in the same mFieldList as real fields, so each walk
// over that list and each lookup by name has to screen them out before touching storage.
static bool isMarkerField(const AbstractClassRep::Field &f)
{
   return f.type == AbstractClassRep::StartGroupFieldType ||
          f.type == AbstractClassRep::EndGroupFieldType ||
          f.type == AbstractClassRep::DeprecatedFieldType;
}

// Dynamic arrays are just joined names: "slot" with index "3" becomes "slot3", with no separator.
// The pair "slot1" and "2" therefore reaches the same entry as "slot" and "12".
static std::string dynamicName(const char *name, const char *arrayIndex)
{
   std::string s = name;
   if (arrayIndex)
      s += arrayIndex;
   return s;
}

// Returns text in every case, with "" standing for a missing field, a bad index or an unset value.
// A static field hides a dynamic one of the same name, since a match returns before the dictionary
// is consulted.
const char *SimObject::readField(const char *name, const char *arrayIndex)
{
   if (!name)
      return "";
   if (mFlags & ModStaticFields)
   {
      const AbstractClassRep::Field *fld = findField(name);
      if (fld)
      {
         if (isMarkerField(*fld))
            return "";
         S32 index = arrayIndex ? dAtoi(arrayIndex) : -1;
         if (!arrayIndex)
         {
            // Without an index a field must have exactly one element. With four elements, a plain
            // read gives "", index "2" reads the third element and index "4" is out of range.
            if (fld->elementCount != 1)
               return "";
            index = 0;
         }
         else if (index < 0 || index >= fld->elementCount)
            return "";
         const char *text = Con::getTypedValue(fld->type, (char *)this + fld->offset, index,
                                               fld->table, fld->flag);
         if (!text)
            text = "";
         return fld->getDataFn ? fld->getDataFn(this, text) : text;
      }
   }
   if (!(mFlags & ModDynamicFields) || !mFieldDictionary)
      return "";
   // Only a joined name needs interning here; a name without an index goes to the dictionary as
   // the caller passed it, and writeField does the same, so both sides look up alike.
   const char *dname = arrayIndex ? internString(dynamicName(name, arrayIndex).c_str()) : name;
   const char *value = mFieldDictionary->findValue(dname);
   return value ? value : "";
}

/// Runs the type's preparation and the field's set callback; true when the
/// value is to be stored.
static bool offerToField(SimObject *obj, const AbstractClassRep::Field *fld, const char *value)
{
   // The scratch buffer leaves room for prepared text longer than the input. A 100-character value
   // gets the 2048-byte minimum, while a 3000-character value gets 3000 * 2 + 1024 = 7024 bytes.
   size_t len = std::strlen(value);
   size_t cap = std::max<size_t>(2048, len * 2 + 1024);
   std::string prepBuf(cap, '\0');
   const char *prepared = value;
   if (ConsoleBaseType *cbt = ConsoleBaseType::typeForId(fld->type))
      prepared = cbt->prepData(value, prepBuf.data(), (U32)cap);
   if (!prepared)
      prepared = "";
   std::string copy(prepared);
   // A false result means the callback has dealt with the value itself or refused it, and the
   // caller must not store it. Fields without a callback are stored.
   return fld->setDataFn ? fld->setDataFn(obj, copy.c_str()) : true;
}

// A name that matches a static field ends the call there, even for a marker or a bad index, so it
// cannot create a dynamic entry that readField would then hide. Null values are treated as empty
// text.
void SimObject::writeField(const char *name, const char *arrayIndex, const char *value)
{
   if (!name)
      return;
   if (!value)
      value = "";
   if (mFlags & ModStaticFields)
   {
      const AbstractClassRep::Field *fld = findField(name);
      if (fld)
      {
         if (isMarkerField(*fld))
            return;
         // A missing index means element 0 here, whereas readField insists on a single-element
         // field in that case.
         S32 index = arrayIndex ? dAtoi(arrayIndex) : 0;
         if (index >= 0 && index < fld->elementCount && fld->elementCount >= 1)
         {
            // The callback may free or rename things; keep our own copy of the value.
            std::string keep(value);
            if (offerToField(this, fld, keep.c_str()))
            {
               const char *argv[1] = {keep.c_str()};
               Con::setTypedValue(fld->type, (char *)this + fld->offset, index, 1, argv,
                                  fld->table, 0);
            }
            // The hook runs whether or not offerToField let the value be stored, so overrides also
            // hear about fields whose callback did the work, such as class and parentGroup.
            onStaticFieldModified(name, keep.c_str());
         }
         else
            onStaticFieldModified(name, value);
         return;
      }
   }
   if (!(mFlags & ModDynamicFields))
      return;
   // The dictionary is created on first use, so objects without dynamic fields carry a null
   // pointer that every reader has to check.
   if (!mFieldDictionary)
      mFieldDictionary = DynamicFieldDictionary::acquire();
   const char *dname = arrayIndex ? internString(dynamicName(name, arrayIndex).c_str()) : name;
   mFieldDictionary->setValue(dname, value);
}

// Stores a number without the trip through writeField. False means nothing was stored, because
// dynamic fields are off or the name belongs to a static field. The check uses name while the
// entry is stored under dynamicName.
bool SimObject::writeDynamicNumber(const char *name, const char *dynamicName, F64 number)
{
   if (!(mFlags & ModDynamicFields) || ((mFlags & ModStaticFields) && findField(name)))
      return false;
   addDynamicNumber(dynamicName, number);
   return true;
}

// Gives 0 when the class has no static field of that name. Unlike readField, it does not consult
// the ModStaticFields flag.
S32 SimObject::fieldTypeOf(const char *name)
{
   const AbstractClassRep::Field *fld = findField(name);
   return fld ? fld->type : 0;
}

// Static fields are copied only between objects of exactly the same class, because the offsets and
// types come from one field list. Objects of different classes still share their dynamic fields
// through the last call.
void SimObject::copyFieldsFrom(SimObject *other)
{
   if (!other || other == this)
      return;
   if (other->getClassRep() == getClassRep() && getClassRep())
   {
      for (const AbstractClassRep::Field &f : getClassRep()->mFieldList)
      {
         if (isMarkerField(f))
            continue;
         for (S32 j = 0; j < f.elementCount; j++)
         {
            const char *text = Con::getTypedValue(f.type, (char *)other + f.offset, j, f.table, f.flag);
            if (!text)
               continue;
            // The text is copied before the getter and the setter run, so the value does not
            // depend on a buffer that a later conversion might reuse.
            std::string copy(text);
            const char *res = f.getDataFn ? f.getDataFn(this, copy.c_str()) : copy.c_str();
            if (!res)
               continue;
            std::string value(res);
            // Copies go through the same preparation and callback as a script assignment, so
            // accessor fields keep their side effects instead of being overwritten in place.
            if (offerToField(this, &f, value.c_str()))
            {
               const char *argv[1] = {value.c_str()};
               Con::setTypedValue(f.type, (char *)this + f.offset, j, 1, argv, f.table, 0);
            }
         }
      }
   }
   copyDynamicFieldsFrom(other);
}

void SimObject::copyDynamicFieldsFrom(SimObject *other)
{
   if (!other || other == this)
      return;
   if (!mFieldDictionary)
      mFieldDictionary = DynamicFieldDictionary::acquire();
   if (other->mFieldDictionary)
      mFieldDictionary->assignFrom(other->mFieldDictionary);
   else
      mFieldDictionary->mVersion++;
}

// A missing dictionary or entry counts as unlocked, and the stored text is parsed as a boolean on
// each call. isHiddenByField follows the same pattern.
bool SimObject::isLockedByField()
{
   const char *v = mFieldDictionary ? mFieldDictionary->findValue(internString("locked")) : nullptr;
   return v && Platform::parseBool(v);
}

bool SimObject::isHiddenByField()
{
   const char *v = mFieldDictionary ? mFieldDictionary->findValue(internString("hidden")) : nullptr;
   return v && Platform::parseBool(v);
}

// Unlocking stores "false" instead of removing the entry. The write follows writeField's rules, so
// it is dropped when dynamic fields are turned off.
void SimObject::setLockedField(bool locked)
{
   writeField(internString("locked"), nullptr, locked ? "true" : "false");
}

// Refusing repeats lets removeFieldFilter stop after erasing the first match.
void SimObject::addFieldFilter(const char *name)
{
   if (name && !isFiltered(name))
      mFieldFilter.push_back(name);
}

void SimObject::removeFieldFilter(const char *name)
{
   auto it = std::find(mFieldFilter.begin(), mFieldFilter.end(), name);
   if (it != mFieldFilter.end())
      mFieldFilter.erase(it);
}

bool SimObject::isFiltered(const char *name) const
{
   return std::find(mFieldFilter.begin(), mFieldFilter.end(), name) != mFieldFilter.end();
}

//-----------------------------------------------------------------------------
// Identity
//-----------------------------------------------------------------------------

const char *SimObject::formatIdText()
{
   // One buffer serves all objects, so the result lasts until the next call on any of them. Copy
   // the text before formatting a second id. One byte is held back for the terminator, which
   // to_chars does not write.
   static char buf[16];
   *std::to_chars(buf, buf + sizeof(buf) - 1, mId).ptr = 0;
   return buf;
}

// Null leaves the present name in place. The class and superclass setters below differ: there null
// clears the name to "".
void SimObject::setInternalName(const char *name)
{
   if (name)
      mInternalName = internString(name);
}

// Changes the stored name and nothing else; a namespace already linked stays as it is until
// linkScriptNamespaces runs again.
void SimObject::setClassNamespace(const char *name)
{
   mClassName = internString(name ? name : "");
}

void SimObject::setSuperClassNamespace(const char *name)
{
   mSuperClassName = internString(name ? name : "");
}

// The walk starts at the object itself, so a group counts as a child of itself. A null group gives
// false.
bool SimObject::isChildOfGroup(SimGroup *group)
{
   if (!group)
      return false;
   // Bounded walk: a group tree never has a cycle, but stay safe regardless.
   U32 guard = 0;
   for (SimObject *walk = this; walk && guard < 1000000; walk = walk->mGroup, guard++)
      if (walk == group)
         return true;
   return false;
}

//-----------------------------------------------------------------------------
// Virtual operations
//-----------------------------------------------------------------------------

void SimObject::printClassHierarchy()
{
   for (AbstractClassRep *rep = getClassRep(); rep; rep = rep->getParentClass())
      Con::printWarning("%s ->", rep->getClassName());
}

// The base class accepts an empty argument list and rejects anything else, so a class that takes
// creation arguments has to override this.
bool SimObject::processArguments(S32 argc, const char **) { return argc == 0; }

bool SimObject::onAdd()
{
   mFlags |= Added;
   // Links made by an earlier registration are undone first; linkScriptNamespaces then finds
   // the namespace (the class's own when the object links none).
   if (mNSLinkCount)
      unlinkScriptNamespaces();
   // Cleared so that linkScriptNamespaces does not see an old namespace and start another round of
   // unlinking.
   mNameSpace = nullptr;
   linkScriptNamespaces();
   return true;
}

// Counterpart of onAdd: the links made there are released here, after which hasScriptMethod
// reports false because there is no namespace.
void SimObject::onRemove()
{
   mFlags &= ~Added;
   unlinkScriptNamespaces();
}

void SimObject::onGroupJoined() {}
void SimObject::onGroupLeft() {}
void SimObject::onStaticFieldModified(const char *, const char *) {}
void SimObject::beforeInspectorApply() {}
void SimObject::afterInspectorApply() {}
void SimObject::onWatchedObjectDeleted(SimObject *) {}
SimObject *SimObject::findChildByPath(const char *) { return nullptr; }

// Decides what goes into saved text. Empty values are left out, so an empty field cannot be told
// from an unset one after saving, and parentGroup is left out in any letter case.
bool SimObject::mayWriteField(const char *fieldName, const char *value)
{
   if (!value || !*value)
      return false;
   if (fieldName && dStricmp(fieldName, "parentGroup") == 0)
      return false;
   return true;
}

void SimObject::buildFilterList()
{
   Con::executeMethodArgs(this, 1, "buildFilterList");
}

void SimObject::copyStateTo(SimObject *other)
{
   if (!other)
      return;
   other->mClassName = mClassName;
   other->mSuperClassName = mSuperClassName;
   linkScriptNamespaces();
}

bool SimObject::routeScriptMethod(const char *, S32 *) { return false; }

//-----------------------------------------------------------------------------
// Names and namespaces
//-----------------------------------------------------------------------------

void SimObject::assignName(const char *name)
{
   const char *className = getClassName();
   if (name && *name && dStricmp(name, className) == 0)
      Con::printError("SimObject::assignName - Assigning name '%s' to instance of object with type "
                      "'%s'. This can cause namespace linking issues.",
                      name, className);

   // An empty name is stored as null, so later code can test the pointer alone. Interning happens
   // before the dictionaries are touched.
   const char *newName = (name && *name) ? internString(name) : nullptr;
   if (mGroup)
      mGroup->mNameDictionary.remove(this);
   // The object leaves both name dictionaries while mObjectName still holds the old name and
   // re-enters them once the new one is set. Swapping this order would ask them to remove the
   // object under a name it was not entered with. The global dictionary is involved only for
   // properly added objects.
   bool added = isProperlyAdded();
   if (added)
      if (SimNameDictionary *dict = Sim::globalNameDictionary())
         dict->remove(this);
   mObjectName = newName;
   if (mGroup)
      mGroup->mNameDictionary.insert(this);
   if (added)
      if (SimNameDictionary *dict = Sim::globalNameDictionary())
         dict->insert(this);
}

static bool nonEmpty(const char *s) { return s && *s; }

/// The class name interned as scripts intern names (it may differ from the record's own
/// spelling): the same answer every time, so the last one is kept.
static const char *internedClassName(const char *className)
{
   // The cache compares addresses, not text, which relies on a class name keeping the same address
   // and content. It is kept per thread, so it needs no lock.
   thread_local const char *lastClassName = nullptr, *lastInterned = nullptr;
   if (className != lastClassName)
   {
      lastInterned = internString(className);
      lastClassName = className;
   }
   return lastInterned;
}

// Safe to call repeatedly in the sense that old links are undone first; without that step the
// links would pile up past the three that can be recorded. The class or superclass name counts
// only if its mask bit is set and the text is not empty.
void SimObject::linkScriptNamespaces()
{
   if (mNameSpace)
      unlinkScriptNamespaces();
   // An object linking no names of its own (most) takes its class's namespace.
   if (!((mNSLinkMask & LinkSuperClassName) && nonEmpty(mSuperClassName)) &&
       !((mNSLinkMask & LinkClassName) && nonEmpty(mClassName)) && !nonEmpty(mObjectName))
   {
      mNameSpace = Namespace::find(internedClassName(getClassName()));
      return;
   }
   linkOwnNamespaces();
}

// Builds a chain from general to specific, each successful link becoming the parent of the next.
// With class Item, superclass "Base", class name "Door" and object name "d1", the links are
// Item-Base, Base-Door and Door-d1, and the object ends up in namespace d1.
void SimObject::linkOwnNamespaces()
{
   const char *parent = internedClassName(getClassName());
   auto link = [&](const char *child) {
      if (!Con::linkNamespacesByName(parent, child))
         return false;
      // Three slots cover the three possible links: superclass, class and object name. Recording
      // the exact pair matters because the names may change before unlinking.
      if (mNSLinkCount < 3)
      {
         mNSLinks[mNSLinkCount][0] = parent;
         mNSLinks[mNSLinkCount][1] = child;
         mNSLinkCount++;
      }
      parent = child;
      return true;
   };

   // A refused link clears the stored name and leaves parent where it was, so the next name
   // attaches one level higher. If "Base" fails in a chain of Item, Base and Door, Door is linked
   // directly under Item.
   if ((mNSLinkMask & LinkSuperClassName) && nonEmpty(mSuperClassName))
      if (!link(mSuperClassName))
         mSuperClassName = internString("");
   if ((mNSLinkMask & LinkClassName) && nonEmpty(mClassName))
      if (!link(mClassName))
         mClassName = internString("");
   if (nonEmpty(mObjectName))
      link(mObjectName);
   // Every name here is interned already: the namespace is found without interning it again.
   mNameSpace = Namespace::find(parent);
}

void SimObject::unlinkScriptNamespaces()
{
   // The most specific link first: object name, class, superclass. Only links
   // this object made are undone, so a namespace shared by several objects
   // stays linked while any of them needs it.
   while (mNSLinkCount > 0)
   {
      // Reads the recorded pairs, not the current names, so a rename or a new class name since
      // linking does not upset the undo.
      mNSLinkCount--;
      Con::unlinkNamespacesByName(mNSLinks[mNSLinkCount][0], mNSLinks[mNSLinkCount][1]);
   }
   mNameSpace = nullptr;
}

//-----------------------------------------------------------------------------
// Deletion notifications
//-----------------------------------------------------------------------------

#ifdef ORVANE_TEST_SEAMS
U64 SimObject::smNotifySteps = 0;
#define COUNT_NOTIFY_STEP() (SimObject::smNotifySteps++)
#else
#define COUNT_NOTIFY_STEP() ((void)0)
#endif

// Pushes a node at the front. prevNext holds the address of whichever pointer leads to the node,
// either the list head or the previous node's next, so a node can later be removed without a
// search and without knowing its list.
static void linkNotify(SimObject::Notify *&list, SimObject::Notify *n, SimObject::Notify::Type type,
                       void *ptr)
{
   COUNT_NOTIFY_STEP();
   *n = SimObject::Notify{type, ptr, list, &list};
   if (list)
      list->prevNext = &n->next;
   list = n;
}

// Takes the node out in constant time but does not free it; the caller owns the memory. The head
// needs no special case, because for the first node prevNext is the address of the head itself.
static void unlinkNotify(SimObject::Notify *n)
{
   COUNT_NOTIFY_STEP();
   *n->prevNext = n->next;
   if (n->next)
      n->next->prevNext = n->prevNext;
}

/// Drops one watch, given either half: both halves leave their lists and go together.
static void dropWatch(SimObject::Notify *n)
{
   // The two halves are one array: element 0 is the ClearNotify in the watcher's list and element
   // 1 the DeleteNotify in the watched object's list. Stepping back from a DeleteNotify thus finds
   // the start, which delete[] requires. ObjectRef nodes are allocated singly and must not be
   // passed here.
   SimObject::Notify *halves = n->type == SimObject::Notify::ClearNotify ? n : n - 1;
   unlinkNotify(&halves[0]);
   unlinkNotify(&halves[1]);
   delete[] halves;
}

// Repeated calls add separate watches, each giving its own callback and each needing its own
// unwatch. Watching oneself is refused, which keeps the two halves of a watch in different lists.
void SimObject::watchDeletionOf(SimObject *other)
{
   if (!other || other == this)
      return;
   Notify *halves = new Notify[2];
   linkNotify(mNotifyList, &halves[0], Notify::ClearNotify, other);
   linkNotify(other->mNotifyList, &halves[1], Notify::DeleteNotify, this);
}

void SimObject::unwatchDeletionOf(SimObject *other)
{
   if (!other)
      return;
   // Either half finds the watch: walk both lists side by side, so the search is as long
   // as the shorter one (a set watching thousands of members is left by a member watched
   // by a few).
   Notify *mine = mNotifyList;
   Notify *theirs = other->mNotifyList;
   // Stopping at the end of the shorter list is enough, because a watch has one half in each list.
   // With 5000 nodes here and 2 in the other object, the search takes at most 2 rounds, and
   // reaching an end proves there is no watch.
   while (mine && theirs)
   {
      COUNT_NOTIFY_STEP();
      if (mine->type == Notify::ClearNotify && mine->ptr == other)
         return dropWatch(mine);
      if (theirs->type == Notify::DeleteNotify && theirs->ptr == this)
         return dropWatch(theirs);
      mine = mine->next;
      theirs = theirs->next;
   }
}

// Registers the address of the caller's pointer, which is set to null when this object goes away.
// That pointer must stay valid until then or be untracked first, since notifyDeletion writes
// through it.
void SimObject::trackPointer(SimObject **address)
{
   if (address)
      linkNotify(mNotifyList, new Notify, Notify::ObjectRef, address);
}

// Matches on the address of the pointer, not on what it points to, and removes one registration
// per call. An address that was not tracked is ignored.
void SimObject::untrackPointer(SimObject **address)
{
   for (Notify *n = mNotifyList; n; n = n->next)
   {
      COUNT_NOTIFY_STEP();
      if (n->type == Notify::ObjectRef && n->ptr == address)
      {
         unlinkNotify(n);
         delete n;
         return;
      }
   }
}

void SimObject::dropOwnWatches()
{
   Notify *n = mNotifyList;
   while (n)
   {
      COUNT_NOTIFY_STEP();
      // Saving next is enough even though dropWatch frees two nodes: the other half lies in
      // another object's list, so it cannot be the saved node.
      Notify *next = n->next;
      if (n->type == Notify::ClearNotify)
         dropWatch(n);
      n = next;
   }
}

void SimObject::notifyDeletion()
{
   // Each step takes the head node; callbacks may change the list.
   while (Notify *n = mNotifyList)
   {
      // Type and pointer are copied out because the node is freed before the callback runs.
      // Removing it first also means that a callback which edits this list cannot meet it, and the
      // loop moves forward on each pass.
      const Notify::Type type = n->type;
      void *ptr = n->ptr;
      if (type == Notify::ObjectRef)
      {
         unlinkNotify(n);
         delete n;
      }
      else
         dropWatch(n);
      switch (type)
      {
      case Notify::DeleteNotify:
         // The watcher may use the pointer to recognise the object. When the call comes from the
         // destructor, the parts belonging to derived classes have already been destroyed.
         static_cast<SimObject *>(ptr)->onWatchedObjectDeleted(this);
         break;
      case Notify::ObjectRef:
         *static_cast<SimObject **>(ptr) = nullptr;
         break;
      case Notify::ClearNotify:
         // A watch this object still held: both ends are gone now.
         break;
      }
   }
}

// The old object must forget the address of mObj before it points elsewhere; otherwise deleting
// the old object would null a reference to the new one. Assigning the same object returns early,
// so no second registration is made.
void SimObjectRef::assign(SimObject *obj)
{
   if (obj == mObj)
      return;
   if (mObj)
      mObj->untrackPointer(&mObj);
   mObj = obj;
   if (mObj)
      mObj->trackPointer(&mObj);
}

// If the object was deleted earlier, notifyDeletion has already set mObj to null and there is
// nothing left to untrack.
void SimObjectRef::unregister()
{
   if (mObj)
      mObj->untrackPointer(&mObj);
   mObj = nullptr;
}

//-----------------------------------------------------------------------------
// Script text form
//-----------------------------------------------------------------------------

bool SimObjectText::isIdentifier(const char *name)
{
   if (!name || !*name)
      return false;
   // The cast to unsigned char is needed because isalpha and isalnum are undefined for negative
   // values, which plain char can hold for non-ASCII text.
   if (!(std::isalpha((unsigned char)name[0]) || name[0] == '_'))
      return false;
   for (const char *p = name + 1; *p; p++)
      if (!(std::isalnum((unsigned char)*p) || *p == '_'))
         return false;
   // Words the scanner reads as something other than an identifier.
   static const char *const keywords[] = {
      "or", "break", "return", "else", "while", "do", "if", "for", "continue", "function",
      "new", "datablock", "newmsg", "case", "switch", "default", "package", "namespace",
      "NL", "TAB", "SPC", "true", "false"};
   // The comparison is case-sensitive, so "new" and "NL" are rejected while "New" and "nl" pass.
   for (const char *kw : keywords)
      if (std::strcmp(kw, name) == 0)
         return false;
   return true;
}

std::string SimObjectText::escape(const char *text)
{
   if (!text)
      return std::string();
   // Allows four output characters for each input character plus a terminator, so 10 characters
   // reserve 41 bytes. The resize then trims the string to what was written.
   std::string buf(std::strlen(text) * 4 + 1, '\0');
   expandEscape(buf.data(), text);
   buf.resize(std::strlen(buf.c_str()));
   return buf;
}

void SimObjectText::writeIndent(Stream &stream, U32 indent)
{
   for (U32 i = 0; i < indent; i++)
      stream.write(3, "   ");
}

void SimObjectText::writeText(Stream &stream, const std::string &s)
{
   if (!s.empty())
      stream.write((U32)s.size(), s.data());
}

// Writes one assignment per line, static fields in class order and then dynamic ones sorted by
// name. A single-element field gives a line such as size = "2"; and an array element gives one
// such as item[1] = "2"; with the value escaped.
void SimObject::writeFieldAssignments(Stream &stream, U32 indent)
{
   AbstractClassRep *rep = getClassRep();
   if (rep)
   {
      for (const AbstractClassRep::Field &f : rep->mFieldList)
      {
         if (isMarkerField(f))
            continue;
         for (S32 j = 0; j < f.elementCount; j++)
         {
            char idx[16];
            std::snprintf(idx, sizeof(idx), "%d", j);
            const char *text = readField(f.pFieldname, idx);
            if (!text)
               continue;
            std::string copy(text);
            if (!mayWriteField(f.pFieldname, copy.c_str()))
               continue;
            // File names are collapsed before escaping, so the conversion works on the plain path
            // and not on escaped text.
            if (f.type == TypeFilename)
            {
               std::string collapsed(std::max<size_t>(1024, copy.size() + 1024), '\0');
               Con::collapseScriptFilename(collapsed.data(), (U32)collapsed.size(), copy.c_str());
               copy = collapsed.c_str();
            }
            std::string line = f.elementCount == 1
                                  ? std::string(f.pFieldname) + " = \""
                                  : std::string(f.pFieldname) + "[" + idx + "] = \"";
            line += SimObjectText::escape(copy.c_str());
            line += "\";\r\n";
            SimObjectText::writeIndent(stream, indent);
            SimObjectText::writeText(stream, line);
         }
      }
   }

   // This flag holds back the dynamic fields alone; static fields are written regardless.
   if (mCanSaveFieldDictionary && mFieldDictionary)
   {
      std::vector<DynamicFieldDictionary::Entry *> list;
      for (DynamicFieldIterator it(mFieldDictionary); !it.atEnd(); ++it)
      {
         // An entry with the same name as a static field is skipped, because on loading the
         // assignment would land in the static field instead.
         if (rep && AbstractClassRep::findField(rep, it->slotName))
            continue;
         if (!mayWriteField(it->slotName, it->text()))
            continue;
         // A dynamic name can hold characters that a script assignment cannot. Such an entry is
         // reported and dropped, and the remaining fields are still written.
         if (!SimObjectText::isIdentifier(it->slotName))
         {
            Con::printError("SimObject::writeFieldAssignments - field name '%s' of object %u is not "
                            "an identifier; it is not written.",
                            it->slotName, mId);
            continue;
         }
         list.push_back(it.get());
      }
      // Sorting makes the output independent of the dictionary's iteration order, so saving
      // unchanged fields gives the same sequence.
      std::sort(list.begin(), list.end(), [](DynamicFieldDictionary::Entry *a, DynamicFieldDictionary::Entry *b) {
         return dStricmp(a->slotName, b->slotName) < 0;
      });
      for (DynamicFieldDictionary::Entry *e : list)
      {
         std::string line = std::string(e->slotName) + " = \"" + SimObjectText::escape(e->text()) + "\";\r\n";
         SimObjectText::writeIndent(stream, indent);
         SimObjectText::writeText(stream, line);
      }
   }
}

// With the lowest flag bit set, an object that is not selected writes nothing at all. Fields are
// indented one level deeper than the opening and closing lines.
void SimObject::writeScript(Stream &stream, U32 indent, U32 flags)
{
   if ((flags & 1) && !isSelected())
      return;
   SimObjectText::writeOpening(stream, this, indent);
   writeFieldAssignments(stream, indent + 1);
   SimObjectText::writeIndent(stream, indent);
   stream.write(4, "};\r\n");
}

// An unusable name costs the object its name but not its place in the output. writeScriptChecked
// is stricter and rejects the whole tree beforehand.
void SimObjectText::writeOpening(Stream &stream, SimObject *obj, U32 indent)
{
   const char *name = obj->getName();
   if (name && !isIdentifier(name))
   {
      Con::printError("SimObject::writeScript - object name '%s' is not an identifier; the object is "
                      "written without its name.",
                      name);
      name = nullptr;
   }
   writeIndent(stream, indent);
   std::string line = std::string("new ") + obj->getClassName() + "(" + (name ? name : "") + ") {\r\n";
   writeText(stream, line);
}

// Walks the object and the members of any set below it, stopping at the first bad name. The
// visited list keeps sets that contain each other from recursing forever, and spares an object
// held by several sets a second check.
bool SimObjectText::checkTree(SimObject *obj, std::vector<SimObject *> &visited)
{
   if (std::find(visited.begin(), visited.end(), obj) != visited.end())
      return true;
   visited.push_back(obj);
   if (obj->getName() && !isIdentifier(obj->getName()))
   {
      Con::printError("SimObject::save - object name '%s' is not an identifier; nothing is saved.",
                      obj->getName());
      return false;
   }
   if (SimSet *set = dynamic_cast<SimSet *>(obj))
      for (SimObject *m : set->snapshot())
         if (!checkTree(m, visited))
            return false;
   return true;
}

// All names are checked before the first byte is written, so a failed check leaves the stream
// untouched. The result reflects the name check, not the state of the stream.
bool SimObject::writeScriptChecked(Stream &stream, U32 indent, U32 flags)
{
   std::vector<SimObject *> visited;
   if (!SimObjectText::checkTree(this, visited))
      return false;
   writeScript(stream, indent, flags);
   return true;
}

//-----------------------------------------------------------------------------
// Console dump
//-----------------------------------------------------------------------------

void SimObject::dumpToConsole()
{
   Con::printMessage("Member Fields:");
   AbstractClassRep *rep = getClassRep();
   if (rep)
   {
      std::vector<const AbstractClassRep::Field *> list;
      for (const AbstractClassRep::Field &f : rep->mFieldList)
         if (!isMarkerField(f) && f.elementCount >= 1)
            list.push_back(&f);
      std::sort(list.begin(), list.end(), [](const AbstractClassRep::Field *a, const AbstractClassRep::Field *b) {
         return dStricmp(a->pFieldname, b->pFieldname) < 0;
      });
      for (const AbstractClassRep::Field *f : list)
      {
         for (S32 j = 0; j < f->elementCount; j++)
         {
            // The type's own reading: a never-set text field is null and not listed.
            ConsoleBaseType *type = ConsoleBaseType::typeForId(f->type);
            // Computes each element's address from the object start, the field offset and the
            // element size: offset 40 with 4-byte elements puts element 2 at byte 48. A field
            // whose type is unknown yields null and is skipped.
            const char *text = type ? type->getData((U8 *)this + f->offset + (dsize_t)j * type->getTypeSize(),
                                                    f->table, f->flag)
                                    : nullptr;
            if (!text)
               continue;
            std::string copy(text);
            const char *val = f->getDataFn ? f->getDataFn(this, copy.c_str()) : copy.c_str();
            if (!val)
               continue;
            std::string line;
            if (f->elementCount == 1)
               line = std::string("  ") + f->pFieldname + " = \"";
            else
               line = std::string("  ") + f->pFieldname + "[" + std::to_string(j) + "] = \"";
            line += SimObjectText::escape(val);
            // The closing quote comes from the format string. Passing the line as an argument
            // keeps percent signs in field values from being read as format codes.
            Con::printMessage("%s\"", line.c_str());
         }
      }
   }

   Con::printMessage("Tagged Fields:");
   if (mFieldDictionary)
   {
      std::vector<DynamicFieldDictionary::Entry *> list;
      // Entries hidden by a static field of the same name are left out; without a class record
      // there is nothing to hide them and all are listed.
      for (DynamicFieldIterator it(mFieldDictionary); !it.atEnd(); ++it)
         if (!rep || !AbstractClassRep::findField(rep, it->slotName))
            list.push_back(it.get());
      std::sort(list.begin(), list.end(), [](DynamicFieldDictionary::Entry *a, DynamicFieldDictionary::Entry *b) {
         return dStricmp(a->slotName, b->slotName) < 0;
      });
      for (DynamicFieldDictionary::Entry *e : list)
      {
         std::string line = std::string("  ") + e->slotName + " = \"" + SimObjectText::escape(e->text());
         Con::printMessage("%s\"", line.c_str());
      }
   }

   Con::printMessage("Methods:");
   SimObjectText::dumpMethods(this);
}

// Prints nothing for an object without a namespace, such as one that has not been added yet. Group
// markers and nameless entries share the list with real methods and are passed over.
void SimObjectText::dumpMethods(SimObject *obj)
{
   Namespace *ns = obj->getNamespace();
   if (!ns)
      return;
   std::vector<Namespace::Entry *> entries;
   ns->getEntryList(&entries);
   for (Namespace::Entry *e : entries)
   {
      if (!e || !e->mFunctionName || e->mType == Namespace::Entry::GroupMarker)
         continue;
      Con::printMessage("  %s() - %s", e->mFunctionName, e->mUsage ? e->mUsage : "");
   }
}

// Answers false before onAdd and after onRemove, when no namespace is set. The name is interned
// before the lookup, so callers may pass any text buffer.
bool SimObject::hasScriptMethod(const char *name)
{
   if (!name || !*name || !mNameSpace)
      return false;
   const char *interned = internString(name);
   return mNameSpace->lookup(interned) != nullptr;
}
