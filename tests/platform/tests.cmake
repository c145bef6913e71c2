# The libraries bound at run time are loaded by their first use, not at start-up.
add_test(NAME platform.libraries
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/libraries.py $<TARGET_FILE:orvane>)
set_tests_properties(platform.libraries PROPERTIES TIMEOUT 120)

# Optimised builds move the engine's code onto 2 MB pages at start-up.
if(ORVANE_LARGE_CODE_PAGES)
  add_test(NAME platform.codePages
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/codePages.py $<TARGET_FILE:orvane>)
  set_tests_properties(platform.codePages PROPERTIES TIMEOUT 120)
endif()

# The leak check at exit with a thread-local block of a library loaded at run time.
if(ORVANE_SANITIZE)
  add_library(orvane_test_tls_module MODULE ${CMAKE_CURRENT_LIST_DIR}/tlsModule.c)
  target_compile_options(orvane_test_tls_module PRIVATE -fno-sanitize=all)
  add_dependencies(orvane_test_platform orvane_test_tls_module)
  target_compile_definitions(orvane_test_platform PRIVATE
    ORVANE_TLS_MODULE="$<TARGET_FILE:orvane_test_tls_module>")
endif()
