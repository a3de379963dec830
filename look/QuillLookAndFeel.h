#pragma once

#include "look/ComponentProperties.h"
#include "look/Fonts.h"
#include "look/KnobBody.h"
#include "look/SceneImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quill
{
// The editor's look: every standard JUCE widget drawn dark and etched, with the palette's
// colours, the font bank's fonts, the knob picture and the hero backdrop. The editor owns one and
// installs it on itself; menus and windows opened from the editor are handed it explicitly.
// Message thread only.
class QuillLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuillLookAndFeel();
    ~QuillLookAndFeel() override;

    // Buttons and switches.
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& ignored,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted,
                          bool down) override;

    // Alert windows draw as JUCE's do, with our colours and these fonts.
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    // Popup menus (combo box lists and the product menu alike). JUCE 7 calls the
    // ...WithOptions forms, which forward here.
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                   int standardMenuItemHeight, int& idealWidth,
                                   int& idealHeight) override;

    // Combo boxes.
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    // Labels.
    void drawLabel(juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont(juce::Label&) override;

    // Sliders and knobs.
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height,
                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                          juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;

    // Call-out boxes.
    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                  juce::Image& cachedShadow) override;
    int getCallOutBoxBorderSize(const juce::CallOutBox&) override;
    float getCallOutBoxCornerSize(const juce::CallOutBox&) override;

private:
    friend struct QuillLookAndFeelTestAccess; // tests swap the pictures for stand-ins

    // Released in reverse order: the font bank first, the knob body last.
    KnobBody knobBody;                     // the knob body picture, kept as the knobs show it
    std::shared_ptr<HeroPlate> heroPlate;  // the hero backdrop, which carries the MORPH track
    std::shared_ptr<fonts::Bank> fontBank; // held so the fonts stay cached while we live

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuillLookAndFeel)
};
} // namespace quill
