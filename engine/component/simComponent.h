#pragma once
// Components: objects assembled from parts. A SimComponent owns child components and an
// interface cache through which components find the services other components offer.
#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platformMutex.h"

class SimComponent;

/// A service a component offers to the others of its tree.
class ComponentInterface
{
public:
   ComponentInterface() {}
   virtual ~ComponentInterface() {}
   virtual bool isValid() { return mOwner.getObject() != nullptr; }

   SimComponent *getOwner() const;
   void setOwner(SimComponent *owner);

protected:
   SimObjectRef mOwner;
};

typedef Vector<ComponentInterface *> ComponentInterfaceList;

/// The interfaces a component knows, keyed by (type, name, owner).
class ComponentInterfaceCache
{
public:
   struct Entry
   {
      ComponentInterface *iface;
      StringTableEntry type;
      StringTableEntry name;
      SimComponent *owner;
   };

   virtual ~ComponentInterfaceCache() {}
   virtual bool add(const char *type, const char *name, SimComponent *owner, ComponentInterface *iface);
   virtual void clear();
   /// Counts (and appends to the list when given) the entries whose owner matches (any
   /// owner when null; equal, or with notOwner different) and whose type and name match
   /// the wildcard patterns (null matches all).
   virtual U32 enumerate(ComponentInterfaceList *list, const char *typePattern, const char *namePattern,
                         const SimComponent *owner, bool notOwner = false) const;

private:
   Vector<Entry> mInterfaceList;
};

class SimComponent : public SimObject
{
   typedef SimObject Parent;

public:
   SimComponent();
   ~SimComponent() override;
   DECLARE_CONOBJECT(SimComponent);
   static void initPersistFields();

   bool processArguments(S32 argc, const char **argv) override;
   bool onAdd() override;
   void onRemove() override;
   bool mayWriteField(const char *fieldName, const char *value) override;
   void onWatchedObjectDeleted(SimObject *object) override;
   void writeScript(Stream &stream, U32 indent, U32 flags = 0) override;

   virtual bool onComponentRegister(SimComponent *owner);
   virtual void onComponentUnregister();
   virtual void registerInterfaces(SimComponent *owner);
   virtual StringTableEntry componentName();
   virtual bool addComponent(SimComponent *component);
   virtual bool removeComponent(SimComponent *component);
   virtual bool dropAllComponents();
   virtual bool onComponentAdd(SimComponent *parent);
   virtual void onComponentRemove(SimComponent *parent);
   virtual void setEnabled(bool enabled);
   virtual bool getInterfaces(ComponentInterfaceList *list, const char *type = nullptr,
                              const char *name = nullptr, const SimComponent *owner = nullptr,
                              bool notOwner = false);

   /// Keeps the storage, notifies nobody, deletes nothing.
   bool emptyComponentList();

   /// The first interface found that is of class T, or null.
   template <class T>
   T *getInterface(const char *type = nullptr, const char *name = nullptr, const SimComponent *owner = nullptr,
                   bool notOwner = false)
   {
      ComponentInterfaceList list;
      if (!getInterfaces(&list, type, name, owner, notOwner))
         return nullptr;
      for (ComponentInterface *i : list)
         if (T *t = dynamic_cast<T *>(i))
            return t;
      return nullptr;
   }

   /// Adds the entry here and up the owner chain; false at the first refusal.
   bool registerCachedInterface(const char *type, const char *name, SimComponent *interfaceOwner,
                                ComponentInterface *iface);

   bool isEnabled() const { return mEnabled; }
   SimComponent *getOwner() const { return static_cast<SimComponent *>(mOwner.getObject()); }
   U32 getComponentCount() const { return mComponentList.size(); }
   SimComponent *getComponent(U32 index) const { return index < mComponentList.size() ? mComponentList[index] : nullptr; }
   /// A copy of the component list, for walks during which scripts may change it.
   Vector<SimComponent *> componentSnapshot();
   /// True when the component is this object or lies below it.
   bool isSelfOrDescendant(SimComponent *component);
   Mutex &getListMutex() { return mListMutex; }

protected:
   void registerInterfacesFrom(SimComponent *top);
   bool registerComponentsWith(SimComponent *top);
   void unregisterComponentTree();

   Vector<SimComponent *> mComponentList;
   Mutex mListMutex;
   SimObjectRef mOwner;
   ComponentInterfaceCache mInterfaceCache;
   bool mEnabled;

   static bool setEnabledField(void *obj, const char *data);
};
