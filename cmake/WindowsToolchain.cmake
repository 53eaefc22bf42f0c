# Cross-builds the Windows x64 binaries with Debian's MinGW-w64 (GCC, posix threads):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/WindowsToolchain.cmake \
#         -DVORNIC_WINDOWS_LIBS=<prefix holding the static libpng and libjpeg>
# scripts/build-windows.sh does this. Everything is linked statically, so the binaries need only
# the DLLs Windows itself ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)

# The prefix with the static image libraries also reaches the compiler checks' own projects.
if(NOT VORNIC_WINDOWS_LIBS AND DEFINED ENV{VORNIC_WINDOWS_LIBS})
    set(VORNIC_WINDOWS_LIBS "$ENV{VORNIC_WINDOWS_LIBS}")
endif()
set(ENV{VORNIC_WINDOWS_LIBS} "${VORNIC_WINDOWS_LIBS}")

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet} ${VORNIC_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package is the host's (it brings the native juceaide); GoogleTest's sources too.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
    OUTPUT_VARIABLE _multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT _multiarch)
    set(_multiarch x86_64-linux-gnu)
endif()
set(JUCE_DIR "/usr/lib/${_multiarch}/cmake/JUCE-7.0.5" CACHE PATH "Debian's JUCE CMake package")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
