#include "tests/processor/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
// Per thread, so that what other threads lock meanwhile does not count. A plain integer with a
// constant initialiser: reading it takes no lock and allocates nothing.
thread_local std::int64_t locksTaken = 0;
} // namespace

#if defined(__SANITIZE_THREAD__)

bool LockCounter::available() noexcept
{
    return false;
}

#else

namespace
{
using MutexFunction = int (*)(pthread_mutex_t*);

// The C library's own functions, the next definitions after this executable's. Looked up when the
// executable loads, before any thread of the tests runs (dlsym inside a lock would recurse).
MutexFunction nextFunction(const char* name)
{
    return reinterpret_cast<MutexFunction>(dlsym(RTLD_NEXT, name));
}

MutexFunction libraryLock = nextFunction("pthread_mutex_lock");
MutexFunction libraryTryLock = nextFunction("pthread_mutex_trylock");
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    ++locksTaken;
    if (libraryLock == nullptr) // a lock taken while the executable itself is still loading
        libraryLock = nextFunction("pthread_mutex_lock");
    return libraryLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    ++locksTaken;
    if (libraryTryLock == nullptr)
        libraryTryLock = nextFunction("pthread_mutex_trylock");
    return libraryTryLock(mutex);
}

bool LockCounter::available() noexcept
{
    return true;
}

#endif

LockCounter::LockCounter() noexcept : start(locksTaken) {}

std::int64_t LockCounter::count() const noexcept
{
    return locksTaken - start;
}
