# The real-time guard (tests/guard): a small shared library that counts heap calls and blocking waits
# on armed threads. The test programs link it ahead of the C and C++ runtimes, so its malloc, operator
# new and pthread waits are the ones the whole process uses, a loaded plug-in bundle's own JUCE
# included. Sanitizer runtimes interpose the same calls, so sanitizer builds leave it out and the
# tests that prove the guard itself skip there.
if(NOT VORNIC_SANITIZE)
    add_library(vornic_rt_guard SHARED tests/guard/RealtimeGuard.c tests/guard/RealtimeGuardNew.cpp)
    target_include_directories(vornic_rt_guard PRIVATE "${PROJECT_SOURCE_DIR}")
    # No builtin may turn the allocator's own code into a call to itself.
    target_compile_options(vornic_rt_guard PRIVATE -fno-builtin -Wall -Wextra $<$<BOOL:${VORNIC_WERROR}>:-Werror>)
    target_link_libraries(vornic_rt_guard PRIVATE ${CMAKE_DL_LIBS} gcc_s)
endif()

# Support code every test program shares: the guard's scope and the resolver for its call sites.
set(VORNIC_GUARD_SUPPORT_SOURCES
    "${PROJECT_SOURCE_DIR}/tests/support/AudioThreadGuard.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/CallSites.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/KnownJuceSites.cpp")

function(vornic_link_guard target)
    if(TARGET vornic_rt_guard)
        target_link_libraries(${target} PUBLIC vornic_rt_guard)
    endif()
endfunction()
