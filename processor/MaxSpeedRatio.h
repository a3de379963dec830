#pragma once

#include <algorithm>

// The highest playback rate the engine may play at a tempo: the rate excess of the 1000 BPM
// ceiling over the tempo, divided by the catch-up's 0.9 share of the speed budget (taken as the
// single-precision 0.9, 0.89999997...), never below 1.02. The "maxrecovery" parameter plays no
// part in it. The audio path and the preset library's offline previews both play by it.
inline float maxSpeedRatioFor(double tempo) noexcept
{
    constexpr double budgetShare = static_cast<double>(0.9f);
    return static_cast<float>(
        std::max(1.02, 1.0 + (1000.0 / std::max(tempo, 1.0) - 1.0) / budgetShare));
}
