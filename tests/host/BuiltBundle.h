#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quill::testing
{
// The rate and block size the host tests play the bundle at.
inline constexpr double hostSampleRate = 48000.0;
inline constexpr int hostBlockSize = 512;
} // namespace quill::testing

// The bundle the build made, unless QUILL_VST3_BUNDLE names another (an installed copy, say).
inline juce::File builtBundle()
{
    if (const char* path = std::getenv("QUILL_VST3_BUNDLE"); path != nullptr && *path != 0)
        return juce::File(path);
    return juce::File(QUILL_BUILT_VST3_BUNDLE);
}
