// The preset browser's small buttons: the glyphs' geometry, how a library button places its
// parts and follows its state, the glyph colours, the family headings, and keeping a focused
// bank in view. Ends with a sheet of every state for a person to look at, each cell checked for
// the parts its state shows.

#include "presets/LibraryButtons.h"

#include "look/Palette.h"
#include "presets/BankTable.h"
#include "tests/presets/PresetBrowserTestKit.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quill::testing;
using Browser = quill::PresetBrowser;

namespace
{
// Each sub-path keeps its own vertices in drawing order, while closed counts the close commands
// over the whole path. A closing line adds no vertex, so a closed ten-cornered shape reads as ten
// points and closed == 1.
struct PathPoints
{
    std::vector<std::vector<juce::Point<float>>> subPaths;
    int closed = 0;
};

// Flattens a path made of straight lines into plain vectors that can be compared. Quadratic and
// cubic segments match no branch and leave no trace, so the point counts are complete only for
// shapes without curves.
PathPoints pointsOf(const juce::Path& path)
{
    PathPoints points;
    for (juce::Path::Iterator it(path); it.next();)
    {
        using Type = juce::Path::Iterator::PathElementType;
        // This must come before any lineTo of the same sub-path, because the lineTo branch appends
        // to subPaths.back(), which needs an entry to exist.
        if (it.elementType == Type::startNewSubPath)
            points.subPaths.push_back({{it.x1, it.y1}});
        else if (it.elementType == Type::lineTo)
            points.subPaths.back().push_back({it.x1, it.y1});
        else if (it.elementType == Type::closePath)
            ++points.closed;
    }
    return points;
}

// The leftmost and rightmost columns with any painted pixel in rows y0..y1 and columns x0..x1;
// {-1, -1} when none is painted.
std::pair<int, int> paintedColumns(const juce::Image& image, int x0, int x1, int y0, int y1)
{
    // -1 means nothing found yet. Columns are scanned left to right, so first is set once and last
    // is overwritten by each later painted column. The break leaves only the row loop, as one
    // painted pixel settles a column. Both ends of each range are inclusive, so callers pass width
    // - 1 or height - 1.
    int first = -1;
    int last = -1;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (!isClear(image, x, y))
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// Calls the button's own paintButton with the mouse state as arguments, so no real pointer is
// needed. The toggle state is still read from the button and must be set beforehand. The cast is
// unchecked: the argument has to be a LibraryButton.
juce::Image paintButton(juce::Button& button, bool highlighted, bool down)
{
    return paintInto(
        button.getWidth(), button.getHeight(),
        [&](juce::Graphics& g)
        { static_cast<Browser::LibraryButton&>(button).paintButton(g, highlighted, down); });
}

// The same direct painting for glyph buttons. Here too the toggled and enabled states come from
// the button itself, while hover and press are arguments.
juce::Image paintGlyph(Browser::GlyphButton& button, bool highlighted, bool down = false)
{
    return paintInto(button.getWidth(), button.getHeight(),
                     [&](juce::Graphics& g) { button.paintButton(g, highlighted, down); });
}

// Builds a bank's strip from the factory entries of that pack, leaving out those without a valid
// preview. The result is returned by value, and a button's portraits field takes its address, so
// the caller has to keep the vector alive for as long as the button paints.
std::vector<quill::MiniPortrait> stripOf(const juce::String& pack)
{
    std::vector<quill::MiniPortrait> strip;
    for (const auto& entry : factoryEntries())
        if (entry.pack == pack && entry.preview.valid)
            quill::addPortraitToStrip(strip, entry.preview.portrait);
    return strip;
}
} // namespace

TEST(LibraryButtons, StarPathHasTenPointsAlternatingBetweenTheTwoRadii)
{
    const auto points = pointsOf(quill::starPath(20.0f, 30.0f));
    ASSERT_EQ(points.subPaths.size(), 1u);
    // Five outer and five inner corners. The return to the first corner is made by the close
    // command counted below, not by an eleventh point.
    ASSERT_EQ(points.subPaths[0].size(), 10u);
    EXPECT_EQ(points.closed, 1);

    const auto& star = points.subPaths[0];
    EXPECT_NEAR(star[0].x, 20.0f, 1e-5f); // straight above the centre
    EXPECT_NEAR(star[0].y, 24.0f, 1e-5f);
    // Even indices lie on the outer radius of 6, odd ones on the inner radius of 2.8. Consecutive
    // points are 36 degrees apart, starting at -90, which is straight up because y grows
    // downwards.
    for (size_t i = 0; i < star.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto offset = star[i] - juce::Point<float>{20.0f, 30.0f};
        EXPECT_NEAR(offset.getDistanceFromOrigin(), i % 2 == 0 ? 6.0f : 2.8f, 1e-4f);
        const double angle = static_cast<double>(i) * juce::MathConstants<double>::pi / 5.0 -
                             juce::MathConstants<double>::halfPi;
        // atan2 answers within -pi..pi, so the expected angle is wrapped into the same range.
        // Point 9, for example, is at 9 * 36 - 90 = 234 degrees, which wraps to -126. No point
        // falls on 180 degrees itself, where the sign would be ambiguous.
        EXPECT_NEAR(std::atan2(offset.y, offset.x),
                    std::remainder(angle, juce::MathConstants<double>::twoPi), 1e-4);
    }
}

TEST(LibraryButtons, CrossPathIsTheTwoDiagonalsApart)
{
    // The rectangle is x, y, width, height, so its right edge is 2 + 8 = 10 and its bottom 3 + 6 =
    // 9. These small whole numbers are exact in a float, which lets the points be compared with ==
    // below.
    const auto points = pointsOf(quill::crossPath({2.0f, 3.0f, 8.0f, 6.0f}));
    ASSERT_EQ(points.subPaths.size(), 2u);
    EXPECT_EQ(points.closed, 0);
    using P = juce::Point<float>;
    EXPECT_EQ(points.subPaths[0], (std::vector<P>{{2.0f, 3.0f}, {10.0f, 9.0f}}));
    EXPECT_EQ(points.subPaths[1], (std::vector<P>{{10.0f, 3.0f}, {2.0f, 9.0f}}));
}

TEST(LibraryButtons, PlaceTitleAfterTheStripOnlyWhenThereIsOne)
{
    struct Case
    {
        int width, height;
        bool strip;
        juce::Rectangle<int> title, count;
        float middle; // the accent bar's and the strip's vertical centre
    };
    // In these cases the count starts 26 from the right edge and the title ends 32 from it. At
    // width 182 the title runs from 13 to 150, which is 137 wide; with a strip at width 176 it
    // runs from 50 to 144, which is 94. At width 40 the title would end at 8, left of its start,
    // so its width is held at 0 instead of going negative.
    for (const auto& c : {Case{182, 32, false, {13, 0, 137, 31}, {156, 0, 21, 32}, 16.0f},
                          Case{176, 40, true, {50, 0, 94, 39}, {150, 0, 21, 40}, 20.0f},
                          Case{40, 40, true, {50, 0, 0, 39}, {14, 0, 21, 40}, 20.0f},
                          Case{0, 0, false, {13, 0, 0, 0}, {-26, 0, 21, 0}, 0.5f}})
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        const auto g = quill::libraryButtonGeometry(c.width, c.height, c.strip);
        EXPECT_EQ(g.title, c.title);
        EXPECT_EQ(g.count, c.count);
        EXPECT_FLOAT_EQ(g.accentBar.getCentreY(), c.middle);
        EXPECT_FLOAT_EQ(g.strip.getCentreY(), c.middle);
        // withY(0) drops the vertical position, already covered by the centres above. What remains
        // is the same for every size: a 2 x 14 bar at x = 1 and a 32 x 28 strip at x = 9, the
        // latter even when the button has no strip.
        EXPECT_EQ(g.accentBar.withY(0.0f), (juce::Rectangle<float>{1.0f, 0.0f, 2.0f, 14.0f}));
        EXPECT_EQ(g.strip.withY(0.0f), (juce::Rectangle<float>{9.0f, 0.0f, 32.0f, 28.0f}));
        // The 0 x 0 case matters here: a ring inset from an empty button must not end up with a
        // negative width.
        EXPECT_GE(g.focusRing.getWidth(), 0.0f);
    }
}

TEST(LibraryButtons, ShowFaceAndAccentOnlyWhenToggled)
{
    Browser::LibraryButton button("Favorites");
    button.setSize(182, 32);
    button.count = 7;

    // Off and not under the mouse: only the title and the count.
    auto image = paintButton(button, false, false);
    EXPECT_TRUE(isClear(image, 5, 3));  // no face
    EXPECT_TRUE(isClear(image, 2, 16)); // no accent bar
    EXPECT_TRUE(isClear(image, 0, 16)); // no outline
    // The title's box is 13..150, and the search includes column 150 so that text spilling past
    // the box is caught. The few columns of slack on the left allow for the blank space before the
    // first letter.
    const auto [titleLeft, titleRight] = paintedColumns(image, 0, 150, 0, 31);
    EXPECT_GE(titleLeft, 13);
    EXPECT_LT(titleLeft, 17);
    EXPECT_LT(titleRight, 150);
    EXPECT_NE(paintedColumns(image, 156, 176, 0, 31).first, -1); // the count

    // Under the mouse: the face at half strength, still no accent.
    image = paintButton(button, true, false);
    // 0x80 is 128 of 255, about half. The second probe below sits where the accent bar would be,
    // so finding the plain half face there shows that hovering draws no bar.
    const auto halfFace = quill::palette::field.withAlpha(static_cast<juce::uint8>(0x80));
    EXPECT_TRUE(pixelIs(image, 5, 3, halfFace));
    EXPECT_TRUE(pixelIs(image, 2, 16, halfFace));

    // Toggled: the full face, its outline, and the accent bar in the library's orange.
    button.setToggleState(true, juce::dontSendNotification);
    image = paintButton(button, false, false);
    EXPECT_TRUE(pixelIs(image, 5, 3, quill::palette::field));
    // Column 90 of the top row is about the middle of the upper edge, away from the corners.
    EXPECT_TRUE(pixelIs(image, 90, 0, quill::palette::outline, 4));
    // The bar is blended at 0xe6, 230 of 255 or about 90 percent, over the face, so the expected
    // colour is that mix and not the pure accent. This button was given no colour of its own,
    // which is the case that falls back to the orange.
    EXPECT_TRUE(pixelIs(image, 2, 16,
                        quill::palette::field.overlaidWith(
                            quill::palette::hot.withAlpha(static_cast<juce::uint8>(0xe6)))));
}

TEST(LibraryButtons, BankButtonsDrawTheirStripEvenWhenItIsEmpty)
{
    const auto& bank = quill::bankByName("Groove Lab");
    for (const bool empty : {false, true})
    {
        SCOPED_TRACE(empty ? "empty strip" : "strip");
        // Declared before the button, so it is destroyed after it; the button holds only the
        // address. A pointer to an empty vector is not the same as a null pointer: it still marks
        // the button as having a strip.
        const auto strip = empty ? std::vector<quill::MiniPortrait>{} : stripOf("Groove Lab");
        Browser::LibraryButton button("Groove Lab");
        button.setSize(176, 40);
        button.portraits = &strip;
        button.colour = bank.colour;

        const auto image = paintButton(button, false, false);
        // The strip's box spans 9..41, the title starts at 50.
        const auto [stripLeft, stripRight] = paintedColumns(image, 0, 45, 0, 39);
        // The strip's right edge at 41 is exclusive, so its last painted column is 40. The search
        // stops at 45, short of the title.
        EXPECT_EQ(stripLeft, 9);
        EXPECT_EQ(stripRight, 40);
        const auto [titleLeft, titleRight] = paintedColumns(image, 42, 140, 0, 39);
        EXPECT_GE(titleLeft, 50);
        EXPECT_LT(titleLeft, 54);
        // A structured binding has to name both values, and only the left one is checked here.
        juce::ignoreUnused(titleRight);

        // Toggled, the accent takes the bank's colour.
        button.setToggleState(true, juce::dontSendNotification);
        const auto toggled = paintButton(button, false, false);
        // Row 20 is the middle of the 40-high button, where the bar is centred.
        EXPECT_TRUE(pixelIs(toggled, 2, 20,
                            quill::palette::field.overlaidWith(
                                bank.colour.withAlpha(static_cast<juce::uint8>(0xe6)))));
    }
}

TEST(LibraryButtonsOnScreen, DrawTheFocusRingOnlyWithTheKeyboardFocus)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display to hold the keyboard focus";
    Browser::LibraryButton button("All presets");
    button.setBounds(10, 10, 182, 32);
    FocusWindow window;
    window.add(button);

    const auto ring = quill::palette::hot.withAlpha(static_cast<juce::uint8>(0xa6));
    // Checked first without focus, so that the match below can only come from the ring and not
    // from something already near that colour at this pixel.
    EXPECT_FALSE(closeTo(paintButton(button, false, false).getPixelAt(90, 1), ring, 30));
    // An ASSERT, because without the focus the next pixel check would say nothing about the ring.
    ASSERT_TRUE(window.focus(button));
    EXPECT_TRUE(pixelIs(paintButton(button, false, false), 90, 1, ring, 30));
}

TEST(LibraryButtons, ColourGlyphsByState)
{
    struct Case
    {
        bool enabled, toggled, highlighted;
        juce::Colour colour;
    };
    using namespace quill::palette;
    // The cases fix an order of precedence: disabled beats everything, then toggled, then the
    // mouse. Toggled and highlighted together therefore give favourite, and disabled gives
    // textMuted whatever else is set.
    for (const auto& c : {Case{true, false, false, textDim}, Case{true, false, true, textPrimary},
                          Case{true, true, false, favourite}, Case{true, true, true, favourite},
                          Case{false, true, false, textMuted}, Case{false, false, true, textMuted}})
    {
        SCOPED_TRACE(::testing::Message() << c.enabled << c.toggled << c.highlighted);
        EXPECT_EQ(quill::glyphColour(c.enabled, c.toggled, c.highlighted), c.colour);
    }
}

TEST(LibraryButtons, FillTheToggledStarAndMuteItWhenDisabled)
{
    quill::QuillLookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setSize(100, 100);
    Browser::GlyphButton star("FAVORITE", Browser::GlyphButton::starGlyph);
    // The component does not own its look-and-feel. It is declared before the star so that it
    // outlives it, and is detached again at the end of the test.
    star.setLookAndFeel(&lookAndFeel);
    star.setToggleable(true);
    star.setBounds(0, 0, 30, 26);
    parent.addAndMakeVisible(star);

    // The star's centre is inside its fill, and outside the outline drawn when it is off.
    const auto centre = [&](bool highlighted)
    { return paintGlyph(star, highlighted).getPixelAt(15, 13); };
    const auto off = centre(false);
    EXPECT_FALSE(closeTo(off, quill::palette::favourite, 20));

    star.setToggleState(true, juce::dontSendNotification);
    // Toggled, the look-and-feel's lit face sits behind the star.
    EXPECT_TRUE(closeTo(centre(false), quill::palette::favourite, 2))
        << centre(false).toDisplayString(true);

    // A disabled parent mutes it, toggled or not.
    parent.setEnabled(false);
    // Only the parent was disabled, and a component counts as disabled when its parent is. Passing
    // highlighted = true also shows that hovering does not brighten a muted star.
    EXPECT_TRUE(closeTo(centre(true), quill::palette::textMuted, 2));
    star.setToggleState(false, juce::dontSendNotification);
    // Toggled off, the disabled star goes back to an outline, so its centre no longer has the
    // muted fill.
    EXPECT_FALSE(closeTo(centre(false), quill::palette::textMuted, 2));
    star.setLookAndFeel(nullptr);
}

TEST(LibraryButtons, LightTheCrossUnderTheMouse)
{
    quill::QuillLookAndFeel lookAndFeel;
    Browser::GlyphButton cross("x", Browser::GlyphButton::crossGlyph);
    cross.setLookAndFeel(&lookAndFeel);
    cross.setSize(24, 24);
    // The diagonals cross at the button's centre.
    EXPECT_TRUE(
        closeTo(paintGlyph(cross, true).getPixelAt(12, 12), quill::palette::textPrimary, 3));
    EXPECT_TRUE(closeTo(paintGlyph(cross, false).getPixelAt(12, 12), quill::palette::textDim, 3));
    cross.setEnabled(false);
    EXPECT_TRUE(closeTo(paintGlyph(cross, true).getPixelAt(12, 12), quill::palette::textMuted, 3));
    cross.setLookAndFeel(nullptr);
}

TEST(LibraryButtons, PackHeadingDrawsItsDashAndLetsClicksThrough)
{
    // At 176 there is room for the dash and the family name. At 10 the heading ends inside the
    // dash, so only columns 6 to 9 of it can be checked.
    for (const int width : {176, 10})
    {
        SCOPED_TRACE(width);
        Browser::PackHeading heading("GROOVE");
        heading.setSize(width, 24);
        EXPECT_EQ(heading.getName(), "GROOVE");
        // Both start as true so that the checks pass only if the heading really reports false.
        bool self = true;
        bool children = true;
        heading.getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
        EXPECT_FALSE(children);

        const auto image = paintComponent(heading);
        const auto dash = quill::palette::outline.withAlpha(static_cast<juce::uint8>(0xb2));
        for (int x = 6; x < std::min(width, 12); ++x)
            EXPECT_TRUE(pixelIs(image, x, 12, dash));
        // Column 5 is just left of the dash and row 11 just above it, which pins down where it
        // begins.
        EXPECT_TRUE(isClear(image, 5, 12));
        EXPECT_TRUE(isClear(image, 8, 11));
        if (width > 16)
            EXPECT_NE(paintedColumns(image, 16, width - 1, 0, 23).first, -1); // the family
        else
            EXPECT_EQ(paintedColumns(image, 12, width - 1, 0, 23).first, -1);
    }
}

TEST(LibraryButtons, ViewTopMovesAsLittleAsShowsTheChild)
{
    struct Case
    {
        int viewTop, viewHeight, y, height;
        std::optional<int> top;
    };
    // An empty result means the view stays put, as for a child that fits exactly. A child above
    // gives its own top. A child below gives its bottom minus the view's height: 280 + 40 - 200 =
    // 120. The top edge is tested first, which shows with a child taller than the view: at 99 with
    // height 300 the answer is 99, not 199. If its top is not above the view, its bottom is
    // aligned: 10 + 40 - 30 = 20.
    for (const auto& c :
         {Case{100, 200, 120, 40, std::nullopt}, Case{100, 200, 100, 200, std::nullopt},
          Case{100, 200, 80, 40, 80}, Case{100, 200, 280, 40, 120}, Case{0, 30, 10, 40, 20},
          Case{100, 200, 99, 300, 99}})
    {
        SCOPED_TRACE(juce::String(c.y) + " in " + juce::String(c.viewTop));
        EXPECT_EQ(quill::viewTopToShow(c.viewTop, c.viewHeight, c.y, c.height), c.top);
    }
}

TEST(LibraryButtons, FocusScrollsABankIntoViewAndNothingOutsideTheList)
{
    BrowserFixture fixture;
    auto& viewport = presetParts::bankList(*fixture);
    const auto banks = presetParts::banks(*fixture);
    ASSERT_EQ(banks.size(), 14u);
    const int viewHeight = viewport.getViewHeight();
    ASSERT_EQ(viewHeight, 504 - 292);

    // The last bank lies below the view: its bottom meets the view's bottom.
    auto* last = banks.back();
    // Calling focusGained directly runs the scrolling without a window or real keyboard focus, so
    // this test needs no display.
    last->focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, last->getBottom() - viewHeight));

    // A bank that shows already moves nothing.
    auto* shown = banks[banks.size() - 2];
    shown->focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_EQ(viewport.getViewPositionY(), last->getBottom() - viewHeight);

    // The first bank lies above it now: its top meets the view's top.
    banks.front()->focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_EQ(viewport.getViewPositionY(), banks.front()->getY());

    // A collection button is in no viewport.
    viewport.setViewPosition(0, 100);
    presetParts::collection(*fixture, "All presets")
        .focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_EQ(viewport.getViewPositionY(), 100);
}

TEST(LibraryButtons, SheetShowsEveryState)
{
    quill::QuillLookAndFeel lookAndFeel;
    const auto& bank = quill::bankByName("Human Touch");
    const auto strip = stripOf("Human Touch");
    const std::vector<quill::MiniPortrait> emptyStrip;

    // The sheet is drawn in button units and enlarged by this factor, so it measures 2000 x 496
    // pixels. A cell has to hold the caption at the top and a part starting 18 down: the 40-high
    // buttons end at 58 of 62.
    constexpr int scale = 2;
    constexpr int cellWidth = 200;
    constexpr int cellHeight = 62;
    juce::Image sheet(juce::Image::ARGB, cellWidth * 5 * scale, cellHeight * 4 * scale, true);
    juce::Graphics g(sheet);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    // This background is also the reference for the checks below, which recognise a button without
    // a face by its matching the panel colour.
    g.fillAll(quill::palette::panel);

    // Paints one state at (x, y) of a cell, clipped to the component's size.
    const auto at = [&](int x, int y, juce::Component& c, auto&& paint)
    {
        // Restores the origin and clip when the lambda returns, so cells do not add up their
        // offsets. The clip is given relative to the new origin, which is why setOrigin comes
        // first.
        const juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x, y);
        g.reduceClipRegion(0, 0, c.getWidth(), c.getHeight());
        paint(g);
    };
    const auto caption = [&](int column, int row, const juce::String& text)
    {
        g.setColour(quill::palette::textMuted);
        g.setFont(quill::fonts::regular(9.0f));
        g.drawText(text, column * cellWidth + 10, row * cellHeight + 4, cellWidth - 20, 12,
                   juce::Justification::centredLeft);
    };

    struct State
    {
        const char* caption;
        bool toggled, highlighted, down;
    };
    // The order matters: the checks further down look up states by column and take column 0 to be
    // the one without a face.
    const State states[] = {{"off", false, false, false},
                            {"hover", false, true, false},
                            {"pressed", false, true, true},
                            {"toggled", true, false, false},
                            {"toggled, hover", true, true, false}};
    const auto libraryRow = [&](int row, const juce::String& text,
                                const std::vector<quill::MiniPortrait>* portraits, int height)
    {
        // One button serves the whole row and is repainted in each state. Null portraits make a
        // collection button, while any vector, even an empty one, makes a bank button in the
        // bank's colour.
        Browser::LibraryButton button(text);
        button.setSize(176, height);
        button.count = 8;
        button.portraits = portraits;
        button.colour = portraits != nullptr ? bank.colour : juce::Colour();
        for (int column = 0; column < 5; ++column)
        {
            const auto& s = states[column];
            button.setToggleState(s.toggled, juce::dontSendNotification);
            caption(column, row, s.caption);
            at(column * cellWidth + 10, row * cellHeight + 18, button,
               [&](juce::Graphics& gc) { button.paintButton(gc, s.highlighted, s.down); });
        }
    };
    libraryRow(0, "All presets", nullptr, 32);
    libraryRow(1, "Human Touch", &strip, 40);
    libraryRow(2, "Empty strip", &emptyStrip, 40);

    // Glyph buttons: off, hover, toggled, disabled, disabled and toggled; then the heading.
    juce::Component parent;
    Browser::GlyphButton star("FAVORITE", Browser::GlyphButton::starGlyph);
    Browser::GlyphButton cross("x", Browser::GlyphButton::crossGlyph);
    for (auto* button : {&star, &cross})
    {
        button->setLookAndFeel(&lookAndFeel);
        parent.addAndMakeVisible(*button);
    }
    star.setToggleable(true);
    star.setSize(30, 26);
    cross.setSize(24, 24);
    struct Glyph
    {
        Browser::GlyphButton* button;
        bool toggled, highlighted, enabled;
    };
    caption(0, 3, "star: off, hover, on, disabled, disabled on");
    caption(1, 3, "cross: off, hover, pressed, disabled");
    int x = 10;
    // Toggle and enabled states are set on the star before each painting, while the highlight is
    // passed in. The step of 36 leaves a gap of 6 after each 30-wide star, and starCell below
    // relies on the same step to find them again.
    for (const auto& s : {Glyph{&star, false, false, true}, Glyph{&star, false, true, true},
                          Glyph{&star, true, false, true}, Glyph{&star, false, false, false},
                          Glyph{&star, true, false, false}})
    {
        s.button->setToggleState(s.toggled, juce::dontSendNotification);
        s.button->setEnabled(s.enabled);
        at(x, 3 * cellHeight + 18, *s.button,
           [&](juce::Graphics& gc) { s.button->paintButton(gc, s.highlighted, false); });
        x += 36;
    }
    x = cellWidth + 10;
    // The fields are highlighted, down and enabled, in the order of the caption. The crosses are
    // 24 wide and 32 apart.
    for (const auto& [highlighted, down, enabled] :
         {std::tuple{false, false, true}, std::tuple{true, false, true},
          std::tuple{true, true, true}, std::tuple{false, false, false}})
    {
        cross.setEnabled(enabled);
        at(x, 3 * cellHeight + 18, cross,
           [&](juce::Graphics& gc) { cross.paintButton(gc, highlighted, down); });
        x += 32;
    }
    Browser::PackHeading heading("EXPRESSION");
    heading.setSize(176, 24);
    caption(2, 3, "pack heading");
    at(2 * cellWidth + 10, 3 * cellHeight + 18, heading,
       [&](juce::Graphics& gc) { heading.paint(gc); });

    // The look-and-feel is a local of this test, so the buttons let go of it before it is
    // destroyed.
    star.setLookAndFeel(nullptr);
    cross.setLookAndFeel(nullptr);
    // Written before the pixel checks, so the picture is there to look at when one of them fails.
    EXPECT_TRUE(writeTestImage(sheet, "preset-browser-buttons@2x.png"));

    // Each cell shows its state. An area of the sheet in the buttons' own units.
    const auto area = [&](int left, int top, int w, int h)
    { return juce::Rectangle<int>(left, top, w, h) * scale; };
    // Averages the area first and then compares, so a stray edge pixel counts for little.
    const auto level = [&](juce::Rectangle<int> r, juce::Colour c)
    { return channelDifference(quill::testing::averageColour(sheet, r), c); };
    // Of the bank's colour (a red well above green and blue), however dim.
    const auto pink = [](juce::Colour c)
    { return c.getRed() > c.getBlue() + 12 && c.getRed() > c.getGreen() + 12; };
    // One height per library row. These have to match the heights passed to libraryRow above,
    // since the accent bar is looked for around the middle of each button.
    const int heights[] = {32, 40, 40};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
        {
            SCOPED_TRACE(testing::Message() << "row " << row << " " << states[column].caption);
            const int left = column * cellWidth + 10, top = row * cellHeight + 18;
            const int height = heights[row];
            // The face: none when off (the sheet's panel within 2 levels), a lighter one in every
            // other state (at least 4 levels). Sampled in the gap between the strip and the title.
            const auto face = area(left + 44, top + 2, 4, 4);
            if (column == 0)
            {
                EXPECT_LE(level(face, quill::palette::panel), 2);
            }
            else
            {
                EXPECT_GE(level(face, quill::palette::panel), 4);
            }
            // The accent bar at the left edge, only when toggled: 40 levels off the face.
            const auto bar = area(left + 1, top + height / 2 - 3, 2, 6);
            // Columns 5 and 6 lie between the bar, which ends at 3, and the strip, which starts at
            // 9. Both samples sit on the same face, so their difference shows the bar alone,
            // whatever the state's face colour.
            const auto besideBar = area(left + 5, top + height / 2 - 3, 2, 6);
            const int barContrast =
                channelDifference(quill::testing::averageColour(sheet, bar),
                                  quill::testing::averageColour(sheet, besideBar));
            if (states[column].toggled)
            {
                EXPECT_GE(barContrast, 40);
            }
            else
            {
                EXPECT_LE(barContrast, 8);
            }
            // The bank's strip, in its colour, on the bank rows only (an empty strip too).
            const int stripInk =
                quill::testing::countPixels(sheet, area(left + 9, top, 32, height), pink);
            // The counted area begins at column 9, clear of the accent bar, whose orange could
            // also pass for the bank's colour. The counts are in sheet pixels, four to each square
            // unit of the button.
            if (row == 0)
            {
                EXPECT_EQ(stripInk, 0);
            }
            else
            {
                EXPECT_GT(stripInk, 40);
            }
        }

    // The glyphs: a disabled star has less light than the enabled one (at most two thirds of its
    // bright pixels).
    const auto glyphTop = 3 * cellHeight + 18;
    const auto starCell = [&](int k) { return area(10 + 36 * k, glyphTop, 30, 26); };
    const auto bright = [](juce::Colour c) { return c.getBrightness() > 0.55f; };
    const int enabledLight = quill::testing::countPixels(sheet, starCell(0), bright);
    // Makes sure there is a real star to compare with before the ratio is checked.
    EXPECT_GT(enabledLight, 20);
    // Cells 0 and 3 are both untoggled and not highlighted, so they differ only in being enabled.
    // Multiplying across avoids rounding from integer division: with 60 bright pixels enabled, 39
    // disabled passes (117 < 120) and 40 does not.
    EXPECT_LT(3 * quill::testing::countPixels(sheet, starCell(3), bright), 2 * enabledLight);
}
