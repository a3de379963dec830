#include "panels/ModulePanel.h"

#include "editor/PanelDrawing.h"

namespace quill
{
ModulePanel::ModulePanel(juce::String titleText, juce::String subtitleText)
    : title(std::move(titleText)), subtitle(std::move(subtitleText))
{
    setName(title);
    setTitle(title);
    setDescription(subtitle);
    setInterceptsMouseClicks(false, true);
}

std::array<juce::Rectangle<int>, 2> ModulePanel::opaqueCore(juce::Rectangle<int> bounds)
{
    // The body is a rounded rectangle of corner 7 inset by half a pixel: from 1 px in it covers
    // every pixel, and from 8 px in it covers them up to 1 px from the other edge as well.
    constexpr int rim = 1;
    constexpr int corner = 8;
    return {bounds.reduced(rim, corner), bounds.reduced(corner, rim)};
}

void ModulePanel::paint(juce::Graphics& g)
{
    drawModulePanel(g, getLocalBounds(), title, subtitle);
}
} // namespace quill
