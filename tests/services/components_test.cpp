// Component trees: interface caches, registration of dependent components, cycles.
#include <gtest/gtest.h>

#include "component/componentExamples.h"

namespace
{

TEST(Components, CachedInterfacesAreFoundAcrossTheTree)
{
   // One example component alone cannot find a partner: the parent fails to register.
   {
      // Registration needs a partner here, so this parent never becomes registered. It is
      // therefore freed with plain delete rather than deleteObject, and the instance count of 0
      // afterwards shows that the parent's destructor takes its component with it.
      SimComponent *parent = new SimComponent;
      CachedInterfaceExampleComponent *only = new CachedInterfaceExampleComponent;
      ASSERT_TRUE(parent->addComponent(only));
      EXPECT_FALSE(parent->registerObject());
      delete parent;
   }
   ASSERT_EQ(CachedInterfaceExampleComponent::getInstanceCount(), 0);

   SimComponent *parent = new SimComponent;
   CachedInterfaceExampleComponent *a = new CachedInterfaceExampleComponent;
   CachedInterfaceExampleComponent *b = new CachedInterfaceExampleComponent;
   // The two values differ by one, so the crossed checks below can tell a partner's value from a
   // component's own.
   EXPECT_EQ(a->getValue(), 16777216u);
   EXPECT_EQ(b->getValue(), 16777217u);
   parent->addComponent(a);
   parent->addComponent(b);
   ASSERT_TRUE(parent->registerObject());
   ASSERT_NE(a->getCachedProperty(), nullptr);
   ASSERT_NE(b->getCachedProperty(), nullptr);
   // Each component caches the other's property, not its own: a reads 16777217 from b, and b reads
   // 16777216 from a.
   EXPECT_EQ(*a->getCachedProperty()->get(), 16777217u);
   EXPECT_EQ(*b->getCachedProperty()->get(), 16777216u);
   EXPECT_TRUE(a->getCachedProperty()->isValid());

   // The parent's cache holds both entries; patterns and owners filter them.
   ComponentInterfaceList list;
   // The pattern matches without regard to case: "au*" finds both "aU32" entries.
   EXPECT_TRUE(parent->getInterfaces(&list, nullptr, "au*"));
   EXPECT_EQ(list.size(), 2u);
   // With a null list the call only answers whether a match exists. Passing a as owner narrows the
   // search to its entry.
   EXPECT_TRUE(parent->getInterfaces(nullptr, nullptr, "aU32", a, false));
   EXPECT_FALSE(parent->getInterfaces(nullptr, nullptr, "bU32"));

   parent->deleteObject();
   EXPECT_EQ(CachedInterfaceExampleComponent::getInstanceCount(), 0);
}

TEST(Components, NoCyclesAndDeletedComponentsLeaveTheList)
{
   SimComponent *top = new SimComponent;
   SimComponent *mid = new SimComponent;
   SimComponent *leaf = new SimComponent;
   ASSERT_TRUE(top->registerObject() && mid->registerObject() && leaf->registerObject());
   EXPECT_TRUE(top->addComponent(mid));
   EXPECT_TRUE(mid->addComponent(leaf));
   EXPECT_TRUE(top->addComponent(mid));  // already there: no change
   EXPECT_EQ(top->getComponentCount(), 1u);
   EXPECT_FALSE(top->addComponent(top));
   // The chain is top, mid, leaf, so this would close a loop two levels up. Comparing only with
   // the direct owner would miss it.
   EXPECT_FALSE(leaf->addComponent(top));
   EXPECT_FALSE(mid->addComponent(top));
   EXPECT_FALSE(top->addComponent(nullptr));
   EXPECT_EQ(leaf->getComponentCount(), 0u);

   leaf->deleteObject();
   EXPECT_EQ(mid->getComponentCount(), 0u);
   EXPECT_FALSE(top->removeComponent(leaf));
   // Removal clears the owner without deleting the component, so mid still has to be deleted by
   // its own call below.
   EXPECT_TRUE(top->removeComponent(mid));
   EXPECT_EQ(mid->getOwner(), nullptr);
   mid->deleteObject();
   top->deleteObject();
}

TEST(Components, RemovingTheOwnerDeletesItsComponents)
{
   SimComponent *parent = new SimComponent;
   SimpleComponent *unregistered = new SimpleComponent;
   SimComponent *registered = new SimComponent;
   ASSERT_TRUE(registered->registerObject());
   // The id is saved now because the pointer can't be used once the parent has deleted the
   // component. The lookup by id then shows that it is gone.
   SimObjectId id = registered->getId();
   parent->addComponent(unregistered);
   parent->addComponent(registered);
   ASSERT_TRUE(parent->registerObject());
   EXPECT_EQ(registered->getOwner(), parent);
   parent->deleteObject();
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

} // namespace
