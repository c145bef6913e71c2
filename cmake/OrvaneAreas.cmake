# orvane_area(NAME FOLDERS dir... [LIBS lib...])
# Builds the area's object library from every .cpp/.c directly inside the named folders.
# New files are picked up at the next build (CONFIGURE_DEPENDS), so adding a source needs
# no edit here. Every area sees the whole engine tree as its include root.
add_library(orvane_engine INTERFACE)
target_include_directories(orvane_engine INTERFACE ${CMAKE_SOURCE_DIR}/engine)

function(orvane_area name)
  cmake_parse_arguments(A "" "" "FOLDERS;LIBS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS A_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # An area with no sources yet still exists so the dependency order stays visible.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(orv_${name} OBJECT ${srcs})
  target_include_directories(orv_${name} PUBLIC ${CMAKE_SOURCE_DIR}/engine)
  if(A_LIBS)
    target_link_libraries(orv_${name} PUBLIC ${A_LIBS})
  endif()
  target_sources(orvane_engine INTERFACE $<TARGET_OBJECTS:orv_${name}>)
  target_link_libraries(orvane_engine INTERFACE ${A_LIBS})
endfunction()
