// A factory preset played into the built bundle through its state, as quillhost --preset does:
// the hosted plug-in must then move the audio as the preset does in the processor itself.

#include "tools/quillhost/FactoryPresetState.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/host/BuiltBundle.h"
#include "tools/quillhost/HostedPlugin.h"
#include "tools/quillhost/OfflineRender.h"
#include "tools/quillhost/TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using quill::testing::hostBlockSize;
using quill::testing::hostSampleRate;
constexpr double tempo = 128.0;
constexpr int varispeedDiveId = 2; // deep procedural swoops, VARISPEED

RenderSettings renderSettings()
{
    RenderSettings settings;
    settings.sampleRate = hostSampleRate;
    settings.blockSize = hostBlockSize;
    settings.transport.bpm = tempo;
    return settings;
}

juce::AudioBuffer<float> clicks()
{
    return makeTestSignal(TestSignal::clicks, 2, static_cast<int>(4 * hostSampleRate),
                          hostSampleRate, tempo);
}

// The hosted bundle's output with the state of a factory preset, or with its own defaults.
juce::AudioBuffer<float> renderHosted(std::optional<int> presetId)
{
    auto loaded = HostedPlugin::load(builtBundle(), hostSampleRate, hostBlockSize);
    EXPECT_NE(loaded.plugin, nullptr) << loaded.error;
    if (loaded.plugin == nullptr)
        return {};

    if (presetId.has_value())
    {
        const auto state = factoryPresetState(*presetId);
        EXPECT_TRUE(state.has_value());
        loaded.plugin->setState(*state);
    }

    auto result = renderOffline(loaded.plugin->getInstance(), clicks(), renderSettings());
    EXPECT_EQ(result.error, "");
    return std::move(result.output);
}

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest =
                std::max(largest, std::abs(a.getSample(channel, i) - b.getSample(channel, i)));
    return largest;
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(channel, i)))
                return false;
    return true;
}
} // namespace

TEST(FactoryPresetState, IsRefusedForAnIdOutsideTheTable)
{
    EXPECT_FALSE(factoryPresetState(110).has_value());
    EXPECT_FALSE(factoryPresetState(-1).has_value());
    EXPECT_TRUE(factoryPresetState(0).has_value());
}

TEST(FactoryPresetState, GivesTheHostedPluginTheMotionOfThePreset)
{
    const auto init = renderHosted(0);
    const auto dive = renderHosted(varispeedDiveId);
    ASSERT_EQ(dive.getNumSamples(), init.getNumSamples());
    ASSERT_TRUE(allFinite(init));
    ASSERT_TRUE(allFinite(dive));
    EXPECT_GT(dive.getMagnitude(0, dive.getNumSamples()), 0.1f);

    // Init draws nothing, so the clicks come through on the beat; the preset moves them.
    EXPECT_GT(largestDifference(init, dive), 0.1f);

    // What the host hears is what the processor itself plays from the same state. (Not from the
    // load itself: the state carries the drawing as text with four decimals, and a cell rounded
    // by 0.00005 moves a click's edge by a sample.)
    const auto state = factoryPresetState(varispeedDiveId);
    QuillstreamProcessor reference;
    reference.setStateInformation(state->getData(), static_cast<int>(state->getSize()));
    EXPECT_EQ(reference.getPresetName(), "Varispeed Dive");
    const auto expected = renderOffline(reference, clicks(), renderSettings());
    ASSERT_EQ(expected.error, "");
    EXPECT_LT(largestDifference(expected.output, dive), 1.0e-4f);
}
