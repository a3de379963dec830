#pragma once

#include <juce_core/juce_core.h>

// What the plug-in asks of the operating system about the user's files: where the roaming
// application data lives, and whether a path is an ordinary file. Message thread (or any thread
// that is allowed to touch the file system); nothing here is for the audio thread.

// The base of the preset and shape folders. Windows: the user's roaming application-data folder.
// Linux and other POSIX systems: $XDG_CONFIG_HOME when it is set to an absolute path, otherwise the
// user's configuration folder (~/.config). The folder is named, not created.
//
// When no such folder can be named (no home directory, a relative or empty path) the result is an
// invalid juce::File: callers then report that the folder cannot be created instead of writing at
// the root of the file system or in whatever the host's working directory happens to be.
juce::File userApplicationDataFolder();

// True only for an existing regular file, symbolic links followed: not a folder, a pipe, a device
// or a socket. The user's preset and shape files are read whole, and reading a pipe or a device
// would block or never end.
bool isRegularFile(const juce::File& file);
