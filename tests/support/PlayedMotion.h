#pragma once

// A processor that has played one block of a drawn motion, so that its engine publishes the
// motion's warp table for the field arc's step marks.

#include "processor/ParameterIds.h"
#include "tests/processor/ProcessorTestKit.h"

namespace quill::testing
{
struct MotionSetup
{
    float cycleIndex = 5.0f; // "1 Bar"
    float gridIndex = 5.0f;  // "1/16 Bar": with "1 Bar", 16 steps of 48 cells
    float slowBpm = 90.0f;
    float fastBpm = 150.0f;
};

// Sets the cycle, the grid and the limits, draws cellAt(i) into cell i and plays one block; the
// display's rate is put back to tempo afterwards.
template <typename CellAt>
void playMotion(PlayingProcessor& playing, const MotionSetup& setup, CellAt cellAt)
{
    auto& processor = playing.processor;
    setPlain(processor, paramIds::cycle, setup.cycleIndex);
    setPlain(processor, paramIds::grid, setup.gridIndex);
    setPlain(processor, paramIds::slowLimit, setup.slowBpm);
    setPlain(processor, paramIds::fastLimit, setup.fastBpm);
    draw(processor, cellAt);
    playing.play();
    processor.displayBlock.playedRate.store(1.0f);
}
} // namespace quill::testing
