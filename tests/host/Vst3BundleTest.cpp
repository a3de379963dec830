// The built QUILLSTREAM.vst3 as a DAW meets it: scanned and instantiated through JUCE's VST3
// host, with the VST3 interfaces in between.

#include "processor/QuillstreamProcessor.h"
#include "tests/host/BuiltBundle.h"
#include "tests/support/ExpectedParameters.h"
#include "tools/quillhost/EditorWindow.h"
#include "tools/quillhost/HostedPlugin.h"
#include "tools/quillhost/MessageLoop.h"
#include "tools/quillhost/OfflineRender.h"
#include "tools/quillhost/TestSignal.h"
#include "tools/quillhost/Vst3Factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The latency the plug-in states once it equals `expected`, or after five seconds of running the
// host's messages: once the host has attached its run loop, the plug-in corrects its latency from
// a timer that runs on the host's thread, here this one.
int latencyOnceItReaches(const HostedPlugin& plugin, int expected)
{
    pumpMessageLoopUntil([&] { return plugin.getLatencySamples() == expected; }, 5000);
    return plugin.getLatencySamples();
}

// The rush room's 120 ms at 48 kHz, and with it the STRETCH renderer's 12 ms grain and 10 ms
// search.
constexpr int varispeedLatency = 5760;
constexpr int stretchLatency = 5760 + 576 + 480;

class Vst3Bundle : public testing::Test
{
protected:
    void SetUp() override
    {
        auto loaded = HostedPlugin::load(builtBundle(), sampleRate, blockSize);
        ASSERT_NE(loaded.plugin, nullptr) << loaded.error;
        plugin = std::move(loaded.plugin);
    }

    juce::AudioPluginInstance& instance() { return plugin->getInstance(); }

    // Prepared with the STRETCH renderer chosen, which states the rush room alone, then one block
    // played, which brings the renderer's share into the engine's latency.
    void prepareAndPlayABlockOfStretch()
    {
        ASSERT_EQ(plugin->setParameterFromText(paramIds::renderer, "STRETCH (pitch locked)"), "");
        instance().prepareToPlay(sampleRate, blockSize);
        EXPECT_EQ(plugin->getLatencySamples(), varispeedLatency);
        playABlock();
    }

    void playABlock()
    {
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        block.clear();
        instance().processBlock(block, midi);
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// The plug-in's editor in a window on the desktop, as a DAW shows it: JUCE's VST3 host hands the
// view its run loop, and from then on the plug-in's messages, its timer among them, run on the
// host's thread whenever the host runs its own.
class Vst3BundleOnScreen : public Vst3Bundle
{
protected:
    void SetUp() override
    {
        ignoreXErrors();
        ASSERT_NE(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        Vst3Bundle::SetUp();
        ASSERT_NE(plugin, nullptr);
        window = std::make_unique<EditorWindow>(instance(), juce::Point<int>{40, 40});
        ASSERT_TRUE(window->isOpen());
    }

    void TearDown() override { window.reset(); }

    std::unique_ptr<EditorWindow> window;
};
} // namespace

TEST_F(Vst3Bundle, DescribesOneStereoEffectByTheMaker)
{
    const auto& d = plugin->getDescription();

    EXPECT_EQ(d.name, "QUILLSTREAM");
    EXPECT_EQ(d.manufacturerName, "Marrowby Audio");
    EXPECT_EQ(d.version, "1.0.0");
    EXPECT_EQ(d.category, "Fx");
    EXPECT_EQ(d.pluginFormatName, "VST3");
    EXPECT_FALSE(d.isInstrument);
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);
    EXPECT_EQ(instance().getName(), "QUILLSTREAM");
}

// Hosts save these class IDs in their projects: they must stay what the manufacturer code
// "Mrwb" and the plug-in code "Qstm" make of them.
TEST(Vst3Factory, NamesTheMakerAndTwoClassesWithStableIds)
{
    const auto factory = readVst3Factory(builtBundle());
    ASSERT_EQ(factory.error, "");

    EXPECT_EQ(factory.vendor, "Marrowby Audio");
    EXPECT_TRUE(factory.url.startsWith("https://")) << factory.url;
    EXPECT_TRUE(factory.email.containsChar('@')) << factory.email;

    ASSERT_EQ(factory.classes.size(), 2u);
    const auto& component = factory.classes[0];
    EXPECT_EQ(component.classId, "ABCDEF019182FAEB4D7277625173746D");
    EXPECT_EQ(component.category, "Audio Module Class");
    EXPECT_EQ(component.name, "QUILLSTREAM");
    EXPECT_EQ(component.subCategories, "Fx");
    EXPECT_EQ(component.version, "1.0.0");
    EXPECT_EQ(component.vendor, "Marrowby Audio");

    const auto& controller = factory.classes[1];
    EXPECT_EQ(controller.classId, "ABCDEF011234ABCD4D7277625173746D");
    EXPECT_EQ(controller.category, "Component Controller Class");
    EXPECT_EQ(controller.name, "QUILLSTREAM");
}

TEST_F(Vst3Bundle, AcceptsMonoAndStereoButNotMixedOrSurroundLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* label;
        Set input, output;
        bool isSupported;
    };
    for (const Case& c : {Case{"mono -> mono", Set::mono(), Set::mono(), true},
                          Case{"stereo -> stereo", Set::stereo(), Set::stereo(), true},
                          Case{"mono -> stereo", Set::mono(), Set::stereo(), false},
                          Case{"stereo -> mono", Set::stereo(), Set::mono(), false},
                          Case{"5.1 -> 5.1", Set::create5point1(), Set::create5point1(), false}})
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(instance().checkBusesLayoutSupported(mainBusesLayout(c.input, c.output)),
                  c.isSupported);
    }
}

// Through the bundle a host sees the parameters of the table, with the defaults the processor
// gives them, and the ones hosts already know where they stored them.
TEST_F(Vst3Bundle, ShowsTheParametersOfTheTableWithTheirDefaults)
{
    const auto& parameters = instance().getParameters();
    ASSERT_EQ(static_cast<std::size_t>(parameters.size()), parameterCount);
    QuillstreamProcessor reference;
    for (std::size_t index = 0; index < parameterCount; ++index)
    {
        const ParameterRow& row = parameterTable[index];
        SCOPED_TRACE(row.name);
        auto* p = parameters[static_cast<int>(index)];
        EXPECT_EQ(p->getName(100), row.name);
        EXPECT_NEAR(p->getDefaultValue(),
                    reference.getParameters()[static_cast<int>(index)]->getDefaultValue(), 1e-6f);
        EXPECT_EQ(p->getText(p->getDefaultValue(), 100), defaultTextOf(row));
        EXPECT_EQ(p->getCurrentValueAsText(), defaultTextOf(row));
        EXPECT_EQ(p->isAutomatable(), row.automatable);
    }
    for (std::size_t index = 0; index < knownParameterCount; ++index)
    {
        SCOPED_TRACE(knownParameters[index].name);
        EXPECT_EQ(parameters[static_cast<int>(index)]->getName(100), knownParameters[index].name);
        EXPECT_EQ(parameters[static_cast<int>(index)]->isAutomatable(),
                  knownParameters[index].isAutomatable);
    }

    ASSERT_NE(instance().getBypassParameter(), nullptr);
    EXPECT_EQ(instance().getBypassParameter(),
              parameters[static_cast<int>(parameterIndex(paramIds::bypass))]);
}

TEST_F(Vst3Bundle, FindsParametersByIdNameOrIndexAndReadsTypedText)
{
    EXPECT_EQ(plugin->findParameter(paramIds::amount), instance().getParameters()[0]);
    EXPECT_EQ(plugin->findParameter("rush room"), instance().getParameters()[6]);
    EXPECT_EQ(plugin->findParameter("15"), instance().getParameters()[15]);
    EXPECT_EQ(plugin->findParameter("nothing"), nullptr);

    EXPECT_EQ(plugin->setParameterFromText(paramIds::mix, "25 %"), "");
    EXPECT_EQ(plugin->findParameter(paramIds::mix)->getCurrentValueAsText(), "25.0 %");
    EXPECT_EQ(plugin->setParameterFromText(paramIds::cycle, "1/16"), "");
    EXPECT_EQ(plugin->findParameter(paramIds::cycle)->getCurrentValueAsText(), "1/16");
    EXPECT_NE(plugin->setParameterFromText("nothing", "1"), "");
}

TEST_F(Vst3Bundle, PlaysSecondsOfAudioWithAMovingTransportToFiniteOutput)
{
    for (const int channels : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << channels << " channel(s)");
        RenderSettings settings;
        settings.sampleRate = sampleRate;
        settings.blockSize = blockSize;
        settings.transport.bpm = 128.0;

        const auto input = makeTestSignal(TestSignal::clicks, channels,
                                          static_cast<int>(3 * sampleRate), sampleRate, 128.0);
        const auto result = renderOffline(instance(), input, settings);
        ASSERT_EQ(result.error, "");
        ASSERT_EQ(result.output.getNumChannels(), channels);
        ASSERT_EQ(result.output.getNumSamples(), input.getNumSamples());

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < result.output.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(result.output.getSample(channel, i))) << i;
        EXPECT_GT(result.output.getMagnitude(0, result.output.getNumSamples()), 0.1f);
    }
}

// The host must hear of the latency exactly as the processor states it.
TEST_F(Vst3Bundle, ReportsTheProcessorsLatencyToTheHost)
{
    QuillstreamProcessor reference;
    reference.prepareToPlay(sampleRate, blockSize);

    instance().prepareToPlay(sampleRate, blockSize);
    EXPECT_EQ(plugin->getLatencySamples(), reference.getLatencySamples());
    instance().releaseResources();
}

// Until the host attaches its run loop, JUCE runs the plug-in's timer on a thread of its own; the
// host reads the latency and takes restarts on its own thread, so the plug-in tells it nothing
// from there. The change waits for the host's thread.
TEST_F(Vst3Bundle, TellsTheHostOfALatencyOnlyOnTheHostsThread)
{
    prepareAndPlayABlockOfStretch();
    juce::Thread::sleep(300); // some ten ticks of the plug-in's timer
    EXPECT_EQ(plugin->getLatencySamples(), varispeedLatency);
    instance().releaseResources();
}

// Prepare states the rush room alone; the first block with STRETCH playing brings its share in,
// and the plug-in's timer, on the host's thread, tells the host through the VST3 interface.
TEST_F(Vst3BundleOnScreen, TellsTheHostOfTheStretchLatencyAfterTheFirstBlock)
{
    prepareAndPlayABlockOfStretch();
    EXPECT_EQ(latencyOnceItReaches(*plugin, stretchLatency), stretchLatency);

    ASSERT_EQ(plugin->setParameterFromText(paramIds::renderer, "VARISPEED (pitch follows)"), "");
    playABlock();
    EXPECT_EQ(latencyOnceItReaches(*plugin, varispeedLatency), varispeedLatency);
    instance().releaseResources();
}

// At MORPH 0 the head stays on the beat: the clicks come out exactly the stated latency late,
// through either renderer, rendered the way quillhost renders.
TEST_F(Vst3BundleOnScreen, DelaysClicksByExactlyTheStatedLatencyAtMorphZero)
{
    struct Case
    {
        const char* renderer;
        int latency;
    };
    for (const Case c : {Case{"VARISPEED (pitch follows)", varispeedLatency},
                         Case{"STRETCH (pitch locked)", stretchLatency}})
    {
        SCOPED_TRACE(c.renderer);
        ASSERT_EQ(plugin->setParameterFromText(paramIds::amount, "0"), "");
        ASSERT_EQ(plugin->setParameterFromText(paramIds::renderer, c.renderer), "");
        RenderSettings settings;
        settings.sampleRate = sampleRate;
        settings.blockSize = blockSize;
        settings.transport.bpm = 120.0;
        const auto input = makeTestSignal(TestSignal::clicks, 2, static_cast<int>(4 * sampleRate),
                                          sampleRate, 120.0);
        const auto result = renderOffline(instance(), input, settings);
        ASSERT_EQ(result.error, "");

        const int latency = latencyOnceItReaches(*plugin, c.latency);
        ASSERT_EQ(latency, c.latency);
        // The first few samples after a reset stay silent, until the ring holds the rush room
        // and the interpolation's taps.
        constexpr int warmUp = 8;
        const auto& output = result.output;
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < latency; ++i)
                ASSERT_NEAR(output.getSample(channel, i), 0.0f, 1e-6f) << i;
            for (int i = latency + warmUp; i < output.getNumSamples(); ++i)
                ASSERT_NEAR(output.getSample(channel, i), input.getSample(channel, i - latency),
                            1e-4f)
                    << i;
        }
    }
}

TEST_F(Vst3Bundle, OpensAnEditorWindow)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display to open a window on";

    EXPECT_TRUE(instance().hasEditor());
    const std::unique_ptr<juce::AudioProcessorEditor> editor(instance().createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(editor->getWidth(), 0);
    EXPECT_GT(editor->getHeight(), 0);
}
