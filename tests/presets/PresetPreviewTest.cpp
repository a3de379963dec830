/*
 * Checks the previews made from factory rows, from parameters at a given tempo and from bare lists
 * of warp rates, and the intensity, latency class and latency text that go with them. Two helpers
 * carry much of the work: one compares two previews exactly, to show that neither the order of
 * rendering nor the thread matters, and the other demands the empty state that refused input
 * gives. One test depends on state that outlives a call: it reads the settings left in this
 * thread's preview engine, so nothing else may be rendered in between.
 */
#include "presets/PresetPreview.h"

#include "engine/WarpEngine.h"
#include "processor/FactoryPresets.h"
#include "processor/QuillstreamProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <vector>

using quill::PresetPreview;

namespace
{
// Compares bit patterns, not values. The size check has to come first, because std::equal reads as
// many elements of b as a has.
bool sameValues(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](float x, float y) {
                          // With == a NaN would differ from itself and 0.0f would equal -0.0f; as
                          // bits, the same NaN matches and the two zeros differ.
                          return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
                      });
}

void expectSamePreview(const PresetPreview& a, const PresetPreview& b)
{
    EXPECT_TRUE(sameValues(a.portrait, b.portrait));
    EXPECT_EQ(a.cycleLabel, b.cycleLabel);
    EXPECT_EQ(a.intensity, b.intensity);
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.latencyMs, b.latencyMs);
}

// A latency of -1 means that there is none to show; 0 would not do, since it is a real latency of
// class "None".
void expectEmpty(const PresetPreview& p)
{
    EXPECT_TRUE(p.portrait.empty());
    EXPECT_TRUE(p.cycleLabel.isEmpty());
    EXPECT_EQ(p.intensity, 0);
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.latencyMs, -1.0);
}

// Every field of two blocks, the drawing cell by cell.
void expectSameBlock(const MotionParams& a, const MotionParams& b)
{
    // Floats are compared exactly too, as both blocks should come from the same calculation. A
    // field added to MotionParams must be added here by hand, or a difference in it goes
    // unnoticed.
    EXPECT_EQ(a.amount, b.amount);
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(a.reserved1, b.reserved1);
    EXPECT_EQ(a.mix, b.mix);
    EXPECT_EQ(a.maxSpeedRatio, b.maxSpeedRatio);
    EXPECT_EQ(a.cycle, b.cycle);
    EXPECT_EQ(a.bypass, b.bypass);
    EXPECT_EQ(a.windowFraction, b.windowFraction);
    EXPECT_EQ(a.reserved2, b.reserved2);
    EXPECT_EQ(a.recovery, b.recovery);
    EXPECT_EQ(a.bias, b.bias);
    EXPECT_EQ(a.rushRoomMs, b.rushRoomMs);
    EXPECT_EQ(a.slewMs, b.slewMs);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.seedPerCycle, b.seedPerCycle);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.drawing.notEmpty, b.drawing.notEmpty);
    EXPECT_EQ(a.drawing.gridPending, b.drawing.gridPending);
    EXPECT_TRUE(std::equal(std::begin(a.drawing.cells), std::end(a.drawing.cells),
                           std::begin(b.drawing.cells)));
    EXPECT_EQ(a.jump, b.jump);
    EXPECT_EQ(a.slowLimitBpm, b.slowLimitBpm);
    EXPECT_EQ(a.fastLimitBpm, b.fastLimitBpm);
    EXPECT_EQ(a.pitchFollow, b.pitchFollow);
    EXPECT_EQ(a.hostSync, b.hostSync);
    EXPECT_EQ(a.freeBpm, b.freeBpm);
}

// Element i belongs to row i of the factory table; the tests index both with the same number.
std::vector<PresetPreview> allFactoryPreviews()
{
    std::vector<PresetPreview> previews;
    for (int i = 0; i < factoryPresetCount; ++i)
        previews.push_back(quill::previewFromFactoryPreset(i));
    return previews;
}
} // namespace

TEST(FactoryPreviews, AreValidFiniteAndShowTheRowsCycle)
{
    const auto previews = allFactoryPreviews();
    for (int i = 0; i < factoryPresetCount; ++i)
    {
        SCOPED_TRACE(factoryPresets[static_cast<std::size_t>(i)].name);
        const auto& p = previews[static_cast<std::size_t>(i)];
        ASSERT_TRUE(p.valid);
        // A single step makes no valid preview, so a valid portrait has at least two.
        EXPECT_GE(p.portrait.size(), 2u);
        EXPECT_LE(p.portrait.size(), 768u);
        for (const float v : p.portrait)
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(p.cycleLabel, cycleChoices[factoryPresets[static_cast<std::size_t>(i)].cycle]);
        EXPECT_TRUE(std::isfinite(p.latencyMs));
    }
}

TEST(FactoryPreviews, ShowInitAsEightStillStepsAtTheDefaultRushRoom)
{
    const auto init = quill::previewFromFactoryPreset(0);
    ASSERT_TRUE(init.valid);
    // Eight rates of zero have an RMS of 0, which reaches no intensity threshold and so gives the
    // lowest name.
    EXPECT_EQ(init.portrait, std::vector<float>(8, 0.0f));
    EXPECT_EQ(juce::String(quill::intensityNames[static_cast<std::size_t>(init.intensity)]),
              "GENTLE");
    EXPECT_EQ(init.cycleLabel, "1 Bar");
    EXPECT_EQ(quill::latencyText(init), "120.0 ms");
    EXPECT_EQ(quill::latencyClassName(init), "Low");
}

TEST(FactoryPreviews, FallIntoTheLibrarysLatencyClasses)
{
    std::map<juce::String, int> counts;
    for (const auto& p : allFactoryPreviews())
        ++counts[quill::latencyClassName(p)];
    // The counts add up to 110. An "Unknown" preview would add a key of its own and fail the
    // comparison, and a preset added or moved to another class needs new numbers here.
    const std::map<juce::String, int> expected{
        {"None", 19}, {"Low", 52}, {"Mid", 20}, {"High", 12}, {"Very High", 7}};
    EXPECT_EQ(counts, expected);
}

TEST(FactoryPreviews, OutsideTheTableAreEmpty)
{
    // Just below the table, just past its last row, and as far below it as an int can go.
    for (const int index : {-1, factoryPresetCount, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(index);
        expectEmpty(quill::previewFromFactoryPreset(index));
    }
}

// A portrait renders the very block the processor plays: a factory preset loaded into a processor
// that plays at the table's tempo (no host: its free tempo) hands the engine the settings its
// portrait renders with, field for field, for a STRETCH row and a VARISPEED row alike.
TEST(PresetPreview, RendersTheBlockTheProcessorPlaysForThePreset)
{
    // Gives the index of the first row of that kind with a motion source. If there is none,
    // find_if returns the end and the index equals factoryPresetCount, which the ASSERT_LT below
    // stops before the table is read.
    const auto firstRow = [](bool stretch)
    {
        const auto* row = std::find_if(factoryPresets.begin(), factoryPresets.end(),
                                       [stretch](const FactoryPresetRow& r)
                                       { return r.stretch == stretch && r.motionSource >= 0; });
        return static_cast<int>(row - factoryPresets.begin());
    };
    for (const bool stretch : {true, false})
    {
        const int index = firstRow(stretch);
        ASSERT_LT(index, factoryPresetCount);
        SCOPED_TRACE(factoryPresets[static_cast<std::size_t>(index)].name);

        QuillstreamProcessor processor;
        processor.loadFactoryPreset(index);
        // The previews' own sample rate, so that a difference in rate cannot make the two blocks
        // differ.
        processor.prepareToPlay(quill::previewSampleRate, 64);
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);

        // This call leaves its block in this thread's preview engine, where it is read two lines
        // below. Another preview made in between would replace it.
        ASSERT_TRUE(quill::previewFromFactoryPreset(index).valid);
        const MotionParams& played = processor.engine.blockSettings();
        const MotionParams& portrayed = quill::previewEngineForThisThread()->blockSettings();
        // Checked against fixed values as well, since two blocks that were wrong in the same way
        // would still match each other.
        EXPECT_EQ(played.pitchFollow, stretch ? 0.0f : 1.0f);
        expectSameBlock(played, portrayed);
    }
}

TEST(PresetPreview, IsMadeOnlyAtAUsableTempoAndCycle)
{
    const auto params = applyFactoryPresetRow(factoryPresets[2], 120.0);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double tempo;
        bool valid;
    };
    // The usable range excludes its lower end and includes its upper one: 1.0 is refused and
    // 1.0001 accepted, 10000.0 is accepted and 10000.001 refused. NaN fails every ordered
    // comparison, so a check that only looks for values too low or too high would let it through.
    for (const Case c :
         {Case{nan, false}, Case{inf, false}, Case{-inf, false}, Case{0.0, false}, Case{1.0, false},
          Case{1.0001, true}, Case{10000.0, true}, Case{10000.001, false}})
    {
        SCOPED_TRACE(c.tempo);
        const auto preview = quill::computePresetPreview(params, c.tempo);
        if (c.valid)
            EXPECT_TRUE(preview.valid);
        else
            expectEmpty(preview);
    }

    // The cycle is an index into the cycle names, so outside them there is no label to show
    // either, and the whole preview must be empty.
    for (const int cycle : {-1, 9})
    {
        auto outside = params;
        outside.cycle = cycle;
        expectEmpty(quill::computePresetPreview(outside, 120.0));
    }
}

TEST(PresetPreview, IsUnchangedByOtherPresetsRunInBetween)
{
    const auto forward = allFactoryPreviews();
    // Going backwards gives a preset another predecessor than in the first pass: row 5 came after
    // row 4 and now comes after row 6. Anything left over from the preset before would show as a
    // difference. Only the last row follows itself.
    for (int i = factoryPresetCount - 1; i >= 0; --i)
    {
        SCOPED_TRACE(i);
        expectSamePreview(quill::previewFromFactoryPreset(i), forward[static_cast<std::size_t>(i)]);
    }
}

TEST(PresetPreview, IsTheSameOnAThreadOfItsOwn)
{
    const auto here = allFactoryPreviews();
    std::vector<PresetPreview> there;
    // The join ends the thread before its results are read, so the vector needs no lock.
    std::thread([&there] { there = allFactoryPreviews(); }).join();
    ASSERT_EQ(there.size(), here.size());
    for (std::size_t i = 0; i < here.size(); ++i)
        expectSamePreview(there[i], here[i]);
    EXPECT_NE(quill::previewEngineForThisThread(), nullptr);
}

TEST(PresetPreview, TakesTheLatencyOfTheBlockItRenders)
{
    // The engine reports the latency of the block it processed last; the preview needs that of
    // the block it is about to process.
    WarpEngine engine;
    engine.prepare(quill::previewSampleRate, 1);
    struct Case
    {
        float rushRoomMs, pitchFollow;
        std::int64_t samples;
    };
    // At 48 samples per millisecond, 120 ms give 5760 and 3000 ms give 144000. Without rush room 8
    // samples remain, as a minimum and not an addition, or the first case would be 5768. The two
    // cases with pitchFollow below 1 have 1056 more: 8 + 1056 = 1064 and 36000 + 1056 = 37056.
    for (const Case c : {Case{120.0f, 1.0f, 5760}, Case{0.0f, 1.0f, 8}, Case{0.0f, 0.0f, 1064},
                         Case{750.0f, 0.5f, 37056}, Case{3000.0f, 1.0f, 144000}})
    {
        SCOPED_TRACE(c.rushRoomMs);
        MotionParams block;
        block.rushRoomMs = c.rushRoomMs;
        block.pitchFollow = c.pitchFollow;
        // Asked before the block is set. From the second case on, the engine has last processed
        // the case before, so an answer taken from its current state would be wrong.
        EXPECT_EQ(engine.getLatencySamplesFor(block), c.samples);

        // Processing one sample is enough for the engine to report the new block's latency.
        engine.setBlockSettings(block);
        float sample = 0.0f;
        float* channels[] = {&sample};
        engine.process(channels, 1, 1);
        EXPECT_EQ(engine.getLatencySamples(), c.samples);
    }
}

TEST(PreviewFromWarpSteps, KeepsTheCycleLabelWithoutStepsAndDropsItForANonFiniteRate)
{
    // The count decides how much of this is read: two steps stop short of the NaN, three include
    // it.
    const double rates[] = {0.5, -0.5, std::numeric_limits<double>::quiet_NaN()};

    for (const int count : {0, 1})
    {
        const auto preview = quill::previewFromWarpSteps("2 Bars", rates, count, 5760);
        EXPECT_EQ(preview.cycleLabel, "2 Bars");
        EXPECT_TRUE(preview.portrait.empty());
        EXPECT_FALSE(preview.valid);
        EXPECT_EQ(preview.latencyMs, -1.0);
    }

    expectEmpty(quill::previewFromWarpSteps("2 Bars", rates, 3, 5760));

    const auto two = quill::previewFromWarpSteps("2 Bars", rates, 2, 5760);
    EXPECT_TRUE(two.valid);
    EXPECT_EQ(two.portrait, (std::vector<float>{0.5f, -0.5f}));
    // The RMS is sqrt((0.25 + 0.25) / 2) = 0.5, which lies between 0.38, where intensity 3 is
    // already reached, and 0.6, where 4 begins.
    EXPECT_EQ(two.intensity, 3); // RMS 0.5
    EXPECT_EQ(two.latencyMs, 120.0);
}

TEST(IntensityForRms, CountsTheThresholdsReached)
{
    struct Case
    {
        double rms;
        int intensity;
    };
    // A threshold counts as soon as it is met: 0.0999 gives 0 and 0.1 gives 1. Nothing goes above
    // 4, however large the RMS.
    for (const Case c :
         {Case{0.0, 0}, Case{0.0999, 0}, Case{0.1, 1}, Case{0.2199, 1}, Case{0.22, 2},
          Case{0.38, 3}, Case{0.5999, 3}, Case{0.6, 4}, Case{0.61, 4}, Case{5.0, 4}})
    {
        SCOPED_TRACE(c.rms);
        EXPECT_EQ(quill::intensityForRms(c.rms), c.intensity);
    }
}

TEST(LatencyClasses, NameAndPrintTheLatency)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        bool valid;
        double ms;
        int latency;
        const char* name;
        const char* text;
    };
    // The class comes from the exact latency and the text from the rounded one, so 150.04 is "Mid"
    // yet prints as 150.0 ms. The limits 150, 300 and 750 belong to the class below them, while
    // 1.0 already belongs to "Low". Below 1 ms the text has two decimals: 8 samples at 48000 Hz
    // are 0.1667 ms, printed as 0.17. An invalid preview is "Unknown" even with a usable number in
    // it.
    for (const Case c : {
             Case{false, 120.0, -1, "Unknown", "--"},
             Case{true, nan, -1, "Unknown", "--"},
             Case{true, -0.5, -1, "Unknown", "--"},
             Case{true, 0.0, 0, "None", "0.00 ms"},
             Case{true, 8.0 * 1000.0 / 48000.0, 0, "None", "0.17 ms"},
             Case{true, 0.5, 0, "None", "0.50 ms"},
             Case{true, 1.0, 1, "Low", "1.0 ms"},
             Case{true, 120.0, 1, "Low", "120.0 ms"},
             Case{true, 150.0, 1, "Low", "150.0 ms"},
             Case{true, 150.04, 2, "Mid", "150.0 ms"},
             Case{true, 300.0, 2, "Mid", "300.0 ms"},
             Case{true, 300.01, 3, "High", "300.0 ms"},
             Case{true, 750.0, 3, "High", "750.0 ms"},
             Case{true, 750.01, 4, "Very High", "750.0 ms"},
             Case{true, 3022.0, 4, "Very High", "3022.0 ms"},
         })
    {
        SCOPED_TRACE(c.ms);
        PresetPreview p;
        p.valid = c.valid;
        p.latencyMs = c.ms;
        EXPECT_EQ(quill::latencyClass(p), c.latency);
        EXPECT_EQ(quill::latencyClassName(p), c.name);
        EXPECT_EQ(quill::latencyText(p), c.text);
    }
}
