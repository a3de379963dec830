// The latency report under the threads a host runs the processor on at once: the host's own thread
// restores states and sets parameters (each reported there and then), the audio thread plays blocks
// with the rush room automated (never reported there), and JUCE's own message thread runs the
// timer, which reports what no other thread did. CI runs this executable under ThreadSanitizer.

#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/concurrency/processor/HostThreadsKit.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace
{
using quill::testing::threadsBlockSize;
using quill::testing::threadsSampleRate;

// The threads the host side heard of a latency on. Each call comes from inside a report, one at a
// time, and the set is read once every thread has finished.
class ReportingThreads : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            threads.insert(std::this_thread::get_id());
    }

    std::set<std::thread::id> threads;
};

juce::MemoryBlock savedState(float rushRoomMs, float renderer)
{
    QuillstreamProcessor source;
    setPlain(source, paramIds::rushRoom, rushRoomMs);
    setPlain(source, paramIds::renderer, renderer);
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);
    return chunk;
}
} // namespace

TEST(ProcessorThreads, TheHostHearsTheLatencyOfTheLastSettingsWhateverThreadsChangedThem)
{
    QuillstreamProcessor processor; // made on this thread, the host's
    ReportingThreads heard;
    processor.addListener(&heard);
    FakePlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(threadsSampleRate, threadsBlockSize);

    const auto stretchWithoutRushRoom = savedState(0.0f, 1.0f);
    const auto varispeedAt300Ms = savedState(300.0f, 0.0f);

    std::atomic<bool> hostDone{false};
    std::atomic<int> blocksPlayed{0};

    // The audio thread: the rush room automated inside the blocks, as JUCE's VST3 client applies
    // automation.
    std::thread audio(
        [&]
        {
            auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
            juce::AudioBuffer<float> buffer(2, threadsBlockSize);
            juce::MidiBuffer midi;
            for (int block = 0; !hostDone.load() || block < 64; ++block)
            {
                if (block % 5 == 0)
                    rushRoom->setValueNotifyingHost(
                        rushRoom->convertTo0to1(static_cast<float>(block % 40) * 10.0f));
                buffer.clear();
                processor.processBlock(buffer, midi);
                playHead.advance(threadsBlockSize, threadsSampleRate);
                blocksPlayed.fetch_add(1);
            }
        });

    // JUCE's own message thread, before a host attaches its run loop: the timer.
    std::thread timer(
        [&]
        {
            while (!hostDone.load())
            {
                AudioPathTestAccess::tick(processor);
                std::this_thread::yield();
            }
        });

    // The host's thread: states and parameters, reported as they come.
    for (int i = 0; i < 40; ++i)
    {
        const auto& chunk = i % 2 == 0 ? stretchWithoutRushRoom : varispeedAt300Ms;
        processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        setPlain(processor, paramIds::pitchFollow, i % 3 == 0 ? 0.5f : 1.0f);
        std::this_thread::yield();
    }
    hostDone.store(true);
    const auto audioThread = audio.get_id();
    audio.join();
    timer.join();
    EXPECT_GE(blocksPlayed.load(), 64);
    EXPECT_EQ(heard.threads.count(audioThread), 0u);

    // The last settings: VARISPEED with half pitch follow (i = 39), so the grain renderer's 576 +
    // 480 samples count, and the rush room that was set last. Whatever raced, one tick tells the
    // host their latency, and the next block plays with it.
    AudioPathTestAccess::tick(processor);
    const double rushRoomMs = processor.apvts.getRawParameterValue(paramIds::rushRoom)->load();
    const auto expected =
        static_cast<int>(std::llround(std::max(8.0, rushRoomMs * 0.001 * threadsSampleRate))) +
        1056;
    EXPECT_EQ(processor.getLatencySamples(), expected);
    juce::AudioBuffer<float> buffer(2, threadsBlockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.engine.getLatencySamples(), expected);

    processor.setPlayHead(nullptr);
    processor.removeListener(&heard);
}
