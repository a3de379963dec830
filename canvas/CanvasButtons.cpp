#include "canvas/CanvasButtons.h"

#include "editor/Palette.h"

#include <algorithm>

namespace quill
{
PenShapeButton::PenShapeButton(int index, const juce::String& name)
    : juce::Button(name), penIndex(index)
{
    setComponentID(name);
    setTitle(name);
    setClickingTogglesState(true);
}

juce::Path PenShapeButton::glyphFor(int index, float w, float h)
{
    const float span = std::max(w - 10.0f, 0.0f);
    const float left = 5.0f;
    const float right = span + 5.0f;
    const float bottom = std::max(h - 8.0f, 0.0f) + 4.0f;
    const float top = 4.0f;

    juce::Path path;
    path.startNewSubPath(left, bottom);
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

    if (on)
        g.setColour(palette::drag.withAlpha(static_cast<juce::uint8>(0x38)));
    else if (highlighted)
        g.setColour(palette::textPrimary.withAlpha(down ? 0.16f : 0.08f));
    else if (down)
        g.setColour(palette::textPrimary.withAlpha(0.16f));
    if (on || highlighted || down)
        g.fillRoundedRectangle(bounds, 3.0f);

    g.setColour(on ? palette::drag
                   : (highlighted || down ? palette::textPrimary : palette::textDim));
    g.strokePath(
        glyphFor(penIndex, bounds.getWidth(), bounds.getHeight()),
        juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace quill
