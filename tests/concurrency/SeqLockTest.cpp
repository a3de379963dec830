#include "engine/EngineSnapshots.h"
#include "engine/SeqLockSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// One writer publishes records whose every word derives from one counter while a reader copies
// them as fast as it can: every copy that the reader accepts must be one whole record, and the
// records must arrive in order. A torn copy shows up as words of two different counters.

namespace
{
// 516 bytes: the slot's last 64-bit word is only half used.
struct Pattern
{
    std::uint32_t words[129];
};

// Odd factors are invertible modulo 2^32, so two different counters differ in every word.
Pattern patternFor(std::uint32_t n)
{
    Pattern p{};
    for (std::uint32_t i = 0; i < 129; ++i)
        p.words[i] = n * (2 * i + 1);
    return p;
}

bool isWhole(const Pattern& p)
{
    for (std::uint32_t i = 0; i < 129; ++i)
        if (p.words[i] != p.words[0] * (2 * i + 1))
            return false;
    return true;
}

// Runs `publish(n)` for n = 1..count on a second thread while `read()` runs here until the
// writer is done; `read` returns false on an inconsistent copy.
template <typename Publish, typename Read>
int raceReaderAgainstWriter(std::uint32_t count, Publish publish, Read read)
{
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (std::uint32_t n = 1; n <= count; ++n)
                publish(n);
            done.store(true, std::memory_order_release);
        });
    int torn = 0;
    while (!done.load(std::memory_order_acquire))
        if (!read())
            ++torn;
    writer.join();
    return torn;
}
} // namespace

TEST(SeqLockSlot, AReaderRacingTheWriterOnlyAcceptsWholeRecordsInOrder)
{
    constexpr std::uint32_t publishes = 100000;
    SeqLockSlot<Pattern> slot;
    std::uint32_t lastSeen = 0;
    int accepted = 0;
    int refused = 0;

    const int torn = raceReaderAgainstWriter(
        publishes, [&](std::uint32_t n) { slot.publish(patternFor(n)); },
        [&]
        {
            Pattern copy{};
            if (!slot.tryRead(copy))
            {
                ++refused;
                return true;
            }
            ++accepted;
            const bool inOrder = copy.words[0] >= lastSeen;
            lastSeen = copy.words[0];
            return isWhole(copy) && inOrder;
        });

    EXPECT_EQ(torn, 0) << accepted << " copies accepted, " << refused << " refused";
    Pattern last{};
    ASSERT_TRUE(slot.tryRead(last));
    EXPECT_TRUE(isWhole(last));
    EXPECT_EQ(last.words[0], publishes);
}

TEST(SeqLockSlot, WarpTableReadersNeverMixTwoTables)
{
    constexpr std::uint32_t publishes = 20000;
    const auto slot = std::make_unique<WarpTableSlot>();
    const auto table = std::make_unique<WarpTableSnapshot>();
    const auto copy = std::make_unique<WarpTableSnapshot>();
    double rates[drawingCellCount];
    double offsets[drawingCellCount];

    const int torn = raceReaderAgainstWriter(
        publishes,
        [&](std::uint32_t n)
        {
            // Each table is written over the previous one in full, entries past steps included.
            const int steps = 2 + static_cast<int>(n % 767);
            const double first = n;
            table->steps = steps;
            for (int i = 0; i < drawingCellCount; ++i)
            {
                table->rate[i] = i < steps ? first + i : 0.0;
                table->offset[i] = i < steps ? -(first + i + 0.5) : 0.0;
            }
            table->sampleRate = first;
            slot->publish(*table);
        },
        [&]
        {
            if (readWarpTable(*slot, *copy) && copy->steps > 0)
            {
                const auto n = copy->sampleRate;
                if (copy->steps != 2 + static_cast<int>(static_cast<std::uint32_t>(n) % 767))
                    return false;
                for (int i = 0; i < drawingCellCount; ++i)
                {
                    const bool inTable = i < copy->steps;
                    if (copy->rate[i] != (inTable ? n + i : 0.0) ||
                        copy->offset[i] != (inTable ? -(n + i + 0.5) : 0.0))
                        return false;
                }
            }
            const int n = copyWarpSteps(*slot, rates, offsets, drawingCellCount);
            for (int i = 0; i < n; ++i)
                if (rates[i] != rates[0] + i || offsets[i] != -(rates[i] + 0.5))
                    return false;
            return true;
        });

    EXPECT_EQ(torn, 0);
}

TEST(SeqLockSlot, TheAnalysisReaderGivesAWholeRecordOrTheDefaults)
{
    constexpr std::uint32_t publishes = 100000;
    // Five fields, far apart in the record, all carry the counter.
    const auto recordFor = [](std::uint32_t n)
    {
        AnalysisSnapshot record;
        record.playedRate = n;
        record.referenceBpm = n;
        record.cycleCounter = n;
        record.stepCount = static_cast<int>(n);
        record.dragScale = n;
        return record;
    };
    AnalysisSlot slot(recordFor(0));
    AnalysisSnapshot copy;

    const int torn = raceReaderAgainstWriter(
        publishes, [&](std::uint32_t n) { slot.publish(recordFor(n)); },
        [&]
        {
            const bool read = readAnalysisSnapshot(slot, copy);
            if (!read)
                return copy.referenceBpm == 120.0 && copy.playedRate == 1.0 &&
                       copy.stepCount == 0 && copy.dragScale == 1.0;
            return copy.referenceBpm == copy.playedRate &&
                   copy.cycleCounter == static_cast<std::int64_t>(copy.playedRate) &&
                   copy.stepCount == static_cast<int>(copy.playedRate) &&
                   copy.dragScale == copy.playedRate;
        });

    EXPECT_EQ(torn, 0);
}
