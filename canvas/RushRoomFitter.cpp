/*
 * Debounces a value read once per tick: request arms the count, count hands the value out after
 * enough equal readings, and drop disarms it.
 */
#include "canvas/RushRoomFitter.h"

namespace quill
{
void RushRoomFitter::request(bool autoOn) noexcept
{
    if (!autoOn)
        return;
    pending = true;
    candidate = -1;
    repeats = 0;
}

void RushRoomFitter::drop() noexcept
{
    pending = false;
}

std::optional<int> RushRoomFitter::count(const Reading& reading) noexcept
{
    if (!pending || !reading.drawnMotion)
        return std::nullopt;
    if (!reading.autoOn)
    {
        pending = false;
        return std::nullopt;
    }
    // A need of 40 becomes candidate on its first tick, and three more equal ticks land it.
    if (reading.needMs != candidate)
    {
        candidate = reading.needMs;
        repeats = 0;
        return std::nullopt;
    }
    if (++repeats < repeatsNeeded)
        return std::nullopt;

    pending = false;
    if (reading.currentMs == reading.needMs)
        return std::nullopt;
    return reading.needMs;
}
} // namespace quill
