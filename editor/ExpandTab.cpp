/*
 * Paints a toggle button as a tab whose look follows its toggle state. paintButton reads the state
 * once and hands it to the static geometry functions, so the rounded corners and the chevron
 * change together. Those functions depend only on size and state, not on a live button.
 */
#include "editor/ExpandTab.h"

#include "look/Fonts.h"
#include "look/Palette.h"

namespace quill
{
namespace
{
constexpr float cornerSize = 5.0f;
constexpr float textLeft = 12.0f;
constexpr float textRightReserve = 46.0f; // chevron and its margins
constexpr float chevronFromRight = 16.0f;
constexpr float chevronHalfWidth = 5.0f;
constexpr float chevronHalfHeight = 3.0f;
constexpr float textHeight = 11.5f;
} // namespace

ExpandTab::ExpandTab() : juce::Button("Edit motion")
{
    // JUCE then flips the state on a click by itself; an owner that flipped it again in onClick
    // would undo the click.
    setClickingTogglesState(true);
    setButtonText("EDIT MOTION");
    // A fixed tooltip: the text only says which way the tab goes.
    setTooltip("Open or close Motion, Sound and Output controls");
}

juce::Rectangle<float> ExpandTab::textArea(float width, float height)
{
    // The reserve is taken from the width, not from the right edge: at 120 px the text runs from
    // 12 to 86, and the chevron starts at 99. Under 46 px the area is empty.
    return {textLeft, 0.0f, std::max(0.0f, width - textRightReserve), height};
}

std::array<juce::Point<float>, 3> ExpandTab::chevronPoints(float width, float height, bool on)
{
    const float cx = width - chevronFromRight;
    const float cy = height / 2.0f;
    // y grows downwards, so d = 1 puts the tip below the ends. At 120 by 24 and off, the points
    // are (99, 9), (104, 15) and (109, 9).
    const float d = on ? -1.0f : 1.0f;
    return {juce::Point<float>(cx - chevronHalfWidth, cy - chevronHalfHeight * d),
            juce::Point<float>(cx, cy + chevronHalfHeight * d),
            juce::Point<float>(cx + chevronHalfWidth, cy - chevronHalfHeight * d)};
}

juce::Path ExpandTab::tabShape(float width, float height, bool on)
{
    juce::Path shape;
    // At most half of each side, so that two corners never overlap: a tab 8 px high gets corners
    // of 4.
    const float corner = std::min({cornerSize, width / 2.0f, height / 2.0f});
    // The flags run top left, top right, bottom left, bottom right.
    shape.addRoundedRectangle(0.0f, 0.0f, width, height, corner, corner, on, on, !on, !on);
    return shape;
}

void ExpandTab::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const bool on = getToggleState();

    const auto shape = tabShape(w, h, on);
    // A press wins over hovering, as both are usually true at once.
    const float fillAlpha = isButtonDown ? 0.1f : (isMouseOver ? 0.07f : 0.035f);
    g.setColour(juce::Colours::white.withAlpha(fillAlpha));
    g.fillPath(shape);
    g.setColour(palette::outline);
    g.strokePath(shape, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));

    const auto ink = (isMouseOver || isButtonDown) ? palette::textPrimary : palette::textDim;
    g.setColour(ink);
    g.setFont(fonts::regular(textHeight));
    g.drawText(getButtonText(), textArea(w, h), juce::Justification::centredLeft, true);

    const auto points = chevronPoints(w, h, on);
    juce::Path chevron;
    chevron.startNewSubPath(points[0]);
    chevron.lineTo(points[1]);
    chevron.lineTo(points[2]);
    g.strokePath(chevron, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}
} // namespace quill
