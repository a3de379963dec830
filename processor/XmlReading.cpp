#include "processor/XmlReading.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// XML's white space. JUCE's parser skips more (any Unicode space), so a text that passes uses
// only white space on which both agree.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Names in ASCII only: JUCE's parser ends a name at the first character that is not a letter,
// digit, '_', '-', ':' or '.', and a name followed by any other character is refused below, so
// both end every name at the same place.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSurrogate(char32_t code)
{
    return code >= 0xd800 && code <= 0xdfff;
}

void appendUtf8(std::string& text, char32_t code)
{
    char bytes[8] = {};
    juce::CharPointer_UTF8 writer(bytes);
    writer.write(static_cast<juce::juce_wchar>(code));
    text.append(bytes, static_cast<size_t>(writer.getAddress() - bytes));
}

// Whether the bytes are UTF-8 in its strict form: each character in its shortest encoding, no
// surrogate, nothing beyond U+10FFFF. JUCE's parser steps over a multi-byte character by its first
// byte alone, so a broken sequence could swallow a quote or a '<' that the check saw; and it
// decodes a longer encoding of an ASCII character as that character ("\xc0\xbc" is '<'), which
// the check sees as two bytes of text: a processing instruction spelled so hangs it. In the strict
// form every byte from 0x80 up belongs to a character from U+0080 up, for the check and for JUCE.
bool isStrictUtf8(const char* text, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const stop = reinterpret_cast<const unsigned char*>(end);
    while (p != stop)
    {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        // The bytes that follow the lead, and the range of the first of them, which rules out
        // the longer encodings, the surrogates and what lies beyond U+10FFFF.
        int following = 0;
        unsigned char lowest = 0x80;
        unsigned char highest = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            following = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            following = 3;
        else
            return false;
        if (lead == 0xe0)
            lowest = 0xa0;
        else if (lead == 0xed)
            highest = 0x9f;
        else if (lead == 0xf0)
            lowest = 0x90;
        else if (lead == 0xf4)
            highest = 0x8f;

        if (stop - p < following || *p < lowest || *p > highest)
            return false;
        for (int i = 1; i < following; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;
        p += following;
    }
    return true;
}

// One pass over the UTF-8 bytes of a text, in the grammar of the header: true when the text is
// one whole document within the limits. Iterative, so that no text can walk it down the stack.
// On the way it decodes the references of attribute values (see the header) into the text that
// JUCE's parser is to read.
class WholeDocumentCheck
{
public:
    WholeDocumentCheck(const char* textBegin, const char* textEnd)
        : p(textBegin), end(textEnd), copiedUpTo(textBegin)
    {
    }

    // After passes(): the text with its attribute values decoded, or nothing when no reference
    // was decoded (the text is then the one checked).
    std::optional<std::string> textForParser()
    {
        if (!decodedAny)
            return std::nullopt;
        decoded.append(copiedUpTo, end);
        copiedUpTo = end;
        return std::move(decoded);
    }

    bool passes()
    {
        if (!skipOutsideRoot() || !readStartTag())
            return false;

        while (!open.empty())
        {
            if (p == end)
                return false; // cut short
            if (*p == '&')
            {
                char32_t ignored = 0;
                if (!readReference(ignored))
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith("</"))
            {
                if (!readEndTag())
                    return false;
            }
            else if (startsWith("<!--"))
            {
                if (!skipPast("-->", 4))
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (!skipPast("]]>", 9))
                    return false;
            }
            else if (!readStartTag()) // also refuses declarations and processing instructions
            {
                return false;
            }
        }
        return skipOutsideRoot() && p == end;
    }

private:
    bool startsWith(const char* prefix) const
    {
        const auto length = std::strlen(prefix);
        return static_cast<size_t>(end - p) >= length && std::memcmp(p, prefix, length) == 0;
    }

    // Moves past the first marker found after `skip` bytes; false when there is none.
    bool skipPast(std::string_view marker, size_t skip)
    {
        const std::string_view rest(p + skip, static_cast<size_t>(end - p) - skip);
        const auto found = rest.find(marker);
        if (found == std::string_view::npos)
            return false;
        p += skip + found + marker.size();
        return true;
    }

    // True when there was white space to skip.
    bool skipSpace()
    {
        const auto* start = p;
        while (p != end && isSpace(*p))
            ++p;
        return p != start;
    }

    // White space, comments and processing instructions (the XML declaration among them), as
    // they may stand before and after the root. A document type or any other declaration is
    // not skipped, so the root's start tag is then missing and the text is refused.
    bool skipOutsideRoot()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith("<!--"))
            {
                if (!skipPast("-->", 4))
                    return false;
            }
            else if (startsWith("<?"))
            {
                if (!skipPast("?>", 2))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    std::string_view readName()
    {
        const auto* start = p;
        while (p != end && isNameChar(*p))
            ++p;
        return {start, static_cast<size_t>(p - start)};
    }

    bool noteName(std::string_view name)
    {
        names.insert(name);
        return names.size() <= static_cast<size_t>(mostXmlNames);
    }

    // At '<' and a name: the tag with its attributes; an element that is not empty stays open.
    bool readStartTag()
    {
        if (end - p < 2 || p[0] != '<' || !isNameStart(p[1]))
            return false;
        ++p;
        const auto name = readName();
        if (!noteName(name))
            return false;

        for (;;)
        {
            const bool spaced = skipSpace();
            if (p == end)
                return false;
            if (*p == '>')
            {
                ++p;
                open.push_back(name);
                return open.size() <= static_cast<size_t>(deepestXmlNesting);
            }
            if (*p == '/')
            {
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                return true;
            }
            if (!spaced || !isNameStart(*p) || !noteName(readName()))
                return false;

            skipSpace();
            if (p == end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
                return false;

            const char quote = *p++;
            if (!readAttributeValue(quote))
                return false;
        }
    }

    // At "</": the end tag of the innermost open element.
    bool readEndTag()
    {
        p += 2;
        const auto name = readName();
        skipSpace();
        if (p == end || *p != '>' || open.empty() || open.back() != name)
            return false;
        ++p;
        open.pop_back();
        return true;
    }

    // After the opening quote: the value, up to and past its closing quote. Its references are
    // decoded into the parser's text, but for those that JUCE has to see as references: '&', the
    // quote itself and a lone surrogate. JUCE copies the value read so far at each of those; the
    // copies are counted.
    bool readAttributeValue(char quote)
    {
        const char* const valueBegin = p;
        size_t bytesSavedInValue = 0; // by the references decoded so far in this value
        for (;;)
        {
            if (p == end)
                return false;
            if (*p == quote)
            {
                ++p;
                return true;
            }
            if (*p != '&')
            {
                ++p;
                continue;
            }

            const char* const referenceBegin = p;
            char32_t code = 0;
            if (!readReference(code))
                return false;
            if (code == U'&' || code == static_cast<char32_t>(quote) || isSurrogate(code))
            {
                referenceCopyBytes +=
                    static_cast<size_t>(referenceBegin - valueBegin) - bytesSavedInValue;
                if (referenceCopyBytes > static_cast<size_t>(mostXmlReferenceCopyBytes))
                    return false;
                continue;
            }

            decoded.append(copiedUpTo, referenceBegin);
            const auto characterBegin = decoded.size();
            appendUtf8(decoded, code);
            bytesSavedInValue +=
                static_cast<size_t>(p - referenceBegin) - (decoded.size() - characterBegin);
            copiedUpTo = p;
            decodedAny = true;
        }
    }

    // At '&': one of the five predefined entities, or a character reference to a character that
    // UTF-8 can hold; its character into `code`. The digit counts are the most JUCE's parser
    // reads without an error.
    bool readReference(char32_t& code)
    {
        ++p;
        static constexpr std::pair<const char*, char32_t> entities[] = {
            {"amp;", U'&'}, {"lt;", U'<'}, {"gt;", U'>'}, {"quot;", U'"'}, {"apos;", U'\''}};
        for (const auto& [entity, character] : entities)
        {
            if (startsWith(entity))
            {
                p += std::strlen(entity);
                code = character;
                return true;
            }
        }

        if (p == end || *p != '#')
            return false;
        ++p;
        const bool hex = p != end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        const int mostDigits = hex ? 8 : 12;
        juce::uint64 value = 0;
        int digits = 0;
        for (; p != end && *p != ';'; ++p)
        {
            const int digit = digitValue(*p, hex);
            if (digit < 0 || ++digits > mostDigits)
                return false;
            value = value * (hex ? 16u : 10u) + static_cast<juce::uint64>(digit);
        }
        if (p == end || digits == 0)
            return false;
        ++p;
        code = static_cast<char32_t>(value);
        return value != 0 && value <= 0x10ffff;
    }

    const char* p;
    const char* const end;
    std::string decoded;    // the parser's text up to copiedUpTo, once a reference was decoded
    const char* copiedUpTo; // the first byte of the text not yet in `decoded`
    bool decodedAny = false;
    size_t referenceCopyBytes = 0;      // see mostXmlReferenceCopyBytes
    std::vector<std::string_view> open; // names of the open elements, innermost last
    std::unordered_set<std::string_view> names;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseWholeXmlDocument(const juce::String& text)
{
    // JUCE keeps its strings as UTF-8: the bytes are there to count, where getNumBytesAsUTF8
    // decodes every character (a tenth of reading a preset file).
    const auto* utf8 = text.toRawUTF8();
    const auto bytes = std::strlen(utf8);
    if (bytes > static_cast<size_t>(largestXmlTextBytes))
        return {};

    if (!isStrictUtf8(utf8, utf8 + bytes))
        return {};
    WholeDocumentCheck check(utf8, utf8 + bytes);
    if (!check.passes())
        return {};

    const auto decoded = check.textForParser();
    juce::XmlDocument document(
        decoded.has_value()
            ? juce::String::fromUTF8(decoded->data(), static_cast<int>(decoded->size()))
            : text);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return {};
    return element;
}
