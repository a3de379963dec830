#include "processor/UserPresets.h"

#include "processor/AppDataFolder.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/StateChunk.h"
#include "processor/UserFiles.h"

juce::File presetFolder()
{
    return productSubfolder("Presets");
}

juce::File getUserPresetFile(const juce::String& name)
{
    return fileInFolder(presetFolder(), name, userPresetExtension);
}

juce::String sanitisePresetName(const juce::String& name)
{
    const auto legal = juce::File::createLegalFileName(name.trim());
    return safeFileStem(safeFileStem(legal).substring(0, longestPresetName));
}

bool isSavableName(const juce::String& cleaned, const juce::String& extension)
{
    return cleaned.isNotEmpty() && fileNameFits(cleaned + extension);
}

bool userPresetExists(const juce::String& name)
{
    const auto cleaned = sanitisePresetName(name);
    return isSavableName(cleaned, userPresetExtension) && isRegularFile(getUserPresetFile(cleaned));
}

juce::StringArray listUserPresets()
{
    return listFileStems(presetFolder(), userPresetExtension);
}

std::vector<ListedFile> listUserPresetFiles()
{
    return listFiles(presetFolder(), userPresetExtension);
}

SaveResult checkSaveTarget(const juce::String& name, const juce::File& folder,
                           juce::String& cleaned, const juce::String& extension)
{
    if (name.trim().length() > longestPresetName)
        return saveNameTooLong;

    cleaned = sanitisePresetName(name);
    if (cleaned.isEmpty())
        return saveNameUnusable;

    // 64 characters of four bytes each make no file name (the disk takes 255 bytes).
    if (!isSavableName(cleaned, extension))
        return saveNameTooLong;

    // Also when a file stands where the folder should be: nothing can be saved into it.
    if (!ensureFolderExists(folder))
        return saveFolderUnavailable;
    return saveSucceeded;
}

SaveResult saveUserPreset(QuillstreamProcessor& processor, const juce::String& name)
{
    return processor.saveUserPreset(name);
}

//==================================================================================================

namespace
{
// The editor's own settings: they belong to the window the user is working in, not to a preset,
// so a load keeps them. The drawing window's bounds do come from the file.
const juce::Identifier editorKeysKeptOnLoad[] = {"editorExpanded", "editorSnap", "editorDraw",
                                                 "editorPen"};
} // namespace

juce::String userPresetBrowserKey(const juce::File& file)
{
    return "user:" + file.getFullPathName().toLowerCase();
}

SaveResult QuillstreamProcessor::saveUserPreset(const juce::String& name)
{
    juce::String cleaned;
    if (const auto checked = checkSaveTarget(name, presetFolder(), cleaned, userPresetExtension);
        checked != saveSucceeded)
        return checked;

    const auto file = getUserPresetFile(cleaned);
    const auto browserKey = userPresetBrowserKey(file);

    // The file carries the identity it will have once loaded, but the live state takes it only
    // when the file was written: a failed save must not present an unsaved state as the preset.
    writeDrawingToState();
    juce::ValueTree copy;
    {
        const juce::ScopedLock lock(stateLock);
        copy = apvts.copyState();
    }
    recordPresetIdentity(copy, cleaned, browserKey);
    copy.setProperty(presetTempoKey,
                     effectiveTempo(hostSyncValue->load() > 0.5f, freeBpmValue->load()), nullptr);

    const auto document = copy.createXml();
    if (document == nullptr || !writeUserXmlFile(*document, file))
        return saveWriteFailed;

    setCurrentPreset(cleaned, browserKey);
    return saveSucceeded;
}

bool QuillstreamProcessor::loadUserPreset(const juce::File& file)
{
    // Everything that can fail is checked before the live state is touched.
    const auto document = readUserXmlFile(file);
    if (document == nullptr || !document->getTagName().equalsIgnoreCase(stateType.toString()))
        return false;

    auto preset = keptStateFromXml(*document);

    {
        // A host that saves its project meanwhile on another thread waits for the whole preset.
        const juce::ScopedLock lock(stateLock);
        const auto quiet = undoHistory.switchOffCommits();

        adaptPresetLimits(preset);
        migrateLegacyShape(preset);
        // The editor's own settings stay: they join the preset before it becomes the live state.
        for (const auto& key : editorKeysKeptOnLoad)
            if (const auto* value = apvts.state.getPropertyPointer(key))
                preset.setProperty(key, *value, nullptr);
        // Held, it must fit the host's chunk with its identity, as a restore demands.
        auto held = preset.createCopy();
        recordPresetIdentity(held, file.getFileNameWithoutExtension(), userPresetBrowserKey(file));
        if (!fitsHostChunk(held))
            return false;
        applyState(preset);
        readDrawingFromState();

        setCurrentPreset(file.getFileNameWithoutExtension(), userPresetBrowserKey(file));
    }

    // One step for the whole load, even when the caller had commits switched off.
    {
        const juce::ScopedLock lock(stateLock);
        const auto allowCommit = undoHistory.switchOffCommits(false);
        requestUndoCommit();
    }
    return true;
}
