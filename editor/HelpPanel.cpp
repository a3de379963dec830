/*
 * Places and draws the box that shows a hover help in full. layoutHelpPanel() wraps the text and
 * works out the bounds without touching a component; showHelp() stores that result and moves the
 * panel there, and paint() draws the stored text layout. The text and the layout given to
 * showHelp() must therefore belong together.
 */
#include "editor/HelpPanel.h"

#include "look/Palette.h"

#include <cmath>

namespace quill
{
namespace
{
constexpr int sidePadding = 9; // from the panel's side to the text column: the strip's inset
constexpr int topPadding = 7;
constexpr int bottomPadding = 7;
constexpr int stripClearance = 2; // the strip's bottom line stays in view
constexpr int keepClearGap = 4;
constexpr float corner = 4.0f;
} // namespace

HelpPanelLayout layoutHelpPanel(const juce::String& text, const juce::Font& font,
                                juce::Rectangle<int> strip, juce::Range<int> textColumn,
                                juce::Rectangle<int> keepClear, juce::Rectangle<int> area)
{
    HelpPanelLayout layout;
    const int columnWidth = std::max(textColumn.getLength(), 1);

    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setJustification(juce::Justification::topLeft);
    attributed.append(text, font, palette::textPrimary);
    layout.text.createLayout(attributed, static_cast<float>(columnWidth));

    // Rounded up so that the last line is not cut: 33.2 becomes 34, and the panel 34 + 7 + 7 = 48
    // high. The area's height caps the panel but not textArea, so an overlong text is clipped at
    // the bottom.
    const int textHeight = static_cast<int>(std::ceil(layout.text.getHeight()));
    const int height = std::min(textHeight + topPadding + bottomPadding, area.getHeight());
    const int left = textColumn.getStart() - sidePadding;
    const int width = columnWidth + 2 * sidePadding;

    // Risen from the strip; above what must stay in view where it would cover it, else below.
    auto bounds =
        juce::Rectangle<int>(left, strip.getBottom() - stripClearance - height, width, height);
    // An empty keepClear intersects nothing and leaves the panel at the strip. With a strip bottom
    // of 624 a panel 48 high spans 574 to 622; a control at 580 to 600 moves it to 528 to 576. If
    // neither side fits, it stays and covers the control.
    if (bounds.intersects(keepClear))
    {
        const auto above = bounds.withBottomY(keepClear.getY() - keepClearGap);
        const auto below = bounds.withY(keepClear.getBottom() + keepClearGap);
        if (area.contains(above))
            bounds = above;
        else if (area.contains(below))
            bounds = below;
    }
    layout.bounds = bounds.constrainedWithin(area);
    layout.textArea =
        juce::Rectangle<float>(static_cast<float>(sidePadding), static_cast<float>(topPadding),
                               static_cast<float>(columnWidth), static_cast<float>(textHeight));
    return layout;
}

HelpPanel::HelpPanel()
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false); // the strip's label holds the same help
}

void HelpPanel::showHelp(const juce::String& text, HelpPanelLayout newLayout)
{
    if (text.isEmpty())
    {
        hideHelp();
        return;
    }
    help = text;
    layout = std::move(newLayout);
    setBounds(layout.bounds);
    setVisible(true);
    // Needed when a new text gets the same bounds as the old one, since setBounds() and
    // setVisible() then change nothing.
    repaint();
}

void HelpPanel::hideHelp()
{
    setVisible(false);
    help.clear();
}

void HelpPanel::paint(juce::Graphics& g)
{
    // The strip's own look: its panel shade, its hairline, its text.
    const auto box = getLocalBounds().toFloat().reduced(0.5f);
    g.setGradientFill(juce::ColourGradient::vertical(palette::panel, 0.0f, palette::backgroundDeep,
                                                     static_cast<float>(getHeight())));
    g.fillRoundedRectangle(box, corner);
    g.setColour(palette::hairline);
    g.drawRoundedRectangle(box, corner, 1.0f);
    layout.text.draw(g, layout.textArea);
}
} // namespace quill
