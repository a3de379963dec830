// The state of the built bundle as a DAW saves it with a project and gives it back: the bytes of
// the VST3 component, which JUCE's client writes as the processor's chunk followed by a trailer.

#include "tests/host/BuiltBundle.h"
#include "tests/processor/StateTestKit.h"
#include "tools/quillhost/HostedPlugin.h"

#include <gtest/gtest.h>

#include <random>

using namespace statekit;

namespace
{
using quill::testing::hostBlockSize;
using quill::testing::hostSampleRate;

// JUCE's client follows the chunk with eight zero bytes, the size of its private data (none: the
// bypass is a parameter of the plug-in) and the name of that data.
const juce::MemoryBlock juceTrailer("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0JUCEPrivateData", 31);

juce::MemoryBlock joined(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    auto result = a;
    result.append(b.getData(), b.getSize());
    return result;
}

juce::MemoryBlock head(const juce::MemoryBlock& block, size_t bytes)
{
    return {block.getData(), std::min(bytes, block.getSize())};
}

std::unique_ptr<HostedPlugin> loadBundle()
{
    auto loaded = HostedPlugin::load(builtBundle(), hostSampleRate, hostBlockSize);
    EXPECT_NE(loaded.plugin, nullptr) << loaded.error;
    return std::move(loaded.plugin);
}

class HostState : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadBundle();
        ASSERT_NE(plugin, nullptr);

        // Every parameter away from its default, a drawing, preset keys and editor keys, as the
        // processor writes them.
        customise(reference);
        referenceChunk = saveState(reference);
    }

    std::vector<float> hostValues(HostedPlugin& hosted)
    {
        std::vector<float> values;
        for (auto* p : hosted.getInstance().getParameters())
            values.push_back(p->getValue());
        return values;
    }

    std::unique_ptr<HostedPlugin> plugin;
    QuillstreamProcessor reference;
    juce::MemoryBlock referenceChunk;
};
} // namespace

TEST_F(HostState, RoundTripsEveryParameterAndTheDrawing)
{
    plugin->setState(referenceChunk);
    const auto stream = plugin->getState();

    ASSERT_GT(stream.getSize(), juceTrailer.getSize() + 9);
    const auto chunkBytes = stream.getSize() - juceTrailer.getSize();
    EXPECT_EQ(juce::MemoryBlock(stream.begin() + chunkBytes, juceTrailer.getSize()), juceTrailer);

    const auto chunk = head(stream, chunkBytes);
    const auto xml = juce::parseXML(textOf(chunk));
    ASSERT_NE(xml, nullptr);
    const auto tree = juce::ValueTree::fromXml(*xml);
    EXPECT_TRUE(isSameState(tree, reference.apvts.copyState()));
    EXPECT_EQ(tree.getChildWithName(paintKey).getProperty(pointsKey).toString(),
              reference.formatDrawingPoints());

    const auto& hosted = plugin->getInstance().getParameters();
    ASSERT_EQ(hosted.size(), reference.getParameters().size());
    for (int i = 0; i < hosted.size(); ++i)
    {
        SCOPED_TRACE(hosted[i]->getName(100));
        EXPECT_NEAR(hosted[i]->getValue(), reference.getParameters()[i]->getValue(), 1e-6f);
        EXPECT_NE(hosted[i]->getValue(), hosted[i]->getDefaultValue());
    }

    // A second instance opened from the saved stream, trailer and all, saves the same bytes.
    const auto second = loadBundle();
    ASSERT_NE(second, nullptr);
    second->setState(stream);
    EXPECT_EQ(second->getState(), stream);
    EXPECT_EQ(hostValues(*second), hostValues(*plugin));
}

TEST_F(HostState, RefusesADamagedStateWithoutChangingAnything)
{
    plugin->setState(referenceChunk);
    const auto saved = plugin->getState();
    const auto values = hostValues(*plugin);
    const auto chunk = head(saved, saved.getSize() - juceTrailer.getSize());

    auto damagedMagic = saved;
    damagedMagic[1] = 'X';
    juce::MemoryBlock garbage(500);
    std::mt19937 random(7);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = static_cast<char>(random());

    struct Case
    {
        const char* label;
        juce::MemoryBlock state;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"seven bytes", head(saved, 7)},
        {"cut in half", head(saved, saved.getSize() / 2)},
        {"text cut, trailer kept", joined(head(chunk, chunk.getSize() * 3 / 5), juceTrailer)},
        {"cut after the root's name, trailer kept",
         joined(head(chunk, static_cast<size_t>(8 + textOf(chunk).indexOf("<QUILLSTREAM ") + 13)),
                juceTrailer)},
        {"damaged magic", damagedMagic},
        {"garbage", garbage},
        {"another plug-in's XML",
         joined(chunkOf("<?xml version=\"1.0\"?> <OTHERPLUGIN amount=\"0\"/>"), juceTrailer)},
        {"the XML without its framing",
         juce::MemoryBlock(textOf(chunk).toRawUTF8(), textOf(chunk).getNumBytesAsUTF8())},
        // Texts on which JUCE's own XML parser crashes the host or never returns.
        {"an entity that refers to itself",
         joined(chunkOf(R"(<?xml version="1.0"?><!DOCTYPE QUILLSTREAM [<!ENTITY a "&&a;">]>)"
                        R"(<QUILLSTREAM presetName="&a;"/>)"),
                juceTrailer)},
        {"an entity whose expansion never ends",
         joined(chunkOf(R"(<!DOCTYPE Q [<!ENTITY a "xxb;&">]><QUILLSTREAM presetName="&a;"/>)"),
                juceTrailer)},
        {"a processing instruction among the root's content",
         joined(chunkOf("<QUILLSTREAM><?pi?>text</QUILLSTREAM>"), juceTrailer)},
        {"an unquoted value before deep nesting",
         joined(chunkOf("<QUILLSTREAM><a b=c\"" + juce::String::repeatedString("<x>", 100000) +
                        "\"/></QUILLSTREAM>"),
                juceTrailer)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        plugin->setState(c.state);
        EXPECT_EQ(plugin->getState(), saved);
        EXPECT_EQ(hostValues(*plugin), values);
    }
}
