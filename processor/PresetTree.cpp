/*
 * Finds parameter values in a stored tree by scanning its children, and decides what a missing
 * value reads as. getTreeParamValue reports the gap itself, while getPresetParamValue fills it
 * from plainDefault.
 */
#include "processor/PresetTree.h"

#include <algorithm>
#include <cmath>

const juce::Identifier paramChildType{"PARAM"};
const juce::Identifier paramIdKey{"id"};
const juce::Identifier paramValueKey{"value"};

juce::ValueTree findParamChild(const juce::ValueTree& tree, const juce::String& parameterId)
{
    // The result is a handle on the tree's own node, not a copy, so setting a property on it
    // changes the tree.
    for (const auto& child : tree)
        if (child.getProperty(paramIdKey).toString() == parameterId)
            return child;
    return {};
}

float getTreeParamValue(const juce::ValueTree& tree, const juce::String& parameterId)
{
    const auto child = findParamChild(tree, parameterId);
    // No row in the parameter table reaches below 0, so -1 cannot be mistaken for a legal value.
    if (!child.isValid() || !child.hasProperty(paramValueKey))
        return -1.0f;
    return static_cast<float>(child.getProperty(paramValueKey));
}

float plainDefault(const juce::AudioProcessorValueTreeState& parameters,
                   const juce::String& parameterId)
{
    const auto* parameter = parameters.getParameter(parameterId);
    if (parameter == nullptr)
        return 0.0f;
    const auto& range = parameter->getNormalisableRange();
    // JUCE keeps the default as 0..1; snapping removes the rounding error that converting it back
    // can leave.
    return range.snapToLegalValue(
        range.convertFrom0to1(std::clamp(parameter->getDefaultValue(), 0.0f, 1.0f)));
}

float getPresetParamValue(const juce::AudioProcessorValueTreeState& parameters,
                          const juce::ValueTree& preset, const juce::String& parameterId)
{
    const float fallback = plainDefault(parameters, parameterId);
    const auto child = findParamChild(preset, parameterId);
    if (!child.isValid() || !child.hasProperty(paramValueKey))
        return fallback;
    const auto value = static_cast<float>(child.getProperty(paramValueKey));
    return std::isfinite(value) ? value : fallback;
}
