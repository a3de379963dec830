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
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace
{
// One mutex for every lock file of the process: they are few and held for a few milliseconds.
std::mutex& lockOfThisProcess()
{
    static std::mutex mutex;
    return mutex;
}

// Between two tries of a lock that another holder has.
constexpr auto retryPause = std::chrono::milliseconds(1);

// Whether the deadline has passed; else a pause before the next try.
bool waitedTooLong(std::chrono::steady_clock::time_point deadline)
{
    if (std::chrono::steady_clock::now() >= deadline)
        return true;
    std::this_thread::sleep_for(retryPause);
    return false;
}
} // namespace

UserFileLock::UserFileLock(const juce::File& lockFile)
    : threadsOfThisProcess(lockOfThisProcess(), std::defer_lock)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(longestWaitMs);
    if (lockFile == juce::File())
        return;
    while (!threadsOfThisProcess.try_lock())
        if (waitedTooLong(deadline))
        {
            outcome = Outcome::busy;
            return;
        }
    outcome = lockTheFile(lockFile, deadline);
}

#if JUCE_WINDOWS
UserFileLock::Outcome UserFileLock::lockTheFile(const juce::File& lockFile,
                                                std::chrono::steady_clock::time_point deadline)
{
    // The link itself, never what it leads to; a folder opens only with backup semantics, which
    // are not asked for, so a folder fails to open.
    handle =
        CreateFileW(lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        handle = nullptr;
        const auto error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return lockFile.isDirectory() ? Outcome::notAFile : Outcome::notPermitted;
        return Outcome::failed;
    }

    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return Outcome::notAFile;

    for (;;)
    {
        OVERLAPPED whole{};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &whole))
            return Outcome::held;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return Outcome::failed;
        if (waitedTooLong(deadline))
            return Outcome::busy;
    }
}

UserFileLock::~UserFileLock()
{
    // Closing releases the file's lock; the mutex goes with the unique_lock.
    if (handle != nullptr)
        CloseHandle(handle);
}
#else
UserFileLock::Outcome UserFileLock::lockTheFile(const juce::File& lockFile,
                                                std::chrono::steady_clock::time_point deadline)
{
    // Read-only is enough for the lock, and lets a user who may not write the file still lock it.
    // Without blocking: a pipe would wait for a writer. Without following a link: one that leads
    // anywhere is refused, a dangling one is not made real by the creation.
    const auto path = lockFile.getFullPathName();
    descriptor =
        ::open(path.toRawUTF8(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        switch (errno)
        {
        case ELOOP:  // a link
        case EISDIR: // a folder
        case ENXIO:  // a socket
            return Outcome::notAFile;
        case EACCES:
        case EPERM:
        {
            // The lock file's own permission, or the folder's, where there is none to open.
            struct stat info
            {
            };
            return ::lstat(path.toRawUTF8(), &info) == 0 ? Outcome::notPermitted : Outcome::failed;
        }
        default:
            return Outcome::failed;
        }
    }

    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0)
        return Outcome::failed;
    if (!S_ISREG(info.st_mode))
        return Outcome::notAFile;

    for (;;)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return Outcome::held;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
            return Outcome::held; // a file system without locks: the mutex alone
        if (error != EWOULDBLOCK)
            return Outcome::failed;
        if (waitedTooLong(deadline))
            return Outcome::busy;
    }
}

UserFileLock::~UserFileLock()
{
    // Closing releases the file's lock; the mutex goes with the unique_lock.
    if (descriptor >= 0)
        ::close(descriptor);
}
#endif
