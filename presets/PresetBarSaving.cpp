// SAVE: the name dialog, the question before a preset is replaced, the save through the processor
// and what the user is told. Each step returns at once; the next runs in a callback that holds
// safe pointers, because the editor (and this bar with it) may close at any moment.

#include "presets/PresetBar.h"

#include "look/DialogPlacement.h"
#include "processor/QuillstreamProcessor.h"

#include <memory>

namespace quill
{
void PresetBar::promptAndSavePreset()
{
    if (auto* openDialog = saveDialog.getComponent())
    {
        openDialog->toFront(true); // never a second name dialog
        return;
    }

    // A window of its own on the desktop, centred over the editor.
    auto dialog = std::make_unique<juce::AlertWindow>(
        "Save preset", "Saves every parameter and the current drawing.",
        juce::MessageBoxIconType::NoIcon);
    if (auto& barLook = getLookAndFeel(); &dialog->getLookAndFeel() != &barLook)
        dialog->setLookAndFeel(&barLook);
    dialog->addTextEditor("name", "My Preset", "Name:");
    dialog->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));

    centreDialogOver(*dialog, *this);
    saveDialog = dialog.get();
    auto* shown = dialog.release(); // the toolkit deletes it when its modal state ends
    shown->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [bar = SafePointer<PresetBar>(this),
                                safeDialog = SafePointer<juce::AlertWindow>(shown)](int result)
                               {
                                   juce::String typedName;
                                   if (auto* finished = safeDialog.getComponent())
                                   {
                                       if (auto* field = finished->getTextEditor("name"))
                                           typedName = field->getText();
                                       // It is deleted after this callback, perhaps after the
                                       // editor and its look-and-feel.
                                       finished->setLookAndFeel(nullptr);
                                   }
                                   if (bar != nullptr)
                                       bar->finishSaveDialog(result, typedName);
                               }),
                           true);
}

void PresetBar::finishSaveDialog(int result, const juce::String& typedName)
{
    saveDialog = nullptr;
    // Cancel, Escape, the bar's destructor, or a blank name: nothing is saved and nothing said.
    if (result == 1 && typedName.trim().isNotEmpty())
        completeSave(typedName);
}

void PresetBar::completeSave(const juce::String& name)
{
    // A name the processor refuses as too long is refused before anything is asked: asking
    // "Replace preset?" and failing after a Yes would be worse than not asking. Its existence
    // test looks at the name cut to 64 characters, so it could name an existing preset.
    const bool refusedAsTooLong = name.trim().length() > longestPresetName;
    if (refusedAsTooLong || !userPresetExists(name))
    {
        showSaveResult(processor.saveUserPreset(name), name);
        return;
    }

    messageBoxes.askYesNo(
        "Replace preset?",
        "\"" + sanitisePresetName(name) + "\" already exists. Replacing it cannot be undone.", this,
        [bar = SafePointer<PresetBar>(this), name](int answer)
        {
            if (bar != nullptr && answer == 1)
                bar->showSaveResult(bar->processor.saveUserPreset(name), name);
        });
}

void PresetBar::showSaveResult(int code, const juce::String& name)
{
    if (code != saveSucceeded)
    {
        messageBoxes.showWarning("Preset not saved", presetSaveErrorText(code, name), this);
        return;
    }

    // The new file is listed now; select it without loading anything.
    fillPresetMenu();
    if (const int j = userPresetIndexOf(sanitisePresetName(name)); j >= 0)
    {
        lastChosenId = firstUserId + j;
        selector.setSelectedId(lastChosenId, juce::dontSendNotification);
    }
    // The processor recorded the saved preset as its current one: its name, without " *".
    shownText = {};
    refreshPresetDisplay();
}

juce::String PresetBar::presetSaveErrorText(int code, const juce::String& name)
{
    switch (code)
    {
    case saveNameUnusable:
        return "That name has no characters a file can be named with. Try letters, numbers, "
               "spaces or dashes.";
    case saveNameTooLong:
        // Also a name within the characters whose file name would hold more bytes than the disk
        // takes (64 characters of four bytes each do).
        if (name.trim().length() <= longestPresetName)
            return "That name is too long for a file name on this system.";
        return "That name is longer than " + juce::String(longestPresetName) + " characters.";
    case saveFolderUnavailable:
        // Without a home folder (HOME empty, or the root) there is no path to name.
        if (const auto folder = presetFolder(); folder != juce::File())
            return "The preset folder could not be created:\n" + folder.getFullPathName();
        return "The preset folder could not be created: there is no home folder to hold it.";
    default:
        return "The preset could not be written to:\n" +
               getUserPresetFile(sanitisePresetName(name)).getFullPathName();
    }
}
} // namespace quill
