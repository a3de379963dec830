#pragma once

#include <algorithm>
#include <cmath>

// The range the engine clamps one of its settings to, and what a NaN reads as: the setting's
// default (std::clamp would pass a NaN through into the offset chain). Each setting's range is
// written once, beside its field of MotionParams; the processor checks its parameters against it.
struct SettingRange
{
    double lowest = 0.0;
    double highest = 0.0;
    double fallback = 0.0; // the setting's default: what a NaN and a fresh MotionParams read as

    double read(double value) const noexcept
    {
        return std::isnan(value) ? fallback : std::clamp(value, lowest, highest);
    }

    constexpr float defaultValue() const noexcept { return static_cast<float>(fallback); }
};
