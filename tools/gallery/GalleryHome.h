#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points HOME at a folder, so that the preset store the gallery builds finds its files there. On
    Windows the documents folder does not follow HOME: there the gallery runs in a prefix of its own
    (under Wine, the build folder's). */
inline void setGalleryHome (const juce::String& folder)
{
#ifdef _WIN32
    _putenv_s ("HOME", folder.toRawUTF8());
#else
    ::setenv ("HOME", folder.toRawUTF8(), 1);
#endif
}
