#include "processor/DisplayBlockWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The display's scale when the sample rate is not known yet.
constexpr double displaySampleRateFallback = 48000.0;
} // namespace

void DisplayBlockWriter::write(const AnalysisSnapshot& s, double sampleRate,
                               DisplayTelemetry& d) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : displaySampleRateFallback;

    // The displacement scale jumps up to a new peak and sinks slowly, never below half a
    // millisecond, so that the display neither clips nor magnifies noise.
    const double peak =
        std::max({std::abs(s.offsetSamples), s.maxOffsetThisCycle, s.maxOffsetLastCycle});
    if (peak > offsetRange)
        offsetRange = peak;
    else
        offsetRange += 0.02 * (peak - offsetRange);
    offsetRange = std::max(offsetRange, 0.0005 * rate);
    const double displacement = std::clamp(s.offsetSamples / offsetRange, -1.0, 1.0);

    // The rate scale jumps up at once and, at each new cycle, sinks halfway toward the peak of
    // the cycle that ended.
    const double deviation = std::abs(s.playedRate - 1.0);
    cycleRatePeak = std::max(cycleRatePeak, deviation);
    rateRange = std::max(rateRange, deviation);
    // The low 32 bits, as the display's counter carries them.
    const int cycle = static_cast<int>(static_cast<std::uint32_t>(s.cycleCounter));
    if (cycle != lastCycle)
    {
        if (lastCycle >= 0 && rateRange > cycleRatePeak)
            rateRange += 0.5 * (cycleRatePeak - rateRange);
        cycleRatePeak = 0.0;
        lastCycle = cycle;
    }
    rateRange = std::max(rateRange, 0.02);
    const double rateDeviation = std::clamp((s.playedRate - 1.0) / rateRange, -1.0, 1.0);

    // Relaxed, one value at a time: the displays accept fields of two blocks side by side.
    constexpr auto relaxed = std::memory_order_relaxed;
    d.offsetMs.store(static_cast<float>(s.offsetMs), relaxed);
    d.displacement.store(static_cast<float>(displacement), relaxed);
    d.playedRate.store(static_cast<float>(s.playedRate), relaxed);
    d.targetRate.store(static_cast<float>(s.targetRate), relaxed);
    d.rateError.store(static_cast<float>(s.rateError), relaxed);
    d.cyclePhase.store(static_cast<float>(s.cyclePhase), relaxed);
    d.offsetRangeMs.store(static_cast<float>(offsetRange * 1000.0 / rate), relaxed);
    d.rateRange.store(static_cast<float>(rateRange), relaxed);
    d.referenceBpm.store(static_cast<float>(s.referenceBpm), relaxed);
    d.playedBeatPhase.store(static_cast<float>(s.playedBeatPhase), relaxed);
    d.hostPlaying.store(s.hostPlaying, relaxed);
    d.holding.store(s.holding, relaxed);
    d.limiterEngaged.store(s.limiterEngaged, relaxed);
    d.rateClamped.store(s.rateClamped, relaxed);
    d.stretchActive.store(s.stretchActive, relaxed);
    d.cycleCounter.store(cycle, relaxed);

    const auto slot = static_cast<std::size_t>(d.historyIndex.load(relaxed)) %
                      static_cast<std::size_t>(DisplayTelemetry::historyLength);
    d.phaseHistory[slot].store(static_cast<float>(s.cyclePhase), relaxed);
    d.displacementHistory[slot].store(static_cast<float>(displacement), relaxed);
    d.rateHistory[slot].store(static_cast<float>(rateDeviation), relaxed);
    d.historyIndex.store(static_cast<int>((slot + 1) % DisplayTelemetry::historyLength), relaxed);
}
