/*
 * Keeps one cycle of motion cells in atomics and carries them between the canvas, the audio
 * thread's copies and the points text. Single-cell writes, replace and the text parser bring
 * values into range on the way in, and the formatter does so again on the way out. The
 * whole-drawing edits first settle a pending grid fit, then work from a plain local copy of the
 * cells and store the result back. The not-empty flag comes from the cells after a parse or an
 * edit, but from the caller in replace, and a single-cell write just sets it.
 */
#include "processor/DrawingStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float drawnThreshold = 1.0e-6f; // a cell of larger magnitude counts as drawn
constexpr auto relaxed = std::memory_order_relaxed;

// Works on magnitude, so a flat drawing whose zeros became negative zeros through invert still
// counts as empty. parsePoints and transform take the not-empty flag from this.
bool hasDrawnCell(const float* cells)
{
    return std::any_of(cells, cells + drawingCellCount,
                       [](float v) { return std::abs(v) > drawnThreshold; });
}

float clampedCell(float value) noexcept
{
    return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}
} // namespace

DrawingStore::DrawingStore() noexcept
{
    // The array has no initialiser in the class, so this loop sets the zeros that a reader finds
    // before the first drawing arrives.
    for (auto& c : cells)
        c.store(0.0f, relaxed);
}

float DrawingStore::cell(int index) const noexcept
{
    if (index < 0 || index >= drawingCellCount)
        return 0.0f;
    return cells[static_cast<size_t>(index)].load(relaxed);
}

void DrawingStore::setCell(int index, float value) noexcept
{
    if (index < 0 || index >= drawingCellCount)
        return;
    cells[static_cast<size_t>(index)].store(clampedCell(value), relaxed);
    // Set whatever the value, so painting a cell back to 0 still leaves the drawing marked not
    // empty until a parse, an edit, replace or clear sets the flag anew.
    notEmpty.store(true, relaxed);
}

MotionDrawing DrawingStore::get() const noexcept
{
    MotionDrawing drawing;
    copyInto(drawing);
    return drawing;
}

void DrawingStore::copyInto(MotionDrawing& drawing) const noexcept
{
    // Cell-by-cell loads, with the flags last; the relaxed order gives no guarantee that the flags
    // belong to the same moment as the cells.
    for (std::size_t i = 0; i < cells.size(); ++i)
        drawing.cells[i] = cells[i].load(relaxed);
    drawing.notEmpty = notEmpty.load(relaxed);
    drawing.gridPending = gridPending.load(relaxed);
}

void DrawingStore::replace(const MotionDrawing& drawing) noexcept
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i].store(clampedCell(drawing.cells[i]), relaxed);
    // Taken from the caller and not worked out from the cells, so a flat drawing can be put in
    // place as not empty.
    notEmpty.store(drawing.notEmpty, relaxed);
    gridPending.store(drawing.gridPending, relaxed);
}

void DrawingStore::clear() noexcept
{
    for (auto& c : cells)
        c.store(0.0f, relaxed);
    notEmpty.store(false, relaxed);
    // An emptied drawing has no 256-step shape left to fit, so the next edit goes straight to the
    // cells. A newly made store differs: its flag starts out true.
    gridPending.store(false, relaxed);
}

bool DrawingStore::parsePoints(const juce::String& pointsText)
{
    juce::StringArray tokens;
    tokens.addTokens(pointsText, " ", "");
    // Two spaces in a row yield an empty token, which would otherwise count as a 0 and shift the
    // later points along the cycle.
    tokens.removeEmptyStrings(true);
    // Leaves before any store, so an empty or blank text keeps both the old cells and the old
    // not-empty flag.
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

    float resampled[drawingCellCount];
    // Resampled into a local array first, so the live cells go from old to new values without
    // passing through anything half computed. The number of tokens need not match the cell count:
    // 16 numbers describe the cycle as well as 768 do.
    resampleCells(values.data(), static_cast<int>(values.size()), resampled, drawingCellCount);
    for (int i = 0; i < drawingCellCount; ++i)
        cells[static_cast<size_t>(i)].store(resampled[i], relaxed);
    notEmpty.store(hasDrawnCell(resampled), relaxed);
    return true;
}

juce::String DrawingStore::formatPoints() const
{
    // std::to_chars ignores the locale, which a host may have set to a decimal comma, and keeps
    // the sign of a negative zero, so an inverted flat cell reads "-0.0000".
    std::string text;
    // The longest entry is a negative number such as "-0.5000" plus its space, 8 characters, so
    // 768 cells fit in 6144 without the string growing.
    text.reserve(static_cast<size_t>(drawingCellCount) * 8);
    char number[32];
    for (int i = 0; i < drawingCellCount; ++i)
    {
        // Besides keeping NaN and infinity out of the text, the clamp bounds the length of each
        // number to 7 characters, well inside the 32-character buffer.
        const float v = clampedCell(cells[static_cast<size_t>(i)].load(relaxed));
        const auto written =
            std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 4);
        if (i > 0)
            text += ' ';
        // std::to_chars writes no terminating zero, so the end of the number comes from the
        // returned pointer.
        text.append(number, written.ptr);
    }
    return juce::String(text);
}

void DrawingStore::fitPendingGrid(int steps) noexcept
{
    if (!gridPending.load(relaxed))
        return;

    // Keeps n usable as a divisor of the cycle and within stepValues, which holds gridStepCap
    // entries; a step count of 0 is treated as one step for the whole cycle.
    const int n = std::clamp(steps, 1, gridStepCap);
    auto drawing = get();
    drawing.gridPending = true; // read as the 256-step shape it holds
    double stepValues[gridStepCap];
    // Reduces the copy to one value per grid step. Reading from the copy matters because the loop
    // below overwrites the live cells.
    downsampleCells(drawing, n, stepValues);

    for (int i = 0; i < drawingCellCount; ++i)
    {
        // The cell's centre decides its step, which also settles grids that do not divide 768.
        // With n = 5 a step is 153.6 cells wide: cell 153 gives 153.5 / 153.6, step 0, and cell
        // 154 gives 154.5 / 153.6, step 1. With n = 16 cells 0 to 47 share step 0.
        const int k = std::clamp(static_cast<int>((i + 0.5) / drawingCellCount * n), 0, n - 1);
        cells[static_cast<size_t>(i)].store(static_cast<float>(stepValues[k]), relaxed);
    }
    // Cleared once the cells are written, so a second call returns at the top and does not reduce
    // the fitted cells again. The not-empty flag is left alone.
    gridPending.store(false, relaxed);
}

void DrawingStore::transform(int transformCode, int steps) noexcept
{
    // Runs before the cells are read, so the edit acts on the steps of the current grid. It
    // happens for an unknown transform code too.
    fitPendingGrid(steps);

    float old[drawingCellCount];
    // The edits read cells far from the one they write, so the sources must be kept apart from the
    // results: reverse in place, for example, would mirror the first half over the second and lose
    // the latter.
    for (int i = 0; i < drawingCellCount; ++i)
        old[i] = cells[static_cast<size_t>(i)].load(relaxed);

    constexpr int count = drawingCellCount;
    // Whole cells only: 16 steps give 48 cells and 256 steps give 3, while 5 steps give 153, the
    // fraction dropped. One step gives 768, a full turn, so both shifts then leave the drawing as
    // it was.
    const int stepCells = count / std::clamp(steps, 1, gridStepCap);
    float edited[drawingCellCount];
    for (int i = 0; i < count; ++i)
    {
        switch (transformCode)
        {
        case doubleTime:
            // Every second cell is read and the cycle is passed through twice: cells 0 and 384
            // both take old cell 0, and cell 500 takes 1000 - 768 = 232.
            edited[i] = old[(2 * i) % count];
            break;
        case tripleTime:
            // The cycle is passed through three times, so cells 0, 256 and 512 all take old cell
            // 0.
            edited[i] = old[(3 * i) % count];
            break;
        case oneStepEarlier:
            edited[i] = old[(i + stepCells) % count];
            break;
        case oneStepLater:
            // The count is added before the last remainder because C++ keeps the sign of a
            // negative dividend, which would index before the array. With 48-cell steps, cell 0
            // reads (0 - 48 + 768) % 768 = 720.
            edited[i] = old[(i - stepCells % count + count) % count];
            break;
        case reverse:
            edited[i] = old[count - 1 - i];
            break;
        case invert:
            edited[i] = -old[i];
            break;
        default:
            edited[i] = old[i];
            break;
        }
    }

    for (int i = 0; i < count; ++i)
        cells[static_cast<size_t>(i)].store(edited[i], relaxed);
    // Worked out anew because an edit can drop what was drawn: doubleTime reads even cells only,
    // so a single drawn odd cell disappears and the drawing becomes empty.
    notEmpty.store(hasDrawnCell(edited), relaxed);
}
