#pragma once

#include "engine/WarpEngine.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

// Helpers shared by the engine's tests: engines on the heap (the engine is some 60 kB), drawings
// made of equal blocks, and rendering of plain buffers in blocks.
namespace enginetest
{
// Equal blocks of cells, one per value, across the 768 cells.
inline MotionDrawing blockDrawing(std::initializer_list<float> values)
{
    MotionDrawing drawing;
    drawing.gridPending = false;
    const int n = static_cast<int>(values.size());
    int i = 0;
    for (const float v : values)
    {
        for (int c = i * drawingCellCount / n; c < (i + 1) * drawingCellCount / n; ++c)
            drawing.cells[c] = v;
        ++i;
    }
    drawing.notEmpty = std::any_of(std::begin(drawing.cells), std::end(drawing.cells),
                                   [](float c) { return c != 0.0f; });
    return drawing;
}

// A block as the processor sends it in drawn mode, at the free tempo.
inline MotionParams drawnParams(const MotionDrawing& drawing, float amount = 1.0f)
{
    MotionParams p;
    p.mode = MotionSource::drawn;
    p.drawing = drawing;
    p.amount = amount;
    p.hostSync = false;
    p.freeBpm = 120.0f;
    p.shape = 0.35f;
    return p;
}

inline std::unique_ptr<WarpEngine> makeEngine(double sampleRate, int channels,
                                              const MotionParams& params = MotionParams{})
{
    auto engine = std::make_unique<WarpEngine>();
    engine->setBlockSettings(params);
    engine->prepare(sampleRate, channels);
    return engine;
}

// Changes the settings in use as `change` edits a copy of them.
template <typename Change> void changeSettings(WarpEngine& engine, Change&& change)
{
    MotionParams p = engine.blockSettings();
    change(p);
    engine.setBlockSettings(p);
}

// Renders a mono buffer in place in blocks of blockSize samples.
inline void renderMono(WarpEngine& engine, std::vector<float>& samples, int blockSize)
{
    const int total = static_cast<int>(samples.size());
    for (int start = 0; start < total; start += blockSize)
    {
        float* channel = samples.data() + start;
        engine.process(&channel, 1, std::min(blockSize, total - start));
    }
}

// Renders numSamples of silence (mono), in blocks.
inline void renderSilence(WarpEngine& engine, int numSamples, int blockSize = 512)
{
    std::vector<float> silence(static_cast<std::size_t>(numSamples), 0.0f);
    renderMono(engine, silence, blockSize);
}

inline WarpTableSnapshot warpTable(const WarpEngine& engine)
{
    WarpTableSnapshot table;
    readWarpTable(engine, table);
    return table;
}
} // namespace enginetest
