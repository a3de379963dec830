#pragma once

#include <cstdint>
#include <vector>

// Gains of the two heads of a crossfade.
struct GrainGains
{
    double newHead = 0.0; // the head fading in
    double oldHead = 1.0; // the head fading out
};

// Crossfade gains at fade position a (0..1) for heads whose audio correlates by b (0..1): the
// gains sum to 1 for fully correlated heads (no bump on a steady tone) and their squares sum to
// 1 for uncorrelated ones (no dip in loudness). Values outside 0..1 and NaN are held inside.
GrainGains equalPowerGains(double a, double b) noexcept;

// Normalised correlation of channel 0 read at positionA + k x stepRate and positionB + k x
// stepRate for k = 0, stride, ... below length, every tap inside the written ring (see
// readRingClamped). In [-1, 1]; 1 when either window is silent, 0 when it is not finite.
double normalisedCorrelation(const float* ring, std::int64_t mask, std::int64_t newestIndex,
                             double positionA, double positionB, double stepRate, int length,
                             int stride) noexcept;

// The STRETCH renderer: two read heads that advance at the grain rate, rate^pitchFollow, and
// take turns. At every grain boundary the idle head moves to the engine's read position, shifted
// to where the audio best matches what the playing head is about to play, and fades in over the
// next grain. The timing follows the read position grain by grain; the pitch follows the rate
// only by the pitch-follow exponent (not at all at 0).
//
// The ring is the engine's: one float array per channel, length mask + 1 (a power of two),
// absolute sample indices. newestIndex is the index of the newest written sample; no head and no
// alignment ever reads past it or more than the ring's length behind it.
class GrainStretcher
{
public:
    // The engine's per-sample frame holds at most this many channels.
    static constexpr int maxChannels = 8;

    // Ready for 48000 Hz and 2 channels.
    GrainStretcher();

    // [not audio thread] A sample rate that is not above 0 or not finite reads as 48000 Hz;
    // channels are held to 1..maxChannels. Sizes the alignment scratch (with the constructor,
    // the only allocation: rendering never allocates), then reset().
    void prepare(double newSampleRate, int newChannels);

    // Puts the heads back to unplaced; pitch follow and active stay.
    void reset() noexcept;

    // [not while rendering] Whether the wide lanes (engine/Lanes.h) run where the processor has
    // them: on by default. Both widths give the same bits; tests compare them.
    void useWideLanes(bool use) noexcept;

    // Clamped to 0..1 (NaN reads as 1: pitch follows, renderer idle). Active where
    // stretchPlaysAt says the renderer plays; a change of active re-arms the heads at the next
    // sample's read position.
    void setPitchFollow(double newPitchFollow) noexcept;

    int getLatencySamples() const noexcept { return grainSamples + searchSamples; }
    int grainLength() const noexcept { return grainSamples; }
    int getSearchLength() const noexcept { return searchSamples; }
    bool isActive() const noexcept { return active; }

    // [audio thread] One engine sample: writes one output sample for each of the first
    // min(channelCount, channels) channels of `out`, read from `ring[channel]`.
    void process(const float* const* ring, std::int64_t mask, std::int64_t newestIndex,
                 double readPosition, double rate, bool nearEnd, float* out,
                 int channelCount) noexcept;

    // [audio thread] count engine samples, as count calls of process render them, each after its
    // input frame is written into the ring: for sample k, input[c][k] goes into ring[c] at index
    // firstIndex + k (for the first min(channelCount, channels) channels), then out[c][k] is
    // rendered with newest index firstIndex + k, read position readPositions[k], rate rates[k],
    // and nearEnd while samplesLeft[k] is below a grain.
    void render(float* const* ring, std::int64_t mask, std::int64_t firstIndex,
                const float* const* input, const double* readPositions, const double* rates,
                const double* samplesLeft, float* const* out, int count, int channelCount) noexcept;

    // [audio thread] Places the idle head at the read position, aligned unless nearEnd (less
    // than a grain left in the cycle: the head must land on the read position itself). process()
    // passes the read position of the next sample, where the placed head first plays.
    void switchGrain(const float* const* ring, std::int64_t mask, std::int64_t newestIndex,
                     double readPosition, bool nearEnd) noexcept;

    // State for displays and tests.
    double getSampleRate() const noexcept { return sampleRate; }
    int getChannels() const noexcept { return channels; }
    double getPitchFollow() const noexcept { return pitchFollow; }
    double getGrainRate() const noexcept { return grainRate; }
    double getCorrelation() const noexcept { return correlation; }
    double getHead(int index) const noexcept { return heads[index & 1]; }
    int getCurrentHead() const noexcept { return current; }
    int getGrainPosition() const noexcept { return position; }
    bool hasStarted() const noexcept { return started; }

private:
    // render for a run of samples inside one grain at pitch follow 0 (a grain rate of 1), with
    // both heads where each moves on by exactly one sample per sample and all their reads lie in
    // the ring's written part and older than every slot the run writes: the reads then need no
    // clamp, and the run's input can be written first. Ends the grain if the run reaches its
    // end. False, with nothing changed, if the heads are not so placed.
    bool renderSteadyRun(float* const* ring, std::int64_t mask, std::int64_t firstIndex,
                         const float* const* input, const double* readPositions,
                         const double* rates, const double* samplesLeft, float* const* out,
                         int count, int channelCount) noexcept;

    // readRingClamped of ring at base + (offset + m x stride) x grain rate, for m < count, into
    // out: the windows that the alignment and the correlation compare.
    void readWindow(const float* ring, std::int64_t mask, std::int64_t newestIndex, double base,
                    int offset, int count, double* out) const noexcept;

    // The shift (in steps of grain rate) from the read position that best matches the playing
    // head's next grain; 0 when no shift keeps the compared window inside the written ring.
    int findAlignment(const float* ring, std::int64_t mask, std::int64_t newestIndex,
                      double playingHead, double readPosition) noexcept;

    double sampleRate = 48000.0;
    int channels = 2;
    bool active = false;
    double pitchFollow = 1.0;
    int grainSamples = 576;       // max(64, 12 ms)
    int searchSamples = 480;      // largest alignment shift: max(32, 10 ms)
    double heads[2] = {0.0, 0.0}; // absolute ring positions
    double grainRate = 1.0;       // advance of both heads per sample
    int current = 0;              // the head fading in during this grain
    int position = 0;             // sample within the grain
    bool started = false;         // the heads have been placed
    double correlation = 1.0;     // of the last switch, 0..1

    // The playing head's next grain as the alignment compares it (every stride-th sample of
    // channel 0): read once per switch instead of once per tried shift.
    std::vector<double> playingWindow;
    std::vector<double> placedWindow;  // the placed head's, for the correlation
    std::vector<double> candidateComb; // every tap the alignment search may read, once
    std::vector<double> combSquares;   // their squares
    std::vector<double> shiftEnergy;   // each tried shift's window energy and cross sum
    std::vector<double> shiftCross;
    bool wideAllowed = true;
    bool wide = false;              // the processor runs the wide lanes, and they are allowed
    std::vector<double> fadeTable;  // the new head's plain fade share at each grain position
    std::vector<double> runScratch; // a run's gains and the taps of one channel's two heads
};
