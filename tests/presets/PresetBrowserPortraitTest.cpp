// The preset browser's portrait panel: where its pieces go at both editor heights, and what it
// shows for a factory entry, a user entry, an entry without a preview and no selection.

#include "look/Palette.h"
#include "presets/PortraitDrawing.h"
#include "presets/PortraitPanel.h"
#include "presets/PresetBrowserLayout.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;
using Browser = quill::PresetBrowser;
using presetParts::button;
using presetParts::resultList;
using R = juce::Rectangle<int>;

namespace
{
// The browser's right column.
R rightPanel(const Browser& b)
{
    return quill::layoutPresetBrowser(b.getWidth(), b.getHeight()).rightPanel;
}

// The panel alone as the browser paints it for its selection, over a clear image of the
// browser's size: in its right column, above its load row, with the strip its bank shows.
juce::Image paintPanel(Browser& b)
{
    const auto* entry = b.selectedPreset();
    const auto* strip = entry != nullptr ? presetParts::bank(b, entry->pack).portraits : nullptr;
    juce::Image image(juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    juce::Graphics g(image);
    quill::paintPortraitPanel(g, rightPanel(b), button(b, "LOAD PRESET").getY(), entry, strip);
    return image;
}

// Pixels of the area that hold something, and of those, how many are near a colour.
int inkIn(const juce::Image& image, R area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

int near(const juce::Image& image, R area, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += closeTo(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// A browser over a host of the editor content's size.
struct HostedBrowser
{
    explicit HostedBrowser(std::vector<quill::BrowserPreset> entries, const juce::String& key,
                           int height = 504)
        : fixture(std::move(entries), key)
    {
        host.setSize(1100, height);
        host.addAndMakeVisible(*fixture);
        fixture->parentSizeChanged();
    }
    ~HostedBrowser() { host.removeChildComponent(fixture.browser.get()); }

    Browser& operator*() { return *fixture; }

    BrowserFixture fixture;
    juce::Component host;
};

juce::String keyOfFirst(int intensity)
{
    for (const auto& e : factoryEntries())
        if (e.preview.valid && e.preview.intensity == intensity)
            return e.key;
    return {};
}
} // namespace

TEST(PresetBrowserPortrait, LaysOutTheWorkedExampleAndTheExpandedBox)
{
    const auto l = quill::layoutPortraitPanel({825, 76, 275, 394}, 431, true);
    EXPECT_EQ(l.header, R(845, 90, 155, 20));
    EXPECT_EQ(l.box, R(845, 118, 235, 97));
    EXPECT_EQ(l.plot, juce::Rectangle<float>(859.0f, 145.0f, 207.0f, 43.0f));
    EXPECT_EQ(l.name, R(845, 227, 235, 40));
    EXPECT_EQ(l.collection, R(845, 267, 235, 18));
    EXPECT_EQ(l.intensity, R(845, 289, 120, 21));
    EXPECT_EQ(l.latency, R(965, 289, 115, 21));
    EXPECT_EQ(l.description, R(845, 318, 235, 65));
    EXPECT_EQ(l.tags, R(845, 391, 235, 28));
    EXPECT_EQ(quill::descriptionLineLimit(l.description.getHeight()), 4);
    EXPECT_EQ(l.message, R(845, 235, 235, 221));

    // Without tags the description has the whole text area.
    const auto untagged = quill::layoutPortraitPanel({825, 76, 275, 394}, 431, false);
    EXPECT_EQ(untagged.description, R(845, 318, 235, 101));
    EXPECT_TRUE(untagged.tags.isEmpty());

    // The browser's own columns give those numbers, and 154 for the expanded editor's box.
    for (const int height : {504, 892})
    {
        SCOPED_TRACE(height);
        HostedBrowser hosted(libraryEntries(0), "factory:Init", height);
        const auto right = rightPanel(*hosted);
        const auto box =
            quill::layoutPortraitPanel(right, button(*hosted, "LOAD PRESET").getY(), true).box;
        EXPECT_EQ(box, height == 504 ? R(845, 118, 235, 97) : R(845, 118, 235, 154));
        if (height == 504)
        {
            EXPECT_EQ(button(*hosted, "LOAD PRESET").getY(), 431);
        }
    }

    // Small columns shrink the pieces and keep them inside.
    for (const auto& column : {R(825, 76, 275, 60), R(825, 76, 30, 10), R(825, 76, 0, 0)})
    {
        const auto s = quill::layoutPortraitPanel(column, column.getBottom() - 39, true);
        for (const auto& piece :
             {s.header, s.box, s.name, s.collection, s.intensity, s.latency, s.description, s.tags})
            EXPECT_TRUE(piece.isEmpty() || column.contains(piece)) << piece.toString();
        EXPECT_LE(s.description.getHeight(), 20);
    }
}

TEST(PresetBrowserPortrait, ShowsAFactoryEntryWithItsBankItsIntensityAndItsTags)
{
    const auto extreme = keyOfFirst(4);
    ASSERT_TRUE(extreme.isNotEmpty());
    HostedBrowser hosted(libraryEntries(0), extreme);
    auto& b = *hosted;
    const auto& entry = *b.selectedPreset();
    ASSERT_TRUE(entry.tags.isNotEmpty());
    const auto image = paintPanel(b);

    // The portrait's line in the fifth colour inside the plot, the info row's words in it too.
    const auto fifth = quill::intensityColour(4);
    EXPECT_GT(near(image, {859, 145, 207, 43}, fifth, 40), 20);
    EXPECT_GT(near(image, {845, 289, 120, 21}, fifth, 12), 5);
    // The bank's strip before its name, then the name, the description and the tags.
    EXPECT_GT(inkIn(image, {845, 268, 22, 16}), 200);
    EXPECT_GT(inkIn(image, {875, 267, 100, 18}), 10);
    EXPECT_GT(inkIn(image, {845, 227, 235, 40}), 30);
    EXPECT_GT(inkIn(image, {845, 318, 235, 65}), 30);
    EXPECT_GT(near(image, {845, 391, 235, 28},
                   quill::palette::hot.withAlpha(static_cast<juce::uint8>(0xcc)), 60),
              5);
    // The latency sits at the right of the info row.
    EXPECT_GT(inkIn(image, {1000, 289, 80, 21}), 10);
    writeTestImage(paintComponent(b), "preset-browser-panel-extreme.png");
}

TEST(PresetBrowserPortrait, ShowsAUserEntryAndAnEntryWithoutAPreview)
{
    auto entries = libraryEntries(1);
    entries.push_back(syntheticUserEntry("Broken"));
    const auto userKey = entries[110].key;
    const auto brokenKey = entries.back().key;

    for (const auto& key : {userKey, brokenKey})
    {
        SCOPED_TRACE(key);
        HostedBrowser hosted(entries, key);
        auto& b = *hosted;
        ASSERT_EQ(b.selectedPreset()->key, key);
        const auto image = paintPanel(b);

        // "MY PRESETS" without a strip (a strip fills its box); the description, and nothing
        // where tags would go.
        EXPECT_LT(inkIn(image, {845, 268, 22, 16}), 150);
        EXPECT_GT(inkIn(image, {845, 267, 60, 18}), 10);
        EXPECT_GT(inkIn(image, {845, 318, 235, 30}), 30);
        EXPECT_EQ(inkIn(image, {845, 391, 235, 28}), 0);

        // Without a preview the portrait has no line of an intensity colour, and the info row
        // none either: it is dim.
        const bool valid = b.selectedPreset()->preview.valid;
        if (!valid)
        {
            EXPECT_GT(near(image, {845, 289, 120, 21}, quill::palette::textDim, 10), 0);
            for (int i = 0; i < 5; ++i)
            {
                EXPECT_EQ(near(image, {859, 145, 207, 43}, quill::intensityColour(i), 20), 0);
                EXPECT_EQ(near(image, {845, 289, 120, 21}, quill::intensityColour(i), 6), 0);
            }
        }
        writeTestImage(paintComponent(b),
                       valid ? "preset-browser-user-entry.png" : "preset-browser-no-preview.png");
    }
}

TEST(PresetBrowserPortrait, PaintsNothingOutsideTheRightColumn)
{
    for (const int height : {504, 892, 160, 120})
    {
        SCOPED_TRACE(height);
        for (const auto& key : {juce::String("factory:Init"), juce::String("nothing")})
        {
            HostedBrowser hosted(libraryEntries(0), key, height);
            auto& b = *hosted;
            if (key == "nothing")
                resultList(b).deselectAllRows();
            const auto image = paintPanel(b);
            const auto right = rightPanel(b);
            EXPECT_EQ(inkIn(image, image.getBounds()), inkIn(image, right));
            if (height == 504)
            {
                EXPECT_GT(inkIn(image, {845, 90, 150, 20}), 20);             // the caption
                EXPECT_GT(inkIn(image, {845, 118, 235, 97}), 235 * 97 - 10); // the box
                // Without a selection, the invitation under the box and nothing else.
                const bool none = b.selectedPreset() == nullptr;
                EXPECT_GT(inkIn(image, {845, 235, 235, 30}), 0);
                EXPECT_EQ(inkIn(image, {845, 289, 235, 130}) > 0, !none);
            }
        }
    }
}
