#include "processor/UserFiles.h"

#include "processor/AppDataFolder.h"
#include "processor/QuillstreamProcessor.h"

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

juce::File fileInFolder(const juce::File& folder, const juce::String& stem,
                        const juce::String& extension)
{
    const auto clean = safeFileStem(stem);
    if (folder == juce::File() || clean.isEmpty())
        return {};

    // Joined by hand: File::getChildFile reads a leading "~" as a home folder and "../" as a
    // step up, and a name is neither.
    const juce::File file(folder.getFullPathName() + juce::File::getSeparatorString() + clean +
                          extension);
    if (file.getParentDirectory() != folder)
        return {};

    if (!file.exists() && folder.isDirectory())
    {
        for (const auto& entry :
             juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        {
            const auto& found = entry.getFile();
            if (found.getFileNameWithoutExtension() == clean &&
                found.getFileExtension().equalsIgnoreCase(extension))
                return found;
        }
    }
    return file;
}

juce::StringArray listFileStems(const juce::File& folder, const juce::String& extension)
{
    juce::StringArray stems;
    if (!folder.isDirectory())
        return stems;

    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        const auto& found = entry.getFile();
        if (!found.getFileExtension().equalsIgnoreCase(extension) || !isRegularFile(found))
            continue;

        const auto stem = found.getFileNameWithoutExtension();
        if (fileInFolder(folder, stem, extension) == found)
            stems.add(stem);
    }

    stems.sort(true);
    return stems;
}

bool ensureFolderExists(const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder.isDirectory();
}

std::unique_ptr<juce::XmlElement> readUserXmlFile(const juce::File& file)
{
    if (!isRegularFile(file) || file.getSize() > largestUserFileBytes)
        return nullptr;

    juce::FileInputStream input(file);
    if (!input.openedOk())
        return nullptr;

    // Read one byte past the limit: a file that grew after the size check is refused as well.
    juce::MemoryBlock data;
    input.readIntoMemoryBlock(data, static_cast<ssize_t>(largestUserFileBytes + 1));
    if (static_cast<juce::int64>(data.getSize()) > largestUserFileBytes)
        return nullptr;

    // Only a whole document: a file cut short is not read as the part that survived.
    return parseWholeXmlDocument(
        juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize())));
}

bool writeUserXmlFile(const juce::XmlElement& document, const juce::File& target)
{
    if (target == juce::File())
        return false;

    // The scratch file's extension keeps it out of the listings while it exists; the
    // TemporaryFile deletes it again whatever happens.
    const juce::TemporaryFile scratch(target,
                                      target.getSiblingFile("." + target.getFileName() + ".partial")
                                          .getNonexistentSibling(false));
    {
        juce::FileOutputStream output(scratch.getFile());
        if (!output.openedOk())
            return false;
        document.writeTo(output);
        output.flush();
        if (output.getStatus().failed())
            return false;
    }

    // rename(): the target is replaced in one step or not at all.
    return scratch.getFile().replaceFileIn(target);
}
