# Debian's JUCE 7.0.5 (juce-modules-source): modules under /usr/share/juce/modules.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
