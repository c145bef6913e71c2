// Failed checks are printed and counted; the summary names one failure, then two.
unitTest_runTests("components/composition");
unitTest_runTests("Components/");
quit();
