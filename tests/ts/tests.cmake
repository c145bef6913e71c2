# Shape files: every dtsgen shape (versions 19-24) loads in dtsdump to exactly its
# expect.json; every broken kind prints only its error; mutated files load or fail cleanly.
add_test(NAME ts.dtsfiles
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/dts_files.py
    $<TARGET_FILE:dtsdump> ${CMAKE_SOURCE_DIR}/tools/dts/dtsgen.py)
set_tests_properties(ts.dtsfiles PROPERTIES TIMEOUT 300)
