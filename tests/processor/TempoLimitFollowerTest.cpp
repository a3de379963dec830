// The tempo limits' group and trackers on their own, over two plain atomics as the parameters.

#include "processor/TempoLimitFollower.h"
#include "processor/TempoLimits.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class TempoLimitFollowerAlone : public testing::Test
{
protected:
    // A writer's whole group, as the processor writes it.
    void writeGroup(float slowBpm, float fastBpm, double tempo)
    {
        follower.beginGroupWrite();
        slow.store(slowBpm);
        fast.store(fastBpm);
        follower.endGroupWrite(tempo);
    }

    std::atomic<float> slow{1.0f};
    std::atomic<float> fast{1000.0f};
    TempoLimitFollower follower{slow, fast, 1.0f, 1000.0f};
};
} // namespace

TEST_F(TempoLimitFollowerAlone, CarriesTheGroupToATempoAndHoldsItWhileItIsWritten)
{
    LimitPair limits{0.0f, 0.0f};
    ASSERT_TRUE(follower.readAtTempo(60.0, limits));
    EXPECT_EQ(limits, LimitPair(1.0f, 1000.0f)); // no tempo yet: as they stand
    EXPECT_EQ(follower.limitsForTempo(60.0), LimitPair(1.0f, 1000.0f));

    writeGroup(90.0f, 150.0f, 120.0);
    ASSERT_TRUE(follower.readAtTempo(60.0, limits));
    EXPECT_EQ(limits, LimitPair(45.0f, 75.0f));
    EXPECT_EQ(follower.limitsForTempo(60.0), LimitPair(45.0f, 75.0f));
    EXPECT_EQ(follower.limitsForTempo(120.00001), LimitPair(90.0f, 150.0f)); // the same tempo
    EXPECT_EQ(follower.groupGeneration(), 2u);

    follower.beginGroupWrite();
    slow.store(80.0f);
    EXPECT_FALSE(follower.readAtTempo(60.0, limits));
    EXPECT_EQ(limits, LimitPair(45.0f, 75.0f)); // left alone
    EXPECT_EQ(follower.limitsTempo(), 120.0);   // the old tempo until the write ends
    follower.endGroupWrite(100.0);
    ASSERT_TRUE(follower.readAtTempo(50.0, limits));
    EXPECT_EQ(limits.first, 40.0f);

    // A value the host or the user sets alone belongs to the group's tempo; one that is not a
    // number reads as its default.
    fast.store(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(follower.readAtTempo(50.0, limits));
    EXPECT_EQ(limits.second, 1000.0f);
}

TEST_F(TempoLimitFollowerAlone, FollowsATempoFromWhatTheTrackersHold)
{
    writeGroup(90.0f, 150.0f, 120.0);
    follower.track(120.0);
    EXPECT_FALSE(follower.follow(120.0).has_value()); // the group's own tempo

    // 90 at 120 BPM is 97.5 at 130, and exactly 90 again at 120, however the steps round.
    const auto at130 = follower.follow(130.0);
    ASSERT_TRUE(at130.has_value());
    EXPECT_FLOAT_EQ(at130->first, 97.5f);
    writeGroup(97.5f, at130->second, 130.0);
    follower.noteOwnWrite();
    const auto back = follower.follow(120.0);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, LimitPair(90.0f, 150.0f));

    // A value set by the user becomes the value to rescale from, at the tempo of that step.
    slow.store(100.0f);
    EXPECT_TRUE(follower.follow(125.0).has_value());
    EXPECT_EQ(follower.slowTracker().value, 100.0f);
    EXPECT_EQ(follower.slowTracker().tempo, 125.0);
}

TEST_F(TempoLimitFollowerAlone, TakesARestoreHandedOverOnceAndAfterWhatCameBefore)
{
    follower.track(120.0);
    writeGroup(60.0f, 200.0f, 100.0);
    follower.handOver(100.0); // a restore on a host's thread

    // Visible at once, taken by the next step.
    EXPECT_EQ(follower.slowTracker().value, 60.0f);
    EXPECT_EQ(follower.slowTracker().tempo, 100.0);
    const auto moved = follower.follow(125.0);
    ASSERT_TRUE(moved.has_value());
    EXPECT_FLOAT_EQ(moved->first, rescaleTempoLimit(60.0f, 100.0, 125.0));
    EXPECT_FLOAT_EQ(moved->second, rescaleTempoLimit(200.0f, 100.0, 125.0));

    // Taken once: a later change by the user is not undone by the old hand-over.
    slow.store(70.0f);
    follower.follow(125.0);
    EXPECT_EQ(follower.slowTracker().value, 70.0f);
    follower.follow(125.0);
    EXPECT_EQ(follower.slowTracker().value, 70.0f);
}
