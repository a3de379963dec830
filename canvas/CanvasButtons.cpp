/*
 * Draws the canvas buttons whose faces are glyphs built from paths. For each of them a static
 * function works out the path from the width and height alone, and paintButton picks the colours
 * from the toggle, pointer and enabled state before drawing it. Nothing is cached, so a resized
 * button gets a fitting glyph at its next paint.
 */
#include "canvas/CanvasButtons.h"

#include "look/Palette.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr float buttonCornerSize = 3.0f;

// The faint face of the glyph buttons under the pointer and while pressed.
void fillHoverFace(juce::Graphics& g, juce::Rectangle<float> bounds, bool highlighted, bool down,
                   float downAlpha, float highlightAlpha)
{
    if (!highlighted && !down)
        return;
    // A pressed button is often highlighted as well; the pressed strength then wins.
    g.setColour(palette::textPrimary.withAlpha(down ? downAlpha : highlightAlpha));
    g.fillRoundedRectangle(bounds, buttonCornerSize);
}
} // namespace

//==================================================================================================
// ModeButton

bool ModeButton::showsPencil(const juce::String& buttonText)
{
    return buttonText == "FREE";
}

ModeButton::Pencil ModeButton::pencilFor(float w, float h)
{
    // Drawn with the tip at the origin and the pencil along +x, then turned an eighth of a turn
    // counter-clockwise on screen about its middle and centred on the button.
    const float size = 0.78f * std::min(w, h);
    // The shorter side sets all sizes. A 30 x 24 button gives a pencil 18.72 px long, with a
    // sharpened part of about 5.6 px and a half width of about 2.8 px.
    const float body = 0.3f * size;
    const float half = 0.15f * size;

    Pencil pencil;
    pencil.outline.startNewSubPath(0.0f, 0.0f);
    pencil.outline.lineTo(body, -half);
    pencil.outline.lineTo(size, -half);
    pencil.outline.lineTo(size, half);
    pencil.outline.lineTo(body, half);
    pencil.outline.closeSubPath();
    pencil.outline.startNewSubPath(body, -half); // where the sharpened part meets the body
    pencil.outline.lineTo(body, half);
    pencil.outline.startNewSubPath(0.82f * size, -half); // the ferrule
    pencil.outline.lineTo(0.82f * size, half);

    // The lead is half as wide to each side as the sharpened part at the same distance per unit of
    // length, a slope of 0.5 for both, so its sides lie exactly on the outline.
    pencil.lead.addTriangle(0.0f, 0.0f, 0.12f * size, -0.06f * size, 0.12f * size, 0.06f * size);

    // The order matters: the shift by half the length puts the pencil's middle at the origin, so
    // that the turn is about the middle. With a length of 18.72 the tip ends about 6.6 px left of
    // and below the button's centre.
    const auto placement = juce::AffineTransform::translation(-size / 2.0f, 0.0f)
                               .rotated(-juce::MathConstants<float>::pi / 4.0f)
                               .translated(w / 2.0f, h / 2.0f);
    // Both paths need the same placement, or the lead would leave the tip.
    pencil.outline.applyTransform(placement);
    pencil.lead.applyTransform(placement);
    return pencil;
}

void ModeButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The face comes from the look and feel in either case, so the pencil button matches its
    // neighbours that show text.
    auto& lf = getLookAndFeel();
    const bool on = getToggleState();
    lf.drawButtonBackground(
        g, *this,
        findColour(on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId),
        highlighted, down);

    if (!showsPencil(getButtonText()))
    {
        lf.drawButtonText(g, *this, highlighted, down);
        return;
    }

    // Dark on the lit face of a chosen mode, like the text it replaces.
    g.setColour(!isEnabled() ? palette::textMuted
                             : (on ? palette::background : palette::textPrimary));
    const auto pencil = pencilFor(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    g.strokePath(pencil.outline, juce::PathStrokeType(1.2f, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::rounded));
    g.fillPath(pencil.lead);
}

//==================================================================================================
// PenShapeButton

PenShapeButton::PenShapeButton(int index, const juce::String& name)
    : juce::Button(name), penIndex(index)
{
    setComponentID(name);
    setTitle(name);
    setClickingTogglesState(true);
}

juce::Path PenShapeButton::glyphFor(int index, float w, float h)
{
    // Below 10 px of width the span stays at 0 instead of turning negative, which would make the
    // curve run backwards. A 30 x 24 button gets a curve from (5, 20) to (25, 4).
    const float span = std::max(w - 10.0f, 0.0f);
    const float left = 5.0f;
    const float right = span + 5.0f;
    const float bottom = std::max(h - 8.0f, 0.0f) + 4.0f;
    const float top = 4.0f;

    juce::Path path;
    path.startNewSubPath(left, bottom);
    // On that button the arc's control point is (22, 20), which holds the curve low until near the
    // right side. The S has its two control points at x 15, one at the bottom and one at the top.
    // Any other index gives the straight line.
    if (index == 1) // leaves slowly, arrives steeply
        path.quadraticTo(right - 0.15f * span, bottom, right, top);
    else if (index == 2) // eased at both ends
        path.cubicTo(left + span / 2.0f, bottom, left + span / 2.0f, top, right, top);
    else
        path.lineTo(right, top);
    return path;
}

void PenShapeButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool on = getToggleState();

    // A chosen pen keeps its face whatever the pointer does.
    if (on)
    {
        // The cast picks the overload that takes 0 to 255, so 0x38 is 56 of 255, about 22 percent
        // opaque. The float overload used for the hover face takes 0 to 1.
        g.setColour(palette::drag.withAlpha(static_cast<juce::uint8>(0x38)));
        g.fillRoundedRectangle(bounds, buttonCornerSize);
    }
    else
    {
        fillHoverFace(g, bounds, highlighted, down, 0.16f, 0.08f);
    }

    g.setColour(on ? palette::drag
                   : (highlighted || down ? palette::textPrimary : palette::textDim));
    g.strokePath(
        glyphFor(penIndex, bounds.getWidth(), bounds.getHeight()),
        juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==================================================================================================
// CloseCrossButton

juce::Path CloseCrossButton::crossFor(float w, float h)
{
    // The arms are a fixed 4 px each way, so a larger button only adds room around the cross: on
    // 24 x 24 it runs from 8 to 16.
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    juce::Path cross;
    cross.startNewSubPath(cx - 4.0f, cy - 4.0f);
    cross.lineTo(cx + 4.0f, cy + 4.0f);
    // A new sub-path keeps the stroke from joining the end of the first diagonal to the start of
    // the second.
    cross.startNewSubPath(cx - 4.0f, cy + 4.0f);
    cross.lineTo(cx + 4.0f, cy - 4.0f);
    return cross;
}

void CloseCrossButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    fillHoverFace(g, bounds, highlighted, down, 0.18f, 0.1f);
    g.setColour(highlighted || down ? palette::textPrimary : palette::textDim);
    g.strokePath(crossFor(bounds.getWidth(), bounds.getHeight()), juce::PathStrokeType(1.4f));
}
} // namespace quill
