#pragma once

#include "tools/quillhost/TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Audio flowing through a plug-in in real time, as a DAW plays a track while the plug-in's window
// is open: a thread of its own hands the plug-in one block of a looped input every block's length
// of wall-clock time, with a transport that moves on by each block. The plug-in is prepared here
// (real-time, the buses as wide as the input) and released when playback stops.
//
// Start and stop on the message thread; the plug-in must outlive the playback.
class RealtimePlayback : private juce::Thread
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        TransportPlayHead::Settings transport;
    };

    // `loop` is played from its start again and again (its channel count sets the buses).
    RealtimePlayback(juce::AudioProcessor& plugin, juce::AudioBuffer<float> loop,
                     const Settings& settings);
    ~RealtimePlayback() override;

    // Prepares the plug-in and starts the thread; an error text when the plug-in refuses the
    // input's channels, else empty.
    juce::String start();
    void stop();

    // Blocks processed so far.
    int getBlocksPlayed() const noexcept { return blocksPlayed.load(std::memory_order_relaxed); }

private:
    void run() override;

    juce::AudioProcessor& plugin;
    juce::AudioBuffer<float> loop;
    Settings settings;
    TransportPlayHead playHead;
    bool prepared = false;
    std::atomic<int> blocksPlayed{0};
};
