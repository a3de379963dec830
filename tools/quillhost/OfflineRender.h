#pragma once

#include "tools/quillhost/TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    TransportPlayHead::Settings transport;
};

struct RenderResult
{
    juce::AudioBuffer<float> output;
    juce::String error; // empty when the render ran
};

// Plays the whole input through a plug-in the way a host plays a track: the buses set to the
// input's channel count (same in and out), prepareToPlay, then block after block with the
// transport moving on, then releaseResources. The output has the input's length; nothing is
// shifted to undo the latency.
RenderResult renderOffline(juce::AudioProcessor& plugin, const juce::AudioBuffer<float>& input,
                           const RenderSettings& settings);

// The plain layout with one main bus each way, both with the given channel set.
juce::AudioProcessor::BusesLayout mainBusesLayout(const juce::AudioChannelSet& input,
                                                  const juce::AudioChannelSet& output);
