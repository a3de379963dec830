// The built bundle's editor as a DAW opens it on a display: its window embedded in the host's,
// sized by the plug-in, resized by the host, closed and opened again.

#include "tools/quillhost/EditorWindow.h"
#include "tests/host/BuiltBundle.h"
#include "tools/quillhost/HostedPlugin.h"
#include "tools/quillhost/MessageLoop.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
const juce::Point<int> windowPosition{40, 40};

class Vst3EditorOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ignoreXErrors();
        ASSERT_NE(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        auto loaded = HostedPlugin::load(builtBundle(), 48000.0, 512);
        ASSERT_NE(loaded.plugin, nullptr) << loaded.error;
        plugin = std::move(loaded.plugin);
    }

    // The deck open or closed in the plug-in's state, as a saved project carries it.
    void saveDeckAs(bool expanded)
    {
        plugin->setState(withEditorExpanded(plugin->getState(), expanded));
    }

    juce::AudioPluginInstance& instance() { return plugin->getInstance(); }

    std::unique_ptr<HostedPlugin> plugin;
};

juce::Point<int> sizeOf(const EditorWindow& window)
{
    return window.getBounds().getBottomRight() - window.getBounds().getTopLeft();
}

// The number of distinct colours in every 7th pixel: a blank window has one or two.
size_t distinctColours(const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert(image.getPixelAt(x, y).getARGB());
    return colours.size();
}
} // namespace

TEST_F(Vst3EditorOnScreen, OpensAtTheDesignSizeAndPaintsItsWindow)
{
    EditorWindow window(instance(), windowPosition);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(sizeOf(window), juce::Point<int>(1100, 504));

    window.pump(200);
    const auto picture = window.capture();
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.getWidth(), 1100);
    EXPECT_GT(distinctColours(picture), 100u);
}

TEST_F(Vst3EditorOnScreen, KeepsItsRatioWhenTheHostResizes)
{
    EditorWindow window(instance(), windowPosition);
    ASSERT_TRUE(window.isOpen());
    window.resize(1650, 1650);
    EXPECT_EQ(sizeOf(window), juce::Point<int>(1650, 756));
    // Below the smallest scale the plug-in holds the limit; JUCE's client hands the host the
    // height at that width rounded up to whole pixels (880 / (1100 / 504) = 403.2).
    window.resize(500, 500);
    EXPECT_EQ(sizeOf(window), juce::Point<int>(880, 404));
}

TEST_F(Vst3EditorOnScreen, OpensWithTheDeckASavedProjectLeftOpen)
{
    saveDeckAs(true);
    EditorWindow window(instance(), windowPosition);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(sizeOf(window), juce::Point<int>(1100, 892));
}

TEST_F(Vst3EditorOnScreen, OpensClosesAndReopensTwentyTimesInEitherState)
{
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the rounds take many minutes and start no thread that the other
    // editor tests do not; AddressSanitizer runs them.
    GTEST_SKIP() << "runs under AddressSanitizer and in the plain build";
#endif
    for (const bool expanded : {false, true})
    {
        saveDeckAs(expanded);
        const juce::Point<int> size(1100, expanded ? 892 : 504);
        for (int i = 0; i < 20; ++i)
        {
            EditorWindow window(instance(), windowPosition);
            ASSERT_TRUE(window.isOpen()) << "opening " << i + 1;
            EXPECT_EQ(sizeOf(window), size) << "opening " << i + 1;
            window.pump(60); // a tick of the editor's timer
        }
    }
    // The plug-in still plays after its editor came and went.
    juce::AudioBuffer<float> block(2, 512);
    block.clear();
    juce::MidiBuffer midi;
    instance().prepareToPlay(48000.0, 512);
    instance().processBlock(block, midi);
    instance().releaseResources();
}
