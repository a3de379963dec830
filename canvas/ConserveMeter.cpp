/*
 * Shows how far RUSH and DRAG are out of balance, as a bar, a short text and a chip. The balance
 * is either pushed through setBalance or pulled from balanceSource at each paint, and both ways
 * pass through sanitise. read turns it into a case, a side and a percentage, on which the texts,
 * the layout and the painting rest, so that they agree. Painting and the hover test share one
 * layout, computed afresh from the current size and state.
 */
#include "canvas/ConserveMeter.h"

#include "look/ComponentProperties.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <cmath>

namespace quill
{
namespace
{
constexpr double unchangedWithin = 1.0e-4;

const char* const meterHelpText =
    "CONSERVE: whether your RUSH and DRAG even out. Where one side is over, QUILLSTREAM "
    "auto-balances it -- plays it smaller -- so the audio still lands on every downbeat.";

juce::String sideWord(const ConserveMeter::Reading& r)
{
    return r.rushOver ? "RUSH" : "DRAG";
}

float meterTextWidth(const juce::String& text, float height)
{
    // Rounded up, so that a rectangle of this width is not narrower than its text.
    return std::ceil(fonts::regular(height).getStringWidthFloat(text));
}

float textHeight(bool compact)
{
    return compact ? 10.0f : 11.0f;
}
} // namespace

ConserveMeter::ConserveMeter()
{
    setTitle("CONSERVE");
    getProperties().set(properties::helpText, meterHelpText);
    setInterceptsMouseClicks(true, false);
}

ConserveMeter::~ConserveMeter() = default;

double ConserveMeter::sanitise(double imbalance) noexcept
{
    // The finite check comes first because clamping alone would let a NaN through.
    return std::isfinite(imbalance) ? juce::jlimit(-1.0, 1.0, imbalance) : 0.0;
}

ConserveMeter::Reading ConserveMeter::read(double value, bool anythingDrawn) noexcept
{
    Reading r;
    const double magnitude = std::abs(value);
    r.rushOver = value > 0.0;
    // At least 1, so that a small excess does not read as 0 %: 0.003 gives 1, and 0.237 gives 24.
    r.excessPercent = std::max(1, juce::roundToInt(magnitude * 100.0));
    r.kind = scaleBand(value, anythingDrawn);
    return r;
}

juce::String ConserveMeter::describe(double value, bool anythingDrawn)
{
    const auto r = read(value, anythingDrawn);
    switch (r.kind)
    {
    case Case::nothingDrawn:
        return "nothing drawn";
    case Case::even:
        return "as drawn: the sides even out";
    case Case::oneSided:
        return sideWord(r) + " only: nothing to even it out with, so nothing plays";
    case Case::autoBalanced:
        break;
    }
    return sideWord(r) + " " + juce::String(r.excessPercent) +
           " % over: auto-balanced, it plays that much smaller";
}

// An auto-balanced 0.24 gives "RUSH +24%", or "R +24%" in the compact form. The side always stands
// before the first space, where computeLayout and paint split the text to colour its two parts, so
// a new wording has to keep that order.
juce::String ConserveMeter::sideText(double value, bool anythingDrawn, bool compactForm)
{
    const auto r = read(value, anythingDrawn);
    const auto side = compactForm ? sideWord(r).substring(0, 1) : sideWord(r);
    switch (r.kind)
    {
    case Case::nothingDrawn:
        return {};
    case Case::even:
        return compactForm ? juce::String() : juce::String("as drawn");
    case Case::oneSided:
        return side + " only";
    case Case::autoBalanced:
        break;
    }
    return side + " +" + juce::String(r.excessPercent) + "%";
}

juce::String ConserveMeter::chipText(double value, bool anythingDrawn, bool compactForm)
{
    const auto r = read(value, anythingDrawn);
    if (r.kind != Case::autoBalanced)
        return {};
    if (compactForm)
        return "A";
    // The minus sign is not ASCII, so it has to go through fromUTF8; the plain constructor takes
    // ASCII only.
    return juce::String::fromUTF8("AUTO \u2212") + juce::String(r.excessPercent) + "%";
}

// Lays the parts out from left to right: label, bar, gap, text. At 200 x 20 in the full form the
// label takes 0 to 54, the bar 54 to 110 and the text 116 to 200; the compact form has no label
// and starts with a 20 px bar.
ConserveMeter::Layout ConserveMeter::computeLayout(float w, float h, bool compactForm, double value,
                                                   bool anythingDrawn)
{
    Layout layout;
    if (!compactForm)
        layout.label = {0.0f, 0.0f, std::min(w, 54.0f), h};
    const float labelWidth = layout.label.getWidth();
    const float afterLabel = w - labelWidth;

    const float barWidth = compactForm ? 20.0f : 56.0f;
    const float slot = std::min(afterLabel, barWidth);
    // The bar keeps its full width even where its slot is narrower, and then overhangs the slot
    // equally on both sides.
    layout.bar = {labelWidth + (slot - barWidth) / 2.0f, (h - 5.0f) / 2.0f, barWidth, 5.0f};

    const float gap = std::min(afterLabel - slot, compactForm ? 4.0f : 6.0f);
    layout.text = {labelWidth + slot + gap, 0.0f, afterLabel - slot - gap, h};

    const auto r = read(value, anythingDrawn);
    // Word, rest and chip stay empty here; partAt and paint take an empty chip to mean that there
    // is none.
    if (r.kind == Case::nothingDrawn || r.kind == Case::even)
        return layout;

    const auto side = sideText(value, anythingDrawn, compactForm);
    const auto word = side.upToFirstOccurrenceOf(" ", false, false);
    const float fontHeight = textHeight(compactForm);
    const float wordWidth = meterTextWidth(word, fontHeight);
    const float sideWidth = meterTextWidth(side, fontHeight);
    const auto& text = layout.text;
    layout.word = {text.getX(), text.getY(), wordWidth, text.getHeight()};
    // The rest, leading space included, gets the whole text's width less the word's, so the two
    // parts drawn side by side end where the whole text would.
    layout.rest = {text.getX() + wordWidth, text.getY(), std::max(sideWidth - wordWidth, 0.0f),
                   text.getHeight()};

    if (r.kind == Case::autoBalanced)
    {
        const float chipWidth = meterTextWidth(chipText(value, anythingDrawn, compactForm), 10.0f) +
                                (compactForm ? 5.0f : 8.0f);
        const float chipHeight = compactForm ? 11.0f : 13.0f;
        // The chip follows the text's measured width, centred on its height: 13 px high, it starts
        // 6.5 px above the middle.
        layout.chip = {text.getX() + sideWidth + (compactForm ? 3.0f : 6.0f),
                       text.getY() + text.getHeight() / 2.0f - (compactForm ? 5.5f : 6.5f),
                       chipWidth, chipHeight};
    }
    return layout;
}

ConserveMeter::Layout ConserveMeter::currentLayout() const
{
    return computeLayout(static_cast<float>(getWidth()), static_cast<float>(getHeight()), compact,
                         balance, hasDrawing);
}

void ConserveMeter::setBalance(double imbalance, bool anythingDrawn)
{
    const double value = sanitise(imbalance);
    // Compares with the value last described, not with balance, which paint may have replaced from
    // balanceSource. Slow drift therefore adds up until it counts: after 0.2, a value of 0.20006
    // is dropped, but 0.20012 is taken. The first call always goes through, as nothing has been
    // described yet.
    if (described.has_value() && described->second == anythingDrawn &&
        std::abs(value - described->first) < unchangedWithin)
        return;

    described = std::make_pair(value, anythingDrawn);
    balance = value;
    hasDrawing = anythingDrawn;
    setDescription(describe(value, anythingDrawn));
    repaint();
}

void ConserveMeter::setCompact(bool shouldBeCompact)
{
    // No layout to refresh: it is computed anew at each paint and hover.
    compact = shouldBeCompact;
    repaint();
}

ConserveMeter::Part ConserveMeter::partAt(juce::Point<float> p) const
{
    if (!hasDrawing)
        return Part::none;
    const auto chip = currentLayout().chip;
    if (chip.isEmpty())
        return Part::meter;
    // The chip's zone reaches 2 px beyond its outline. Left and top edges belong to it, right and
    // bottom edges do not.
    const auto zone = chip.expanded(2.0f);
    const bool inside =
        zone.getX() <= p.x && p.x < zone.getRight() && zone.getY() <= p.y && p.y < zone.getBottom();
    return inside ? Part::autoChip : Part::meter;
}

void ConserveMeter::reportPart(Part part)
{
    // Called for every mouse move, also when the part is the same as before, so the receiver has
    // to tolerate repeats.
    if (onPartHovered)
        onPartHovered(part);
}

void ConserveMeter::mouseMove(const juce::MouseEvent& e)
{
    reportPart(partAt(e.position));
}

void ConserveMeter::mouseEnter(const juce::MouseEvent& e)
{
    reportPart(partAt(e.position));
}

void ConserveMeter::mouseExit(const juce::MouseEvent&)
{
    // Tells the receiver that the pointer has left, which no mouseMove would report.
    reportPart(Part::none);
}

void ConserveMeter::paint(juce::Graphics& g)
{
    // When a source is set, its values replace those from setBalance, and the hover test uses them
    // from then on. The accessible description is not touched here; it changes only through
    // setBalance.
    if (balanceSource)
    {
        const auto [pulled, drawn] = balanceSource();
        balance = sanitise(pulled);
        hasDrawing = drawn;
    }
    if (!hasDrawing)
        return;

    const auto layout = currentLayout();
    const auto r = read(balance, hasDrawing);
    const auto& bar = layout.bar;
    const auto& text = layout.text;

    if (!compact)
    {
        g.setColour(palette::textDim);
        g.setFont(fonts::regular(10.0f));
        g.drawText("CONSERVE", layout.label, juce::Justification::centredLeft, false);
    }

    g.setColour(palette::groove);
    g.fillRoundedRectangle(bar, 2.0f);
    g.setColour(palette::hairline);
    g.drawRoundedRectangle(bar, 2.0f, 1.0f);

    if (r.kind != Case::even)
    {
        // The square root lifts small imbalances into view. In the 56 px bar each half has 27 px
        // to fill: 0.25 fills 13.5 px, and 0.01 fills 2.7 px where a linear scale would give 0.27.
        // Below that, 1.5 px is the least.
        const float length = std::max(static_cast<float>(std::sqrt(std::abs(balance))) *
                                          (bar.getWidth() / 2.0f - 1.0f),
                                      1.5f);
        const float x = balance > 0.0 ? bar.getCentreX() : bar.getCentreX() - length;
        g.setColour(palette::amber);
        g.fillRect(juce::Rectangle<float>{x, bar.getY() + 1.0f, length, bar.getHeight() - 2.0f});
    }

    // The zero mark comes after the fill, so it stays visible on top, and it stands out 2.5 px
    // above and below the bar.
    g.setColour(palette::balanced);
    g.fillRect(juce::Rectangle<float>{bar.getCentreX() - 0.5f, bar.getY() - 2.5f, 1.0f,
                                      bar.getHeight() + 5.0f});

    if (r.kind == Case::even)
    {
        const float x = text.getX();
        const float cy = text.getY() + text.getHeight() / 2.0f;
        juce::Path check;
        check.startNewSubPath(x + 0.5f, cy + 0.4f);
        check.lineTo(x + 4.68f, cy + 4.0f);
        check.lineTo(x + 11.5f, cy - 4.0f);
        g.strokePath(check, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
        if (!compact)
        {
            g.setFont(fonts::regular(11.0f));
            g.drawText("as drawn",
                       juce::Rectangle<float>{x + 16.0f, text.getY(),
                                              std::max(text.getWidth() - 16.0f, 0.0f),
                                              text.getHeight()},
                       juce::Justification::centredLeft, false);
        }
        // An even drawing has no word, rest or chip to draw.
        return;
    }

    // Texts wider than the text area are cut at its right edge.
    const float right = text.getRight();
    // The result runs to the text area's right edge even where the given area is narrower;
    // left-justified text starts at the same x either way. An area that begins beyond the edge
    // gets zero width.
    const auto clipped = [right](juce::Rectangle<float> area)
    {
        return juce::Rectangle<float>{std::min(right, area.getX()), area.getY(),
                                      std::max(right - area.getX(), 0.0f), area.getHeight()};
    };
    const auto side = sideText(balance, hasDrawing, compact);
    const auto word = side.upToFirstOccurrenceOf(" ", false, false);
    g.setFont(fonts::regular(textHeight(compact)));
    g.setColour(balance > 0.0 ? palette::rush : palette::drag);
    g.drawText(word, clipped(layout.word), juce::Justification::centredLeft, false);
    g.setColour(palette::amber);
    g.drawText(side.substring(word.length()), clipped(layout.rest),
               juce::Justification::centredLeft, false);

    const auto& chip = layout.chip;
    // Only the auto-balanced case has a chip with a size.
    if (chip.getWidth() > 0.0f && chip.getHeight() > 0.0f)
    {
        g.setColour(palette::balanced.withAlpha(0.16f));
        g.fillRoundedRectangle(chip, 3.0f);
        g.setColour(palette::balanced);
        g.drawRoundedRectangle(chip.reduced(0.5f), 3.0f, 1.0f);
        g.setFont(fonts::regular(10.0f));
        g.drawText(chipText(balance, hasDrawing, compact), chip, juce::Justification::centred,
                   false);
    }
}
} // namespace quill
