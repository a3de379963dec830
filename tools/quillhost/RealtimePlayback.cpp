/*
 * Plays a looped buffer through a plug-in at the pace of an audio device. start() sets the buses,
 * prepares the plug-in and launches the thread; run() then fills, processes and counts blocks,
 * sleeping until each is due. stop() ends the thread before it releases the plug-in.
 */
#include "tools/quillhost/RealtimePlayback.h"

#include "tools/quillhost/OfflineRender.h"

#include <chrono>
#include <thread>

RealtimePlayback::RealtimePlayback(juce::AudioProcessor& hosted, juce::AudioBuffer<float> input,
                                   const Settings& s)
    : juce::Thread("quillhost audio"), plugin(hosted), loop(std::move(input)), settings(s),
      playHead(s.transport, s.sampleRate)
{
}

RealtimePlayback::~RealtimePlayback()
{
    // The thread uses this object's members, so it has to end before they are destroyed.
    stop();
}

juce::String RealtimePlayback::start()
{
    const int channels = loop.getNumChannels();
    const auto set = juce::AudioChannelSet::canonicalChannelSet(channels);
    if (channels < 1 || loop.getNumSamples() < 1)
        return "nothing to play";
    if (!plugin.setBusesLayout(mainBusesLayout(set, set)))
        return "the plug-in refuses " + juce::String(channels) + " channel(s) in and out";

    plugin.setPlayHead(&playHead);
    plugin.setNonRealtime(false);
    plugin.prepareToPlay(settings.sampleRate, settings.blockSize);
    // Lets stop() run twice, or after a failed start(), without releasing a plug-in that was not
    // prepared.
    prepared = true;
    startThread(juce::Thread::Priority::highest);
    return {};
}

void RealtimePlayback::stop()
{
    stopThread(2000);
    if (!prepared)
        return;
    plugin.releaseResources();
    plugin.setPlayHead(nullptr);
    prepared = false;
}

void RealtimePlayback::run()
{
    using Clock = std::chrono::steady_clock;
    const int channels = loop.getNumChannels();
    juce::AudioBuffer<float> block(juce::jmax(channels, plugin.getTotalNumOutputChannels()),
                                   settings.blockSize);
    juce::MidiBuffer midi;
    // For 512 samples at 48000 Hz this is about 10.67 ms.
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(settings.blockSize / settings.sampleRate));
    auto due = Clock::now();
    int position = 0;

    while (!threadShouldExit())
    {
        block.clear();
        // A block may cross the loop's end, even several times. With a loop of 300 samples and a
        // block of 512, it copies 300, then 212 from the start, and the next block begins at 212.
        for (int done = 0; done < settings.blockSize;)
        {
            const int length =
                juce::jmin(settings.blockSize - done, loop.getNumSamples() - position);
            for (int channel = 0; channel < channels; ++channel)
                block.copyFrom(channel, done, loop, channel, position, length);
            done += length;
            position = (position + length) % loop.getNumSamples();
        }
        midi.clear();
        plugin.processBlock(block, midi);
        playHead.advance(settings.blockSize);
        blocksPlayed.fetch_add(1, std::memory_order_relaxed);

        // The next block is due one block's length after this one was: as an audio device asks.
        due += blockTime;
        const auto now = Clock::now();
        if (due < now - 10 * blockTime)
            due = now; // fell far behind (a stalled machine): no burst to catch up
        std::this_thread::sleep_until(due);
    }
}
