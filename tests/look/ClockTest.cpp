// The editor's replaceable clock: JUCE's counters by default, a stepped time while a test holds
// one, nested overrides, and the 32-bit counter wrapping as JUCE's does.

#include "look/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, ReadsJucesCountersUnlessATestStepsIt)
{
    const double before = juce::Time::getMillisecondCounterHiRes();
    const double read = quill::Clock::millisecondsHiRes();
    EXPECT_GE(read, before);
    EXPECT_LE(read, juce::Time::getMillisecondCounterHiRes());

    {
        quill::SteppedClock outer(500.25);
        EXPECT_EQ(quill::Clock::millisecondsHiRes(), 500.25);
        EXPECT_EQ(quill::Clock::milliseconds(), 500u);
        outer.advance(250.0);
        EXPECT_EQ(quill::Clock::millisecondsHiRes(), 750.25);
        {
            quill::SteppedClock inner(4294967296.0 + 7.9); // one wrap of the 32-bit counter on
            EXPECT_EQ(quill::Clock::milliseconds(), 7u);
        }
        EXPECT_EQ(quill::Clock::millisecondsHiRes(), 750.25);
    }

    EXPECT_GE(quill::Clock::millisecondsHiRes(), before);
}
