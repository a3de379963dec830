#include "editor/StatusStrip.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"

namespace quill
{
namespace
{
constexpr float labelFontHeight = 12.0f;
constexpr int leftMargin = 8;
constexpr int rightMargin = 22;
constexpr int detailMaxWidth = 224;
constexpr int labelGap = 12;

juce::String tempoText(double bpm)
{
    return juce::String(bpm, 1);
}

void setLabel(juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, colour);
}
} // namespace

StatusStrip::StatusStrip()
{
    for (auto* label : {&messageLabel, &detailLabel})
    {
        label->setFont(fonts::regular(labelFontHeight));
        label->setMinimumHorizontalScale(1.0f);
    }
    detailLabel.setJustificationType(juce::Justification::centredRight);

    addAndMakeVisible(messageLabel);
    addAndMakeVisible(detailLabel);
    setInterceptsMouseClicks(false, false);
}

juce::String StatusStrip::fieldStatusText(const AnalysisSnapshot& snapshot)
{
    return "Field " + tempoText(snapshot.slowLimitBpm) + juce::String::fromUTF8("\u2013") +
           tempoText(snapshot.fastLimitBpm) + " BPM  |  Reference " + tempoText(snapshot.tempoBpm) +
           "  |  " + juce::String(snapshot.stepCount) + " steps/cycle";
}

juce::String StatusStrip::warningText(const AnalysisSnapshot& snapshot)
{
    return "NO EFFECT - slow limit must be BELOW " + tempoText(snapshot.tempoBpm) +
           " and fast limit ABOVE it";
}

juce::String StatusStrip::warningHint(const AnalysisSnapshot& snapshot)
{
    return snapshot.slowLimitBpm < snapshot.tempoBpm ? "raise the fast limit"
                                                     : "lower the slow limit";
}

void StatusStrip::update(const AnalysisSnapshot& snapshot)
{
    const bool wasValid = fieldValid;
    fieldValid = snapshot.limitsValid;

    if (fieldValid)
    {
        statusText = fieldStatusText(snapshot);
        refresh();
        setLabel(detailLabel, juce::String(snapshot.playedRate, 3) + " x playback rate",
                 palette::textDim);
    }
    else
    {
        // The last valid status line stays in statusText for when the field recovers.
        setLabel(messageLabel, warningText(snapshot), palette::alert);
        setLabel(detailLabel, warningHint(snapshot), palette::alert);
    }

    if (fieldValid != wasValid)
        repaint(); // the red frame comes or goes
}

void StatusStrip::setHelpText(const juce::String& text)
{
    if (text == hoverHelp)
        return;
    hoverHelp = text;
    if (fieldValid)
        refresh();
}

void StatusStrip::refresh()
{
    if (hoverHelp.isNotEmpty())
        setLabel(messageLabel, hoverHelp, palette::textPrimary);
    else
        setLabel(messageLabel, statusText, palette::textDim);
}

void StatusStrip::resized()
{
    const int height = std::max(getHeight(), 0);
    const int usable = std::max(0, getWidth() - leftMargin - rightMargin);
    const int detailWidth = std::min(usable / 3, detailMaxWidth);
    const int gap = std::min(labelGap, usable - detailWidth);

    detailLabel.setBounds(leftMargin + usable - detailWidth, 0, detailWidth, height);
    messageLabel.setBounds(leftMargin, 0, usable - detailWidth - gap, height);
}

void StatusStrip::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const float w = area.getWidth();
    const float h = area.getHeight();

    g.setGradientFill(
        juce::ColourGradient::vertical(palette::panel, 0.0f, palette::backgroundDeep, h));
    g.fillRect(area);

    // A soft shadow under the top edge, gone by y 7.
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colours::black.withAlpha(juce::uint8(115)), 0.0f,
                                       juce::Colours::transparentBlack, 7.0f));
    g.fillRect(area);

    if (!fieldValid)
        drawAlertPanel(g, area);

    const float line = std::min(h, 1.0f);
    g.setColour(palette::hairline.withAlpha(juce::uint8(153)));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, line));
    g.setColour(palette::steel.withAlpha(juce::uint8(56)));
    g.fillRect(juce::Rectangle<float>(0.0f, h - line, w, line));
}
} // namespace quill
