// The engine's two renderers side by side with what they are measured against, in one run on one
// core: VARISPEED against a plain cubic varispeed loop over a ring (the cost floor of reading
// audio at a moving rate) and STRETCH against SoundTouch (WSOLA, pitch kept). Both references
// play the very rates of the motion that the engine cases play (the step rates of the engine's
// published warp table), and each engine case reports its speed over its reference's as a
// counter: "vsCubicLoop" and "vsSoundTouch", above 1 when the engine is the faster.
//
// A reference that the filter left out is measured once when a ratio first needs it. SoundTouch
// is linked only here, and only where the build found it; without it the STRETCH case runs and
// says in its label that its ratio is left out.

#include "benchmarks/BenchKit.h"
#include "engine/RingRead.h"

#include <benchmark/benchmark.h>

#if QUILL_HAS_SOUNDTOUCH
#include <SoundTouch.h>
#endif

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using namespace benchkit;

namespace
{
// The rates that the engine plays for a block of settings: one per step of its cycle, from the
// warp table it publishes once the motion plays.
struct PlayedMotion
{
    std::vector<double> rates;
    double cycleSamples = 0.0;
};

PlayedMotion playedMotion(const MotionParams& p)
{
    auto engine = preparedEngine(p);
    StereoBlock block(512);
    warmUp(*engine, block, 512);
    auto table = std::make_unique<WarpTableSnapshot>();
    readWarpTable(*engine, *table);
    PlayedMotion motion;
    for (int i = 0; i < table->steps; ++i)
        motion.rates.push_back(1.0 + table->rate[i]);
    motion.cycleSamples = table->cycleSamples;
    return motion;
}

// The played rate at each output sample: the step rates in turn, each for its share of the cycle.
class MotionClock
{
public:
    explicit MotionClock(PlayedMotion played)
        : motion(std::move(played)),
          stepLength(motion.cycleSamples / static_cast<double>(motion.rates.size()))
    {
    }

    double rate() const noexcept { return motion.rates[step]; }

    // Moves on by `samples` output samples.
    void advance(double samples) noexcept
    {
        inStep += samples;
        while (inStep >= stepLength)
        {
            inStep -= stepLength;
            step = step + 1 < motion.rates.size() ? step + 1 : 0;
        }
    }

private:
    PlayedMotion motion;
    double stepLength;
    double inStep = 0.0;
    std::size_t step = 0;
};

// Writes every input sample into a 30-second stereo ring and reads it back with a head that moves
// at the played rate, with the 4-point cubic interpolation VARISPEED uses: the plain loop that a
// varispeed costs at least.
class CubicLoop
{
public:
    explicit CubicLoop(const PlayedMotion& motion) : clock(motion)
    {
        for (auto& channel : ring)
            channel.assign(ringLength, 0.0f);
    }

    // Renders in place; returns the frames written.
    int render(float* const* channels, int frames) noexcept
    {
        for (int i = 0; i < frames; ++i)
        {
            for (std::size_t c = 0; c < 2; ++c)
                ring[c][static_cast<std::size_t>(write & mask)] = channels[c][i];
            ++write;
            // A head that reached the newest taps waits there (the motion is balanced, so it
            // never should).
            head = std::min(head + clock.rate(), static_cast<double>(write - 3));
            clock.advance(1.0);
            const auto k = static_cast<std::int64_t>(std::floor(head));
            const double t = head - static_cast<double>(k);
            for (std::size_t c = 0; c < 2; ++c)
            {
                const float* r = ring[c].data();
                channels[c][i] = static_cast<float>(catmullRom<double>(
                    r[(k - 1) & mask], r[k & mask], r[(k + 1) & mask], r[(k + 2) & mask], t));
            }
        }
        return frames;
    }

private:
    static constexpr std::size_t ringLength = std::size_t{1} << 21; // 30 s at 48 kHz, rounded up
    static constexpr std::int64_t mask = static_cast<std::int64_t>(ringLength) - 1;

    MotionClock clock;
    std::array<std::vector<float>, 2> ring;
    std::int64_t write = 0;
    double head = -0.5 * sampleRate; // half a second behind: room for the RUSH steps
};

#if QUILL_HAS_SOUNDTOUCH
// SoundTouch re-timing the source with its tempo following the played rate, set before every
// block in which it changes. It takes interleaved frames: the source is interleaved once, so that
// it is not charged for that.
class SoundTouchTempo
{
public:
    SoundTouchTempo(const PlayedMotion& motion, int blockSize)
        : clock(motion), interleaved(2 * StereoBlock::sourceLength),
          output(static_cast<std::size_t>(2 * 8 * blockSize)), block(blockSize)
    {
        for (std::size_t i = 0; i < StereoBlock::sourceLength; ++i)
        {
            interleaved[2 * i] = sourceLeft(i);
            interleaved[2 * i + 1] = sourceRight(i);
        }
        stretch.setSampleRate(static_cast<unsigned>(sampleRate));
        stretch.setChannels(2);
        stretch.setTempo(1.0);
    }

    // Feeds one block; returns the frames that came out.
    int render() noexcept
    {
        if (clock.rate() != tempo)
        {
            tempo = clock.rate();
            stretch.setTempo(tempo);
        }
        const auto frames = static_cast<std::size_t>(block);
        if (position + frames > StereoBlock::sourceLength)
            position = 0;
        stretch.putSamples(interleaved.data() + 2 * position, static_cast<unsigned>(frames));
        position += frames;
        int received = 0;
        const auto capacity = static_cast<unsigned>(output.size() / 2);
        while (const unsigned got = stretch.receiveSamples(output.data(), capacity))
            received += static_cast<int>(got);
        clock.advance(received);
        benchmark::DoNotOptimize(output.data());
        return received;
    }

private:
    soundtouch::SoundTouch stretch;
    MotionClock clock;
    std::vector<float> interleaved;
    std::vector<float> output;
    int block;
    std::size_t position = 0;
    double tempo = 1.0;
};
#endif

// The shortest run whose CPU time a reference figure or a ratio is taken from.
constexpr double minimumSeconds = 0.1;

enum class Reference
{
    cubicLoop,
    soundTouch
};

// The best realtime factor each reference reached in this run, by block size.
std::map<std::pair<Reference, int>, double>& bestReferenceRealtime()
{
    static std::map<std::pair<Reference, int>, double> best;
    return best;
}

void recordReference(Reference reference, int blockSize, double realtime)
{
    double& best = bestReferenceRealtime()[{reference, blockSize}];
    best = std::max(best, realtime);
}

// Renders blocks until `seconds` of this thread's CPU time have passed; returns the realtime
// factor. renderBlock returns the frames one block put out.
template <typename RenderBlock> double timedRealtime(double seconds, RenderBlock&& renderBlock)
{
    double frames = 0.0;
    const double start = threadSeconds();
    double now = start;
    while (now - start < seconds)
    {
        for (int i = 0; i < 64; ++i)
            frames += renderBlock();
        now = threadSeconds();
    }
    return frames / sampleRate / (now - start);
}

// The reference's figure for this run: the best its own case reached, or, when that case did not
// run, the best of three measurements of half a second each.
double referenceRealtime(Reference reference, const MotionParams& p, int blockSize)
{
    auto& best = bestReferenceRealtime();
    if (const auto found = best.find({reference, blockSize}); found != best.end())
        return found->second;
    const PlayedMotion motion = playedMotion(p);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (reference == Reference::cubicLoop)
        {
            CubicLoop loop(motion);
            StereoBlock block(blockSize);
            recordReference(
                reference, blockSize,
                timedRealtime(0.5, [&] { return loop.render(block.next(), blockSize); }));
        }
#if QUILL_HAS_SOUNDTOUCH
        else
        {
            SoundTouchTempo peer(motion, blockSize);
            recordReference(reference, blockSize,
                            timedRealtime(0.5, [&] { return peer.render(); }));
        }
#endif
    }
    return best[{reference, blockSize}];
}

// Runs a reference case: `renderBlock` returns the frames of one block.
template <typename RenderBlock>
void runReference(benchmark::State& state, Reference reference, RenderBlock&& renderBlock)
{
    double frames = 0.0;
    const double start = threadSeconds();
    for (auto _ : state)
        frames += renderBlock();
    const double cpu = threadSeconds() - start;
    state.counters["realtime"] =
        benchmark::Counter(frames / sampleRate, benchmark::Counter::kIsRate);
    // Google Benchmark calls a case with ever more iterations until it runs long enough; only
    // such a run counts, as a run of a few blocks is timed too coarsely.
    if (cpu >= minimumSeconds)
        recordReference(reference, static_cast<int>(state.range(0)), frames / sampleRate / cpu);
}

// Runs an engine case and reports its ratio to the reference.
void runEngine(benchmark::State& state, float pitchFollow, Reference reference,
               const char* ratioName)
{
    const MotionParams p = balancedParams(pitchFollow);
    const int blockSize = static_cast<int>(state.range(0));
    auto engine = preparedEngine(p);
    StereoBlock block(blockSize);
    warmUp(*engine, block, blockSize);
    const double start = threadSeconds();
    for (auto _ : state)
    {
        engine->process(block.next(), 2, blockSize);
        benchmark::ClobberMemory();
    }
    const double cpu = threadSeconds() - start;
    reportRealtime(state, blockSize);
#if !QUILL_HAS_SOUNDTOUCH
    if (reference == Reference::soundTouch)
    {
        state.SetLabel("SoundTouch not built in: no ratio");
        return;
    }
#endif
    if (cpu < minimumSeconds)
        return; // a probing run, whose counters are not reported
    const double realtime = static_cast<double>(state.iterations()) * blockSize / sampleRate / cpu;
    state.counters[ratioName] = realtime / referenceRealtime(reference, p, blockSize);
}
} // namespace

// The references come first, so that the engine cases below find their figures of this run.
static void BM_ReferenceCubicLoop(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    CubicLoop loop(playedMotion(balancedParams(1.0f)));
    StereoBlock block(blockSize);
    runReference(state, Reference::cubicLoop,
                 [&]
                 {
                     const int frames = loop.render(block.next(), blockSize);
                     benchmark::ClobberMemory();
                     return frames;
                 });
}
BENCHMARK(BM_ReferenceCubicLoop)->Arg(64)->Arg(512);

#if QUILL_HAS_SOUNDTOUCH
static void BM_ReferenceSoundTouch(benchmark::State& state)
{
    SoundTouchTempo peer(playedMotion(balancedParams(0.0f)), static_cast<int>(state.range(0)));
    runReference(state, Reference::soundTouch, [&] { return peer.render(); });
}
BENCHMARK(BM_ReferenceSoundTouch)->Arg(64)->Arg(512);
#endif

static void BM_WarpEngineVarispeed(benchmark::State& state)
{
    runEngine(state, 1.0f, Reference::cubicLoop, "vsCubicLoop");
}
BENCHMARK(BM_WarpEngineVarispeed)->Arg(64)->Arg(512);

static void BM_WarpEngineStretch(benchmark::State& state)
{
    runEngine(state, 0.0f, Reference::soundTouch, "vsSoundTouch");
}
BENCHMARK(BM_WarpEngineStretch)->Arg(64)->Arg(512);
