#include "engine/MotionModel.h"

#include <gtest/gtest.h>

TEST(MotionModel, GcdOfZeroIsTheOtherNumber)
{
    EXPECT_EQ(gcd(12, 0), 12);
    EXPECT_EQ(gcd(768, 384), 384);
}
