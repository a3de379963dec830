/*
 * Paints the etched, lit and shaded parts of panels straight into the given Graphics.
 * drawModulePanel is the largest piece: it layers body, top shade, inner line, outline, lip, text
 * and divider, reusing fillBottomEdge and drawEtchedDivider. Later layers cover earlier ones, so
 * their order matters. Clips are undone on leaving their scope, but colour and font changes made
 * outside such a scope stay in place for the caller.
 */
#include "look/PanelDrawing.h"

#include "look/ComponentProperties.h"
#include "look/Fonts.h"
#include "look/Palette.h"

namespace quill
{
bool isDeckControl(const juce::Component& component)
{
    // A component without the property counts as not being a deck control.
    return static_cast<bool>(
        component.getProperties().getWithDefault(properties::deckControl, false));
}

void drawEtchedDivider(juce::Graphics& g, juce::Rectangle<int> area, bool vertical)
{
    const auto r = area.toFloat();
    g.setColour(palette::groove);
    if (vertical)
        g.fillRect(r.getX(), r.getY(), 1.0f, r.getHeight());
    else
        g.fillRect(r.getX(), r.getY(), r.getWidth(), 1.0f);

    g.setColour(palette::hairline.withAlpha(static_cast<juce::uint8>(0x99)));
    if (vertical)
        g.fillRect(r.getX() + 1.0f, r.getY(), 1.0f, r.getHeight());
    else
        g.fillRect(r.getX(), r.getY() + 1.0f, r.getWidth(), 1.0f);
}

void fillBottomEdge(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                    juce::Colour colour)
{
    const juce::Graphics::ScopedSaveState saved(g);
    // The whole outline is drawn but clipped to the strip, so the lip follows the rounded corners.
    // An area ending at 99.5 has a strip from 97.5 to 99.5, which widens to the whole rows from 97
    // to 100 and so holds the full thickness of the bottom line.
    g.reduceClipRegion(
        juce::Rectangle<float>(area.getX(), area.getBottom() - 2.0f, area.getWidth(), 2.0f)
            .getSmallestIntegerContainer());
    g.setColour(colour);
    g.drawRoundedRectangle(area, cornerSize, 1.0f);
}

void drawAlertPanel(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(palette::alert.withAlpha(static_cast<juce::uint8>(0x29)));
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(palette::alert.withAlpha(static_cast<juce::uint8>(0x57)));
    // Half a pixel in, the 1 px stroke stays inside the filled area.
    g.drawRoundedRectangle(area.getX() + 0.5f, area.getY() + 0.5f,
                           std::max(0.0f, area.getWidth() - 1.0f),
                           std::max(0.0f, area.getHeight() - 1.0f), 2.0f, 1.0f);
}

void drawModulePanel(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                     const juce::String& caption)
{
    const auto x = static_cast<float>(bounds.getX());
    const auto y = static_cast<float>(bounds.getY());
    const auto w = static_cast<float>(bounds.getWidth());
    const auto h = static_cast<float>(bounds.getHeight());
    const juce::Rectangle<float> r(x + 0.5f, y + 0.5f, std::max(0.0f, w - 1.0f),
                                   std::max(0.0f, h - 1.0f));

    g.setGradientFill(juce::ColourGradient::vertical(palette::panelShadeTop, r.getY(),
                                                     palette::panelShadeBottom, r.getBottom()));
    g.fillRoundedRectangle(r, modulePanelCorner);

    {
        // The shade is clear 12 px below the top: filling only that band gives the same pixels
        // for a fraction of the cost on a tall panel.
        const juce::Graphics::ScopedSaveState saved(g);
        // The shade ends 12 px below the top of r; 13 px leaves one to spare, so the clip does not
        // cut it.
        g.reduceClipRegion(juce::Rectangle<float>(r.getX(), r.getY(), r.getWidth(), 13.0f)
                               .getSmallestIntegerContainer());
        g.setGradientFill(juce::ColourGradient::vertical(
            juce::Colours::black.withAlpha(static_cast<juce::uint8>(0xa6)), r.getY(),
            juce::Colours::transparentBlack, r.getY() + 12.0f));
        g.fillRoundedRectangle(r, modulePanelCorner);
    }

    // Lies 1 px inside the outline, with a corner 1 px smaller so that the two curves stay
    // parallel.
    g.setColour(palette::groove);
    g.drawRoundedRectangle(r.getX() + 1.0f, r.getY() + 1.0f, std::max(0.0f, r.getWidth() - 2.0f),
                           std::max(0.0f, r.getHeight() - 2.0f), modulePanelCorner - 1.0f, 1.0f);

    g.setGradientFill(juce::ColourGradient::vertical(
        palette::hairline.withAlpha(static_cast<juce::uint8>(0x99)), r.getY(),
        palette::steel.withAlpha(static_cast<juce::uint8>(0xa6)), r.getBottom()));
    g.drawRoundedRectangle(r, modulePanelCorner, 1.0f);

    fillBottomEdge(g, r, modulePanelCorner,
                   palette::steel.withAlpha(static_cast<juce::uint8>(0x80)));

    const float innerWidth = std::max(0.0f, w - 28.0f);
    const float innerHeight = std::max(0.0f, h - 28.0f);
    // The title takes its height first and the caption gets the rest: a panel 60 high has 32 px
    // inside, 18 for the title and 14 for the caption, while one 40 high has only 12, so the
    // caption is left out.
    const float titleHeight = std::min(innerHeight, 18.0f);
    g.setColour(palette::frost);
    drawTrackedText(g, title, {x + 14.0f, y + 14.0f, innerWidth, titleHeight},
                    TextStyle{12.0f, 2.3f, false}, juce::Justification::centredLeft);

    g.setColour(palette::panelTitle);
    g.setFont(fonts::regular(11.5f));
    const float captionHeight = std::min(innerHeight - titleHeight, 17.0f);
    if (captionHeight > 0.0f)
        g.drawText(
            caption,
            juce::Rectangle<float>(x + 14.0f, y + 14.0f + titleHeight, innerWidth, captionHeight),
            juce::Justification::centredLeft, true);

    // A full title and caption end at 14 + 18 + 17 = 49, so this fixed position is 4 px below
    // them.
    drawEtchedDivider(
        g, {bounds.getX() + 14, bounds.getY() + 53, std::max(0, bounds.getWidth() - 28), 2}, false);
}
} // namespace quill
