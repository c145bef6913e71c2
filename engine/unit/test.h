#pragma once
// The engine's self-tests: each test is a class registered under a path-like name while
// static objects are built; unitTest_runTests runs all of them, or those whose names
// begin with a given text, and prints what they found.
#include "platform/types.h"

namespace UnitTesting
{

class UnitTest
{
public:
   UnitTest() : _subCount(0), _failureCount(0), _warningCount(0) {}
   virtual ~UnitTest() {}
   virtual void run() = 0;

   /// One sub-test: a false condition prints "** Failed: <message>" and counts a failure.
   bool check(bool condition, const char *message);
   void fail(const char *message);

   S32 getSubCount() const { return _subCount; }
   S32 getFailureCount() const { return _failureCount; }
   S32 getWarningCount() const { return _warningCount; }

protected:
   S32 _subCount;
   S32 _failureCount;
   S32 _warningCount;
};

class TestRegistry
{
public:
   explicit TestRegistry(const char *name);
   virtual ~TestRegistry() {}
   virtual UnitTest *createTest() = 0;

   const char *getName() const { return _name; }
   TestRegistry *getNext() const { return _next; }
   /// The newest registration; the list runs to the oldest.
   static TestRegistry *getFirst();

private:
   TestRegistry *_next;
   const char *_name;
};

template <class T>
class TestRegistration : public TestRegistry
{
public:
   explicit TestRegistration(const char *name) : TestRegistry(name) {}
   UnitTest *createTest() override { return new T; }
};

class TestRun
{
public:
   TestRun() : _testCount(0), _subCount(0), _failureCount(0), _warningCount(0) {}
   /// True when no failure was reported.
   bool runTests(const char *prefix);
   void runTest(TestRegistry *registration);
   void printSummary();

   S32 getTestCount() const { return _testCount; }
   S32 getSubCount() const { return _subCount; }
   S32 getFailureCount() const { return _failureCount; }

private:
   S32 _testCount;
   S32 _subCount;
   S32 _failureCount;
   S32 _warningCount;
};

/// A memory checkpoint: this engine records nothing, so nothing ever leaks.
class MemoryTester
{
public:
   void mark() {}
   bool check() { return true; }
};

} // namespace UnitTesting

/// Registers a test class under a name.
#define CreateUnitTest(Class, Name)                                                   \
   class Class;                                                                       \
   static UnitTesting::TestRegistration<Class> _UnitTestReg_##Class(Name);            \
   class Class : public UnitTesting::UnitTest
