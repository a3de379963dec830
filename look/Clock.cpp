#include "look/Clock.h"

#include <cmath>

namespace quill
{
namespace
{
// The override in force, or null for JUCE's counters.
std::function<double()>* activeSource = nullptr;
} // namespace

double Clock::millisecondsHiRes() noexcept
{
    return activeSource != nullptr ? (*activeSource)() : juce::Time::getMillisecondCounterHiRes();
}

juce::uint32 Clock::milliseconds() noexcept
{
    if (activeSource == nullptr)
        return juce::Time::getMillisecondCounter();

    // JUCE's counter is 32 bits wide and wraps; a stepped time wraps the same way.
    const auto wholeMs = static_cast<juce::int64>(std::floor((*activeSource)()));
    return static_cast<juce::uint32>(wholeMs & 0xffffffff);
}

Clock::ScopedOverride::ScopedOverride(std::function<double()> nowMs)
    : source(std::move(nowMs)), previous(activeSource)
{
    activeSource = &source;
}

Clock::ScopedOverride::~ScopedOverride()
{
    activeSource = previous;
}
} // namespace quill
