// The palette, tested by what the look asks of its colours rather than by their values: every text
// readable on the grounds it is drawn on, the colours that tell things apart far enough apart, the
// shades that draw an edge, a bevel or a gradient in the right order. Only a few values are pinned
// (see AnchorsTheColoursTheProductIsKnownBy); any other colour may change as long as these hold.

#include "look/Palette.h"

#include "presets/PresetPreview.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
namespace palette = quill::palette;

struct NamedColour
{
    const char* name;
    const juce::Colour& colour;
};

// Every named colour, by reference: the test follows the header's values wherever they go.
const NamedColour namedColours[] = {
    {"backgroundDeep", palette::backgroundDeep},
    {"favourite", palette::favourite},
    {"surface", palette::surface},
    {"rowLabel", palette::rowLabel},
    {"frost", palette::frost},
    {"textPrimary", palette::textPrimary},
    {"rowLabelActive", palette::rowLabelActive},
    {"background", palette::background},
    {"panel", palette::panel},
    {"outline", palette::outline},
    {"textDim", palette::textDim},
    {"pendulumRed", palette::pendulumRed},
    {"canvasOrange", palette::canvasOrange},
    {"steel", palette::steel},
    {"deckShadeTop", palette::deckShadeTop},
    {"groove", palette::groove},
    {"deckShadeBottom", palette::deckShadeBottom},
    {"steelLight", palette::steelLight},
    {"panelShadeTop", palette::panelShadeTop},
    {"panelTitle", palette::panelTitle},
    {"steelMid", palette::steelMid},
    {"panelShadeBottom", palette::panelShadeBottom},
    {"steelDark", palette::steelDark},
    {"hairline", palette::hairline},
    {"balanced", palette::balanced},
    {"controlOff", palette::controlOff},
    {"textMuted", palette::textMuted},
    {"strokeLight", palette::strokeLight},
    {"alert", palette::alert},
    {"accent", palette::accent},
    {"rush", palette::rush},
    {"arcTick", palette::arcTick},
    {"field", palette::field},
    {"amber", palette::amber},
    {"drag", palette::drag},
    {"hot", palette::hot},
    {"rimShadow", palette::rimShadow},
};

double linearChannel(juce::uint8 channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(juce::Colour c)
{
    return 0.2126 * linearChannel(c.getRed()) + 0.7152 * linearChannel(c.getGreen()) +
           0.0722 * linearChannel(c.getBlue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white), as accessibility
// guidelines measure text on its background.
double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far apart two colours look: the distance of their CIE L*a*b* coordinates (D65). About 2 is
// the smallest difference the eye sees side by side; 10 and more is a different colour at a glance.
double difference(juce::Colour a, juce::Colour b)
{
    const auto lab = [](juce::Colour c)
    {
        const double red = linearChannel(c.getRed());
        const double green = linearChannel(c.getGreen());
        const double blue = linearChannel(c.getBlue());
        const double x = (0.4124 * red + 0.3576 * green + 0.1805 * blue) / 0.95047;
        const double y = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
        const double z = (0.0193 * red + 0.1192 * green + 0.9505 * blue) / 1.08883;
        const auto f = [](double t)
        { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        return std::array<double, 3>{116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)),
                                     200.0 * (f(y) - f(z))};
    };
    const auto p = lab(a);
    const auto q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Thresholds for text, after the accessibility guidelines: 7:1 for text that must read at once
// (enhanced contrast), 4.5:1 for any other text a user reads, 3:1 for text of a disabled control
// (exempt there, held to the large-text minimum here), and 2.5:1 for the muted captions and
// section headers, which are meant to sit back but must still be told from their ground.
constexpr double primaryText = 7.0;
constexpr double readableText = 4.5;
constexpr double disabledText = 3.0;
constexpr double mutedText = 2.5;
} // namespace

TEST(Palette, HoldsOnlyOpaqueColours)
{
    for (const auto& entry : namedColours)
        EXPECT_TRUE(entry.colour.isOpaque()) << entry.name;
    for (const auto& colour : palette::intensityColours)
        EXPECT_TRUE(colour.isOpaque()) << colour.toDisplayString(true);
}

// The product's look is defined by its colour table, outside this code. These four are the colours
// a user knows the product by (its ground, the cyan of DRAG and of the focus, the pale blue of
// RUSH, the orange of its highlights and drawing), so they are pinned: changing one is a change of
// the product's look, made on purpose in both places. The other colours are held by relations.
TEST(Palette, AnchorsTheColoursTheProductIsKnownBy)
{
    EXPECT_EQ(palette::background.getARGB(), 0xff07080au);
    EXPECT_EQ(palette::accent.getARGB(), 0xff44d9e8u);
    EXPECT_EQ(palette::rush.getARGB(), 0xffb2d4e8u);
    EXPECT_EQ(palette::hot.getARGB(), 0xffff8a1fu);
}

TEST(Palette, EveryTextReadsOnTheGroundsItIsDrawnOn)
{
    struct Case
    {
        const char* what;
        juce::Colour text, ground;
        double atLeast;
    };
    const Case cases[] = {
        // Primary text: labels, boxes, menus, alert windows, buttons, text editors.
        {"text on the editor", palette::textPrimary, palette::background, primaryText},
        {"text in a combo box or the strip", palette::textPrimary, palette::backgroundDeep,
         primaryText},
        {"text in a menu or an alert window", palette::textPrimary, palette::surface, primaryText},
        {"text on a button that is off", palette::textPrimary, palette::panel, primaryText},
        {"text in a text editor", palette::textPrimary, palette::field, primaryText},
        {"text on a button that is on", palette::background, palette::accent, primaryText},
        // Secondary text.
        {"menu items", palette::textDim, palette::surface, readableText},
        {"the status line, top of the strip", palette::textDim, palette::panel, readableText},
        {"the status line, foot of the strip", palette::textDim, palette::backgroundDeep,
         readableText},
        {"a warning in the strip, top", palette::alert, palette::panel, readableText},
        {"a warning in the strip, foot", palette::alert, palette::backgroundDeep, readableText},
        {"the header's brand", palette::hot, palette::surface, readableText},
        // The control deck's rows and notes, over its gradient.
        {"row label, deck top", palette::rowLabel, palette::deckShadeTop, readableText},
        {"row label, deck foot", palette::rowLabel, palette::deckShadeBottom, readableText},
        {"highlighted row label, deck top", palette::rowLabelActive, palette::deckShadeTop,
         primaryText},
        {"highlighted row label, deck foot", palette::rowLabelActive, palette::deckShadeBottom,
         primaryText},
        {"amber note, deck foot", palette::amber, palette::deckShadeBottom, readableText},
        {"alert note, deck foot", palette::alert, palette::deckShadeBottom, readableText},
        // Module panels: title and caption over the body's gradient.
        {"panel title, top", palette::frost, palette::panelShadeTop, primaryText},
        {"panel title, foot", palette::frost, palette::panelShadeBottom, primaryText},
        {"panel caption, top", palette::panelTitle, palette::panelShadeTop, readableText},
        {"panel caption, foot", palette::panelTitle, palette::panelShadeBottom, readableText},
        // Disabled and muted text.
        {"a disabled switch", palette::steelMid, palette::surface, disabledText},
        {"a disabled button", palette::textMuted, palette::surface, mutedText},
        {"a menu's section header", palette::textMuted, palette::surface, mutedText},
        {"a caption on the editor", palette::textMuted, palette::background, mutedText},
    };
    for (const auto& c : cases)
        EXPECT_GE(contrast(c.text, c.ground), c.atLeast) << c.what;
}

// Where the look ranks its texts, each rank stands out further on every ground: primary over
// secondary over muted, a highlighted row label over a plain one.
TEST(Palette, TextRanksStandOutInTheirOrderOnEveryGround)
{
    for (const auto ground :
         {palette::background, palette::backgroundDeep, palette::surface, palette::panel,
          palette::field, palette::deckShadeTop, palette::deckShadeBottom})
    {
        SCOPED_TRACE(ground.toDisplayString(false));
        EXPECT_GT(contrast(palette::textPrimary, ground), contrast(palette::textDim, ground));
        EXPECT_GT(contrast(palette::textDim, ground), contrast(palette::textMuted, ground));
        EXPECT_GT(contrast(palette::rowLabelActive, ground), contrast(palette::rowLabel, ground));
    }
}

// Colours that tell the user two things apart are different colours at a glance.
TEST(Palette, ColoursThatTellThingsApartAreFarApart)
{
    struct Case
    {
        const char* what;
        juce::Colour a, b;
    };
    const Case cases[] = {
        {"RUSH and DRAG", palette::rush, palette::drag},
        {"RUSH and a balanced motion", palette::rush, palette::balanced},
        {"DRAG and a balanced motion", palette::drag, palette::balanced},
        {"balanced and its warning", palette::balanced, palette::amber},
        {"attention and alert", palette::amber, palette::alert},
        {"a slider's fill and its extreme zone", palette::accent, palette::amber},
        {"a focus outline and a plain one", palette::accent, palette::outline},
        {"a switch on and off", palette::accent, palette::steel},
        {"the orange highlight and the alert", palette::hot, palette::alert},
        {"a favourite star and dim text", palette::favourite, palette::textDim},
    };
    for (const auto& c : cases)
        EXPECT_GE(difference(c.a, c.b), 20.0) << c.what;
}

// Some colours play separate roles on equal values: equal now, yet separate constants, so one can
// change without the other.
TEST(Palette, EqualPairsAreSeparateConstants)
{
    const std::pair<const juce::Colour*, const juce::Colour*> pairs[] = {
        {&palette::textPrimary, &palette::strokeLight},
        {&palette::accent, &palette::drag},
        {&palette::canvasOrange, &palette::hot},
        {&palette::rowLabel, &palette::panelTitle}};
    for (const auto& [first, second] : pairs)
    {
        EXPECT_EQ(*first, *second);
        EXPECT_NE(first, second);
    }
}

// Edges, bevels and gradients drawn from two or more shades come out as drawn only while the shades
// keep their order.
TEST(Palette, ShadesKeepTheOrderTheirEdgesAndGradientsNeed)
{
    // The deepest shade is the darkest colour of all.
    for (const auto& entry : namedColours)
    {
        if (&entry.colour != &palette::backgroundDeep)
        {
            EXPECT_LT(luminance(palette::backgroundDeep), luminance(entry.colour)) << entry.name;
        }
    }

    // An etched line is a dark groove beside a lighter hairline.
    EXPECT_LT(luminance(palette::groove), luminance(palette::hairline));
    // The metal thumbs: dark end, mid tone, the disabled thumb, the highlight.
    EXPECT_LT(luminance(palette::steelDark), luminance(palette::steel));
    EXPECT_LT(luminance(palette::steel), luminance(palette::steelMid));
    EXPECT_LT(luminance(palette::steelMid), luminance(palette::steelLight));
    // The deck's and the module panels' gradients have two ends that differ.
    EXPECT_GE(difference(palette::deckShadeTop, palette::deckShadeBottom), 2.0);
    EXPECT_GE(difference(palette::panelShadeTop, palette::panelShadeBottom), 2.0);
    // The editor's rim runs from the light frost through its shadow into the ground.
    EXPECT_GT(luminance(palette::frost), luminance(palette::rimShadow));
    EXPECT_GT(luminance(palette::rimShadow), luminance(palette::background));
}

// The ramp colours a preset by its intensity class: one colour per class the library names, each
// told from its neighbours, cool for the calm classes and warm for the strong ones, and readable
// on the portrait's ground.
TEST(Palette, RampHasOneColourPerIntensityFromCoolToWarm)
{
    const auto& ramp = palette::intensityColours;
    ASSERT_EQ(ramp.size(), quill::intensityNames.size());
    for (std::size_t i = 0; i < ramp.size(); ++i)
    {
        SCOPED_TRACE(quill::intensityNames[i]);
        for (std::size_t j = i + 1; j < ramp.size(); ++j)
            EXPECT_GE(difference(ramp[i], ramp[j]), 10.0) << quill::intensityNames[j];
        EXPECT_GE(contrast(ramp[i], palette::backgroundDeep), readableText);
    }
    const auto warmth = [](juce::Colour c) { return int{c.getRed()} - int{c.getBlue()}; };
    for (const std::size_t calm : {0u, 1u})
        EXPECT_LT(warmth(ramp[calm]), 0) << quill::intensityNames[calm];
    for (const std::size_t strong : {3u, 4u})
        EXPECT_GT(warmth(ramp[strong]), 0) << quill::intensityNames[strong];
}
