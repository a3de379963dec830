// The fit's own rule, without a canvas: when a request lands, what waits, what drops it.

#include "canvas/RushRoomFitter.h"

#include <gtest/gtest.h>

#include <optional>

using quill::RushRoomFitter;

namespace
{
// The defaults describe a tick on which a pending request can count: a drawn motion, AUTO on, and
// a current Rush room of 120 ms that differs from the needs of 170 and 230 used below.
RushRoomFitter::Reading reading(int needMs, int currentMs = 120, bool drawn = true,
                                bool autoOn = true)
{
    return {drawn, autoOn, needMs, currentMs};
}
} // namespace

TEST(RushRoomFitter, LandsWhenTheNeedReadsTheSameOnFourTicksInARow)
{
    RushRoomFitter fitter;
    fitter.request(true);
    ASSERT_TRUE(fitter.isPending());

    // 230, 170, 230: each change starts the count again.
    EXPECT_EQ(fitter.count(reading(230)), std::nullopt);
    EXPECT_EQ(fitter.count(reading(170)), std::nullopt);
    EXPECT_EQ(fitter.candidateMs(), 170);
    EXPECT_EQ(fitter.repeatCount(), 0);
    for (int tick = 0; tick < 3; ++tick)
    {
        EXPECT_EQ(fitter.count(reading(230)), std::nullopt) << "tick " << tick;
        EXPECT_TRUE(fitter.isPending());
    }
    // The first reading of a value sets the candidate with a count of 0, so three equal readings
    // make 2 repeats; the next one makes the third and lands.
    EXPECT_EQ(fitter.repeatCount(), 2);
    EXPECT_EQ(fitter.count(reading(230)), std::optional<int>(230));
    EXPECT_FALSE(fitter.isPending());
    EXPECT_EQ(fitter.count(reading(230)), std::nullopt) << "taken: nothing until asked again";
}

TEST(RushRoomFitter, ANeedEqualToTheRushRoomEndsTheRequestAndSetsNothing)
{
    RushRoomFitter fitter;
    fitter.request(true);
    // Four equal readings are enough to land a request, so the tick count is not what holds the
    // value back here.
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ(fitter.count(reading(230, 230)), std::nullopt);
    EXPECT_FALSE(fitter.isPending());
}

TEST(RushRoomFitter, WaitsForADrawnMotionAndDropsWithAutoOff)
{
    RushRoomFitter fitter;
    fitter.request(false);
    EXPECT_FALSE(fitter.isPending()) << "AUTO off asks for nothing";

    fitter.request(true);
    // Ten ticks would be plenty to land, but undrawn readings don't become the candidate: it stays
    // at -1 although their need is 0.
    for (int tick = 0; tick < 10; ++tick)
        EXPECT_EQ(fitter.count(reading(0, 120, false)), std::nullopt);
    EXPECT_TRUE(fitter.isPending()) << "no drawn motion: the request waits";
    EXPECT_EQ(fitter.candidateMs(), -1);

    EXPECT_EQ(fitter.count(reading(230, 120, true, false)), std::nullopt);
    EXPECT_FALSE(fitter.isPending());

    fitter.request(true);
    fitter.drop();
    EXPECT_FALSE(fitter.isPending());
}

TEST(RushRoomFitter, ARunningEditHoldsTheCountAndAGestureEndIsTakenOnce)
{
    RushRoomFitter fitter;
    EXPECT_FALSE(fitter.isCounting(false));
    fitter.request(true);
    EXPECT_TRUE(fitter.isCounting(false));
    EXPECT_FALSE(fitter.isCounting(true));

    // The noted end is a flag that hasGestureEnded() looks at without clearing and
    // takeGestureEnd() clears, so a second take gives false.
    fitter.noteGestureEnded();
    EXPECT_TRUE(fitter.hasGestureEnded());
    EXPECT_TRUE(fitter.takeGestureEnd());
    EXPECT_FALSE(fitter.takeGestureEnd());
}
