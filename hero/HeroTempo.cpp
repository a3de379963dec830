/*
 * Turns tempos into places on the hero's arc: a checked reference tempo feeds tempoToArcAngle, and
 * arcPoint and arcPath turn angles into design-unit coordinates.
 */
#include "hero/HeroTempo.h"

#include "processor/DisplayTelemetry.h"

#include <algorithm>
#include <cmath>

namespace quill
{
float heroReferenceTempo(float referenceBpm) noexcept
{
    // The finite test turns away infinity, which the comparison alone would let through.
    return std::isfinite(referenceBpm) && referenceBpm > 1.0f ? referenceBpm : 120.0f;
}

float heroReferenceTempo(const DisplayTelemetry& display) noexcept
{
    return heroReferenceTempo(display.referenceBpm.load(std::memory_order_relaxed));
}

float tempoToArcAngle(float tempoBpm, float referenceBpm) noexcept
{
    // Written as comparisons, not std::max, so that NaN falls to 1 BPM instead of through.
    const float tempo = tempoBpm > 1.0f ? tempoBpm : 1.0f;
    const float reference = referenceBpm > 1.0f ? referenceBpm : 1.0f;
    // At a reference of 120, a tempo of 60 gives -1 (the slow end), and 240 or 300 gives 1 (the
    // fast end).
    const float octaves = std::clamp(std::log2(tempo / reference), -1.0f, 1.0f);
    return heroArc::topAngle - octaves * heroArc::octaveAngle;
}

juce::Point<float> arcPoint(float angle, float distance) noexcept
{
    // The sine is subtracted because y grows downwards.
    return {heroArc::centre.x + distance * std::cos(angle),
            heroArc::centre.y - distance * std::sin(angle)};
}

juce::Path arcPath(float angleFrom, float angleTo, float radiusOffset)
{
    juce::Path path;
    const float span = angleTo - angleFrom;
    // Negated so that a NaN span also returns the empty path.
    if (!(std::abs(span) >= 0.0001f))
        return path;

    constexpr float longestSegment = 0.026f;
    // The whole two-octave arc, 2.6529 rad, takes 103 segments.
    const int segments =
        static_cast<int>(std::clamp(std::ceil(std::abs(span) / longestSegment), 2.0f, 220.0f));
    const float distance = heroArc::radius + radiusOffset;
    path.preallocateSpace(3 * (segments + 1));
    path.startNewSubPath(arcPoint(angleFrom, distance));
    for (int i = 1; i <= segments; ++i)
        path.lineTo(arcPoint(
            angleFrom + span * static_cast<float>(i) / static_cast<float>(segments), distance));
    return path;
}
} // namespace quill
