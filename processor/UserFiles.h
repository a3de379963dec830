#pragma once

#include "processor/XmlReading.h"

#include <juce_core/juce_core.h>

#include <memory>

// The files that the user keeps in the product's folder (presets, shapes): where they live, how a
// name becomes a file that stays inside its folder, how they are listed, read and written.
// Message thread; the file system is never touched from the audio thread.

// Preset and shape files are small (a state tree is a few kilobytes); anything larger is not one of
// ours and is refused before it is read.
inline constexpr juce::int64 largestUserFileBytes = largestXmlTextBytes;

// The longest file name, in UTF-8 bytes, that the file systems we run on accept (NTFS counts
// UTF-16 units, which never outnumber the bytes).
inline constexpr int longestFileNameBytes = 255;

// "Marrowby Audio" / "QUILLSTREAM" under the application-data folder: the parent of the preset
// and shape folders. Invalid when there is no application-data folder.
juce::File productFolder();

// A folder of the product folder by name ("Presets", "Shapes"); invalid without a product folder.
juce::File productSubfolder(const juce::String& name);

// The name with the characters that cannot stand in a file name on any of our systems removed:
// path separators and control characters. Empty when what is left is white space or dots only
// ("", ".", ".."), which name no file of their own.
juce::String safeFileStem(const juce::String& name);

// The file stem + extension directly inside folder. Invalid when the folder is invalid or the
// stem is unusable (see safeFileStem). When no file of exactly that name exists but one whose
// extension differs only in case does, that file: it is the one a listing shows under the stem.
juce::File fileInFolder(const juce::File& folder, const juce::String& stem,
                        const juce::String& extension);

// The stems of the regular files directly in folder whose extension equals extension, ignoring
// case, sorted ignoring case; only names that fileInFolder leads back to the same file. Empty
// when the folder does not exist.
juce::StringArray listFileStems(const juce::File& folder, const juce::String& extension);

// Whether writeUserXmlFile can write a file of this name: the name of the scratch file it writes
// first, which adds to the name, stays within longestFileNameBytes as well.
bool fileNameFits(const juce::String& fileName);

// Creates the folder and its parents when missing. False when the folder is invalid or cannot
// exist as a folder (a file stands in its way, no permission).
bool ensureFolderExists(const juce::File& folder);

// The parsed document of a user file; nullptr when the file is not a regular file, is larger than
// largestUserFileBytes, cannot be read or is not one whole XML document by the rules of
// parseWholeXmlDocument.
std::unique_ptr<juce::XmlElement> readUserXmlFile(const juce::File& file);

// Writes the document (XML declaration, CR LF line ends, long attribute lists wrapped) to a new
// hidden scratch file beside target under a random name, checks that every byte was written,
// flushes it to the disk, closes it and renames it over target: target is the old file or the
// whole new one, also when several saves of one name run at once, in one process or in several.
// False when anything failed (a full disk, no permission, a folder in target's place, a name too
// long); the scratch file is then removed and target is as it was.
bool writeUserXmlFile(const juce::XmlElement& document, const juce::File& target);
