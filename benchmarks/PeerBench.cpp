// The engine's two renderers side by side with what they are measured against, in one run on one
// core: VARISPEED against a plain cubic varispeed loop over a ring (the cost floor of reading
// audio at a moving rate) and STRETCH against SoundTouch (WSOLA, pitch kept). Both references
// play the very rates of the motion that the engine cases play (the step rates of the engine's
// published warp table), and each engine case reports its speed over its reference's as a
// counter: "vsCubicLoop" and "vsSoundTouch", above 1 when the engine is the faster.
//
// The ratio is measured after the case's own timing, with the engine and its reference rendering
// in alternation on this thread, so that both meet the same load on a shared machine. SoundTouch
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
#include <memory>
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

// The engine's speed over its reference's, both rendering the same block size: slices of 16
// blocks of each in turn on this thread until each side has had `seconds` of CPU time, so that
// both meet the same load on a shared machine. Each side's function renders one block and
// returns the frames it put out.
template <typename Ours, typename Theirs>
double interleavedRatio(Ours&& ours, Theirs&& theirs, double seconds)
{
    double ourFrames = 0.0;
    double theirFrames = 0.0;
    double ourCpu = 0.0;
    double theirCpu = 0.0;
    while (ourCpu < seconds || theirCpu < seconds)
    {
        const double start = threadSeconds();
        for (int i = 0; i < 16; ++i)
            ourFrames += ours();
        const double between = threadSeconds();
        for (int i = 0; i < 16; ++i)
            theirFrames += theirs();
        const double end = threadSeconds();
        ourCpu += between - start;
        theirCpu += end - between;
    }
    return (ourFrames / ourCpu) / (theirFrames / theirCpu);
}

// Runs a reference case: `renderBlock` returns the frames of one block.
template <typename RenderBlock>
void runReference(benchmark::State& state, RenderBlock&& renderBlock)
{
    double frames = 0.0;
    for (auto _ : state)
        frames += renderBlock();
    state.counters["realtime"] =
        benchmark::Counter(frames / sampleRate, benchmark::Counter::kIsRate);
}

// Runs an engine case, then measures its ratio to the reference in alternation with it.
// makeReference builds the reference for the motion the engine plays and the block size.
template <typename MakeReference>
void runEngine(benchmark::State& state, float pitchFollow, const char* ratioName,
               MakeReference&& makeReference)
{
    const MotionParams p = balancedParams(pitchFollow);
    const int blockSize = static_cast<int>(state.range(0));
    auto engine = preparedEngine(p);
    StereoBlock block(blockSize);
    warmUp(*engine, block, blockSize);
    const auto renderOurs = [&]
    {
        engine->process(block.next(), 2, blockSize);
        benchmark::ClobberMemory();
        return blockSize;
    };
    for (auto _ : state)
        renderOurs();
    reportRealtime(state, blockSize);

    auto reference = makeReference(playedMotion(p), blockSize);
    state.counters[ratioName] = interleavedRatio(
        renderOurs, [&] { return reference(); }, 0.5);
}
} // namespace

// The references first, then the engine cases with their ratios.
static void BM_ReferenceCubicLoop(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    CubicLoop loop(playedMotion(balancedParams(1.0f)));
    StereoBlock block(blockSize);
    runReference(state,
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
    runReference(state, [&] { return peer.render(); });
}
BENCHMARK(BM_ReferenceSoundTouch)->Arg(64)->Arg(512);
#endif

static void BM_WarpEngineVarispeed(benchmark::State& state)
{
    runEngine(state, 1.0f, "vsCubicLoop",
              [](const PlayedMotion& motion, int blockSize)
              {
                  return [loop = std::make_shared<CubicLoop>(motion),
                          block = std::make_shared<StereoBlock>(blockSize), blockSize]
                  {
                      const int frames = loop->render(block->next(), blockSize);
                      benchmark::ClobberMemory();
                      return frames;
                  };
              });
}
BENCHMARK(BM_WarpEngineVarispeed)->Arg(64)->Arg(512);

static void BM_WarpEngineStretch(benchmark::State& state)
{
#if QUILL_HAS_SOUNDTOUCH
    runEngine(state, 0.0f, "vsSoundTouch",
              [](const PlayedMotion& motion, int blockSize)
              {
                  return [peer = std::make_shared<SoundTouchTempo>(motion, blockSize)]
                  { return peer->render(); };
              });
#else
    const int blockSize = static_cast<int>(state.range(0));
    auto engine = preparedEngine(balancedParams(0.0f));
    StereoBlock block(blockSize);
    warmUp(*engine, block, blockSize);
    for (auto _ : state)
    {
        engine->process(block.next(), 2, blockSize);
        benchmark::ClobberMemory();
    }
    reportRealtime(state, blockSize);
    state.SetLabel("SoundTouch not built in: no ratio");
#endif
}
BENCHMARK(BM_WarpEngineStretch)->Arg(64)->Arg(512);
