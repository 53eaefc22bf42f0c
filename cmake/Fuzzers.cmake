# libFuzzer targets for everything that reads outside input: host state blocks and preset files.
# They need clang and a build folder of their own, because everything (JUCE included) is compiled
# with coverage instrumentation and AddressSanitizer:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVORNIC_FUZZ=ON -DVORNIC_UNIT_ONLY=ON
# scripts/fuzz.sh does this and runs every target for a bounded time.
option(VORNIC_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(VORNIC_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VORNIC_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()

    # Directory-wide flags take their final value, so they reach the targets defined earlier too.
    set(_fuzz_flags "-fsanitize=fuzzer-no-link")
    if(NOT VORNIC_SANITIZE)
        string(APPEND _fuzz_flags " -fsanitize=address -fno-omit-frame-pointer -fno-sanitize-recover=all")
        string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address")
    endif()
    string(APPEND CMAKE_C_FLAGS " ${_fuzz_flags}")
    string(APPEND CMAKE_CXX_FLAGS " ${_fuzz_flags}")

    foreach(_target state preset)
        set(_name vornic_fuzz_${_target})
        add_executable(${_name} "${PROJECT_SOURCE_DIR}/tests/fuzz/Fuzz_${_target}.cpp")
        vornic_link_core(${_name})
        target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
        vornic_warnings_for_sources("${PROJECT_SOURCE_DIR}/tests/fuzz/Fuzz_${_target}.cpp")
    endforeach()
endif()
