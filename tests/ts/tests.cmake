# Shape files: every dtsgen shape (versions 13-24) loads in dtsdump to exactly its
# expect.json, and so does version 24 with each sequence file imported; every broken kind
# prints only its error; mutated files load or fail cleanly.
add_test(NAME ts.dtsfiles
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/dts_files.py
    $<TARGET_FILE:dtsdump> ${CMAKE_SOURCE_DIR}/tools/dts/dtsgen.py)
set_tests_properties(ts.dtsfiles PROPERTIES TIMEOUT 300)
