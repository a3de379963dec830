#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// Where the whole of a hover help goes when the status strip has to cut it: a box that rises from
// the strip's left part, its text in the strip's column and font, wrapped over as many lines as
// it needs. It keeps clear of what the user is looking at (the spot under the pointer, or the
// control with the keyboard focus): where it would cover that, it rises above it instead, or
// else goes below it. Pure geometry, so that tables test it.
struct HelpPanelLayout
{
    juce::Rectangle<int> bounds;     // in the coordinates of the area given
    juce::Rectangle<float> textArea; // in the panel's own coordinates
    juce::TextLayout text;
};

// strip: the status strip's bounds; textColumn: where its help text runs across (x, in the same
// coordinates); keepClear: what the panel must not cover; area: where it may go (the editor's
// content).
HelpPanelLayout layoutHelpPanel(const juce::String& text, const juce::Font& font,
                                juce::Rectangle<int> strip, juce::Range<int> textColumn,
                                juce::Rectangle<int> keepClear, juce::Rectangle<int> area);

// The whole of a hover help that the status strip has to cut, shown by the editor while the
// pointer (or the keyboard focus) rests: the strip's look grown upwards. It takes no clicks, so
// the pointer keeps reaching what lies beneath. Message thread only.
class HelpPanel : public juce::Component
{
public:
    HelpPanel();

    // Shows the text at the layout's place, or hides the panel for an empty text.
    void showHelp(const juce::String& text, HelpPanelLayout layout);
    void hideHelp();

    const juce::String& getHelp() const noexcept { return help; }
    const HelpPanelLayout& getLayout() const noexcept { return layout; }

    void paint(juce::Graphics& g) override;

private:
    juce::String help;
    HelpPanelLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpPanel)
};
} // namespace quill
