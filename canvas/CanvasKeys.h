#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// Ctrl as the canvas counts it (Cmd on a Mac).
inline bool ctrlHeld(juce::ModifierKeys mods) noexcept
{
    return mods.isCommandDown();
}

// No Shift, Ctrl or Alt.
inline bool isPlainKey(juce::ModifierKeys mods) noexcept
{
    return !mods.isShiftDown() && !ctrlHeld(mods) && !mods.isAltDown();
}
} // namespace quill
