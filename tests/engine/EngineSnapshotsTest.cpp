/*
 * Sends records through the engine's snapshot slots and checks what the readers hand back. A slot
 * is met in three states: never published to, published to, and held between beginWrite and
 * endWrite, where its counter stays odd and a read gives up. Markers placed in the destinations
 * beforehand tell a read that wrote nothing from one that wrote defaults. All of it runs on one
 * thread, so a held write takes the place of a real race. The last test uses no slot: it checks
 * how a balance value is sorted into its band.
 */
#include "engine/EngineSnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Step i holds rate 0.01 * (i + 1) and offset -0.001 * (i + 1), so a copied value tells both its
// index and its array, and step 0 differs from a zeroed entry. The loop has no bound of its own:
// steps must fit the table's arrays.
WarpTableSnapshot patternedTable(int steps)
{
    WarpTableSnapshot table;
    table.steps = steps;
    for (int i = 0; i < steps; ++i)
    {
        table.rate[i] = 0.01 * (i + 1);
        table.offset[i] = -0.001 * (i + 1);
    }
    table.sampleRate = 48000.0;
    return table;
}
} // namespace

// The slots here are never published to, so the expected numbers are the records' own default
// values. Changing a default in a record means changing it here too.
TEST(EngineSnapshots, ReadersBeforeAnyAudioSeeTheDefaults)
{
    const AnalysisSlot analysisSlot;
    const AnalysisSnapshot a = readAnalysisSnapshot(analysisSlot);
    EXPECT_EQ(a.playedRate, 1.0);
    EXPECT_EQ(a.targetRate, 1.0);
    EXPECT_EQ(a.referenceBpm, 120.0);
    EXPECT_EQ(a.motionBpm, 120.0);
    EXPECT_EQ(a.tempoBpm, 120.0);
    EXPECT_EQ(a.slowLimitBpm, 90.0);
    EXPECT_EQ(a.fastLimitBpm, 150.0);
    EXPECT_EQ(a.pitchFollow, 1.0);
    EXPECT_EQ(a.slowestRate, 1.0);
    EXPECT_EQ(a.fastestRate, 1.0);
    EXPECT_TRUE(a.limitsValid);
    EXPECT_EQ(a.numerator, 4);
    EXPECT_EQ(a.denominator, 4);
    EXPECT_EQ(a.rushScale, 1.0);
    EXPECT_EQ(a.dragScale, 1.0);
    EXPECT_EQ(a.stepCount, 0);
    EXPECT_EQ(a.cycleCounter, 0);
    EXPECT_FALSE(a.hostTempoUsed);
    EXPECT_FALSE(a.drawnBalance);

    const auto tableSlot = std::make_unique<WarpTableSlot>();
    auto table = std::make_unique<WarpTableSnapshot>();
    // A marker no default has: the read must succeed and bring it back to 0, which shows that an
    // unpublished slot counts as readable, not as a failure.
    table->steps = 99;
    ASSERT_TRUE(readWarpTable(*tableSlot, *table));
    EXPECT_EQ(table->steps, 0);
    EXPECT_EQ(table->sampleRate, 0.0);
    EXPECT_EQ(table->windowFraction, 1.0);
    EXPECT_EQ(table->limits.rushWindow, 0.0);
    EXPECT_EQ(table->limits.dragWindow, 0.0);
    EXPECT_EQ(table->limits.maxSlowdown, 0.0);
    EXPECT_EQ(table->limits.maxSpeedup, 0.0);
    EXPECT_EQ(table->limits.recovery, 0.9);
    EXPECT_EQ(table->limits.highestRate, 4.0);

    const CycleMeterSlot meterSlot;
    float peaks[cycleMeterBinCount] = {};
    EXPECT_EQ(readCycleMeter(meterSlot, peaks), 0);
}

TEST(EngineSnapshots, APublishedRecordIsReadBackWhole)
{
    AnalysisSlot slot;
    AnalysisSnapshot published;
    published.playedRate = 1.25;
    // Too large for 32 bits (they end near 4.29e9), so a counter narrowed on its way through the
    // slot would show.
    published.cycleCounter = 1234567890123;
    published.holding = true;
    published.numerator = 7;
    published.dragScale = 0.5;
    slot.publish(published);

    const AnalysisSnapshot read = readAnalysisSnapshot(slot);
    EXPECT_EQ(read.playedRate, 1.25);
    EXPECT_EQ(read.cycleCounter, 1234567890123);
    EXPECT_TRUE(read.holding);
    EXPECT_EQ(read.numerator, 7);
    EXPECT_EQ(read.dragScale, 0.5);
    // A field left alone before publishing arrives with its default, as the whole record travels
    // and not just the changed fields.
    EXPECT_EQ(read.referenceBpm, 120.0);
}

// The readers fail in different ways: the analysis readers hand out defaults, while the table,
// step and meter readers leave the destination as it was and report false or 0.
TEST(EngineSnapshots, AReaderThatKeepsMeetingAWriteGivesItsFailureResult)
{
    AnalysisSlot analysisSlot;
    AnalysisSnapshot published;
    published.referenceBpm = 133.0;
    analysisSlot.publish(published);
    // Held mid-write, as a reader sees a writer stuck between its counter stores: every try
    // finds the counter odd.
    analysisSlot.beginWrite();

    EXPECT_EQ(readAnalysisSnapshot(analysisSlot).referenceBpm, 120.0);
    // The filling reader overwrites a stale record with the defaults instead of leaving it.
    AnalysisSnapshot stale;
    stale.referenceBpm = 99.0;
    stale.stepCount = 16;
    EXPECT_FALSE(readAnalysisSnapshot(analysisSlot, stale));
    EXPECT_EQ(stale.referenceBpm, 120.0);
    EXPECT_EQ(stale.stepCount, 0);

    // beginWrite changed no data, so closing the write makes the earlier record with 133 BPM
    // readable again without another publish.
    analysisSlot.endWrite();
    EXPECT_TRUE(readAnalysisSnapshot(analysisSlot, stale));
    EXPECT_EQ(stale.referenceBpm, 133.0);

    const auto tableSlot = std::make_unique<WarpTableSlot>(patternedTable(8));
    tableSlot->beginWrite();
    auto table = std::make_unique<WarpTableSnapshot>();
    table->steps = 42;
    EXPECT_FALSE(readWarpTable(*tableSlot, *table));
    EXPECT_EQ(table->steps, 42);
    double rates[4] = {7.0, 7.0, 7.0, 7.0};
    EXPECT_EQ(copyWarpSteps(*tableSlot, rates, nullptr, 4), 0);
    EXPECT_EQ(rates[0], 7.0);

    CycleMeterSnapshot meter;
    // Marked valid so that the 0 below can come only from the held write, not from a meter that
    // has nothing to show.
    meter.valid = true;
    meter.peaks[3] = 0.5f;
    CycleMeterSlot meterSlot(meter);
    meterSlot.beginWrite();
    float peaks[cycleMeterBinCount];
    std::fill(std::begin(peaks), std::end(peaks), -1.0f);
    EXPECT_EQ(readCycleMeter(meterSlot, peaks), 0);
    EXPECT_EQ(peaks[3], -1.0f);
}

// The result is the requested count held between 0 and the table's 5 steps: 3 gives 3, 10 gives 5,
// -4 gives 0. It doesn't depend on the pointers, so with both null a count of 10 still returns 5.
TEST(EngineSnapshots, CopyWarpStepsCopiesAtMostTheTableSteps)
{
    const auto slot = std::make_unique<WarpTableSlot>(patternedTable(5));
    struct Case
    {
        int count;
        bool wantRates;
        bool wantOffsets;
        int expected;
    };
    for (const Case c : {Case{3, true, true, 3}, Case{10, true, true, 5}, Case{0, true, true, 0},
                         Case{-4, true, true, 0}, Case{10, false, false, 5},
                         Case{2, true, false, 2}, Case{768, false, true, 5}})
    {
        SCOPED_TRACE(testing::Message() << "count=" << c.count << " rates=" << c.wantRates
                                        << " offsets=" << c.wantOffsets);
        // Eight places are enough for requests of 10 and 768 only because the copy stops at 5
        // steps. A table of more than eight steps would need larger arrays here.
        double rates[8];
        double offsets[8];
        std::fill(std::begin(rates), std::end(rates), 9.0);
        std::fill(std::begin(offsets), std::end(offsets), 9.0);
        EXPECT_EQ(copyWarpSteps(*slot, c.wantRates ? rates : nullptr,
                                c.wantOffsets ? offsets : nullptr, c.count),
                  c.expected);
        for (int i = 0; i < 8; ++i)
        {
            // For a count of 2 with rates only, the rates read 0.01, 0.02 and then six markers of
            // 9.0, and the offsets keep all eight markers.
            const bool copied = i < c.expected;
            EXPECT_EQ(rates[i], copied && c.wantRates ? 0.01 * (i + 1) : 9.0) << "rate " << i;
            EXPECT_EQ(offsets[i], copied && c.wantOffsets ? -0.001 * (i + 1) : 9.0)
                << "offset " << i;
        }
    }
}

TEST(EngineSnapshots, ACorruptStepCountNeverCopiesBeyondTheTable)
{
    const auto slot = std::make_unique<WarpTableSlot>(patternedTable(0));
    auto table = patternedTable(4);
    // Set after the table is filled; passed to patternedTable, this count would run its loop far
    // past the arrays.
    table.steps = 100000;
    slot->publish(table);
    // More room than drawingCellCount, so neither the request nor the buffer is what limits the
    // copy: the table's capacity has to.
    const auto rates = std::make_unique<double[]>(1000);
    EXPECT_EQ(copyWarpSteps(*slot, rates.get(), nullptr, 1000), drawingCellCount);
}

TEST(EngineSnapshots, CycleMeterIsReadOnlyOnceSomethingWasMetered)
{
    CycleMeterSlot slot;
    CycleMeterSnapshot meter;
    meter.peaks[0] = 0.25f;
    meter.peaks[511] = 0.75f;
    slot.publish(meter);

    // The peaks were published but valid was not set, so the reader returns 0 and must not let the
    // 0.25 through.
    float peaks[cycleMeterBinCount] = {};
    EXPECT_EQ(readCycleMeter(slot, peaks), 0);
    EXPECT_EQ(peaks[0], 0.0f);

    meter.valid = true;
    slot.publish(meter);
    EXPECT_EQ(readCycleMeter(slot, peaks), cycleMeterBinCount);
    EXPECT_EQ(peaks[0], 0.25f);
    EXPECT_EQ(peaks[511], 0.75f);
    // A null destination gives 0 even for a valid meter, so the result never claims bins that were
    // not written.
    EXPECT_EQ(readCycleMeter(slot, nullptr), 0);
}

// The band's edges: each bound belongs to the band above it, on both sides of zero; without a
// drawing there is no band.
TEST(ScaleBand, GivesTheBandOfABalance)
{
    using Band = BalanceBand;
    struct Case
    {
        double imbalance;
        bool hasDrawing;
        Band expected;
    };
    // The nearest doubles below the two bounds. They pin the comparisons down to one step: 0.01
    // itself already belongs to the next band, the value just under it does not.
    const double belowEven = std::nextafter(0.01, 0.0);
    const double belowOneSided = std::nextafter(0.999999999, 0.0);
    for (const Case c :
         {Case{0.0, true, Band::even}, Case{belowEven, true, Band::even},
          Case{-belowEven, true, Band::even},
          // Between the float nearest 0.01 and 0.01 itself: still even.
          Case{0.00999999988, true, Band::even}, Case{0.01, true, Band::autoBalanced},
          Case{-0.01, true, Band::autoBalanced}, Case{-0.5, true, Band::autoBalanced},
          Case{belowOneSided, true, Band::autoBalanced}, Case{0.999999999, true, Band::oneSided},
          Case{-1.0, true, Band::oneSided}, Case{5.0, true, Band::oneSided},
          Case{std::numeric_limits<double>::quiet_NaN(), true, Band::even},
          Case{0.0, false, Band::nothingDrawn}, Case{-1.0, false, Band::nothingDrawn},
          Case{0.5, false, Band::nothingDrawn}})
    {
        // Two inputs lie outside the expected range: 5.0 stays one-sided, and NaN, which compares
        // false with both bounds, must come out as even.
        SCOPED_TRACE(testing::Message()
                     << "imbalance=" << c.imbalance << " drawing=" << c.hasDrawing);
        EXPECT_EQ(scaleBand(c.imbalance, c.hasDrawing), c.expected);
    }
}
