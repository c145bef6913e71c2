# Fake GL, translation and Glide libraries for the display tests, built into one folder that
# the test executables search when they load a library by its bare name (their RUNPATH).
set(ORVANE_GL_FAKES ${CMAKE_BINARY_DIR}/tests/fakes)

function(orvane_gl_fake target output source)
  add_library(${target} SHARED ${CMAKE_CURRENT_LIST_DIR}/fakes/${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/engine)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${output}
    LIBRARY_OUTPUT_DIRECTORY ${ORVANE_GL_FAKES})
  target_compile_definitions(${target} PRIVATE ${ARGN})
endfunction()

orvane_gl_fake(fake_gl libfakegl fakeGL.cpp)
orvane_gl_fake(fake_glu libfakeglu fakeGLU.cpp)
orvane_gl_fake(fake_d3d opengl2d3d fakeGL.cpp FAKE_D3D)
orvane_gl_fake(fake_d3d_glu glu2d3d fakeGLU.cpp)
orvane_gl_fake(fake_glide2 glide2x fakeGlide.cpp)
orvane_gl_fake(fake_glide3 glide3x fakeGlide.cpp FAKE_GLIDE3)
set(gl_fakes fake_gl fake_glu fake_d3d fake_d3d_glu fake_glide2 fake_glide3)

add_dependencies(orvane_test_gl ${gl_fakes})
set_target_properties(orvane_test_gl PROPERTIES BUILD_RPATH ${ORVANE_GL_FAKES})
target_compile_definitions(orvane_test_gl PRIVATE ORVANE_GL_FAKES="${ORVANE_GL_FAKES}")

# Display tests that need a window: each on its own X server (tests/render/xrun).
file(GLOB gl_window_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/window/*.cpp)
add_executable(orvane_test_gl_window ${gl_window_srcs})
target_link_libraries(orvane_test_gl_window PRIVATE orvane_engine PkgConfig::SDL2 GTest::gtest)
target_include_directories(orvane_test_gl_window PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(orvane_test_gl_window PRIVATE ORVANE_GL_FAKES="${ORVANE_GL_FAKES}")
set_target_properties(orvane_test_gl_window PROPERTIES BUILD_RPATH ${ORVANE_GL_FAKES})
add_dependencies(orvane_test_gl_window ${gl_fakes})

set(gl_xrun ${CMAKE_CURRENT_LIST_DIR}/../render/xrun)
add_test(NAME render.gl.d3dLostDevice
  COMMAND ${gl_xrun} -- $<TARGET_FILE:orvane_test_gl_window> --gtest_filter=D3DWindow.*)
add_test(NAME render.gl.fullScreen1280
  COMMAND ${gl_xrun} --screen 1280x1024x24 -- $<TARGET_FILE:orvane_test_gl_window> --gtest_filter=FullScreen.*)
set_tests_properties(render.gl.d3dLostDevice render.gl.fullScreen1280 PROPERTIES TIMEOUT 300 PROCESSORS 2)
