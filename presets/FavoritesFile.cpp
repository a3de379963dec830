#include "presets/FavoritesFile.h"

#include "processor/UserFileLock.h"
#include "processor/UserFiles.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

namespace quill
{
namespace
{
bool isFavoritesDocument(const std::unique_ptr<juce::XmlElement>& document)
{
    return document != nullptr && document->getTagName().equalsIgnoreCase(favoritesRootTag);
}

// The document when the file reads as favorites: a bounded, regular, whole XML file whose root
// is the favorites root, ignoring case.
std::unique_ptr<juce::XmlElement> readFavoritesDocument(const juce::File& favoritesFile)
{
    auto document = readUserXmlFile(favoritesFile);
    return isFavoritesDocument(document) ? std::move(document) : nullptr;
}

// The child that stands for `key`: it carries a "key" attribute equal to it, case included.
bool listsKey(const juce::XmlElement& child, const juce::String& key)
{
    return child.hasAttribute(favoriteKeyAttribute) &&
           child.getStringAttribute(favoriteKeyAttribute) == key;
}

std::filesystem::path pathOf(const juce::File& file)
{
    const char* utf8 = file.getFullPathName().toRawUTF8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8)));
}

// Moves whatever stands at the favorites file's name (an unreadable file, a folder, a pipe, a
// link) to a free backup name beside it, so that a toggle never destroys what it cannot read.
// A rename only: JUCE's move falls back to copying, and copying a pipe would block.
bool moveAside(const juce::File& favoritesFile)
{
    const auto backup = favoritesFile
                            .getSiblingFile(favoritesFile.getFileNameWithoutExtension() +
                                            ".backup" + favoritesFile.getFileExtension())
                            .getNonexistentSibling(false);
    std::error_code error;
    std::filesystem::rename(pathOf(favoritesFile), pathOf(backup), error);
    return !error;
}

bool somethingStandsAt(const juce::File& file)
{
    return file.exists() || file.isSymbolicLink();
}
} // namespace

juce::File favoritesFileLocation()
{
    // A child of the product folder like the preset and shape folders, and as invalid as they
    // are without one.
    return productSubfolder(favoritesFileName);
}

juce::StringArray readFavoriteKeys(const juce::File& favoritesFile)
{
    juce::StringArray keys;
    if (const auto document = readFavoritesDocument(favoritesFile))
        for (const auto* child : document->getChildIterator())
            if (child->hasAttribute(favoriteKeyAttribute))
                keys.add(child->getStringAttribute(favoriteKeyAttribute));
    return keys;
}

void applyFavorites(std::vector<BrowserPreset>& entries, const juce::File& favoritesFile)
{
    const auto keys = readFavoriteKeys(favoritesFile);
    const std::unordered_set<juce::String> listed(keys.begin(), keys.end());
    for (auto& entry : entries)
        entry.favorite = listed.count(entry.key) != 0;
}

juce::String favoritesSaveText(FavoritesSave outcome)
{
    switch (outcome)
    {
    case FavoritesSave::saved:
        return {};
    case FavoritesSave::noHomeFolder:
        return "Could not save favorites. There is no home folder to keep them in.";
    case FavoritesSave::busy:
        return "Could not save favorites. Another instance of the plug-in is saving them; try "
               "again in a moment.";
    case FavoritesSave::lockInTheWay:
        return "Could not save favorites. Something other than a plain file is named " +
               juce::String(favoritesLockFileName) + " beside them; remove it and try again.";
    case FavoritesSave::lockNotPermitted:
        return "Could not save favorites. Check the permissions of " +
               juce::String(favoritesLockFileName) + " beside them.";
    case FavoritesSave::full:
        return "Could not save favorites. The favorites file is full; remove a favorite to add "
               "another.";
    case FavoritesSave::notSaved:
        break;
    }
    return favoritesSaveFailedText;
}

namespace
{
FavoritesSave refusalOf(UserFileLock::Outcome lock)
{
    switch (lock)
    {
    case UserFileLock::Outcome::busy:
        return FavoritesSave::busy;
    case UserFileLock::Outcome::notAFile:
        return FavoritesSave::lockInTheWay;
    case UserFileLock::Outcome::notPermitted:
        return FavoritesSave::lockNotPermitted;
    default:
        return FavoritesSave::notSaved;
    }
}
} // namespace

FavoritesSave toggleFavoriteKey(const juce::File& favoritesFile, const juce::String& key)
{
    if (favoritesFile == juce::File())
        return FavoritesSave::noHomeFolder;
    if (!ensureFolderExists(favoritesFile.getParentDirectory()))
        return FavoritesSave::notSaved;

    const UserFileLock lock(favoritesFile.getSiblingFile(favoritesLockFileName));
    if (!lock.isHeld())
        return refusalOf(lock.getOutcome());

    auto reading = readUserXml(favoritesFile);
    if (reading.outcome == UserFileRead::failed)
        return FavoritesSave::notSaved; // out of descriptors, no permission: it may hold stars
    auto document = std::move(reading.document);
    if (!isFavoritesDocument(document))
    {
        if (somethingStandsAt(favoritesFile) && !moveAside(favoritesFile))
            return FavoritesSave::notSaved;
        document = std::make_unique<juce::XmlElement>(favoritesRootTag);
    }

    juce::XmlElement* listed = nullptr;
    for (auto* child : document->getChildIterator())
        if (listsKey(*child, key))
        {
            listed = child;
            break;
        }
    if (listed != nullptr)
        document->removeChildElement(listed, true);
    else
        document->createNewChildElement(favoriteTag)->setAttribute(favoriteKeyAttribute, key);

    // A star that would make the file larger than its reader takes is refused: the file, and
    // every star in it, stays as it was.
    switch (writeUserXml(*document, favoritesFile))
    {
    case UserFileWrite::written:
        return FavoritesSave::saved;
    case UserFileWrite::tooLarge:
        return FavoritesSave::full;
    case UserFileWrite::failed:
        break;
    }
    return FavoritesSave::notSaved;
}
} // namespace quill
