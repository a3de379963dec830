/*
 * Words and lays out one slider row. The constructor binds the slider to its parameter, keeps the
 * full value-to-text function and gives the box a shortened one. From then on a value change, a
 * new outside note or a lock ends in updateTexts, which rewrites the note line and the accessible
 * description together from the slider's value and the stored texts. The free functions hold the
 * wording rules and touch no component.
 */
#include "deck/ParamRow.h"

#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterTable.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr int sliderBandHeight = 34; // the track and the value box beside the name
constexpr int rowNoteHeight = 11;
constexpr int rowNameHeight = 16;
constexpr int defaultValueWidth = 100; // the value box's width unless the slider says otherwise
constexpr int valueBoxHeight = 16;
constexpr int rowAccessoryWidth = 64;

// The 0..1 parameters that the user types as percent.
bool readsPercent(const juce::String& parameterId)
{
    const auto* row = findParameterRow(parameterId.toRawUTF8());
    return row != nullptr && row->typedAsPercent;
}

juce::String before(const juce::String& text, const char* marker)
{
    const int at = text.indexOf(marker);
    return at < 0 ? text : text.substring(0, at);
}
} // namespace

juce::String shortValueText(const juce::String& valueText)
{
    return before(before(valueText, " ("), " / ").replace(" latency", "");
}

double percentFromTypedText(const juce::String& typed, double currentValue)
{
    const auto text = typed.trim();
    // JUCE reads a text without a number as 0, so without this test a lone "-" would drop the
    // parameter to 0.
    if (!text.containsAnyOf("0123456789"))
        return currentValue;
    return text.getDoubleValue() / 100.0;
}

DerivedNote deriveNote(const juce::String& valueText)
{
    // The slash is looked for first, so it wins over a parenthesis. In "62.0 % / boost" the marker
    // is at index 6 and the note starts 3 characters on, at 9.
    if (const int slash = valueText.indexOf(" / "); slash >= 0)
        return {valueText.substring(slash + 3), true};

    if (const int open = valueText.indexOf(" ("); open >= 0)
    {
        auto text = valueText.substring(open + 2);
        while (text.endsWithChar(')'))
            text = text.dropLastCharacters(1);
        return {text, true};
    }

    return {valueText.contains(" latency") ? "reported plugin latency" : "", false};
}

ShownNote chooseShownNote(const juce::String& lockText, const juce::String& outsideNote,
                          juce::Colour outsideColour, const DerivedNote& derived)
{
    // An empty lock text counts as no lock, so a row locked without one still shows its other
    // notes.
    if (lockText.isNotEmpty())
        return {lockText, palette::rowLabel};
    if (outsideNote.isNotEmpty())
        return {outsideNote, outsideColour};
    return {derived.text, derived.isHint ? palette::rowLabelActive : palette::rowLabel};
}

juce::String rowDescription(const juce::String& name, const juce::String& valueText,
                            const juce::String& lockText, const juce::String& outsideNote)
{
    // A hint is not added, since the full value text already holds it.
    auto description = name + ": " + valueText;
    if (lockText.isNotEmpty())
        description << ". " << lockText;
    else if (outsideNote.isNotEmpty())
        description << ". " << outsideNote;
    return description;
}

ParamRow::ParamRow(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                   const juce::String& name)
    : labelText(name), noteColour(palette::alert)
{
    nameLabel.setText(name, juce::dontSendNotification);
    styleRowLabels(nameLabel, noteLabel);

    slider.getProperties().set(properties::deckControl, true);
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, defaultValueWidth, valueBoxHeight);

    addAndMakeVisible(nameLabel);
    addAndMakeVisible(noteLabel);
    addAndMakeVisible(slider);

    // Comes before the text functions are read and replaced below, as the row takes over the one
    // the attachment leaves on the slider.
    if (auto* parameter = state.getParameter(parameterId))
        attachment = std::make_unique<ParameterAttachment>(*parameter, slider);

    // The attachment's text is the parameter's own; the box shows its short form and the note
    // line the rest.
    parameterText = slider.textFromValueFunction;
    // parameterText has to be copied before this assignment: copied after it, the lambda would
    // call itself without end.
    slider.textFromValueFunction = [this](double value)
    { return shortValueText(parameterText ? parameterText(value) : juce::String(value, 2)); };
    if (readsPercent(parameterId))
        slider.valueFromTextFunction = [this](const juce::String& typed)
        { return percentFromTypedText(typed, slider.getValue()); };
    slider.onValueChange = [this] { updateTexts(); };

    // Swapping the functions does not rewrite the box, and no value change need follow soon, so
    // both texts are filled by hand.
    slider.updateText();
    updateTexts();
    slider.setTitle(name);
    // What the slider leaves (the name line) is the row's: no jump zone, and hover help still.
    setInterceptsMouseClicks(true, true);
}

ParamRow::~ParamRow() = default;

int ParamRow::getPreferredHeight() const
{
    return sliderBandHeight + rowNoteHeight;
}

void ParamRow::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int valueWidth =
        slider.getProperties().getWithDefault(properties::valueWidth, defaultValueWidth);
    // The band takes the height first and the note gets the rest: 45 px gives 34 and 11, 40 px
    // gives 34 and 6, 30 px gives 30 and none.
    const int band = std::min(height, sliderBandHeight);
    const int nameRoom = std::max(width - valueWidth, 0);
    const int nameLine = std::min(height, rowNameHeight);

    slider.setBounds(0, 0, width, band);
    // Over the slider's upper left, never over its value box.
    nameLabel.setBounds(0, 0, nameRoom, nameLine);
    // The slider's bounds run under the name, so the label and then the accessory are raised above
    // it; false leaves the keyboard focus alone.
    nameLabel.toFront(false);

    if (accessory != nullptr)
    {
        accessory->setBounds(
            accessoryBounds(labelTextWidth(nameLabel), nameRoom, accessoryWidth, nameLine));
        accessory->toFront(false);
    }

    noteLabel.setBounds(0, band, width, std::min(height - band, rowNoteHeight));
}

void ParamRow::setNote(const juce::String& text, juce::Colour colour)
{
    if (text == noteText && colour == noteColour)
        return;
    noteText = text;
    noteColour = colour;
    updateTexts();
}

void ParamRow::setLocked(bool locked, const juce::String& text)
{
    slider.setEnabled(!locked);
    // Cleared on unlocking whatever text was passed, since a non-empty lock text is what marks the
    // lock for updateTexts.
    lockText = locked ? text : juce::String();
    updateTexts();
}

void ParamRow::setAccessory(juce::Component& component)
{
    // Kept as a bare pointer that resized uses, so the component has to outlive the row's last
    // layout.
    accessory = &component;
    accessoryWidth = rowAccessoryWidth;
    addAndMakeVisible(component);
    // Adding a child does not lay the row out again, so the new control is placed here.
    resized();
}

juce::String ParamRow::valueText(double value) const
{
    // The full text, not the box's short form: deriveNote needs the part that shortValueText cuts
    // off.
    return parameterText ? parameterText(value) : juce::String();
}

void ParamRow::updateTexts()
{
    const auto text = valueText(slider.getValue());
    const auto derived = deriveNote(text);
    noteIsHint = derived.isHint;

    const auto shown = chooseShownNote(lockText, noteText, noteColour, derived);
    noteLabel.setText(shown.text, juce::dontSendNotification);
    noteLabel.setColour(juce::Label::textColourId, shown.colour);

    slider.setDescription(rowDescription(labelText, text, lockText, noteText));
}
} // namespace quill
