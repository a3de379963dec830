#pragma once

#include "processor/XmlReading.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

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

// The file that a name with the extension stands for directly inside folder. Invalid when the
// folder is invalid or the name is unusable (see safeFileStem). A name as a listing shows it leads
// to the file listed under it, whatever characters it holds (see listFiles); any other name is
// cleaned by safeFileStem first. When no regular file of exactly that name exists but one whose
// extension differs only in case does, that file: it is the one a listing shows under the name
// (found in one walk of the folder).
juce::File fileInFolder(const juce::File& folder, const juce::String& name,
                        const juce::String& extension);

// What tells one version of a file from another without reading it, as the system reports it:
// a save replaces the file by a new one, and any change of its bytes moves its times. POSIX: the
// size, the modification and status-change times in nanoseconds (as finely as the file system
// keeps them) and the file's number in its file system. Windows: the size and the modification
// time in milliseconds.
struct FileVersion
{
    juce::int64 sizeBytes = 0;
    juce::int64 modifiedNs = 0;
    juce::int64 changedNs = 0;
    juce::uint64 fileNumber = 0;

    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// One file of a listing: the name it is shown under (its file name without the extension), the
// file itself, and its version when it was listed.
struct ListedFile
{
    juce::String name;
    juce::File file;
    FileVersion version;
};

// The regular files directly in folder whose extension equals extension, ignoring case, and
// whose names can be read, one per name, sorted by name ignoring case; fileInFolder leads each
// name back to its file. Empty when the folder does not exist. One walk of the folder, whatever
// the names, and one look at each file of the extension, which gives its version too.
// A name can be read when the text it is shown under names the same file again and shows
// something: its bytes are UTF-8 (the walk turns them into text, and text that does not spell the
// same bytes names another file or none), and safeFileStem keeps something of it (not only
// white space, dots and control characters). Control characters and separators of other
// systems do not keep a name from being listed. Of files whose names differ only in the case of
// the extension, the exact spelling is listed, else the lowest spelling in byte order.
std::vector<ListedFile> listFiles(const juce::File& folder, const juce::String& extension);

// The order of listFiles: names ignoring case, names equal but for case by their code points.
bool isListedBefore(const juce::String& name, const juce::String& other);

// The names of listFiles, in its order.
juce::StringArray listFileStems(const juce::File& folder, const juce::String& extension);

// Whether writeUserXmlFile can write a file of this name: the name of the scratch file it writes
// first, which adds to the name, stays within longestFileNameBytes as well.
bool fileNameFits(const juce::String& fileName);

// Creates the folder and its parents when missing. False when the folder is invalid or cannot
// exist as a folder (a file stands in its way, no permission).
bool ensureFolderExists(const juce::File& folder);

// What reading a user file came to.
enum class UserFileRead
{
    parsed,  // one whole document, which the reading holds
    missing, // nothing stands at the name (or a folder on its path is missing)
    notOurs, // what stands there is no document of ours: not a regular file once opened, larger
             // than largestUserFileBytes, or not one whole XML document by the rules of
             // parseWholeXmlDocument
    failed,  // it could not be opened or read to its end (no permission, no file descriptor left,
             // an input error): what it holds is unknown
};

struct UserFileReading
{
    UserFileRead outcome = UserFileRead::missing;
    std::unique_ptr<juce::XmlElement> document; // set when parsed
};

// Reads a user file without ever waiting: the file is opened without blocking (a pipe or a device
// swapped in for the file at any moment is refused, never waited on), checked through the open
// descriptor to be a regular file of at most largestUserFileBytes, then read from that descriptor
// to its end and parsed.
UserFileReading readUserXml(const juce::File& file);

// The parsed document of a user file (see readUserXml); nullptr unless it was parsed.
std::unique_ptr<juce::XmlElement> readUserXmlFile(const juce::File& file);

// What writing a user file came to.
enum class UserFileWrite
{
    written,
    tooLarge, // the text would be larger than largestUserFileBytes, which no reading accepts
    failed,   // a full disk, no permission, a folder in the target's place, a name too long
};

// Writes the document (XML declaration, CR LF line ends, long attribute lists wrapped) to a new
// hidden scratch file beside target under a random name, checks that every byte was written,
// flushes it to the disk, closes it and renames it over target: target is the old file or the
// whole new one, also when several saves of one name run at once, in one process or in several.
// Nothing is written that readUserXml would refuse for its size. Unless written, the scratch file
// is removed and target is as it was.
UserFileWrite writeUserXml(const juce::XmlElement& document, const juce::File& target);

// Whether writeUserXml wrote the file.
bool writeUserXmlFile(const juce::XmlElement& document, const juce::File& target);
