#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quill
{
// The time the editor's animations and gestures read: JUCE's millisecond counters, taken in this
// one place so that a test can step time by hand instead of sleeping. Message thread: an
// override is set up and read there only.
class Clock
{
public:
    // JUCE's high-resolution counter in milliseconds, for animation frame times.
    static double millisecondsHiRes() noexcept;

    // JUCE's millisecond counter (wraps after 49.7 days; compare with unsigned differences), for
    // the end of gestures.
    static juce::uint32 milliseconds() noexcept;

    // While alive, both counters read `nowMs()` (milliseconds) instead of JUCE's; the 32-bit
    // counter takes its whole milliseconds and wraps as JUCE's does. Overrides nest: the one made
    // last is read, and its end brings back the one before.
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

// A clock that stands still until it is stepped: while alive, the editor's counters read its
// time. For tests of frame times and gesture timeouts.
class SteppedClock
{
public:
    explicit SteppedClock(double startMs = 1000.0) : nowMs(startMs) {}

    void advance(double milliseconds) noexcept { nowMs += milliseconds; }
    void set(double milliseconds) noexcept { nowMs = milliseconds; }
    double now() const noexcept { return nowMs; }

private:
    double nowMs;
    Clock::ScopedOverride override{[this] { return nowMs; }};

    JUCE_DECLARE_NON_COPYABLE(SteppedClock)
};
} // namespace quill
