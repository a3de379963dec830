#pragma once

#include "engine/SeqLockSlot.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

// A tempo limit as last set, and the tempo its value belongs to, so that it can be carried to
// another tempo.
struct LimitTracker
{
    float lastRaw = -1.0f; // raw parameter value last seen
    float value = 0.0f;    // BPM to rescale from
    double tempo = 0.0;    // BPM that value belongs to; 0 = none yet
};

// The slow and fast limits (BPM) as a pair: first slow, second fast.
using LimitPair = std::pair<float, float>;

// The slow and fast tempo limits and the tempo they belong to: the group that the audio thread
// carries to the tempo of each block, and the trackers with which the processor's timer moves the
// limit parameters when the tempo of the audio changes.
//
// The two limit values are the parameters' own raw atomics (given to the constructor); the
// follower owns the rest. Threads, one rule each:
// - The group (the two raw values with `limitsTempo`): changed by one writer at a time (the
//   processor's writers hold its state lock), between beginGroupWrite and endGroupWrite. The
//   tempo travels to the readers through a SeqLockSlot together with a generation count that is
//   odd while a writer changes the values; a reader takes the values only when the same even
//   generation stood before and after them (readAtTempo, a sequence lock). A host or the user may
//   still set one limit at any moment on any thread: such a single value is the limit from then on,
//   at the group's tempo.
// - The trackers belong to the message thread (the timer's follow step and the writers that run
//   there). A host restore on its own thread never touches them: it hands the restored limits
//   over through a second SeqLockSlot (handOver), and the message thread takes them before it
//   next uses the trackers.
class TempoLimitFollower
{
public:
    // The raw parameter values of the slow and fast limit, and what each reads as when it is not
    // a finite number.
    TempoLimitFollower(const std::atomic<float>& slowRaw, const std::atomic<float>& fastRaw,
                       float slowDefault, float fastDefault) noexcept;

    TempoLimitFollower(const TempoLimitFollower&) = delete;
    TempoLimitFollower& operator=(const TempoLimitFollower&) = delete;

    //----------------------------------------------------------------------------------------------
    // The group

    // [one writer at a time] Around a change of the two values: readers keep what they had until
    // endGroupWrite gives the tempo the new values belong to (0: none).
    void beginGroupWrite() noexcept;
    void endGroupWrite(double tempo) noexcept;

    // [any thread] Odd while a writer is between the two calls; grows by 2 with every write.
    std::uint64_t groupGeneration() const noexcept;

    // [any thread] The tempo (BPM) the limits belong to; 0 when they belong to none.
    double limitsTempo() const noexcept;

    // [any thread] The limits carried from their tempo to `tempo`; the values as they stand while
    // they belong to no tempo or to this one (within 0.0001 BPM). For displays: read without
    // waiting, it may be one write stale.
    LimitPair limitsForTempo(double tempo) const noexcept;

    // [audio thread] The limits carried to the block's `tempo` into `out`; false, leaving `out`
    // alone, while a writer is changing the group or a group write began during the read. Never
    // waits.
    bool readAtTempo(double tempo, LimitPair& out) const noexcept;

    // [any thread] The raw values, a value that is not finite read as its default.
    float slowRaw() const noexcept;
    float fastRaw() const noexcept;

    //----------------------------------------------------------------------------------------------
    // Following the tempo

    // [one writer at a time, any thread] The limits were restored at `tempo`: both trackers start
    // from the values as they stand now. Taken by the message thread before its next use of them.
    void handOver(double tempo) noexcept;

    // [message thread] Both trackers start from the values as they stand now, at `tempo`.
    void track(double tempo) noexcept;

    // [message thread] The values as they stand were set by the follower's owner, not by the user:
    // the values to rescale from stay.
    void noteOwnWrite() noexcept;

    // [message thread] The timer's step at the tempo of the audio (above 0): a value that changed
    // since the trackers last saw it becomes the value to rescale from, at `tempo`; then, when
    // `tempo` is not exactly the group's tempo, the limits carried from the trackers to `tempo`
    // (the owner writes them as a group at `tempo`). From the trackers, not from the values:
    // repeated moves do not pile up the parameters' 0.01 BPM snapping, and a limit held back by
    // the margin returns when the tempo does.
    std::optional<LimitPair> follow(double tempo) noexcept;

    // [message thread] The trackers as the next step will use them (a pending hand-over counted).
    LimitTracker slowTracker() const noexcept;
    LimitTracker fastTracker() const noexcept;

private:
    struct GroupRecord
    {
        double tempo = 0.0;
        std::uint64_t generation = 0;
    };

    struct Restored
    {
        double tempo = 0.0;
        float slow = 0.0f;
        float fast = 0.0f;
        std::uint64_t serial = 0; // 0: nothing handed over yet
    };

    // [message thread] The newest hand-over into the trackers, once.
    void takeHandOver() noexcept;
    // [message thread] A pending hand-over, if there is one not yet taken.
    std::optional<Restored> pendingHandOver() const noexcept;

    const std::atomic<float>& slowValue;
    const std::atomic<float>& fastValue;
    const float slowDefault;
    const float fastDefault;

    SeqLockSlot<GroupRecord> group;
    GroupRecord written; // [writers] the record last published

    SeqLockSlot<Restored> restored;
    std::uint64_t handOversGiven = 0; // [writers]
    std::uint64_t handOversTaken = 0; // [message thread]

    LimitTracker slow; // [message thread]
    LimitTracker fast; // [message thread]
};
