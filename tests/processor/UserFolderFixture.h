#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

// Points the application-data folder (XDG_CONFIG_HOME) at a fresh temporary folder for one test
// and puts the environment back afterwards, so that no test reads or writes the user's real
// presets and shapes.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* variableName, const std::optional<std::string>& value)
        : name(variableName)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        set(value);
    }

    ~ScopedEnvironmentVariable() { set(previous); }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) const
    {
        if (value.has_value())
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    const char* name;
    std::optional<std::string> previous;
};

// Files that the process writes may grow to `bytes` and no further, as on a disk that is nearly
// full: a write that crosses the limit writes short, the next fails. The signal that the limit
// raises is ignored meanwhile, so the failure comes back as an error. Both are put back after.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        isSet = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }

    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet = false;

private:
    rlimit previous{};
    void (*oldHandler)(int) = nullptr;
};

// A folder under the temporary folder that no other test program running alongside will pick:
// getNonexistentChildFile alone can give two processes the one name before either creates it.
inline juce::File processTemporaryFolder(const juce::String& prefix)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getNonexistentChildFile(prefix + "-" + juce::String(static_cast<int>(::getpid())), "",
                                 false);
}

class UserFolderTest : public testing::Test
{
protected:
    UserFolderTest()
        : base(processTemporaryFolder("quill-user-folder")),
          configHome("XDG_CONFIG_HOME", base.getFullPathName().toStdString())
    {
        base.createDirectory();
    }

    ~UserFolderTest() override { base.deleteRecursively(); }

    juce::File productFolderIn() const
    {
        return base.getChildFile("Marrowby Audio").getChildFile("QUILLSTREAM");
    }

    // The temporary folder that stands in for the application-data folder.
    const juce::File base;

private:
    const ScopedEnvironmentVariable configHome;
};
