#pragma once

#include "processor/QuillstreamProcessor.h"

// What the tests of the processor on a host's threads share.
namespace quill::testing
{
// The rate and block size the host's audio thread plays at.
inline constexpr double threadsSampleRate = 48000.0;
inline constexpr int threadsBlockSize = 256;

// A state given to the processor as a host's restore gives it.
inline void restore(QuillstreamProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
} // namespace quill::testing
