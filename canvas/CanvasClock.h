#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quill
{
// The time that the canvas and its side widgets read: JUCE's millisecond counters, taken in this
// one place so that a test can step time by hand. Message thread.
class CanvasClock
{
public:
    // JUCE's millisecond counter (wraps after 49.7 days; compare with unsigned differences).
    static juce::uint32 millisecondCounter() noexcept;

    // JUCE's high-resolution counter in milliseconds, for animation frame times.
    static double millisecondCounterHiRes() noexcept;

    // While alive, both counters read `nowMs()` (milliseconds) instead of JUCE's. Overrides nest:
    // the one made last is used, and its end brings back the one before.
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(std::function<double()> nowMs);
        ~ScopedOverride();

        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        std::function<double()> source;
        std::function<double()>* previous;
    };
};
} // namespace quill
