# TCP and HTTP objects driven through the real engine against peers on 127.0.0.1
# (python's http.server, a small POST server, socat, curl), and journal playback of a fetch.
foreach(scenario get post listen curl failures journal startup)
  add_test(NAME net.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/net_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(net.${scenario} PROPERTIES TIMEOUT 120)
endforeach()
