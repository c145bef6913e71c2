# The 2D vector and angle functions against Python's arithmetic on random inputs.
add_test(NAME K2D.vector_functions
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/vector_functions.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.vector_functions PROPERTIES TIMEOUT 120)
