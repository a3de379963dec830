#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuillstreamProcessor;

namespace quill
{
// The preset row of the header: the caption "Preset", the preset selector, the arrows that step
// through the factory presets and SAVE. This form knows the factory presets only; saving and
// the preset library are not offered yet (SAVE stays disabled). Message thread only.
class PresetBar : public juce::Component
{
public:
    explicit PresetBar(QuillstreamProcessor& processor);

    // Run after every successful preset load from the selector or the arrows.
    std::function<void()> onPresetLoaded;

    // Shows the processor's current preset ("Init" when there is none), with " *" while the
    // sound differs from it, and selects its entry. Touches nothing when that has not changed.
    void refreshPresetDisplay();

    // The selector's text for a preset name and whether the sound departed from it.
    static juce::String displayText(const juce::String& presetName, bool modified);

    void resized() override;

private:
    friend struct PresetBarTestAccess;

    void fillPresetMenu();
    void loadChosenPreset();
    void stepPreset(int delta);

    QuillstreamProcessor& processor;
    juce::Label presetLabel;
    juce::ComboBox selector;
    juce::TextButton saveButton{"SAVE"};
    juce::TextButton previousButton{"<"};
    juce::TextButton nextButton{">"};
    int lastChosenId = 0; // the arrows step from here while no entry is selected
    juce::String shownText;
    juce::String shownKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace quill
