#pragma once

#include "engine/MotionParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

class WarpEngine;

// The motion portrait of a preset and the classes the library shows beside it, made by one
// offline run of a private time-warp engine on the preset's settings. Nothing here is measured
// from live audio, and the processor's own engine is never touched.
//
// Threads: any, but each thread runs on its own engine (see previewEngineForThisThread); the
// library runs every preview on the message thread while it opens.
namespace quill
{
struct PresetPreview
{
    // One value per step of the preset's first cycle: the step's playback-rate deviation from on
    // tempo (0 on tempo, positive faster), MORPH amount included. 2..768 finite values when
    // valid, else empty.
    std::vector<float> portrait;
    juce::String cycleLabel; // the cycle choice text ("1 Bar"); empty for the empty preview
    int intensity = 0;       // 0..4, see intensityForRms; 0 when not valid
    bool valid = false;
    double latencyMs = -1.0; // the latency the settings report, at 48 kHz; -1 when not valid
};

// Intensity classes 0..4, by the portrait's RMS.
inline constexpr std::array<const char*, 5> intensityNames{"GENTLE", "MODERATE", "ACTIVE", "STRONG",
                                                           "EXTREME"};
inline constexpr std::array<double, 4> intensityThresholds{0.1, 0.22, 0.38, 0.6};

// Every offline run renders at this rate, so that latencies compare across hosts.
inline constexpr double previewSampleRate = 48000.0;

// Tempi (BPM) at which a preview is made; outside them a preset gives the empty preview.
inline constexpr double lowestPreviewTempo = 1.0;      // exclusive
inline constexpr double highestPreviewTempo = 10000.0; // inclusive

// How many of the thresholds the RMS reaches (an RMS equal to a threshold reaches it).
int intensityForRms(double rms) noexcept;

// The preview of a published warp table: `rates` holds `count` per-step rate deviations, and the
// settings gave `latencySamples` at previewSampleRate. Fewer than 2 steps keep only the cycle
// label; a value that is not finite gives the empty preview.
PresetPreview previewFromWarpSteps(const juce::String& cycleLabel, const double* rates, int count,
                                   std::int64_t latencySamples);

// The engine that this thread's previews run on: built and prepared (48 kHz, one channel) at its
// first use on the thread, reused by every later run there, destroyed when the thread ends.
// nullptr when it could not be built (out of memory); the next call tries again.
WarpEngine* previewEngineForThisThread();

// The offline run on a copy of `params` at `tempo` (BPM): one sample rendered by a freshly reset
// engine, which starts a cycle and publishes its balanced warp table. The settings the processor
// fixes (fixPlayedSettings) replace the block's own, whatever maximum catch-up it carries, and the
// tempo plays as the host's. The empty preview for a cycle index outside 0..8 or a tempo outside
// (1, 10000].
PresetPreview computePresetPreview(MotionParams params, double tempo);

// Row `index` of the factory table at 120 BPM, the tempo its limits are stated for. The empty
// preview outside 0..109.
PresetPreview previewFromFactoryPreset(int index);

// A user preset file as the processor saved it (see readPresetFileSettings), at the tempo it was
// saved at. The empty preview when the file cannot give one.
PresetPreview previewFromPresetFile(const juce::File& file);

// Latency classes: -1 "Unknown" (no valid latency), 0 "None" (below 1 ms), 1 "Low" (up to
// 150 ms), 2 "Mid" (up to 300 ms), 3 "High" (up to 750 ms), 4 "Very High". Each upper bound
// belongs to its class.
int latencyClass(const PresetPreview& preview) noexcept;
juce::String latencyClassName(const PresetPreview& preview);
// "--" for class -1; else the milliseconds with 2 decimals below 1 ms, 1 decimal from 1 ms,
// followed by " ms".
juce::String latencyText(const PresetPreview& preview);
} // namespace quill
