// The slow and fast tempo limits ("leftbpm", "rightbpm") belong to the tempo they were set at
// (limitsTempo). The audio thread carries them to the tempo of each block; the processor's timer
// moves the parameters themselves when the tempo of the audio changes, so that what the host and
// the editor show is the limit at the tempo that plays.

#include "processor/TempoLimits.h"

#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Identifier idKey{"id"};
const juce::Identifier valueKey{"value"};

// Limits at or beyond these leave the motion unbounded on their side and never move.
constexpr double lowestLimitBpm = 1.0;
constexpr double highestLimitBpm = 1000.0;
// What a moved limit keeps between itself and the tempo: one step of the parameter.
constexpr double tempoMarginBpm = 0.01;
// Below this the two tempos are the same for the displays' reader.
constexpr double sameTempoBpm = 0.0001;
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
    const double free = std::isfinite(freeBpm) ? static_cast<double>(freeBpm) : 120.0;
    return std::clamp(free, 20.0, 300.0);
}

float QuillstreamProcessor::rawLeftBpm() const noexcept
{
    return finiteOr(leftBpmValue->load(std::memory_order_relaxed), rawDefaults.leftBpm);
}

float QuillstreamProcessor::rawRightBpm() const noexcept
{
    return finiteOr(rightBpmValue->load(std::memory_order_relaxed), rawDefaults.rightBpm);
}

std::pair<float, float> QuillstreamProcessor::getLimitsForTempo(double tempo) const noexcept
{
    const float slow = rawLeftBpm();
    const float fast = rawRightBpm();
    const double setAt = limitsTempo.load(std::memory_order_relaxed);
    if (setAt > 0.0 && std::abs(setAt - tempo) >= sameTempoBpm)
        return {rescaleTempoLimit(slow, setAt, tempo), rescaleTempoLimit(fast, setAt, tempo)};
    return {slow, fast};
}

void QuillstreamProcessor::updateLimitsAtTempo(double tempo) noexcept
{
    // A seqlock read without retry: the writers make the counter odd, change the two parameters
    // and limitsTempo (release stores), and make it even (release). The loads of the group are
    // acquire loads, so a read that saw any value of a later write also sees that write's odd
    // count at the second counter load; a group read between equal even counts is whole. When it
    // is not, the previous block's limits stay and the next block tries again: the audio thread
    // never waits.
    const int before = limitsSequence.load(std::memory_order_acquire);
    if ((before & 1) != 0)
        return;
    const float slow = finiteOr(leftBpmValue->load(std::memory_order_acquire), rawDefaults.leftBpm);
    const float fast =
        finiteOr(rightBpmValue->load(std::memory_order_acquire), rawDefaults.rightBpm);
    const double setAt = limitsTempo.load(std::memory_order_acquire);
    if (limitsSequence.load(std::memory_order_relaxed) != before)
        return;

    slowLimitAtTempo = rescaleTempoLimit(slow, setAt, tempo);
    fastLimitAtTempo = rescaleTempoLimit(fast, setAt, tempo);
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
    // Held throughout, as a host restore holds it: the host may save or restore on its own
    // thread, and suppressUndo is shared with that path. Both take this lock before any
    // parameter's own, and parameter callbacks only try it, so the order cannot deadlock.
    const juce::ScopedLock lock(stateLock);
    // The parameter listeners hear these changes on the message thread; they are no user edit.
    const juce::ScopedValueSetter<bool> noUndo(suppressUndo, true);
    const double setAt = isPositiveTempo(tempo) ? tempo : 0.0;

    limitsSequence.fetch_add(1, std::memory_order_relaxed); // odd: the group is being written
    if (auto* slow = apvts.getParameter("leftbpm"))
        setParameterIfChanged(*slow, *leftBpmValue, slowBpm);
    if (auto* fast = apvts.getParameter("rightbpm"))
        setParameterIfChanged(*fast, *rightBpmValue, fastBpm);
    limitsTempo.store(setAt, std::memory_order_release);
    limitsSequence.fetch_add(1, std::memory_order_release); // even: whole again

    apvts.state.setProperty(limitsTempoKey, setAt, nullptr);

    // Seen as set by us, not by the user: the values to rescale from stay.
    slowLimitTracker.lastRaw = rawLeftBpm();
    fastLimitTracker.lastRaw = rawRightBpm();
}

void QuillstreamProcessor::trackLimits(double tempo) noexcept
{
    const float slow = rawLeftBpm();
    const float fast = rawRightBpm();
    slowLimitTracker = {slow, slow, tempo};
    fastLimitTracker = {fast, fast, tempo};
}

void QuillstreamProcessor::updateLimitTracker(double tempo, LimitTracker& tracker,
                                              float rawValue) noexcept
{
    if (rawValue != tracker.lastRaw)
    {
        // The user or the host set the limit: it is the new value to rescale from.
        tracker.lastRaw = rawValue;
        tracker.value = rawValue;
        tracker.tempo = tempo;
    }
    else if (!(tracker.tempo > 0.0))
    {
        tracker.tempo = tempo;
    }
}

void QuillstreamProcessor::followTempoWithLimits()
{
    const double tempo = currentTempo.load(std::memory_order_relaxed);
    if (!(tempo > 0.0))
        return; // no audio yet

    updateLimitTracker(tempo, slowLimitTracker, rawLeftBpm());
    updateLimitTracker(tempo, fastLimitTracker, rawRightBpm());
    if (tempo == limitsTempo.load(std::memory_order_relaxed))
        return;

    // When the limits are as the last undo commit left them, the baseline moves with them, so
    // that following the tempo never becomes an undo step of its own.
    bool unchangedSinceCommit = false;
    {
        const juce::ScopedLock lock(stateLock);
        unchangedSinceCommit =
            std::abs(getTreeParamValue(lastSnapshot, "leftbpm") - rawLeftBpm()) <= sameLimitBpm &&
            std::abs(getTreeParamValue(lastSnapshot, "rightbpm") - rawRightBpm()) <= sameLimitBpm &&
            lastSnapshot.getProperty(limitsTempoKey) == apvts.state.getProperty(limitsTempoKey);
    }

    // From the trackers, not from the parameters: repeated moves do not pile up the parameter's
    // 0.01 BPM snapping, and a limit held back by the margin returns when the tempo does.
    setTempoLimits(rescaleTempoLimit(slowLimitTracker.value, slowLimitTracker.tempo, tempo),
                   rescaleTempoLimit(fastLimitTracker.value, fastLimitTracker.tempo, tempo), tempo);

    if (unchangedSinceCommit)
    {
        const juce::ScopedLock lock(stateLock);
        for (const auto& [id, raw] : {std::pair<const char*, float>{"leftbpm", rawLeftBpm()},
                                      std::pair<const char*, float>{"rightbpm", rawRightBpm()}})
        {
            auto child = findParamChild(lastSnapshot, id);
            if (child.isValid())
                child.setProperty(valueKey, static_cast<double>(raw), nullptr);
        }
        lastSnapshot.setProperty(limitsTempoKey, limitsTempo.load(std::memory_order_relaxed),
                                 nullptr);
    }

    presetCheckPending.store(true, std::memory_order_relaxed);
}

double QuillstreamProcessor::effectiveTempo(bool hostSync, float freeBpm) const noexcept
{
    return resolveTempo(hostSync, readAnalysisSnapshot(engine).hostBpm, freeBpm);
}

float QuillstreamProcessor::plainDefault(const juce::AudioProcessorValueTreeState& parameters,
                                         const juce::String& parameterId)
{
    const auto* parameter = parameters.getParameter(parameterId);
    if (parameter == nullptr)
        return 0.0f;
    const auto& range = parameter->getNormalisableRange();
    return range.snapToLegalValue(
        range.convertFrom0to1(std::clamp(parameter->getDefaultValue(), 0.0f, 1.0f)));
}

float QuillstreamProcessor::getPresetParamValue(const juce::ValueTree& preset,
                                                const juce::String& parameterId) const
{
    const float fallback = plainDefault(apvts, parameterId);
    const auto child = findParamChild(preset, parameterId);
    if (!child.isValid() || !child.hasProperty(valueKey))
        return fallback;
    return finiteOr(static_cast<float>(child.getProperty(valueKey)), fallback);
}

juce::ValueTree QuillstreamProcessor::findParamChild(const juce::ValueTree& tree,
                                                     const juce::String& parameterId)
{
    for (const auto& child : tree)
        if (child.getProperty(idKey).toString() == parameterId)
            return child;
    return {};
}

float QuillstreamProcessor::getTreeParamValue(const juce::ValueTree& tree,
                                              const juce::String& parameterId)
{
    const auto child = findParamChild(tree, parameterId);
    if (!child.isValid() || !child.hasProperty(valueKey))
        return -1.0f;
    return static_cast<float>(child.getProperty(valueKey));
}

void QuillstreamProcessor::adaptPresetLimits(juce::ValueTree& preset) const
{
    const juce::var saved = preset.getProperty(presetTempoKey);
    preset.removeProperty(presetTempoKey, nullptr);
    double savedAt = saved.isVoid() ? presetTempoFallbackBpm : static_cast<double>(saved);
    if (!isPositiveTempo(savedAt))
        savedAt = presetTempoFallbackBpm;

    const double playsAt = effectiveTempo(getPresetParamValue(preset, "hostsync") > 0.5f,
                                          getPresetParamValue(preset, "freebpm"));
    for (const char* id : {"leftbpm", "rightbpm"})
    {
        auto child = findParamChild(preset, id);
        if (!child.isValid())
            continue;
        float limit = getPresetParamValue(preset, id);
        if (playsAt != savedAt)
            limit = rescaleTempoLimit(limit, savedAt, playsAt);
        child.setProperty(valueKey, static_cast<double>(limit), nullptr);
    }
    preset.setProperty(limitsTempoKey, playsAt, nullptr);
}
