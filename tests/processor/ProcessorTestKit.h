#pragma once

// Helpers shared by the processor's tests: a host transport the test sets by hand, the processor's
// timer and the moments of other threads stepped by hand, and playing blocks through a prepared
// processor.

#include "processor/QuillstreamProcessor.h"

#include <cstdint>
#include <optional>

// The position a host reports: every part can be left out, as hosts do.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    bool isPlaying = true;
    std::optional<double> bpm = 120.0;
    std::optional<double> ppq = 0.0;
    bool hasTimeSignature = true;
    int numerator = 4;
    int denominator = 4;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying(isPlaying);
        if (bpm.has_value())
            info.setBpm(*bpm);
        if (ppq.has_value())
            info.setPpqPosition(*ppq);
        if (hasTimeSignature)
            info.setTimeSignature(TimeSignature{numerator, denominator});
        return info;
    }

    // Moves the position on by one block while playing, as a host's transport does.
    void advance(int numSamples, double sampleRate)
    {
        if (isPlaying && ppq.has_value() && bpm.has_value())
            *ppq += numSamples * *bpm / (60.0 * sampleRate);
    }
};

// The generation of the processor's limit group, as a writer moves it: odd while the limits are
// being written. fetch_add(1) begins a write when the count is even and ends it (at the tempo the
// limits already belong to) when it is odd, so a test can hold a write open as a writer does.
class LimitGroupWrites
{
public:
    std::uint64_t load() const { return follower->groupGeneration(); }

    std::uint64_t fetch_add(int)
    {
        const auto before = load();
        if ((before & 1u) == 0)
            follower->beginGroupWrite();
        else
            follower->endGroupWrite(follower->limitsTempo());
        return before;
    }

private:
    friend struct AudioPathTestAccess;
    TempoLimitFollower* follower = nullptr;
};

// What the processor's tests step by hand, each as another thread would at that instant; every
// other fact they read through the processor's public surface.
struct AudioPathTestAccess
{
    // The 33 ms timer's tick, run when the test says rather than by the message loop.
    static void tick(QuillstreamProcessor& p) { p.timerCallback(); }
    // The limit group's generation, through which a test holds a writer's write open.
    static LimitGroupWrites& limitsSequence(QuillstreamProcessor& p)
    {
        thread_local LimitGroupWrites writes; // one handle per test thread
        writes.follower = &p.limitFollower;
        return writes;
    }
    // The state lock, held as a host's save or restore holds it on its own thread.
    static juce::CriticalSection& stateLock(QuillstreamProcessor& p) { return p.stateLock; }
};

// The tempo (BPM) the limits belong to, as the state records it with them; 0 when none.
inline double limitsTempoOf(const QuillstreamProcessor& processor)
{
    return processor.apvts.state.getProperty(limitsTempoKey, 0.0);
}

// Sets a parameter by its plain value, as the host or a control does.
inline void setPlain(QuillstreamProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// Writes a drawing into the processor's cells as the canvas does: cellAt(i) for cell i, fitted to
// the grid already.
template <typename CellAt> void draw(QuillstreamProcessor& processor, CellAt cellAt)
{
    for (std::size_t i = 0; i < processor.paintCells.size(); ++i)
        processor.paintCells[i].store(cellAt(i));
    processor.paintNotEmpty.store(true);
    processor.paintGridPending.store(false);
}

inline float rawValue(QuillstreamProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue(id)->load();
}

// A processor prepared at 48 kHz in stereo, playing blocks against a FakePlayHead.
class PlayingProcessor
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    PlayingProcessor()
    {
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(sampleRate, blockSize);
        buffer.clear();
    }

    ~PlayingProcessor() { processor.setPlayHead(nullptr); }

    // One block of whatever the buffer holds (silence unless the test wrote into it).
    void play(int numSamples = blockSize)
    {
        buffer.setSize(2, numSamples, false, false, true);
        processor.processBlock(buffer, midi);
        playHead.advance(numSamples, sampleRate);
    }

    // One block with the host at this tempo, then a timer tick.
    void playAtThenTick(double bpm)
    {
        playHead.bpm = bpm;
        play();
        AudioPathTestAccess::tick(processor);
    }

    QuillstreamProcessor processor;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
};
