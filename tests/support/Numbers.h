#pragma once

#include <limits>
#include <numbers>

// Values the tests feed where a finite number is expected, and the one constant they share.
namespace quill::testing
{
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr float notANumberF = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinityF = std::numeric_limits<float>::infinity();
using std::numbers::pi;
} // namespace quill::testing
