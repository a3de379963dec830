#pragma once

#include <juce_graphics/juce_graphics.h>

struct DisplayTelemetry;

// The tempo geometry that the hero's displays share. Everything is in the hero's design units
// (1100 x 434, y down); the editor scales its whole content, so nothing here rescales.
namespace quill
{
namespace heroArc
{
inline const juce::Point<float> centre{550.0f, 356.0f};
inline constexpr float radius = 258.0f;
// One octave of tempo either side of the reference spans this many radians of arc (76 degrees).
inline constexpr float octaveAngle = 1.32645f;
inline constexpr float topAngle = juce::MathConstants<float>::halfPi;
inline constexpr float slowEndAngle = topAngle + octaveAngle; // half the reference
inline constexpr float fastEndAngle = topAngle - octaveAngle; // twice the reference
} // namespace heroArc

// [message thread] The tempo the hero's displays play against, in BPM: the display block's
// reference tempo when it is a finite number above 1, else 120 (before any audio, and for a
// value no display can place).
float heroReferenceTempo(const DisplayTelemetry& display) noexcept;
float heroReferenceTempo(float referenceBpm) noexcept;

// The angle (radians, counter-clockwise from +x) at which a tempo sits on the hero's arc: the
// reference at the top, logarithmic in tempo, held to one octave either way. Both tempos count
// as at least 1 BPM; a tempo that is not a number sits at the slow end.
float tempoToArcAngle(float tempoBpm, float referenceBpm) noexcept;

// The point at that angle and that distance from the arc's centre.
juce::Point<float> arcPoint(float angle, float distance) noexcept;

// A polyline along the circle of the arc's radius plus `radiusOffset`, from one angle to the
// other, in at most 220 straight segments of at most 0.026 rad (at least 2); empty when the
// angles lie less than 0.0001 apart.
juce::Path arcPath(float angleFrom, float angleTo, float radiusOffset);
} // namespace quill
