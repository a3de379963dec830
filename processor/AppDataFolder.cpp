#include "processor/AppDataFolder.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>

#include <cstdlib>
#endif

namespace
{
// A usable base: a full path that is not the root of the file system.
juce::File usableBase(const juce::File& candidate)
{
    const auto path = candidate.getFullPathName();
    if (path.isEmpty() || !juce::File::isAbsolutePath(path) ||
        candidate == juce::File(juce::File::getSeparatorString()) ||
        candidate.getParentDirectory() == candidate)
        return {};
    return candidate;
}
} // namespace

juce::File userApplicationDataFolder()
{
#if JUCE_WINDOWS
    return usableBase(juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));
#else
    // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored, not resolved against the
    // working directory.
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"))
    {
        const juce::String path = juce::CharPointer_UTF8(configHome);
        if (path.startsWithChar('/'))
            return usableBase(juce::File(path));
    }

    // JUCE spells the fallback "~/.config"; without a home directory that would resolve to a
    // folder at the root, so the home directory is checked first.
    if (usableBase(juce::File::getSpecialLocation(juce::File::userHomeDirectory)) == juce::File())
        return {};
    return usableBase(juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));
#endif
}

bool isRegularFile(const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode);
#endif
}
