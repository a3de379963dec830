#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The parameters as a state or preset tree holds them: one "PARAM" child per parameter, with the
// parameter id in "id" and its plain value in "value". Plain functions of the tree, for whoever
// reads or rewrites a stored state.

// The parameter children's type and their two properties.
extern const juce::Identifier paramChildType;
extern const juce::Identifier paramIdKey;
extern const juce::Identifier paramValueKey;

// [any thread] The first child of `tree` whose "id" is the parameter id, or an invalid tree.
juce::ValueTree findParamChild(const juce::ValueTree& tree, const juce::String& parameterId);

// [any thread] That child's "value", or -1 when there is no such child or it has no value.
float getTreeParamValue(const juce::ValueTree& tree, const juce::String& parameterId);

// A parameter's default in its own units, snapped to a legal value; 0 for an unknown id.
float plainDefault(const juce::AudioProcessorValueTreeState& parameters,
                   const juce::String& parameterId);

// A parameter's plain value in a preset tree, or its default among `parameters` when the tree
// lacks it or holds something that is not a finite number.
float getPresetParamValue(const juce::AudioProcessorValueTreeState& parameters,
                          const juce::ValueTree& preset, const juce::String& parameterId);
