#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace quill::bench
{
// A fresh temporary application-data folder (XDG_CONFIG_HOME) for one benchmark, so that it
// never reads or writes the user's own presets, shapes or favorites. Removed, and the variable
// put back, at the end.
class TemporaryUserFolder
{
public:
    TemporaryUserFolder()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            previous = old;
        base.createDirectory();
        ::setenv("XDG_CONFIG_HOME", base.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryUserFolder()
    {
        base.deleteRecursively();
        if (previous.isNotEmpty())
            ::setenv("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    TemporaryUserFolder(const TemporaryUserFolder&) = delete;
    TemporaryUserFolder& operator=(const TemporaryUserFolder&) = delete;

private:
    const juce::File base{
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getNonexistentChildFile("quill-bench-" + juce::String(::getpid()), "", false)};
    juce::String previous;
};
} // namespace quill::bench
