# Compiled scripts read back by an independent reader (tests/compiler/dso_reader.py).
add_test(NAME compiler.dso_reader
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/dso_reader.py
          $<TARGET_FILE:orvane-disasm> ${CMAKE_SOURCE_DIR}/tests/scripts ${CMAKE_CURRENT_LIST_DIR}/corpus)
set_tests_properties(compiler.dso_reader PROPERTIES TIMEOUT 300)
