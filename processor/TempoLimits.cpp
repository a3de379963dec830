// The slow and fast tempo limits ("leftbpm", "rightbpm") belong to the tempo they were set at
// (limitsTempo). The audio thread carries them to the tempo of each block; the processor's timer
// moves the parameters themselves when the tempo of the audio changes, so that what the host and
// the editor show is the limit at the tempo that plays. The rules of the group and the trackers
// are TempoLimitFollower's; here is what the processor adds: the parameters, the state tree and
// the undo baseline.

#include "processor/TempoLimits.h"

#include "processor/ParameterTable.h"
#include "processor/PresetTree.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Limits at or beyond the ends of their range leave the motion unbounded on their side and never
// move.
constexpr double lowestLimitBpm = parameterRow(paramIds::slowLimit).lowest;
constexpr double highestLimitBpm = parameterRow(paramIds::slowLimit).highest;
// What a moved limit keeps between itself and the tempo: one step of the parameter.
constexpr double tempoMarginBpm = 0.01;
// How close the undo baseline's limit must be to the live one to count as unchanged.
constexpr float sameLimitBpm = 0.0001f;
// The tempo a preset file without a usable "presetTempo" was saved at.
constexpr double presetTempoFallbackBpm = 120.0;

bool isPositiveTempo(double bpm) noexcept
{
    return std::isfinite(bpm) && bpm > 0.0;
}
} // namespace

float rescaleTempoLimit(float limitBpm, double fromTempo, double toTempo) noexcept
{
    const double v = limitBpm;
    // Written as !(v > lowest) so that a NaN limit also leaves unchanged.
    if (!isPositiveTempo(fromTempo) || !isPositiveTempo(toTempo) || toTempo == fromTempo ||
        !(v > lowestLimitBpm) || !(v < highestLimitBpm))
        return limitBpm;

    double scaled = v * toTempo / fromTempo;
    if (v < fromTempo)
        scaled = std::min(scaled, toTempo - tempoMarginBpm);
    else if (v > fromTempo)
        scaled = std::max(scaled, toTempo + tempoMarginBpm);
    return static_cast<float>(std::clamp(scaled, lowestLimitBpm, highestLimitBpm));
}

double resolveTempo(bool hostSync, double hostBpm, float freeBpm) noexcept
{
    // isfinite: an infinite host tempo would pass the "above 1 BPM" test.
    if (hostSync && std::isfinite(hostBpm) && hostBpm > 1.0)
        return hostBpm;
    constexpr auto& row = parameterRow(paramIds::freeBpm);
    const double bpm = std::isfinite(freeBpm) ? freeBpm : row.defaultValue;
    return std::clamp(bpm, static_cast<double>(row.lowest), static_cast<double>(row.highest));
}

float QuillstreamProcessor::rawLeftBpm() const noexcept
{
    return limitFollower.slowRaw();
}

float QuillstreamProcessor::rawRightBpm() const noexcept
{
    return limitFollower.fastRaw();
}

std::pair<float, float> QuillstreamProcessor::getLimitsForTempo(double tempo) const noexcept
{
    return limitFollower.limitsForTempo(tempo);
}

void QuillstreamProcessor::updateLimitsAtTempo(double tempo) noexcept
{
    // While a writer changes the group the previous block's limits stay and the next block tries
    // again: the audio thread never waits.
    LimitPair limits;
    if (!limitFollower.readAtTempo(tempo, limits))
        return;
    slowLimitAtTempo = limits.first;
    fastLimitAtTempo = limits.second;
}

void QuillstreamProcessor::setParameterIfChanged(juce::RangedAudioParameter& parameter,
                                                 const std::atomic<float>& rawValue,
                                                 float plainValue)
{
    if (!std::isfinite(plainValue))
        return;
    const auto& range = parameter.getNormalisableRange();
    const float normalised =
        std::clamp(range.convertTo0to1(range.snapToLegalValue(plainValue)), 0.0f, 1.0f);
    const float snapped = range.snapToLegalValue(range.convertFrom0to1(normalised));
    if (snapped != rawValue.load(std::memory_order_relaxed))
        parameter.setValueNotifyingHost(normalised);
}

void QuillstreamProcessor::setTempoLimits(float slowBpm, float fastBpm, double tempo)
{
    // Held throughout, as a host restore holds it: the writers of the limit group must come one
    // at a time, and the switch that turns commits off is shared with the restore. Both take this
    // lock before any parameter's own, and parameter callbacks only try it, so the order cannot
    // deadlock.
    const juce::ScopedLock lock(stateLock);
    // The parameter listeners hear these changes on the message thread; they are no user edit.
    const auto noUndo = undoHistory.switchOffCommits();
    const double setAt = isPositiveTempo(tempo) ? tempo : 0.0;

    limitFollower.beginGroupWrite();
    if (auto* slow = apvts.getParameter(paramIds::slowLimit))
        setParameterIfChanged(*slow, *leftBpmValue, slowBpm);
    if (auto* fast = apvts.getParameter(paramIds::fastLimit))
        setParameterIfChanged(*fast, *rightBpmValue, fastBpm);
    limitFollower.endGroupWrite(setAt);

    apvts.state.setProperty(limitsTempoKey, setAt, nullptr);

    // Seen as set by us, not by the user: the values to rescale from stay.
    limitFollower.noteOwnWrite();
}

void QuillstreamProcessor::trackLimits(double tempo) noexcept
{
    limitFollower.track(tempo);
}

void QuillstreamProcessor::followTempoWithLimits()
{
    const double tempo = currentTempo.load(std::memory_order_relaxed);
    if (!(tempo > 0.0))
        return; // no audio yet

    // Held for the whole step, so that a host restore cannot change the limits between this step
    // reading them and writing them back. Only tried: while a host saves or restores on its own
    // thread the message thread does not wait, and the next tick follows instead.
    const juce::ScopedTryLock lock(stateLock);
    if (!lock.isLocked())
        return;

    const auto limits = limitFollower.follow(tempo);
    if (!limits.has_value())
        return;

    // When the limits are as the last undo commit left them, the baseline moves with them, so
    // that following the tempo never becomes an undo step of its own.
    auto& baseline = undoHistory.baseline();
    const bool unchangedSinceCommit =
        std::abs(getTreeParamValue(baseline, paramIds::slowLimit) - rawLeftBpm()) <= sameLimitBpm &&
        std::abs(getTreeParamValue(baseline, paramIds::fastLimit) - rawRightBpm()) <=
            sameLimitBpm &&
        baseline.getProperty(limitsTempoKey) == apvts.state.getProperty(limitsTempoKey);

    setTempoLimits(limits->first, limits->second, tempo);

    if (unchangedSinceCommit)
    {
        for (const auto& [id, raw] :
             {std::pair<const char*, float>{paramIds::slowLimit, rawLeftBpm()},
              std::pair<const char*, float>{paramIds::fastLimit, rawRightBpm()}})
        {
            auto child = findParamChild(baseline, id);
            if (child.isValid())
                child.setProperty(paramValueKey, static_cast<double>(raw), nullptr);
        }
        baseline.setProperty(limitsTempoKey, limitFollower.limitsTempo(), nullptr);
    }

    presetCheckPending.store(true, std::memory_order_relaxed);
}

double QuillstreamProcessor::effectiveTempo(bool hostSync, float freeBpm) const noexcept
{
    return resolveTempo(hostSync, readAnalysisSnapshot(engine).hostBpm, freeBpm);
}

void QuillstreamProcessor::adaptPresetLimits(juce::ValueTree& preset) const
{
    const juce::var saved = preset.getProperty(presetTempoKey);
    preset.removeProperty(presetTempoKey, nullptr);
    double savedAt = saved.isVoid() ? presetTempoFallbackBpm : static_cast<double>(saved);
    if (!isPositiveTempo(savedAt))
        savedAt = presetTempoFallbackBpm;

    const double playsAt =
        effectiveTempo(getPresetParamValue(apvts, preset, paramIds::hostSync) > 0.5f,
                       getPresetParamValue(apvts, preset, paramIds::freeBpm));
    for (const char* id : {paramIds::slowLimit, paramIds::fastLimit})
    {
        auto child = findParamChild(preset, id);
        if (!child.isValid())
            continue;
        float limit = getPresetParamValue(apvts, preset, id);
        if (playsAt != savedAt)
            limit = rescaleTempoLimit(limit, savedAt, playsAt);
        child.setProperty(paramValueKey, static_cast<double>(limit), nullptr);
    }
    preset.setProperty(limitsTempoKey, playsAt, nullptr);
}
