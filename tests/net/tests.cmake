# TCP and HTTP objects driven through the real engine against peers on 127.0.0.1
# (python's http.server, a small POST server, socat, curl), and journal playback of a fetch.
foreach(scenario get post listen curl failures journal startup)
  add_test(NAME net.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/net_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(net.${scenario} PROPERTIES TIMEOUT 120)
endforeach()

# Engine connections driven by python peers and by a second engine, all on 127.0.0.1.
foreach(scenario server closed silent)
  add_test(NAME net.handshake.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/handshake_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(net.handshake.${scenario} PROPERTIES TIMEOUT 180)
endforeach()
add_test(NAME net.hostile COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/hostile.py $<TARGET_FILE:orvane>)
set_tests_properties(net.hostile PROPERTIES TIMEOUT 180)
add_test(NAME net.engines COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/engines_test.py $<TARGET_FILE:orvane>)
set_tests_properties(net.engines PROPERTIES TIMEOUT 180)
foreach(scenario loss relay files)
  add_test(NAME net.ghosts.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/ghosts_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(net.ghosts.${scenario} PROPERTIES TIMEOUT 180)
endforeach()
foreach(scenario server client)
  add_test(NAME net.query.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/query_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(net.query.${scenario} PROPERTIES TIMEOUT 180)
endforeach()
add_test(NAME net.query.lan COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/lan_test.py $<TARGET_FILE:orvane>)
set_tests_properties(net.query.lan PROPERTIES TIMEOUT 120)
# What a hostile peer can make the engine hold: connections, texts, answers, console lines,
# offered TCP connections and queued output.
foreach(scenario requests strings limit query log offers send)
  add_test(NAME net.bounds.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/bounds_test.py $<TARGET_FILE:orvane> ${scenario})
  set_tests_properties(net.bounds.${scenario} PROPERTIES TIMEOUT 240)
endforeach()
