/*
 * Paints sliders and knobs into images through the look-and-feel and judges single pixels, and
 * checks the layouts and value boxes it gives them. Two rigs pair a look with its component and
 * turn a place along the track or sweep into pixel coordinates. The usual path is properties
 * first, then bounds, range and value, then a paint, then probes whose positions come from the
 * finished layout. The track rig asks the look for the layout each time, so a coordinate read
 * before the bounds are set would be wrong. Tables carry the variations, with a fresh component
 * for each row.
 */
#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "tests/look/QuillLookAndFeelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quill::testing;
namespace palette = quill::palette;
namespace props = quill::properties;

namespace
{
// A horizontal slider under the look-and-feel, without a value box, set up by the case.
struct LinearRig
{
    // Declared before the slider and so destroyed after it, since the slider refers to this look.
    quill::QuillLookAndFeel lf;
    juce::Slider slider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};

    LinearRig()
    {
        slider.setLookAndFeel(&lf);
        slider.setRange(0.0, 1.0);
    }
    // Detaches the look while both members still exist, so the slider holds no reference to a look
    // that is being destroyed.
    ~LinearRig() { slider.setLookAndFeel(nullptr); }

    // The track as the slider lays it out: left end, length and middle line.
    float x0() { return static_cast<float>(lf.getSliderLayout(slider).sliderBounds.getX()); }
    float width() { return static_cast<float>(lf.getSliderLayout(slider).sliderBounds.getWidth()); }
    int cy() { return lf.getSliderLayout(slider).sliderBounds.getCentreY(); }
    // The floor picks the pixel column that contains the point. On a track that starts at 12 and
    // is 216 wide, 0.25 gives 12 + 54 = 66, and 0.8 gives 184.8, so column 184.
    int xAt(double proportion)
    {
        return static_cast<int>(std::floor(x0() + width() * static_cast<float>(proportion)));
    }
    // Goes through the slider's own mapping, so a skewed or bipolar range lands where the slider
    // puts its thumb. On a range of -1 to 1 without skew, 0.9 is the proportion 0.95.
    int xOfValue(double value) { return xAt(slider.valueToProportionOfLength(value)); }
};

// The most opaque of the three pixels around x on row y: a thin line lands on one of them.
juce::Colour strongestNear(const juce::Image& image, int x, int y)
{
    // Compares alpha alone, with a strict greater-than, so the middle pixel wins a tie. It finds a
    // line only where the line is more opaque than what surrounds it.
    auto best = image.getPixelAt(x, y);
    for (const int dx : {-1, 1})
        if (image.getPixelAt(x + dx, y).getAlpha() > best.getAlpha())
            best = image.getPixelAt(x + dx, y);
    return best;
}

using PixelTest = std::function<bool(juce::Colour)>;
PixelTest is(juce::Colour expected, int tolerance = 3)
{
    // Captures by value, because the test is stored in a table and runs long after the arguments
    // are gone. A tolerance of 0 asks for an exact match; the default leaves room for rounding in
    // blended colours.
    return [=](juce::Colour c) { return closeTo(c, expected, tolerance); };
}
const PixelTest accent = looksAccent;
const PixelTest bright = [](juce::Colour c) { return c.getBrightness() > 0.6f; };
const PixelTest amber = looksAmber;
// Looks at alpha alone: a fully transparent pixel passes whatever its colour channels hold.
const PixelTest clear = [](juce::Colour c) { return c.getAlpha() == 0; };
const PixelTest notAmber = [](juce::Colour c) { return !looksAmber(c); };

// A probe: the pixel at this proportion of the track, this many pixels below its middle line.
struct Probe
{
    // A proportion of the track's length, not a slider value. The two agree in the table below
    // because the rig's range runs from 0 to 1 without skew.
    double along;
    // Negative rows lie above the middle line. The row also decides how the pixel is sampled, see
    // markRow.
    int dy;
    PixelTest test;
    const char* what;
};
} // namespace

TEST(QuillLookAndFeelSliders, EachHorizontalStyleDrawsItsOwnTrackAndFill)
{
    // The deck's fills are translucent and lie on the groove, so the expected colours are composed
    // the same way: accent at alpha 0xb8 (184 of 255, about 72 %) and amber at 0xd9 (217 of 255,
    // about 85 %). The uint8 casts pick the withAlpha overload that counts to 255; the float one
    // runs from 0 to 1.
    const auto groove = palette::groove;
    const auto grooveWithAccent = groove.overlaidWith(palette::accent.withAlpha(juce::uint8(0xb8)));
    const auto grooveWithAmber = groove.overlaidWith(palette::amber.withAlpha(juce::uint8(0xd9)));
    const auto backdrop = solidPicture(30, 12, juce::Colours::darkgrey);
    // Both a row and a switch: the loop below searches the neighbouring columns for probes on this
    // row, so a new probe at dy 7 is sampled that way too.
    constexpr int markRow = 7;

    const struct Case
    {
        const char* name;
        // Runs on a fresh rig before the bounds and the value are set, so it must not depend on
        // the slider's layout.
        std::function<void(LinearRig&)> setUp;
        double value;
        std::vector<Probe> probes;
    } cases[] = {
        {"hero without its backdrop draws its own groove",
         [](LinearRig& r)
         {
             r.slider.getProperties().set(props::heroMorphLinear, true);
             // An empty image stands for having no backdrop. The look must then draw the groove
             // itself, which the probe at 0.8, right of the thumb at 0.5, confirms.
             LookAndFeelAccess::useHeroBackdrop(r.lf, juce::Image());
         },
         0.5,
         {{0.25, 0, accent, "value bar"},
          {0.8, 0, is(palette::outline), "groove"},
          {0.5, 0, bright, "thumb line"}}},
        {"hero over its backdrop leaves the groove to the picture",
         [&](LinearRig& r)
         {
             r.slider.getProperties().set(props::heroMorphLinear, true);
             // With a picture in place the same spot must stay transparent: the slider paints its
             // value bar but no groove, or the picture's groove would be covered. The picture is
             // captured by reference and outlives the table.
             LookAndFeelAccess::useHeroBackdrop(r.lf, backdrop);
         },
         0.5,
         {{0.25, 0, accent, "value bar"}, {0.8, 0, clear, "no groove"}}},
        {"hero looks the same when disabled",
         [](LinearRig& r)
         {
             r.slider.getProperties().set(props::heroMorphLinear, true);
             r.slider.setEnabled(false);
         },
         0.5,
         {{0.25, 0, accent, "value bar"}}},
        {"deck",
         [](LinearRig& r) { r.slider.getProperties().set(props::deckControl, true); },
         0.5,
         {{0.25, -1, is(grooveWithAccent), "fill"},
          {0.8, -1, is(groove), "track"},
          {0.8, -2, is(groove), "track"}}},
        {"deck, disabled",
         [](LinearRig& r)
         {
             // A disabled deck fill is expected as plain steel, not as a blend with the groove
             // like the enabled one.
             r.slider.getProperties().set(props::deckControl, true);
             r.slider.setEnabled(false);
         },
         0.5,
         {{0.25, -1, is(palette::steel), "steel fill"}}},
        {"default",
         [](LinearRig&) {},
         0.5,
         {{0.25, -1, is(palette::accent, 0), "fill"},
          {0.8, -1, is(palette::backgroundDeep, 0), "track"},
          {0.5, 0, is(palette::textPrimary, 0), "thumb"}}},
        {"default, disabled",
         [](LinearRig& r) { r.slider.setEnabled(false); },
         0.5,
         {{0.25, -1, is(palette::controlOff.brighter(0.25f), 0), "fill"},
          {0.5, 0, is(palette::controlOff.darker(0.4f), 0), "thumb"}}},
        {"deck, extreme zone passed: accent to the mark, amber on to the thumb",
         [](LinearRig& r)
         {
             // The mark is at 0.8 and the thumb at 0.9, so 0.84 lies past the mark and short of
             // the thumb, where the fill must have changed to amber. At 0.5 it must still be
             // accent.
             r.slider.getProperties().set(props::deckControl, true);
             r.slider.getProperties().set(props::extremeFrom, 0.8);
         },
         0.9,
         {{0.5, -1, is(grooveWithAccent), "accent before the mark"},
          {0.84, -1, is(grooveWithAmber), "amber past the mark"},
          {0.8, markRow, amber, "mark"}}},
        {"deck, extreme zone not reached: only the mark",
         [](LinearRig& r)
         {
             // The value 0.5 stops short of the mark at 0.8, so 0.84 shows bare groove. The mark
             // itself is drawn all the same, as it shows where the zone begins and not whether it
             // is reached.
             r.slider.getProperties().set(props::deckControl, true);
             r.slider.getProperties().set(props::extremeFrom, 0.8);
         },
         0.5,
         {{0.3, -1, is(grooveWithAccent), "accent"},
          {0.84, -1, is(groove), "nothing past the thumb"},
          {0.8, markRow, amber, "mark"}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps one case's properties and images out of the next.
        LinearRig rig;
        c.setUp(rig);
        rig.slider.setBounds(0, 0, 240, 40);
        rig.slider.setValue(c.value, juce::dontSendNotification);
        const auto image = paintComponent(rig.slider);
        for (const auto& probe : c.probes)
        {
            // Asked for only now, when properties and bounds are final, because the layout depends
            // on both.
            const int x = rig.xAt(probe.along);
            const int y = rig.cy() + probe.dy;
            // The extreme mark is a thin line between two pixel columns.
            const auto pixel =
                probe.dy == markRow ? strongestNear(image, x, y) : image.getPixelAt(x, y);
            // EXPECT rather than ASSERT, so one wrong pixel does not hide the results of the other
            // probes and cases.
            EXPECT_TRUE(probe.test(pixel))
                << probe.what << " at " << x << ", " << y << ": " << pixel.toDisplayString(true);
        }
    }
}

TEST(QuillLookAndFeelSliders, BipolarFillsStartAtZeroInTheDeckAndAtTheMiddleElsewhere)
{
    for (const bool deck : {true, false})
    {
        SCOPED_TRACE(deck ? "deck" : "default");
        LinearRig rig;
        // Set to false, not left out, in the second round, so the look has to read the property's
        // value and not its mere presence.
        rig.slider.getProperties().set(props::deckControl, deck);
        rig.slider.setBounds(0, 0, 240, 40);
        // Skewed so that 0 sits at 71 % of the track, not in its middle.
        rig.slider.setNormalisableRange({-1.0, 1.0, 0.0, 0.5});
        // Zero lies halfway through the range, and the skew raises that half to the power 0.5,
        // giving 0.707. The probes at 0.6 and 0.78 only mean something if zero falls between them,
        // hence ASSERT.
        ASSERT_NEAR(rig.slider.valueToProportionOfLength(0.0), std::sqrt(0.5), 1e-9);

        // Samples one row above the middle line, the row the first test uses for the fill.
        const auto filled = [&](const juce::Image& image, double along)
        { return looksAccent(image.getPixelAt(rig.xAt(along), rig.cy() - 1)); };

        // The thumb is at 0.707. The default look fills from 0.5 up to it, which covers 0.6; the
        // deck's fill starts and ends at zero and covers nothing. The place at 0.78 is past the
        // thumb in both.
        rig.slider.setValue(0.0, juce::dontSendNotification);
        auto image = paintComponent(rig.slider);
        EXPECT_EQ(filled(image, 0.6), !deck) << "the default fills from the middle";
        EXPECT_FALSE(filled(image, 0.78));

        // With the thumb at the far end both fills reach 0.78. The deck's starts at 0.707 and
        // leaves 0.6 bare, while the default one covers it. Neither goes left of the middle, so
        // 0.3 stays bare.
        rig.slider.setValue(1.0, juce::dontSendNotification);
        image = paintComponent(rig.slider);
        EXPECT_TRUE(filled(image, 0.78));
        EXPECT_EQ(filled(image, 0.6), !deck);
        EXPECT_FALSE(filled(image, 0.3));
    }
}

TEST(QuillLookAndFeelSliders, ExtremeZoneIgnoredOnABipolarDeckSlider)
{
    LinearRig rig;
    rig.slider.getProperties().set(props::deckControl, true);
    // The value 0.9 is past this mark, so a slider from 0 to 1 would show amber; here the negative
    // minimum has to switch the zone off.
    rig.slider.getProperties().set(props::extremeFrom, 0.5);
    rig.slider.setBounds(0, 0, 240, 40);
    rig.slider.setRange(-1.0, 1.0);
    rig.slider.setValue(0.9, juce::dontSendNotification);
    const auto image = paintComponent(rig.slider);

    // Walks the fill from zero, at half of the track, towards the thumb at 0.95. The margins of 2
    // and 6 px keep clear of the fill's starting edge and of the thumb.
    for (int x = rig.xOfValue(0.0) + 2; x < rig.xOfValue(0.9) - 6; ++x)
        ASSERT_TRUE(looksAccent(image.getPixelAt(x, rig.cy() - 1))) << "at " << x;
    // Rows -2 to 8 take in the fill as well as row 7, where the first test finds the mark, so
    // neither an amber fill nor a lone mark can slip through.
    for (int x = 0; x < 240; ++x)
        for (int dy = -2; dy <= 8; ++dy)
            ASSERT_FALSE(looksAmber(image.getPixelAt(x, rig.cy() + dy))) << x << ", " << dy;
}

// Draws each style once with our look and once with JUCE's stock one and compares the images pixel
// by pixel. It guards the hand-over to the base class for styles the look does not restyle.
TEST(QuillLookAndFeelSliders, OtherSliderStylesAreJucesOwn)
{
    quill::QuillLookAndFeel lf;
    juce::LookAndFeel_V4 juceDefault;
    for (const auto style : {juce::Slider::LinearVertical, juce::Slider::LinearBar,
                             juce::Slider::LinearBarVertical, juce::Slider::TwoValueHorizontal,
                             juce::Slider::ThreeValueHorizontal, juce::Slider::TwoValueVertical})
    {
        SCOPED_TRACE(static_cast<int>(style));
        juce::Slider slider(style, juce::Slider::NoTextBox);
        slider.setBounds(0, 0, 120, 120);
        // Turns on the properties that change horizontal sliders and knobs, so a style that
        // wrongly reacts to one of them differs from the stock drawing.
        for (const auto* property :
             {props::deckControl, props::heroMorphLinear, props::fillFromEnd})
            slider.getProperties().set(property, true);
        slider.getProperties().set(props::extremeFrom, 0.2);

        // The slider's colours come from our look in both drawings; only the drawing differs.
        slider.setLookAndFeel(&lf);
        const auto draw = [&](juce::LookAndFeel& look)
        {
            // Calls the drawing method directly with fixed positions, so neither the slider's
            // value nor its layout matters. The area is 100 px square inside a 10 px margin; 60 is
            // the thumb, and 30 and 90 are the lower and upper thumbs of the two- and three-value
            // styles.
            return paintInto(120, 120,
                             [&](juce::Graphics& g) {
                                 look.drawLinearSlider(g, 10, 10, 100, 100, 60.0f, 30.0f, 90.0f,
                                                       style, slider);
                             });
        };
        const auto ours = draw(lf);
        const auto theirs = draw(juceDefault);
        // Detached before the comparison, because a failing ASSERT_EQ leaves the test function at
        // once.
        slider.setLookAndFeel(nullptr);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(ours.getPixelAt(x, y), theirs.getPixelAt(x, y)) << x << ", " << y;
    }
}

// The box takes the top right corner and the track the full width below it, less 5 px at each end.
// With a 64 px box on 200 x 30, the box starts at 200 - 64 = 136 and the track is 190 wide and 30
// - 16 = 14 high.
TEST(QuillLookAndFeelSliders, DeckSlidersPutTheirValueBoxTopRight)
{
    const struct
    {
        int width, height;
        // Without a value the property stays unset: the box is then 100 px wide on the 200 px
        // slider and fills the 60 px one. The small rows check the limits: a height of 12 caps the
        // box and leaves a track of height 0, and a width of 8 gives a track of width 0, not -2.
        std::optional<int> valueWidth;
        juce::Rectangle<int> box, track;
    } table[] = {
        {200, 30, 64, {136, 0, 64, 16}, {5, 16, 190, 14}},
        {200, 30, std::nullopt, {100, 0, 100, 16}, {5, 16, 190, 14}},
        {60, 12, std::nullopt, {0, 0, 60, 12}, {5, 12, 50, 0}},
        {8, 30, 64, {0, 0, 8, 16}, {5, 16, 0, 14}},
    };
    quill::QuillLookAndFeel lf;
    for (const auto& row : table)
    {
        // The style asks for a box on the right; the deck property must override that placement.
        juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
        slider.getProperties().set(props::deckControl, true);
        if (row.valueWidth)
            slider.getProperties().set(props::valueWidth, *row.valueWidth);
        slider.setSize(row.width, row.height);
        // The look is asked directly and is not attached to the slider, so there is nothing to
        // detach.
        const auto layout = lf.getSliderLayout(slider);
        EXPECT_EQ(layout.textBoxBounds, row.box) << row.width << " x " << row.height;
        EXPECT_EQ(layout.sliderBounds, row.track) << row.width << " x " << row.height;
    }
}

TEST(QuillLookAndFeelSliders, DeckValueBoxIsACompactRightAlignedLabel)
{
    quill::QuillLookAndFeel lf;
    juce::Slider deck(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    deck.getProperties().set(props::deckControl, true);
    deck.getProperties().set(props::valueWidth, 64);
    // JUCE rebuilds the value box when the look changes, so the properties have to be in place by
    // now.
    deck.setLookAndFeel(&lf);
    deck.setBounds(0, 0, 200, 30);

    auto* box = childLabel(deck);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBounds(), juce::Rectangle<int>(136, 0, 64, 16));
    EXPECT_EQ(box->getFont(), quill::fonts::regular(12.0f));
    EXPECT_EQ(box->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ(box->getBorderSize(), juce::BorderSize<int>(0));
    // A minimum scale of 1 forbids squeezing the digits to fit the box.
    EXPECT_FLOAT_EQ(box->getMinimumHorizontalScale(), 1.0f);
    deck.setLookAndFeel(nullptr);
}

// The face comes from the font bank but the height from a default label, read at run time, so the
// test does not depend on the number JUCE uses.
TEST(QuillLookAndFeelSliders, AKnobsValueBoxTakesTheBanksTypefaceAtJucesSize)
{
    quill::QuillLookAndFeel lf;
    juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setLookAndFeel(&lf);
    knob.setBounds(0, 0, 170, 132);

    auto* box = childLabel(knob);
    ASSERT_NE(box, nullptr);
    juce::Label plain;
    EXPECT_EQ(box->getFont(), quill::fonts::regular(plain.getFont().getHeight()));
    knob.setLookAndFeel(nullptr);
}

TEST(QuillLookAndFeelSliders, OtherSlidersKeepJucesLayout)
{
    quill::QuillLookAndFeel lf;
    juce::Slider hero(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // This property changes how the slider is drawn and must leave its layout alone: 240 less 12
    // at each end is 216.
    hero.getProperties().set(props::heroMorphLinear, true);
    hero.setSize(240, 40);
    // JUCE keeps a thumb radius of 12 px free at each end; the hero backdrop's groove is drawn
    // to match.
    EXPECT_EQ(lf.getSliderLayout(hero).sliderBounds, juce::Rectangle<int>(12, 0, 216, 40));
}

namespace
{
// A 104-pixel knob whose value arc is drawn in pure red, so arc pixels stand out from the grey
// stand-in picture and the plain drawing's outline colour.
struct KnobRig
{
    quill::QuillLookAndFeel lf;
    juce::Slider knob{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};
    // Half of the knob's 104 px.
    static constexpr float centre = 52.0f;

    explicit KnobRig(bool withPicture)
    {
        // Sets the picture or its absence explicitly, so the result does not depend on which
        // picture the look loaded by itself.
        LookAndFeelAccess::useKnobPicture(lf,
                                          withPicture ? solidPicture(48, 48, grey) : juce::Image());
        knob.setLookAndFeel(&lf);
        knob.setRange(0.0, 1.0);
        knob.setBounds(0, 0, 104, 104);
        knob.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xffff2020));
    }
    ~KnobRig() { knob.setLookAndFeel(nullptr); }

    // The pixel at `radius` from the centre, `along` of the way through the sweep.
    juce::Colour at(const juce::Image& image, double along, float radius) const
    {
        // Takes the sweep from the knob itself. JUCE's default runs from 1.2 pi to 2.8 pi,
        // clockwise from the top, so 0.5 gives 2 pi, the top of the knob, and the gap is at the
        // bottom.
        const auto params = knob.getRotaryParameters();
        const float angle =
            params.startAngleRadians +
            static_cast<float>(along) * (params.endAngleRadians - params.startAngleRadians);
        const auto p = quill::pointAtAngle({centre, centre}, radius, angle);
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Opaque and neutral: its red and green are equal, so it cannot pass for the arc.
    static inline const juce::Colour grey{0xff404040};
};

bool looksRed(juce::Colour c)
{
    // The arc's 0xff2020 has red 255 against green 32 and passes easily. The margin of 60 rejects
    // greys, and the alpha limit rejects faint edge pixels.
    return c.getAlpha() > 128 && c.getRed() > c.getGreen() + 60;
}
} // namespace

TEST(QuillLookAndFeelSliders, KnobArcsRunFromTheirOrigin)
{
    // Face radius over the picture: 100 / 2.26; the arc lies at 0.906 of it. Without the
    // picture the arc is the outer ring, 4 px in from the 50 px radius.
    const float arcOverPicture = 0.906f * 100.0f / 2.26f;
    // The two radii come to about 40.1 and 46 px.
    const float plainArc = 46.0f;

    const struct
    {
        const char* name;
        // A negative minimum makes a row bipolar. Its arc then runs between the middle of the
        // sweep and the value: 0.5 on -1 to 1 is the proportion 0.75, so 0.625 is lit and 0.25 and
        // 0.9 are not.
        double min, max, value;
        bool fromEnd;
        // Proportions of the sweep, not values. At 0.5 from the end, the picture's arc covers the
        // upper half and lights 0.75, while the plain drawing ignores fillFromEnd and lights 0.25.
        std::vector<double> lit, unlit;           // over the picture
        std::vector<double> plainLit, plainUnlit; // without it (never from the end)
    } table[] = {
        {"from the start", 0, 1, 0.5, false, {0.25}, {0.75}, {0.25}, {0.75}},
        {"from the end", 0, 1, 0.5, true, {0.75}, {0.25}, {0.25}, {0.75}},
        {"bipolar, from the middle", -1, 1, 0.5, false, {0.625}, {0.25, 0.9}, {0.625}, {0.25, 0.9}},
        {"bipolar ignores fillFromEnd",
         -1,
         1,
         -0.5,
         true,
         {0.375},
         {0.1, 0.75},
         {0.375},
         {0.1, 0.75}},
        {"at the start: no arc", 0, 1, 0, false, {}, {0.1, 0.5, 0.9}, {}, {0.1, 0.5, 0.9}},
        {"at the end, from the end: no arc",
         0,
         1,
         1,
         true,
         {},
         {0.1, 0.5, 0.9},
         {0.1, 0.5, 0.9},
         {}},
        {"bipolar at zero: no arc",
         -1,
         1,
         0,
         false,
         {},
         {0.1, 0.4, 0.6, 0.9},
         {},
         {0.1, 0.4, 0.6, 0.9}},
    };

    for (const bool withPicture : {true, false})
        for (const auto& row : table)
        {
            SCOPED_TRACE(juce::String(row.name) + (withPicture ? " (picture)" : " (plain)"));
            KnobRig rig(withPicture);
            // Replaces the range set by the rig, and comes before the value, which would otherwise
            // be clamped to 0 to 1.
            rig.knob.setRange(row.min, row.max);
            rig.knob.setValue(row.value, juce::dontSendNotification);
            rig.knob.getProperties().set(props::fillFromEnd, row.fromEnd);
            const auto image = paintComponent(rig.knob);
            const float radius = withPicture ? arcOverPicture : plainArc;
            for (const double along : withPicture ? row.lit : row.plainLit)
                EXPECT_TRUE(looksRed(rig.at(image, along, radius))) << "lit at " << along;
            for (const double along : withPicture ? row.unlit : row.plainUnlit)
            {
                // An unlit place must show the exact background, the picture's grey or the
                // outline-coloured ring, so a missing ring or a faint arc fails as well.
                const auto pixel = rig.at(image, along, radius);
                EXPECT_TRUE(withPicture ? closeTo(pixel, KnobRig::grey, 2)
                                        : closeTo(pixel, palette::outline, 2))
                    << "unlit at " << along << ": " << pixel.toDisplayString(true);
            }
        }
}

TEST(QuillLookAndFeelSliders, DisabledKnobsDimThePictureAndGreyTheArc)
{
    KnobRig rig(true);
    rig.knob.setValue(0.5, juce::dontSendNotification);
    rig.knob.setEnabled(false);
    const auto image = paintComponent(rig.knob);
    // The image starts transparent, so a picture drawn at 45 % opacity leaves that alpha in the
    // pixel.
    EXPECT_TRUE(pixelIs(image, 52, 52, KnobRig::grey.withAlpha(0.45f), 3));
    // The rig's red fill colour is still set on the knob; the disabled state has to take
    // precedence over it.
    EXPECT_FALSE(looksRed(rig.at(image, 0.25, 0.906f * 100.0f / 2.26f)));
    // No ring at the face's rim below the knob, where the sweep leaves a gap.
    EXPECT_TRUE(pixelIs(image, 52, 52 + 44, KnobRig::grey.withAlpha(0.45f), 3));

    KnobRig plain(false);
    plain.knob.setValue(0.5, juce::dontSendNotification);
    plain.knob.setEnabled(false);
    const auto plainImage = paintComponent(plain.knob);
    // Value 0.5 splits the plain ring: 0.25 is on the arc, in a brighter grey, and 0.75 on the
    // bare ring.
    EXPECT_TRUE(closeTo(plain.at(plainImage, 0.25, 46.0f), palette::controlOff.brighter(0.25f)));
    EXPECT_TRUE(closeTo(plain.at(plainImage, 0.75, 46.0f), palette::controlOff));
}

TEST(QuillLookAndFeelSlidersOnScreen, FocusedKnobsAndDeckSlidersShowARing)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display to hold the keyboard focus";
    // Declared before the rigs, so their components are destroyed, and leave the window, before it
    // goes.
    FocusWindow window;
    KnobRig rig(true);
    window.add(rig.knob);
    const auto before = paintComponent(rig.knob);
    ASSERT_TRUE(window.focus(rig.knob));
    const auto focused = paintComponent(rig.knob);
    // Row 96 is 44 px below the centre, just inside the face's rim of about 44.2 px and in the gap
    // of the sweep, so the value arc cannot colour it. The red channel must rise from 64 to above
    // 94.
    EXPECT_TRUE(closeTo(before.getPixelAt(52, 96), KnobRig::grey, 1));
    EXPECT_GT(focused.getPixelAt(52, 96).getRed(), KnobRig::grey.getRed() + 30);

    LinearRig deck;
    deck.slider.getProperties().set(props::deckControl, true);
    deck.slider.setBounds(0, 120, 240, 40);
    window.add(deck.slider);
    // Checked with ASSERT, because without the focus there is no ring to look for.
    ASSERT_TRUE(window.focus(deck.slider));
    const auto deckImage = paintComponent(deck.slider);
    // The ring runs 3 px outside the track's ends.
    EXPECT_TRUE(looksAccent(strongestNear(deckImage, static_cast<int>(deck.x0()) - 3, deck.cy())));
}
