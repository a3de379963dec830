#pragma once

#include "processor/UserFiles.h"

#include <juce_core/juce_core.h>

#include <vector>

class QuillstreamProcessor;

// What a save of a user preset or a shape tells its caller, which words the message. The checks
// run in this order: too long, nothing usable, folder, write.
enum SaveResult : int
{
    saveSucceeded = 0,
    saveNameUnusable = 1,      // nothing left of the name after cleaning
    saveNameTooLong = 2,       // more than 64 characters after trimming, or a file name too long
                               // for the disk
    saveFolderUnavailable = 3, // the folder is missing and cannot be created
    saveWriteFailed = 4,       // the document could not be made or written
};

inline constexpr int longestPresetName = 64; // characters, not bytes
inline constexpr const char* userPresetExtension = ".QuillstreamPreset";

// "Presets" in the product folder. Not created here; invalid when there is no application-data
// folder.
juce::File presetFolder();

// The preset file of a listed or cleaned name. Invalid when the name names no file that stays in
// the folder ("..", "", separators only) or there is no folder.
juce::File getUserPresetFile(const juce::String& name);

// The key by which the preset library and the state name a user preset file: "user:" and the
// file's full path in lower case.
juce::String userPresetBrowserKey(const juce::File& file);

// The name trimmed, stripped of the characters that are illegal in file names on any system and
// of control characters, cut to 64 characters; empty when nothing usable is left (only dots or
// white space).
juce::String sanitisePresetName(const juce::String& name);

// The cleaned name is usable, can be saved (its file name fits the disk) and its preset file
// exists as a regular file. A name that cannot be saved is never offered for replacing: its save
// is refused as too long before anything is asked.
bool userPresetExists(const juce::String& name);

// The names of the preset files in the preset folder, sorted ignoring case.
juce::StringArray listUserPresets();

// The preset files in the preset folder with the names they are listed under, in that order (see
// listFiles).
std::vector<ListedFile> listUserPresetFiles();

// The checks of a save before anything is written, in the order of the codes' precedence: the
// trimmed name too long, nothing usable left after cleaning (the cleaned name goes to `cleaned`),
// the file name (cleaned name + extension) too long for the disk, the folder missing and not
// creatable. saveSucceeded when the save may go on.
SaveResult checkSaveTarget(const juce::String& name, const juce::File& folder,
                           juce::String& cleaned, const juce::String& extension);

// The cleaned name is usable and a file of it with the extension can be saved.
bool isSavableName(const juce::String& cleaned, const juce::String& extension);

// Saves the processor's whole state under the name; see QuillstreamProcessor::saveUserPreset.
SaveResult saveUserPreset(QuillstreamProcessor& processor, const juce::String& name);
