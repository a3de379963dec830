#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// Generated input for renders without an audio file. Every channel carries the same signal.
enum class TestSignal
{
    sine,   // 440 Hz at -12 dBFS
    noise,  // white noise at -12 dBFS peak, fixed seed: the same samples on every run
    clicks, // a short 1 kHz burst on every beat, so that a change of timing is easy to see
    silence,
};

std::optional<TestSignal> parseTestSignal(const juce::String& name);
juce::StringArray testSignalNames();

juce::AudioBuffer<float> makeTestSignal(TestSignal kind, int numChannels, int numSamples,
                                        double sampleRate, double bpm);
