#include "processor/UserFiles.h"

#include "processor/AppDataFolder.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    juce::String stem;
    for (const auto character : name)
    {
        const bool isControl = character < 0x20 || character == 0x7f;
        const bool isSeparator = character == '/' || character == '\\';
        if (!isControl && !isSeparator)
            stem += character;
    }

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

std::vector<ListedFile> listFiles(const juce::File& folder, const juce::String& extension)
{
    std::vector<ListedFile> listed;
    if (!folder.isDirectory())
        return listed;

    std::unordered_map<juce::String, std::size_t> placeOfName;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        const auto& found = entry.getFile();
        if (!found.getFileExtension().equalsIgnoreCase(extension))
            continue;
        // A name that is not UTF-8 comes back as text that spells other bytes: the path made of
        // it names no regular file, and the name is not listed.
        const auto name = found.getFileNameWithoutExtension();
        if (safeFileStem(name).isEmpty() || !isRegularFile(found))
            continue;

        const auto [place, isNew] = placeOfName.try_emplace(name, listed.size());
        if (isNew)
            listed.push_back({name, found});
        else if (auto& known = listed[place->second].file; leadsBefore(found, known, extension))
            known = found;
    }

    std::sort(listed.begin(), listed.end(),
              [](const ListedFile& a, const ListedFile& b)
              { return isListedBefore(a.name, b.name); });
    return listed;
}

bool isListedBefore(const juce::String& name, const juce::String& other)
{
    const int ignoringCase = name.compareIgnoreCase(other);
    return ignoringCase != 0 ? ignoringCase < 0 : name.compare(other) < 0;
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
