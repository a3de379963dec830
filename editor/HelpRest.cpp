#include "editor/HelpRest.h"

namespace quill
{
HelpRest::HelpRest(int delayMs) : delay(static_cast<juce::uint32>(std::max(delayMs, 0))) {}

bool HelpRest::update(const juce::String& help, juce::Point<float> pointer, bool buttonDown,
                      juce::uint32 nowMs)
{
    if (buttonDown || help != restingHelp || pointer.getDistanceFrom(restPoint) > restRadius)
    {
        restingHelp = buttonDown ? juce::String() : help;
        restPoint = pointer;
        restStartMs = nowMs;
        return false;
    }
    return help.isNotEmpty() && nowMs - restStartMs >= delay;
}
} // namespace quill
