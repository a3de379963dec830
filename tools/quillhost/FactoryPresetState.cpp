/*
 * Loads a factory preset into a temporary processor and returns the state it saves, after checking
 * the id against its count.
 */
#include "tools/quillhost/FactoryPresetState.h"

#include "processor/QuillstreamProcessor.h"

std::optional<juce::MemoryBlock> factoryPresetState(int presetId)
{
    QuillstreamProcessor processor;
    if (presetId < 0 || presetId >= processor.getNumFactoryPresets())
        return std::nullopt;

    processor.loadFactoryPreset(presetId);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}
