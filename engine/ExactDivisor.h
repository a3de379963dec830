#pragma once

#include <bit>
#include <cstdint>

// Division by a divisor that stays fixed over many divisions and is often a power of two (a
// cycle of 4 beats, a map of 16 steps). For a power of two, x / d and x * (1 / d) are the same
// correctly rounded number, and the multiplication is several times quicker with a far shorter
// latency; any other divisor really divides, so the results never differ from x / d.
class ExactDivisor
{
public:
    explicit constexpr ExactDivisor(double d) noexcept : divisor(d)
    {
        constexpr std::uint64_t mantissaBits = (std::uint64_t{1} << 52) - 1;
        const auto bits = std::bit_cast<std::uint64_t>(d);
        const auto exponent = static_cast<int>((bits >> 52) & 0x7ff);
        // A positive power of two whose reciprocal is a normal double, built from the exponent
        // alone (no division): 2^(e - 1023) has the reciprocal 2^(1023 - e).
        if ((bits & mantissaBits) == 0 && (bits >> 63) == 0 && exponent >= 1 && exponent <= 2045)
        {
            reciprocal = std::bit_cast<double>(static_cast<std::uint64_t>(2046 - exponent) << 52);
            byReciprocal = true;
        }
    }

    // The same for a whole divisor such as a step count, recognised with integer operations.
    explicit constexpr ExactDivisor(int d) noexcept : divisor(d)
    {
        if (d > 0 && (d & (d - 1)) == 0)
        {
            const int exponent = std::countr_zero(static_cast<unsigned>(d));
            reciprocal = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - exponent) << 52);
            byReciprocal = true;
        }
    }

    constexpr double divide(double x) const noexcept
    {
        return byReciprocal ? x * reciprocal : x / divisor;
    }

    // divide in every lane of a vector of doubles.
    template <typename T>
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    T divideLanes(T x) const noexcept
    {
        return byReciprocal ? x * reciprocal : x / divisor;
    }

private:
    double divisor;
    double reciprocal = 0.0;
    bool byReciprocal = false;
};
