/*
 * Draws and lays out a one-line strip with two labels, the left for help, tempo field or warning,
 * the right for playback rate or the warning's hint. update and setHelpText store their input
 * first, then refresh picks help over status for the left label and has helpLine shorten it to the
 * label's text column. The flag helpCut carries the outcome to paintOverChildren, which draws the
 * chevron over the labels. While fieldValid is false, resized and setHelpText leave the left label
 * alone, so the warning stays until a valid snapshot arrives. Both the text measuring and the
 * chevron rely on labelFont and messageTextColumn.
 */
#include "editor/StatusStrip.h"

#include "canvas/CanvasPaintTexts.h"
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
// This gap and the chevron take 5 + 8 = 13 px of the 15 in moreSignWidth, and the rounded stroke
// reaches 0.7 px further. Widening either one needs a larger moreSignWidth, or a cut line leaves
// the sign too little room.
constexpr float signGap = 5.0f; // from the ellipsis to the chevron
constexpr float chevronWidth = 8.0f;
constexpr float chevronHeight = 4.5f;
const juce::String ellipsis = juce::String::fromUTF8("\u2026");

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
        label->setFont(labelFont());
        // A label may squeeze its text to make it fit. At scale 1 the drawn width matches what
        // helpLine measured and where the chevron is placed.
        label->setMinimumHorizontalScale(1.0f);
    }
    detailLabel.setJustificationType(juce::Justification::centredRight);

    addAndMakeVisible(messageLabel);
    addAndMakeVisible(detailLabel);
    // The second false covers the two labels, which would otherwise still catch the mouse.
    setInterceptsMouseClicks(false, false);
}

juce::Font StatusStrip::labelFont()
{
    return fonts::regular(labelFontHeight);
}

StatusStrip::HelpLine StatusStrip::helpLine(const juce::String& help, const juce::Font& font,
                                            float width)
{
    if (textWidth(font, help) <= width)
        return {help, false};

    // The longest start that leaves room for the ellipsis and the sign, then back to the end of
    // its last whole word.
    const float room = width - moreSignWidth - textWidth(font, ellipsis);
    // Binary search over character counts from 0 to the full length, with fits holding the largest
    // count that has passed. With 10 characters of which 6 fit, mid runs 5, 8, 6, 7 and fits ends
    // at 6. It stays 0 when not even one character fits, and the result is then the ellipsis
    // alone.
    int fits = 0;
    for (int lo = 0, hi = help.length(); lo <= hi;)
    {
        const int mid = (lo + hi) / 2;
        // Trailing blanks are left out of the measure because the returned text drops them too.
        if (textWidth(font, help.substring(0, mid).trimEnd()) <= room)
        {
            fits = mid;
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    auto start = help.substring(0, fits);
    // A blank right after the cut means the last word is whole and start stays as it is. Otherwise
    // start goes back to its last space: "Drag to move" with fits 9 gives "Drag to m", then "Drag
    // to". With no space to go back to, a long word stays cut at the character.
    if (fits < help.length() && !juce::CharacterFunctions::isWhitespace(help[fits]))
        if (const int space = start.lastIndexOfChar(' '); space > 0)
            start = start.substring(0, space);
    return {start.trimEnd() + ellipsis, true};
}

juce::Range<int> StatusStrip::messageTextColumn() const
{
    // The label insets its text by its border, so its bounds alone would be too wide to cut a help
    // to and would misplace the chevron.
    const auto text = messageLabel.getBorderSize().subtractedFrom(messageLabel.getBounds());
    return {text.getX(), text.getRight()};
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
    // A slow limit at or above the tempo is named first, even if the fast limit is wrong too. At
    // tempo 120, a slow limit of 125 gives "lower the slow limit" and one of 110 gives "raise the
    // fast limit".
    return snapshot.slowLimitBpm < snapshot.tempoBpm ? "raise the fast limit"
                                                     : "lower the slow limit";
}

void StatusStrip::update(const AnalysisSnapshot& snapshot)
{
    const bool wasValid = fieldValid;
    fieldValid = snapshot.limitsValid;

    if (fieldValid)
    {
        // Stored even while a help covers it, so refresh can bring it back as soon as the help is
        // cleared.
        statusText = fieldStatusText(snapshot);
        refresh();
        setLabel(detailLabel, juce::String(snapshot.playedRate, 3) + " x playback rate",
                 palette::textDim);
    }
    else
    {
        // The last valid status line stays in statusText for when the field recovers.
        helpCut = false;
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
    // Both old values must be read before setLabel overwrites the text. The strip draws the
    // chevron, not the label, so its area is repainted when the sign comes, goes or moves with the
    // line's end.
    const bool wasCut = helpCut;
    const auto shownBefore = messageLabel.getText();
    helpCut = false;
    if (hoverHelp.isNotEmpty())
    {
        // Not cut before the strip has a width to cut it to.
        const int width = messageTextColumn().getLength();
        const auto line = width > 0 ? helpLine(hoverHelp, labelFont(), static_cast<float>(width))
                                    : HelpLine{hoverHelp, false};
        helpCut = line.cut;
        setLabel(messageLabel, line.text, palette::textPrimary);
    }
    else
    {
        setLabel(messageLabel, statusText, palette::textDim);
    }
    // The sign follows the line's end.
    if (helpCut != wasCut || (helpCut && messageLabel.getText() != shownBefore))
        repaint(messageLabel.getBounds());
}

void StatusStrip::resized()
{
    const int height = std::max(getHeight(), 0);
    // A strip 1100 px wide has 1070 usable: the right label takes 224 at x 854 and the left one
    // 834 at x 8, 12 px apart. Below 672 usable the right label shrinks to a third.
    const int usable = std::max(0, getWidth() - leftMargin - rightMargin);
    const int detailWidth = std::min(usable / 3, detailMaxWidth);
    // The gap gives way when space runs out, so the left label's width cannot go negative: with 9
    // px usable, detail takes 3, the gap 6 and the message 0.
    const int gap = std::min(labelGap, usable - detailWidth);

    detailLabel.setBounds(leftMargin + usable - detailWidth, 0, detailWidth, height);
    messageLabel.setBounds(leftMargin, 0, usable - detailWidth - gap, height);
    if (fieldValid)
        refresh(); // a help is cut to the new width
}

void StatusStrip::paintOverChildren(juce::Graphics& g)
{
    if (!helpCut || !fieldValid)
        return;
    // A small chevron pointing up after the ellipsis: the rest shows above the strip.
    const float end = static_cast<float>(messageTextColumn().getStart()) +
                      textWidth(labelFont(), messageLabel.getText());
    const float x = end + signGap;
    const float y = static_cast<float>(getHeight()) / 2.0f;
    juce::Path chevron;
    // The y axis points down, so the middle point has the smaller y: in a strip 20 px high the
    // ends lie at 12.25 and the tip at 7.75.
    chevron.startNewSubPath(x, y + chevronHeight / 2.0f);
    chevron.lineTo(x + chevronWidth / 2.0f, y - chevronHeight / 2.0f);
    chevron.lineTo(x + chevronWidth, y + chevronHeight / 2.0f);
    g.setColour(palette::accent);
    g.strokePath(chevron, juce::PathStrokeType(1.4f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

void StatusStrip::drawBackground(juce::Graphics& g) const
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

    // The rules come last, so they lie on top of the alert panel. Capping the thickness at the
    // height keeps the bottom rule from starting above the strip when it is less than a pixel
    // high.
    const float line = std::min(h, 1.0f);
    g.setColour(palette::hairline.withAlpha(juce::uint8(153)));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, line));
    g.setColour(palette::steel.withAlpha(juce::uint8(56)));
    g.fillRect(juce::Rectangle<float>(0.0f, h - line, w, line));
}

void StatusStrip::paint(juce::Graphics& g)
{
    // The shading, the alert panel and the rules are kept in device pixels, opaque: a repaint of
    // a label copies them.
    const auto whole = getLocalBounds().toFloat();
    // drawBackground reads fieldValid, so pixels kept for the other state would show or lack the
    // alert panel wrongly. They are dropped before painting, and the state now drawn is noted.
    if (backgroundValid != fieldValid)
        background.clear();
    backgroundValid = fieldValid;
    background.paint(
        g, whole, [this](juce::Graphics& into) { drawBackground(into); }, whole);
}
} // namespace quill
