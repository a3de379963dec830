#include "engine/WarpEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

// The message thread asks for the latency and reads the published records while the audio thread
// renders blocks whose settings change. Under ThreadSanitizer this also shows that nothing the
// message thread touches is written without synchronisation.
TEST(WarpEngineThreads, LatencyAndRecordsAreReadWhileBlocksRender)
{
    auto engine = std::make_unique<WarpEngine>();
    engine->prepare(48000, 2);

    // The latencies of the settings the audio thread cycles through (48 kHz: grain 576, search
    // 480), and the default it starts from.
    const float rushRooms[] = {0.0f, 40.0f, 120.0f, 900.0f};
    std::set<std::int64_t> possible{5760};
    for (const float ms : rushRooms)
    {
        const auto rush = static_cast<std::int64_t>(ms * 48);
        possible.insert(std::max<std::int64_t>(8, rush));
        possible.insert(std::max<std::int64_t>(8, rush) + 576 + 480);
    }

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            std::vector<float> left(256, 0.1f);
            std::vector<float> right(256, -0.1f);
            float* channels[] = {left.data(), right.data()};
            for (int block = 0; block < 400; ++block)
            {
                MotionParams p;
                p.mode = MotionSource::drawn;
                p.amount = 1.0f;
                p.hostSync = false;
                p.drawing.gridPending = false;
                p.drawing.notEmpty = true;
                for (int c = 0; c < 768; ++c)
                    p.drawing.cells[c] = c < 384 ? 0.5f : -0.5f;
                p.rushRoomMs = rushRooms[block % 4];
                p.pitchFollow = (block / 4) % 2 == 0 ? 1.0f : 0.0f;
                engine->setBlockSettings(p);
                engine->syncTransport({});
                engine->process(channels, 2, 256);
            }
            done.store(true);
        });

    int reads = 0;
    while (!done.load() || reads < 10)
    {
        EXPECT_EQ(possible.count(engine->getLatencySamples()), 1u);
        const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
        EXPECT_GE(s.playedRate, 0.0);
        double rates[768];
        copyWarpSteps(*engine, rates, nullptr, 768);
        float peaks[cycleMeterBinCount];
        readCycleMeter(*engine, peaks);
        getCycleSimulation(*engine);
        if (reads % 16 == 0)
            engine->requestResync();
        ++reads;
    }
    audio.join();
    EXPECT_GE(reads, 10);
}
