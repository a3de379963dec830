// Hostile XML texts through every reader of outside XML: the host's chunk, a user preset file and
// a shape file. Each is refused or read, in bounded time, and a refused one leaves the state, the
// drawing and the history whole.

#include "processor/ShapeFiles.h"
#include "processor/UserFiles.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/processor/StateTestKit.h"
#include "tests/processor/UserFolderFixture.h"

#include <string>
#include <vector>

using namespace statekit;

namespace
{
// ROOT and ATTR stand for the root's tag and an attribute that the reader takes: "QUILLSTREAM"
// and "presetName" for a state, "QuillShape" and "points" for a shape. PAD becomes the spaces
// that make the whole text largestXmlTextBytes + padding bytes long.
struct HostileCase
{
    std::string label;
    std::string text;
    const char* decoded; // ATTR's value as read; nullptr when the text must be refused
    int padding = 0;
};

std::string repeated(const std::string& piece, int count)
{
    std::string result;
    result.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

std::string manyNames(int count)
{
    std::string attributes;
    for (int i = 0; i < count; ++i)
        attributes += " n" + std::to_string(i) + "=\"\"";
    return "<ROOT ATTR=\"0.5\"" + attributes + "/>";
}

std::vector<HostileCase> hostileCases()
{
    return {
        // Faults of JUCE's parser: a crash, endless loops, a stack overflow.
        {"an entity that refers to itself",
         R"(<?xml version="1.0"?><!DOCTYPE ROOT [<!ENTITY a "&&a;">]><ROOT ATTR="&a;"/>)", nullptr},
        {"an entity whose expansion never ends",
         R"(<!DOCTYPE Q [<!ENTITY a "xxb;&">]><ROOT ATTR="&a;"/>)", nullptr},
        {"two entities that refer to each other",
         R"(<!DOCTYPE ROOT [<!ENTITY a "&b;"><!ENTITY b "&a;">]><ROOT ATTR="&a;"/>)", nullptr},
        {"a processing instruction among the root's content",
         R"(<ROOT ATTR="0.5"><?pi?>text</ROOT>)", nullptr},
        {"an unquoted value before nesting deeper than the stack",
         R"(<ROOT ATTR="0.5"><a b=c")" + repeated("<x>", 100000) + R"("/></ROOT>)", nullptr},
        // Declarations of any kind.
        {"an external entity",
         R"(<!DOCTYPE ROOT [<!ENTITY e SYSTEM "/etc/hostname">]><ROOT ATTR="&e;"/>)", nullptr},
        {"an external document type", R"(<!DOCTYPE ROOT SYSTEM "/etc/passwd"><ROOT ATTR="0.5"/>)",
         nullptr},
        {"a document type without entities", R"(<!DOCTYPE ROOT><ROOT ATTR="0.5"/>)", nullptr},
        {"a document type after a comment",
         R"(<!-- note --><!DOCTYPE ROOT [<!ENTITY a "0.5">]><ROOT ATTR="&a;"/>)", nullptr},
        {"an entity declaration inside the root", R"(<ROOT ATTR="0.5"><!ENTITY a "b"></ROOT>)",
         nullptr},
        {"an entity that is not predefined", R"(<ROOT ATTR="&nbsp;"/>)", nullptr},
        {"a reference to character 0", R"(<ROOT ATTR="&#0;"/>)", nullptr},
        {"a reference beyond Unicode", R"(<ROOT ATTR="&#x110000;"/>)", nullptr},
        {"a reference without digits", R"(<ROOT ATTR="&#;"/>)", nullptr},
        // Bytes that JUCE's parser reads otherwise than as UTF-8: an ASCII character in a longer
        // encoding is that character to it, here a '<' that opens a processing instruction.
        {"a '<' in two bytes", "<ROOT ATTR=\"0.5\">\xc0\xbc?pi?>text</ROOT>", nullptr},
        {"a '<' in three bytes", "<ROOT ATTR=\"0.5\">\xe0\x80\xbc?pi?>text</ROOT>", nullptr},
        {"a '<' in four bytes", "<ROOT ATTR=\"0.5\">\xf0\x80\x80\xbc?pi?>text</ROOT>", nullptr},
        {"a surrogate", "<ROOT ATTR=\"0.5 \xed\xa0\x80\"/>", nullptr},
        // Limits.
        {"nesting 33 deep",
         R"(<ROOT ATTR="0.5">)" + repeated("<a>", 32) + repeated("</a>", 32) + "</ROOT>", nullptr},
        {"more names than any document of ours", manyNames(mostXmlNames), nullptr},
        {"one byte over the size limit", R"(<ROOT ATTR="0.5"PAD/>)", nullptr, 1},
        // What the readers must still take.
        {"characters of two, three and four bytes, the first and last of each length",
         "<ROOT ATTR=\"0.5 \xc2\x80\xdf\xbf \xe0\xa0\x80\xef\xbf\xbd\xee\x80\x80 "
         "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\"/>",
         "0.5 \xc2\x80\xdf\xbf \xe0\xa0\x80\xef\xbf\xbd\xee\x80\x80 "
         "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
        {"the predefined entities and character references",
         R"(<ROOT ATTR="0.5 &amp; &#45;0.25 &#x2D;0.125 &lt;&gt;&quot;&apos; caf&#233; &#128512;"/>)",
         "0.5 & -0.25 -0.125 <>\"' caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"a declaration, comments and white space around the root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- by hand -->\r\n"
         "<ROOT\r\n    ATTR=\"0.5\"><!-- inside --><![CDATA[<x>]]></ROOT>\r\n<!-- after -->\r\n",
         "0.5"},
        {"nesting 32 deep",
         R"(<ROOT ATTR="0.5">)" + repeated("<a>", 31) + repeated("</a>", 31) + "</ROOT>", "0.5"},
        {"as many names as allowed", manyNames(mostXmlNames - 2), "0.5"},
        {"exactly the size limit", R"(<ROOT ATTR="0.5"PAD/>)", "0.5", 0},
    };
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string padded(const std::string& text, int padding)
{
    const auto at = text.find("PAD");
    if (at == std::string::npos)
        return text;
    const auto size = static_cast<size_t>(largestXmlTextBytes + padding);
    return text.substr(0, at) + std::string(size - (text.size() - 3), ' ') + text.substr(at + 3);
}

std::string asState(const HostileCase& c)
{
    return padded(replaced(replaced(c.text, "ROOT", "QUILLSTREAM"), "ATTR", "presetName"),
                  c.padding);
}

std::string asShape(const HostileCase& c)
{
    return padded(replaced(replaced(c.text, "ROOT", "QuillShape"), "ATTR", "points"), c.padding);
}

juce::File writeFile(const juce::File& folder, const juce::String& name, const std::string& text)
{
    EXPECT_TRUE(ensureFolderExists(folder));
    const auto file = folder.getChildFile(name);
    EXPECT_TRUE(file.replaceWithData(text.data(), text.size()));
    return file;
}

// Everything a refused text must leave as it was.
struct Whole
{
    explicit Whole(QuillstreamProcessor& p)
        : state(p.apvts.copyState()), cells(cellsOf(p)), undoSteps(p.undoStack.size())
    {
    }

    void expectKept(QuillstreamProcessor& p) const
    {
        EXPECT_TRUE(isSameState(p.apvts.copyState(), state));
        EXPECT_EQ(cellsOf(p), cells);
        EXPECT_EQ(p.undoStack.size(), undoSteps);
    }

    juce::ValueTree state;
    std::array<float, drawingCellCount> cells;
    size_t undoSteps;
};

// The bound only tells a read that ends from one that loops or expands without end; each of
// these takes milliseconds.
constexpr double boundSeconds = 1.0;

// Customises the processor and runs the read, which returns whether it read: it must end within
// the bound, read when it should, and leave everything whole when it refuses.
template <typename Read>
bool readsAsExpected(QuillstreamProcessor& processor, bool isRead, Read&& read)
{
    customise(processor);
    const Whole before(processor);
    bool hasRead = false;
    EXPECT_LT(threadSecondsIn([&] { hasRead = read(); }), boundSeconds);
    EXPECT_EQ(hasRead, isRead);
    if (!hasRead)
        before.expectKept(processor);
    return hasRead;
}

using HostileXml = UserFolderTest;
} // namespace

TEST_F(HostileXml, IsRefusedOrReadThroughTheChunkThePresetAndTheShapeFile)
{
    for (const auto& c : hostileCases())
    {
        SCOPED_TRACE(c.label);
        const bool isRead = c.decoded != nullptr;

        {
            SCOPED_TRACE("host chunk");
            QuillstreamProcessor processor;
            const auto chunk = chunkOf(juce::String::fromUTF8(asState(c).c_str()));
            const auto restore = [&]
            {
                restoreState(processor, chunk);
                return processor.undoStack.empty(); // a restore empties the history
            };
            if (readsAsExpected(processor, isRead, restore))
            {
                EXPECT_EQ(processor.getPresetName(), juce::String::fromUTF8(c.decoded));
            }
        }
        {
            SCOPED_TRACE("preset file");
            QuillstreamProcessor processor;
            const auto file = writeFile(presetFolder(), "Hostile.QuillstreamPreset", asState(c));
            readsAsExpected(processor, isRead, [&] { return processor.loadUserPreset(file); });
        }
        {
            SCOPED_TRACE("shape file");
            QuillstreamProcessor processor;
            const auto file = writeFile(shapeFolder(), "Hostile.QuillShape", asShape(c));
            if (readsAsExpected(processor, isRead, [&] { return loadShapeFile(processor, file); }))
            {
                QuillstreamProcessor expected;
                ASSERT_TRUE(expected.parseDrawingPoints(juce::String::fromUTF8(c.decoded)));
                EXPECT_EQ(cellsOf(processor), cellsOf(expected));
            }
        }
    }
}

TEST(WholeXmlDocument, ReadsWhatJucesWriterWritesOfAnyText)
{
    // Every character a name can hold, control characters and quotes included, as JUCE escapes
    // them.
    juce::String name;
    for (juce::juce_wchar c = 1; c < 0x300; ++c)
        name += juce::String::charToString(c);
    name += juce::String::fromUTF8("\xf0\x9f\x98\x80\xef\xbf\xbd");

    juce::XmlElement root("QUILLSTREAM");
    root.setAttribute("presetName", name);
    root.createNewChildElement("paint")->setAttribute("points", "0.5 -0.25");
    for (const auto& format :
         {juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine()})
    {
        const auto read = parseWholeXmlDocument(root.toString(format));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEquivalentTo(&root, false));
    }
}

TEST(WholeXmlDocument, ReadsReferencesInOnePassAsJuceWouldAndBoundsWhatItLeavesToJuce)
{
    // A megabyte of references in one value: JUCE's parser regrows the value at each one, two
    // allocations a reference, and takes seconds (half a minute in a fresh process).
    const auto face = juce::String::fromUTF8("\xf0\x9f\x98\x80");
    const auto faces = "<QUILLSTREAM presetName=\"" + repeated("&#x1F600;", 116000) + "\"/>";
    ASSERT_LE(faces.size(), static_cast<size_t>(largestXmlTextBytes));
    const auto text = juce::String::fromUTF8(faces.data(), static_cast<int>(faces.size()));
    std::unique_ptr<juce::XmlElement> read;
    {
        const AllocationCounter allocations;
        read = parseWholeXmlDocument(text);
        EXPECT_LT(allocations.count(), 100);
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getStringAttribute("presetName"), juce::String::repeatedString(face, 116000));

    // Each value reads as JUCE reads it from the text as it stands.
    const char* const values[] = {
        R"(v="caf&#233; &#x1F600;&#128512;")",
        R"(v="a&amp;b&quot;c&apos;d&lt;e&gt;f")",
        R"(v='a&amp;b&quot;c&apos;d')",
        R"(v="&#38;&#x26;&#34;&#39;&#60;&#62;")",
        R"(v='&#38;&#34;&#39;')",
        R"(v="line&#10;break&#13;&#10;tab&#9;end&#x7f;&#1;")",
        R"(v="&#xD800;&#xDFFF;x")",
        R"(v="plain" w="&amp;&amp;&#65;&amp;")",
    };
    for (const char* attributes : values)
    {
        SCOPED_TRACE(attributes);
        const auto document =
            juce::String("<R ") + attributes + "><c k=\"&#233;\">t&#233;&#10;x</c></R>";
        const auto ours = parseWholeXmlDocument(document);
        const auto juces = juce::XmlDocument::parse(document);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(juces, nullptr);
        EXPECT_TRUE(ours->isEquivalentTo(juces.get(), false));
        EXPECT_EQ(ours->getChildElement(0)->getAllSubText(),
                  juces->getChildElement(0)->getAllSubText());
    }

    // What must stay a reference for JUCE ('&' and the value's quote) is bounded by the copies
    // JUCE makes at each: a few in short values pass, many behind a long value do not.
    std::string manyShortValues = "<QUILLSTREAMFavorites>";
    for (int i = 0; i < 2000; ++i)
        manyShortValues += "<preset key=\"user:/home/me/Rock &amp; Roll &quot;" +
                           std::to_string(i) + "&quot;.quillstreampreset\"/>";
    manyShortValues += "</QUILLSTREAMFavorites>";
    EXPECT_NE(parseWholeXmlDocument(juce::String(manyShortValues)), nullptr);
    const auto longValue = "<R v=\"" + std::string(900000, 'a') + repeated("&amp;", 20) + "\"/>";
    EXPECT_EQ(parseWholeXmlDocument(juce::String(longValue)), nullptr);
}
