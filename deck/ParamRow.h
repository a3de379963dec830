#pragma once

#include "deck/DeckRow.h"
#include "deck/DeckSlider.h"
#include "look/ParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quill
{
//==================================================================================================
// What a slider row says, worked out from the parameter's own value text (such as
// "0 ms (instant steps)", "62.0 % / boost" or "120 ms latency").

// The value box's short form: the value text cut before its first " (" and then before its
// first " / ", with every " latency" removed ("0 ms", "62.0 %", "120 ms").
juce::String shortValueText(const juce::String& valueText);

// What a typed percent means for the 0..1 parameters ("12.5" and "12.5 %" are 0.125): the text
// read as a number from its start, over 100, when it holds a digit at all; else the current value
// stays (a lone "-" or letters only). A text that starts with a letter and holds a digit reads as
// 0, as JUCE reads numbers.
double percentFromTypedText(const juce::String& typed, double currentValue);

// The note a value text carries by itself: what follows its " / " ("boost") or, without one, its
// " (" with the closing parentheses dropped ("instant steps"); both are hints. Otherwise
// "reported plugin latency" for a latency, else nothing; neither is a hint.
struct DerivedNote
{
    juce::String text;
    bool isHint = false;
};
DerivedNote deriveNote(const juce::String& valueText);

// The note line shown, first that applies: the lock text while locked (row label colour), the
// note set from outside (its own colour), a hint (the brighter row label colour), else the plain
// derived note (row label colour, maybe empty).
struct ShownNote
{
    juce::String text;
    juce::Colour colour;
};
ShownNote chooseShownNote(const juce::String& lockText, const juce::String& outsideNote,
                          juce::Colour outsideColour, const DerivedNote& derived);

// The slider's accessible description: "<name>: <value text>", then ". <lock text>" while locked,
// or else ". <outside note>" when one is set; never both.
juce::String rowDescription(const juce::String& name, const juce::String& valueText,
                            const juce::String& lockText, const juce::String& outsideNote);

//==================================================================================================
// A deck row for a continuous parameter: its name over a horizontal slider with an editable value
// box at the right, and a note line under it that explains the value, or carries a note the deck
// sets (what the drawing needs, a cap), or says why the row is locked. The slider's accessible
// description carries the same. Only the slider's track and value box (and an accessory) take a
// press; the rest of the row, its name line above all, is the row's own: a press there does
// nothing, and the pointer over it stands for the row (its hover help).
//
// Message thread only. The parameter reaches the slider through a ParameterAttachment, so
// every change is a host gesture.
class ParamRow : public DeckRow
{
public:
    // Binds the slider to the parameter `parameterId` of `state`; an id that names no parameter
    // leaves the slider unbound, its box showing the bare number.
    ParamRow(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
             const juce::String& name);
    ~ParamRow() override;

    void resized() override;
    int getPreferredHeight() const override; // 45: a 34 px slider band and an 11 px note

    // A note from outside, shown unless the row is locked; an empty text removes it. Setting the
    // note it already has changes nothing.
    void setNote(const juce::String& text, juce::Colour colour);
    // Disables the slider and shows `text` in the note line while locked.
    void setLocked(bool locked, const juce::String& text);
    // An extra control on the name line (the deck's AUTO toggle), at most 64 px wide. The row
    // shows it but does not own it.
    void setAccessory(juce::Component& component);

    DeckSlider slider;

private:
    juce::Component* accessory = nullptr;
    int accessoryWidth = 0;

public:
    juce::Label nameLabel;
    juce::Label noteLabel;

private:
    void updateTexts();
    juce::String valueText(double value) const; // the parameter's own, or empty unbound

    juce::String labelText;
    juce::String lockText;
    juce::String noteText;
    juce::Colour noteColour;
    std::function<juce::String(double)> parameterText; // the attachment's value-to-text
    bool noteIsHint = false;
    // Declared last: destroyed first, before the slider it drives.
    std::unique_ptr<ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParamRow)
};
} // namespace quill
