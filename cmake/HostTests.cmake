# Host tests load the built VST3 bundle through JUCE's VST3 hosting, as a DAW does.
file(GLOB VORNIC_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/host/*.cpp")
add_executable(vornic_host_tests ${VORNIC_HOST_TEST_SOURCES})
vornic_warnings_for_sources(${VORNIC_HOST_TEST_SOURCES})
target_link_libraries(vornic_host_tests PRIVATE vornic_host GTest::gtest ${CMAKE_DL_LIBS})
target_include_directories(vornic_host_tests SYSTEM PRIVATE
    "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK")
target_compile_definitions(vornic_host_tests PRIVATE
    VORNIC_VST3_MODULE="$<TARGET_FILE:VornicModulator_VST3>")
add_dependencies(vornic_host_tests VornicModulator_VST3)

gtest_discover_tests(vornic_host_tests
    TEST_PREFIX "host."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${VORNIC_TEST_ENV}" LABELS host TIMEOUT 300)
