# The embedded fonts come from the Debian and npm package registries at configure time (pinned
# versions, checksummed files) into a cache outside the source tree; font files are never committed.
# One cache per machine serves every build folder: the user's cache folder, read from the
# environment the configure step runs in (tests point HOME elsewhere only while they run).
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_fontCache "$ENV{XDG_CACHE_HOME}/vornic/fonts")
elseif(NOT "$ENV{HOME}" STREQUAL "")
    set(_fontCache "$ENV{HOME}/.cache/vornic/fonts")
else()
    set(_fontCache "${CMAKE_BINARY_DIR}/fonts")
endif()
set(VORNIC_FONT_CACHE "${_fontCache}" CACHE PATH "Folder that holds the fetched font files")

execute_process(
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fetch-fonts.sh" "${VORNIC_FONT_CACHE}"
    RESULT_VARIABLE _fonts_result)
if(NOT _fonts_result EQUAL 0)
    message(FATAL_ERROR "Fetching the embedded fonts failed (scripts/fetch-fonts.sh)")
endif()

set(VORNIC_FONT_FILES
    Geist-Regular.ttf Geist-Medium.ttf Geist-SemiBold.ttf Geist-Bold.ttf Geist-ExtraBold.ttf
    Inter-Regular.otf Inter-Medium.otf Inter-SemiBold.otf Inter-Bold.otf
    RobotoCondensed-Medium.ttf RobotoCondensed-Bold.ttf
    SedgwickAve-Regular.ttf SedgwickAveDisplay-Regular.ttf)
list(TRANSFORM VORNIC_FONT_FILES PREPEND "${VORNIC_FONT_CACHE}/")

juce_add_binary_data(VornicFonts
    HEADER_NAME VornicFonts.h
    NAMESPACE VornicFonts
    SOURCES ${VORNIC_FONT_FILES})
set_target_properties(VornicFonts PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_link_libraries(VornicModulator PRIVATE VornicFonts)
