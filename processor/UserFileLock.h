#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <mutex>

// The lock of one read-modify-write of a file that several instances of the plug-in share, in
// this process and in others (two hosts, a host that runs its plug-ins out of process): without
// it, two changes that both read before either wrote each write the other's away.
//
// Held from construction to destruction: an advisory lock on a lock file (created empty when
// missing, never removed, so that every process locks the same file), and a mutex for the threads
// of this process, which a lock of the file does not keep apart on every file system. Waits at
// most longestWaitMs for another holder to finish, then gives up (busy): the message thread never
// waits for a process that hangs. A process that dies releases its lock with it. Where the file
// system keeps no locks at all, the file's lock is left out and the mutex alone holds. Any thread.
//
// Nothing that stands at the lock file's name can make it wait or reach outside the folder: the
// file is opened without blocking and without following a link, and what is not a regular file
// once opened (a pipe, a device, a folder, a link, dangling or not) is refused at once and left
// as it is. No file is created anywhere but at the lock file's own name.
class UserFileLock
{
public:
    static constexpr int longestWaitMs = 2000;

    // What the lock came to.
    enum class Outcome
    {
        held,
        busy,         // another holder, in this process or another, kept it past longestWaitMs
        notAFile,     // something other than a regular file stands at the lock file's name
        notPermitted, // the lock file is there but this user may not open it
        failed,       // no lock file could be made (no permission in the folder, no descriptor
                      // left, an input error), or there is no lock file's name
    };

    explicit UserFileLock(const juce::File& lockFile);
    ~UserFileLock();

    UserFileLock(const UserFileLock&) = delete;
    UserFileLock& operator=(const UserFileLock&) = delete;

    bool isHeld() const noexcept { return outcome == Outcome::held; }
    Outcome getOutcome() const noexcept { return outcome; }

private:
    Outcome lockTheFile(const juce::File& lockFile, std::chrono::steady_clock::time_point deadline);

    // Waited for in steps of our own: a timed wait of std::timed_mutex on the steady clock calls
    // pthread_mutex_clocklock, which ThreadSanitizer (as Debian 12 ships it) does not see.
    std::unique_lock<std::mutex> threadsOfThisProcess;
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
    Outcome outcome = Outcome::failed;
};
