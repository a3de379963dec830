#pragma once

#include "canvas/CanvasRecords.h"
#include "engine/MotionModel.h"
#include "processor/DrawingStore.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>

namespace quill
{
// px; a plot lower or narrower than this draws and edits nothing.
constexpr float smallestDrawablePlot = 4.0f;

// What the canvas's editing parts read of the canvas they edit on: the plot and its zoomed view,
// the grid, the draw mode, the pen and the snapping levels. The canvas answers; the parts see
// nothing else of it.
class CanvasEditView
{
public:
    virtual ~CanvasEditView() = default;

    // The plot in canvas pixels.
    virtual juce::Rectangle<float> plotBounds() const = 0;
    // Cycle position under canvas x through the zoomed view (not clamped), and back.
    virtual double positionFromX(float x) const = 0;
    virtual float xFromPosition(double position) const = 0;
    virtual bool isPositionVisible(double position) const = 0;
    virtual int gridStepCount() const = 0; // steps per cycle, at most 256
    virtual int stepAtX(float x) const = 0;
    virtual int getDrawMode() const = 0; // a DrawMode
    virtual int getPenShape() const = 0; // a PenShape
    // The heights of the simple tempo ratios that snapped strokes stick to.
    virtual MagnetLevels buildMagnetLevels() const = 0;
};

// What an editing part tells the canvas it edits on; each call does nothing while unset.
struct CanvasEditCallbacks
{
    // The drawing or the part's marks changed on screen.
    std::function<void()> onRepaint;
    // The pointer's hover is to follow `position` (the part's state changed under it).
    std::function<void(juce::Point<float>)> onPointerMoved;
    // An edit is about to write the cells: a drawing that waits for the grid is fitted to it.
    std::function<void()> onEditBegins;
    // An edit ended with the cells written: the drawing is stored, one undo step.
    std::function<void()> onEditStored;

protected:
    void repaint() const
    {
        if (onRepaint)
            onRepaint();
    }
    void pointerMoved(juce::Point<float> position) const
    {
        if (onPointerMoved)
            onPointerMoved(position);
    }
    void editBegins() const
    {
        if (onEditBegins)
            onEditBegins();
    }
    void editStored() const
    {
        if (onEditStored)
            onEditStored();
    }
};

// The drawing's cells to and from a working array of 768. A store is a write of every cell: held
// to -1..1 and marking the drawing as drawn. (A whole drawing goes back with
// DrawingStore::replace.)
inline void loadDrawingCells(const DrawingStore& drawing, float* cells) noexcept
{
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = drawing.cell(i);
}

inline void storeDrawingCells(DrawingStore& drawing, const float* cells) noexcept
{
    for (int i = 0; i < drawingCellCount; ++i)
        drawing.setCell(i, cells[i]);
}

inline bool drawingCellsEqual(const DrawingStore& drawing, const float* cells) noexcept
{
    for (int i = 0; i < drawingCellCount; ++i)
        if (drawing.cells[static_cast<size_t>(i)].load(std::memory_order_relaxed) != cells[i])
            return false;
    return true;
}
} // namespace quill
