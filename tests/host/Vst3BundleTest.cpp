// The built QUILLSTREAM.vst3 as a DAW meets it: scanned and instantiated through JUCE's VST3
// host, with the VST3 interfaces in between.

#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/host/BuiltBundle.h"
#include "tests/support/ExpectedParameters.h"
#include "tools/quillhost/EditorWindow.h"
#include "tools/quillhost/HostedPlugin.h"
#include "tools/quillhost/MessageLoop.h"
#include "tools/quillhost/OfflineRender.h"
#include "tools/quillhost/TestSignal.h"
#include "tools/quillhost/TransportPlayHead.h"
#include "tools/quillhost/Vst3Factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>

namespace
{
using quill::testing::hostBlockSize;
using quill::testing::hostSampleRate;

// The longest a latency change may take to reach the host through its message loop; ten times
// that in a sanitizer build, whose threads run many times slower (the plain build holds the
// promise, a sanitizer build the threads' safety).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int hostHearsWithinMs = 2000;
#else
constexpr int hostHearsWithinMs = 200;
#endif

// What a host does that may change the latency.
enum class HostAction
{
    prepare,      // prepareToPlay at the session's rate
    setParameter, // `parameter` typed as `text`, as a user or the host's automation does
    restoreState, // the project state saved with the STRETCH renderer
};

// One change of a session and the latency it must bring at either rate: the rush room (120 ms,
// 0 ms which is the 8-sample floor, 3000 ms), plus the STRETCH renderer's grain and search while it
// plays (529 + 441 samples at 44.1 kHz, 576 + 480 at 48 kHz). The session ends in the defaults.
struct LatencyChange
{
    const char* label;
    HostAction action;
    const char* parameter;
    const char* text;
    int at44100;
    int at48000;
};

const LatencyChange latencyChanges[] = {
    {"prepare", HostAction::prepare, nullptr, nullptr, 5292, 5760},
    {"Renderer -> STRETCH", HostAction::setParameter, paramIds::renderer, "STRETCH (pitch locked)",
     6262, 6816},
    {"Renderer -> VARISPEED", HostAction::setParameter, paramIds::renderer,
     "VARISPEED (pitch follows)", 5292, 5760},
    {"Pitch follow -> 50 %", HostAction::setParameter, paramIds::pitchFollow, "50 %", 6262, 6816},
    {"Pitch follow -> 100 %", HostAction::setParameter, paramIds::pitchFollow, "100 %", 5292, 5760},
    {"Rush room -> 0 ms", HostAction::setParameter, paramIds::rushRoom, "0", 8, 8},
    {"Rush room -> 3000 ms", HostAction::setParameter, paramIds::rushRoom, "3000", 132300, 144000},
    {"Rush room -> 120 ms", HostAction::setParameter, paramIds::rushRoom, "120", 5292, 5760},
    {"a project saved with STRETCH restored", HostAction::restoreState, nullptr, nullptr, 6262,
     6816},
    {"Renderer -> VARISPEED again", HostAction::setParameter, paramIds::renderer,
     "VARISPEED (pitch follows)", 5292, 5760},
};

// The state of a project a DAW saved with the STRETCH renderer, by an instance of its own.
juce::MemoryBlock projectSavedWithStretch()
{
    auto saving = HostedPlugin::load(builtBundle(), hostSampleRate, hostBlockSize);
    if (saving.plugin == nullptr ||
        saving.plugin->setParameterFromText(paramIds::renderer, "STRETCH (pitch locked)") != "")
        return {};
    return saving.plugin->getState();
}

// Where an impulse comes out: how many samples after it went in, and how loud.
struct Arrival
{
    int delay = -1; // -1: it never came
    float level = 0.0f;
    float loudestBefore = 0.0f; // the loudest sample of either channel before it came
};

class Vst3Bundle : public testing::Test
{
protected:
    void SetUp() override
    {
        auto loaded = HostedPlugin::load(builtBundle(), hostSampleRate, hostBlockSize);
        ASSERT_NE(loaded.plugin, nullptr) << loaded.error;
        plugin = std::move(loaded.plugin);
    }

    juce::AudioPluginInstance& instance() { return plugin->getInstance(); }

    // The figure the host holds, pumping its message loop until it is `expected` or
    // hostHearsWithinMs pass: what JUCE's VST3 host uses to line the track up, refreshed only
    // when the plug-in announces a change (or the host prepares).
    int hostsLatencyOnceItIs(int expected)
    {
        pumpMessageLoopUntil([&] { return instance().getLatencySamples() == expected; },
                             hostHearsWithinMs);
        return instance().getLatencySamples();
    }

    // A session as a DAW plays one: every change of latencyChanges at `rate`, the transport
    // rolling (so a parameter the host sets reaches the plug-in inside process(), on the audio
    // thread, as automation does). For each change: the plug-in states the figure at once
    // where the host acted on its own thread (prepare, restore), the host holds it after a few
    // blocks and at most hostHearsWithinMs of its message loop, and an impulse comes out exactly
    // that many samples late, wet (mix 100 %) and dry (mix 0 %).
    void expectEveryLatencyChangeHeardAndTrue(double rate)
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const auto savedWithStretch = projectSavedWithStretch();
        ASSERT_FALSE(savedWithStretch.isEmpty());

        TransportPlayHead::Settings rolling;
        TransportPlayHead playHead(rolling, rate);
        instance().setPlayHead(&playHead);
        juce::AudioBuffer<float> block(2, hostBlockSize);
        juce::MidiBuffer midi;
        // Plays `samples` of silence, or an impulse followed by silence, on both channels, on an
        // audio thread of the host's; `watch` sees every output sample with its index there.
        const auto play = [&](int samples, bool impulse, const auto& watch)
        {
            std::thread audio(
                [&]
                {
                    for (int start = 0; start < samples; start += hostBlockSize)
                    {
                        block.clear();
                        if (impulse && start == 0)
                            for (int channel = 0; channel < 2; ++channel)
                                block.setSample(channel, 0, 1.0f);
                        instance().processBlock(block, midi);
                        playHead.advance(hostBlockSize);
                        for (int i = 0; i < hostBlockSize; ++i)
                            watch(start + i, block.getSample(0, i), block.getSample(1, i));
                    }
                });
            audio.join();
        };
        const auto silence = [&](int samples) { play(samples, false, [](int, float, float) {}); };
        // Silence until the ring holds nothing but silence over the whole latency and the rush
        // room has glided to its new length (a 50 ms glide, settled within a second), then the
        // impulse.
        const auto impulseThrough = [&](const char* mix, int latency)
        {
            EXPECT_EQ(plugin->setParameterFromText(paramIds::mix, mix), "");
            silence(latency + static_cast<int>(rate));
            Arrival arrival;
            play(latency + 2 * hostBlockSize, true,
                 [&](int index, float left, float right)
                 {
                     if (arrival.delay >= 0)
                         return;
                     if (std::abs(left) > 0.5f)
                     {
                         arrival.delay = index;
                         arrival.level = left;
                         EXPECT_EQ(right, left) << "the channels part at " << index;
                     }
                     else
                         arrival.loudestBefore =
                             std::max({arrival.loudestBefore, std::abs(left), std::abs(right)});
                 });
            return arrival;
        };

        for (const LatencyChange& change : latencyChanges)
        {
            SCOPED_TRACE(change.label);
            const int expected = rate == 44100.0 ? change.at44100 : change.at48000;
            switch (change.action)
            {
            case HostAction::prepare:
                instance().prepareToPlay(rate, hostBlockSize);
                EXPECT_EQ(plugin->getLatencySamples(), expected) << "stated at prepare";
                break;
            case HostAction::restoreState:
                plugin->setState(savedWithStretch);
                EXPECT_EQ(plugin->getLatencySamples(), expected) << "stated before the next block";
                break;
            case HostAction::setParameter:
                ASSERT_EQ(plugin->setParameterFromText(change.parameter, change.text), "");
                break;
            }
            silence(4 * hostBlockSize);

            const double asked = juce::Time::getMillisecondCounterHiRes();
            const int heard = hostsLatencyOnceItIs(expected);
            const double waited = juce::Time::getMillisecondCounterHiRes() - asked;
            ASSERT_EQ(heard, expected) << "the plug-in states " << plugin->getLatencySamples();
            heardWithinMs = std::max(heardWithinMs, waited);

            for (const char* mix : {"100 %", "0 %"})
            {
                SCOPED_TRACE(testing::Message() << "mix " << mix);
                const Arrival arrival = impulseThrough(mix, heard);
                EXPECT_EQ(arrival.delay, heard);
                EXPECT_NEAR(arrival.level, 1.0f, 1.0e-4f);
                EXPECT_LT(arrival.loudestBefore, 1.0e-4f);
            }
            EXPECT_EQ(plugin->setParameterFromText(paramIds::mix, "100 %"), "");
            // Playing moved nothing.
            EXPECT_EQ(instance().getLatencySamples(), expected);
        }
        instance().releaseResources();
        instance().setPlayHead(nullptr);
    }

    std::unique_ptr<HostedPlugin> plugin;
    double heardWithinMs = 0.0; // the longest the host waited for a change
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
        settings.sampleRate = hostSampleRate;
        settings.blockSize = hostBlockSize;
        settings.transport.bpm = 128.0;

        const auto input =
            makeTestSignal(TestSignal::clicks, channels, static_cast<int>(3 * hostSampleRate),
                           hostSampleRate, 128.0);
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

// Until the host attaches its run loop (no editor has been opened), JUCE runs the plug-in's timer
// on a thread of its own, and the plug-in tells the host of a change from there, as JUCE's client
// does; the host takes the restart through its own message loop.
TEST_F(Vst3Bundle, TellsTheHostOfEveryLatencyChangeWithNoEditorEverOpened)
{
    for (const double rate : {44100.0, 48000.0})
        expectEveryLatencyChangeHeardAndTrue(rate);
    RecordProperty("heardWithinMs", juce::String(heardWithinMs, 1).toStdString());
}

// With the editor open, the plug-in's timer runs on the host's thread: restarts come there.
TEST_F(Vst3BundleOnScreen, TellsTheHostOfEveryLatencyChangeWithTheEditorOpen)
{
    for (const double rate : {44100.0, 48000.0})
        expectEveryLatencyChangeHeardAndTrue(rate);
    RecordProperty("heardWithinMs", juce::String(heardWithinMs, 1).toStdString());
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
