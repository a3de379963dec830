#include "canvas/CanvasClock.h"

#include <cmath>

namespace quill
{
namespace
{
// The override in force, or null for JUCE's counters.
std::function<double()>* activeSource = nullptr;
} // namespace

juce::uint32 CanvasClock::millisecondCounter() noexcept
{
    if (activeSource == nullptr)
        return juce::Time::getMillisecondCounter();

    // The counter is 32 bits wide and wraps; a stepped time wraps the same way.
    const double ms = std::floor((*activeSource)());
    return static_cast<juce::uint32>(static_cast<juce::int64>(ms) & 0xffffffff);
}

double CanvasClock::millisecondCounterHiRes() noexcept
{
    return activeSource != nullptr ? (*activeSource)() : juce::Time::getMillisecondCounterHiRes();
}

CanvasClock::ScopedOverride::ScopedOverride(std::function<double()> nowMs)
    : source(std::move(nowMs)), previous(activeSource)
{
    activeSource = &source;
}

CanvasClock::ScopedOverride::~ScopedOverride()
{
    activeSource = previous;
}
} // namespace quill
