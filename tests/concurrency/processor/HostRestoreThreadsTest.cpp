// The processor under the three threads a host runs it on at once: the host's own thread restores
// whole states, the audio thread plays blocks (and applies automation, as JUCE's VST3 client does
// inside process()), and the message thread's timer follows the tempo. CI runs this executable
// under ThreadSanitizer, which reports any access that crosses threads without synchronisation.

#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/TempoLimits.h"
#include "tests/concurrency/processor/HostThreadsKit.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using quill::testing::restore;
using quill::testing::threadsBlockSize;
using quill::testing::threadsSampleRate;

// A state saved with the limits set at `limitsTempo`.
juce::MemoryBlock savedState(float slowBpm, float fastBpm, double limitsTempo)
{
    QuillstreamProcessor source;
    source.setTempoLimits(slowBpm, fastBpm, limitsTempo);
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);
    return chunk;
}

// The parameter's value as the host's automation writes it: normalised, from the audio thread.
void automate(QuillstreamProcessor& processor, const char* id, float normalised)
{
    auto* parameter = processor.apvts.getParameter(id);
    if (parameter->getValue() != normalised)
        parameter->setValueNotifyingHost(normalised);
}
} // namespace

TEST(ProcessorThreads, AHostRestoringWhileBlocksPlayAndTheTimerTicksLeavesTheLimitsWhole)
{
    QuillstreamProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(threadsSampleRate, threadsBlockSize);

    const auto first = savedState(90.0f, 150.0f, 120.0);
    const auto second = savedState(60.0f, 200.0f, 100.0);

    std::atomic<bool> hostDone{false};
    std::atomic<int> blocksPlayed{0};

    // The audio thread: blocks at a host tempo that moves every few blocks, so that the timer has
    // limits to carry, with MORPH automated all the while.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, threadsBlockSize);
            juce::MidiBuffer midi;
            for (int block = 0; !hostDone.load() || block < 64; ++block)
            {
                playHead.bpm = (block / 8) % 2 == 0 ? 110.0 : 135.0;
                automate(processor, paramIds::amount, static_cast<float>(block % 10) / 10.0f);
                buffer.clear();
                processor.processBlock(buffer, midi);
                playHead.advance(threadsBlockSize, threadsSampleRate);
                blocksPlayed.fetch_add(1);
            }
        });

    // The host's thread: one state after the other, the second one last.
    std::thread host(
        [&]
        {
            for (int i = 0; i < 60; ++i)
            {
                restore(processor, i % 2 == 0 ? first : second);
                std::this_thread::yield();
            }
            restore(processor, second);
            hostDone.store(true);
        });

    // The message thread: the timer, as often as it gets the processor.
    while (!hostDone.load())
    {
        AudioPathTestAccess::tick(processor);
        std::this_thread::yield();
    }
    host.join();
    audio.join();
    EXPECT_GE(blocksPlayed.load(), 64); // the audio thread plays 64 at least

    // Whatever the ticks did in between, the limits follow the last restored state from the tempo
    // it was saved at: 60 and 200 BPM at 100 BPM, carried to the tempo that plays now.
    juce::AudioBuffer<float> buffer(2, threadsBlockSize);
    juce::MidiBuffer midi;
    playHead.bpm = 125.0;
    buffer.clear();
    processor.processBlock(buffer, midi);
    AudioPathTestAccess::tick(processor);
    AudioPathTestAccess::tick(processor);

    const auto [slow, fast] = processor.getLimitsForTempo(125.0);
    EXPECT_NEAR(slow, rescaleTempoLimit(60.0f, 100.0, 125.0), 0.006f);
    EXPECT_NEAR(fast, rescaleTempoLimit(200.0f, 100.0, 125.0), 0.006f);
    EXPECT_EQ(limitsTempoOf(processor), 125.0);
    processor.setPlayHead(nullptr);
}
