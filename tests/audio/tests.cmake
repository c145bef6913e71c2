# Sound tests. OpenAL Soft runs on its null or wave backend, chosen by an alsoft.conf that
# each test writes (or tests/audio/null.conf), so no sound card is needed.

# A stand-in OpenAL library lacking alDopplerVelocity, for the binding tests.
add_library(orvane_test_openal_partial SHARED ${CMAKE_CURRENT_LIST_DIR}/partialOpenAL.cpp)
target_include_directories(orvane_test_openal_partial PRIVATE ${CMAKE_SOURCE_DIR}/engine)
if(TARGET orvane_test_audio)
  add_dependencies(orvane_test_audio orvane_test_openal_partial)
  target_compile_definitions(orvane_test_audio PRIVATE
    ORVANE_PARTIAL_OPENAL="$<TARGET_FILE:orvane_test_openal_partial>")
endif()

# The real engine on scripts, measured with sox from wave-backend captures. The binding
# scenario swaps the library through a test seam.
set(audio_scenarios capture stream)
if(ORVANE_TEST_SEAMS)
  list(APPEND audio_scenarios binding)
endif()
foreach(scenario IN LISTS audio_scenarios)
  add_test(NAME audio.${scenario}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/audio_test.py $<TARGET_FILE:orvane>
            ${scenario} $<TARGET_FILE:orvane_test_openal_partial>)
  set_tests_properties(audio.${scenario} PROPERTIES TIMEOUT 180)
endforeach()

# Script tests of the audio functions run on the null backend.
file(GLOB audio_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/audio/*.cs)
foreach(cs IN LISTS audio_scripts)
  get_filename_component(name ${cs} NAME_WE)
  set_tests_properties(script.audio.${name} PROPERTIES
    ENVIRONMENT "ALSOFT_CONF=${CMAKE_CURRENT_LIST_DIR}/null.conf")
endforeach()

# The video tests encode tiny pictures of odd sizes and offsets with libtheora's encoder.
if(TARGET orvane_test_audio)
  pkg_check_modules(THEORAENC REQUIRED IMPORTED_TARGET theoraenc)
  target_link_libraries(orvane_test_audio PRIVATE PkgConfig::THEORAENC)
endif()
