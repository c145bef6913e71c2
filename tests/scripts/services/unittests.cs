// The built-in self-tests: all of them, prefixes, and a prefix that matches nothing.
//! timeout: 110
unitTest_runTests();
unitTest_runTests("types/vector");
unitTest_runTests("Component");
unitTest_runTests("Components/");
unitTest_runTests("zip");
unitTest_runTests("nothing");
quit();
