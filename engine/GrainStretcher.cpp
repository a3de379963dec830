#include "engine/GrainStretcher.h"

#include "engine/DoublePair.h"
#include "engine/EngineSettings.h"
#include "engine/Lanes.h"
#include "engine/Numeric.h"
#include "engine/RingRead.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The alignment and its correlation look at every 4th sample of a grain and try every 4th shift:
// a quarter of the cost squared, still far finer than the periods that matter for alignment.
constexpr int alignmentStride = 4;

// Shifts whose alignment sums are formed side by side: at most this many, the lanes of the widest
// kernel below. The buffers they read are padded for it.
constexpr int shiftsAtOnce = 16;

constexpr double lowestRate = 1e-6;

// Longest grain and search accepted, whatever the sample rate (about 87 s at 96 kHz).
constexpr long long longestLength = 1 << 23;

int lengthFor(double seconds, double sampleRate, int shortest) noexcept
{
    return static_cast<int>(std::clamp(std::llround(seconds * sampleRate),
                                       static_cast<long long>(shortest), longestLength));
}

// The share of the new head in a plain crossfade at fade position a: sin^2 of a quarter turn.
double fadeShape(double a) noexcept
{
    a = a > 0.0 ? std::min(a, 1.0) : 0.0;
    const double s = std::sin(a * pi * 0.5);
    return s * s;
}

// The normalised correlation of two windows of every stride-th sample, a(k) and b(k) for
// k = 0, stride, ... below length: each sum in the order of k.
template <typename ReadA, typename ReadB>
double correlationOf(ReadA&& a, ReadB&& b, int length, int stride) noexcept
{
    stride = std::max(1, stride);
    double energyA = 0.0;
    double energyB = 0.0;
    double cross = 0.0;
    for (int k = 0; k < length; k += stride)
    {
        const double x = a(k);
        const double y = b(k);
        energyA += x * x;
        energyB += y * y;
        cross += x * y;
    }
    if (energyA < 1e-12 || energyB < 1e-12)
        return 1.0;
    const double r = cross / std::sqrt(energyA * energyB);
    // An infinite sample in the ring makes the windows incomparable: fade as if uncorrelated.
    return std::isfinite(r) ? std::clamp(r, -1.0, 1.0) : 0.0;
}

// The alignment sums of a group of neighbouring shifts s (0 <= s < 4 x Quads, from the group's
// first): energy[s] = the sum over j of squares[s + j], cross[s] = the sum over j of
// playing[j] x comb[s + j], for j = 0 .. windowCount - 1 in that order. The shifts sit side by side
// in the lanes of the vectors, so each shift's sums take exactly the additions of a scalar loop
// over j; only the independent shifts run at once.
#ifdef QUILL_HAS_DOUBLE_PAIR
using ShiftLanes = double __attribute__((vector_size(32))); // four shifts

template <std::size_t Quads>
[[gnu::always_inline]] inline void sumShiftGroup(const double* playing, const double* comb,
                                                 const double* squares, int windowCount,
                                                 double* energy, double* cross) noexcept
{
    ShiftLanes energies[Quads] = {};
    ShiftLanes crosses[Quads] = {};
    for (int j = 0; j < windowCount; ++j)
    {
        const ShiftLanes p = ShiftLanes{} + playing[j];
        for (std::size_t q = 0; q < Quads; ++q)
        {
            ShiftLanes candidate;
            ShiftLanes square;
            std::memcpy(&candidate, comb + j + 4 * q, sizeof candidate);
            std::memcpy(&square, squares + j + 4 * q, sizeof square);
            energies[q] += square;
            crosses[q] += p * candidate;
        }
    }
    std::memcpy(energy, energies, sizeof energies);
    std::memcpy(cross, crosses, sizeof crosses);
}

// Eight shifts at a time in pairs of SSE2 registers, or sixteen in AVX2 registers where the
// processor has them (the same lanes, twice as wide; no fused multiply-add, which would round
// differently).
void sumShifts(const double* playing, const double* comb, const double* squares, int windowCount,
               int shiftCount, double* energy, double* cross) noexcept
{
    for (int first = 0; first < shiftCount; first += 8)
        sumShiftGroup<2>(playing, comb + first, squares + first, windowCount, energy + first,
                         cross + first);
}

#ifdef QUILL_HAS_WIDE_LANES
QUILL_WIDE_LANES void sumShiftsWide(const double* playing, const double* comb,
                                    const double* squares, int windowCount, int shiftCount,
                                    double* energy, double* cross) noexcept
{
    for (int first = 0; first < shiftCount; first += 16)
        sumShiftGroup<4>(playing, comb + first, squares + first, windowCount, energy + first,
                         cross + first);
}
#endif
#else
void sumShifts(const double* playing, const double* comb, const double* squares, int windowCount,
               int shiftCount, double* energy, double* cross) noexcept
{
    for (int s = 0; s < shiftCount; ++s)
    {
        double e = 0.0;
        double x = 0.0;
        for (int j = 0; j < windowCount; ++j)
        {
            e += squares[s + j];
            x += playing[j] * comb[s + j];
        }
        energy[s] = e;
        cross[s] = x;
    }
}
#endif

// The gains for that share c when the heads correlate by b.
GrainGains gainsForShape(double c, double b) noexcept
{
    b = b > 0.0 ? std::min(b, 1.0) : 0.0;
    const double d = 1.0 - c;
    // At least sqrt(0.5): c + d = 1 and b >= 0.
    const double e = std::sqrt(c * c + d * d + 2.0 * b * c * d);
    return {c / e, d / e};
}
} // namespace

GrainGains equalPowerGains(double a, double b) noexcept
{
    return gainsForShape(fadeShape(a), b);
}

double normalisedCorrelation(const float* ring, std::int64_t mask, std::int64_t newestIndex,
                             double positionA, double positionB, double stepRate, int length,
                             int stride) noexcept
{
    if (ring == nullptr)
        return 1.0;
    return correlationOf(
        [&](int k) { return readRingClamped(ring, mask, positionA + k * stepRate, newestIndex); },
        [&](int k) { return readRingClamped(ring, mask, positionB + k * stepRate, newestIndex); },
        length, stride);
}

GrainStretcher::GrainStretcher()
{
    prepare(sampleRate, channels);
}

void GrainStretcher::prepare(double newSampleRate, int newChannels)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite(newSampleRate) ? newSampleRate : 48000.0;
    channels = std::clamp(newChannels, 1, maxChannels);
    grainSamples = lengthFor(0.012, sampleRate, 64);
    searchSamples = lengthFor(0.010, sampleRate, 32);
    const int windowCount = (grainSamples - 1) / alignmentStride + 1;
    playingWindow.assign(static_cast<std::size_t>(windowCount), 0.0);
    placedWindow.assign(static_cast<std::size_t>(windowCount), 0.0);
    // The alignment reads the comb for shiftsAtOnce shifts at a time: the last group may reach
    // past the last shift's window by up to shiftsAtOnce - 1 entries, which it then ignores.
    const int shiftCount = 2 * searchSamples / alignmentStride + 1;
    candidateComb.assign(static_cast<std::size_t>(shiftCount + windowCount + shiftsAtOnce - 1),
                         0.0);
    combSquares.assign(candidateComb.size(), 0.0);
    shiftEnergy.assign(static_cast<std::size_t>(shiftCount + shiftsAtOnce), 0.0);
    shiftCross.assign(shiftEnergy.size(), 0.0);
    useWideLanes(wideAllowed);
    // The fade's sin^2 at every position of a grain, the very values equalPowerGains works out.
    fadeTable.resize(static_cast<std::size_t>(grainSamples));
    runScratch.resize(4 * static_cast<std::size_t>(grainSamples) + 6);
    for (int p = 0; p < grainSamples; ++p)
        fadeTable[static_cast<std::size_t>(p)] = fadeShape(static_cast<double>(p) / grainSamples);
    reset();
}

void GrainStretcher::useWideLanes(bool use) noexcept
{
    wideAllowed = use;
#ifdef QUILL_HAS_WIDE_LANES
    wide = use && lanes::wideLanesAvailable();
#endif
}

void GrainStretcher::reset() noexcept
{
    heads[0] = 0.0;
    heads[1] = 0.0;
    grainRate = 1.0;
    current = 0;
    position = 0;
    started = false;
    correlation = 1.0;
}

void GrainStretcher::setPitchFollow(double newPitchFollow) noexcept
{
    pitchFollow = MotionParams::pitchFollowRange.read(newPitchFollow);
    const bool nowActive = stretchPlaysAt(pitchFollow);
    if (nowActive != active)
        started = false;
    active = nowActive;
}

void GrainStretcher::process(const float* const* ring, std::int64_t mask, std::int64_t newestIndex,
                             double readPosition, double rate, bool nearEnd, float* out,
                             int channelCount) noexcept
{
    const int n = std::min(channelCount, channels);

    // Written so that NaN also lands on the floor; an infinite rate would carry the heads off.
    // Any number to the power 0 is 1: the STRETCH renderer (pitch follow 0) skips the pow.
    grainRate =
        pitchFollow == 0.0 ? 1.0 : std::pow(rate > lowestRate ? rate : lowestRate, pitchFollow);
    if (!std::isfinite(grainRate))
        grainRate = 1.0;

    if (!started)
    {
        heads[0] = readPosition;
        heads[1] = readPosition;
        current = 0;
        position = 0;
        started = true;
        correlation = 1.0;
    }

    // equalPowerGains(position / grainSamples, correlation), with the sine from the table.
    const GrainGains gains =
        gainsForShape(fadeTable[static_cast<std::size_t>(position)], correlation);
    if (ring != nullptr && out != nullptr)
    {
        int channel = 0;
#ifdef QUILL_HAS_DOUBLE_PAIR
        // A stereo pair side by side in one register; lane by lane the scalar code below.
        if (n >= 2 && ring[0] != nullptr && ring[1] != nullptr)
        {
            const DoublePair fresh = roundedToFloat(
                readRingClampedPair(ring[0], ring[1], mask, heads[current], newestIndex));
            const DoublePair old = roundedToFloat(
                readRingClampedPair(ring[0], ring[1], mask, heads[1 - current], newestIndex));
            const DoublePair mixed = gains.newHead * fresh + gains.oldHead * old;
            out[0] = static_cast<float>(mixed[0]);
            out[1] = static_cast<float>(mixed[1]);
            channel = 2;
        }
#endif
        for (; channel < n; ++channel)
        {
            const float* channelRing = ring[channel];
            if (channelRing == nullptr)
            {
                out[channel] = 0.0f;
                continue;
            }
            const double fresh = readRingClamped(channelRing, mask, heads[current], newestIndex);
            const double old = readRingClamped(channelRing, mask, heads[1 - current], newestIndex);
            out[channel] = static_cast<float>(gains.newHead * fresh + gains.oldHead * old);
        }
    }

    heads[0] += grainRate;
    heads[1] += grainRate;

    if (++position >= grainSamples)
    {
        position = 0;
        // The idle head is first read at the next sample, when the read position has moved on by
        // the rate: aligned to this sample's position it would play a sample late for good.
        // Never past where the next sample may read (its newest sample is one further on).
        const double nextStep = std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
        const double nextReadPosition =
            std::min(readPosition + nextStep, static_cast<double>(newestIndex - 1));
        switchGrain(ring, mask, newestIndex, nextReadPosition, nearEnd);
        current = 1 - current;
    }
}

void GrainStretcher::render(float* const* ring, std::int64_t mask, std::int64_t firstIndex,
                            const float* const* input, const double* readPositions,
                            const double* rates, const double* samplesLeft, float* const* out,
                            int count, int channelCount) noexcept
{
    const int n = std::min(channelCount, channels);
    const auto writeFrame = [&](int k)
    {
        const std::int64_t slot = (firstIndex + k) & mask;
        for (int c = 0; c < n; ++c)
            ring[c][slot] = input[c][k];
    };
    float frame[maxChannels] = {};
    int k = 0;
    while (k < count)
    {
        // The samples up to the grain's end take the steady way when they can.
        const int run = std::min(count - k, grainSamples - position);
        const float* runInput[maxChannels] = {};
        float* runOutput[maxChannels] = {};
        for (int c = 0; c < n; ++c)
        {
            runInput[c] = input[c] + k;
            runOutput[c] = out[c] + k;
        }
        if (renderSteadyRun(ring, mask, firstIndex + k, runInput, readPositions + k, rates + k,
                            samplesLeft + k, runOutput, run, n))
        {
            k += run;
            continue;
        }
        writeFrame(k);
        process(ring, mask, firstIndex + k, readPositions[k], rates[k],
                samplesLeft[k] < grainSamples, frame, n);
        for (int c = 0; c < n; ++c)
            out[c][k] = frame[c];
        ++k;
    }
}

namespace
{
// One head over a run: its taps as neighbouring samples from the first sample's first tap on,
// the fraction between the taps that every read shares, and its gain at every sample.
struct HeadRun
{
    const double* taps;
    double fraction;
    const double* gains;
};

// One channel of a run: the two heads' reads, each rounded to float as a sample, mixed by their
// gains. T is a double or a vector of doubles, one sample per lane.
template <typename T>
[[gnu::always_inline]] inline void mixHeadsIn(const HeadRun& fresh, const HeadRun& old, float* out,
                                              int first, int count) noexcept
{
    constexpr int width = lanes::widthOf<T>;
    for (int k = first; k + width <= count; k += width)
    {
        const double* const freshTaps = fresh.taps + k;
        const double* const oldTaps = old.taps + k;
        const T freshRead = lanes::roundedToFloat(catmullRom<T>(
            lanes::load<T>(freshTaps), lanes::load<T>(freshTaps + 1), lanes::load<T>(freshTaps + 2),
            lanes::load<T>(freshTaps + 3), lanes::splat<T>(fresh.fraction)));
        const T oldRead = lanes::roundedToFloat(catmullRom<T>(
            lanes::load<T>(oldTaps), lanes::load<T>(oldTaps + 1), lanes::load<T>(oldTaps + 2),
            lanes::load<T>(oldTaps + 3), lanes::splat<T>(old.fraction)));
        const T mixed =
            lanes::load<T>(fresh.gains + k) * freshRead + lanes::load<T>(old.gains + k) * oldRead;
        for (int lane = 0; lane < width; ++lane)
            out[k + lane] = static_cast<float>(lanes::laneOf(mixed, lane));
    }
}

// gainsForShape for the fade shares of a run and a correlation b already held to 0..1, into the
// new and the old head's gains; T as for mixHeadsIn.
template <typename T>
[[gnu::always_inline]] inline void crossfadeGainsIn(const double* shares, double b,
                                                    double* newGains, double* oldGains, int first,
                                                    int count) noexcept
{
    constexpr int width = lanes::widthOf<T>;
    for (int k = first; k + width <= count; k += width)
    {
        const T share = lanes::load<T>(shares + k);
        const T rest = 1.0 - share;
        const T norm = lanes::sqrt(share * share + rest * rest + 2.0 * b * share * rest);
        lanes::store(newGains + k, share / norm);
        lanes::store(oldGains + k, rest / norm);
    }
}

void crossfadeGains(const double* shares, double b, double* newGains, double* oldGains,
                    int count) noexcept
{
    crossfadeGainsIn<lanes::Lane>(shares, b, newGains, oldGains, 0, count);
    crossfadeGainsIn<double>(shares, b, newGains, oldGains, count - count % lanes::width, count);
}

#ifdef QUILL_HAS_WIDE_LANES
QUILL_WIDE_LANES void crossfadeGainsWide(const double* shares, double b, double* newGains,
                                         double* oldGains, int count) noexcept
{
    constexpr int width = lanes::widthOf<lanes::WideLane>;
    crossfadeGainsIn<lanes::WideLane>(shares, b, newGains, oldGains, 0, count);
    crossfadeGainsIn<double>(shares, b, newGains, oldGains, count - count % width, count);
}
#endif

void mixHeads(const HeadRun& fresh, const HeadRun& old, float* out, int count) noexcept
{
    const int lanesDone = count - count % lanes::width;
    mixHeadsIn<lanes::Lane>(fresh, old, out, 0, count);
    mixHeadsIn<double>(fresh, old, out, lanesDone, count);
}

#ifdef QUILL_HAS_WIDE_LANES
QUILL_WIDE_LANES void mixHeadsWide(const HeadRun& fresh, const HeadRun& old, float* out,
                                   int count) noexcept
{
    const int wideDone = count - count % lanes::widthOf<lanes::WideLane>;
    mixHeadsIn<lanes::WideLane>(fresh, old, out, 0, count);
    mixHeadsIn<double>(fresh, old, out, wideDone, count);
}
#endif

// count samples of a ring from absolute index first on, widened to doubles: at most two stretches
// of neighbouring slots, either side of the ring's end.
void copyTaps(const float* ring, std::int64_t mask, std::int64_t first, int count,
              double* out) noexcept
{
    const std::int64_t slot = first & mask;
    const int before = static_cast<int>(std::min<std::int64_t>(count, mask + 1 - slot));
    const float* const from = ring + slot;
    for (int j = 0; j < before; ++j)
        out[j] = from[j];
    for (int j = before; j < count; ++j)
        out[j] = ring[j - before];
}

// Whether x + k is exact for every whole k from 0 to count: x is positive, and x and x + count lie
// in one binade (below 2^52), so that each sum keeps every bit of x's fraction.
bool advancesExactly(double x, int count) noexcept
{
    const auto exponent = [](double v) { return std::bit_cast<std::uint64_t>(v) >> 52; };
    return x >= 1.0 && x < 4.0e15 && exponent(x) == exponent(x + count);
}
} // namespace

bool GrainStretcher::renderSteadyRun(float* const* ring, std::int64_t mask, std::int64_t firstIndex,
                                     const float* const* input, const double* readPositions,
                                     const double* rates, const double* samplesLeft,
                                     float* const* out, int count, int channelCount) noexcept
{
    if (pitchFollow != 0.0 || !started || count < 1 || ring == nullptr || out == nullptr)
        return false;
    for (int c = 0; c < channelCount; ++c)
        if (ring[c] == nullptr || out[c] == nullptr)
            return false;

    // At a grain rate of 1 each head moves on by exactly one sample per sample, so it reads the
    // same fraction between the taps throughout and its taps are a run of neighbouring samples.
    // All of them must lie in the ring's written part as the last sample of the run sees it (the
    // run's input then overwrites none of them), and at or before each sample's newest index.
    const double fresh = heads[current];
    const double old = heads[1 - current];
    if (!advancesExactly(fresh, count) || !advancesExactly(old, count))
        return false;
    const std::int64_t freshTap = floorIndex(fresh);
    const std::int64_t oldTap = floorIndex(old);
    const std::int64_t oldestTap = std::max<std::int64_t>(0, firstIndex + count - 1 - mask);
    if (!(std::min(freshTap, oldTap) - 1 >= oldestTap &&
          std::max(freshTap, oldTap) + 2 <= firstIndex))
        return false;
    const double freshFraction = fresh - static_cast<double>(freshTap);
    const double oldFraction = old - static_cast<double>(oldTap);

    for (int c = 0; c < channelCount; ++c)
        for (int k = 0; k < count; ++k)
            ring[c][(firstIndex + k) & mask] = input[c][k];

    // The crossfade gains of every sample of the run (the correlation stays for the grain), then
    // each channel: the two heads' reads rounded to float, mixed. Lanes of neighbouring samples.
    double* const newGains = runScratch.data();
    double* const oldGains = newGains + grainSamples;
    double* const freshTaps = oldGains + grainSamples;
    double* const oldTaps = freshTaps + grainSamples + 3;
    const double b = correlation > 0.0 ? std::min(correlation, 1.0) : 0.0;
    const double* const shares = fadeTable.data() + position;
#ifdef QUILL_HAS_WIDE_LANES
    if (wide)
        crossfadeGainsWide(shares, b, newGains, oldGains, count);
    else
#endif
        crossfadeGains(shares, b, newGains, oldGains, count);

    for (int c = 0; c < channelCount; ++c)
    {
        const float* const channel = ring[c];
        copyTaps(channel, mask, freshTap - 1, count + 3, freshTaps);
        copyTaps(channel, mask, oldTap - 1, count + 3, oldTaps);
        const HeadRun freshRun{freshTaps, freshFraction, newGains};
        const HeadRun oldRun{oldTaps, oldFraction, oldGains};
#ifdef QUILL_HAS_WIDE_LANES
        if (wide)
            mixHeadsWide(freshRun, oldRun, out[c], count);
        else
#endif
            mixHeads(freshRun, oldRun, out[c], count);
    }

    grainRate = 1.0;
    heads[current] = fresh + count;
    heads[1 - current] = old + count;
    position += count;
    if (position >= grainSamples)
    {
        // As process ends a grain, at the run's last sample.
        position = 0;
        const std::int64_t lastIndex = firstIndex + count - 1;
        const double rate = rates[count - 1];
        const double nextStep = std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
        const double nextReadPosition =
            std::min(readPositions[count - 1] + nextStep, static_cast<double>(lastIndex - 1));
        switchGrain(ring, mask, lastIndex, nextReadPosition, samplesLeft[count - 1] < grainSamples);
        current = 1 - current;
    }
    return true;
}

void GrainStretcher::switchGrain(const float* const* ring, std::int64_t mask,
                                 std::int64_t newestIndex, double readPosition,
                                 bool nearEnd) noexcept
{
    const int idle = 1 - current;
    const double playingHead = heads[current];
    const float* alignmentRing = ring != nullptr ? ring[0] : nullptr;

    const bool align = !(nearEnd || !started || alignmentRing == nullptr);
    if (align)
        heads[idle] =
            readPosition +
            findAlignment(alignmentRing, mask, newestIndex, playingHead, readPosition) * grainRate;
    else
        heads[idle] = readPosition;

    if (alignmentRing == nullptr)
    {
        correlation = 1.0;
        return;
    }
    // The correlation reads the playing head's window at the very positions the alignment has
    // just read it (playingHead + k x grainRate for every stride-th k): those values are used
    // again.
    const int windowCount = static_cast<int>(playingWindow.size());
    if (!align)
        readWindow(alignmentRing, mask, newestIndex, playingHead, 0, windowCount,
                   playingWindow.data());
    readWindow(alignmentRing, mask, newestIndex, heads[idle], 0, windowCount, placedWindow.data());
    const auto windowAt = [](const std::vector<double>& window)
    { return [&window](int k) { return window[static_cast<std::size_t>(k / alignmentStride)]; }; };
    correlation = std::clamp(correlationOf(windowAt(playingWindow), windowAt(placedWindow),
                                           grainSamples, alignmentStride),
                             0.0, 1.0);
}

void GrainStretcher::readWindow(const float* ring, std::int64_t mask, std::int64_t newestIndex,
                                double base, int offset, int count, double* out) const noexcept
{
    const double g = grainRate;
    const int lastOffset = offset + alignmentStride * (count - 1);
    // At a grain rate of 1 every position is base plus a whole number. Where each such sum is
    // exact (advancesExactly), every read has base's fraction and its taps lie a stride after
    // the last read's; where they all lie in the ring's written part, no tap is clamped.
    const std::int64_t oldestTap = std::max<std::int64_t>(0, newestIndex - mask);
    if (g == 1.0 && count > 0 && base + offset >= 1.0 &&
        advancesExactly(base, std::max(0, lastOffset)))
    {
        const std::int64_t whole = floorIndex(base);
        const double fraction = base - static_cast<double>(whole);
        const std::int64_t firstTap = whole + offset - 1;
        if (firstTap >= oldestTap && whole + lastOffset + 2 <= newestIndex)
        {
            // Reads m.. side by side, one per lane. T is a double or a Lane.
            const auto readAt = [&](auto lane, int m)
            {
                using T = typename decltype(lane)::Type;
                const auto tap = [&](std::int64_t t)
                {
                    return [&, t](int l) {
                        return static_cast<double>(
                            ring[(firstTap + alignmentStride * (m + l) + t) & mask]);
                    };
                };
                lanes::store(out + m, lanes::roundedToFloat(catmullRom<T>(
                                          lanes::fromLanes<T>(tap(0)), lanes::fromLanes<T>(tap(1)),
                                          lanes::fromLanes<T>(tap(2)), lanes::fromLanes<T>(tap(3)),
                                          lanes::splat<T>(fraction))));
            };
            lanes::forEachGroup(0, count, readAt);
            return;
        }
    }
    for (int m = 0; m < count; ++m)
        out[m] =
            readRingClamped(ring, mask, base + (offset + alignmentStride * m) * g, newestIndex);
}

int GrainStretcher::findAlignment(const float* ring, std::int64_t mask, std::int64_t newestIndex,
                                  double playingHead, double readPosition) noexcept
{
    // A shift is tried only when all the taps of its window lie in the written ring: its first
    // tap (floor - 1) no older than the oldest sample, its last tap (floor + 2) no newer than the
    // newest. A window that ran past the newest sample would be matched against audio that has
    // not arrived, and the head placed there would play it.
    const int lastOffset = ((grainSamples - 1) / alignmentStride) * alignmentStride;
    const double lowest = static_cast<double>(newestIndex - mask) + 1.0;
    const double highest = static_cast<double>(newestIndex) - 2.0;
    const double g = grainRate;

    double* const playing = playingWindow.data();
    const int windowCount = static_cast<int>(playingWindow.size());
    readWindow(ring, mask, newestIndex, playingHead, 0, windowCount, playing);

    // The shifts are the multiples of the stride within the search, so that shift 0 is always
    // tried: with a search that is not a multiple of the stride (441 at 44.1 kHz) a grid from
    // -search would miss it, and even a head that is already aligned would move by a sample or
    // more at every grain.
    const int widestShift = (searchSamples / alignmentStride) * alignmentStride;

    // Shifts and window taps both move in steps of the stride, so every tried window reads from
    // one comb of positions readPosition + (-widest + stride * m) * g. Reading that comb once
    // turns the search into plain multiply-adds: the cubic reads no longer scale with the
    // number of shifts.
    double* const comb = candidateComb.data();
    // (The padding after the comb stays 0: only lanes that are ignored read it.)
    const int combCount = static_cast<int>(candidateComb.size()) - (shiftsAtOnce - 1);
    readWindow(ring, mask, newestIndex, readPosition, -widestShift, combCount, comb);

    // The squares of the comb, once: each shift's energy adds the very products its window
    // would square.
    double* const squares = combSquares.data();
    for (int m = 0; m < combCount; ++m)
        squares[m] = comb[m] * comb[m];

    const int shiftCount = 2 * widestShift / alignmentStride + 1;
    double* const energy = shiftEnergy.data();
    double* const cross = shiftCross.data();
#ifdef QUILL_HAS_WIDE_LANES
    if (wide)
        sumShiftsWide(playing, comb, squares, windowCount, shiftCount, energy, cross);
    else
#endif
        sumShifts(playing, comb, squares, windowCount, shiftCount, energy, cross);

    // Every shift's score, in lanes, then the choice in the order of the shifts.
    double* const scores = energy;
    const auto scoreAt = [&](auto lane, int at)
    {
        using T = typename decltype(lane)::Type;
        lanes::store(scores + at,
                     lanes::load<T>(cross + at) / lanes::sqrt(lanes::load<T>(energy + at) + 1e-12));
    };
    lanes::forEachGroup(0, shiftCount, scoreAt);

    int bestShift = 0;
    double bestScore = -std::numeric_limits<double>::infinity();
    bool found = false;
    for (int k = 0; k < shiftCount; ++k)
    {
        const int shift = -widestShift + k * alignmentStride;
        const double first = readPosition + shift * g;
        const double last = readPosition + (shift + lastOffset) * g;
        if (!(first >= lowest && last <= highest))
            continue;
        const double score = scores[k];
        // Of equal scores the smallest shift wins. In silence every score is 0, and taking the
        // first (the most negative) shift would park the heads a whole search behind the read
        // position: the audio would come out that much later than the reported latency.
        if (!found || score > bestScore ||
            (score == bestScore && std::abs(shift) < std::abs(bestShift)))
        {
            found = true;
            bestScore = score;
            bestShift = shift;
        }
    }
    return bestShift;
}
