/*
 * Draws a preset's details as a chain of pieces that all take their rectangles from one layout,
 * computed afresh on each call, so nothing is kept between paints. The box and grid come first
 * because the portrait is drawn over them. Control then leaves early at the first missing piece:
 * an empty box, no entry, or no room for the name. The helpers share the graphics context, so a
 * colour or font set for one text stays in force until the next one is set.
 */
#include "presets/PortraitPanel.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "presets/BankTable.h"
#include "presets/BrowserTexts.h"
#include "presets/PresetBrowserLayout.h"

namespace quill
{
namespace
{
// The header, the portrait's box with its grid of eighths, whose quarter lines are the stronger
// ones, and the FAST and SLOW labels. False when the box is squeezed to nothing: the panel then
// shows nothing more.
bool paintPortraitBox(juce::Graphics& g, const PortraitPanelLayout& l)
{
    const auto left = juce::Justification::centredLeft;
    g.setColour(palette::textDim);
    if (!l.header.isEmpty())
        drawTrackedText(g, "MOTION PORTRAIT", l.header.toFloat(), TextStyle{8.0f, 2.0f}, left);

    // A piece squeezed to nothing shows nothing: JUCE would still draw its text, outside.
    if (l.box.isEmpty())
        return false;

    const auto box = l.box.toFloat();
    g.setGradientFill(juce::ColourGradient(palette::field, box.getTopLeft(),
                                           palette::backgroundDeep, box.getBottomRight(), false));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(palette::outline);
    // Half a pixel in on each side, a 1 px stroke centred on the path covers whole pixels and
    // stays inside the box; the clamp keeps a box narrower than 1 px from giving a negative size.
    g.drawRoundedRectangle(box.getX() + 0.5f, box.getY() + 0.5f,
                           std::max(0.0f, box.getWidth() - 1.0f),
                           std::max(0.0f, box.getHeight() - 1.0f), 4.0f, 1.0f);
    const auto& plot = l.plot;
    if (plot.getHeight() > 0.0f)
    {
        for (int i = 1; i <= 7; ++i)
        {
            // Rounded to a whole pixel so that the 1 px line stays sharp: in a plot 90 wide
            // starting at 0, the first line falls at 11.25 and is drawn at 11.
            const auto x = static_cast<float>(
                juce::roundToInt(plot.getX() + static_cast<float>(i) * plot.getWidth() / 8.0f));
            // Even i are the quarters (2, 4, 6) and get the stronger alpha. The cast picks the
            // 8-bit overload of withAlpha; a plain int would be ambiguous with the float one.
            g.setColour(palette::outline.withAlpha(static_cast<juce::uint8>(i % 2 ? 0x40 : 0x99)));
            g.fillRect(x, plot.getY(), 1.0f, plot.getHeight());
        }
    }

    g.setColour(palette::textMuted);
    g.setFont(fonts::regular(9.0f));
    // Both labels take the same height, one from the top and one from the bottom: with 100 px,
    // SLOW trims 86 and keeps the last 14.
    const int labelHeight = std::min(14, l.labels.getHeight());
    if (labelHeight > 0 && l.labels.getWidth() > 0)
    {
        g.drawText("FAST", l.labels.withHeight(labelHeight), left, true);
        g.drawText("SLOW", l.labels.withTrimmedTop(l.labels.getHeight() - labelHeight), left, true);
    }
    return true;
}

// The invitation shown without a selection.
void paintInvitation(juce::Graphics& g, const PortraitPanelLayout& l)
{
    g.setColour(palette::textDim);
    g.setFont(fonts::regular(12.0f));
    if (!l.message.isEmpty())
        g.drawFittedText("Select a preset to explore its motion.", l.message,
                         juce::Justification::centredTop, 2);
}

// The collection row: the bank's strip and name, or the user's own presets. `strip` is the
// entry's bank strip, null when its bank has none.
void paintCollectionRow(juce::Graphics& g, const BrowserPreset& entry,
                        juce::Rectangle<int> collection, const std::vector<MiniPortrait>* strip)
{
    const auto left = juce::Justification::centredLeft;
    const bool factory = entry.factoryIndex >= 0;
    if (factory && !collection.isEmpty() && strip != nullptr && !strip->empty())
    {
        // Cuts from the by-value copy of the rectangle, so the name drawn later starts after the
        // strip and its gap: 200 px leave 170. Without a strip the name keeps the full width.
        const auto stripArea = collection.removeFromLeft(std::min(22, collection.getWidth()));
        // The box keeps its 22 by 16 size and is centred in the cut piece: a row 20 px high puts
        // it 2 px down.
        const juce::Rectangle<float> stripBox{
            static_cast<float>(stripArea.getX()) +
                static_cast<float>(stripArea.getWidth() - 22) * 0.5f,
            static_cast<float>(stripArea.getY()) +
                static_cast<float>(stripArea.getHeight() - 16) * 0.5f,
            22.0f, 16.0f};
        paintPortraitStrip(*strip, g, stripBox, bankByName(entry.pack).colour, false);
        collection.removeFromLeft(std::min(8, collection.getWidth()));
    }
    g.setColour(palette::textDim);
    g.setFont(fonts::regular(11.0f));
    if (!collection.isEmpty())
        g.drawText(factory ? entry.pack : juce::String("MY PRESETS"), collection, left, true);
}

// The intensity with the cycle, the latency, the description and the tags.
void paintEntryFacts(juce::Graphics& g, const BrowserPreset& entry, const PortraitPanelLayout& l)
{
    const auto& preview = entry.preview;
    const auto left = juce::Justification::centredLeft;
    g.setColour(preview.valid ? intensityColour(preview.intensity) : palette::textDim);
    g.setFont(fonts::semiBold(10.0f));
    g.drawText(preview.valid ? intensityNameOf(preview) + "  /  " + preview.cycleLabel
                             : juce::String("PREVIEW UNAVAILABLE"),
               l.intensity, left, true);
    g.setColour(palette::textDim);
    g.setFont(fonts::regular(10.0f));
    g.drawText("Latency " + latencyText(preview), l.latency, juce::Justification::centredRight,
               true);

    g.setFont(fonts::regular(12.0f));
    // The description keeps the dim colour set for the latency. A minimum scale of 1 stops JUCE
    // from squeezing the letters to fit.
    if (l.description.getHeight() > 20)
        g.drawFittedText(entry.description, l.description, juce::Justification::topLeft,
                         descriptionLineLimit(l.description.getHeight()), 1.0f);

    if (!l.tags.isEmpty())
    {
        g.setColour(palette::hot.withAlpha(static_cast<juce::uint8>(0xcc)));
        g.setFont(fonts::regular(10.0f));
        // Tags are separated by spaces, so "dark slow" shows as "dark  /  slow".
        g.drawFittedText(entry.tags.replace(" ", "  /  "), l.tags, juce::Justification::bottomLeft,
                         2, 1.0f);
    }
}
} // namespace

void paintPortraitPanel(juce::Graphics& g, juce::Rectangle<int> rightPanel, int loadTop,
                        const BrowserPreset* entry, const std::vector<MiniPortrait>* bankStrip)
{
    const auto l =
        layoutPortraitPanel(rightPanel, loadTop, entry != nullptr && entry->tags.isNotEmpty());
    if (!paintPortraitBox(g, l))
        return;
    // Tested after the box is painted, so the empty grid also shows without a selection.
    if (entry == nullptr)
    {
        paintInvitation(g, l);
        return;
    }

    paintPortrait(g, l.plot, entry->preview, 1.8f);
    if (l.name.isEmpty())
        return; // everything below it is empty too

    g.setColour(palette::textPrimary);
    g.setFont(fonts::semiBold(17.0f));
    g.drawFittedText(entry->name, l.name, juce::Justification::topLeft, 2);

    paintCollectionRow(g, *entry, l.collection, bankStrip);
    // An empty intensity row also drops the latency, description and tags.
    if (!l.intensity.isEmpty())
        paintEntryFacts(g, *entry, l);
}
} // namespace quill
