#pragma once

// Where the field arc's two ends sit, in radians: the slow end on the left, the fast end on the
// right (the arc's top is pi / 2).
namespace quill::testing
{
inline constexpr float slowEnd = 2.8972464f;
inline constexpr float fastEnd = 0.24434638f;
} // namespace quill::testing
