// The unit-test registry and runner.
#include "unit/test.h"
#include "console/console.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

#include <cstring>
#include <string>

namespace UnitTesting
{

// Keeps a linked list of test registrations and runs those whose names match a prefix.
// Registrations link themselves in while static objects are built; later the console function
// creates a TestRun, which walks the list, runs each match and adds its counters to the totals.
// Failures are counted as they happen, and the summary and the result of runTests rest on those
// totals.
static TestRegistry *&listHead()
{
   // A local static is initialised on the first call, so registrations in other source files can
   // use the list whatever order they are built in.
   static TestRegistry *head = nullptr;
   return head;
}

// The old head is read into _next before the body replaces it: registering A, then B, gives B, A,
// null. The name pointer is kept, not copied, so its text must outlive the registration.
TestRegistry::TestRegistry(const char *name) : _next(listHead()), _name(name) { listHead() = this; }

TestRegistry *TestRegistry::getFirst() { return listHead(); }

bool UnitTest::check(bool condition, const char *message)
{
   _subCount++;
   if (!condition)
      fail(message);
   return condition;
}

void UnitTest::fail(const char *message)
{
   Con::printMessage("** Failed: %s", message ? message : "");
   _failureCount++;
}

static const char *ending(S32 n) { return n == 1 ? "" : "s"; }

bool TestRun::runTests(const char *prefix)
{
   const char *cwd = Platform::getCurrentDirectory();
   std::string saved = cwd ? cwd : "";
   if (!prefix)
      prefix = "";
   size_t n = std::strlen(prefix);
   if (n > 0)
      Con::printMessage("-- Running %s tests", prefix);
   else
      Con::printMessage("-- Running all unit tests");
   for (TestRegistry *r = TestRegistry::getFirst(); r; r = r->getNext())
   {
      const char *name = r->getName();
      // The comparison ignores letter case and covers the first n characters, so "zip/" selects
      // "Zip/Read". A name shorter than the prefix cannot match.
      if (n > 0 && (std::strlen(name) < n || dStrnicmp(prefix, name, n) != 0))
         continue;
      // Tests find their files by paths relative to the main script's folder.
      Platform::setCurrentDirectory(Platform::getMainScriptDirectory());
      runTest(r);
   }
   printSummary();
   if (!saved.empty())
      Platform::setCurrentDirectory(saved.c_str());
   return _failureCount == 0;
}

void TestRun::runTest(TestRegistry *registration)
{
   Con::printMessage("-- Testing: %s", registration->getName());
   UnitTest *test = registration->createTest();
   test->run();
   _failureCount += test->getFailureCount();
   _subCount += test->getSubCount();
   _warningCount += test->getWarningCount();
   _testCount++;
   delete test;
}

void TestRun::printSummary()
{
   Con::printMessage("-- %d test%s run (with %d sub-test%s)", _testCount, ending(_testCount), _subCount,
                     ending(_subCount));
   if (_testCount == 0)
      return;
   // Warnings are mentioned only when there were no failures.
   if (_failureCount > 0)
      Con::printMessage("** %d reported failure%s", _failureCount, ending(_failureCount));
   else if (_warningCount > 0)
      Con::printMessage("** %d reported warning%s", _warningCount, ending(_warningCount));
   else
      Con::printMessage("-- No reported failures");
}

} // namespace UnitTesting

ConsoleFunction(unitTest_runTests, void, 1, 2,
                "([searchString]) Runs the unit tests, or only those whose names start with searchString.")
{
   UnitTesting::TestRun run;
   run.runTests(argc > 1 ? argv[1] : "");
}
