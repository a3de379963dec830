// The popup menu and combo box half of the look-and-feel: dark rounded menus with cyan highlight
// bars, tick bars, tracked section headers and thin chevrons; combo boxes with a deep face, a lit
// lower lip and a fine arrow.

#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"

namespace quill
{
namespace
{
// An open chevron through three points, as the submenu and combo box arrows are drawn.
void strokeChevron(juce::Graphics& g, juce::Point<float> a, juce::Point<float> tip,
                   juce::Point<float> b, float thickness)
{
    juce::Path chevron;
    chevron.startNewSubPath(a);
    chevron.lineTo(tip);
    chevron.lineTo(b);
    // Curved joints and rounded ends keep the tip and both arms soft at these small sizes.
    g.strokePath(chevron, {thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded});
}

// A darkening from the top edge down to `fadeEnd`, filled over the rounded body.
void fillTopShade(juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::uint8 alpha,
                  float fadeEnd)
{
    // The whole body is filled, but below fadeEnd the gradient is fully transparent. Both y values
    // count from the component's top edge, so the helper suits only bodies that start there.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::black.withAlpha(alpha), 0.5f,
                                                     juce::Colours::transparentBlack, fadeEnd));
    g.fillRoundedRectangle(r, corner);
}
} // namespace

void QuillLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // A menu window with an opaque background colour is opaque, and JUCE paints it white first:
    // the corners outside the rounded panel would show white. Give them the editor's colour.
    g.fillAll(palette::background);

    const auto r = outlineRect(width, height);
    g.setColour(palette::surface);
    g.fillRoundedRectangle(r, 4.0f);
    // 0x59 is 89, about 35% black at the top. The outline comes afterwards so that the shade does
    // not dim it.
    fillTopShade(g, r, 4.0f, 0x59, 10.5f);
    g.setColour(palette::outline);
    g.drawRoundedRectangle(r, 4.0f, 1.0f);
}

// The icon parameter is unnamed and unused, so an item's icon is not drawn.
void QuillLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted,
                                         bool isTicked, bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText, const juce::Drawable*,
                                         const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // For an item 8 high at y = 0 the divider starts at 0 + 4 - 1 = 3 and fills rows 3 and 4,
        // the exact middle. It stops 8 pixels short of either side.
        drawEtchedDivider(g,
                          {area.getX() + 8, area.getY() + area.getHeight() / 2 - 1,
                           std::max(0, area.getWidth() - 16), 2},
                          false);
        return;
    }

    // The layout is told whether a chevron and a shortcut exist, and the code below draws each
    // only if the layout has a place for it.
    const auto layout = popupItemLayout(area, hasSubMenu, shortcutKeyText.isNotEmpty());

    // An inactive item under the mouse gets no highlight bar.
    if (isHighlighted && isActive)
    {
        g.setColour(palette::accent.withAlpha(static_cast<juce::uint8>(0x38)));
        g.fillRoundedRectangle(layout.highlight.toFloat(), 2.0f);
    }

    // A colour supplied with the item wins over everything, even the inactive state.
    const auto colour = textColour != nullptr ? *textColour
                        : !isActive           ? palette::controlOff.brighter(0.35f)
                        : isHighlighted       ? palette::textPrimary
                                              : palette::textDim;

    if (isTicked)
    {
        const juce::Graphics::ScopedSaveState saved(g);
        g.setColour(isActive ? palette::accent : palette::controlOff);
        g.fillRect(layout.tick);
    }

    // This colour serves both the chevron and, further down, the item's text.
    g.setColour(colour);
    if (layout.chevron)
    {
        const auto c = *layout.chevron;
        // With its centre at (100, 11) the chevron runs from (98, 7.5) to the tip at (102, 11) and
        // back to (98, 14.5), pointing right.
        strokeChevron(g, {c.x - 2.0f, c.y - 3.5f}, c.translated(2.0f, 0.0f),
                      {c.x - 2.0f, c.y + 3.5f}, 1.3f);
    }

    g.setFont(getPopupMenuFont());
    if (!layout.shortcut.isEmpty())
    {
        // Leaving this block restores the item's colour; without that the text below would come
        // out in the shortcut's muted colour.
        const juce::Graphics::ScopedSaveState saved(g);
        g.setColour(palette::textMuted);
        g.drawText(shortcutKeyText, layout.shortcut, juce::Justification::centredRight, true);
    }
    g.drawText(text, layout.text, juce::Justification::centredLeft, true);
}

void QuillLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g,
                                                  const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    g.setColour(palette::textMuted);
    // The text sits 20 pixels in from the left and 4 down, so an area 22 high leaves 18 for it.
    // The limits keep a tiny area from giving a negative size.
    drawTrackedText(g, sectionName.toUpperCase(),
                    juce::Rectangle<int>(area.getX() + 20, area.getY() + 4,
                                         std::max(0, area.getWidth() - 20),
                                         std::max(0, area.getHeight() - 4))
                        .toFloat(),
                    TextStyle{8.0f, 2.0f, false}, juce::Justification::centredLeft);
}

juce::Font QuillLookAndFeel::getPopupMenuFont()
{
    return fonts::regular(11.5f);
}

void QuillLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                 int standardMenuItemHeight, int& idealWidth,
                                                 int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 8;
        return;
    }
    // Room for the tick column on the left and a sub-menu chevron clear of the text.
    idealWidth = popupItemIdealWidth(getPopupMenuFont().getStringWidthFloat(text));
    // 22 is a minimum: a standard height of 0 gives 22, and 30 stays 30.
    idealHeight = std::max(standardMenuItemHeight, 22);
}

// The pressed state and the button rectangle from JUCE are ignored; the arrow's place is worked
// out from the box size alone.
void QuillLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int,
                                    int, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    const auto r = outlineRect(width, height);
    constexpr float corner = 4.0f;

    g.setColour(enabled ? palette::backgroundDeep : palette::surface);
    g.fillRoundedRectangle(r, corner);
    // 0x80 is about 50% black, stronger than the shade on menus. Shade and lower lip go on before
    // the outline, which therefore stays clear.
    fillTopShade(g, r, corner, 0x80, 9.5f);
    fillBottomEdge(g, r, corner, palette::hairline.withAlpha(enabled ? 0.8f : 0.4f));

    // Disabled is tested before focus. The resting outline has an alpha of 0xb2, or 178 / 255,
    // about 70%.
    g.setColour(!enabled ? palette::controlOff
                : box.hasKeyboardFocus(true)
                    ? palette::accent
                    : palette::outline.withAlpha(static_cast<juce::uint8>(0xb2)));
    g.drawRoundedRectangle(r, corner, 1.0f);

    const auto c = comboBoxArrowCentre(width, height);
    g.setColour(enabled ? palette::textDim : palette::controlOff.brighter(0.3f));
    // Since y grows downwards, the middle point is the lowest and the arrow points down. It is 7
    // pixels wide and 3.85 high around its centre.
    strokeChevron(g, {c.x - 3.5f, c.y - 1.925f}, {c.x, c.y + 1.925f}, {c.x + 3.5f, c.y - 1.925f},
                  1.4f);
}

juce::Font QuillLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    if (isDeckControl(box))
        return fonts::regular(12.0f);
    // A box 18 high gets 15.3; one 20 high would get 17 and is held at 16.
    return fonts::regular(std::min(0.85f * static_cast<float>(box.getHeight()), 16.0f));
}

void QuillLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(comboBoxTextBounds(box.getWidth(), box.getHeight(), isDeckControl(box)));
    // drawLabel paints with the label's own font, so the font must be stored on the label here to
    // have an effect.
    label.setFont(getComboBoxFont(box));
}
} // namespace quill
