// The tempo-limit group between a writer and the audio thread's reader: the reader must never
// pair the limits of one write with the tempo of another.

#include "processor/TempoLimitFollower.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST(TempoLimitGroupThreads, TheAudioThreadNeverPairsLimitsWithAnotherWritesTempo)
{
    std::atomic<float> slow{1.0f};
    std::atomic<float> fast{1000.0f};
    TempoLimitFollower follower(slow, fast, 1.0f, 1000.0f);

    // Every write sets the limits at half and at one and a half times its tempo, and the tempos
    // jump between 60 and 180 BPM: carried to 120 BPM, a whole group always gives 60 and 180,
    // and a torn one a third or three times as much.
    const auto write = [&](double tempo)
    {
        follower.beginGroupWrite();
        slow.store(static_cast<float>(tempo * 0.5));
        fast.store(static_cast<float>(tempo * 1.5));
        follower.endGroupWrite(tempo);
    };
    write(60.0);

    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
                write(i % 2 == 0 ? 180.0 : 60.0);
            done.store(true);
        });

    int reads = 0;
    int torn = 0;
    while (!done.load() || reads < 100)
    {
        LimitPair limits;
        if (!follower.readAtTempo(120.0, limits))
            continue;
        ++reads;
        if (std::abs(limits.first - 60.0f) > 0.01f || std::abs(limits.second - 180.0f) > 0.01f)
            ++torn;
    }
    writer.join();

    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0);
}
