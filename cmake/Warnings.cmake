# JUCE's recommended warnings apply to our own sources only; JUCE's module code is not ours to fix.
get_target_property(VORNIC_WARNING_FLAGS juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
if(VORNIC_WERROR)
    list(APPEND VORNIC_WARNING_FLAGS -Werror)
endif()

function(vornic_warnings_for_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VORNIC_WARNING_FLAGS}")
endfunction()
