# The script reference: tools/docs dumps the engine's classes and functions and builds HTML
# pages with Doxygen, without a warning; the pages list k2dStaticSprite's setImageMap and
# GuiButtonCtrl's performClick.
add_test(NAME docs.reference
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/reference.py
    ${CMAKE_SOURCE_DIR}/tools/docs $<TARGET_FILE:orvane>)
set_tests_properties(docs.reference PROPERTIES TIMEOUT 300)
