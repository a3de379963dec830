#include "look/Palette.h"

#include <gtest/gtest.h>

namespace
{
struct NamedColour
{
    const char* name;
    const juce::Colour& colour;
    juce::uint32 argb;
};

// Every named colour in the order it is declared, with its value.
const NamedColour namedColours[] = {
    {"backgroundDeep", quill::palette::backgroundDeep, 0xff06070a},
    {"favourite", quill::palette::favourite, 0xffd3bc86},
    {"surface", quill::palette::surface, 0xff16181d},
    {"rowLabel", quill::palette::rowLabel, 0xff929da8},
    {"frost", quill::palette::frost, 0xffb9cbd7},
    {"textPrimary", quill::palette::textPrimary, 0xffe6e8ec},
    {"rowLabelActive", quill::palette::rowLabelActive, 0xffc6ccd6},
    {"background", quill::palette::background, 0xff07080a},
    {"panel", quill::palette::panel, 0xff090b0f},
    {"outline", quill::palette::outline, 0xff2a2e37},
    {"textDim", quill::palette::textDim, 0xff8b9099},
    {"pendulumRed", quill::palette::pendulumRed, 0xffd83a3a},
    {"canvasOrange", quill::palette::canvasOrange, 0xffff8a1f},
    {"steel", quill::palette::steel, 0xff687985},
    {"deckShadeTop", quill::palette::deckShadeTop, 0xff0c1015},
    {"groove", quill::palette::groove, 0xff05080c},
    {"deckShadeBottom", quill::palette::deckShadeBottom, 0xff1a2027},
    {"steelLight", quill::palette::steelLight, 0xff9daeb9},
    {"panelShadeTop", quill::palette::panelShadeTop, 0xff11171d},
    {"panelTitle", quill::palette::panelTitle, 0xff929da8},
    {"steelMid", quill::palette::steelMid, 0xff7e8995},
    {"panelShadeBottom", quill::palette::panelShadeBottom, 0xff090d12},
    {"steelDark", quill::palette::steelDark, 0xff303e4b},
    {"hairline", quill::palette::hairline, 0xff36434f},
    {"balanced", quill::palette::balanced, 0xff4cd07d},
    {"controlOff", quill::palette::controlOff, 0xff3a3e47},
    {"textMuted", quill::palette::textMuted, 0xff5a606b},
    {"strokeLight", quill::palette::strokeLight, 0xffe6e8ec},
    {"alert", quill::palette::alert, 0xffff5252},
    {"accent", quill::palette::accent, 0xff44d9e8},
    {"rush", quill::palette::rush, 0xffb2d4e8},
    {"arcTick", quill::palette::arcTick, 0xff8c98a8},
    {"field", quill::palette::field, 0xff1e2128},
    {"amber", quill::palette::amber, 0xffffc043},
    {"drag", quill::palette::drag, 0xff44d9e8},
    {"hot", quill::palette::hot, 0xffff8a1f},
    {"rimShadow", quill::palette::rimShadow, 0xff2b333d},
};
} // namespace

TEST(Palette, HoldsThirtySevenOpaqueColoursOfTheTable)
{
    EXPECT_EQ(std::size(namedColours), 37u);
    for (const auto& entry : namedColours)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.colour.getARGB(), entry.argb);
        EXPECT_TRUE(entry.colour.isOpaque());
    }
}

TEST(Palette, RampHasFiveIntensityColoursCalmToExtreme)
{
    const juce::uint32 expected[] = {0xffa8c6dc, 0xff78cbd5, 0xffd3dde4, 0xffd3b17c, 0xffd99a70};
    ASSERT_EQ(quill::palette::intensityColours.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(quill::palette::intensityColours[i].getARGB(), expected[i]) << "intensity " << i;
}

TEST(Palette, EqualPairsAreSeparateConstants)
{
    const std::pair<const juce::Colour*, const juce::Colour*> pairs[] = {
        {&quill::palette::textPrimary, &quill::palette::strokeLight},
        {&quill::palette::accent, &quill::palette::drag},
        {&quill::palette::canvasOrange, &quill::palette::hot},
        {&quill::palette::rowLabel, &quill::palette::panelTitle}};
    for (const auto& [first, second] : pairs)
    {
        EXPECT_EQ(*first, *second);
        EXPECT_NE(first, second); // two objects: one can change without the other
    }
}
