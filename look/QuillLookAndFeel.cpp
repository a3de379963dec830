/*
 * Paints buttons, switches, labels and call-out boxes in the dark palette, picks the fonts for
 * several of them, and loads the colours that other JUCE widgets look up by id. The constructor
 * gathers the shared pictures and fonts and then installs the colours; after that JUCE calls the
 * draw methods while it paints. Each draw method works from the component's current state, the
 * palette and the shared geometry helpers, and keeps nothing between paints. The one exception is
 * the call-out shadow, which is cached in an image the box passes in.
 */
#include "look/QuillLookAndFeel.h"

#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"

namespace quill
{
namespace
{
// The knob body picture, decoded anew on each call; null when it is missing or broken.
juce::Image decodeKnobPicture()
{
    int size = 0;
    const char* data = findEmbeddedFile("knob-body.png", size);
    // The size test also stops a negative value before the cast to size_t, where -1 would turn
    // into an enormous length.
    if (data == nullptr || size <= 4)
        return {};
    const auto decoded = juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
    if (!decoded.isValid())
        return {};
    // The decoder may return a platform image type; the conversion gives a picture whose pixels
    // sit in ordinary memory.
    return juce::SoftwareImageType().convert(decoded);
}

// These are defaults only: a colour set on a component itself still wins wherever the drawing code
// asks through findColour.
void setPaletteColours(juce::LookAndFeel& lf)
{
    const auto transparent = juce::Colours::transparentBlack;
    // The cast picks the 8-bit overload of withAlpha rather than the float one. 0x4c is 76, and 76
    // / 255 is about 30%; 0x38 below is 56, about 22%.
    const auto accentAt30 = palette::accent.withAlpha(static_cast<juce::uint8>(0x4c));
    const auto accentAt22 = palette::accent.withAlpha(static_cast<juce::uint8>(0x38));

    // Ids left out of this table keep what LookAndFeel_V4 gave them.
    // Slider::rotarySliderFillColourId is one of them, so a knob without its own fill colour shows
    // JUCE's default.
    const std::pair<int, juce::Colour> colours[] = {
        {juce::ResizableWindow::backgroundColourId, palette::background},
        {juce::Label::textColourId, palette::textPrimary},
        {juce::Label::backgroundColourId, transparent},
        {juce::Slider::textBoxTextColourId, palette::textPrimary},
        {juce::Slider::textBoxBackgroundColourId, transparent},
        {juce::Slider::textBoxOutlineColourId, transparent},
        {juce::Slider::textBoxHighlightColourId, accentAt30},
        {juce::ComboBox::backgroundColourId, palette::field},
        {juce::ComboBox::textColourId, palette::textPrimary},
        {juce::ComboBox::outlineColourId, palette::outline},
        {juce::ComboBox::arrowColourId, palette::textDim},
        {juce::ComboBox::focusedOutlineColourId, palette::accent},
        {juce::PopupMenu::backgroundColourId, palette::surface},
        {juce::PopupMenu::textColourId, palette::textPrimary},
        {juce::PopupMenu::headerTextColourId, palette::textMuted},
        {juce::PopupMenu::highlightedBackgroundColourId, accentAt22},
        {juce::PopupMenu::highlightedTextColourId, palette::textPrimary},
        {juce::AlertWindow::backgroundColourId, palette::surface},
        {juce::AlertWindow::textColourId, palette::textPrimary},
        {juce::AlertWindow::outlineColourId, palette::outline},
        {juce::TextButton::buttonColourId, palette::field},
        {juce::TextButton::buttonOnColourId, palette::accent},
        {juce::TextButton::textColourOffId, palette::textPrimary},
        {juce::TextButton::textColourOnId, palette::background},
        {juce::ToggleButton::textColourId, palette::textPrimary},
        {juce::ToggleButton::tickColourId, palette::accent},
        {juce::ToggleButton::tickDisabledColourId, palette::controlOff},
        {juce::ScrollBar::thumbColourId, palette::outline},
        {juce::ScrollBar::trackColourId, transparent},
        {juce::TextEditor::backgroundColourId, palette::field},
        {juce::TextEditor::textColourId, palette::textPrimary},
        {juce::TextEditor::outlineColourId, palette::outline},
        {juce::TextEditor::focusedOutlineColourId, palette::accent},
        {juce::TextEditor::highlightColourId, accentAt30},
        {juce::CaretComponent::caretColourId, palette::accent},
    };
    for (const auto& [id, colour] : colours)
        lf.setColour(id, colour);
}
} // namespace

// The knob body receives the decoding function itself, not a finished picture.
QuillLookAndFeel::QuillLookAndFeel() : knobBody(decodeKnobPicture)
{
    // This can be null or hold an invalid image; drawLinearSlider tests for both and then draws
    // the groove itself.
    heroPlate = sharedHeroPlate();
    fontBank = fonts::sharedBank();
    // The base class constructor has already filled in its own colour scheme by now, so the
    // palette overwrites it.
    setPaletteColours(*this);
}

QuillLookAndFeel::~QuillLookAndFeel() = default;

// The colour JUCE passes is ignored, so setting buttonColourId on a button does not change its
// face. The layers go down in order: face, light, lip, outline.
void QuillLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour&, bool highlighted, bool down)
{
    const bool enabled = button.isEnabled();
    const bool on = button.getToggleState();
    const auto r = outlineRect(button.getWidth(), button.getHeight());
    constexpr float corner = 4.0f;

    auto face = palette::surface;
    // A disabled button keeps the plain surface colour whether it is on or off. The held state is
    // tested before the hover state because a pressed button is normally hovered as well.
    if (enabled)
    {
        face = on ? palette::accent : palette::panel;
        if (down)
            face = face.brighter(0.16f);
        else if (highlighted)
            face = face.brighter(0.07f);
    }
    g.setColour(face);
    g.fillRoundedRectangle(r, corner);

    // A button that is off is lit from above and carries a bevel lip, which moves to the bottom
    // while it is held down.
    if (enabled && !on)
    {
        // On a button 24 high the light fades out between y = 0.5 and y = 22.5. Holding the button
        // down lowers its strength from 0.55 to 0.3.
        g.setGradientFill(juce::ColourGradient::vertical(
            palette::field.withAlpha(down ? 0.3f : 0.55f), 0.5f, juce::Colours::transparentBlack,
            static_cast<float>(button.getHeight()) - 1.5f));
        g.fillRoundedRectangle(r, corner);

        // The saved state undoes the clip at the end of this block; otherwise the outline below
        // would show only inside the 2-pixel strip.
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path lipStrip;
        lipStrip.addRectangle(down ? r.withTop(r.getBottom() - 2.0f) : r.withHeight(2.0f));
        g.reduceClipRegion(lipStrip);
        g.setColour(palette::rimShadow.withAlpha(highlighted ? 0.85f : 0.6f));
        // The whole rounded outline is stroked and the clip keeps one strip of it, so the lip
        // follows the curve of the corners.
        g.drawRoundedRectangle(r, corner, 1.2f);
    }

    // Passing true also counts focus held by a child component. Disabled comes first, so it hides
    // the focus colour.
    g.setColour(!enabled                        ? palette::controlOff
                : button.hasKeyboardFocus(true) ? palette::accent
                                                : palette::outline);
    g.drawRoundedRectangle(r, corner, 1.0f);
}

juce::Font QuillLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    if (isDeckControl(button))
        return fonts::regular(11.5f);
    // A button 20 high gets a 12-point font; one 30 high would get 18 and is held at 16.
    return fonts::regular(std::min(0.6f * static_cast<float>(buttonHeight), 16.0f));
}

void QuillLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    const auto id = on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // Only a colour set on the button itself is honoured. The fallbacks repeat the two text
    // entries of setPaletteColours, so changing the table alone does not change this text.
    auto colour = button.isColourSpecified(id) ? button.findColour(id)
                  : on                         ? palette::background
                                               : palette::textPrimary;
    if (!button.isEnabled())
        colour = palette::textMuted;

    g.setColour(colour);
    buttonTextGlyphs(getTextButtonFont(button, button.getHeight()), button.getButtonText(),
                     button.getWidth(), button.getHeight())
        .draw(g);
}

void QuillLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                        bool highlighted, bool)
{
    const bool enabled = button.isEnabled();
    const bool on = button.getToggleState();
    // The height and the on state fix all the switch's parts; the width matters only to the text.
    const auto parts = switchGeometry(static_cast<float>(button.getHeight()), on);
    constexpr float corner = 4.0f;

    g.setColour(enabled ? palette::groove : palette::surface);
    g.fillRoundedRectangle(parts.track, corner);
    g.setColour(enabled ? palette::hairline : palette::controlOff);
    g.drawRoundedRectangle(parts.track, corner, 1.0f);

    g.setGradientFill(juce::ColourGradient::vertical(
        enabled ? palette::steelLight : palette::steelMid, parts.thumb.getY(), palette::steelDark,
        parts.thumb.getBottom()));
    g.fillRoundedRectangle(parts.thumb, 2.0f);

    // Off, the indicator is a grip mark on the thumb; on, a lit bar in the track beside it.
    g.setColour(!enabled ? palette::steel.withAlpha(static_cast<juce::uint8>(0x66))
                : on     ? button.findColour(juce::ToggleButton::tickColourId)
                         : palette::steel);
    g.fillRect(parts.indicator);

    // This outline covers the one drawn earlier. Focus takes priority over hover, and a disabled
    // switch shows neither.
    if (enabled && (button.hasKeyboardFocus(true) || highlighted))
    {
        g.setColour(button.hasKeyboardFocus(true) ? palette::accent : palette::frost);
        g.drawRoundedRectangle(parts.track, corner, 1.0f);
    }

    g.setColour(enabled ? palette::textPrimary : palette::steelMid);
    g.setFont(fonts::regular(12.0f));
    // If the button is narrower than the start of its text, the width becomes 0 instead of
    // negative. Text that does not fit ends in an ellipsis.
    g.drawText(button.getButtonText(),
               juce::Rectangle<int>(parts.textLeft, 0,
                                    std::max(0, button.getWidth() - parts.textLeft),
                                    button.getHeight()),
               juce::Justification::centredLeft, true);
}

juce::Font QuillLookAndFeel::getAlertWindowTitleFont()
{
    return fonts::semiBold(17.0f);
}

juce::Font QuillLookAndFeel::getAlertWindowMessageFont()
{
    return fonts::regular(14.0f);
}

void QuillLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // The text editor that replaces the text while editing draws itself; a label never has a
    // background or an outline.
    if (label.isBeingEdited())
        return;

    // Disabled deck labels fade less than other disabled labels, which drop to 0.45.
    const float alpha = label.isEnabled() ? 1.0f : isDeckControl(label) ? 0.65f : 0.45f;
    const auto font = label.getFont();
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());

    g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
    g.setFont(font);
    // The line count is the number of whole font heights that fit: an area 40 high with a font 15
    // high allows 2 lines, and an area 12 high gives 0, raised to 1.
    g.drawFittedText(
        label.getText(), area, label.getJustificationType(),
        std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight())),
        label.getMinimumHorizontalScale());
}

juce::Font QuillLookAndFeel::getLabelFont(juce::Label& label)
{
    // Only the height of the label's font survives; its typeface and style are replaced. drawLabel
    // does not go through here but uses the label's own font.
    return fonts::regular(label.getFont().getHeight());
}

void QuillLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g,
                                                const juce::Path& path, juce::Image& cachedShadow)
{
    // The box clears the cached shadow whenever its outline changes.
    if (cachedShadow.isNull())
    {
        // The image is as large as the box, so the path's coordinates fit it unchanged. The last
        // argument clears it to transparent first.
        cachedShadow = juce::Image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics(cachedShadow);
        juce::DropShadow(palette::background.withAlpha(static_cast<juce::uint8>(0xbf)), 8, {0, 3})
            .drawForPath(shadowGraphics, path);
    }
    // JUCE draws images at the opacity of the current colour, so an opaque colour is needed here;
    // its hue does not tint the shadow.
    g.setColour(juce::Colours::black);
    g.drawImageAt(cachedShadow, 0, 0);

    g.setColour(palette::surface);
    g.fillPath(path);
}

int QuillLookAndFeel::getCallOutBoxBorderSize(const juce::CallOutBox&)
{
    return 8;
}

float QuillLookAndFeel::getCallOutBoxCornerSize(const juce::CallOutBox&)
{
    // JUCE rounds the outline path with this radius, and drawCallOutBoxBackground fills the path
    // as it comes.
    return 6.0f;
}
} // namespace quill
