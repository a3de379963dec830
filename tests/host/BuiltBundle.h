#pragma once

#include <juce_core/juce_core.h>

namespace quill::testing
{
// The rate and block size the host tests play the bundle at.
inline constexpr double hostSampleRate = 48000.0;
inline constexpr int hostBlockSize = 512;
} // namespace quill::testing

// The bundle the build made, unless QUILL_VST3_BUNDLE names another (an installed copy, say).
juce::File builtBundle();
