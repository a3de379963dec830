#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// A small button that shows an open frame with an arrow leaving its top-right corner: "open this
// in a window of its own". Message thread only.
class PopOutButton : public juce::Button
{
public:
    explicit PopOutButton(const juce::String& name); // the name is also its accessible title

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // Where the glyph's square sits in a button of this size: centred in the area 3 px in from
    // every edge, as large as that area's shorter side.
    static juce::Rectangle<float> glyphSquare(int width, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PopOutButton)
};
} // namespace quill
