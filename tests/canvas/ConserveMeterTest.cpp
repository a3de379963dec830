/*
 * Checks a small meter that turns one number, the balance from -1 (DRAG only) to 1 (RUSH only),
 * into words, a bar, a chip and a spoken description. The texts and the layout are static
 * functions of the balance and are checked without a component, while a live meter is used for
 * what it remembers. A live balance arrives in two ways: setBalance pushes it and also keeps the
 * description, and a paint may pull a newer one from balanceSource. The last tests paint into
 * images and look at single pixels.
 */
#include "canvas/ConserveMeter.h"

#include "look/Palette.h"
#include "tests/canvas/CanvasTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace canvaskit;
using Meter = quill::ConserveMeter;

namespace
{
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// The chip shows the true minus sign, U+2212, not the keyboard hyphen. fromUTF8 is needed because
// a juce::String built from a plain char pointer expects ASCII.
juce::String minus()
{
    return juce::String::fromUTF8("\u2212");
}

// Calls paint directly on an image that starts fully transparent, so any pixel with alpha was put
// there by the meter. The meter needs a size first, as the image takes its own from it.
juce::Image paintedMeter(Meter& meter)
{
    juce::Image image(juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g(image);
    meter.paint(g);
    return image;
}

// Looks at alpha only: on a transparent start, even a black mark counts as painted.
bool isBlank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST(ConserveMeter, ReadsEachBalanceAsItsSideTextChipAndDescription)
{
    struct Case
    {
        double balance;
        bool drawn;
        const char* full;
        const char* compact;
        juce::String chipFull;
        const char* chipCompact;
        const char* description;
    };
    // Below 0.01 the sides count as even, and from there the percentage is rounded with halves
    // going to the even number: 12.5 reads 12 and 1.5 reads 2. A balance of 0.996 rounds to 100 %
    // but still has a chip, since only a value practically at 1 is one-sided. NaN reads as even,
    // 7.0 is limited to 1, and without a drawing the balance does not matter.
    const Case cases[] = {
        {0.00999, true, "as drawn", "", "", "", "as drawn: the sides even out"},
        {0.0, true, "as drawn", "", "", "", "as drawn: the sides even out"},
        {0.01, true, "RUSH +1%", "R +1%", "AUTO " + minus() + "1%", "A",
         "RUSH 1 % over: auto-balanced, it plays that much smaller"},
        {0.125, true, "RUSH +12%", "R +12%", "AUTO " + minus() + "12%", "A",
         "RUSH 12 % over: auto-balanced, it plays that much smaller"},
        {0.015, true, "RUSH +2%", "R +2%", "AUTO " + minus() + "2%", "A",
         "RUSH 2 % over: auto-balanced, it plays that much smaller"},
        {0.996, true, "RUSH +100%", "R +100%", "AUTO " + minus() + "100%", "A",
         "RUSH 100 % over: auto-balanced, it plays that much smaller"},
        {0.999999999, true, "RUSH only", "R only", "", "",
         "RUSH only: nothing to even it out with, so nothing plays"},
        {-1.0, true, "DRAG only", "D only", "", "",
         "DRAG only: nothing to even it out with, so nothing plays"},
        {-0.27, true, "DRAG +27%", "D +27%", "AUTO " + minus() + "27%", "A",
         "DRAG 27 % over: auto-balanced, it plays that much smaller"},
        {-0.5, true, "DRAG +50%", "D +50%", "AUTO " + minus() + "50%", "A",
         "DRAG 50 % over: auto-balanced, it plays that much smaller"},
        {0.5, false, "", "", "", "", "nothing drawn"},
        {notANumber, true, "as drawn", "", "", "", "as drawn: the sides even out"},
        {7.0, true, "RUSH only", "R only", "", "",
         "RUSH only: nothing to even it out with, so nothing plays"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "balance " << c.balance << " drawn " << c.drawn);
        // The static text functions are given a cleaned balance, while setBalance further down
        // gets the raw one, so NaN and 7.0 also test that the meter cleans its own input.
        const double b = Meter::sanitise(c.balance);
        EXPECT_EQ(Meter::sideText(b, c.drawn, false), c.full);
        EXPECT_EQ(Meter::sideText(b, c.drawn, true), c.compact);
        EXPECT_EQ(Meter::chipText(b, c.drawn, false), c.chipFull);
        EXPECT_EQ(Meter::chipText(b, c.drawn, true), c.chipCompact);

        // A new meter for each case, so that no balance is skipped for being too close to the one
        // before.
        Meter meter;
        meter.setBalance(c.balance, c.drawn);
        EXPECT_EQ(meter.getDescription(), c.description);
    }
}

TEST(ConserveMeter, RewritesItsDescriptionOnlyForAChangeOfAtLeastATenThousandth)
{
    Meter meter;
    meter.setBalance(0.0, true);
    // A skipped change leaves the stored balance alone too, so the next call is again measured
    // from 0.0.
    meter.setBalance(0.00009, true); // below 1e-4: nothing happens
    EXPECT_EQ(meter.getBalance(), 0.0);
    meter.setBalance(0.0001, true); // exactly 1e-4
    EXPECT_EQ(meter.getBalance(), 0.0001);

    meter.setBalance(0.3, true);
    EXPECT_EQ(meter.getDescription(), "RUSH 30 % over: auto-balanced, it plays that much smaller");
    meter.setBalance(0.30009, true);
    EXPECT_EQ(meter.getBalance(), 0.3);

    // The balance is the same 0.3, so only the flag can cause this update. It must get past the
    // threshold on the balance.
    meter.setBalance(0.3, false); // the drawn flag changed
    EXPECT_EQ(meter.getDescription(), "nothing drawn");
    EXPECT_FALSE(meter.isShowingDrawing());
}

TEST(ConserveMeter, DescribesWhatItIsGivenWhateverPaintPulled)
{
    // The first report of an empty drawing is told, although it matches the initial values.
    Meter fresh;
    // A plain comparison with the stored values would see no change here and leave the description
    // empty.
    fresh.setBalance(0.0, false);
    EXPECT_EQ(fresh.getDescription(), "nothing drawn");

    // A paint between two ticks pulls the new balance; the tick that follows still tells it.
    Meter meter;
    meter.setSize(256, 20);
    std::pair<double, bool> source{0.4, true};
    // Reads `source` by reference at each call, so assigning to it later changes what the next
    // paint pulls.
    meter.balanceSource = [&source] { return source; };
    meter.setBalance(0.0, true);
    paintedMeter(meter);
    EXPECT_EQ(meter.getBalance(), 0.4);
    // The paint has already set the balance to 0.4, so this call brings nothing new to the
    // picture. The description must still change, which means it cannot depend on a comparison
    // with the painted balance.
    meter.setBalance(0.4, true);
    EXPECT_EQ(meter.getDescription(), "RUSH 40 % over: auto-balanced, it plays that much smaller");

    source = {-0.6, true};
    paintedMeter(meter);
    meter.setBalance(-0.6, true);
    EXPECT_EQ(meter.getDescription(), "DRAG 60 % over: auto-balanced, it plays that much smaller");
}

TEST(ConserveMeter, LaysOutTheFullAndTheCompactForm)
{
    // The parts add up to the width: label 54, bar 56, a gap of 6, then 140 for the text, 256 in
    // all. Heights are centred in 20, so the bar is at (20 - 5) / 2 = 7.5 and the chip at (20 -
    // 13) / 2 = 3.5. The widths of word, rest and chip depend on the font, so only their order and
    // gaps are checked.
    const auto full = Meter::computeLayout(256, 20, false, 0.5, true);
    EXPECT_EQ(full.label, (juce::Rectangle<float>{0, 0, 54, 20}));
    EXPECT_EQ(full.bar, (juce::Rectangle<float>{54, 7.5f, 56, 5}));
    EXPECT_EQ(full.text, (juce::Rectangle<float>{116, 0, 140, 20}));
    EXPECT_EQ(full.word.getX(), 116.0f);
    EXPECT_EQ(full.rest.getX(), full.word.getRight());
    EXPECT_EQ(full.chip.getX(), full.rest.getRight() + 6.0f);
    EXPECT_EQ(full.chip.getY(), 3.5f);
    EXPECT_EQ(full.chip.getHeight(), 13.0f);

    // Without a label the sum is 20 + 4 + 48 = 72, and the chip is 11 high, so it sits at 4.5.
    const auto compact = Meter::computeLayout(72, 20, true, -0.5, true);
    EXPECT_TRUE(compact.label.isEmpty());
    EXPECT_EQ(compact.bar, (juce::Rectangle<float>{0, 7.5f, 20, 5}));
    EXPECT_EQ(compact.text, (juce::Rectangle<float>{24, 0, 48, 20}));
    EXPECT_EQ(compact.chip.getX(), compact.rest.getRight() + 3.0f);
    EXPECT_EQ(compact.chip.getY(), 4.5f);
    EXPECT_EQ(compact.chip.getHeight(), 11.0f);

    // Even and one-sided balances have no chip; even has no side word either.
    EXPECT_TRUE(Meter::computeLayout(256, 20, false, 0.0, true).word.isEmpty());
    EXPECT_TRUE(Meter::computeLayout(256, 20, false, 1.0, true).chip.isEmpty());
    EXPECT_FALSE(Meter::computeLayout(256, 20, false, 1.0, true).word.isEmpty());
}

TEST(ConserveMeter, ReportsTheChipTwoPixelsBeyondItsEdges)
{
    Meter meter;
    meter.setSize(256, 20);
    std::vector<Meter::Part> reported;
    meter.onPartHovered = [&reported](Meter::Part part) { reported.push_back(part); };

    // Without a drawing no point belongs to a part, even inside the meter's bounds.
    meter.setBalance(0.5, false);
    EXPECT_EQ(meter.partAt({150, 10}), Meter::Part::none);

    meter.setBalance(0.5, true);
    const auto chip = meter.currentLayout().chip;
    const float cy = chip.getCentreY();
    // The enlarged chip includes its left and top edges but not its right and bottom ones, as JUCE
    // rectangles do: exactly 2 before the left edge is a hit, exactly 2 past the right edge is
    // not.
    EXPECT_EQ(meter.partAt({chip.getX() - 2.0f, cy}), Meter::Part::autoChip);
    EXPECT_EQ(meter.partAt({chip.getX() - 2.01f, cy}), Meter::Part::meter);
    EXPECT_EQ(meter.partAt({chip.getRight() + 1.99f, cy}), Meter::Part::autoChip);
    EXPECT_EQ(meter.partAt({chip.getRight() + 2.0f, cy}), Meter::Part::meter);
    EXPECT_EQ(meter.partAt({chip.getCentreX(), chip.getY() - 2.0f}), Meter::Part::autoChip);
    EXPECT_EQ(meter.partAt({chip.getCentreX(), chip.getBottom() + 2.0f}), Meter::Part::meter);

    // Every move is reported, even when the part stays the same, so a listener has to cope with
    // repeats. Leaving reports none.
    meter.mouseEnter(mouseEvent(meter, {10, 10}, {}));
    meter.mouseMove(mouseEvent(meter, {chip.getCentreX(), cy}, {}));
    meter.mouseMove(mouseEvent(meter, {chip.getCentreX(), cy}, {}));
    meter.mouseExit(mouseEvent(meter, {300, 10}, {}));
    EXPECT_EQ(reported, (std::vector<Meter::Part>{Meter::Part::meter, Meter::Part::autoChip,
                                                  Meter::Part::autoChip, Meter::Part::none}));

    // The chip's old position is used on purpose: it must stop being a hit as soon as the chip is
    // gone.
    meter.setBalance(0.0, true); // even: no chip, the whole meter is one part
    EXPECT_EQ(meter.partAt({chip.getCentreX(), cy}), Meter::Part::meter);
}

TEST(ConserveMeter, PaintsNothingWithoutADrawingAndTheCheckMarkWhenEven)
{
    Meter meter;
    meter.setSize(256, 20);
    meter.setBalance(0.3, false);
    EXPECT_TRUE(isBlank(paintedMeter(meter)));

    meter.setBalance(0.0, true);
    const auto even = paintedMeter(meter);
    // The check mark's middle vertex at (text x + 4.68, 14) is green.
    const auto check = even.getPixelAt(116 + 4, 13);
    // The pixel at (120, 13) covers x from 120 to 121 and y from 13 to 14, so it touches the
    // vertex at (120.68, 14). Antialiasing blends the colour there, hence the loose limits instead
    // of an exact match.
    EXPECT_GT(check.getGreen(), 150);
    EXPECT_LT(check.getRed(), 150);

    meter.setCompact(true);
    meter.setSize(72, 20);
    const auto compact = paintedMeter(meter);
    // In the compact form the text area runs from x = 24 to 72, so x = 50 is well inside it and
    // would be hit by words.
    EXPECT_EQ(compact.getPixelAt(50, 10).getAlpha(), 0); // no "as drawn" text
}

TEST(ConserveMeter, PaintsEveryCaseInBothForms)
{
    struct Shown
    {
        double balance;
        bool drawn;
    };
    const Shown cases[] = {{0.0, false},        {0.0, true},   {0.00999, true},   {0.01, true},
                           {0.125, true},       {-0.27, true}, {-0.5, true},      {0.996, true},
                           {0.999999999, true}, {-1.0, true},  {notANumber, true}};
    constexpr int scale = 3;
    constexpr int rowHeight = 26;
    const int rows = static_cast<int>(std::size(cases));

    for (const bool compactForm : {false, true})
    {
        const int width = compactForm ? 72 : 256;
        // Each meter gets a margin of 6 at the sides and 3 above and below: 20 + 2 * 3 = 26 per
        // row. With 11 rows at scale 3, the full sheet is 804 x 858 pixels.
        juce::Image sheet(juce::Image::ARGB, (width + 12) * scale, rows * rowHeight * scale, true);
        juce::Graphics g(sheet);
        g.fillAll(quill::palette::panel);
        for (int row = 0; row < rows; ++row)
        {
            Meter meter;
            meter.setSize(width, 20);
            meter.setCompact(compactForm);
            meter.setBalance(cases[row].balance, cases[row].drawn);
            // addTransform builds on the transform already in force, so without the save and
            // restore each row would be scaled and shifted on top of the last. The scale comes
            // first and the shift is in sheet pixels: row 1 starts at (26 + 3) * 3 = 87.
            g.saveState();
            g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale))
                               .translated(static_cast<float>(6 * scale),
                                           static_cast<float>((row * rowHeight + 3) * scale)));
            meter.paint(g);
            g.restoreState();

            // The chip's fill is green at 16 % wherever a chip is shown.
            const auto chip = meter.currentLayout().chip;
            // A chip that runs past the meter's right edge is left out, as its pixels may lie
            // outside the image.
            if (!chip.isEmpty() && chip.getRight() <= static_cast<float>(width))
            {
                // Painted again on a transparent image, because the sheet's panel colour is opaque
                // and would give alpha everywhere. The point 2 in from the chip's corner avoids
                // its outermost pixels.
                juce::Image one = paintedMeter(meter);
                const auto inside = one.getPixelAt(juce::roundToInt(chip.getX() + 2.0f),
                                                   juce::roundToInt(chip.getY() + 2.0f));
                EXPECT_GT(inside.getAlpha(), 0) << row;
            }
        }
        EXPECT_TRUE(quill::testing::writeTestImage(sheet, compactForm ? "conserve-meter-compact.png"
                                                                      : "conserve-meter-full.png"));
    }
}
