// The JUCE modules of the hosting configuration are compiled by CMake from the module targets;
// this translation unit only anchors the library.
#include <juce_core/juce_core.h>
