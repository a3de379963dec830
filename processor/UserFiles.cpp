#include "processor/UserFiles.h"

#include "processor/AppDataFolder.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace
{
// The scratch file of a target: hidden, and with an extension of its own, so that no listing
// shows it while it exists; the tag makes it unique.
juce::String scratchFileName(const juce::String& targetFileName, juce::uint64 tag)
{
    return "." + targetFileName + "." +
           juce::String::toHexString(static_cast<juce::int64>(tag)).paddedLeft('0', 16) +
           ".partial";
}

juce::uint64 randomTag()
{
    // A device of its own for each call: juce::Random's shared generator is not thread-safe.
    std::random_device device;
    return (static_cast<juce::uint64>(device()) << 32) ^ device();
}

// A file written beside its target under a name that no other writer holds (it is created
// exclusively), then renamed onto the target. Removed again unless that rename happened.
class ScratchFile
{
public:
    explicit ScratchFile(const juce::File& targetFile) : target(targetFile)
    {
        const auto folder = target.getParentDirectory().getFullPathName();
        for (int attempt = 0; attempt < 16 && !isOpen(); ++attempt)
        {
            // Joined by hand, as fileInFolder joins names.
            path = folder + juce::File::getSeparatorString() +
                   scratchFileName(target.getFileName(), randomTag());
            if (!create() && !nameWasTaken())
                break;
        }
    }

    ~ScratchFile()
    {
        close();
        if (isCreated && !isRenamed)
            remove();
    }

    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool isOpen() const;

    // Every byte written (a full disk writes short, then fails), flushed to the disk and the
    // file closed without an error.
    bool writeWhole(const char* data, size_t size);

    // Replaces the target in one step; never by a copy.
    bool renameOntoTarget();

private:
    bool create();
    bool nameWasTaken() const;
    bool close();
    void remove() const;

    const juce::File target;
    juce::String path;
    bool isCreated = false;
    bool isRenamed = false;
#if JUCE_WINDOWS
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD lastError = 0;
#else
    int descriptor = -1;
    int lastError = 0;
#endif
};

#if JUCE_WINDOWS
bool ScratchFile::isOpen() const
{
    return handle != INVALID_HANDLE_VALUE;
}

bool ScratchFile::create()
{
    handle = CreateFileW(path.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    lastError = isOpen() ? 0 : GetLastError();
    isCreated = isOpen();
    return isCreated;
}

bool ScratchFile::nameWasTaken() const
{
    return lastError == ERROR_FILE_EXISTS || lastError == ERROR_ALREADY_EXISTS;
}

bool ScratchFile::writeWhole(const char* data, size_t size)
{
    while (size > 0 && isOpen())
    {
        const auto part = static_cast<DWORD>(juce::jmin(size, static_cast<size_t>(1 << 20)));
        DWORD written = 0;
        if (!WriteFile(handle, data, part, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return isOpen() && FlushFileBuffers(handle) && close();
}

bool ScratchFile::close()
{
    if (!isOpen())
        return false;
    const bool closed = CloseHandle(handle) != 0;
    handle = INVALID_HANDLE_VALUE;
    return closed;
}

bool ScratchFile::renameOntoTarget()
{
    isRenamed = !isOpen() && isCreated &&
                MoveFileExW(path.toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    return isRenamed;
}

void ScratchFile::remove() const
{
    DeleteFileW(path.toWideCharPointer());
}
#else
bool ScratchFile::isOpen() const
{
    return descriptor >= 0;
}

bool ScratchFile::create()
{
    descriptor = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    lastError = isOpen() ? 0 : errno;
    isCreated = isOpen();
    return isCreated;
}

bool ScratchFile::nameWasTaken() const
{
    return lastError == EEXIST;
}

bool ScratchFile::writeWhole(const char* data, size_t size)
{
    while (size > 0 && isOpen())
    {
        const auto written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return isOpen() && ::fsync(descriptor) == 0 && close();
}

bool ScratchFile::close()
{
    if (!isOpen())
        return false;
    // Not retried on EINTR: on Linux the descriptor is gone whatever close returns.
    const bool closed = ::close(descriptor) == 0;
    descriptor = -1;
    return closed;
}

bool ScratchFile::renameOntoTarget()
{
    isRenamed = !isOpen() && isCreated &&
                std::rename(path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    return isRenamed;
}

void ScratchFile::remove() const
{
    ::unlink(path.toRawUTF8());
}
#endif
} // namespace

juce::File productFolder()
{
    const auto base = userApplicationDataFolder();
    if (base == juce::File())
        return {};
    return base.getChildFile("Marrowby Audio").getChildFile("QUILLSTREAM");
}

juce::File productSubfolder(const juce::String& name)
{
    const auto product = productFolder();
    if (product == juce::File())
        return {};
    return product.getChildFile(name);
}

juce::String safeFileStem(const juce::String& name)
{
    const auto isRemoved = [](juce::juce_wchar character)
    {
        const bool isControl = character < 0x20 || character == 0x7f;
        const bool isSeparator = character == '/' || character == '\\';
        return isControl || isSeparator;
    };

    // Most names keep every character: they are kept whole, not built again character by
    // character (every listing cleans each name of the folder).
    bool removesAny = false;
    for (const auto character : name)
        removesAny = removesAny || isRemoved(character);
    juce::String stem = removesAny ? juce::String() : name;
    if (removesAny)
        for (const auto character : name)
            if (!isRemoved(character))
                stem += character;

    if (stem.trim().isEmpty() || stem.containsOnly("."))
        return {};
    return stem;
}

namespace
{
// The folder's path, a separator and the file name, joined by hand: File::getChildFile reads a
// leading "~" as a home folder and "../" as a step up, and a name is neither.
juce::File fileNamedIn(const juce::File& folder, const juce::String& fileName)
{
    return juce::File(folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

// Of two files of one name whose extensions differ only in case, whether `candidate` is the one
// the name leads to rather than `current`: the exact spelling, else the lower spelling.
bool leadsBefore(const juce::File& candidate, const juce::File& current,
                 const juce::String& extension)
{
    const auto currentExtension = current.getFileExtension();
    if (currentExtension == extension)
        return false;
    const auto candidateExtension = candidate.getFileExtension();
    return candidateExtension == extension || candidateExtension.compare(currentExtension) < 0;
}
} // namespace

juce::File fileInFolder(const juce::File& folder, const juce::String& name,
                        const juce::String& extension)
{
    const auto clean = safeFileStem(name);
    if (folder == juce::File() || clean.isEmpty())
        return {};

    const auto file = fileNamedIn(folder, clean + extension);
    if (file.getParentDirectory() != folder)
        return {};

    // A case variant of the extension is found through the listing, walked once at most.
    std::optional<std::vector<ListedFile>> listing;
    const auto listedUnder = [&](const juce::String& listedName)
    {
        if (!listing.has_value())
            listing = listFiles(folder, extension);
        for (const auto& listed : *listing)
            if (listed.name == listedName)
                return listed.file;
        return juce::File();
    };

    // The name as it stands first: a listed name with characters that safeFileStem removes (a
    // control character, a backslash where it separates nothing) names its own file, which may
    // be another than the cleaned name's.
    if (const auto asItStands = fileNamedIn(folder, name + extension);
        name != clean && asItStands.getParentDirectory() == folder)
    {
        if (isRegularFile(asItStands))
            return asItStands;
        if (const auto listed = listedUnder(name); listed != juce::File())
            return listed;
    }

    if (isRegularFile(file))
        return file;
    if (const auto listed = listedUnder(clean); listed != juce::File())
        return listed;
    return file;
}

namespace
{
// The order of a listing as one text of bytes: the name in upper case, a zero byte, then the
// name itself, as UTF-8, whose byte order is the order of its characters. That is JUCE's
// comparison ignoring case (character by character, each in upper case; a name that begins
// another comes first, as the zero byte does), then its comparison of the characters.
std::string listingKey(const juce::String& name)
{
    std::string key = name.toUpperCase().toStdString();
    key += '\0';
    key += name.toRawUTF8();
    return key;
}

#if JUCE_WINDOWS
// JUCE's walk: the system hands over each file's attributes, size and times with its name, so a
// file costs nothing further. Anything but a folder is a regular file there.
template <typename Visit>
void forEachFileWithExtension(const juce::File& folder, const juce::String& extension,
                              Visit&& visit)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        const auto& found = entry.getFile();
        if (!found.getFileExtension().equalsIgnoreCase(extension))
            continue;
        FileVersion version;
        version.sizeBytes = entry.getFileSize();
        version.modifiedNs = entry.getModificationTime().toMilliseconds() * 1000000;
        visit(found, found.getFileNameWithoutExtension(), version);
    }
}
#else
FileVersion versionOf(const struct stat& info)
{
    const auto nanoseconds = [](const timespec& time)
    { return static_cast<juce::int64>(time.tv_sec) * 1000000000 + time.tv_nsec; };
    FileVersion version;
    version.sizeBytes = static_cast<juce::int64>(info.st_size);
    version.modifiedNs = nanoseconds(info.st_mtim);
    version.changedNs = nanoseconds(info.st_ctim);
    version.fileNumber = static_cast<juce::uint64>(info.st_ino);
    return version;
}

// Closes a folder's walk when it goes out of scope.
struct FolderWalk
{
    explicit FolderWalk(const juce::File& folder)
        : walk(::opendir(folder.getFullPathName().toRawUTF8()))
    {
    }
    ~FolderWalk()
    {
        if (walk != nullptr)
            ::closedir(walk);
    }
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    DIR* const walk;
};

// The names of the folder, and one stat of each name of the extension, relative to the open
// folder (a link followed, as opening the file follows it). JUCE's walk stats every name and asks
// whether it may be written as well, and the regular files and versions then need a stat of
// their own by the whole path: three calls a file, each walking the path from the root. Listing
// 1,000 / 10,000 / 50,000 presets with the same work on the names: 7.5 / 90 / 485 ms through
// JUCE's walk, 2.8 / 35 / 212 ms here (quill_gui_benchmarks, one core, medians of 3).
template <typename Visit>
void forEachFileWithExtension(const juce::File& folder, const juce::String& extension,
                              Visit&& visit)
{
    const FolderWalk folderWalk(folder);
    if (folderWalk.walk == nullptr)
        return;
    const auto folderPrefix = folder.getFullPathName() + juce::File::getSeparatorString();
    while (const dirent* entry = ::readdir(folderWalk.walk))
    {
        // The extension and the name as juce::File splits a file name, worked out on the name
        // alone, not on the whole path: from the last dot on, and before it (the whole name when
        // the dot is its first character).
        const char* const bytes = entry->d_name;
        const juce::String fileName{juce::CharPointer_UTF8(bytes)};
        const int dot = fileName.lastIndexOfChar('.');
        if (dot < 0 || !fileName.substring(dot).equalsIgnoreCase(extension))
            continue;
        const auto name = dot > 0 ? fileName.substring(0, dot) : fileName;
        // Bytes that are not UTF-8 come back as text that spells other bytes: such a name would
        // lead to another file or none, and it is not listed.
        const auto spelled = dot > 0 ? name + fileName.substring(dot) : name;
        if (std::strcmp(spelled.toRawUTF8(), bytes) != 0)
            continue;
        // Joined as fileNamedIn joins, but without JUCE's tidying of a path, which reads the whole
        // path again: a name read from the folder holds no separator.
        const auto found = juce::File::createFileWithoutCheckingPath(folderPrefix + fileName);

        struct stat info
        {
        };
        if (::fstatat(::dirfd(folderWalk.walk), bytes, &info, 0) == 0 && S_ISREG(info.st_mode))
            visit(found, name, versionOf(info));
    }
}
#endif
} // namespace

std::vector<ListedFile> listFiles(const juce::File& folder, const juce::String& extension)
{
    // Each name's key made once, not at each of the sort's comparisons.
    std::vector<std::pair<std::string, ListedFile>> found;
    forEachFileWithExtension(
        folder, extension,
        [&](const juce::File& file, const juce::String& name, const FileVersion& version)
        {
            if (safeFileStem(name).isNotEmpty())
                found.emplace_back(listingKey(name), ListedFile{name, file, version});
        });
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Files of one name (their extensions differ in case) lie side by side now: one is listed.
    std::vector<ListedFile> listed;
    listed.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        auto& file = found[i].second;
        if (i == 0 || found[i].first != found[i - 1].first)
            listed.push_back(std::move(file));
        else if (leadsBefore(file.file, listed.back().file, extension))
            listed.back() = std::move(file);
    }
    return listed;
}

bool isListedBefore(const juce::String& name, const juce::String& other)
{
    return listingKey(name) < listingKey(other);
}

juce::StringArray listFileStems(const juce::File& folder, const juce::String& extension)
{
    juce::StringArray names;
    for (const auto& listed : listFiles(folder, extension))
        names.add(listed.name);
    return names;
}

bool fileNameFits(const juce::String& fileName)
{
    return scratchFileName(fileName, 0).getNumBytesAsUTF8() <=
           static_cast<size_t>(longestFileNameBytes);
}

bool ensureFolderExists(const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder.isDirectory();
}

namespace
{
#if JUCE_WINDOWS
// The whole of a regular file of at most largestUserFileBytes into `data`, or why not.
std::optional<UserFileRead> readWholeRegularFile(const juce::File& file, std::string& data)
{
    if (!file.exists() && !file.isSymbolicLink())
        return UserFileRead::missing;
    if (!isRegularFile(file) || file.getSize() > largestUserFileBytes)
        return UserFileRead::notOurs;

    juce::FileInputStream input(file);
    if (!input.openedOk())
        return UserFileRead::failed;

    // Read from the open file to its end, never by its size: JUCE sizes an open file by its path,
    // which names the new file when a save replaced it since it was opened, and a whole old file
    // would be read cut to the new one's length. Up to one byte past the limit: a file that grew
    // after the size check is refused as well.
    char buffer[16384];
    while (static_cast<juce::int64>(data.size()) <= largestUserFileBytes)
    {
        const int count = input.read(buffer, static_cast<int>(sizeof(buffer)));
        if (count <= 0)
            break;
        data.append(buffer, static_cast<size_t>(count));
    }
    if (input.getStatus().failed())
        return UserFileRead::failed;
    return std::nullopt;
}
#else
// Closes a descriptor when it goes out of scope.
class OpenDescriptor
{
public:
    explicit OpenDescriptor(int openedDescriptor) : descriptor(openedDescriptor) {}
    ~OpenDescriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;

    const int descriptor;
};

UserFileRead outcomeOfFailedOpen(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return UserFileRead::missing;
    case ELOOP: // links that lead round in a circle
    case ENXIO: // a socket
        return UserFileRead::notOurs;
    default: // no permission, no descriptor left, an input error: the file may be ours
        return UserFileRead::failed;
    }
}

// The whole of a regular file of at most largestUserFileBytes into `data`, or why not. The
// checks look at the opened file, never at the path again: whatever is put at the path meanwhile
// is not what is read. Opened without blocking: a pipe would wait for a writer.
std::optional<UserFileRead> readWholeRegularFile(const juce::File& file, std::string& data)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return UserFileRead::missing;

    const OpenDescriptor input(::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (input.descriptor < 0)
        return outcomeOfFailedOpen(errno);

    struct stat info
    {
    };
    if (::fstat(input.descriptor, &info) != 0)
        return UserFileRead::failed;
    if (!S_ISREG(info.st_mode) || info.st_size > largestUserFileBytes)
        return UserFileRead::notOurs;

    // To the end of the open file, never by its size: a file that grew after the check is
    // refused as well, read up to one byte past the limit.
    data.reserve(static_cast<size_t>(info.st_size) + 1);
    char buffer[16384];
    while (static_cast<juce::int64>(data.size()) <= largestUserFileBytes)
    {
        const auto count = ::read(input.descriptor, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return UserFileRead::failed;
        if (count == 0)
            break;
        data.append(buffer, static_cast<size_t>(count));
    }
    return std::nullopt;
}
#endif
} // namespace

UserFileReading readUserXml(const juce::File& file)
{
    UserFileReading reading;
    std::string data;
    if (const auto refused = readWholeRegularFile(file, data))
    {
        reading.outcome = *refused;
        return reading;
    }
    if (static_cast<juce::int64>(data.size()) > largestUserFileBytes)
    {
        reading.outcome = UserFileRead::notOurs;
        return reading;
    }

    // Only a whole document: a file cut short is not read as the part that survived.
    reading.document = parseWholeXmlDocument(
        juce::String::createStringFromData(data.data(), static_cast<int>(data.size())));
    reading.outcome = reading.document != nullptr ? UserFileRead::parsed : UserFileRead::notOurs;
    return reading;
}

std::unique_ptr<juce::XmlElement> readUserXmlFile(const juce::File& file)
{
    return readUserXml(file).document;
}

UserFileWrite writeUserXml(const juce::XmlElement& document, const juce::File& target)
{
    if (target == juce::File() || !fileNameFits(target.getFileName()))
        return UserFileWrite::failed;

    // The whole text first, so that what reaches the disk can be counted against it: JUCE's
    // writer ignores what its stream reports.
    juce::MemoryOutputStream text;
    document.writeTo(text);
    if (text.getDataSize() > static_cast<size_t>(largestUserFileBytes))
        return UserFileWrite::tooLarge;

    ScratchFile scratch(target);
    const bool written =
        scratch.isOpen() &&
        scratch.writeWhole(static_cast<const char*>(text.getData()), text.getDataSize()) &&
        scratch.renameOntoTarget();
    return written ? UserFileWrite::written : UserFileWrite::failed;
}

bool writeUserXmlFile(const juce::XmlElement& document, const juce::File& target)
{
    return writeUserXml(document, target) == UserFileWrite::written;
}
