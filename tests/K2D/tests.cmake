# The 2D vector and angle functions against Python's arithmetic on random inputs.
add_test(NAME K2D.vector_functions
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/vector_functions.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.vector_functions PROPERTIES TIMEOUT 120)

# Swept polygon tests are compared with Box2D's time of impact (libbox2d-dev).
find_library(BOX2D_LIBRARY box2d)
if(BOX2D_LIBRARY)
  target_link_libraries(orvane_test_K2D PRIVATE ${BOX2D_LIBRARY})
  target_compile_definitions(orvane_test_K2D PRIVATE ORVANE_HAVE_BOX2D=1)
endif()

# Swept circles and motion under force and damping against closed forms in Python.
add_test(NAME K2D.closed_forms
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/closed_forms.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.closed_forms PROPERTIES TIMEOUT 200)
# The scene classes' script methods against their documented lists, with argument limits.
add_test(NAME K2D.method_lists
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/method_lists.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.method_lists PROPERTIES TIMEOUT 300)
# Image maps over bitmap files drawn with ImageMagick: KEY frames and a dumped FULL page.
add_test(NAME K2D.imagemap_files
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/imagemap_files.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.imagemap_files PROPERTIES TIMEOUT 120)

# The sprite blocks the tests save, parsed by a reader written from the block tables.
add_test(NAME K2D.sprite_blocks
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/sprite_blocks.py $<TARGET_FILE:orvane_test_K2D>)
set_tests_properties(K2D.sprite_blocks PROPERTIES TIMEOUT 300)
# Scene files from an independent writer and reader of the block layouts, and text levels
# run in a fresh engine.
add_test(NAME K2D.scene_files
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/scene_files.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.scene_files PROPERTIES TIMEOUT 200)
# Path grid routes against networkx's optimal costs on seeded random grids (python3-networkx).
add_test(NAME K2D.astar_networkx
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/astar_networkx.py $<TARGET_FILE:orvane_test_K2D>)
set_tests_properties(K2D.astar_networkx PROPERTIES TIMEOUT 300)
# Tile layer files from a writer made from the block tables, loaded and re-saved by the engine.
add_test(NAME K2D.tile_files
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tile_files.py $<TARGET_FILE:orvane_test_K2D>)
set_tests_properties(K2D.tile_files PROPERTIES TIMEOUT 300)
# Picking on unrotated tile layers against a model of the pan split and wrap rules.
add_test(NAME K2D.tile_pick
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tile_pick.py $<TARGET_FILE:orvane_test_K2D>)
set_tests_properties(K2D.tile_pick PROPERTIES TIMEOUT 300)
# Particle copies and hand-made emitter files against a reader and writer built from the
# block tables, and births against a model of the emission accumulator.
add_test(NAME K2D.particle_files
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/particle_files.py $<TARGET_FILE:orvane_test_K2D>)
set_tests_properties(K2D.particle_files PROPERTIES TIMEOUT 600)
# 3D shape objects' copy files against a reader written from the "2DS3" block table.
add_test(NAME K2D.shape3d_copy
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/shape3d_copy.py $<TARGET_FILE:orvane>)
set_tests_properties(K2D.shape3d_copy PROPERTIES TIMEOUT 120)
