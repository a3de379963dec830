/*
 * Turns the balance of a drawing into the words and boxes that the canvas shows. The summary, its
 * styled form and the one-sided hint all take their case from ConserveMeter::read, so they agree
 * on what the drawing is. The styled form asks for the summary and then finds its parts again by
 * searching the finished text, which ties the styling to the exact wording. The card functions
 * build on one another: the text width comes from the card width, and the rectangle needs the
 * height of text already laid out to that width. The limit status line works from its own inputs.
 * Nothing is kept between calls.
 */
#include "canvas/BalanceTexts.h"

#include "canvas/ConserveMeter.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
using Case = ConserveMeter::Case;

constexpr float textSize = 11.0f;
constexpr float cardMargin = 6.0f;
constexpr float cardMaxWidth = 330.0f;
constexpr float cardPadding = 8.0f;
// A scale from here up counts as full size, so rounding just below 1 does not bring up the status
// line.
constexpr double noScaleFrom = 0.999;
// Guards the comparisons with zero in limitStatusText: sums, rates and scale differences up to
// this size count as none.
constexpr double tinySum = 1.0e-9;

const char* const evenText =
    "As drawn. Your RUSH and DRAG even out, so QUILLSTREAM plays your drawing exactly as it is, "
    "with no auto-balance, and the audio lands back on tempo at every downbeat.";

const char* const rushOnlyText =
    "Nothing plays yet. RUSH runs the audio ahead, and only DRAG can bring it back: with no DRAG "
    "drawn there is nothing to even it out with, so QUILLSTREAM stays on tempo. Draw some DRAG "
    "below the line.";

const char* const dragOnlyText =
    "Nothing plays yet. DRAG lets the audio fall behind, and only RUSH can catch it up: with no "
    "RUSH drawn there is nothing to even it out with, so QUILLSTREAM stays on tempo. Draw some "
    "RUSH above the line.";

// The percentage is how much smaller the side that is over plays. The first sentence has to end in
// a full stop and a space, because balanceStyledText cuts its heading there.
juce::String autoBalanceText(bool rushOver, int percent)
{
    const juce::String n(percent);
    if (rushOver)
        return "Auto-balance is on. Your RUSH runs the audio further ahead than your DRAG can "
               "bring it back, so QUILLSTREAM plays RUSH " +
               n +
               " % smaller. That is how the audio still lands on every downbeat: the green "
               "dashed line on the graph is your RUSH as auto-balance plays it. Draw more DRAG, "
               "or less RUSH, to hear it exactly as drawn.";
    return "Auto-balance is on. Your DRAG lets the audio fall further behind than your RUSH can "
           "catch up, so QUILLSTREAM plays DRAG " +
           n +
           " % smaller. That is how the audio still lands on every downbeat: the green dashed "
           "line on the graph is your DRAG as auto-balance plays it. Draw more RUSH, or less "
           "DRAG, to hear it exactly as drawn.";
}

// The words right after chipLabel matter: balanceStyledText searches for the label followed by "
// takes care" to colour it. Change the wording here and there together, or the label loses its
// emphasis.
juce::String predominatesText(bool rushOver, int percent, const juce::String& chipLabel)
{
    const juce::String side = rushOver ? "RUSH" : "DRAG";
    const juce::String other = rushOver ? "DRAG" : "RUSH";
    const juce::String verb = rushOver ? " to bring it back, " : " to catch it up, ";
    return side + " predominates. " + juce::String(percent) + " % of the " + side +
           " you drew has no " + other + verb + "so on their own the two sides don't even out. " +
           chipLabel + " takes care of that: point at it to see how.";
}
} // namespace

juce::String balanceSummaryText(double imbalance, bool anythingDrawn, bool autoChipHovered,
                                const juce::String& chipLabel)
{
    // Only the autoBalanced case leaves the switch, so the hover state and the chip label have no
    // effect on the other three texts.
    const auto reading = ConserveMeter::read(imbalance, anythingDrawn);
    switch (reading.kind)
    {
    case Case::nothingDrawn:
        return {};
    case Case::even:
        return evenText;
    case Case::oneSided:
        return reading.rushOver ? rushOnlyText : dragOnlyText;
    case Case::autoBalanced:
        break;
    }
    return autoChipHovered ? autoBalanceText(reading.rushOver, reading.excessPercent)
                           : predominatesText(reading.rushOver, reading.excessPercent, chipLabel);
}

juce::AttributedString balanceStyledText(double imbalance, bool anythingDrawn, bool autoChipHovered,
                                         const juce::String& chipLabel)
{
    // The text and the colour come from two readings of the same inputs, so the heading's colour
    // cannot disagree with its words.
    const auto text = balanceSummaryText(imbalance, anythingDrawn, autoChipHovered, chipLabel);
    const bool even = ConserveMeter::read(imbalance, anythingDrawn).kind == Case::even;
    const auto firstColour = even || autoChipHovered ? palette::balanced : palette::amber;
    const auto body = palette::textPrimary.withAlpha(static_cast<juce::uint8>(0xe6));
    const auto regular = fonts::regular(textSize);
    const auto semiBold = fonts::semiBold(textSize);

    juce::AttributedString styled;
    styled.setWordWrap(juce::AttributedString::byWord);
    styled.setJustification(juce::Justification::topLeft);

    // The first sentence runs to the full stop of the first ". "; without one it is empty.
    const int stop = text.indexOf(". ");
    // indexOf gives -1 when nothing is found, so the length becomes 0 and no heading is added. For
    // "As drawn. Your RUSH..." the stop is at 8 and the length is 9: the full stop is semibold,
    // and the space after it opens the body.
    const int firstLength = stop + 1;
    if (firstLength > 0)
        styled.append(text.substring(0, firstLength), semiBold, firstColour);

    // The search starts after the heading and includes " takes care", so that a short label such
    // as "A" does not match a letter elsewhere in the text. While the chip is hovered the text has
    // no such sentence, and the body stays in one piece.
    const int chip = autoChipHovered ? -1 : text.indexOf(firstLength, chipLabel + " takes care");
    // An empty label would still match on " takes care" alone, so it is sent to the plain branch.
    if (chip >= 0 && chipLabel.isNotEmpty())
    {
        const int chipEnd = chip + chipLabel.length();
        if (chip > firstLength)
            styled.append(text.substring(firstLength, chip), regular, body);
        styled.append(text.substring(chip, chipEnd), semiBold, palette::balanced);
        styled.append(text.substring(chipEnd), regular, body);
    }
    else if (text.length() > firstLength)
    {
        styled.append(text.substring(firstLength), regular, body);
    }
    return styled;
}

float balanceCardWidth(int canvasWidth) noexcept
{
    // Leaves the margin free on both sides until the cap takes over: a canvas 300 wide gives 288,
    // and one 400 wide gives 330 rather than 388.
    return std::min(static_cast<float>(canvasWidth) - 2.0f * cardMargin, cardMaxWidth);
}

float balanceTextWidth(int canvasWidth) noexcept
{
    return balanceCardWidth(canvasWidth) - 2.0f * cardPadding;
}

juce::Rectangle<float> balanceCardRect(int canvasWidth, juce::Rectangle<int> meterBounds,
                                       float textHeight) noexcept
{
    const float width = balanceCardWidth(canvasWidth);
    // The card lines up with the meter's right edge but keeps the margin to the canvas edge. On a
    // canvas 400 wide with the meter ending at 398, right is 394 and the card starts at 64.
    const float right = std::min(static_cast<float>(meterBounds.getRight()),
                                 static_cast<float>(canvasWidth) - cardMargin);
    // When the meter ends too far left for the card's width, the left margin wins and the card
    // reaches past the meter. On a canvas 300 wide with the meter ending at 200, it runs from 6 to
    // 294.
    return {std::max(cardMargin, right - width), static_cast<float>(meterBounds.getBottom()) + 4.0f,
            width, textHeight + 2.0f * cardPadding};
}

juce::String oneSidedHintText(double imbalance, bool anythingDrawn)
{
    const auto reading = ConserveMeter::read(imbalance, anythingDrawn);
    if (reading.kind != Case::oneSided)
        return {};
    return reading.rushOver
               ? "draw some DRAG down here: RUSH plays nothing until DRAG can bring it back"
               : "draw some RUSH up here: DRAG plays nothing until RUSH can catch it up";
}

OneSidedHintLayout layoutOneSidedHint(const juce::String& text, bool rushOver,
                                      juce::Rectangle<float> plot, float zeroLine,
                                      const juce::Font& font)
{
    OneSidedHintLayout layout;
    // The hint goes into the empty half, where the missing side has to be drawn: below the line
    // for RUSH, above it for DRAG.
    const auto region =
        (rushOver ? plot.withTop(zeroLine) : plot.withBottom(zeroLine)).reduced(16.0f, 10.0f);
    const auto area = region.toNearestInt();
    // Returning the default layout keeps glyphs and box both empty, so a caller can test either
    // one.
    if (text.isEmpty() || area.isEmpty())
        return layout;
    // As Graphics::drawFittedText lays a text out.
    layout.glyphs.addFittedText(
        font, text, static_cast<float>(area.getX()), static_cast<float>(area.getY()),
        static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()),
        juce::Justification::centred, 2, 0.0f);
    // A count of -1 takes in all glyphs from the first on, and whitespace counts towards the
    // extent.
    layout.box = layout.glyphs.getBoundingBox(0, -1, true);
    return layout;
}

// The early returns go from "nothing is scaled" to "the inputs don't fit together". The sums and
// the loops below them rely on both arrays being present and holding n values.
juce::String limitStatusText(const LimitStatusInputs& in)
{
    if (in.rushScale >= noScaleFrom && in.dragScale >= noScaleFrom)
        return {}; // neither side plays smaller
    if (scaleBand(in.imbalance, true) == BalanceBand::even)
        return {};
    const int n = in.stepCount;
    // The null and count tests must come first, since none_of reads the array. Passing this test
    // also means that at least one of the two sums below exceeds tinySum.
    if (in.stepValues == nullptr || n <= 0 ||
        std::none_of(in.stepValues, in.stepValues + n,
                     [](double v) { return std::abs(v) > 1.0e-6; }))
        return {};
    if (in.rates == nullptr || in.rateCount != n)
        return {};

    double rushSum = 0.0;
    double dragSum = 0.0;
    // A step of exactly 0 falls to the DRAG side, where it adds nothing.
    for (int i = 0; i < n; ++i)
        (in.stepValues[i] > 0.0 ? rushSum : dragSum) += std::abs(in.stepValues[i]);
    if (dragSum <= tinySum)
        return "RUSH alone plays nothing - draw some DRAG to bring it back";
    if (rushSum <= tinySum)
        return "DRAG alone plays nothing - draw some RUSH to catch it up";

    // Keeps the divisions below away from a tempo of zero or less.
    const double tempo = std::max(in.tempoBpm, 1.0);
    const double slow = in.slowLimitBpm;
    const double fast = in.fastLimitBpm;
    // The side with the smaller scale is the capped one. When the scales are equal, each side's
    // sum is weighted by the room its limit leaves. At 120 BPM with limits 90 and 150 both rooms
    // are 0.25, so sums of 3 for RUSH and 2 for DRAG give 0.75 against 0.5, and RUSH is named. A
    // tie names DRAG.
    const bool rushCapped = std::abs(in.rushScale - in.dragScale) > tinySum
                                ? in.dragScale > in.rushScale
                                : rushSum * std::max(0.0, fast / tempo - 1.0) >
                                      dragSum * std::max(0.0, 1.0 - slow / tempo);

    // The rate that plays furthest out on the capped side.
    double furthest = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double r = in.rates[i];
        // Written as a negated comparison so that a NaN rate is skipped along with those near
        // zero.
        if (!(std::abs(r) > tinySum))
            continue;
        if (rushCapped && r > 0.0)
            furthest = std::max(furthest, r);
        else if (!rushCapped && r <= 0.0)
            furthest = std::min(furthest, r);
    }
    // Rates are offsets from the tempo: a furthest rate of 0.26 at 120 BPM reads 151.2. If no rate
    // lies on the capped side, furthest stays 0 and the tempo itself is shown.
    const auto bpm = juce::String((1.0 + furthest) * tempo, 1);
    // The advice names the other side's limit, as that side has to give the room. Once that limit
    // is at its threshold, only drawing more is suggested.
    if (rushCapped)
        return "RUSH capped at " + bpm + " BPM - " +
               (slow > 1.005 ? "lower the DRAG limit or draw more DRAG"
                             : "draw more DRAG to buy more");
    return "DRAG capped at " + bpm + " BPM - " +
           (fast < 999.995 ? "raise the RUSH limit or draw more RUSH"
                           : "draw more RUSH to buy more");
}
} // namespace quill
