#pragma once

#include "engine/CycleSimulation.h"
#include "engine/EngineSnapshots.h"

#include <cstdint>
#include <memory>

class WarpEngine;

namespace quill
{
// The cycle simulation that one canvas shows. Paint, the reach test, the step explanation and
// the MORPH hint all ask for it, and while the rush room is being fitted every ask would run a
// simulation of up to 131072 time steps; so a canvas keeps one result, keyed on the published warp
// table and the rush room it was simulated with, and looks at the engine again at most once per
// tick. Message thread.
class PreviewSimulation
{
public:
    // The key of the engine's own simulation of its table, at the rush room the table carries.
    static constexpr double engineRushRoom = -1.0;

    PreviewSimulation();
    ~PreviewSimulation();

    // The canvas's tick: the next ask may look at the engine again.
    void expire() noexcept { fresh = false; }
    // Refreshed since the last expire (or ever, before the first).
    bool isFresh() const noexcept { return fresh; }

    // Brings the result in line with the engine's published table. rushRoomMs below 0 copies the
    // engine's cached simulation (getCycleSimulation) when that has run anew; otherwise the
    // table is simulated with that rush room (as simulateCycleForRushRoom does), only when the
    // table's simulated parts or the rush room differ from the last run. A table that cannot be
    // read keeps the result of the same key, and gives none under a new key.
    void refresh(WarpEngine& engine, double rushRoomMs);

    // The per-step records of the table's steps; 0 steps when there is no result.
    int stepCount() const noexcept { return steps; }
    const StepSimulation* stepRecords() const noexcept { return records.get(); }
    // The played rate at maxEnvelopeBins evenly spaced points of the cycle, or null.
    const double* trace() const noexcept { return traceValid ? envelope.get() : nullptr; }

    // How many simulations this cache ran itself (the engine's own are counted by the engine).
    std::int64_t simulationRuns() const noexcept { return runs; }

private:
    std::unique_ptr<StepSimulation[]> records;
    std::unique_ptr<double[]> envelope;
    std::unique_ptr<WarpTableSnapshot> table;   // the table simulated with keyRushRoom
    std::unique_ptr<WarpTableSnapshot> scratch; // the table just read
    int steps = 0;
    bool traceValid = false;
    bool fresh = false;
    bool hasKey = false;
    double keyRushRoom = engineRushRoom;
    std::int64_t engineRunsCopied = -1; // the engine's run count when its result was copied
    std::int64_t runs = 0;
};
} // namespace quill
