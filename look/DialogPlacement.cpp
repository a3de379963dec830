/*
 * Centres a dialog over an ancestor of the component that opens it.
 */
#include "look/DialogPlacement.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quill
{
void centreDialogOver(juce::TopLevelWindow& dialog, juce::Component& opener)
{
    auto* over = opener.findParentComponentOfClass<juce::AudioProcessorEditor>();
    // Keeps the dialog's current size, so it must be sized before this call.
    dialog.centreAroundComponent(over != nullptr ? over : opener.getTopLevelComponent(),
                                 dialog.getWidth(), dialog.getHeight());
}
} // namespace quill
