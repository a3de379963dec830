// Pictures for a person to look at: every factory preset's portrait as the library shows it, and
// every pack's strip at the sizes the library draws it. Each card is checked to show its
// portrait's line.

#include "presets/BankTable.h"
#include "presets/BrowserPreset.h"
#include "presets/PortraitDrawing.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Strip = std::vector<quill::MiniPortrait>;

// The strips as the browser builds them: valid factory previews, in library order, per pack.
std::map<juce::String, Strip> packStrips(const std::vector<quill::BrowserPreset>& entries)
{
    std::map<juce::String, Strip> strips;
    for (const auto& entry : entries)
        if (entry.factoryIndex >= 0 && entry.preview.valid)
            quill::addPortraitToStrip(strips[entry.pack], entry.preview.portrait);
    return strips;
}

void drawText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              const juce::Font& font, juce::Colour colour,
              juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour(colour);
    g.setFont(font);
    g.drawFittedText(text, area.toNearestInt(), justification, 1, 1.0f);
}

const juce::String separator = juce::String::fromUTF8("  \xc2\xb7  ");

constexpr int columns = 10;
constexpr float cellWidth = 172.0f;
constexpr float cellHeight = 92.0f;
constexpr float margin = 16.0f;

// The card's parts inside its cell: the title line, the pack line, the portrait and the footer.
struct CardParts
{
    juce::Rectangle<float> card, title, pack, portrait, footer;
};

CardParts cardParts(juce::Rectangle<float> cell)
{
    CardParts parts;
    parts.card = cell.reduced(4.0f);
    auto inner = parts.card.reduced(10.0f, 6.0f);
    parts.title = inner.removeFromTop(15.0f);
    parts.pack = inner.removeFromTop(11.0f);
    parts.footer = inner.removeFromBottom(13.0f);
    parts.portrait = inner.reduced(0.0f, 3.0f);
    return parts;
}

juce::Rectangle<float> cellAt(std::size_t i)
{
    const auto column = static_cast<float>(i % columns);
    const auto row = static_cast<float>(i / columns);
    return {margin + column * cellWidth, margin + 30.0f + row * cellHeight, cellWidth, cellHeight};
}

// One preset as a card: bank accent, name, pack, the portrait at the result row's thickness,
// intensity and cycle in the intensity colour, latency.
void paintCard(juce::Graphics& g, juce::Rectangle<float> cell, const quill::BrowserPreset& entry)
{
    auto [card, title, packLine, portrait, footer] = cardParts(cell);
    const auto& bank = quill::bankByName(entry.pack);
    g.setColour(quill::palette::surface);
    g.fillRoundedRectangle(card, 5.0f);
    g.setColour(quill::palette::outline);
    g.drawRoundedRectangle(card.reduced(0.5f), 5.0f, 1.0f);
    g.setColour(bank.colour.withAlpha(0.85f));
    g.fillRoundedRectangle(card.withWidth(3.0f).reduced(0.0f, 8.0f), 1.5f);

    drawText(g, juce::String(entry.factoryIndex + 1), title.removeFromRight(22.0f),
             quill::fonts::regular(9.0f), quill::palette::textMuted,
             juce::Justification::centredRight);
    drawText(g, entry.name, title, quill::fonts::semiBold(11.5f), quill::palette::textPrimary);
    drawText(g, entry.pack, packLine, quill::fonts::regular(9.0f), bank.colour.withAlpha(0.8f));

    quill::paintPortrait(g, portrait, entry.preview, 1.15f);

    const auto& p = entry.preview;
    const auto left =
        p.valid
            ? juce::String(
                  quill::intensityNames[static_cast<std::size_t>(std::clamp(p.intensity, 0, 4))]) +
                  "  /  " + p.cycleLabel
            : juce::String("PREVIEW UNAVAILABLE");
    drawText(g, quill::latencyText(p), footer.removeFromRight(60.0f), quill::fonts::regular(9.0f),
             quill::palette::textDim, juce::Justification::centredRight);
    drawText(g, left, footer, quill::fonts::semiBold(9.0f),
             p.valid ? quill::intensityColour(p.intensity) : quill::palette::textDim);
}

// One pack: name, family and blurb, then its strip as a pack button (32 x 28), as the centre
// title (58 x 44, active), in the portrait panel's collection row (22 x 16) and large.
void paintStripRow(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& pack,
                   const Strip& strip)
{
    const auto& bank = quill::bankByName(pack);
    g.setColour(quill::palette::panel);
    g.fillRoundedRectangle(row.reduced(2.0f), 4.0f);

    auto area = row.reduced(12.0f, 6.0f);
    auto text = area.removeFromLeft(380.0f);
    drawText(g, pack, text.removeFromTop(18.0f), quill::fonts::semiBold(13.0f), bank.colour);
    drawText(g,
             bank.family + separator + juce::String(static_cast<int>(strip.size())) + " portraits",
             text.removeFromTop(13.0f), quill::fonts::regular(9.5f), quill::palette::textMuted);
    drawText(g, bank.blurb, text, quill::fonts::regular(10.0f), quill::palette::textDim);

    const auto centreY = area.getCentreY();
    float x = area.getX();
    const auto place = [&](float w, float h, bool active)
    {
        quill::paintPortraitStrip(strip, g, {x, centreY - h * 0.5f, w, h}, bank.colour, active);
        x += w + 20.0f;
    };
    place(32.0f, 28.0f, false);
    place(32.0f, 28.0f, true);
    place(58.0f, 44.0f, true);
    place(22.0f, 16.0f, false);
    const float large = (area.getRight() - x - 20.0f) * 0.5f;
    place(large, 44.0f, false);
    place(large, 44.0f, true);
}
} // namespace

TEST(PortraitGallery, ShowsEveryFactoryPortraitAndEveryPackStrip)
{
    const auto fontBank = quill::fonts::sharedBank(); // one bank for the whole picture
    const auto entries = quill::buildLibraryEntries({});
    const auto strips = packStrips(entries);

    // Every pack shows something, and no strip holds more than 14 portraits.
    ASSERT_EQ(strips.size(), quill::factoryBanks().size());
    for (const auto& [pack, strip] : strips)
    {
        SCOPED_TRACE(pack);
        EXPECT_FALSE(strip.empty());
        EXPECT_LE(strip.size(), 14u);
    }

    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    const float stripRowHeight = 58.0f;
    const float width = margin * 2.0f + cellWidth * columns;
    const float portraitsBottom = margin + 30.0f + cellHeight * static_cast<float>(rows);
    const float height =
        portraitsBottom + 40.0f + stripRowHeight * static_cast<float>(strips.size()) + margin;
    constexpr float scale = 2.0f;

    juce::Image image(juce::Image::ARGB, juce::roundToInt(width * scale),
                      juce::roundToInt(height * scale), true);
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.fillAll(quill::palette::background);

        drawText(g, "MOTION PORTRAITS" + separator + "110 FACTORY PRESETS",
                 {margin + 4.0f, margin, 600.0f, 22.0f}, quill::fonts::semiBold(14.0f),
                 quill::palette::panelTitle);
        for (std::size_t i = 0; i < entries.size(); ++i)
            paintCard(g, cellAt(i), entries[i]);

        drawText(g, "PACK STRIPS", {margin + 4.0f, portraitsBottom + 12.0f, 600.0f, 22.0f},
                 quill::fonts::semiBold(14.0f), quill::palette::panelTitle);
        float y = portraitsBottom + 40.0f;
        for (const auto& bank : quill::factoryBanks())
        {
            const auto found = strips.find(bank.name);
            paintStripRow(g, {margin, y, width - 2.0f * margin, stripRowHeight}, bank.name,
                          found != strips.end() ? found->second : Strip{});
            y += stripRowHeight;
        }
    }
    EXPECT_TRUE(quill::testing::writeTestImage(image, "preset-portraits.png"));

    // Every card with a preview shows its portrait: a line (pixels more than 60 levels off the
    // card's face) across at least a third of the portrait's width.
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].preview.valid)
            continue;
        SCOPED_TRACE(entries[i].name);
        const auto portrait = (cardParts(cellAt(i)).portrait * scale).getSmallestIntegerContainer();
        int columnsWithLine = 0;
        for (int x = portrait.getX(); x < portrait.getRight(); ++x)
            if (quill::testing::countPixels(image, portrait.withX(x).withWidth(1),
                                            [](juce::Colour c) {
                                                return quill::testing::channelDifference(
                                                           c, quill::palette::surface) > 60;
                                            }) > 0)
                ++columnsWithLine;
        EXPECT_GT(3 * columnsWithLine, portrait.getWidth());
    }
}
