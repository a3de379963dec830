#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quill
{
// The two message boxes through which the editor tells the user of a failure or asks before
// something cannot be undone: a warning with one button, and a Yes/No question. Both carry the
// warning icon, return at once and never block (the plug-in runs without modal loops); the
// question answers later through its callback.
//
// A component that shows boxes holds one of these as a member and calls it; by default it
// shows the toolkit's native boxes. Tests put recorders in its place, because on Linux the
// "native" boxes are alert windows, which need a display.
//
// Message thread only.
struct MessageBoxes
{
    // The answer to a question: 1 for Yes, 0 for No or a box closed without a choice. It runs on
    // the message thread after the call that asked has returned, so it must check that what it
    // refers to still exists.
    using Answer = std::function<void(int result)>;

    // Tells `message` under `title`; the box is placed over `associated` when given (it may be
    // null). Nothing is called back.
    using ShowWarning = std::function<void(const juce::String& title, const juce::String& message,
                                           juce::Component* associated)>;

    // Asks `message` under `title` with Yes and No, placed over `associated` when given; `answer`
    // gets the result once the user has chosen.
    using AskYesNo = std::function<void(const juce::String& title, const juce::String& message,
                                        juce::Component* associated, Answer answer)>;

    ShowWarning showWarning = showNativeWarning;
    AskYesNo askYesNo = askNativeYesNo;

    // The toolkit's native boxes, in their asynchronous forms.
    static void showNativeWarning(const juce::String& title, const juce::String& message,
                                  juce::Component* associated);
    static void askNativeYesNo(const juce::String& title, const juce::String& message,
                               juce::Component* associated, Answer answer);
};
} // namespace quill
