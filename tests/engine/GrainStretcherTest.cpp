/*
 * Plays a GrainStretcher over rings of known samples, mostly sines, and compares pitch, level and
 * head positions with values worked out beforehand. For each output sample the caller passes the
 * ring, the number of its newest sample, a read position and a rate. Two heads take turns: at a
 * grain's end the idle one is placed for the next grain, aligned by correlation or, near the end
 * of a cycle, put straight on the read position. Ring reads, interpolation, correlation and
 * crossfade gains also have tests of their own. The last tests hold render to the same bits as
 * process and check that playing doesn't allocate.
 */
#include "engine/GrainStretcher.h"
#include "engine/RingRead.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using quill::testing::infinity;
using quill::testing::notANumber;
using quill::testing::pi;

// A mono ring whose every slot has been written: sample i of a sine sits at slot i.
struct SineRing
{
    // The length is a power of two so that index & mask wraps around the ring: a lengthLog2 of 12
    // gives 4096 slots and a mask of 4095.
    SineRing(int lengthLog2, double periodSamples)
        : samples(std::size_t{1} << lengthLog2), mask(static_cast<std::int64_t>(samples.size()) - 1)
    {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                static_cast<float>(std::sin(2.0 * pi * static_cast<double>(i) / periodSamples));
    }

    // The ring has been filled exactly once, so sample numbers equal slot numbers and the last one
    // is the mask.
    std::int64_t newest() const { return mask; }

    // Must stay declared before mask and channels, as both are initialised from it and members are
    // initialised in the order of declaration.
    std::vector<float> samples;
    std::int64_t mask;
    // Points into this object's own samples. A copied SineRing would still point at the
    // original's, so pass it by reference.
    const float* channels[1] = {samples.data()};
};

// Plays the stretcher over the ring with a read position that advances at `rate` from `start`.
std::vector<float> renderAtRate(GrainStretcher& stretcher, const SineRing& ring, double start,
                                double rate, int count)
{
    // The position is computed anew from t instead of being summed up, so rounding errors don't
    // build up over a long run. The newest sample stays fixed, so start + rate * count must remain
    // below the ring's length.
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
        stretcher.process(ring.channels, ring.mask, ring.newest(), start + rate * t, rate, false,
                          &out[static_cast<std::size_t>(t)], 1);
    return out;
}

// Frequency from the rising zero crossings, interpolated between samples.
double measuredFrequency(const std::vector<float>& signal, std::size_t from, double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < signal.size(); ++i)
    {
        // Strict on one side only, so a sample of exactly zero is counted once, as the end of a
        // rise and not again as the start of the next.
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            // The straight line between the two samples gives the crossing: from -0.25 to 0.75 it
            // lies -0.25 / -1.0 = 0.25 samples after i - 1.
            const double at = static_cast<double>(i - 1) +
                              signal[i - 1] / static_cast<double>(signal[i - 1] - signal[i]);
            if (crossings == 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // The crossings enclose one period fewer than their number: 11 crossings over 1000 samples at
    // 48 kHz give 10 * 48000 / 1000 = 480 Hz. Fewer than two enclose no period and give 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * sampleRate / (last - first);
}

// A full-scale sine gives the square root of 0.5, about 0.707. from must lie below the signal's
// size, or the division has no samples to average over.
double rms(const std::vector<float>& signal, std::size_t from)
{
    double sum = 0.0;
    for (std::size_t i = from; i < signal.size(); ++i)
        sum += static_cast<double>(signal[i]) * signal[i];
    return std::sqrt(sum / static_cast<double>(signal.size() - from));
}

// Prepares a single channel; a test that needs more calls prepare itself.
GrainStretcher preparedStretcher(double sampleRate, double pitchFollow)
{
    GrainStretcher stretcher;
    stretcher.prepare(sampleRate, 1);
    stretcher.setPitchFollow(pitchFollow);
    return stretcher;
}
} // namespace

TEST(CubicInterpolate, PassesThroughTheInnerSamplesAndFollowsALine)
{
    EXPECT_DOUBLE_EQ(cubicInterpolate(5.0, 1.0, -2.0, 7.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(cubicInterpolate(5.0, 1.0, -2.0, 7.0, 1.0), -2.0);
    EXPECT_DOUBLE_EQ(cubicInterpolate(0.0, 1.0, 2.0, 3.0, 0.25), 1.25);
    // The midpoint tells the cubic from a straight line, which would give 0.5. Catmull-Rom weights
    // of -1, 9, 9 and -1 over 16 give (0 + 9 + 0 + 1) / 16 = 0.625.
    EXPECT_DOUBLE_EQ(cubicInterpolate(0.0, 1.0, 0.0, -1.0, 0.5), 0.625);
}

TEST(RingRead, ReadsSilenceBeforeTheFirstSampleAndNothingForAbsurdPositions)
{
    std::vector<float> ring(16);
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<float>(i + 1);
    struct Case
    {
        double position;
        float expected;
    };
    // Position 19 wraps to slot 3 and reads 4. Position -1 must not wrap in the same way: slot 15
    // holds 16, but nothing comes before sample 0, so the result is silence. 1e300 doesn't fit a
    // 64-bit index, so it has to be caught before the conversion.
    for (const Case c :
         {Case{3.0, 4.0f}, Case{3.5, 4.5f}, Case{-1.0, 0.0f}, Case{-9.0, 0.0f}, Case{19.0, 4.0f},
          Case{notANumber, 0.0f}, Case{infinity, 0.0f}, Case{-infinity, 0.0f}, Case{1e300, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "position=" << c.position);
        EXPECT_FLOAT_EQ(readRing(ring.data(), 15, c.position), c.expected);
    }
}

TEST(RingRead, ClampedReadsStayInsideTheWrittenPartOfTheRing)
{
    // Absolute samples 5..20 have been written (value = index + 1); slot i & 15 holds the newest.
    std::vector<float> ring(16);
    // Sixteen samples fill the ring exactly: sample 20 sits in slot 4 and the oldest, sample 5,
    // right after it in slot 5. A read that ran past either end would meet the other end of the
    // recording.
    for (std::int64_t i = 5; i <= 20; ++i)
        ring[static_cast<std::size_t>(i & 15)] = static_cast<float>(i + 1);
    struct Case
    {
        double position;
        std::int64_t newest;
        float expected;
    };
    // Position 25 is held to sample 20 and gives 21; position 2 is held to sample 5 and gives 6.
    // With newest 3, position -3 lies within the last sixteen sample numbers but before sample 0,
    // so it reads silence and not slot 13. A newest of -1 means nothing has been written.
    for (const Case c : {Case{10.0, 20, 11.0f}, Case{20.0, 20, 21.0f}, Case{25.0, 20, 21.0f},
                         Case{1e12, 20, 21.0f}, Case{2.0, 20, 6.0f}, Case{-3.0, 20, 6.0f},
                         Case{-3.0, 3, 0.0f}, Case{2.0, -1, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "position=" << c.position << " newest=" << c.newest);
        EXPECT_FLOAT_EQ(readRingClamped(ring.data(), 15, c.position, c.newest), c.expected);
    }
}

TEST(GrainStretcher, GrainAndSearchLengthsFollowTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        int grain;
        int search;
        double usedRate;
    };
    // The grain lasts 12 ms and the search 10 ms: 44100 Hz gives 529.2 and 441, rounded to 529 and
    // 441, and a latency of 970 samples. At 1000 Hz these would be 12 and 10, so the minimums of
    // 64 and 32 apply. A rate that is zero, negative or not finite is replaced by 48000.
    for (const Case c : {Case{44100.0, 529, 441, 44100.0}, Case{48000.0, 576, 480, 48000.0},
                         Case{96000.0, 1152, 960, 96000.0}, Case{1000.0, 64, 32, 1000.0},
                         Case{0.0, 576, 480, 48000.0}, Case{-44100.0, 576, 480, 48000.0},
                         Case{notANumber, 576, 480, 48000.0}, Case{infinity, 576, 480, 48000.0}})
    {
        SCOPED_TRACE(testing::Message() << "sampleRate=" << c.sampleRate);
        GrainStretcher stretcher;
        stretcher.prepare(c.sampleRate, 2);
        EXPECT_EQ(stretcher.grainLength(), c.grain);
        EXPECT_EQ(stretcher.getSearchLength(), c.search);
        EXPECT_EQ(stretcher.getLatencySamples(), c.grain + c.search);
        EXPECT_EQ(stretcher.getSampleRate(), c.usedRate);
    }
}

TEST(GrainStretcher, ChannelsAreHeldToTheEngineFrame)
{
    GrainStretcher stretcher;
    stretcher.prepare(48000.0, 0);
    EXPECT_EQ(stretcher.getChannels(), 1);
    stretcher.prepare(48000.0, 20);
    EXPECT_EQ(stretcher.getChannels(), GrainStretcher::maxChannels);

    // Each channel reads its own ring; channels beyond the prepared ones are not written.
    const SineRing ring(12, 64.0);
    // The second ring is the first at half level. The outputs keep that ratio only if both
    // channels share head positions and crossfade gains while reading their own rings.
    std::vector<float> half(ring.samples.size());
    std::transform(ring.samples.begin(), ring.samples.end(), half.begin(),
                   [](float s) { return 0.5f * s; });
    const float* rings[2] = {ring.samples.data(), half.data()};
    stretcher.prepare(48000.0, 2);
    stretcher.setPitchFollow(0.0);
    // 1500 samples pass two grain ends, at 576 and 1152, so the ratio is also checked across
    // crossfades.
    for (int t = 0; t < 1500; ++t)
    {
        // process is told of four channels but was prepared for two. The 9.0 markers must survive
        // in the others, and rings has no pointers for them to read from.
        float frame[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        stretcher.process(rings, ring.mask, ring.newest(), 100.0 + 1.5 * t, 1.5, false, frame, 4);
        ASSERT_FLOAT_EQ(frame[1], 0.5f * frame[0]) << "sample " << t;
        ASSERT_EQ(frame[2], 9.0f);
        ASSERT_EQ(frame[3], 9.0f);
    }
}

TEST(GrainStretcher, AtDoubleSpeedThePitchMovesByThePitchFollowExponent)
{
    // A 440 Hz sine read at rate 2: locked it stays at 440 Hz, following it doubles, halfway it
    // rises by the square root of 2. The level stays that of the sine throughout.
    const double sampleRate = 48000.0;
    const SineRing ring(18, sampleRate / 440.0);
    struct Case
    {
        double pitchFollow;
        double frequency;
    };
    for (const Case c : {Case{0.0, 440.0}, Case{0.5, 440.0 * std::sqrt(2.0)}, Case{1.0, 880.0}})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << c.pitchFollow);
        GrainStretcher stretcher = preparedStretcher(sampleRate, c.pitchFollow);

        // The last read position is 4800 + 2 * 47999 = 100798, well inside the 262144 slots, so
        // the sine is never read across the ring's seam.
        const auto out = renderAtRate(stretcher, ring, 4800.0, 2.0, 48000);

        // Measured from sample 2000 on, after several grains, so the start doesn't count. At a
        // pitch follow of 0.5 the target is 440 * 1.414, about 622 Hz.
        EXPECT_NEAR(measuredFrequency(out, 2000, sampleRate), c.frequency, c.frequency * 0.01);
        // Heads that met out of phase would partly cancel in the crossfades and pull the level
        // below 0.707.
        EXPECT_NEAR(rms(out, 2000), std::sqrt(0.5), 0.05);
    }
}

TEST(GrainStretcher, NeverPlaysRingSlotsThatWereNotWritten)
{
    // The ring starts full of a value no input holds; the engine writes one sample per step and
    // reads as close behind the newest sample as it may (two samples: a RUSH using all its room).
    constexpr float unwritten = 1.0e6f;
    struct Case
    {
        double rate;
        double pitchFollow;
        double behindNewest;
    };
    for (const Case c : {Case{1.5, 0.0, 2.0}, Case{0.5, 0.0, 2.0}, Case{2.0, 0.5, 2.0},
                         Case{1.0, 0.0, 40.0}, Case{3.0, 0.25, 300.0}})
    {
        SCOPED_TRACE(testing::Message() << "rate=" << c.rate << " pitchFollow=" << c.pitchFollow
                                        << " behind=" << c.behindNewest);
        // 65536 slots for 20000 writes: the ring never wraps, so every slot ahead of the newest
        // sample still holds the marker.
        std::vector<float> ring(1 << 16, unwritten);
        const std::int64_t mask = static_cast<std::int64_t>(ring.size()) - 1;
        const float* channels[1] = {ring.data()};
        GrainStretcher stretcher = preparedStretcher(48000.0, c.pitchFollow);

        float loudest = 0.0f;
        double farthestPlaced = -infinity; // how far past the newest sample a head was placed
        for (std::int64_t w = 0; w < 20000; ++w)
        {
            // Written before process is called, because passing w as the newest sample promises
            // that its slot is filled.
            ring[static_cast<std::size_t>(w & mask)] =
                static_cast<float>(std::sin(2.0 * pi * static_cast<double>(w) / 101.0));
            // The read position keeps pace with the writes whatever the rate says. A grain may run
            // faster: rate 2 at a pitch follow of 0.5 plays 1.414 samples per step and gains about
            // 239 on the writes in a 576-sample grain, which could carry a head past the newest
            // sample.
            const double readPosition = static_cast<double>(w) - c.behindNewest;
            float out = 0.0f;
            stretcher.process(channels, mask, w, readPosition, c.rate, false, &out, 1);
            loudest = std::max(loudest, std::abs(out));
            // A head placed at a grain's end is first read at the next sample, when the newest
            // sample is w + 1.
            if (stretcher.getGrainPosition() == 0)
                farthestPlaced =
                    std::max(farthestPlaced, stretcher.getHead(stretcher.getCurrentHead()) -
                                                 static_cast<double>(w + 1));
        }
        // The sine peaks at 1, which leaves some room for overshoot from interpolation and
        // crossfading, while even a tiny share of the 1e6 marker would break the limit.
        EXPECT_LT(loudest, 2.0f);
        // The alignment never places a head where its next taps would run past the newest sample.
        EXPECT_LE(farthestPlaced, -2.0);
    }
}

TEST(GrainStretcher, GrainRateIsTheRateRaisedToThePitchFollow)
{
    const SineRing ring(12, 64.0);
    struct Case
    {
        double rate;
        double pitchFollow;
        double expected;
    };
    // The rate is held to at least 1e-6 before the power is taken: 0 at a follow of 1 gives 1e-6,
    // and -1 at 0.5 gives its square root, 1e-3. NaN ends at the same floor, and an infinite rate
    // falls back to 1.
    for (const Case c : {Case{4.0, 0.5, 2.0}, Case{2.0, 0.0, 1.0}, Case{2.0, 1.0, 2.0},
                         Case{0.0, 0.0, 1.0}, Case{0.0, 1.0, 1e-6}, Case{-1.0, 0.5, 1e-3},
                         Case{notANumber, 1.0, 1e-6}, Case{infinity, 0.5, 1.0}})
    {
        SCOPED_TRACE(testing::Message() << "rate=" << c.rate << " pitchFollow=" << c.pitchFollow);
        GrainStretcher stretcher = preparedStretcher(48000.0, c.pitchFollow);
        float out = 0.0f;
        stretcher.process(ring.channels, ring.mask, ring.newest(), 100.0, c.rate, false, &out, 1);
        // The tolerance scales with the expected value, so 1e-6 is checked as strictly as 2.
        EXPECT_NEAR(stretcher.getGrainRate(), c.expected, c.expected * 1e-12);
        EXPECT_TRUE(std::isfinite(out));
    }
}

TEST(GrainStretcher, PitchFollowIsClampedAndDecidesWhetherTheRendererPlays)
{
    struct Case
    {
        double pitchFollow;
        double stored;
        bool active;
    };
    // At a follow of 1 the grain rate equals the playing rate, leaving nothing to stretch, so the
    // renderer is off from 0.999999 upwards. NaN is stored as 1 and thus also turns it off.
    for (const Case c :
         {Case{0.0, 0.0, true}, Case{0.9, 0.9, true}, Case{0.999998, 0.999998, true},
          Case{0.999999, 0.999999, false}, Case{1.0, 1.0, false}, Case{-3.0, 0.0, true},
          Case{7.0, 1.0, false}, Case{notANumber, 1.0, false}})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << c.pitchFollow);
        GrainStretcher stretcher;
        stretcher.setPitchFollow(c.pitchFollow);
        EXPECT_EQ(stretcher.getPitchFollow(), c.stored);
        EXPECT_EQ(stretcher.isActive(), c.active);
    }
}

TEST(GrainStretcher, BecomingActiveReArmsTheHeadsAtTheNextReadPosition)
{
    const SineRing ring(14, 64.0);
    GrainStretcher stretcher = preparedStretcher(48000.0, 1.0);
    // 700 samples go past the first grain end at 576, so heads and grain position have left their
    // starting values. process runs here although the stretcher is inactive.
    renderAtRate(stretcher, ring, 100.0, 1.0, 700);
    ASSERT_TRUE(stretcher.hasStarted());

    stretcher.setPitchFollow(0.9);
    EXPECT_TRUE(stretcher.isActive());
    EXPECT_FALSE(stretcher.hasStarted());

    float out = 0.0f;
    // Both heads are placed at 5000, play one sample and move on by the grain rate, 1 to the power
    // of 0.9, which is 1. That is why they read 5001 and the grain position reads 1.
    stretcher.process(ring.channels, ring.mask, ring.newest(), 5000.0, 1.0, false, &out, 1);
    EXPECT_EQ(stretcher.getHead(0), 5001.0);
    EXPECT_EQ(stretcher.getHead(1), 5001.0);
    EXPECT_EQ(stretcher.getGrainPosition(), 1);
    EXPECT_EQ(stretcher.getCurrentHead(), 0);

    // A change that keeps it active leaves the heads where they are.
    stretcher.setPitchFollow(0.5);
    EXPECT_TRUE(stretcher.hasStarted());
}

TEST(GrainStretcher, NearTheCycleEndTheIdleHeadJumpsStraightToTheReadPosition)
{
    // A sine whose period does not divide the grain: the aligned head lands away from the read
    // position, the unaligned one exactly on it.
    const SineRing ring(16, 97.0);
    for (const bool nearEnd : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "nearEnd=" << nearEnd);
        GrainStretcher stretcher = preparedStretcher(48000.0, 0.0);
        const double rate = 1.37;
        double lastReadPosition = 0.0;
        // Exactly one grain: its last call brings the grain position back to 0 and places the head
        // that plays next.
        for (int t = 0; t < stretcher.grainLength(); ++t)
        {
            lastReadPosition = 10000.0 + rate * t;
            float out = 0.0f;
            stretcher.process(ring.channels, ring.mask, ring.newest(), lastReadPosition, rate,
                              nearEnd, &out, 1);
        }
        ASSERT_EQ(stretcher.getGrainPosition(), 0);
        const double placed = stretcher.getHead(stretcher.getCurrentHead());
        // Placed for the next sample, where it first plays: one step of the rate further on.
        if (nearEnd)
            EXPECT_EQ(placed, lastReadPosition + rate);
        else
        {
            EXPECT_NE(placed, lastReadPosition + rate);
            // The search covers several periods of 97 samples, so an almost perfect match is
            // within reach. A lower correlation would mean the head had moved without finding it.
            EXPECT_GT(stretcher.getCorrelation(), 0.99);
        }
    }
}

TEST(GrainStretcher, AtRateOneThePitchLockedHeadsPlayTheReadPositionExactly)
{
    // Silence, then a tone: the engine's ring right after a reset. While the windows are silent
    // every alignment scores the same; the heads must stay on the read position, not drift to
    // one end of the search, so that the output is the audio at the read position to the sample.
    std::vector<float> ring(1 << 15, 0.0f);
    // Reading starts at 5000, so 3000 samples, more than five grains, are silent before the tone.
    // Its two periods, 37.3 and 11.1, don't line up over a short shift, so a head off by a few
    // samples would show.
    for (std::size_t i = 8000; i < ring.size(); ++i)
        ring[i] = static_cast<float>(std::sin(2.0 * pi * static_cast<double>(i) / 37.3) +
                                     0.3 * std::sin(2.0 * pi * static_cast<double>(i) / 11.1));
    const float* channels[1] = {ring.data()};
    const std::int64_t mask = static_cast<std::int64_t>(ring.size()) - 1;
    GrainStretcher stretcher = preparedStretcher(48000.0, 0.0);
    for (int t = 0; t < 12000; ++t)
    {
        const double readPosition = 5000.0 + t;
        float out = 0.0f;
        stretcher.process(channels, mask, mask, readPosition, 1.0, false, &out, 1);
        // The cast loses nothing, as every read position here is a whole number. The tolerance
        // only covers rounding in the interpolation and the gains.
        ASSERT_NEAR(out, ring[static_cast<std::size_t>(readPosition)], 1e-5) << "sample " << t;
    }
}

TEST(GrainStretcher, SilenceCrossfadesAsFullyCorrelatedWithoutNaN)
{
    std::vector<float> silence(1 << 14, 0.0f);
    const float* channels[1] = {silence.data()};
    const std::int64_t mask = static_cast<std::int64_t>(silence.size()) - 1;
    GrainStretcher stretcher = preparedStretcher(48000.0, 0.0);
    for (int t = 0; t < 3 * stretcher.grainLength(); ++t)
    {
        // Starts at 1 so that a call that left the output unwritten would fail.
        float out = 1.0f;
        stretcher.process(channels, mask, mask, 2000.0 + 1.3 * t, 1.3, false, &out, 1);
        ASSERT_EQ(out, 0.0f) << "sample " << t;
    }
    // The energy of a silent window is 0, so dividing by it would give NaN; such a window counts
    // as fully correlated instead.
    EXPECT_EQ(stretcher.getCorrelation(), 1.0);

    // One silent window is enough.
    const SineRing ring(14, 50.0);
    // Sine samples now fill slots 8000 to 11999, while the window at 100 stays silent. With a
    // period of 50, a shift of 50 matches exactly and gives 1, and a shift of 25 is half a period
    // and gives -1.
    std::copy(ring.samples.begin(), ring.samples.begin() + 4000, silence.begin() + 8000);
    EXPECT_EQ(normalisedCorrelation(silence.data(), mask, mask, 100.0, 8100.0, 1.0, 576, 4), 1.0);
    EXPECT_NEAR(normalisedCorrelation(silence.data(), mask, mask, 8100.0, 8150.0, 1.0, 576, 4), 1.0,
                1e-6);
    EXPECT_NEAR(normalisedCorrelation(silence.data(), mask, mask, 8100.0, 8125.0, 1.0, 576, 4),
                -1.0, 1e-6);
}

TEST(EqualPowerGains, KeepsAmplitudeForCorrelatedAndPowerForUncorrelatedHeads)
{
    for (const double a : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0})
    {
        SCOPED_TRACE(testing::Message() << "a=" << a);
        // Two signals of equal level with correlation r mix to a power of n * n + o * o + 2 * r *
        // n * o for gains n and o. At r = 1 that is the square of n + o, so the gains must add up
        // to 1; at r = 0 their squares must.
        const GrainGains correlated = equalPowerGains(a, 1.0);
        EXPECT_NEAR(correlated.newHead + correlated.oldHead, 1.0, 1e-12);
        const GrainGains uncorrelated = equalPowerGains(a, 0.0);
        EXPECT_NEAR(uncorrelated.newHead * uncorrelated.newHead +
                        uncorrelated.oldHead * uncorrelated.oldHead,
                    1.0, 1e-12);
        const GrainGains between = equalPowerGains(a, 0.5);
        EXPECT_GE(between.newHead, correlated.newHead - 1e-12);
        EXPECT_LE(between.newHead, uncorrelated.newHead + 1e-12);
    }
    // The fade must begin with the old head alone and end with the new one alone, whatever the
    // correlation, or the level would jump where the heads change roles.
    const GrainGains start = equalPowerGains(0.0, 0.3);
    EXPECT_EQ(start.newHead, 0.0);
    EXPECT_EQ(start.oldHead, 1.0);
    const GrainGains end = equalPowerGains(1.0, 0.3);
    EXPECT_NEAR(end.newHead, 1.0, 1e-12);
    EXPECT_NEAR(end.oldHead, 0.0, 1e-12);

    // Out of range and NaN inputs are held inside 0..1.
    EXPECT_EQ(equalPowerGains(-1.0, 0.5).newHead, 0.0);
    EXPECT_NEAR(equalPowerGains(2.0, 0.5).newHead, 1.0, 1e-12);
    EXPECT_EQ(equalPowerGains(0.5, notANumber).newHead, equalPowerGains(0.5, 0.0).newHead);
    // A correlation of -1 counts as 0. Taken as it is, equal gains would cancel to no power at
    // all, and no factor could bring that back to 1.
    EXPECT_EQ(equalPowerGains(0.5, -1.0).newHead, equalPowerGains(0.5, 0.0).newHead);
}

// render takes a chunk at once (steady runs of neighbouring taps, wide lanes where the processor
// has them); process takes a sample. Both must play the same bits over grain ends, near-end
// switches, a read position that wanders with the rate or lags by nearly the whole ring, and
// writes that wrap around the ring, in one to three channels, at a pitch follow of 0 (where the
// steady runs play) and 0.5.
TEST(GrainStretcher, RenderPlaysWhatProcessPlaysSampleBySample)
{
    struct Case
    {
        double pitchFollow;
        int channels;
        double lag; // samples from the newest write back to the read position
        bool wide;
    };
    // 32768 slots for 40000 samples, so the writes wrap once and overwrite the first 7232 samples.
    constexpr std::int64_t mask = (std::int64_t{1} << 15) - 1;
    constexpr int total = 40000;
    for (const Case c :
         {Case{0.0, 2, 2000.0, true}, Case{0.0, 2, 2000.0, false}, Case{0.0, 1, 1500.0, true},
          Case{0.0, 3, 2500.0, true}, Case{0.5, 2, 2000.0, true},
          Case{0.0, 2, static_cast<double>(mask) - 700.0, true}})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << c.pitchFollow << " channels="
                                        << c.channels << " lag=" << c.lag << " wide=" << c.wide);
        const auto n = static_cast<std::size_t>(c.channels);
        GrainStretcher bySample;
        GrainStretcher byChunk;
        for (GrainStretcher* s : {&bySample, &byChunk})
        {
            s->prepare(48000.0, c.channels);
            s->setPitchFollow(c.pitchFollow);
        }
        byChunk.useWideLanes(c.wide);

        std::vector<std::vector<float>> input(n, std::vector<float>(total));
        std::vector<double> readPositions(total);
        std::vector<double> rates(total);
        std::vector<double> samplesLeft(total);
        // Starts before sample 0, so playback begins with silence until the read position reaches
        // the first sample.
        double read = -c.lag;
        for (int t = 0; t < total; ++t)
        {
            const auto at = static_cast<std::size_t>(t);
            for (std::size_t ch = 0; ch < n; ++ch)
                input[ch][at] =
                    static_cast<float>(0.5 * std::sin(0.013 * (1.0 + static_cast<double>(ch)) * t) +
                                       0.1 * std::sin(0.31 * t));
            // The rate swings between 0.75 and 1.25 and brings the read position up to 0.25 * 9000
            // / pi, about 716 samples, closer to the writes.
            rates[at] = 1.0 + 0.25 * std::sin(2.0 * pi * t / 9000.0);
            read += rates[at];
            // Keeps the read position two samples behind the newest write. The smallest lag, 1500,
            // never shrinks that far here; a much shorter one would need this bound.
            readPositions[at] = std::min(read, t - 2.0);
            // Counts from 12000 down to 1 and starts over, so grain ends fall both inside and
            // outside the last grain of a cycle.
            samplesLeft[at] = 12000.0 - (t % 12000);
        }

        std::vector<std::vector<float>> ringA(n, std::vector<float>(mask + 1));
        std::vector<std::vector<float>> ringB(ringA);
        std::vector<float*> ringsA;
        std::vector<float*> ringsB;
        for (std::size_t ch = 0; ch < n; ++ch)
        {
            ringsA.push_back(ringA[ch].data());
            ringsB.push_back(ringB[ch].data());
        }
        std::vector<std::vector<float>> outA(n, std::vector<float>(total));
        std::vector<std::vector<float>> outB(n, std::vector<float>(total));

        std::vector<float> frame(n);
        for (int t = 0; t < total; ++t)
        {
            const auto at = static_cast<std::size_t>(t);
            for (std::size_t ch = 0; ch < n; ++ch)
                ringA[ch][static_cast<std::size_t>(t & mask)] = input[ch][at];
            // process takes the near-end decision ready-made, while render gets the samples left
            // and must reach the same decision itself.
            bySample.process(ringsA.data(), mask, t, readPositions[at], rates[at],
                             samplesLeft[at] < bySample.grainLength(), frame.data(), c.channels);
            for (std::size_t ch = 0; ch < n; ++ch)
                outA[ch][at] = frame[ch];
        }
        // These sizes add up to 309, which doesn't divide the 576-sample grain, so grain ends keep
        // falling at different places within a chunk.
        const int chunks[] = {64, 17, 1, 64, 64, 33, 64, 2};
        for (int t = 0, i = 0; t < total; ++i)
        {
            const int count =
                std::min(chunks[static_cast<std::size_t>(i) % std::size(chunks)], total - t);
            const auto at = static_cast<std::size_t>(t);
            std::vector<const float*> inputs;
            std::vector<float*> outputs;
            for (std::size_t ch = 0; ch < n; ++ch)
            {
                inputs.push_back(input[ch].data() + at);
                outputs.push_back(outB[ch].data() + at);
            }
            // render stores the inputs in the ring itself, starting at sample t, whereas the loop
            // above wrote ringA by hand. ringB must therefore not be filled here.
            byChunk.render(ringsB.data(), mask, t, inputs.data(), readPositions.data() + at,
                           rates.data() + at, samplesLeft.data() + at, outputs.data(), count,
                           c.channels);
            t += count;
        }

        // Compares bit patterns because == would accept 0.0 for -0.0 and reject two equal NaNs.
        const auto sameBits = [](float a, float b)
        { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
        for (std::size_t ch = 0; ch < n; ++ch)
        {
            const auto differs =
                std::mismatch(outA[ch].begin(), outA[ch].end(), outB[ch].begin(), sameBits);
            EXPECT_EQ(differs.first, outA[ch].end())
                << "channel " << ch << " first differs at sample "
                << (differs.first - outA[ch].begin());
        }
        // Rings and head state are compared as well, since a difference there may not have reached
        // the output by the last sample.
        EXPECT_EQ(ringA, ringB);
        EXPECT_EQ(bySample.getHead(0), byChunk.getHead(0));
        EXPECT_EQ(bySample.getHead(1), byChunk.getHead(1));
        EXPECT_EQ(bySample.getGrainPosition(), byChunk.getGrainPosition());
        EXPECT_EQ(bySample.getCorrelation(), byChunk.getCorrelation());
    }
}

TEST(GrainStretcher, RenderingNeverAllocates)
{
    const SineRing ring(18, 109.0);
    GrainStretcher stretcher = preparedStretcher(48000.0, 0.3);
    std::vector<float> out(2);
    const float* rings[2] = {ring.samples.data(), ring.samples.data()};

    // Counting starts here, after the ring, the stretcher and the output have taken their memory.
    // Anything built later in this scope would be counted too.
    const AllocationCounter allocations;
    for (int t = 0; t < 20 * stretcher.grainLength(); ++t)
    {
        // The rate climbs from 0.5 to about 2.5 every 1000 samples. The near-end flag holds for
        // 599 samples in a row, longer than a 576-sample grain, so at least one grain end in each
        // such stretch takes the unaligned path.
        const double rate = 0.5 + 0.002 * (t % 1000);
        stretcher.process(rings, ring.mask, ring.newest(), 20000.0 + 1.2 * t, rate, t % 3000 > 2400,
                          out.data(), 2);
    }
    // Still inside the count: switching the renderer off and resetting it must not allocate
    // either.
    stretcher.setPitchFollow(1.0);
    stretcher.reset();
    EXPECT_EQ(allocations.count(), 0);
}
