/*
 * Pumps JUCE's event queue by hand in short slices, so that a caller can wait for a fixed time or
 * until a condition holds; the conditional wait is built on the timed one. A separate helper swaps
 * Xlib's error handler, looked up at run time.
 */
#include "tools/quillhost/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>

namespace juce
{
// JUCE's Linux event loop: dispatches one message or X event, waiting for one unless told not to.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

void pumpMessageLoop(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    // Tests the time last, so even 0 milliseconds drains the queue once.
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::sleep(1);
    } while (juce::Time::getMillisecondCounter() < end);
}

bool pumpMessageLoopUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!done())
    {
        // Asks once more at the deadline: the last pump may have made the condition true.
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        pumpMessageLoop(5);
    }
    return true;
}

void ignoreXErrors()
{
    if (auto* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
    {
        using Handler = int (*)(void*, void*);
        using SetHandler = Handler (*)(Handler);
        if (auto* set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
    }
}
