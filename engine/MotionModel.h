#pragma once

#include <cstdint>

// One cycle of the drawn motion, whatever the cycle's length: positive cells RUSH (faster, ahead of
// the beat), negative cells DRAG (slower, behind), each in [-1, 1].
inline constexpr int drawingCellCount = 768;

struct MotionDrawing
{
    bool notEmpty = false;
    float cells[drawingCellCount] = {};
    // The cells hold a 256-step shape not yet fitted to the grid: step k lives in cells
    // 3k..3k+2 and cell 3k+1 is the one read.
    bool gridPending = true;
};

int gcd(int a, int b) noexcept;
std::int64_t nextPowerOfTwo(std::int64_t n) noexcept;
