// The processor's audio path: the tempo of each block, the engine's settings block, the latency
// the host hears, the display block, and what a listener hears of a drawn motion.

#include "engine/GrainStretcher.h"
#include "processor/ParameterTable.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/TempoLimits.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
using quill::testing::infinity;
using quill::testing::notANumber;

#if defined(__SSE__)
// The SSE control register: flush-to-zero and denormals-are-zero.
constexpr unsigned int denormalFlags = 0x8040u;
#endif

// What the highest playback rate of a block played at `tempo` must do: the catch-up plans with a
// share (`recovery`) of the speed above the tempo, and that share must reach the top of the tempo
// limits' range, so that full RUSH toward the fastest limit can be caught up, and no further, as
// a higher rate only lets the head jump further. Never below the engine's floor of 1.02, which
// may reach further.
void expectHighestRateReachesTheTopOfTheLimits(const MotionParams& block, double tempo)
{
    const double topBpm = parameterRow(paramIds::fastLimit).highest;
    const double asked = topBpm / std::max(tempo, 1.0) - 1.0; // beyond the tempo, as a share
    const double planned = static_cast<double>(block.recovery) * (block.maxSpeedRatio - 1.0);
    EXPECT_GE(block.maxSpeedRatio, 1.02f);
    if (block.maxSpeedRatio > 1.02f)
    {
        EXPECT_NEAR(planned, asked, 1e-5 * (1.0 + asked)) << "tempo " << tempo;
    }
    else
    {
        EXPECT_GE(planned, asked) << "tempo " << tempo;
    }
}

// The latency a host must hear at `rate`, worked out from its two parts: the rush room in samples,
// never below the engine's floor of 8, and, while STRETCH plays, the grain renderer's grain and
// search as the renderer itself states them at that rate.
int expectedLatency(float rushRoomMs, bool stretchPlays, double rate)
{
    auto samples = std::max(8L, std::lround(static_cast<double>(rushRoomMs) * 0.001 * rate));
    if (stretchPlays)
    {
        GrainStretcher grains;
        grains.prepare(rate, 2);
        samples += grains.getLatencySamples();
    }
    return static_cast<int>(samples);
}

float defaultOf(const char* id)
{
    return findParameterRow(id)->defaultValue;
}

// What a host's side hears of the latency: how often it changed, and on which threads.
class LatencyListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (!details.latencyChanged)
            return;
        ++latencyChanges;
        lastThread = std::this_thread::get_id();
    }

    int latencyChanges = 0;
    std::thread::id lastThread;
};

// Runs `work` on a thread of its own, as an audio thread or JUCE's own message thread would.
template <typename Work> std::thread::id onAnotherThread(Work&& work)
{
    std::thread::id id;
    std::thread thread(
        [&]
        {
            id = std::this_thread::get_id();
            work();
        });
    thread.join();
    return id;
}
} // namespace

TEST(AudioPath, ChoosesTheTempoOfEachBlockFromTheHostOrTheFreeTempo)
{
    struct Case
    {
        const char* label;
        bool hostSync;
        bool hasPlayHead;
        bool hasPosition;
        std::optional<double> bpm;
        std::optional<double> ppq;
        bool isPlaying;
        float freeBpm;
        double expected;
    };
    const auto& freeBpm = parameterRow(paramIds::freeBpm);
    const Case cases[] = {
        {"playing at 128", true, true, true, 128.0, 8.0, true, 100.0f, 128.0},
        {"stopped at 128, the position counts", true, true, true, 128.0, 8.0, false, 100.0f, 128.0},
        {"no play head", true, false, false, 128.0, 8.0, true, 100.0f, 100.0},
        {"no position", true, true, false, 128.0, 8.0, true, 100.0f, 100.0},
        {"no position in quarter notes", true, true, true, 128.0, std::nullopt, true, 100.0f,
         100.0},
        {"a position without a tempo is 120", true, true, true, std::nullopt, 8.0, true, 100.0f,
         120.0},
        {"tempo exactly 1", true, true, true, 1.0, 8.0, true, 100.0f, 100.0},
        {"tempo below 1", true, true, true, 0.5, 8.0, true, 100.0f, 100.0},
        {"tempo not a number", true, true, true, notANumber, 8.0, true, 100.0f, 100.0},
        {"infinite tempo", true, true, true, infinity, 8.0, true, 100.0f, 100.0},
        {"position not a number", true, true, true, 128.0, notANumber, true, 100.0f, 100.0},
        {"absurd tempo", true, true, true, 2.0e6, 8.0, true, 100.0f, 100.0},
        {"absurd position", true, true, true, 128.0, 1.0e13, true, 100.0f, 100.0},
        {"fast but real tempo", true, true, true, 2000.0, 8.0, true, 100.0f, 2000.0},
        {"sync off", false, true, true, 128.0, 8.0, true, 100.0f, 100.0},
        {"sync off, free tempo held to its lowest", false, true, true, 128.0, 8.0, true,
         freeBpm.lowest / 2.0f, freeBpm.lowest},
        {"sync off, free tempo held to its highest", false, true, true, 128.0, 8.0, true,
         freeBpm.highest + 100.0f, freeBpm.highest},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        PlayingProcessor p;
        setPlain(p.processor, paramIds::hostSync, c.hostSync ? 1.0f : 0.0f);
        // Written raw: the parameter's own range would hold values outside it back already.
        p.processor.freeBpmValue->store(c.freeBpm);
        if (!c.hasPlayHead)
            p.processor.setPlayHead(nullptr);
        p.playHead.hasPosition = c.hasPosition;
        p.playHead.bpm = c.bpm;
        p.playHead.ppq = c.ppq;
        p.playHead.isPlaying = c.isPlaying;
        p.play();

        // The engine plays at the tempo the processor chose.
        EXPECT_DOUBLE_EQ(readAnalysisSnapshot(p.processor.engine).referenceBpm, c.expected);
        const auto& block = p.processor.engine.blockSettings();
        expectHighestRateReachesTheTopOfTheLimits(block, c.expected);
    }
}

TEST(AudioPath, ReadsAMissingTimeSignatureAsFourFour)
{
    PlayingProcessor p;
    p.playHead.hasTimeSignature = false;
    p.play();
    const auto analysis = readAnalysisSnapshot(p.processor.engine);
    EXPECT_EQ(analysis.numerator, 4);
    EXPECT_EQ(analysis.denominator, 4);

    p.playHead.hasTimeSignature = true;
    p.playHead.numerator = 7;
    p.playHead.denominator = 8;
    p.play();
    EXPECT_EQ(readAnalysisSnapshot(p.processor.engine).numerator, 7);
    EXPECT_EQ(readAnalysisSnapshot(p.processor.engine).denominator, 8);
}

// From the slowest free tempo to host tempi at and past the top of the tempo limits' range, where
// the rate stays at its floor. The free tempo counts only with sync off, the host's only with it
// on.
TEST(AudioPath, GivesTheEngineAHighestRateThatFallsWithTheTempo)
{
    const auto& freeBpm = parameterRow(paramIds::freeBpm);
    const auto ceilingBpm = static_cast<double>(parameterRow(paramIds::fastLimit).highest);
    struct Case
    {
        bool hostSync;
        double hostBpm;
        float freeBpm;
        double tempo; // the tempo the block plays at
    };
    const Case cases[] = {
        {false, 128.0, freeBpm.lowest, freeBpm.lowest},
        {false, 128.0, freeBpm.highest, freeBpm.highest},
        {true, 400.0, freeBpm.lowest, 400.0},
        {true, ceilingBpm, freeBpm.lowest, ceilingBpm},
        {true, ceilingBpm * 5.0, freeBpm.lowest, ceilingBpm * 5.0},
    };
    double previous = std::numeric_limits<double>::infinity();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "sync " << c.hostSync << " host " << c.hostBpm << " free " << c.freeBpm);
        PlayingProcessor p;
        setPlain(p.processor, paramIds::hostSync, c.hostSync ? 1.0f : 0.0f);
        setPlain(p.processor, paramIds::freeBpm, c.freeBpm);
        p.playHead.bpm = c.hostBpm;
        p.play();
        const auto& block = p.processor.engine.blockSettings();
        const double rate = block.maxSpeedRatio;
        expectHighestRateReachesTheTopOfTheLimits(block, c.tempo);
        EXPECT_LE(rate, previous);
        EXPECT_GE(rate, 1.02 - 1e-6);
        previous = rate;
    }
    // At and past the top of the range there is nothing left to catch up with but the floor.
    EXPECT_NEAR(previous, 1.02, 1e-6);
}

TEST(AudioPath, FillsTheEngineSettingsFromTheParametersAndTheDrawing)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    setPlain(processor, paramIds::amount, 0.25f);
    setPlain(processor, paramIds::mix, 0.75f);
    setPlain(processor, paramIds::jump, 0.6f);
    setPlain(processor, paramIds::rushRoom, 300.0f);
    setPlain(processor, paramIds::slew, 40.0f);
    setPlain(processor, paramIds::freeBpm, 96.5f);
    setPlain(processor, paramIds::cycle, 3.0f);
    setPlain(processor, paramIds::grid, 11.0f);
    setPlain(processor, paramIds::bypass, 1.0f);
    setPlain(processor, paramIds::hostSync, 0.0f);
    setPlain(processor, paramIds::maxRecovery, 16.0f); // plays no part
    draw(processor, [](std::size_t i) { return static_cast<float>(i) / 768.0f - 0.5f; });
    p.play();

    const MotionParams& s = processor.engine.blockSettings();
    EXPECT_FLOAT_EQ(s.amount, 0.25f);
    EXPECT_FLOAT_EQ(s.mix, 0.75f);
    EXPECT_FLOAT_EQ(s.jump, 0.6f);
    EXPECT_FLOAT_EQ(s.rushRoomMs, 300.0f);
    EXPECT_FLOAT_EQ(s.slewMs, 40.0f);
    EXPECT_FLOAT_EQ(s.freeBpm, 96.5f);
    EXPECT_EQ(s.cycle, 3);
    EXPECT_EQ(s.grid, 11);
    EXPECT_TRUE(s.bypass);
    EXPECT_FALSE(s.hostSync);
    expectHighestRateReachesTheTopOfTheLimits(s, 96.5);
    // The limits at their defaults, at the ends of their range: no limit on either side.
    EXPECT_FLOAT_EQ(s.slowLimitBpm, parameterRow(paramIds::slowLimit).lowest);
    EXPECT_FLOAT_EQ(s.fastLimitBpm, parameterRow(paramIds::fastLimit).highest);
    EXPECT_EQ(s.mode, MotionSource::drawn);
    for (std::size_t i = 0; i < processor.paintCells.size(); ++i)
        ASSERT_EQ(s.drawing.cells[i], processor.paintCells[i].load()) << i;
    EXPECT_TRUE(s.drawing.notEmpty);
    EXPECT_FALSE(s.drawing.gridPending);

    // What the processor fixes for every block is the same whatever the parameters and the
    // drawing: the same as on a processor at its defaults with nothing drawn. (The preview plays
    // the same, see the preset library's tests.) The catch-up plans with a share of the speed
    // budget, never all of it and never none.
    PlayingProcessor untouched;
    untouched.play();
    const MotionParams& fixed = untouched.processor.engine.blockSettings();
    EXPECT_EQ(s.shape, fixed.shape);
    EXPECT_EQ(s.reserved1, fixed.reserved1);
    EXPECT_EQ(s.windowFraction, fixed.windowFraction);
    EXPECT_EQ(s.reserved2, fixed.reserved2);
    EXPECT_EQ(s.recovery, fixed.recovery);
    EXPECT_EQ(s.bias, fixed.bias);
    EXPECT_EQ(s.depth, fixed.depth);
    EXPECT_EQ(s.seedPerCycle, fixed.seedPerCycle);
    EXPECT_EQ(fixed.mode, MotionSource::drawn);
    EXPECT_GT(s.recovery, 0.0f);
    EXPECT_LT(s.recovery, 1.0f);
}

TEST(AudioPath, LocksThePitchWheneverTheStretchRendererIsChosen)
{
    struct Case
    {
        float renderer, pitchFollow, expected;
    };
    for (const Case c : {Case{0, 0.4f, 0.4f}, Case{1, 0.4f, 0.0f}, Case{0, 1, 1}, Case{1, 1, 0}})
    {
        SCOPED_TRACE(testing::Message()
                     << "renderer " << c.renderer << " follow " << c.pitchFollow);
        PlayingProcessor p;
        setPlain(p.processor, paramIds::renderer, c.renderer);
        setPlain(p.processor, paramIds::pitchFollow, c.pitchFollow);
        p.play();
        EXPECT_FLOAT_EQ(p.processor.engine.blockSettings().pitchFollow, c.expected);
    }
}

// A state or preset file can carry "nan" or "inf" for any parameter.
// The host plays at 128 BPM, away from the free tempo's default, so that the tempo tells whether
// a "nan" host sync read as its default (on).
TEST(AudioPath, ReadsAParameterThatIsNotANumberAsItsDefault)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playHead.bpm = 128.0;
    ASSERT_NE(defaultOf(paramIds::freeBpm), 128.0f);
    p.play();
    const MotionParams defaults = processor.engine.blockSettings();
    const double defaultTempo = readAnalysisSnapshot(processor.engine).referenceBpm;

    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(bad);
        for (auto* value : {processor.amountValue, processor.mixValue, processor.cycleValue,
                            processor.bypassValue, processor.hostSyncValue, processor.freeBpmValue,
                            processor.leftBpmValue, processor.holdValue, processor.jumpValue,
                            processor.pitchFollowValue, processor.rendererValue,
                            processor.rightBpmValue, processor.rushRoomValue, processor.slewValue})
            value->store(bad);
        p.play();

        const MotionParams& s = processor.engine.blockSettings();
        EXPECT_FLOAT_EQ(s.amount, defaultOf(paramIds::amount));
        EXPECT_FLOAT_EQ(s.mix, defaultOf(paramIds::mix));
        EXPECT_EQ(s.cycle, static_cast<int>(defaultOf(paramIds::cycle)));
        EXPECT_EQ(s.grid, static_cast<int>(defaultOf(paramIds::grid)));
        EXPECT_EQ(s.bypass, defaultOf(paramIds::bypass) > 0.5f);
        EXPECT_EQ(s.hostSync, defaultOf(paramIds::hostSync) > 0.5f);
        EXPECT_FLOAT_EQ(s.freeBpm, defaultOf(paramIds::freeBpm));
        EXPECT_FLOAT_EQ(s.jump, defaultOf(paramIds::jump));
        EXPECT_FLOAT_EQ(s.pitchFollow, defaultOf(paramIds::pitchFollow));
        EXPECT_FLOAT_EQ(s.rushRoomMs, defaultOf(paramIds::rushRoom));
        EXPECT_FLOAT_EQ(s.slewMs, defaultOf(paramIds::slew));
        EXPECT_FLOAT_EQ(s.slowLimitBpm, defaultOf(paramIds::slowLimit));
        EXPECT_FLOAT_EQ(s.fastLimitBpm, defaultOf(paramIds::fastLimit));
        // The block is the one the defaults themselves play, at the same tempo.
        EXPECT_DOUBLE_EQ(readAnalysisSnapshot(processor.engine).referenceBpm, defaultTempo);
        EXPECT_EQ(s.maxSpeedRatio, defaults.maxSpeedRatio);
    }

    // Finite but absurd values are held to the index ranges before any conversion.
    processor.cycleValue->store(1.0e30f);
    processor.holdValue->store(-1.0e30f);
    p.play();
    EXPECT_EQ(processor.engine.blockSettings().cycle,
              static_cast<int>(parameterRow(paramIds::cycle).highest));
    EXPECT_EQ(processor.engine.blockSettings().grid,
              static_cast<int>(parameterRow(paramIds::grid).lowest));
}

TEST(AudioPath, CarriesTheLimitsToTheTempoOfTheBlock)
{
    PlayingProcessor p;
    p.processor.setTempoLimits(90.0f, 150.0f, 120.0);
    p.playHead.bpm = 60.0;
    p.play();
    EXPECT_FLOAT_EQ(p.processor.engine.blockSettings().slowLimitBpm, 45.0f);
    EXPECT_FLOAT_EQ(p.processor.engine.blockSettings().fastLimitBpm, 75.0f);
}

TEST(AudioPath, KeepsThePreviousLimitsWhileTheGroupIsBeingWritten)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    setPlain(processor, paramIds::slowLimit, 90.0f);
    p.play();
    ASSERT_FLOAT_EQ(processor.engine.blockSettings().slowLimitBpm, 90.0f);

    auto& sequence = AudioPathTestAccess::limitsSequence(processor);
    sequence.fetch_add(1); // a writer is half-way through
    setPlain(processor, paramIds::slowLimit, 80.0f);
    p.play();
    EXPECT_FLOAT_EQ(processor.engine.blockSettings().slowLimitBpm, 90.0f);

    sequence.fetch_add(1);
    p.play();
    EXPECT_FLOAT_EQ(processor.engine.blockSettings().slowLimitBpm, 80.0f);
}

// The latency follows from the settings alone, so the host hears it before any block plays them
// wherever it acts on its own thread (the thread that made the processor): prepare, a restored
// state, a parameter it sets. The grain renderer adds its grain and search while it plays: at
// STRETCH, or below full pitch follow.
TEST(AudioPath, TellsTheHostTheLatencyOfTheSettingsAtOnceOnItsOwnThread)
{
    QuillstreamProcessor processor;
    LatencyListener listener;
    processor.addListener(&listener);
    FakePlayHead playHead;
    processor.setPlayHead(&playHead);

    // Stated when made, before a host connects: the default rush room at the engine's 44.1 kHz
    // before a prepare.
    const float rushRoom = defaultOf(paramIds::rushRoom);
    const int unprepared = expectedLatency(rushRoom, false, 44100.0);
    EXPECT_EQ(processor.getLatencySamples(), unprepared);

    QuillstreamProcessor saved;
    setPlain(saved, paramIds::rushRoom, 0.0f);
    setPlain(saved, paramIds::renderer, 1.0f);
    juce::MemoryBlock stretchWithoutRushRoom;
    saved.getStateInformation(stretchWithoutRushRoom);

    const auto prepareAt = [&](double rate)
    { return [&, rate] { processor.prepareToPlay(rate, 512); }; };
    const auto set = [&](const char* id, float value)
    { return [&, id, value] { setPlain(processor, id, value); }; };
    const float longest = parameterRow(paramIds::rushRoom).highest;
    struct Step
    {
        const char* label;
        std::function<void()> change;
        int expected;
    };
    const Step steps[] = {
        {"prepared at 48 kHz", prepareAt(48000.0), expectedLatency(rushRoom, false, 48000.0)},
        {"STRETCH", set(paramIds::renderer, 1.0f), expectedLatency(rushRoom, true, 48000.0)},
        {"STRETCH again", set(paramIds::renderer, 1.0f), expectedLatency(rushRoom, true, 48000.0)},
        {"prepared at 44.1 kHz with STRETCH", prepareAt(44100.0),
         expectedLatency(rushRoom, true, 44100.0)},
        {"VARISPEED", set(paramIds::renderer, 0.0f), unprepared},
        {"half pitch follow", set(paramIds::pitchFollow, 0.5f),
         expectedLatency(rushRoom, true, 44100.0)},
        {"full pitch follow", set(paramIds::pitchFollow, 1.0f), unprepared},
        {"the longest rush room", set(paramIds::rushRoom, longest),
         expectedLatency(longest, false, 44100.0)},
        // Rush room and renderer change together: one report for the whole state.
        {"a state with STRETCH and no rush room",
         [&]
         {
             processor.setStateInformation(stretchWithoutRushRoom.getData(),
                                           static_cast<int>(stretchWithoutRushRoom.getSize()));
         },
         expectedLatency(0.0f, true, 44100.0)},
        {"prepared at 96 kHz", prepareAt(96000.0), expectedLatency(0.0f, true, 96000.0)},
    };
    int changes = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        const int before = processor.getLatencySamples();
        step.change();
        EXPECT_EQ(processor.getLatencySamples(), step.expected);
        if (step.expected != before)
        {
            ++changes;
            EXPECT_EQ(listener.lastThread, std::this_thread::get_id());
        }
        EXPECT_EQ(listener.latencyChanges, changes); // the host hears of changes only, once each

        // A block on the audio thread plays with the latency the host was told.
        onAnotherThread(
            [&]
            {
                juce::AudioBuffer<float> buffer(2, 512);
                juce::MidiBuffer midi;
                buffer.clear();
                processor.processBlock(buffer, midi);
            });
        EXPECT_EQ(processor.engine.getLatencySamples(), step.expected);
        AudioPathTestAccess::tick(processor);
        EXPECT_EQ(listener.latencyChanges, changes);
    }
    processor.setPlayHead(nullptr);
    processor.removeListener(&listener);
}

// A change that reaches the processor on another thread (automation inside process(), the editor
// before the host attached its run loop) is told by the timer, on whichever thread JUCE runs it,
// never by the thread that plays blocks: the host's own thread included, when it renders offline.
TEST(AudioPath, LeavesAChangeOffTheHostsThreadToTheTimerOnWhicheverThreadItRuns)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    LatencyListener listener;
    processor.addListener(&listener);
    const float rushRoom = defaultOf(paramIds::rushRoom);
    const double rate = PlayingProcessor::sampleRate;
    ASSERT_EQ(processor.getLatencySamples(), expectedLatency(rushRoom, false, rate));

    struct Step
    {
        const char* label;
        bool playedOnTheHostsThread;
        float rushRoomMs;
        int expected;
    };
    for (const Step step : {Step{"automation on the audio thread", false, 300.0f,
                                 expectedLatency(300.0f, false, rate)},
                            Step{"automation in an offline render", true, rushRoom,
                                 expectedLatency(rushRoom, false, rate)}})
    {
        SCOPED_TRACE(step.label);
        const int before = processor.getLatencySamples();
        const int changes = listener.latencyChanges;
        const auto automateAndPlay = [&]
        {
            setPlain(processor, paramIds::rushRoom, step.rushRoomMs);
            p.play();
        };
        if (step.playedOnTheHostsThread)
        {
            p.play(); // the host's thread plays blocks from here on
            automateAndPlay();
        }
        else
            onAnotherThread(automateAndPlay);
        EXPECT_EQ(processor.getLatencySamples(), before);
        EXPECT_EQ(listener.latencyChanges, changes);

        // JUCE's own message thread, before a run loop is attached.
        const auto timerThread = onAnotherThread([&] { AudioPathTestAccess::tick(processor); });
        EXPECT_EQ(processor.getLatencySamples(), step.expected);
        EXPECT_EQ(listener.latencyChanges, changes + 1);
        EXPECT_EQ(listener.lastThread, timerThread);
    }
    processor.removeListener(&listener);
}

TEST(AudioPath, LeavesAnEmptyBlockAlone)
{
    PlayingProcessor p;
    p.play();
    const int index = p.processor.displayBlock.historyIndex.load();
    p.play(0);
    EXPECT_EQ(p.processor.displayBlock.historyIndex.load(), index);
}

TEST(AudioPath, FillsTheDisplayBlockFromTheEngineAfterEveryBlock)
{
    PlayingProcessor p;
    p.playHead.bpm = 128.0;
    for (int i = 0; i < 3; ++i)
        p.play();
    const auto& d = p.processor.displayBlock;
    EXPECT_EQ(d.historyIndex.load(), 3);
    EXPECT_FLOAT_EQ(d.referenceBpm.load(), 128.0f);
    EXPECT_TRUE(d.hostPlaying.load());
    EXPECT_FALSE(d.holding.load());

    p.playHead.isPlaying = false; // host sync on and stopped: the engine holds
    p.play();
    EXPECT_FALSE(d.hostPlaying.load());
    EXPECT_TRUE(d.holding.load());
}

// Clicks on every beat at 120 BPM through a drawing that drags the first quarter of the bar,
// rushes the middle half and drags the last quarter: balanced, so the head is back on the beat
// at the cycle's end, behind after the first quarter and ahead after the third.
TEST(AudioPath, PlaysClicksDisplacedAsDrawnAndBackOnTheBeatAtEveryCycleEnd)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    setPlain(processor, paramIds::rushRoom, 500.0f);
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);
    draw(processor, [](std::size_t i) { return i < 192 || i >= 576 ? -1.0f : 1.0f; });
    processor.prepareToPlay(PlayingProcessor::sampleRate, PlayingProcessor::blockSize);

    const int latency = processor.getLatencySamples();
    ASSERT_EQ(latency, 24000);
    constexpr int beat = 24000; // samples per beat at 120 BPM and 48 kHz
    constexpr int cycles = 4;   // of one bar each
    const int total = cycles * 4 * beat + latency + beat;
    std::vector<float> input(static_cast<std::size_t>(total), 0.0f);
    for (int at = 0; at < total; at += beat)
        input[static_cast<std::size_t>(at)] = 1.0f;

    std::vector<float> output(input.size(), 0.0f);
    for (int start = 0; start < total; start += PlayingProcessor::blockSize)
    {
        const int n = std::min(PlayingProcessor::blockSize, total - start);
        p.buffer.setSize(2, n, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            p.buffer.copyFrom(channel, 0, input.data() + start, n);
        processor.processBlock(p.buffer, p.midi);
        p.playHead.advance(n, PlayingProcessor::sampleRate);
        std::copy_n(p.buffer.getReadPointer(0), n, output.begin() + start);
    }

    // Where the click of input sample `at` comes out, relative to at + latency.
    const auto displacement = [&](int at)
    {
        const int from = at + latency - beat / 2;
        int loudest = from;
        for (int i = from; i < at + latency + beat / 2; ++i)
            if (std::abs(output[static_cast<std::size_t>(i)]) >
                std::abs(output[static_cast<std::size_t>(loudest)]))
                loudest = i;
        EXPECT_GT(std::abs(output[static_cast<std::size_t>(loudest)]), 0.5f) << "click at " << at;
        return loudest - (at + latency);
    };

    for (int cycle = 1; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        const int start = cycle * 4 * beat;
        // A beat at the slow limit (90 BPM against 120) falls 6000 samples behind, one at the
        // fast limit (150 BPM) runs 6000 ahead: the motion stays within them.
        const int dragged = displacement(start + beat);
        const int rushed = displacement(start + 3 * beat);
        EXPECT_LE(std::abs(displacement(start)), 1); // on the beat
        EXPECT_GT(dragged, 2400);                    // later by more than 50 ms
        EXPECT_LE(dragged, 6000);
        EXPECT_LT(rushed, -2400); // earlier by more than 50 ms
        EXPECT_GE(rushed, -6000);
        EXPECT_LE(std::abs(dragged + rushed), 1);               // the drawing is symmetric
        EXPECT_LE(std::abs(displacement(start + 2 * beat)), 1); // balanced halfway
    }
}

TEST(AudioPath, ProcessesWithoutAllocatingAndWithDenormalsFlushed)
{
    // Records the floating-point state while the processor asks for the position, which it does
    // in the middle of its block.
    struct WatchingPlayHead : FakePlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
#if defined(__SSE__)
            statusDuringBlock = _mm_getcsr();
#endif
            return FakePlayHead::getPosition();
        }
        mutable unsigned int statusDuringBlock = 0;
    };

    PlayingProcessor p;
    WatchingPlayHead watching;
    p.processor.setPlayHead(&watching);
    draw(p.processor, [](std::size_t i) { return i < 300 ? 0.8f : -0.4f; });

    std::int64_t allocations = 0;
    const auto play = [&]
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < p.buffer.getNumSamples(); ++i)
                p.buffer.setSample(channel, i, 0.1f * std::sin(0.05f * static_cast<float>(i)));
        const AllocationCounter counter;
        p.processor.processBlock(p.buffer, p.midi);
        allocations += counter.count();
        watching.advance(p.buffer.getNumSamples(), PlayingProcessor::sampleRate);
    };

    for (int block = 0; block < 400; ++block)
    {
        // Everything a host and a user change while audio runs.
        if (block == 50)
            setPlain(p.processor, paramIds::renderer, 1.0f);
        if (block == 100)
            p.processor.paintCells[10].store(-1.0f);
        if (block == 150)
            watching.bpm = 90.0;
        if (block == 200)
            watching.ppq = 400.0;
        if (block == 250)
            watching.isPlaying = false;
        if (block == 300)
            p.processor.setTempoLimits(80.0f, 200.0f, 90.0);
        if (block == 350)
            p.processor.amountValue->store(std::numeric_limits<float>::quiet_NaN());
        play();
    }
    EXPECT_EQ(allocations, 0);

#if defined(__SSE__)
    const unsigned int before = _mm_getcsr();
    _mm_setcsr(before & ~denormalFlags);
    const unsigned int outside = _mm_getcsr();
    play();
    EXPECT_EQ(watching.statusDuringBlock & denormalFlags, denormalFlags);
    EXPECT_EQ(_mm_getcsr(), outside); // put back after the block
    _mm_setcsr(before);
#endif
    p.processor.setPlayHead(nullptr);
}

TEST(AudioPath, ForwardsTheWarpStepsAndTheRushRoomSimulationOfItsEngine)
{
    PlayingProcessor p;
    draw(p.processor, [](std::size_t i) { return i < 384 ? 1.0f : -1.0f; });
    p.play();

    std::vector<double> rates(768), expectedRates(768);
    const int steps = p.processor.copyWarpSteps(rates.data(), nullptr, 768);
    EXPECT_EQ(steps, 8); // "1/8 Bar" steps in "1 Bar"
    EXPECT_EQ(copyWarpSteps(p.processor.engine, expectedRates.data(), nullptr, 768), steps);
    EXPECT_EQ(rates, expectedRates);

    std::vector<StepSimulation> perStep(768);
    EXPECT_EQ(simulateCycleForRushRoom(p.processor, 50.0, perStep.data(), 768, nullptr, 0), 8);
    EXPECT_EQ(simulateCycleForRushRoom(p.processor, 50.0, perStep.data(), 4, nullptr, 0), 0);
}
