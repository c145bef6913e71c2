# Window tests: the real engine, or a GoogleTest executable, on a private X server with
# Mesa's software OpenGL (tests/render/xrun). Every *_test.cpp below tests/render/ joins
# one GoogleTest executable whose cases each run on their own server; other drivers
# (python scripts that start the engine, probe screenshots with ImageMagick and drive
# input with xdotool) are added with orvane_window_test().
set(ORVANE_XRUN ${CMAKE_CURRENT_LIST_DIR}/xrun)

# orvane_window_test(NAME name [WM] [SCREEN WxHxD] COMMAND command [args...])
function(orvane_window_test)
  cmake_parse_arguments(W "WM" "NAME;SCREEN" "COMMAND" ${ARGN})
  set(opts)
  if(W_WM)
    list(APPEND opts --wm)
  endif()
  if(W_SCREEN)
    list(APPEND opts --screen ${W_SCREEN})
  endif()
  add_test(NAME render.${W_NAME} COMMAND ${ORVANE_XRUN} ${opts} -- ${W_COMMAND})
  set_tests_properties(render.${W_NAME} PROPERTIES TIMEOUT 300 PROCESSORS 2)
endfunction()

file(GLOB_RECURSE render_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
if(render_srcs)
  add_executable(orvane_test_render ${render_srcs} ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
  target_link_libraries(orvane_test_render PRIVATE orvane_engine PkgConfig::SDL2 GTest::gtest GTest::gmock)
  target_include_directories(orvane_test_render PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_compile_definitions(orvane_test_render PRIVATE
    ORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Each case runs through xrun (the discovery reads the emulator when it is declared, so
  # it is set first); listing the cases needs no display.
  set_target_properties(orvane_test_render PROPERTIES CROSSCOMPILING_EMULATOR ${ORVANE_XRUN})
  gtest_discover_tests(orvane_test_render TEST_PREFIX "render." DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300 PROCESSORS 2)
endif()

# Python drivers: every tests/render/**/test_*.py runs with the engine's path as argument.
file(GLOB_RECURSE render_py CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(py IN LISTS render_py)
  get_filename_component(name ${py} NAME_WE)
  string(REGEX REPLACE "^test_" "" name ${name})
  set(wm)
  file(STRINGS ${py} wants_wm REGEX "^# xrun: --wm")
  if(wants_wm)
    set(wm WM)
  endif()
  orvane_window_test(NAME ${name} ${wm} COMMAND ${Python3_EXECUTABLE} ${py} $<TARGET_FILE:orvane>)
endforeach()
