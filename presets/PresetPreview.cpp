#include "presets/PresetPreview.h"

#include "engine/WarpEngine.h"
#include "presets/PresetFileReader.h"
#include "processor/BlockSettings.h"
#include "processor/FactoryPresets.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserFiles.h"

#include <cmath>
#include <memory>
#include <new>

namespace quill
{
namespace
{
// The beat position the run starts at: the latency in quarter-note beats at the tempo, plus twice
// the cycle length in bars, added as if it were beats (a 4/4 bar adds 2). The freshly reset engine
// starts a cycle on the first sample wherever the position stands; the number is kept as it is so
// that every portrait comes from the same point of the cycle count.
double previewStartPosition(std::int64_t latencySamples, double tempo, int cycleIndex) noexcept
{
    const double latencyBeats =
        static_cast<double>(latencySamples) * tempo / (60.0 * previewSampleRate);
    return latencyBeats + 2.0 * cycleBars[cycleIndex];
}
} // namespace

int intensityForRms(double rms) noexcept
{
    int reached = 0;
    for (const double threshold : intensityThresholds)
        if (rms >= threshold)
            ++reached;
    return reached;
}

PresetPreview previewFromWarpSteps(const juce::String& cycleLabel, const double* rates, int count,
                                   std::int64_t latencySamples)
{
    PresetPreview preview;
    preview.cycleLabel = cycleLabel;
    if (rates == nullptr || count < 2)
        return preview;

    preview.portrait.reserve(static_cast<std::size_t>(count));
    double sumOfSquares = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto value = static_cast<float>(rates[i]);
        if (!std::isfinite(value))
            return {};
        preview.portrait.push_back(value);
        sumOfSquares += static_cast<double>(value) * static_cast<double>(value);
    }

    preview.intensity = intensityForRms(std::sqrt(sumOfSquares / count));
    preview.valid = true;
    preview.latencyMs = static_cast<double>(latencySamples) * 1000.0 / previewSampleRate;
    return preview;
}

WarpEngine* previewEngineForThisThread()
{
    // A thread_local owner: built on the thread's first preview, destroyed at the thread's end.
    // Only a fully prepared engine is kept, so a failed build is tried again next time.
    thread_local std::unique_ptr<WarpEngine> engine;
    if (engine == nullptr)
    {
        try
        {
            auto fresh = std::make_unique<WarpEngine>();
            fresh->prepare(previewSampleRate, 1);
            engine = std::move(fresh);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr; // a 30-second ring that cannot be had: no portraits, no failure
        }
    }
    return engine.get();
}

PresetPreview computePresetPreview(MotionParams params, double tempo)
{
    if (params.cycle < 0 || params.cycle >= cycleChoiceCount || !std::isfinite(tempo) ||
        tempo <= lowestPreviewTempo || tempo > highestPreviewTempo)
        return {};

    const juce::String cycleLabel = cycleChoices[params.cycle];

    // As the processor plays it, whatever the preset carries, at the tempo as the host's.
    fixPlayedSettings(params, tempo);
    params.hostSync = true;

    WarpEngine* engine = previewEngineForThisThread();
    if (engine == nullptr)
        return {};

    // Reset first: the single sample then starts a new cycle at once, takes the MORPH amount
    // without smoothing and builds that cycle's map without a glide.
    engine->reset();
    engine->setBlockSettings(params);
    const std::int64_t latencySamples = engine->getLatencySamplesFor(params);

    TransportInfo transport;
    transport.valid = true;
    transport.playing = true;
    transport.bpm = tempo;
    transport.numerator = 4;
    transport.denominator = 4;
    transport.ppq = previewStartPosition(latencySamples, tempo, params.cycle);
    engine->syncTransport(transport);

    float sample = 0.0f;
    float* channels[] = {&sample};
    engine->process(channels, 1, 1);

    double rates[drawingCellCount] = {};
    const int count = copyWarpSteps(*engine, rates, nullptr, drawingCellCount);
    return previewFromWarpSteps(cycleLabel, rates, count, latencySamples);
}

PresetPreview previewFromFactoryPreset(int index)
{
    if (index < 0 || index >= factoryPresetCount)
        return {};
    const auto& row = factoryPresets[static_cast<std::size_t>(index)];
    return computePresetPreview(applyFactoryPresetRow(row, factoryPresetTempoBpm),
                                factoryPresetTempoBpm);
}

PresetPreview previewFromPresetFile(const juce::File& file)
{
    // Bounded: a regular file of at most 1 MiB holding one whole document, or nothing.
    const auto document = readUserXmlFile(file);
    if (document == nullptr)
        return {};

    MotionParams params;
    double tempo = factoryPresetTempoBpm;
    if (!readPresetFileSettings(*document, params, tempo))
        return {};
    return computePresetPreview(params, tempo);
}

int latencyClass(const PresetPreview& preview) noexcept
{
    const double ms = preview.latencyMs;
    if (!preview.valid || !std::isfinite(ms) || ms < 0.0)
        return -1;
    if (ms < 1.0)
        return 0;
    if (ms <= 150.0)
        return 1;
    if (ms <= 300.0)
        return 2;
    if (ms <= 750.0)
        return 3;
    return 4;
}

juce::String latencyClassName(const PresetPreview& preview)
{
    static constexpr const char* names[] = {"None", "Low", "Mid", "High", "Very High"};
    const int latency = latencyClass(preview);
    return latency < 0 ? juce::String("Unknown") : juce::String(names[latency]);
}

juce::String latencyText(const PresetPreview& preview)
{
    if (latencyClass(preview) < 0)
        return "--";
    const int decimals = preview.latencyMs < 1.0 ? 2 : 1;
    return juce::String(preview.latencyMs, decimals) + " ms";
}
} // namespace quill
