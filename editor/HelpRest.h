#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// When the whole of a hover help may show: once the pointer has rested on the same help for the
// delay. Resting allows the pointer to drift up to restRadius pixels from where it stopped; a
// farther move or another help (or none) starts the wait again. A button pressed puts the help
// away until the pointer finds another one: the user is at work with that control. The help of
// the keyboard focus rests the same way, the pointer being still while it shows. Fed by the
// editor's timer; times are JUCE's millisecond counter, compared with unsigned differences.
class HelpRest
{
public:
    static constexpr float restRadius = 12.0f;

    explicit HelpRest(int delayMs);

    // One look at the pointer: the help found now (empty for none), the pointer's position on the
    // screen, whether a button is down, and the time. True while that help has rested long
    // enough.
    bool update(const juce::String& help, juce::Point<float> pointer, bool buttonDown,
                juce::uint32 nowMs);

private:
    juce::uint32 delay;
    juce::String restingHelp;
    juce::Point<float> restPoint;
    juce::uint32 restStartMs = 0;
    bool putAway = false; // a button was pressed on restingHelp
};
} // namespace quill
