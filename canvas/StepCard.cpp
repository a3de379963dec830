/*
 * Turns an explanation into a laid-out card in three passes: the rows fix a width and a height,
 * the headline and reasons take the height that is left, and the finished box is placed beside the
 * pointer. The order matters, because the reasons wrap to a width taken from the rows and the
 * placement needs the final size. The passes fill one StepCardLayout as they go, while CardRows
 * carries the rows' measures from the first to the others. The two text builders depend on the
 * explanation alone, and the reasons' layout is built from the first of them.
 */
#include "canvas/StepCard.h"

#include "canvas/CanvasPaintTexts.h"
#include "canvas/StepExplanations.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quill
{
namespace
{
constexpr float iconSlot = 10.0f;
constexpr float iconGap = 4.0f;
constexpr float columnGap = 8.0f;
constexpr float sidePadding = 6.0f;     // inside the card, left and right
constexpr float verticalPadding = 3.0f; // inside the card, top and bottom
constexpr float checkRoom = 14.0f;      // the check mark before "as drawn"
constexpr float leastReasonsWidth = 250.0f;
constexpr float pointerGapX = 14.0f;
constexpr float pointerGapY = 16.0f;
constexpr float cardDotSize = 9.0f;
constexpr float dotClearance = 2.0f;
constexpr float boxGap = 4.0f;

// Clamps without asserting when the range is empty (a low plot): the lower end wins.
float clampCardSoft(float value, float lo, float hi)
{
    // std::clamp is undefined when hi is below lo; here lo 2 and hi -10 give 2.
    return std::max(lo, std::min(value, hi));
}

// A card's top held inside the plot, 2 px from its edges.
float clampCardY(float top, juce::Rectangle<float> plot, float height)
{
    return clampCardSoft(top, plot.getY() + 2.0f, plot.getBottom() - height - 2.0f);
}

float widest(const juce::Font& font, std::initializer_list<juce::String> texts)
{
    // Widths are rounded up to whole pixels, so a column is not narrower than its widest text. An
    // empty list gives 0.
    float w = 0.0f;
    for (const auto& text : texts)
        w = std::max(w, std::ceil(textWidth(font, text)));
    return w;
}

// The card's rows and columns: its width without the reasons and the height of its rows (with
// the footer when it fits).
struct CardRows
{
    float contentWidth = 0.0f;
    float height = 0.0f;
};

CardRows layoutRows(StepCardLayout& card, const StepExplanation& e, float room)
{
    // The chips are measured below as plain text in the regular font. stepCardChipText uses the
    // same font and the same " + " between chips, and the two must stay alike for the measured
    // width to hold.
    card.rows = {
        {{"drawn", bpmText(e.drawnBpm), {}},
         {e.side > 0 ? "effective max" : "effective min", bpmText(e.reachBpm), e.reachLabel},
         {"plays", bpmText(e.playedBpm), e.playsAsDrawn ? "as drawn" : e.reasonChips}}};
    const auto regular = fonts::regular(stepCardFontHeight);
    const auto semiBold = fonts::semiBold(stepCardFontHeight);
    card.labelWidth = widest(regular, {card.rows[0].label, card.rows[1].label, card.rows[2].label});
    card.valueWidth =
        widest(semiBold, {card.rows[0].value, card.rows[1].value, card.rows[2].value});
    const float detailWidth =
        std::max(widest(regular, {card.rows[1].detail}),
                 widest(regular, {card.rows[2].detail}) + (e.playsAsDrawn ? checkRoom : 0.0f));
    const auto footer = explanationFooter(e);
    const float footerWidth = widest(regular, {footer});

    // With labels of 70 and values of 50 the base is 154; a detail of 60 and the gap before it
    // bring that to 222.
    const float base =
        card.labelWidth + 2.0f * sidePadding + iconSlot + iconGap + columnGap + card.valueWidth;
    const float withDetail = base + columnGap;
    // One flag serves both detail rows: if the wider detail doesn't fit, the whole column goes and
    // the width falls back to base.
    card.showDetail = detailWidth > 0.0f && room >= withDetail + detailWidth;
    const bool showFooter = footer.isNotEmpty() && room >= footerWidth + 2.0f * sidePadding;
    if (showFooter)
        card.footer = footer;
    CardRows rows;
    rows.contentWidth = std::max(card.showDetail ? withDetail + detailWidth : base,
                                 showFooter ? footerWidth + 2.0f * sidePadding : 0.0f);
    // Three rows make 48 px, four with the footer 62.
    rows.height =
        static_cast<float>(showFooter ? 4 : 3) * stepCardRowHeight + 2.0f * verticalPadding;
    return rows;
}

// The headline and the reasons under the rows, dropping the last reasons until the card fits the
// plot's height: their height with the gap above them, 0 when nothing is explained.
float layoutReasons(StepCardLayout& card, const StepExplanation& e, juce::Rectangle<float> plot,
                    float room, const CardRows& rows)
{
    card.explained = e.explained;
    if (!card.explained)
        return 0.0f;
    // At least 250 px, so that short rows don't force the sentences into a tall, narrow column,
    // but no more than the plot leaves inside the padding. Rows 222 wide in a room of 400 give
    // max(210, 250) = 250.
    card.reasonsWidth =
        std::min(room - 2.0f * sidePadding,
                 std::max(rows.contentWidth - 2.0f * sidePadding, leastReasonsWidth));
    // The 4 is the 2 px margin at the top and the bottom: a plot 200 high with 48 px of rows
    // leaves 144 for the reasons.
    const float tallest = plot.getHeight() - 4.0f - rows.height - boxGap;
    // Each pass lays the text out again with one reason fewer. At k = 0 the loop ends whatever the
    // height, so the headline stays even on a plot too low for it, and clampCardY then holds the
    // card's top edge.
    for (int k = static_cast<int>(e.reasons.size()); k >= 0; --k)
    {
        card.reasons.createLayout(stepCardReasonText(e, k), card.reasonsWidth);
        card.reasonsShown = k;
        if (card.reasons.getHeight() <= tallest)
            break;
    }
    return card.reasons.getHeight() + boxGap;
}

// A card of width x height beside the pointer, away from the side of the zero line the pointer is
// on, and clear of the hints: past one of them on the side away from the pointer, else on the
// other; where neither fits the plot, by the pointer over them.
juce::Point<float> placeBesidePointer(float width, float height, juce::Rectangle<float> plot,
                                      juce::Point<float> pointer,
                                      std::initializer_list<juce::Rectangle<float>> hints)
{
    // Screen y grows downwards, so a pointer above the centre is on the RUSH side and its card
    // goes below it.
    const bool above = plot.getCentreY() > pointer.y;
    float x = pointer.x + pointerGapX;
    if (plot.getRight() - 2.0f < pointer.x + pointerGapX + width)
        x = pointer.x - pointerGapX - width;
    x = clampCardSoft(x, plot.getX() + 2.0f, plot.getRight() - width - 2.0f);
    // x is settled by now, so only the top varies between the places tried.
    const auto meetsAHint = [&](float top)
    {
        const juce::Rectangle<float> box(x, top, width, height);
        return std::any_of(hints.begin(), hints.end(),
                           [&](const juce::Rectangle<float>& hint)
                           { return !hint.isEmpty() && box.intersects(hint); });
    };

    float y = clampCardY(above ? pointer.y + pointerGapY : pointer.y - pointerGapY - height, plot,
                         height);
    if (!meetsAHint(y))
        return {x, y};
    std::vector<float> places;
    // The preferred side of every hint is queued before the other side of any. With the pointer in
    // the upper half the first round gives tops just under the hints and the second tops just over
    // them; in the lower half it is the reverse.
    for (const bool past : {true, false})
        for (const auto& hint : hints)
            if (!hint.isEmpty())
                places.push_back(above == past ? hint.getBottom() + boxGap
                                               : hint.getY() - boxGap - height);
    // A place that leaves the plot is rejected, not clamped, since clamping could push it back
    // onto the hint. Each place is tested against all hints, because clearing one may run into
    // another.
    const auto clear = std::find_if(places.begin(), places.end(),
                                    [&](float top)
                                    {
                                        return top >= plot.getY() + 2.0f &&
                                               top + height <= plot.getBottom() - 2.0f &&
                                               !meetsAHint(top);
                                    });
    return {x, clear != places.end() ? *clear : y};
}
} // namespace

juce::AttributedString stepCardReasonText(const StepExplanation& e, int reasonCount)
{
    juce::AttributedString text;
    text.setWordWrap(juce::AttributedString::byWord);
    text.setJustification(juce::Justification::topLeft);
    const auto body = fonts::regular(stepCardFontHeight);
    const auto bodyColour = palette::textPrimary.withAlpha(0.88f);

    text.append(e.headline, fonts::semiBold(stepCardFontHeight), palette::amber);
    // This sentence ignores reasonCount, so layoutReasons can't drop it to save height.
    if (e.reasons.empty())
    {
        text.append("\nThe audio can't go this far from tempo here.", body, bodyColour);
        return text;
    }
    const int count = std::clamp(reasonCount, 0, static_cast<int>(e.reasons.size()));
    for (int k = 0; k < count; ++k)
        text.append("\n" + e.reasons[static_cast<std::size_t>(k)].sentence, body, bodyColour);
    return text;
}

juce::AttributedString stepCardChipText(const StepExplanation& e)
{
    juce::AttributedString text;
    text.setWordWrap(juce::AttributedString::none);
    text.setJustification(juce::Justification::centredLeft);
    const auto font = fonts::regular(stepCardFontHeight);
    for (std::size_t k = 0; k < e.reasons.size(); ++k)
    {
        if (k > 0)
            text.append(" + ", font, palette::amber);
        const auto& reason = e.reasons[k];
        // Kind 1 is what addAutoBalanceReason passes; the other reasons keep the default 0.
        text.append(reason.chip, font, reason.kind == 1 ? palette::balanced : palette::amber);
    }
    return text;
}

StepCardLayout layoutStepCard(const StepExplanation& e, juce::Rectangle<float> plot,
                              juce::Point<float> pointer,
                              std::initializer_list<juce::Rectangle<float>> hints)
{
    StepCardLayout card;
    // The default card is not shown, so covers is false for every box and no hint yields to it.
    if (!e.valid)
        return card;
    card.shown = true;

    const float room = plot.getWidth() - 4.0f;
    const auto rows = layoutRows(card, e, room);
    const float reasonsHeight = layoutReasons(card, e, plot, room, rows);
    // Padding is added back to the reasons' width: 250 becomes 262, which wins over rows 222 wide.
    const float width =
        std::min(room, std::max(rows.contentWidth,
                                card.explained ? card.reasonsWidth + 2.0f * sidePadding : 0.0f));
    const float height = rows.height + reasonsHeight;
    const auto place = placeBesidePointer(width, height, plot, pointer, hints);
    const float x = place.x;
    float y = place.y;

    // Clear of its own anchor dot.
    card.dot = juce::Rectangle<float>(cardDotSize, cardDotSize).withCentre({e.anchorX, e.anchorY});
    // This runs after the hints were avoided and doesn't test them again, so a card that jumps may
    // end on a hint; covers then reports it. The card goes to the side of the dot on which its
    // centre already lies.
    if (juce::Rectangle<float>(x, y, width, height).intersects(card.dot.expanded(dotClearance)))
        y = clampCardY(y + height / 2.0f > e.anchorY ? card.dot.getBottom() + boxGap
                                                     : card.dot.getY() - boxGap - height,
                       plot, height);
    card.bounds = {x, y, width, height};
    return card;
}
} // namespace quill
