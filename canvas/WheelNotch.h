#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// One notch of a standard mouse wheel as the canvas counts it: each wheel handler divides its delta
// by this to get notches.
inline constexpr float wheelNotchDelta = 0.234375f;

// The wheel as the canvas reads it. JUCE 7 on X11 reports a notch of a stepped wheel as +-50/256,
// where the canvas expects wheelNotchDelta; such deltas (not smooth, exactly one X11 notch) become
// +-wheelNotchDelta. Smooth (trackpad) deltas and every other value pass unchanged. Every wheel
// handler of the canvas and its side widgets reads its deltas through this.
juce::MouseWheelDetails normaliseWheel(const juce::MouseWheelDetails& wheel) noexcept;
} // namespace quill
