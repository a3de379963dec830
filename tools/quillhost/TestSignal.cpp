/*
 * Generates the test input for renders and playback. A name is looked up in a list whose order
 * matches the enum; the chosen signal is written to the first channel and then copied to the
 * others.
 */
#include "tools/quillhost/TestSignal.h"

#include <cmath>

namespace
{
constexpr float level = 0.25f; // -12 dBFS

float sineSample(int index, double sampleRate, double frequencyHz)
{
    const double phase = juce::MathConstants<double>::twoPi * frequencyHz * index / sampleRate;
    return level * static_cast<float>(std::sin(phase));
}
} // namespace

juce::StringArray testSignalNames()
{
    return {"sine", "noise", "clicks", "silence"};
}

std::optional<TestSignal> parseTestSignal(const juce::String& name)
{
    // The position in testSignalNames() is cast to the enum below, so both must keep the same
    // order. Case is ignored.
    const int index = testSignalNames().indexOf(name.trim(), true);
    if (index < 0)
        return std::nullopt;
    return static_cast<TestSignal>(index);
}

juce::AudioBuffer<float> makeTestSignal(TestSignal kind, int numChannels, int numSamples,
                                        double sampleRate, double bpm)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    buffer.clear();
    if (numChannels == 0 || numSamples == 0)
        return buffer;

    float* first = buffer.getWritePointer(0);
    switch (kind)
    {
    case TestSignal::sine:
        for (int i = 0; i < numSamples; ++i)
            first[i] = sineSample(i, sampleRate, 440.0);
        break;

    case TestSignal::noise:
    {
        juce::Random random(1);
        // nextFloat() gives 0 up to 1, so the samples span -0.25 to 0.25.
        for (int i = 0; i < numSamples; ++i)
            first[i] = level * (2.0f * random.nextFloat() - 1.0f);
        break;
    }

    case TestSignal::clicks:
    {
        // At 48000 Hz and 120 BPM a beat is 24000 samples. The floor of 1 BPM keeps the step
        // finite and positive.
        const double samplesPerBeat = sampleRate * 60.0 / juce::jmax(bpm, 1.0);
        const int burstLength = static_cast<int>(sampleRate * 0.005);
        // The beat stays fractional and is rounded only for placing the burst, so at 44100 Hz and
        // 130 BPM (20353.85 samples) the error does not add up.
        for (double beat = 0.0; beat < numSamples; beat += samplesPerBeat)
        {
            const int start = static_cast<int>(std::lround(beat));
            for (int i = 0; i < burstLength && start + i < numSamples; ++i)
            {
                const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(burstLength);
                first[start + i] = 2.0f * fade * sineSample(i, sampleRate, 1000.0);
            }
        }
        break;
    }

    case TestSignal::silence:
        break;
    }

    for (int channel = 1; channel < numChannels; ++channel)
        buffer.copyFrom(channel, 0, buffer, 0, 0, numSamples);
    return buffer;
}
