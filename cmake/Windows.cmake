# The Windows platform of the cross build (cmake/WindowsToolchain.cmake), before the plug-in target.
# The VST3 and the Standalone; LV2 stays Linux-only.
set(VORNIC_FORMATS VST3 Standalone)

# Debian's JUCE compiles against the system zlib, libpng and libjpeg instead of its bundled copies;
# for MinGW they are static builds (scripts/fetch-windows-libs.sh, zlib from libz-mingw-w64-dev).
# Static archives only: an import library would tie the binaries to a DLL beside them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
add_library(vornic_windows_image_libs INTERFACE)
target_link_libraries(vornic_windows_image_libs INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)

# Once <windows.h> has brought in <rpcndr.h>, libjpeg's own header leaves out its 'boolean', which
# JUCE's loader needs inside the namespace it includes the header into: this folder supplies it.
include_directories(BEFORE "${PROJECT_SOURCE_DIR}/cmake/windows")

# Programs built here (test discovery, tests, the renderer in tests) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh")

# The hosting library reads WAV and AIFF (no FLAC library for MinGW in Debian).
set(VORNIC_HOST_FILE_LIBS vornic_windows_image_libs)
set(VORNIC_HOST_READS_FLAC 0)
