#include "engine/GrainStretcher.h"

#include "engine/DoublePair.h"
#include "engine/EngineSettings.h"
#include "engine/RingRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The alignment and its correlation look at every 4th sample of a grain and try every 4th shift:
// a quarter of the cost squared, still far finer than the periods that matter for alignment.
constexpr int alignmentStride = 4;

// Shifts whose alignment sums are formed side by side.
constexpr int shiftsAtOnce = 4;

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
    stride = std::max(1, stride);
    double energyA = 0.0;
    double energyB = 0.0;
    double cross = 0.0;
    for (int k = 0; k < length; k += stride)
    {
        const double a = readRingClamped(ring, mask, positionA + k * stepRate, newestIndex);
        const double b = readRingClamped(ring, mask, positionB + k * stepRate, newestIndex);
        energyA += a * a;
        energyB += b * b;
        cross += a * b;
    }
    if (energyA < 1e-12 || energyB < 1e-12)
        return 1.0;
    const double r = cross / std::sqrt(energyA * energyB);
    // An infinite sample in the ring makes the windows incomparable: fade as if uncorrelated.
    return std::isfinite(r) ? std::clamp(r, -1.0, 1.0) : 0.0;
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
    // The alignment reads the comb for shiftsAtOnce shifts at a time: the last group may reach
    // past the last shift's window by up to shiftsAtOnce - 1 entries, which it then ignores.
    candidateComb.assign(static_cast<std::size_t>(2 * searchSamples / alignmentStride + 1 +
                                                  windowCount + shiftsAtOnce - 1),
                         0.0);
    // The fade's sin^2 at every position of a grain, the very values equalPowerGains works out.
    fadeTable.resize(static_cast<std::size_t>(grainSamples));
    for (int p = 0; p < grainSamples; ++p)
        fadeTable[static_cast<std::size_t>(p)] = fadeShape(static_cast<double>(p) / grainSamples);
    reset();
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
    pitchFollow = std::isnan(newPitchFollow) ? 1.0 : std::clamp(newPitchFollow, 0.0, 1.0);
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

void GrainStretcher::switchGrain(const float* const* ring, std::int64_t mask,
                                 std::int64_t newestIndex, double readPosition,
                                 bool nearEnd) noexcept
{
    const int idle = 1 - current;
    const double playingHead = heads[current];
    const float* alignmentRing = ring != nullptr ? ring[0] : nullptr;

    if (nearEnd || !started || alignmentRing == nullptr)
        heads[idle] = readPosition;
    else
        heads[idle] =
            readPosition +
            findAlignment(alignmentRing, mask, newestIndex, playingHead, readPosition) * grainRate;

    correlation =
        std::clamp(normalisedCorrelation(alignmentRing, mask, newestIndex, playingHead, heads[idle],
                                         grainRate, grainSamples, alignmentStride),
                   0.0, 1.0);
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
    for (int j = 0; j < windowCount; ++j)
        playing[j] =
            readRingClamped(ring, mask, playingHead + j * alignmentStride * g, newestIndex);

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
    for (int m = 0; m < combCount; ++m)
        comb[m] = readRingClamped(
            ring, mask, readPosition + (-widestShift + m * alignmentStride) * g, newestIndex);

    int bestShift = 0;
    double bestScore = -std::numeric_limits<double>::infinity();
    bool found = false;
    const int shiftCount = 2 * widestShift / alignmentStride + 1;
    for (int firstTap = 0; firstTap < shiftCount; firstTap += shiftsAtOnce)
    {
        // The sums of shiftsAtOnce neighbouring shifts side by side: each shift's sums take
        // the same additions in the same order as alone, but the independent chains of
        // additions no longer wait for one another.
        double energy[shiftsAtOnce] = {};
        double cross[shiftsAtOnce] = {};
        const double* const candidates = comb + firstTap;
#ifdef QUILL_HAS_DOUBLE_PAIR
        // Two shifts in each register, one per lane.
        static_assert(shiftsAtOnce == 4);
        DoublePair energyLow{0.0, 0.0};
        DoublePair energyHigh{0.0, 0.0};
        DoublePair crossLow{0.0, 0.0};
        DoublePair crossHigh{0.0, 0.0};
        for (int j = 0; j < windowCount; ++j)
        {
            const DoublePair p = DoublePair{0.0, 0.0} + playing[j];
            DoublePair low;
            DoublePair high;
            std::memcpy(&low, candidates + j, sizeof low);
            std::memcpy(&high, candidates + j + 2, sizeof high);
            energyLow += low * low;
            energyHigh += high * high;
            crossLow += p * low;
            crossHigh += p * high;
        }
        for (int k = 0; k < 2; ++k)
        {
            energy[k] = energyLow[k];
            energy[k + 2] = energyHigh[k];
            cross[k] = crossLow[k];
            cross[k + 2] = crossHigh[k];
        }
#else
        for (int j = 0; j < windowCount; ++j)
        {
            const double p = playing[j];
            for (int k = 0; k < shiftsAtOnce; ++k)
            {
                const double l = candidates[j + k];
                energy[k] += l * l;
                cross[k] += p * l;
            }
        }
#endif
        for (int k = 0; k < shiftsAtOnce && firstTap + k < shiftCount; ++k)
        {
            const int shift = -widestShift + (firstTap + k) * alignmentStride;
            const double first = readPosition + shift * g;
            const double last = readPosition + (shift + lastOffset) * g;
            if (!(first >= lowest && last <= highest))
                continue;
            const double score = cross[k] / std::sqrt(energy[k] + 1e-12);
            // Of equal scores the smallest shift wins. In silence every score is 0, and taking
            // the first (the most negative) shift would park the heads a whole search behind
            // the read position: the audio would come out that much later than the reported
            // latency.
            if (!found || score > bestScore ||
                (score == bestScore && std::abs(shift) < std::abs(bestShift)))
            {
                found = true;
                bestScore = score;
                bestShift = shift;
            }
        }
    }
    return bestShift;
}
