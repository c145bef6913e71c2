#pragma once
// Small components used by the engine's self-tests: one that offers an interface, one
// that depends on it, and one that caches another component's property.
#include "component/simComponent.h"

/// A value kept on the heap and offered to other components.
template <class T>
class ComponentProperty : public ComponentInterface
{
public:
   ComponentProperty() : mValue(new T()) {}
   ~ComponentProperty() override { delete mValue; }
   bool isValid() override { return mValue != nullptr && ComponentInterface::isValid(); }
   virtual T *get() { return mValue; }
   virtual T *set(const T &value)
   {
      *mValue = value;
      return mValue;
   }

private:
   T *mValue;
};

class SimpleComponentInterface : public ComponentInterface
{
};

/// Registers a SimpleComponentInterface on its owner as ("example", "isfortytwo").
class SimpleComponent : public SimComponent
{
public:
   void registerInterfaces(SimComponent *owner) override
   {
      if (owner)
         owner->registerCachedInterface("example", "isfortytwo", this, &mInterface);
   }
   SimpleComponentInterface *getSimpleInterface() { return &mInterface; }

private:
   SimpleComponentInterface mInterface;
};

/// Registers only when its owner offers a SimpleComponentInterface.
class MoreAdvancedComponent : public SimComponent
{
public:
   MoreAdvancedComponent() : mSimple(nullptr) {}
   bool onComponentRegister(SimComponent *owner) override
   {
      if (!SimComponent::onComponentRegister(owner) || !owner)
         return false;
      mSimple = owner->getInterface<SimpleComponentInterface>();
      return mSimple != nullptr;
   }
   bool testDependentInterface() { return mSimple && mSimple->isValid(); }

private:
   SimpleComponentInterface *mSimple;
};

/// Offers its own U32 property as "aU32" and caches the one another component offers.
class CachedInterfaceExampleComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   CachedInterfaceExampleComponent();
   ~CachedInterfaceExampleComponent() override;
   DECLARE_CONOBJECT(CachedInterfaceExampleComponent);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onComponentRegister(SimComponent *owner) override;
   void registerInterfaces(SimComponent *owner) override;

   U32 getValue() { return *mProperty.get(); }
   ComponentProperty<U32> *getCachedProperty() const { return mCachedProperty; }
   static S32 getInstanceCount() { return smInstanceCount; }

private:
   ComponentProperty<U32> mProperty;
   ComponentProperty<U32> *mCachedProperty;
   static S32 smInstanceCount;
};
