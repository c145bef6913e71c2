// The example component that caches another component's property.
#include "component/componentExamples.h"

IMPLEMENT_CONOBJECT(CachedInterfaceExampleComponent);

S32 CachedInterfaceExampleComponent::smInstanceCount = 0;

CachedInterfaceExampleComponent::CachedInterfaceExampleComponent() : mCachedProperty(nullptr)
{
   // The value holds the number of instances alive before this one, combined with 0x1000000: with
   // two alive, the third gets 0x1000002.
   U32 n = (U32)smInstanceCount++;
   mProperty.set(n | 0x1000000);
}

// Lowering the count means that a later instance can receive a value already used.
CachedInterfaceExampleComponent::~CachedInterfaceExampleComponent() { smInstanceCount--; }

bool CachedInterfaceExampleComponent::onComponentRegister(SimComponent *owner)
{
   mOwner.assign(owner);
   if (!owner)
      return false;
   ComponentInterfaceList list;
   if (!owner->getInterfaces(&list, nullptr, "aU32", this, true))
      return false;
   // The first interface of the right type wins; the cast skips others published under the same
   // name.
   for (ComponentInterface *i : list)
      if (ComponentProperty<U32> *p = dynamic_cast<ComponentProperty<U32> *>(i))
      {
         mCachedProperty = p;
         return true;
      }
   return false;
}

void CachedInterfaceExampleComponent::registerInterfaces(SimComponent *owner)
{
   // Uses the same name that onComponentRegister searches for, so instances can find each other's
   // property.
   registerCachedInterface(nullptr, "aU32", this, &mProperty);
}
