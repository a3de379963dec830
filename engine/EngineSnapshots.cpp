/*
 * Copies the engine's published records out of their slots for readers, and sorts a drawing's
 * imbalance into a band. Each reader makes one tryRead call and turns a failure into a result that
 * the caller can test or draw.
 */
#include "engine/EngineSnapshots.h"

#include <algorithm>
#include <cmath>

AnalysisSnapshot readAnalysisSnapshot(const AnalysisSlot& slot) noexcept
{
    AnalysisSnapshot snapshot;
    readAnalysisSnapshot(slot, snapshot);
    return snapshot;
}

bool readAnalysisSnapshot(const AnalysisSlot& slot, AnalysisSnapshot& out) noexcept
{
    if (slot.tryRead(out))
        return true;
    // The caller may reuse one record from tick to tick; without this reset a failed read would
    // leave the previous values looking current.
    out = AnalysisSnapshot{};
    return false;
}

bool readWarpTable(const WarpTableSlot& slot, WarpTableSnapshot& out) noexcept
{
    return slot.tryRead(out);
}

int readCycleMeter(const CycleMeterSlot& slot, float* peaksOut) noexcept
{
    if (peaksOut == nullptr)
        return 0;
    CycleMeterSnapshot meter;
    if (!slot.tryRead(meter) || !meter.valid)
        return 0;
    std::copy_n(meter.peaks, cycleMeterBinCount, peaksOut);
    return cycleMeterBinCount;
}

int copyWarpSteps(const WarpTableSlot& slot, double* rateOut, double* offsetOut, int count) noexcept
{
    WarpTableSnapshot table;
    if (!slot.tryRead(table))
        return 0;
    // The table's own count is trusted only within its arrays.
    const int steps = std::clamp(table.steps, 0, drawingCellCount);
    // The clamp above keeps steps at 0 or more, so these bounds are in order: with 16 steps a
    // count of 64 gives 16, and a negative count gives 0.
    const int n = std::clamp(count, 0, steps);
    if (rateOut != nullptr)
        std::copy_n(table.rate, n, rateOut);
    if (offsetOut != nullptr)
        std::copy_n(table.offset, n, offsetOut);
    return n;
}

BalanceBand scaleBand(double imbalance, bool hasDrawing) noexcept
{
    constexpr double evenBelow = 0.01;
    constexpr double oneSidedFrom = 0.999999999;
    if (!hasDrawing)
        return BalanceBand::nothingDrawn;
    // Written so that a NaN reads as even, as the meter shows it.
    const double magnitude = std::abs(imbalance);
    if (!(magnitude >= evenBelow))
        return BalanceBand::even;
    if (magnitude >= oneSidedFrom)
        return BalanceBand::oneSided;
    // For example, -0.4 has magnitude 0.4 and lands here, as does exactly 0.01.
    return BalanceBand::autoBalanced;
}
