#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// The bundle the build made, unless QUILL_VST3_BUNDLE names another (an installed copy, say).
inline juce::File builtBundle()
{
    if (const char* path = std::getenv("QUILL_VST3_BUNDLE"); path != nullptr && *path != 0)
        return juce::File(path);
    return juce::File(QUILL_BUILT_VST3_BUNDLE);
}
