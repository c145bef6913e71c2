# The telnet console, the telnet debugger and the console window, driven through the real
# engine by a socket client and a pseudo-terminal (tests/remote/remote_test.py).
set(scenarios debugger guard session telnet stdin console)
# The debugger's door scales its waits down through a test seam.
if(ORVANE_TEST_SEAMS)
  list(APPEND scenarios door)
endif()
foreach(scenario IN LISTS scenarios)
  add_test(NAME remote.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/remote_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(remote.${scenario} PROPERTIES TIMEOUT 180)
endforeach()
