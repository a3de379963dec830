#pragma once

#include "canvas/CanvasRecords.h"
#include "canvas/ConserveMeter.h"
#include "canvas/CycleFlash.h"
#include "canvas/PreviewSimulation.h"
#include "canvas/RushRoomFitter.h"
#include "engine/EngineSnapshots.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

class QuillstreamProcessor;

namespace quill
{
class WheelDepthScaler;

// What the canvas's analysis and its texts read of the canvas they work for: the plot and its
// zoomed view, the grid, the pointer, whether an edit runs, and the layout of the header line and
// the CONSERVE meter. The canvas answers; the parts see nothing else of it.
class CanvasAnalysisView
{
public:
    virtual ~CanvasAnalysisView() = default;

    // The plot in canvas pixels.
    virtual juce::Rectangle<float> plotBounds() const = 0;
    // Cycle position under canvas x through the zoomed view (not clamped).
    virtual double positionFromX(float x) const = 0;
    virtual double getVisibleFraction() const noexcept = 0; // 1/32..1
    virtual int gridStepCount() const = 0;                  // steps per cycle, at most 256
    virtual int getDrawMode() const = 0;                    // a DrawMode

    // Where the pointer last was, and whether the canvas has it in the plot (hovering there, or a
    // stroke, block drag or selection runs).
    virtual juce::Point<float> pointerPosition() const = 0;
    virtual bool isPointerInPlot() const = 0;
    // A stroke, a block drag or a selection rectangle runs.
    virtual bool isPointerBusy() const noexcept = 0;
    // The pointer is on a handle of a valid block.
    virtual bool isPointerOnBlockHandle() const = 0;
    // A stroke or a block drag runs.
    virtual bool isEditRunning() const noexcept = 0;

    // Where the header line may run, and whether the canvas shows its own Grid choice and the
    // zoom outside.
    virtual juce::Rectangle<int> headerArea() const = 0;
    virtual bool isGridChoiceShown() const = 0;
    virtual bool isZoomShownOutside() const = 0;
    // The CONSERVE meter is the compact one (its AUTO chip reads "A"), and the part of it under
    // the pointer.
    virtual bool isMeterCompact() const = 0;
    virtual ConserveMeter::Part hoveredMeterPart() const = 0;
    virtual int canvasWidth() const = 0;
};

// What a drawing canvas works out from the engine's analysis and the drawing: the analysis with
// the processor's limits, the balance of RUSH and DRAG, the drawn runs and how far they are
// reached in play, the heights that rates play at, the rush room the drawing needs and its
// automatic fit, the one cycle simulation the canvas previews, and the cycle-start flash. The
// canvas owns one, ticks it (armCycleFlash, updateRushRoomFit, expirePreview) and paints what
// it answers.
//
// Threads: message thread, except rushRoomFitter().noteGestureEnded, which the host may call on
// any thread.
class CanvasAnalysis
{
public:
    CanvasAnalysis(QuillstreamProcessor& processor, const CanvasAnalysisView& view,
                   const WheelDepthScaler& wheel) noexcept;

    //==============================================================================================
    // Parameters and the engine's analysis

    float parameterValue(const char* parameterId) const; // real value; 0 when missing
    float effectiveAmount() const;                       // MORPH ("amount") limited to 0..1
    bool isAutoOn() const;                               // "rushauto" (AUTO) above 0.5

    // The engine's analysis, with the slow and fast limits carried to its tempo (1..1000 BPM).
    AnalysisSnapshot getAnalysisSnapshot() const;
    // The drawing's steps against the grid, and their values into `values` (768 at most):
    // returns how many.
    int drawnStepCount() const;
    int readDrawnSteps(double* values) const;

    //==============================================================================================
    // Balance

    // (imbalance in -1..1, positive when RUSH is over; anything drawn) of the drawing under the
    // current Jump, tempo and limits: what the CONSERVE meter shows.
    std::pair<double, bool> conserveBalance() const;
    // The same for step values after Jump at a tempo and limits (BPM).
    static std::pair<double, bool> balanceOfSteps(const double* steps, int count, double tempoBpm,
                                                  double slowBpm, double fastBpm) noexcept;

    //==============================================================================================
    // Runs and reach

    // The RUSH and DRAG runs of the drawn steps, in order; runs do not wrap across the cycle's
    // end.
    std::vector<DrawnRun> drawnRuns() const;
    static std::vector<DrawnRun> runsOfSteps(const double* values, int count);
    // The RUSH or DRAG run of drawn steps under the pointer, or none.
    DrawnRun runUnderPointer() const;

    // The cell height (-1..1 at the limits) at which a step plays at this tempo ratio, under the
    // snapshot's tempo and limits; or under the current analysis.
    static double rateToHeight(double rate, const AnalysisSnapshot& snapshot) noexcept;
    double rateToHeight(double rate) const;
    // The heights at which auto-balance plays each drawn step's over side divided by MORPH (0 on
    // the other side), or empty while no auto-balance is at work on this drawing.
    std::vector<float> playedStepHeights() const;
    // 0 without a run or rates, 2 when the pointer lies on drawn height of the run that the
    // simulated rates (rateCount across the cycle) do not reach by more than 2 px, else 1.
    // values: the drawn steps, count of them.
    int reachStatusAt(juce::Point<float> pointer, const DrawnRun& run, const double* values,
                      int count, const double* rates, int rateCount) const;
    // reachStatusAt of the run under the pointer, with the preview's rates.
    int stepReachStatus() const;

    //==============================================================================================
    // Rush room and its automatic fit

    // The rush room (ms, a multiple of 10) that the drawn motion needs, at most the parameter's
    // end (3000).
    int rushRoomNeededMs() const;
    int rushRoomNeededMs(const AnalysisSnapshot& snapshot) const;
    static int rushRoomMsForNeed(double needSamples, double sampleRate, int maxMs) noexcept;
    // The rush room (whole ms) that the motion now playing needs when the set one falls short of
    // it by more than 1 ms; else 0.
    int rushRoomNeededIfShortMs() const;
    // What a click on the rush-room readout sets ("rushheadroom", ms), 0 when nothing.
    int rushRoomClickValue() const;

    // While AUTO is on, every edit and the end of every gesture but Rush room's ask the tick to
    // fit the rush room to the drawing.
    void requestRushRoomRefit();
    // The tick's fit: counts the need and sets the rush room when the fit lands, in the newest
    // undo step.
    void updateRushRoomFit();
    // A fit is pending or about to be asked for: previews use the rush room it is going to set.
    bool isFittingRushRoom() const;
    // A fit was asked for and has not landed yet.
    bool isRefitPending() const noexcept { return rushRoomFit.isPending(); }
    // What the fit is about to set (ms) while it fits a drawn motion's analysis, else -1: the
    // deck's note. Before any audio the analysis is no drawn one and the fit waits.
    int rushRoomFitTargetMs() const;
    // The fit itself: its count, and a request dropped or made without an edit.
    const RushRoomFitter& rushRoomFitter() const noexcept { return rushRoomFit; }
    RushRoomFitter& rushRoomFitter() noexcept { return rushRoomFit; }

    //==============================================================================================
    // The cycle simulation the canvas previews

    // The one cycle simulation of this canvas, refreshed at most once per tick (fitting: with the
    // rush room the fit is going to set).
    const PreviewSimulation& previewSimulation() const;
    // The tick's end: the paint that follows may simulate again.
    void expirePreview() noexcept { preview.expire(); }
    // Copies up to capacity of the preview's step records into steps; returns how many (0 for no
    // steps).
    int previewStepSimulation(StepSimulation* steps, int capacity) const;
    // The preview's played rates across the cycle (maxEnvelopeBins), or empty.
    std::vector<double> previewTrace() const;

    //==============================================================================================
    // The cycle-start flash and the positions in the cycle

    // The tick's flash step: arms the flash at a cycle start that moved the audio while the
    // drawing evens out.
    void armCycleFlash();
    const CycleFlash& cycleFlash() const noexcept { return cycleStartFlash; }
    float cycleFlashLevel() const; // 0..1

    CyclePositions cyclePositions() const;
    static CyclePositions cyclePositionsOf(const AnalysisSnapshot& snapshot) noexcept;

private:
    void setRushRoomInLastUndoStep(int ms);
    double sampleRate() const; // the processor's, or 48 kHz before it has one

    QuillstreamProcessor& processor;
    const CanvasAnalysisView& view;
    const WheelDepthScaler& wheel;

    RushRoomFitter rushRoomFit;
    CycleFlash cycleStartFlash;
    mutable PreviewSimulation preview;
};
} // namespace quill
