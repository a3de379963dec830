#include "processor/TempoLimitFollower.h"

#include "processor/TempoLimits.h"

#include <cmath>

namespace
{
// Below this the two tempos are the same for the displays' reader.
constexpr double sameTempoBpm = 0.0001;

float finiteOr(float value, float fallback) noexcept
{
    return std::isfinite(value) ? value : fallback;
}

// A value that the user or the host set becomes the value to rescale from, at `tempo`; a tracker
// without a tempo takes this one.
void updateTracker(LimitTracker& tracker, float raw, double tempo) noexcept
{
    if (raw != tracker.lastRaw)
    {
        tracker.lastRaw = raw;
        tracker.value = raw;
        tracker.tempo = tempo;
    }
    else if (!(tracker.tempo > 0.0))
    {
        tracker.tempo = tempo;
    }
}
} // namespace

TempoLimitFollower::TempoLimitFollower(const std::atomic<float>& slowRaw,
                                       const std::atomic<float>& fastRaw, float slowDefaultBpm,
                                       float fastDefaultBpm) noexcept
    : slowValue(slowRaw), fastValue(fastRaw), slowDefault(slowDefaultBpm),
      fastDefault(fastDefaultBpm)
{
}

float TempoLimitFollower::slowRaw() const noexcept
{
    return finiteOr(slowValue.load(std::memory_order_acquire), slowDefault);
}

float TempoLimitFollower::fastRaw() const noexcept
{
    return finiteOr(fastValue.load(std::memory_order_acquire), fastDefault);
}

//==================================================================================================

void TempoLimitFollower::beginGroupWrite() noexcept
{
    // The tempo stays the old one: a reader that sees this record keeps what it had.
    ++written.generation;
    group.publish(written);
}

void TempoLimitFollower::endGroupWrite(double tempo) noexcept
{
    written.tempo = tempo;
    ++written.generation;
    group.publish(written);
}

std::uint64_t TempoLimitFollower::groupGeneration() const noexcept
{
    GroupRecord record;
    group.tryRead(record);
    return record.generation;
}

double TempoLimitFollower::limitsTempo() const noexcept
{
    GroupRecord record;
    return group.tryRead(record) ? record.tempo : 0.0;
}

LimitPair TempoLimitFollower::limitsForTempo(double tempo) const noexcept
{
    const float slowBpm = slowRaw();
    const float fastBpm = fastRaw();
    const double setAt = limitsTempo();
    if (setAt > 0.0 && std::abs(setAt - tempo) >= sameTempoBpm)
        return {rescaleTempoLimit(slowBpm, setAt, tempo), rescaleTempoLimit(fastBpm, setAt, tempo)};
    return {slowBpm, fastBpm};
}

bool TempoLimitFollower::readAtTempo(double tempo, LimitPair& out) const noexcept
{
    // The classic sequence lock: the group's generation before and after the values, and the
    // values only when both are the same even generation. A writer publishes an odd record before
    // it changes a value and the next even one after, and generations only grow, so no write can
    // slip in between and leave the two reads equal (values that merely look the same around the
    // record, as a write of B then A again leaves them, prove nothing).
    // Orders: the record's words are acquire loads (SeqLockSlot), so the value loads that follow
    // cannot move before the first record. The value loads are acquire loads, so the second
    // record cannot move before them; and a value stored by a later write (the parameters store
    // sequentially consistent, a release at least) synchronises with this load, which makes that
    // write's odd record, published before the store, visible to the second read: it then
    // differs from the first.
    GroupRecord before;
    if (!group.tryRead(before) || (before.generation & 1u) != 0)
        return false;
    const float slowBpm = slowRaw();
    const float fastBpm = fastRaw();
    GroupRecord after;
    if (!group.tryRead(after) || after.generation != before.generation)
        return false;

    out = {rescaleTempoLimit(slowBpm, before.tempo, tempo),
           rescaleTempoLimit(fastBpm, before.tempo, tempo)};
    return true;
}

//==================================================================================================

void TempoLimitFollower::handOver(double tempo) noexcept
{
    restored.publish({tempo, slowRaw(), fastRaw(), ++handOversGiven});
}

std::optional<TempoLimitFollower::Restored> TempoLimitFollower::pendingHandOver() const noexcept
{
    // A hand-over being published (the writer holds the owner's lock meanwhile) is taken next time.
    Restored record;
    if (restored.tryRead(record) && record.serial != handOversTaken)
        return record;
    return std::nullopt;
}

void TempoLimitFollower::takeHandOver() noexcept
{
    if (const auto record = pendingHandOver())
    {
        slow = {record->slow, record->slow, record->tempo};
        fast = {record->fast, record->fast, record->tempo};
        handOversTaken = record->serial;
    }
}

void TempoLimitFollower::track(double tempo) noexcept
{
    takeHandOver();
    const float slowBpm = slowRaw();
    const float fastBpm = fastRaw();
    slow = {slowBpm, slowBpm, tempo};
    fast = {fastBpm, fastBpm, tempo};
}

void TempoLimitFollower::noteOwnWrite() noexcept
{
    takeHandOver();
    slow.lastRaw = slowRaw();
    fast.lastRaw = fastRaw();
}

std::optional<LimitPair> TempoLimitFollower::follow(double tempo) noexcept
{
    takeHandOver();
    updateTracker(slow, slowRaw(), tempo);
    updateTracker(fast, fastRaw(), tempo);
    if (tempo == limitsTempo())
        return std::nullopt;

    return LimitPair{rescaleTempoLimit(slow.value, slow.tempo, tempo),
                     rescaleTempoLimit(fast.value, fast.tempo, tempo)};
}

LimitTracker TempoLimitFollower::slowTracker() const noexcept
{
    if (const auto record = pendingHandOver())
        return {record->slow, record->slow, record->tempo};
    return slow;
}

LimitTracker TempoLimitFollower::fastTracker() const noexcept
{
    if (const auto record = pendingHandOver())
        return {record->fast, record->fast, record->tempo};
    return fast;
}
