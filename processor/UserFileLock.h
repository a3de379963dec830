#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// The lock of one read-modify-write of a file that several instances of the plug-in share, in
// this process and in others (two hosts, a host that runs its plug-ins out of process): without
// it, two changes that both read before either wrote each write the other's away.
//
// Held from construction to destruction: an advisory lock on a lock file (created empty when
// missing, never removed, so that every process locks the same file), and a mutex for the threads
// of this process, which a lock of the file does not keep apart on every file system. Waits at
// most longestWaitMs for another holder to finish, then gives up (isHeld() false): the message
// thread never waits for a process that hangs. A process that dies releases its lock with it.
// Where the file system keeps no locks at all, the file's lock is left out and the mutex alone
// holds. Any thread.
class UserFileLock
{
public:
    static constexpr int longestWaitMs = 2000;

    explicit UserFileLock(const juce::File& lockFile);
    ~UserFileLock();

    UserFileLock(const UserFileLock&) = delete;
    UserFileLock& operator=(const UserFileLock&) = delete;

    bool isHeld() const noexcept { return held; }

private:
    std::unique_lock<std::timed_mutex> threadsOfThisProcess;
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
    bool held = false;
};
