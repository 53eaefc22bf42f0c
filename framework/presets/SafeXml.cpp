#include "framework/presets/SafeXml.h"

#include <algorithm>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace vexel::safexml
{

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

/** Opening a named pipe blocks until someone writes to it, and a device may never end: only
    regular files (after following links) are read. */
bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

bool startsWith (juce::String::CharPointerType p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (*p != (juce::juce_wchar) (unsigned char) *prefix)
            return false;

    return true;
}

bool isStrictUtf8 (const unsigned char* p, size_t size)
{
    size_t i = 0;

    while (i < size)
    {
        const auto lead = p[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint32 codePoint = 0;
        juce::uint32 minimum = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
            minimum = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
            minimum = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07u;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }

        if (size - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = p[i + k];
            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

/** Moves p just past the first occurrence of terminator; false when there is none. */
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    for (; ! p.isEmpty(); ++p)
    {
        if (startsWith (p, terminator))
        {
            for (auto* t = terminator; *t != 0; ++t)
                ++p;
            return true;
        }
    }

    return false;
}

/** Counts element nesting the way a parser would see it. Declarations other than comments and
    character data are refused outright, so nothing the counter cannot see reaches the parser. */
bool nestingIsShallow (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "?>"))
                return true; // unterminated: the parser fails on it without recursing
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return true;
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            if (! skipPast (p, "]]>"))
                return true;
            continue;
        }

        if (startsWith (p, "<!"))
            return false;

        if (startsWith (p, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            if (! skipPast (p, ">"))
                return true;
            continue;
        }

        // An opening tag. Well-formed files only ever have name="value" pairs here; anything the
        // parser might read differently from this count (a stray quote, a '<' or a comment inside
        // the tag) is refused rather than guessed at.
        ++p;
        juce::juce_wchar previous = 0;    // last character outside quotes
        juce::juce_wchar significant = 0; // last one that was not white space

        for (;;)
        {
            if (p.isEmpty())
                return true; // unterminated: the parser fails on it without recursing

            const auto c = p.getAndAdvance();

            if (c == '<')
                return false;

            if (c == '"' || c == '\'')
            {
                if (significant != '=')
                    return false;

                while (! p.isEmpty() && *p != c)
                    ++p;

                if (p.isEmpty())
                    return true;

                ++p;
                previous = significant = c;
                continue;
            }

            if (c == '>')
                break;

            previous = c;
            if (! juce::CharacterFunctions::isWhitespace (c))
                significant = c;
        }

        if (previous != '/' && ++depth > maxXmlDepth)
            return false;
    }

    return true;
}
} // namespace

bool decodeUtf8 (const char* data, size_t size, juce::String& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;

    if (! isStrictUtf8 (bytes, length))
        return false;

    text = juce::String::fromUTF8 (data, (int) length);
    return true;
}

bool isAcceptable (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    // JUCE 7's parser loops for ever on a processing instruction followed by text inside an
    // element. Our files have none but the XML declaration at the very start.
    const auto start = text.trimStart();
    const auto body = start.startsWith ("<?") ? start.fromFirstOccurrenceOf ("?>", false, false) : start;
    if (body.contains ("<?"))
        return false;

    return nestingIsShallow (text);
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    if (text.isEmpty() || ! isAcceptable (text))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool readSmallTextFile (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    if (! isRegularFile (file))
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    const auto size = in.getTotalLength();
    if (size < 0 || size > maxBytes)
        return false;

    juce::MemoryBlock bytes;
    if (size > 0 && in.readIntoMemoryBlock (bytes, maxBytes + 1) != (size_t) size)
        return false;

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto length = bytes.getSize();
    const auto startsWith = [data, length] (std::initializer_list<unsigned char> mark)
    {
        return length >= mark.size() &&
               std::equal (mark.begin(), mark.end(), reinterpret_cast<const unsigned char*> (data));
    };

    if (startsWith ({ 0xff, 0xfe }) || startsWith ({ 0xfe, 0xff }))
    {
        // JUCE converts UTF-16 itself; its output is checked like any other text.
        const auto converted = juce::String::createStringFromData (data, (int) length);
        return decodeUtf8 (converted.toRawUTF8(), converted.getNumBytesAsUTF8(), text);
    }

    if (startsWith ({ 0xef, 0xbb, 0xbf }))
        return decodeUtf8 (data + 3, length - 3, text);

    return decodeUtf8 (data, length, text);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::String text;
    if (! readSmallTextFile (file, maxBytes, text))
        return {};

    return parseText (text);
}

std::unique_ptr<juce::XmlElement> parseBinaryBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    const auto statedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (statedLength == 0 || statedLength > (juce::uint32) maxStateTextBytes)
        return {};

    const auto length = juce::jmin (sizeInBytes - 8, (int) statedLength);

    juce::String text;
    if (! decodeUtf8 (bytes + 8, (size_t) length, text))
        return {};

    return parseText (text);
}

} // namespace vexel::safexml
