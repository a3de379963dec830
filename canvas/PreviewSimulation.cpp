/*
 * Keeps one simulation result for a canvas and renews it only when its key or its source has
 * changed. A negative rush room copies the engine's own result, told apart by the engine's run
 * count; any other value simulates the table read into scratch, compared with the one in table.
 * refresh does not test fresh itself, so sparing repeated asks is up to the caller, through
 * isFresh and expire.
 */
#include "canvas/PreviewSimulation.h"

#include "engine/WarpEngine.h"

#include <algorithm>

namespace quill
{
PreviewSimulation::PreviewSimulation()
    : records(std::make_unique<StepSimulation[]>(drawingCellCount)),
      envelope(std::make_unique<double[]>(maxEnvelopeBins)),
      table(std::make_unique<WarpTableSnapshot>()), scratch(std::make_unique<WarpTableSnapshot>())
{
}

PreviewSimulation::~PreviewSimulation() = default;

void PreviewSimulation::refresh(WarpEngine& engine, double rushRoomMs)
{
    fresh = true;
    const bool engineKey = rushRoomMs < 0.0;
    const bool sameKey = hasKey && (engineKey ? keyRushRoom < 0.0 : keyRushRoom == rushRoomMs);

    if (engineKey)
    {
        // Called before the checks below, so that they see the engine's state after it.
        getCycleSimulation(engine);
        if (!engine.hasCycleSimulation())
        {
            hasKey = false;
            steps = 0;
            traceValid = false;
            return;
        }
        if (sameKey && engine.getSimulationRuns() == engineRunsCopied)
            return;
        steps = std::clamp(engine.getSimulatedStepCount(), 0, drawingCellCount);
        std::copy_n(engine.getSimulatedSteps(), steps, records.get());
        std::copy_n(engine.getSimulatedEnvelope(), maxEnvelopeBins, envelope.get());
        traceValid = true;
        engineRunsCopied = engine.getSimulationRuns();
        hasKey = true;
        keyRushRoom = engineRushRoom;
        return;
    }

    if (!readWarpTable(engine, *scratch))
    {
        // Under the same key the old result stays; under a new one it would belong to another rush
        // room, so it is dropped.
        if (!sameKey)
        {
            hasKey = false;
            steps = 0;
            traceValid = false;
        }
        return;
    }
    if (sameKey && sameSimulationInput(*scratch, *table))
        return;

    // Swapped only once a run is due, so that table stays the one the records came from.
    std::swap(table, scratch);
    steps = simulateTableForRushRoom(*table, rushRoomMs, records.get(), drawingCellCount,
                                     envelope.get(), maxEnvelopeBins);
    traceValid = steps > 0;
    ++runs;
    hasKey = true;
    keyRushRoom = rushRoomMs;
    engineRunsCopied = -1;
}
} // namespace quill
