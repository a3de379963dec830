// The preset browser's right column: the selected entry's motion portrait in its box, with the
// entry's name under it. FAVORITE above it and the LOAD PRESET row below are child buttons.

#include "presets/PresetBrowser.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace quill
{
void PresetBrowser::paintMotionPortrait(juce::Graphics& g)
{
    // Pieces are taken from the top of the column and shrink to what is left.
    auto area = rightPanel.reduced(20, 14);
    const auto take = [&area](int height)
    { return area.removeFromTop(std::min(height, area.getHeight())); };

    const auto header = take(20);
    g.setColour(palette::textDim);
    drawTrackedText(g, "MOTION PORTRAIT",
                    header.withWidth(std::max(0, header.getWidth() - 80)).toFloat(),
                    TextStyle{8.0f, 2.0f}, juce::Justification::centredLeft);
    take(8);

    const auto box = take(std::clamp((rightPanel.getHeight() - 200) / 2, 90, 154)).toFloat();
    g.setGradientFill(juce::ColourGradient(palette::field, box.getTopLeft(),
                                           palette::backgroundDeep, box.getBottomRight(), false));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(palette::outline);
    g.drawRoundedRectangle(box.getX() + 0.5f, box.getY() + 0.5f,
                           std::max(0.0f, box.getWidth() - 1.0f),
                           std::max(0.0f, box.getHeight() - 1.0f), 4.0f, 1.0f);

    const auto* entry = selectedPreset();
    if (entry == nullptr)
    {
        g.setColour(palette::textDim);
        g.setFont(fonts::regular(12.0f));
        g.drawFittedText("Select a preset to explore its motion.",
                         area.withTrimmedTop(std::min(20, area.getHeight())),
                         juce::Justification::centredTop, 2);
        return;
    }

    paintPortrait(g, box.reduced(14.0f, 27.0f), entry->preview, 1.8f);
    take(12);
    g.setColour(palette::textPrimary);
    g.setFont(fonts::semiBold(17.0f));
    g.drawFittedText(entry->name, take(40), juce::Justification::topLeft, 2);
}
} // namespace quill
