/*
 * Times how long the pointer has rested on one help, from state that update() carries between
 * calls.
 */
#include "editor/HelpRest.h"

namespace quill
{
HelpRest::HelpRest(int delayMs) : delay(static_cast<juce::uint32>(std::max(delayMs, 0))) {}

bool HelpRest::update(const juce::String& help, juce::Point<float> pointer, bool buttonDown,
                      juce::uint32 nowMs)
{
    // Compared before restingHelp is overwritten below; otherwise a new help would stay put away
    // after a press on the old one.
    if (help != restingHelp)
        putAway = false;
    putAway = putAway || buttonDown;
    if (help != restingHelp || buttonDown || pointer.getDistanceFrom(restPoint) > restRadius)
    {
        restingHelp = help;
        restPoint = pointer;
        restStartMs = nowMs;
        return false;
    }
    return help.isNotEmpty() && !putAway && nowMs - restStartMs >= delay;
}
} // namespace quill
