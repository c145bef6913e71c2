# The libraries bound at run time are loaded by their first use, not at start-up.
add_test(NAME platform.libraries
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/libraries.py $<TARGET_FILE:orvane>)
set_tests_properties(platform.libraries PROPERTIES TIMEOUT 120)
