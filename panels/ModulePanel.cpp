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

void ModulePanel::paint(juce::Graphics& g)
{
    drawModulePanel(g, getLocalBounds(), title, subtitle);
}
} // namespace quill
