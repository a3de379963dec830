#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The host state (the chunk a DAW saves with its project) of QUILLSTREAM with one factory preset
// loaded, made by an instance of the processor in this process. VST3 gives a host no list of the
// plug-in's own presets, so a host that wants one plays it in through the state, as a DAW restores
// a project. Empty when the id is not a factory preset. Message thread.
std::optional<juce::MemoryBlock> factoryPresetState(int presetId);
