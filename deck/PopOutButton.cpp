/*
 * Draws a button's glyph from plain lines, all measured as shares of the square that glyphSquare
 * fits into the button, so the glyph scales with the button while its line thickness stays fixed.
 */
#include "deck/PopOutButton.h"

#include "look/Palette.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr float glyphThickness = 1.3f;
constexpr float frameGap = 0.45f; // the share of the side left open at the top-right corner
// Shorter than the open part of the frame's sides: with a side of 20 the frame's ends stop 11 px
// from the corner and the head's legs reach 7.6 px.
constexpr float arrowHead = 0.38f;
} // namespace

PopOutButton::PopOutButton(const juce::String& name) : juce::Button(name)
{
    setTitle(name);
}

juce::Rectangle<float> PopOutButton::glyphSquare(int width, int height)
{
    // Clamped so that a button under 6 px gives a square of side 0 rather than a negative one. A
    // 24 by 20 button leaves 18 by 14, so the side is 14 and the square starts at (5, 3).
    const float innerWidth = static_cast<float>(std::max(0, width - 6));
    const float innerHeight = static_cast<float>(std::max(0, height - 6));
    const float side = std::min(innerWidth, innerHeight);
    return {innerWidth / 2.0f + 3.0f - side / 2.0f, innerHeight / 2.0f + 3.0f - side / 2.0f, side,
            side};
}

void PopOutButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto square = glyphSquare(getWidth(), getHeight());
    const float x0 = square.getX();
    const float y0 = square.getY();
    const float s = square.getWidth();

    g.setColour((down || highlighted ? palette::textPrimary : palette::textDim)
                    .withAlpha(isEnabled() ? 1.0f : 0.4f));

    juce::Path frame;
    frame.startNewSubPath(x0 + frameGap * s, y0);
    frame.lineTo(x0, y0);
    frame.lineTo(x0, y0 + s);
    frame.lineTo(x0 + s, y0 + s);
    frame.lineTo(x0 + s, y0 + s - frameGap * s);
    g.strokePath(frame, juce::PathStrokeType(glyphThickness, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));

    const juce::Point<float> corner(x0 + s, y0);
    g.drawLine({square.getCentre(), corner}, glyphThickness);
    g.drawLine({corner, corner.translated(-arrowHead * s, 0.0f)}, glyphThickness);
    g.drawLine({corner, corner.translated(0.0f, arrowHead * s)}, glyphThickness);
}
} // namespace quill
