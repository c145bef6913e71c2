# The engine heap tested as a component on its own: private heaps built from its sources,
# so the tests run in any build (the engine's own heap is off under the sanitizers).
if(TARGET GTest::gtest_main)
  add_executable(orvane_heap_tests
    ${CMAKE_CURRENT_LIST_DIR}/heapTests.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform/memoryHeap.cpp
    ${CMAKE_SOURCE_DIR}/engine/platformLinux/linuxMutex.cpp
    ${CMAKE_SOURCE_DIR}/engine/platformLinux/linuxMessageBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowless.cpp)
  target_include_directories(orvane_heap_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine)
  target_link_libraries(orvane_heap_tests PRIVATE GTest::gtest GTest::gtest_main Threads::Threads PkgConfig::SDL2)
  set_target_properties(orvane_heap_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  gtest_discover_tests(orvane_heap_tests TEST_PREFIX "heap." DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
endif()
