# The telnet console, the telnet debugger and the console window, driven through the real
# engine by a socket client and a pseudo-terminal (tests/remote/remote_test.py).
foreach(scenario debugger guard door session telnet stdin console)
  add_test(NAME remote.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/remote_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(remote.${scenario} PROPERTIES TIMEOUT 180)
endforeach()
