#include "processor/UserFileLock.h"

#include <chrono>
#include <thread>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace
{
// One mutex for every lock file of the process: they are few and held for a few milliseconds.
std::timed_mutex& lockOfThisProcess()
{
    static std::timed_mutex mutex;
    return mutex;
}

// Between two tries of a lock that another process holds.
constexpr auto retryPause = std::chrono::milliseconds(1);
} // namespace

UserFileLock::UserFileLock(const juce::File& lockFile)
    : threadsOfThisProcess(lockOfThisProcess(), std::defer_lock)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(longestWaitMs);
    if (lockFile == juce::File() || !threadsOfThisProcess.try_lock_until(deadline))
        return;

#if JUCE_WINDOWS
    handle = CreateFileW(lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        handle = nullptr;
        return;
    }
    for (;;)
    {
        OVERLAPPED whole{};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &whole))
        {
            held = true;
            return;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(retryPause);
    }
#else
    // Read-only is enough for the lock, and lets a user who may not write the file still lock it.
    descriptor =
        ::open(lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    for (;;)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            held = true;
            return;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
        {
            held = true; // a file system without locks: the mutex alone
            return;
        }
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(retryPause);
    }
#endif
}

UserFileLock::~UserFileLock()
{
    // Closing releases the file's lock; the mutex goes with the unique_lock.
#if JUCE_WINDOWS
    if (handle != nullptr)
        CloseHandle(handle);
#else
    if (descriptor >= 0)
        ::close(descriptor);
#endif
}
