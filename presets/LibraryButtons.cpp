/*
 * Computes the shapes, boxes and colours of the library's small buttons and paints the buttons
 * with them. The free functions take plain numbers and flags and touch no component; the paint
 * methods read the component's state, ask those functions and draw the result back to front, so
 * the order of the drawing calls matters. Keyboard focus follows the same split: focusGained
 * gathers the viewport's numbers and viewTopToShow decides whether to scroll.
 */
#include "presets/LibraryButtons.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "presets/PortraitDrawing.h"
#include "presets/PresetBrowser.h"

#include <algorithm>
#include <cmath>

namespace quill
{
juce::Path starPath(float cx, float cy)
{
    constexpr float outer = 6.0f;
    constexpr float inner = 2.8f;
    const auto pi = juce::MathConstants<float>::pi;

    juce::Path star;
    // Points are 36 degrees apart and start at -90, which is straight up because y grows
    // downwards. Even points take the outer radius and odd ones the inner: point 1 lies at -54
    // degrees on radius 2.8.
    for (int i = 0; i < 10; ++i)
    {
        const float r = i % 2 == 0 ? outer : inner;
        const float angle = static_cast<float>(i) * pi / 5.0f - pi / 2.0f;
        const juce::Point<float> p{cx + r * std::cos(angle), cy + r * std::sin(angle)};
        if (i == 0)
            star.startNewSubPath(p);
        else
            star.lineTo(p);
    }
    star.closeSubPath();
    return star;
}

juce::Path crossPath(juce::Rectangle<float> area)
{
    juce::Path cross;
    cross.startNewSubPath(area.getTopLeft());
    cross.lineTo(area.getBottomRight());
    // A new sub-path lifts the pen; a lineTo here would draw the right edge as well.
    cross.startNewSubPath(area.getTopRight());
    cross.lineTo(area.getBottomLeft());
    return cross;
}

LibraryButtonGeometry libraryButtonGeometry(int width, int height, bool hasStrip)
{
    // One pixel less than the size, because the face starts at 0.5: at width 150 it runs from 0.5
    // to 149.5, and its 1 px outline fills whole pixels from 0 to 150. The clamps keep a button
    // not yet laid out from getting negative sizes.
    const int w1 = std::max(0, width - 1);
    const int h1 = std::max(0, height - 1);
    const float fw = static_cast<float>(w1);
    const float fh = static_cast<float>(h1);
    // Half the full height once the button is at least 1 px high: at height 36, middle is 18 and
    // the accent bar spans 11 to 25.
    const float middle = fh * 0.5f + 0.5f;

    LibraryButtonGeometry g;
    g.face = {0.5f, 0.5f, fw, fh};
    g.accentBar = {1.0f, middle - 7.0f, 2.0f, 14.0f};
    g.strip = {9.0f, middle - 14.0f, 32.0f, 28.0f};
    g.focusRing = {1.5f, 1.5f, std::max(0.0f, fw - 2.0f), std::max(0.0f, fh - 2.0f)};

    // The strip ends at 41, so its title starts 9 px later. At width 200 the title then runs from
    // 50 to 168, which leaves 6 px before the count at 174.
    const int titleLeft = hasStrip ? 50 : 13;
    g.title = {titleLeft, 0, std::max(0, w1 - titleLeft - 31), h1};
    g.count = {width - 26, 0, 21, std::max(0, height)};
    return g;
}

float libraryButtonFaceAlpha(bool toggled, bool highlighted, bool down) noexcept
{
    if (toggled)
        return 1.0f;
    return highlighted || down ? 0.5f : 0.0f;
}

juce::Colour glyphColour(bool enabled, bool toggled, bool highlighted)
{
    if (!enabled)
        return palette::textMuted;
    if (toggled)
        return palette::favourite;
    return highlighted ? palette::textPrimary : palette::textDim;
}

std::optional<int> viewTopToShow(int viewTop, int viewHeight, int y, int height) noexcept
{
    // The top is tested first, so a child that sticks out at both ends is aligned by its top. For
    // a view showing 100 to 300, a child at 290 of height 36 ends at 326 and gives 126.
    if (y < viewTop)
        return y;
    if (y + height > viewTop + viewHeight)
        return y + height - viewHeight;
    return std::nullopt;
}

// PresetBrowser::LibraryButton -----------------------------------------------------------------

PresetBrowser::LibraryButton::LibraryButton(const juce::String& buttonText)
    : juce::TextButton(buttonText)
{
    // Declares an on/off state without letting a click flip it, which in JUCE takes
    // setClickingTogglesState; the toggle state has to be set from outside.
    setToggleable(true);
}

PresetBrowser::LibraryButton::~LibraryButton() = default;

void PresetBrowser::LibraryButton::focusGained(FocusChangeType cause)
{
    juce::TextButton::focusGained(cause);

    // Tabbing can reach a button that is scrolled out of sight, so the view follows the focus.
    // getY() is relative to the direct parent, so this holds only while the buttons are immediate
    // children of the viewport's content.
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr)
        return;
    if (const auto top = viewTopToShow(viewport->getViewPositionY(), viewport->getViewHeight(),
                                       getY(), getHeight()))
        viewport->setViewPosition(0, *top);
}

void PresetBrowser::LibraryButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool toggled = getToggleState();
    const auto geometry = libraryButtonGeometry(getWidth(), getHeight(), portraits != nullptr);

    if (const float alpha = libraryButtonFaceAlpha(toggled, highlighted, down); alpha > 0.0f)
    {
        g.setColour(palette::field.withAlpha(alpha));
        g.fillRoundedRectangle(geometry.face, 4.0f);
    }
    if (toggled)
    {
        g.setColour(palette::outline);
        g.drawRoundedRectangle(geometry.face, 4.0f, 1.0f);
        // Only a button with portraits has its own colour for the bar. The uint8 cast below picks
        // the 0 to 255 overload of withAlpha; a plain int would be ambiguous with the float one.
        const auto accent = portraits != nullptr ? colour : palette::hot;
        g.setColour(accent.withAlpha(static_cast<juce::uint8>(0xe6)));
        g.fillRoundedRectangle(geometry.accentBar, 1.0f);
    }
    if (portraits != nullptr)
        paintPortraitStrip(*portraits, g, geometry.strip, colour, toggled || highlighted);

    g.setColour(toggled ? palette::textPrimary : palette::textDim);
    g.setFont(toggled ? fonts::semiBold(12.0f) : fonts::regular(12.0f));
    g.drawText(getButtonText(), geometry.title, juce::Justification::centredLeft, true);

    g.setColour(palette::textDim);
    g.setFont(fonts::regular(10.0f));
    g.drawText(juce::String(count), geometry.count, juce::Justification::centred, true);

    if (hasKeyboardFocus(true))
    {
        g.setColour(palette::hot.withAlpha(static_cast<juce::uint8>(0xa6)));
        g.drawRoundedRectangle(geometry.focusRing, 3.0f, 1.0f);
    }
}

// PresetBrowser::GlyphButton -------------------------------------------------------------------

PresetBrowser::GlyphButton::GlyphButton(const juce::String& buttonText, int glyphKind)
    : juce::TextButton(buttonText), glyph(glyphKind)
{
}

PresetBrowser::GlyphButton::~GlyphButton() = default;

void PresetBrowser::GlyphButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool toggled = getToggleState();
    const bool enabled = isEnabled();
    // A disabled button gets no hover background, in keeping with glyphColour, which tests enabled
    // before anything else.
    getLookAndFeel().drawButtonBackground(g, *this,
                                          findColour(toggled ? buttonOnColourId : buttonColourId),
                                          highlighted && enabled, down);

    g.setColour(glyphColour(enabled, toggled, highlighted));
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Centres the 8 x 8 cross: in a 24 px wide button it starts at x = 8. The toggle state changes
    // its colour but not its shape, unlike the star below, which is filled when on and outlined
    // when off.
    if (glyph == crossGlyph)
    {
        g.strokePath(crossPath({(w - 8.0f) * 0.5f, (h - 8.0f) * 0.5f, 8.0f, 8.0f}),
                     juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered,
                                          juce::PathStrokeType::rounded));
        return;
    }
    const auto star = starPath(w * 0.5f, h * 0.5f);
    if (toggled)
        g.fillPath(star);
    else
        g.strokePath(star, juce::PathStrokeType(1.1f, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
}

// PresetBrowser::PackHeading -------------------------------------------------------------------

PresetBrowser::PackHeading::PackHeading(const juce::String& family) : juce::Component(family)
{
    // Clicks and wheel moves pass through to whatever lies behind the heading.
    setInterceptsMouseClicks(false, false);
}

PresetBrowser::PackHeading::~PackHeading() = default;

void PresetBrowser::PackHeading::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(palette::textMuted);
    // The component's name, set in the constructor, doubles as the text shown. It starts at 16, 4
    // px after the dash that fills 6 to 12.
    drawTrackedText(g, getName(), juce::Rectangle<int>(16, 0, std::max(0, w - 16), h).toFloat(),
                    TextStyle{8.0f, 2.0f}, juce::Justification::centredLeft);
    g.setColour(palette::outline.withAlpha(static_cast<juce::uint8>(0xb2)));
    g.fillRect(6, juce::roundToInt(static_cast<float>(h) * 0.5f), 6, 1);
}
} // namespace quill
