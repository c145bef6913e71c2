# Process tests of the application driver: start-up without an entry script and the
# single-instance rule, run against the real engine.
add_test(NAME frame.process
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/process_test.py $<TARGET_FILE:orvane>)
set_tests_properties(frame.process PROPERTIES TIMEOUT 120)
