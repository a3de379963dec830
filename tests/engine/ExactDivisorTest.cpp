#include "engine/ExactDivisor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The same double to the last bit; any NaN matches any NaN.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::vector<double> dividends()
{
    std::vector<double> xs{0.0,
                           -0.0,
                           1.0,
                           -3.75,
                           1e308,
                           -1e308,
                           5e-324, // the smallest subnormal: halving it must round as division does
                           3e-320,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
    std::uniform_int_distribution<int> exponent(-1070, 1020);
    for (int i = 0; i < 2000; ++i)
        xs.push_back(std::ldexp(mantissa(rng), exponent(rng)));
    return xs;
}
} // namespace

// Whatever the divisor, divide(x) is x / d bit for bit: a power of two multiplies by its
// reciprocal (the same correctly rounded number), anything else really divides.
TEST(ExactDivisor, DividesExactlyAsDivisionDoes)
{
    const std::vector<double> xs = dividends();
    for (const double d :
         {1.0, 2.0, 4.0, 0.25, 0.09375, 3.0, 1.75, 768.0, 4608000.0, std::ldexp(1.0, -1022),
          std::ldexp(1.0, -1023), std::ldexp(1.0, 1023), -2.0, 0.0, -0.0,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(testing::Message() << "d=" << d);
        const ExactDivisor divisor(d);
        for (const double x : xs)
            ASSERT_TRUE(sameNumber(divisor.divide(x), x / d)) << "x=" << x;
    }
    for (const int d : {1, 2, 3, 16, 96, 256, 768, 1 << 30, 0, -4})
    {
        SCOPED_TRACE(testing::Message() << "whole d=" << d);
        const ExactDivisor divisor(d);
        for (const double x : xs)
            ASSERT_TRUE(sameNumber(divisor.divide(x), x / d)) << "x=" << x;
    }
}
