# The programs that carry host states and user preset files between the Linux and the Windows
# builds and compare their renders; scripts/cross-platform.sh runs each build's own.
add_executable(vornic_cross_state "${PROJECT_SOURCE_DIR}/tests/cross/CrossState.cpp")
target_link_libraries(vornic_cross_state PRIVATE vornic_host juce::juce_recommended_config_flags)
add_executable(vornic_cross_preset "${PROJECT_SOURCE_DIR}/tests/cross/CrossPreset.cpp")
vornic_link_core(vornic_cross_preset)
vornic_warnings_for_sources("${PROJECT_SOURCE_DIR}/tests/cross/CrossState.cpp"
                            "${PROJECT_SOURCE_DIR}/tests/cross/CrossPreset.cpp")
set_target_properties(vornic_cross_state vornic_cross_preset PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
