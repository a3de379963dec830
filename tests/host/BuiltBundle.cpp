/*
 * Resolves at run time which plug-in bundle the host tests load.
 */
#include "tests/host/BuiltBundle.h"

#include <cstdlib>

juce::File builtBundle()
{
    // A variable set to nothing counts as unset.
    if (const char* path = std::getenv("QUILL_VST3_BUNDLE"); path != nullptr && *path != 0)
        return juce::File(path);
    return juce::File(QUILL_BUILT_VST3_BUNDLE);
}
