#pragma once

#include <atomic>
#include <optional>

namespace quill
{
// The automatic rush-room fit of a drawing canvas. While AUTO is on, every edit and the end of
// every parameter gesture but Rush room's ask for a fit; the canvas's timer then reads the
// drawing's need on each tick and sets the rush room once the need has read the same on four ticks
// in a row. A running edit freezes the count until it ends (its end asks again); so does an
// analysis of no drawn motion, whose need reads 0 before any audio and must not become the rush
// room.
//
// Threads: message thread, except noteGestureEnded, which the host may call on any thread.
class RushRoomFitter
{
public:
    // Asks the coming ticks for a fit, counting the need afresh; nothing while AUTO is off.
    void request(bool autoOn) noexcept;
    // Forgets a pending request.
    void drop() noexcept;
    bool isPending() const noexcept { return pending; }

    // A change gesture of a listened parameter ended; the next tick asks for a fit.
    void noteGestureEnded() noexcept { gestureEnded.store(true); }
    // Whether a gesture ended since the last call, clearing the mark.
    bool takeGestureEnd() noexcept { return gestureEnded.exchange(false); }
    bool hasGestureEnded() const noexcept { return gestureEnded.load(); }

    // A pending request that a tick may count: no edit runs.
    bool isCounting(bool editRunning) const noexcept { return pending && !editRunning; }

    // What one tick reads while isCounting.
    struct Reading
    {
        bool drawnMotion = false; // the analysis is of a drawn motion
        bool autoOn = false;
        int needMs = 0;    // the rush room the drawing needs
        int currentMs = 0; // the rush room set now
    };
    // One tick's count. Returns the rush room (ms) to set now, when the fit lands on a value other
    // than the current one.
    std::optional<int> count(const Reading& reading) noexcept;

    // The need the count follows (-1 none yet) and how many further ticks it has read the same.
    int candidateMs() const noexcept { return candidate; }
    int repeatCount() const noexcept { return repeats; }

    // Further ticks that must read the same need: four in a row in all.
    static constexpr int repeatsNeeded = 3;

private:
    std::atomic<bool> gestureEnded{false};
    bool pending = false;
    int candidate = -1;
    int repeats = 0;
};
} // namespace quill
