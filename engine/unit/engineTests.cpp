// The engine's built-in self-tests and their registrations. A run visits the newest
// registration first, so they are made here in the reverse of the order a run shows.
#include "unit/test.h"
#include "component/behaviors/behaviorComponent.h"
#include "component/componentExamples.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/zip/zipSelfTest.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platformString.h"

using namespace UnitTesting;

namespace
{

// These classes exercise the vector, the component system and the zip archive, and report through
// the sub-test counters they inherit from UnitTest. Static registrations at the end tie the
// classes to names, and the runner creates a fresh instance for each registration it visits. A
// failed check does not stop a test, so later steps have to cope with objects that could not be
// made. The component tests also clean up after themselves, with separate paths for a parent that
// was registered and one that was not.
class TestVectorAllocate : public UnitTest
{
public:
   void run() override
   {
      MemoryTester m;
      m.mark();
      Vector<S32> *vector = new Vector<S32>;
      for (S32 i = 0; i < 1000; i++)
         vector->push_back(10000 + i);
      // Removes the front half: values 10000 to 10499 go, and 10500 to 10999 remain for the size
      // check.
      for (S32 i = 0; i < 500; i++)
         vector->erase(0u);
      // Storage back to the smallest step that holds the count: 1,008 elements to 512.
      vector->compact();
      check(vector->size() == 500, "Vector was unexpectedly short!");
      delete vector;
      check(m.check(), "Vector allocation test leaked memory!");
   }
};

class TestComponentInterfacing : public UnitTest
{
public:
   void run() override
   {
      static const char *scriptFile = "unitTests/behaviorUnitTest.cs";
      // The path is relative and resolves because the runner switches to the main script's folder
      // before each test. A null resource manager counts as a failed check instead of being
      // dereferenced.
      check(gResourceManager && gResourceManager->find(scriptFile), "Unable to find behavior unit test script file.");
      Con::evaluateScript("exec(\"unitTests/behaviorUnitTest.cs\");", false, nullptr);

      BehaviorTemplate *bt = new BehaviorTemplate;
      check(bt->registerObject("aTestTemplate"), "Failed to register template");
      bt->writeField(StringTable->insert("friendlyName"), nullptr, "Behavior Unit Test Behavior");
      bt->writeField(StringTable->insert("description"), nullptr, "A behavior to test the behavior component");
      bt->writeField(StringTable->insert("behaviorType"), nullptr, "test");
      bt->writeField(StringTable->insert("fromResource"), nullptr, "The great beyond");
      // Both class names are written before createInstance. The script calls below look for "test"
      // and "parent_test" on the instance, and their failure messages point at the linking of
      // these namespaces.
      bt->writeField(StringTable->insert("behaviorClass"), nullptr, "UnitTestBehavior");
      bt->writeField(StringTable->insert("behaviorSuperClass"), nullptr, "UnitTestBehaviorParent");

      bt->addBehaviorField("unitTestField", "A test dynamic field", "string", "foo", nullptr);
      check(bt->getBehaviorFieldCount() > 0, "Dynamic field addition failed");

      BehaviorInstance *bi = bt->createInstance();
      check(bi != nullptr, "Failed to create behavior instance");
      if (bi)
      {
         check(bi->isProperlyAdded(), "Behavior was not properly registered by createInstance");
         check(bi->getTemplate() == bt, "Behavior doesn't know what it's template is.");
      }

      // The behavior component is registered by itself first, then added, and the parent is
      // registered last.
      SimComponent *parent = new SimComponent;
      BehaviorComponent *bc = new BehaviorComponent;
      check(bc->registerObject(), "Failed to register behavior component");
      check(parent->addComponent(bc), "Failed to add behavior component");
      check(parent->registerObject(), "Failed to register test component");

      ComponentInterfaceList list;
      check(bc->getInterfaces(&list, nullptr, "behaviors"), "Behavior component has not correctly exposed it's BehaviorInterface");
      // An empty list becomes null, so first() is not called on it. The cast also gives null for
      // an interface of another type, and the next check reports both cases.
      BehaviorInterface *bint = list.empty() ? nullptr : dynamic_cast<BehaviorInterface *>(list.first());
      check(bint != nullptr, "Behavior interface exposed is not a instance of BehaviorInterface");
      if (bint)
      {
         check(bint->isValid(), "Behavior interface is not valid, check registration of interfaces");
         // Testing bi first turns a missing instance into a failed check. The script calls below
         // use the same guard.
         check(bi && bint->addBehavior(bi), "Failed to add behavior to behavior component.");
      }

      // The argument count includes the method name, so 1 means a call without further arguments.
      // The script's answer is text, which dAtob turns into a truth value.
      check(bi && dAtob(Con::executeMethodArgs(bi, 1, "test")),
            "Script test function failed, check namespace linking and link mask");
      check(bi && dAtob(Con::executeMethodArgs(bi, 1, "parent_test")),
            "Script parent test function failed, check namespace linking and link mask");

      // The instance goes before the template that created it.
      if (bi)
         bi->deleteObject();
      bt->deleteObject();
      if (parent->isProperlyAdded())
         parent->deleteObject();
      else
      {
         // This parent was not registered, so it is freed with plain delete, after the component
         // has been deleted through its own registration.
         if (bc->isProperlyAdded())
            bc->deleteObject();
         delete parent;
      }
   }
};

class TestSimpleComponent : public UnitTest
{
public:
   void run() override
   {
      SimComponent *parent = new SimComponent;
      SimpleComponent *child = new SimpleComponent;
      // The child is added before the parent is registered, and this test does not register the
      // child itself.
      parent->addComponent(child);
      parent->registerObject();
      SimpleComponentInterface *found = parent->getInterface<SimpleComponentInterface>("example", "isfortytwo");
      // Comparing pointers proves that the lookup by type and names returned the child's own
      // interface object, not merely one of the same type.
      check(found && found == child->getSimpleInterface(),
            "This really shouldn't be possible to fail given the setup of the test");
      check(true, "Don't panic, but it's a bad day in the component system.");
      parent->deleteObject();
   }
};

class MoreAdvancedComponentTest : public UnitTest
{
public:
   void run() override
   {
      SimComponent *parent = new SimComponent;
      SimpleComponent *simple = new SimpleComponent;
      MoreAdvancedComponent *advanced = new MoreAdvancedComponent;
      // Both components join the parent before any of the three objects is registered, and the
      // parent is registered last.
      parent->addComponent(simple);
      parent->addComponent(advanced);
      simple->registerObject();
      advanced->registerObject();
      parent->registerObject();
      check(parent->isProperlyAdded(), "Parent component not properly added!");
      check(advanced->testDependentInterface(), "Dependent interface test failed.");
      // The components are detached first, so each of the three objects is then deleted
      // separately.
      parent->removeComponent(simple);
      parent->removeComponent(advanced);
      simple->deleteObject();
      advanced->deleteObject();
      if (parent->isProperlyAdded())
         parent->deleteObject();
      else
         delete parent;
   }
};

/// The zip archive's self-tests: each prints its own failed checks; every check counts
/// here as a sub-test.
template <int Which>
class ZipTest : public UnitTest
{
public:
   void run() override
   {
      static const char *const names[] = {"Zip/Write", "Zip/Read", "Zip/Misc"};
      // The inherited counters are passed by address, so the zip code adds to them without going
      // through check(), and the runner totals them as usual.
      Zip::runSelfTest(names[Which], &_subCount, &_failureCount);
   }
};
// The number indexes the names array in run(), so 0 gives "Zip/Write". A further test needs an
// entry there too.
typedef ZipTest<0> ZipTestWrite;
typedef ZipTest<1> ZipTestRead;
typedef ZipTest<2> ZipTestMisc;

} // namespace

// A run limited to "Components" skips this name, because it has a slash where the "s" would be;
// "Component" selects all four component registrations.
static TestRegistration<MoreAdvancedComponentTest> sRegMoreAdvanced("Component/MoreAdvancedComponent");
static TestRegistration<TestSimpleComponent> sRegSimple("Components/SimpleComponent");
static TestRegistration<ZipTestMisc> sRegZipMisc("Zip/Misc");
static TestRegistration<ZipTestRead> sRegZipRead("Zip/Read");
static TestRegistration<ZipTestWrite> sRegZipWrite("Zip/Write");
static TestRegistration<TestComponentInterfacing> sRegBehavior("Components/BehaviorComponent");
// The same class under a second name: a full run executes it twice, with a new instance each time.
static TestRegistration<TestComponentInterfacing> sRegComposition("Components/Composition");
static TestRegistration<TestVectorAllocate> sRegVector("Types/Vector");
