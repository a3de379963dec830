#pragma once

#include "engine/EngineSnapshots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <utility>

namespace quill
{
// The CONSERVE readout in the canvas's toolbar row: whether the drawn RUSH and DRAG of a cycle
// even out. A label, a centre-zero balance bar, the side that is over with its excess, and a
// green AUTO chip while auto-balancing is at work; full (256 px) or compact (72 px). The canvas
// owns it, feeds it every tick, and shows a longer explanation while it is hovered. Message
// thread.
class ConserveMeter : public juce::Component
{
public:
    // The part under the pointer.
    enum class Part : int
    {
        none = 0,     // nothing drawn, or the pointer left the meter
        meter = 1,    // anywhere on the meter outside the chip zone
        autoChip = 2, // the AUTO chip grown by 2 px on every side
    };

    // What a balance reads as: the engine's band of it.
    using Case = BalanceBand;

    struct Reading
    {
        Case kind = Case::nothingDrawn;
        bool rushOver = false; // the side that is over: RUSH for a positive balance, else DRAG
        int excessPercent = 1; // |balance| x 100 rounded (halves to even), 1..100
    };

    // The pieces of the meter in its own coordinates; empty where a piece is absent.
    struct Layout
    {
        juce::Rectangle<float> label, bar, text, word, rest, chip;
    };

    ConserveMeter();
    ~ConserveMeter() override;

    // Pulled by paint: (imbalance, anything drawn). The canvas sets it; empty leaves paint with
    // what setBalance gave.
    std::function<std::pair<double, bool>()> balanceSource;
    // Called with the part under the pointer on every move, and with Part::none on exit.
    std::function<void(Part)> onPartHovered;

    // The canvas's tick: a non-finite imbalance counts as 0, others are limited to -1..1. When
    // the drawn flag and the imbalance (within 1e-4) match what the description last told,
    // nothing happens; otherwise the values are stored, the description rewritten, and the meter
    // repaints.
    void setBalance(double imbalance, bool anythingDrawn);

    void setCompact(bool shouldBeCompact);
    bool isCompact() const noexcept { return compact; }

    // The balance painted last (or given last): for the canvas's painting.
    double getBalance() const noexcept { return balance; }
    bool isShowingDrawing() const noexcept { return hasDrawing; }

    // The layout for the meter's size and the values it shows.
    Layout currentLayout() const;
    Part partAt(juce::Point<float> position) const;

    // Pure pieces, for tables.
    static double sanitise(double imbalance) noexcept;
    static Reading read(double balance, bool anythingDrawn) noexcept;
    static juce::String describe(double balance, bool anythingDrawn);
    static juce::String sideText(double balance, bool anythingDrawn, bool compactForm);
    static juce::String chipText(double balance, bool anythingDrawn, bool compactForm);
    static Layout computeLayout(float width, float height, bool compactForm, double balance,
                                bool anythingDrawn);

    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

private:
    void reportPart(Part part);

    double balance = 0.0; // -1..1, positive = RUSH over
    bool hasDrawing = false;
    bool compact = false;
    // The values the description last told; none before the first setBalance. Compared by
    // setBalance, never by what paint pulled, so the description follows every change.
    std::optional<std::pair<double, bool>> described;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConserveMeter)
};
} // namespace quill
