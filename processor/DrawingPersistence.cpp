// The drawing and its place in the state tree: the "paint" child with its points text, the fit of
// a grid-pending drawing to the current grid, whole-drawing edits and single-cell access.
//
// The cells and both flags are atomics that the canvas writes in place on the message thread
// while the audio thread copies them every block; only the state tree needs stateLock.

#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float drawnThreshold = 1.0e-6f; // a cell of larger magnitude counts as drawn
constexpr int gridStepCap = 256;          // the finest grid a drawing is fitted to

bool hasDrawnCell(const float* cells)
{
    return std::any_of(cells, cells + drawingCellCount,
                       [](float v) { return std::abs(v) > drawnThreshold; });
}

// A choice parameter's raw value as an index in 0..last: truncated, as the audio path reads it.
int choiceIndex(float raw, int last)
{
    return std::isfinite(raw) ? static_cast<int>(std::clamp(raw, 0.0f, static_cast<float>(last)))
                              : 0;
}
} // namespace

int QuillstreamProcessor::currentGridSteps() const noexcept
{
    return stepsPerCycle(
        choiceIndex(cycleValue->load(std::memory_order_relaxed), cycleChoiceCount - 1),
        choiceIndex(holdValue->load(std::memory_order_relaxed), gridChoiceCount - 1), gridStepCap);
}

void QuillstreamProcessor::readDrawingFromState()
{
    const juce::ScopedLock lock(stateLock);
    const auto paint = apvts.state.getChildWithName(paintKey);
    if (!paint.isValid())
    {
        for (auto& cell : paintCells)
            cell.store(0.0f, std::memory_order_relaxed);
        paintNotEmpty.store(false, std::memory_order_relaxed);
        paintGridPending.store(false, std::memory_order_relaxed);
        return;
    }

    // Empty points leave the cells as they were.
    parseDrawingPoints(paint.getProperty(pointsKey).toString());
    paintGridPending.store(!static_cast<bool>(paint.getProperty(asDrawnKey, false)),
                           std::memory_order_relaxed);
}

void QuillstreamProcessor::writeDrawingToState()
{
    {
        const juce::ScopedLock lock(stateLock);
        presetCheckPending.store(true, std::memory_order_relaxed);

        auto paint = apvts.state.getOrCreateChildWithName(paintKey, nullptr);
        paint.setProperty(pointsKey, formatDrawingPoints(), nullptr);
        if (paintGridPending.load(std::memory_order_relaxed))
            paint.removeProperty(asDrawnKey, nullptr);
        else
            paint.setProperty(asDrawnKey, true, nullptr);
    }
    requestUndoCommit();
}

bool QuillstreamProcessor::parseDrawingPoints(const juce::String& pointsText)
{
    juce::StringArray tokens;
    tokens.addTokens(pointsText, " ", "");
    tokens.removeEmptyStrings(true);
    if (tokens.isEmpty())
        return false;

    // The leading number of each token ("0.5x" is 0.5, a word is 0). Read in double precision:
    // "1e99" must clamp, not overflow a float.
    std::vector<float> values;
    values.reserve(static_cast<size_t>(tokens.size()));
    for (const auto& token : tokens)
    {
        const double v = token.getDoubleValue();
        values.push_back(std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f);
    }

    float cells[drawingCellCount];
    resampleCells(values.data(), static_cast<int>(values.size()), cells, drawingCellCount);
    for (int i = 0; i < drawingCellCount; ++i)
        paintCells[static_cast<size_t>(i)].store(cells[i], std::memory_order_relaxed);
    paintNotEmpty.store(hasDrawnCell(cells), std::memory_order_relaxed);
    return true;
}

juce::String QuillstreamProcessor::formatDrawingPoints() const
{
    // std::to_chars ignores the locale, which a host may have set to a decimal comma, and keeps
    // the sign of a negative zero, so an inverted flat cell reads "-0.0000".
    std::string text;
    text.reserve(static_cast<size_t>(drawingCellCount) * 8);
    char number[32];
    for (int i = 0; i < drawingCellCount; ++i)
    {
        float v = paintCells[static_cast<size_t>(i)].load(std::memory_order_relaxed);
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        const auto written =
            std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 4);
        if (i > 0)
            text += ' ';
        text.append(number, written.ptr);
    }
    return juce::String(text);
}

void QuillstreamProcessor::applyPendingGrid()
{
    if (!paintGridPending.load(std::memory_order_relaxed))
        return;

    const int n = currentGridSteps();
    auto drawing = getDrawing();
    drawing.gridPending = true; // read as the 256-step shape it holds
    double steps[gridStepCap];
    downsampleCells(drawing, n, steps);

    for (int i = 0; i < drawingCellCount; ++i)
    {
        const int k = std::clamp(static_cast<int>((i + 0.5) / drawingCellCount * n), 0, n - 1);
        paintCells[static_cast<size_t>(i)].store(static_cast<float>(steps[k]),
                                                 std::memory_order_relaxed);
    }
    paintGridPending.store(false, std::memory_order_relaxed);
}

void QuillstreamProcessor::transformDrawing(int transformCode)
{
    applyPendingGrid();

    float old[drawingCellCount];
    for (int i = 0; i < drawingCellCount; ++i)
        old[i] = paintCells[static_cast<size_t>(i)].load(std::memory_order_relaxed);

    constexpr int count = drawingCellCount;
    const int stepCells = count / currentGridSteps();
    float cells[drawingCellCount];
    for (int i = 0; i < count; ++i)
    {
        switch (transformCode)
        {
        case doubleTime:
            cells[i] = old[(2 * i) % count];
            break;
        case tripleTime:
            cells[i] = old[(3 * i) % count];
            break;
        case oneStepEarlier:
            cells[i] = old[(i + stepCells) % count];
            break;
        case oneStepLater:
            cells[i] = old[(i - stepCells % count + count) % count];
            break;
        case reverse:
            cells[i] = old[count - 1 - i];
            break;
        case invert:
            cells[i] = -old[i];
            break;
        default:
            cells[i] = old[i];
            break;
        }
    }

    for (int i = 0; i < count; ++i)
        paintCells[static_cast<size_t>(i)].store(cells[i], std::memory_order_relaxed);
    paintNotEmpty.store(hasDrawnCell(cells), std::memory_order_relaxed);
    writeDrawingToState();
}

MotionDrawing QuillstreamProcessor::getDrawing() const
{
    MotionDrawing drawing;
    drawing.notEmpty = paintNotEmpty.load(std::memory_order_relaxed);
    for (int i = 0; i < drawingCellCount; ++i)
        drawing.cells[i] = paintCells[static_cast<size_t>(i)].load(std::memory_order_relaxed);
    drawing.gridPending = paintGridPending.load(std::memory_order_relaxed);
    return drawing;
}

void QuillstreamProcessor::clearDrawing()
{
    for (auto& cell : paintCells)
        cell.store(0.0f, std::memory_order_relaxed);
    paintNotEmpty.store(false, std::memory_order_relaxed);
    paintGridPending.store(false, std::memory_order_relaxed);
    writeDrawingToState();
}

float QuillstreamProcessor::getPaintCell(int index) const
{
    if (index < 0 || index >= drawingCellCount)
        return 0.0f;
    return paintCells[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

void QuillstreamProcessor::setPaintCell(int index, float value)
{
    if (index < 0 || index >= drawingCellCount)
        return;
    paintCells[static_cast<size_t>(index)].store(
        std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f, std::memory_order_relaxed);
    paintNotEmpty.store(true, std::memory_order_relaxed);
}
