#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vexel
{

/** Guarded XML reading for everything that comes from outside the process: preset files, the
    Default file and host state blocks.

    JUCE's XmlDocument expands DTD entities recursively, loads external DTDs from any path when it
    reads a file and recurses once per nesting level, so a hostile or damaged file could exhaust
    the stack or memory. Preset folders are scanned inside the processor's constructor, where a
    crash takes the host down. These functions therefore read with a size cap, refuse any
    document type or entity declaration and any nesting deeper than maxXmlDepth, and only then
    parse the text from memory.
*/
namespace safexml
{
constexpr int maxXmlDepth = 32;
constexpr juce::int64 maxPresetFileBytes = 1 << 20; // 1 MB
constexpr int maxStateTextBytes = 4 << 20;          // 4 MB

/** JUCE's strings trust their bytes: an invalid UTF-8 sequence makes its character iteration
    read past the end of the text, and its XML parser can loop forever on one. Outside text is
    therefore decoded through this check: strict UTF-8 (no overlong forms, no surrogates, nothing
    above U+10FFFF), cut at the first zero byte. False when the bytes are not valid UTF-8. */
bool decodeUtf8 (const char* data, size_t size, juce::String& text);

/** True when the text contains no DTD or entity declaration and nests at most maxXmlDepth
    elements deep. */
bool isAcceptable (const juce::String& text);

/** Parses text that passed isAcceptable; null when it did not or does not parse. */
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

/** Reads a regular file of at most maxBytes and parses it with parseText. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes = maxPresetFileBytes);

/** Reads text from a regular file of at most maxBytes: UTF-8 (with or without a byte-order mark)
    or UTF-16 with a byte-order mark. False when it is missing, too large, unreadable or not
    valid text. */
bool readSmallTextFile (const juce::File& file, juce::int64 maxBytes, juce::String& text);

/** Decodes a block in the form AudioProcessor::copyXmlToBinary writes (magic 0x21324356, a 4-byte
    little-endian text length, UTF-8 text) and parses it with parseText. Like JUCE's reader it
    accepts a block shorter than its stated length; a stated length above maxStateTextBytes is
    refused. */
std::unique_ptr<juce::XmlElement> parseBinaryBlock (const void* data, int sizeInBytes);
} // namespace safexml

} // namespace vexel
