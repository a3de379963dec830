#pragma once

#include "presets/BrowserPreset.h"

#include <juce_core/juce_core.h>

#include <vector>

// The favorites file: "PresetFavorites.xml" in the product folder, shared by every instance of
// the plug-in, root "QUILLSTREAMFavorites" with one "preset" child per favorite whose "key" is
// the entry's key, in the order they were starred. The browser's loadFavorites and
// toggleFavorite are thin wrappers over these functions. Message thread.
namespace quill
{
inline constexpr const char* favoritesFileName = "PresetFavorites.xml";
// Beside the favorites file: the lock that toggles take (see UserFileLock). Hidden, empty, kept.
inline constexpr const char* favoritesLockFileName = ".PresetFavorites.lock";
inline constexpr const char* favoritesRootTag = "QUILLSTREAMFavorites";
inline constexpr const char* favoriteTag = "preset";
inline constexpr const char* favoriteKeyAttribute = "key";

// What a toggle of a star came to.
enum class FavoritesSave
{
    saved,
    notSaved,         // the folder cannot be made, the file cannot be read, the old file cannot
                      // be moved aside, or the write failed
    noHomeFolder,     // there is no application-data folder to keep the file in
    busy,             // another instance kept the favorites' lock past its longest wait
    lockInTheWay,     // something other than a plain file stands at the lock's name
    lockNotPermitted, // the lock file may not be opened by this user
    full,             // the star would make the file larger than any reading accepts
};

// What the browser's details line says when a toggle was not saved.
inline constexpr const char* favoritesSaveFailedText =
    "Could not save favorites. Check the preset folder's write permissions.";

// The details line's text for a toggle's outcome; empty for a saved one.
juce::String favoritesSaveText(FavoritesSave outcome);

// The favorites file in the product folder; invalid when there is no application-data folder,
// so that nothing is ever read from or written to the root of the file system.
juce::File favoritesFileLocation();

// The keys the file lists, in file order, duplicates kept: the "key" of every child of a root
// named "QUILLSTREAMFavorites" (ignoring case), whatever the child's tag; a child without one
// lists nothing (it matches no entry). Empty when the file is missing, not a regular file, over 1
// MiB, not one whole XML document or has another root.
juce::StringArray readFavoriteKeys(const juce::File& favoritesFile);

// Sets every entry's `favorite` from the file: true when some listed key equals the entry's key
// exactly (case included). One look-up of each entry's key in the set of listed keys.
void applyFavorites(std::vector<BrowserPreset>& entries, const juce::File& favoritesFile);

// Flips one key in the file: removes its first occurrence, or appends it as a new "preset"
// child, and replaces the file whole. The file's other children, and its root as spelled, are
// kept. The read, the change and the write hold the lock of favoritesLockFileName beside the
// file, so that toggles of other instances, in this process or another, never write a star
// away. What stands at that name and is no favorites file (not a regular file, larger than 1
// MiB, or read whole and no document with the favorites root) is moved aside to a free
// "PresetFavorites.backup*.xml" name first, never overwritten. A star that would make the file
// larger than 1 MiB is refused. Unless saved, the favorites stand as they were (see
// FavoritesSave for why).
FavoritesSave toggleFavoriteKey(const juce::File& favoritesFile, const juce::String& key);
} // namespace quill
