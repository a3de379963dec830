// The processor's side of the audio: prepare, the per-block hand-over to the engine, the display
// block, the latency the host hears, and the 33 ms timer that lets the limits follow the tempo.

#include "processor/BlockSettings.h"
#include "processor/PresetTree.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/TempoLimits.h"

#include "engine/EngineSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
int latencyAsInt(std::int64_t samples) noexcept
{
    return static_cast<int>(std::clamp<std::int64_t>(samples, 0, std::numeric_limits<int>::max()));
}
} // namespace

QuillstreamProcessor::RawValues
QuillstreamProcessor::findRawValues(juce::AudioProcessorValueTreeState& parameters)
{
    RawValues values{};
    for (std::size_t i = 0; i < parameterCount; ++i)
        values[i] = parameters.getRawParameterValue(parameterTable[i].id);
    return values;
}

ParameterValues
QuillstreamProcessor::readRawDefaults(const juce::AudioProcessorValueTreeState& parameters)
{
    ParameterValues defaults{};
    for (std::size_t i = 0; i < parameterCount; ++i)
        defaults[i] = plainDefault(parameters, parameterTable[i].id);
    return defaults;
}

ParameterValues QuillstreamProcessor::readRawValues() const noexcept
{
    ParameterValues values{};
    for (std::size_t i = 0; i < parameterCount; ++i)
        values[i] = finiteOr(rawValues[i]->load(std::memory_order_relaxed), rawDefaults[i]);
    return values;
}

void QuillstreamProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // No tempo yet: the limits as they stand until the first block carries them to its tempo.
    slowLimitAtTempo = rawLeftBpm();
    fastLimitAtTempo = rawRightBpm();

    const auto held = holdLatencyReports();
    // The settings that decide the delay, so that the engine's latency is the whole figure from
    // the start, the STRETCH renderer's share included when it will play.
    engine.setBlockSettings(delaySettings());
    engine.prepare(sampleRate, getTotalNumOutputChannels(), maximumExpectedSamplesPerBlock);

    reportLatency();
}

TransportInfo QuillstreamProcessor::readTransport() const noexcept
{
    TransportInfo transport; // no position: not valid, 120 BPM in 4/4
    auto* head = getPlayHead();
    if (head == nullptr)
        return transport;
    const auto position = head->getPosition();
    if (!position.hasValue())
        return transport;

    transport.valid = true;
    transport.playing = position->getIsPlaying();
    if (const auto bpm = position->getBpm(); bpm.hasValue())
        transport.bpm = *bpm;
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue())
        transport.ppq = *ppq;
    else
        transport.valid = false; // a position the beat clock cannot follow
    if (const auto signature = position->getTimeSignature(); signature.hasValue())
    {
        transport.numerator = signature->numerator;
        transport.denominator = signature->denominator;
    }
    return sanitisedTransport(transport);
}

MotionParams QuillstreamProcessor::delaySettings() const noexcept
{
    return makeDelaySettings(readRawValues());
}

void QuillstreamProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Flush-to-zero and denormals-are-zero for the block; the previous state comes back at its
    // end.
    const juce::ScopedNoDenormals noDenormals;
    // The thread that plays blocks never tells the host of a latency (parameterChanged).
    blockThread.noteCurrentThread();

    // With the accepted layouts every output channel has an input; anything else is silenced
    // rather than left holding whatever the host put there.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
    if (buffer.getNumSamples() < 1)
        return; // nothing rendered, nothing new to show

    const TransportInfo transport = readTransport();
    const ParameterValues values = readRawValues();
    const bool hostSync = values[parameterIndex(paramIds::hostSync)] > 0.5f;
    const double hostBpm = transport.valid ? transport.bpm : 0.0;
    const double tempo = resolveTempo(hostSync, hostBpm, values[parameterIndex(paramIds::freeBpm)]);
    currentTempo.store(tempo, std::memory_order_relaxed);

    updateLimitsAtTempo(tempo);

    // The block is built on the stack and copied once, whole, into the engine; nothing else
    // reads the engine's settings across threads (the latency comes from the engine's own atomic
    // mirrors). The drawing's cells are copied straight into it.
    MotionParams block = makeBlockSettings(values, slowLimitAtTempo, fastLimitAtTempo, tempo);
    drawingStore.copyInto(block.drawing);
    engine.setBlockSettings(block);
    engine.syncTransport(transport);
    engine.process(buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                   buffer.getNumSamples());

    displayWriter.write(readAnalysisSnapshot(engine), getSampleRate(), displayBlock);
}

int QuillstreamProcessor::latencyOfSettings() const noexcept
{
    return latencyAsInt(engine.getLatencySamplesFor(delaySettings()));
}

void QuillstreamProcessor::reportLatency()
{
    tellHostOfLatency(false);
}

void QuillstreamProcessor::reportLatencyUnlessHeld()
{
    tellHostOfLatency(true);
}

void QuillstreamProcessor::tellHostOfLatency(bool unlessHeld)
{
    // One report at a time, whichever threads ask: JUCE's latency field and its VST3 client's copy
    // of it are plain values. A thread that finds another one reporting leaves the figure to the
    // timer's next tick rather than wait, for that report may be inside the host's restart.
    const juce::ScopedTryLock reporting(latencyReportLock);
    if (!reporting.isLocked())
        return;

    // Asked before and after the settings are read: a change the host's thread began meanwhile is
    // reported by that thread, once it is whole.
    const auto held = [&]
    { return unlessHeld && latencyReportsHeld.load(std::memory_order_seq_cst) > 0; };
    if (held())
        return;
    const int latency = latencyOfSettings();
    if (held())
        return;

    reportedLatency.store(latency, std::memory_order_relaxed);
    // setLatencySamples tells the host only of a new value: a latency change through
    // updateHostDisplay, which JUCE's VST3 client turns into a component restart, at once when
    // called on its message thread and through that thread otherwise.
    if (latency != getLatencySamples())
        setLatencySamples(latency);
}

void QuillstreamProcessor::reportLatencyIfOnTheHostsThread()
{
    // The host's own thread, unless it is also the one that plays blocks: JUCE's VST3 client
    // applies automation inside process(), where no report belongs.
    if (hostThread.isCurrentThread() && !blockThread.isCurrentThread())
        reportLatencyUnlessHeld();
}

void QuillstreamProcessor::timerCallback()
{
    // In this order: the deferred undo commit, so that a step asked for off the message thread
    // is recorded before anything below moves the state; the latency of a change that no thread
    // reported yet (automation, the editor, a preset), on whatever thread JUCE runs the plug-in's
    // messages, as its VST3 client does until the host attaches its run loop; then the limits
    // that follow the tempo of the audio.
    undoHistory.commitDeferred();
    // Looked at without the report's lock, so that a tick that finds nothing new never keeps the
    // host's thread from reporting at once.
    if (latencyOfSettings() != reportedLatency.load(std::memory_order_relaxed))
        reportLatencyUnlessHeld();
    followTempoWithLimits();
}

int QuillstreamProcessor::copyWarpSteps(double* rateOut, double* offsetOut,
                                        int count) const noexcept
{
    return ::copyWarpSteps(engine, rateOut, offsetOut, count);
}

int simulateCycleForRushRoom(const QuillstreamProcessor& processor, double rushRoomMs,
                             StepSimulation* perStep, int perStepCapacity, double* envelope,
                             int envelopeBins) noexcept
{
    return ::simulateCycleForRushRoom(processor.engine, rushRoomMs, perStep, perStepCapacity,
                                      envelope, envelopeBins);
}
