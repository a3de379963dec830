/*
 * Checks the tolerant number comparison, the embedded font and the letter-spaced text that the
 * editor's look draws on. A bank loads two weights of one variable font and hands out fonts from a
 * cache in which heights one float step apart share an entry. Callers share a bank through a
 * holder that does not keep it alive, so the sharing tests depend on who owns a pointer at each
 * step. The tracked text tests go from glyph widths to the run's width and start, and then to
 * pixels drawn in an image and scanned for ink.
 */
#include "look/Fonts.h"
#include "look/FontInstances.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using quill::approximatelyEqual;
namespace fonts = quill::fonts;

//==================================================================================================
TEST(ApproximatelyEqual, FollowsTheRelativeToleranceForFloatsAndDoubles)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // For a float, min() is the smallest positive normal value, about 1.18e-38, not the most
    // negative number.
    constexpr float smallest = std::numeric_limits<float>::min();
    struct Case
    {
        float a, b;
        bool equal;
    };
    // Floats near 12 lie 2^-20 apart, about 9.5e-7, while epsilon times 12 is about 1.43e-6: one
    // step fits within that tolerance and two steps, 1.9e-6, do not. Near zero a relative
    // tolerance shrinks to nothing, so the rows with `smallest` pin an absolute floor instead.
    const Case cases[] = {
        {12.0f, 12.0f, true},
        {12.0f, std::nextafter(12.0f, 13.0f), true},                         // one step
        {12.0f, std::nextafter(std::nextafter(12.0f, 13.0f), 13.0f), false}, // two steps
        {12.0f, 12.01f, false},
        {-12.0f, std::nextafter(-12.0f, -13.0f), true}, // magnitudes, not the signed maximum
        {-1.0f, 1.0f, false},
        {-0.0f, 0.0f, true},
        {inf, inf, true},
        {-inf, -inf, true},
        {inf, -inf, false},
        {inf, std::numeric_limits<float>::max(), false},
        {nan, nan, false},
        {nan, 1.0f, false},
        {0.0f, smallest, true}, // within the smallest normal
        {0.0f, 2.0f * smallest, false},
        {smallest, -smallest, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(approximatelyEqual(c.a, c.b), c.equal);
        // Swapping the operands must not change the answer, so the tolerance cannot be taken from
        // the first one alone.
        EXPECT_EQ(approximatelyEqual(c.b, c.a), c.equal);
    }

    // Doubles, as the header compares tempos.
    EXPECT_TRUE(approximatelyEqual(120.0, 120.0 + 1.0e-14));
    // A difference of 1e-7 is far beyond epsilon times 120, about 2.7e-14 for doubles, although as
    // floats the two tempos would be the same number.
    EXPECT_FALSE(approximatelyEqual(120.0, 120.0000001));
    EXPECT_TRUE(approximatelyEqual(-std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(approximatelyEqual(0.0, std::numeric_limits<double>::min()));
    // The absolute floor belongs to the type compared: the smallest normal float is enormous
    // beside the smallest normal double, about 2.2e-308.
    EXPECT_FALSE(approximatelyEqual(0.0, static_cast<double>(smallest)));
}

//==================================================================================================
TEST(Fonts, BothInstancesOfTheEmbeddedFontLoadAndDiffer)
{
    const fonts::Bank bank;
    ASSERT_NE(bank.regularTypeface, nullptr);
    ASSERT_NE(bank.semiBoldTypeface, nullptr);
    EXPECT_NE(bank.regularTypeface, bank.semiBoldTypeface);
    EXPECT_EQ(bank.regularTypeface->getName(), fonts::embeddedFamilyName);
    EXPECT_EQ(bank.regularTypeface->getStyle(), "Regular");
    EXPECT_EQ(bank.semiBoldTypeface->getStyle(), "Semi Bold");

    const juce::String text = "DRAW YOUR MOTION";
    const auto regularWidth =
        fonts::makeFont(bank.regularTypeface, 20.0f).getStringWidthFloat(text);
    const auto semiBoldWidth =
        fonts::makeFont(bank.semiBoldTypeface, 20.0f).getStringWidthFloat(text);
    EXPECT_GT(regularWidth, 100.0f);
    // Names alone would not show that the weight reached the outlines. At the same height the
    // semibold run has to be more than 1 % wider.
    EXPECT_GT(semiBoldWidth, regularWidth * 1.01f);
}

TEST(Fonts, InstancesAreFoundByNameIgnoringSpacesAndCase)
{
    const auto base = fonts::loadEmbeddedTypeface();
    auto* variable = dynamic_cast<fonts::InstanceTypeface*>(base.get());
    ASSERT_NE(variable, nullptr);
    // Instance 0 is the typeface as loaded. findInstance also returns 0 for a name it does not
    // know, so the named instances have to sit above it.
    EXPECT_EQ(variable->getInstance(), 0);
    EXPECT_TRUE(variable->getInstanceNames().contains("Semi Bold"));

    EXPECT_EQ(variable->findInstance("SemiBold"), variable->findInstance("semi bold"));
    EXPECT_GT(variable->findInstance("SemiBold"), variable->findInstance("Regular"));
    EXPECT_GT(variable->findInstance("Regular"), 0);
    EXPECT_EQ(variable->findInstance("Condensed"), 0);
    EXPECT_EQ(variable->findInstance(""), 0);

    const auto semiBold = fonts::variationInstance(base, "SemiBold");
    // The instance is a typeface of its own, not the base switched over. The reference cast below
    // throws if it is of another type, which fails the test.
    ASSERT_NE(semiBold, base);
    EXPECT_EQ(dynamic_cast<fonts::InstanceTypeface&>(*semiBold).getInstance(),
              variable->findInstance("Semi Bold"));
}

TEST(Fonts, AnUnknownInstanceGivesTheBaseAndNoTypefaceGivesTheDefaultFont)
{
    const auto base = fonts::loadEmbeddedTypeface();
    // An unknown name gives back the very same pointer, so a caller still has a typeface to draw
    // with; a null base stays null.
    EXPECT_EQ(fonts::variationInstance(base, "Condensed"), base);
    EXPECT_EQ(fonts::variationInstance(nullptr, "Regular"), nullptr);

    // A typeface that is not a variable font of ours has no instances to make.
    const auto system = juce::Font(12.0f).getTypefacePtr();
    EXPECT_EQ(fonts::variationInstance(system, "SemiBold"), system);

    // With no typeface to work from, the bank still answers with the default sans-serif font at
    // the height asked for. The semibold request is not imitated by JUCE's bold style.
    fonts::Bank bare(nullptr);
    EXPECT_EQ(bare.regularTypeface, nullptr);
    EXPECT_EQ(bare.semiBoldTypeface, nullptr);
    const auto font = bare.fontFor(true, 14.0f);
    EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ(font.getHeight(), 14.0f);
    EXPECT_FALSE(font.isBold());
}

TEST(Fonts, DigitsAreTabularInBothWeights)
{
    fonts::Bank bank;
    for (const bool semiBold : {false, true})
    {
        SCOPED_TRACE(semiBold ? "semibold" : "regular");
        const auto font = bank.fontFor(semiBold, 21.0f);
        // Four equal digits set the reference width; the mixed strings below match it if their
        // digits have the same advance.
        const auto ones = font.getStringWidthFloat("1111");
        EXPECT_GT(ones, 0.0f);
        for (const char* digits : {"0000", "4444", "7777", "0123", "9876"})
            EXPECT_FLOAT_EQ(font.getStringWidthFloat(digits), ones) << digits;
        // Letters keep their own widths.
        EXPECT_GT(font.getStringWidthFloat("MMMM"), font.getStringWidthFloat("iiii") * 2.0f);
        // A figure's outline sits in the middle of its advance.
        juce::GlyphArrangement one;
        one.addLineOfText(font, "1", 0.0f, 0.0f);
        const auto bounds = one.getBoundingBox(0, 1, false);
        // The line starts at x = 0 and `ones` spans four advances, so ones / 4 is one advance and
        // ones / 8 its middle.
        EXPECT_NEAR(bounds.getCentreX(), ones / 8.0f, 0.6f);
    }
}

TEST(Fonts, BankFontsKeepTheirTypefaceAndItsFamilyName)
{
    fonts::Bank bank;
    const auto font = bank.fontFor(false, 11.5f);
    EXPECT_EQ(font.getTypefacePtr(), bank.regularTypeface);
    EXPECT_EQ(font.getTypefaceName(), fonts::embeddedFamilyName);
    EXPECT_FLOAT_EQ(font.getHeight(), 11.5f);
    EXPECT_TRUE(fonts::isEmbeddedFont(font));
    // Changing the height or the horizontal scale keeps the typeface, so such a font still counts
    // as embedded.
    EXPECT_TRUE(fonts::isEmbeddedFont(font.withHeight(30.0f).withHorizontalScale(0.8f)));
    // Restyled, JUCE drops the typeface and looks one up by a family name no system font has.
    EXPECT_FALSE(fonts::isEmbeddedFont(font.boldened()));
    EXPECT_FALSE(fonts::isEmbeddedFont(juce::Font(11.5f)));

    // A non-ASCII text (an en dash) as UTF-8 is set in the embedded font too.
    const auto dash = juce::String::fromUTF8("\xe2\x80\x93");
    EXPECT_GT(font.getStringWidthFloat(dash), 0.0f);
}

TEST(Fonts, TheCacheHoldsOneEntryPerWeightAndHeight)
{
    fonts::Bank bank;
    // Room for at least 32 entries is set aside before the first request, so the cache need not
    // grow until it is passed.
    EXPECT_GE(bank.cache.capacity(), 32u);

    const auto first = bank.fontFor(false, 11.5f);
    const auto second = bank.fontFor(false, 11.5f);
    EXPECT_EQ(bank.cache.size(), 1u);
    EXPECT_EQ(first, second);

    bank.fontFor(true, 11.5f);
    EXPECT_EQ(bank.cache.size(), 2u);

    bank.fontFor(false, 12.0f);
    bank.fontFor(false, std::nextafter(12.0f, 13.0f));
    // Two requests add one entry here, because 12.0 and the next float above it count as the same
    // height. 12.01 is far enough away to get its own.
    EXPECT_EQ(bank.cache.size(), 3u);
    bank.fontFor(false, 12.01f);
    EXPECT_EQ(bank.cache.size(), 4u);

    // Entries stay in the order they were first asked for: regular 11.5, semibold 11.5, regular
    // 12.0, regular 12.01.
    EXPECT_TRUE(bank.cache[1].semiBold);
    EXPECT_EQ(bank.cache[3].height, 12.01f);
}

TEST(Fonts, ANewBankIsMadeAfterTheLastHolderLetsGo)
{
    // The temporary shared pointer dies at the end of this statement. The next check therefore
    // needs that nothing else in the process owns the bank at this point.
    std::weak_ptr<fonts::Bank> first = fonts::sharedBank();
    EXPECT_TRUE(first.expired()); // nobody held it

    auto held = fonts::sharedBank();
    EXPECT_EQ(fonts::sharedBank(), held);
    EXPECT_EQ(fonts::bankHolder().obtainBank(), held);
    // The free function draws on the shared bank, so its request shows up in the cache of the one
    // held here.
    fonts::regular(11.5f);
    EXPECT_EQ(held->cache.size(), 1u);

    std::weak_ptr<fonts::Bank> watched = held;
    // This has to be the last owner: a cached font or the holder keeping the bank alive would fail
    // the next check.
    held.reset();
    EXPECT_TRUE(watched.expired());

    const auto again = fonts::sharedBank();
    // The empty cache tells a new bank from the old one, which had an entry. Addresses would not
    // do, as the allocator may reuse one.
    EXPECT_TRUE(again->cache.empty());
    EXPECT_NE(again->regularTypeface, nullptr);
}

TEST(Fonts, ThreadsAskingAtOnceShareOneBank)
{
    // Each thread writes its own slot, and the joins come before the slots are read, so the array
    // needs no lock. The slots also keep the bank alive until the comparison.
    std::shared_ptr<fonts::Bank> banks[4];
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (auto& bank : banks)
        threads.emplace_back(
            [&bank, &go]
            {
                // Threads wait here until all have been started, so that their first requests are
                // likely to overlap.
                while (!go.load())
                    std::this_thread::yield();
                bank = fonts::sharedBank();
            });
    go = true;
    for (auto& thread : threads)
        thread.join();
    for (const auto& bank : banks)
        EXPECT_EQ(bank, banks[0]);
}

//==================================================================================================
TEST(TrackedText, MeasuringPlacesTheRunByItsJustification)
{
    const std::vector<float> widths{5.0f, 6.0f, 7.0f};
    // 5 + 6 + 7 plus two gaps of 2 gives 22: tracking goes between glyphs, not after the last.
    EXPECT_FLOAT_EQ(quill::trackedWidth(widths, 2.0f), 22.0f);
    EXPECT_FLOAT_EQ(quill::trackedWidth({5.0f}, 2.0f), 5.0f); // one glyph: no tracking
    EXPECT_FLOAT_EQ(quill::trackedWidth({}, 2.0f), 0.0f);

    const juce::Rectangle<float> area(0.0f, 10.0f, 100.0f, 20.0f);
    struct Case
    {
        juce::Justification justification;
        float start;
    };
    // In an area 100 wide, a run of 22 starts at 100 - 22 = 78 on the right and at 78 / 2 = 39
    // when centred. Where both flags are set, centring wins.
    const Case cases[] = {
        {juce::Justification::right, 78.0f},
        {juce::Justification::centredRight, 78.0f},
        {juce::Justification::centred, 39.0f},
        {juce::Justification::horizontallyCentred | juce::Justification::right, 39.0f},
        {juce::Justification::left, 0.0f},
        {juce::Justification::bottomLeft, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(quill::trackedTextStart(22.0f, area, c.justification), c.start)
            << c.justification.getFlags();
    // withX moves the area and keeps its width, so the right edge is 150 and the run starts at 150
    // - 22 = 128.
    EXPECT_FLOAT_EQ(quill::trackedTextStart(22.0f, area.withX(50.0f), juce::Justification::right),
                    128.0f);
}

TEST(TrackedText, MeasuresEachCodePointAlone)
{
    const auto font = fonts::regular(12.0f);
    const auto text = juce::String::fromUTF8("HOST \xc2\xb7 TEMPO");
    const auto widths = quill::measureGlyphWidths(text, font);
    // The middle dot takes two bytes in UTF-8 but is one code point: 4 + 1 + 1 + 1 + 5 = 12
    // widths, with the dot at index 5.
    ASSERT_EQ(widths.size(), 12u);
    EXPECT_FLOAT_EQ(widths[0], font.getStringWidthFloat("H"));
    EXPECT_FLOAT_EQ(widths[4], font.getStringWidthFloat(" "));
    EXPECT_GT(widths[5], 0.0f);
}

namespace
{
// The left-most column with ink at or right of `from`, or -1.
int firstInkColumn(const juce::Image& image, int from)
{
    // Columns form the outer loop, so the first hit is the left-most. The alpha threshold passes
    // over faint antialiased edges.
    for (int x = from; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getAlpha() > 96)
                return x;
    return -1;
}

juce::Image drawTracked(const juce::String& text, float tracking, juce::Justification justification)
{
    // The last argument clears the image to transparent, without which the scan for alpha could
    // find ink that was never drawn.
    juce::Image image(juce::Image::ARGB, 200, 30, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    quill::drawTrackedText(g, text, {10.0f, 0.0f, 180.0f, 30.0f},
                           quill::TextStyle{20.0f, tracking, false}, justification);
    return image;
}
} // namespace

TEST(TrackedText, TrackingOpensTheGapBetweenGlyphs)
{
    const auto tight = drawTracked("II", 0.0f, juce::Justification::centredLeft);
    const auto loose = drawTracked("II", 10.0f, juce::Justification::centredLeft);

    const int start = firstInkColumn(tight, 0);
    // The text area begins at x = 10. This also stops the test if nothing was drawn, as the scan
    // then gives -1.
    ASSERT_GE(start, 10);
    EXPECT_EQ(firstInkColumn(loose, 0), start); // left-justified: the first glyph stays put

    // The second glyph's stem: past the first stem's ink.
    const auto secondStem = [&](const juce::Image& image)
    {
        int x = firstInkColumn(image, 0);
        // A scan from x returns x itself while that column has ink, so the loop stops at the first
        // blank column after the first stem.
        while (x < image.getWidth() && firstInkColumn(image, x) == x)
            ++x;
        return firstInkColumn(image, x);
    };
    // Both first glyphs start at the same column, so the second stem moves by the tracking alone,
    // 10 pixels, give or take one for antialiasing.
    EXPECT_NEAR(secondStem(loose) - secondStem(tight), 10, 1);
}

TEST(TrackedText, AnEmptyTextDrawsNothing)
{
    const auto image = drawTracked({}, 2.0f, juce::Justification::centred);
    EXPECT_EQ(firstInkColumn(image, 0), -1);
}
