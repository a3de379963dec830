#pragma once

#include "canvas/CanvasAnalysis.h"
#include "canvas/CanvasAnalysisTexts.h"
#include "canvas/CanvasBlockEditor.h"
#include "canvas/CanvasButtons.h"
#include "canvas/CanvasEditMenu.h"
#include "canvas/CanvasEditView.h"
#include "canvas/CanvasPaintTexts.h"
#include "canvas/CanvasPainter.h"
#include "canvas/CanvasRecords.h"
#include "canvas/CanvasStrokeEditor.h"
#include "canvas/CanvasWheelEditor.h"
#include "canvas/ConserveMeter.h"
#include "canvas/CycleView.h"
#include "canvas/GridLink.h"
#include "canvas/MorphBar.h"
#include "canvas/RushRoomFitter.h"
#include "canvas/StepCard.h"
#include "canvas/StepExplanations.h"
#include "engine/EngineSnapshots.h"
#include "engine/MotionModel.h"
#include "processor/OpenEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QuillstreamProcessor;

// The component on which the user draws and edits the motion: a plot of the 768 cells of one
// cycle (RUSH up, DRAG down) with a toolbar row along its top (draw mode, DRAW, three pens, EDIT,
// the CONSERVE meter) and the MORPH bar beside the plot. The control deck and the large drawing
// window each own one, on the same drawing; the draw mode and the pen live in the processor's
// state tree, so the two agree.
//
// The canvas is the assembly: its children, its layout, its editor settings, the pointer and the
// keys, and its 33 ms tick. The jobs behind it are parts of their own, which it owns by value:
// the edits of the drawing (CanvasStrokeEditor for strokes and pens, CanvasBlockEditor for the
// block, CanvasWheelEditor for the wheel's depth scaling of a run), which write the processor's
// cells in place and see the canvas only through CanvasEditView; the analysis (CanvasAnalysis:
// balance, runs and reach, the rush room and its fit, the previewed simulation, the cycle-start
// flash) and the texts it yields (CanvasAnalysisTexts), which see it through CanvasAnalysisView;
// the EDIT menu's contents (editMenu); and CanvasPainter, which paints the PaintFrame the canvas
// works out. Several members below forward to these parts.
//
// The class is written in four files: PaintCanvas.cpp (construction, editor settings, layout and
// geometry, the tick), PaintCanvasPointer.cpp (the pointer's handlers, its hover, the wheel, zoom
// and scroll), PaintCanvasEdits.cpp (the parts' callbacks, the block, the keys and the EDIT menu)
// and PaintCanvasPainting.cpp (paint and the frame it draws).
//
// Threads: message thread, except parameterValueChanged and parameterGestureChanged, which the
// host may call on any thread; they touch only the rush-room fit's atomic gesture mark.
class PaintCanvas : public juce::Component,
                    public juce::SettableTooltipClient,
                    public juce::Timer,
                    public juce::AudioProcessorParameter::Listener,
                    private OpenEdits::Holder,
                    private quill::CanvasEditView,
                    private quill::CanvasAnalysisView
{
public:
    // Registers with the processor's open edits, so that every undo and redo finishes the
    // canvas's wheel edits first.
    explicit PaintCanvas(QuillstreamProcessor& processor);
    // Commits a pending wheel scaling, then stops listening to the parameters.
    ~PaintCanvas() override;

    //==============================================================================================
    // Component

    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify(const juce::MouseEvent&, float scaleFactor) override;
    void paint(juce::Graphics&) override;
    // True when the canvas used the key; a plain Esc with nothing to cancel or drop is not used,
    // so that the owner may act on it.
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    //==============================================================================================
    // Editor settings in the state tree, shared by every canvas of the processor

    // A DrawMode; the legacy "editorSnap" decides when "editorDraw" is unusable.
    int getDrawMode() const override;
    void setDrawMode(int mode);       // stores it and shows it on the buttons; no repaint
    int getPenShape() const override; // a PenShape; anything else reads as the pencil
    void setPenShape(int pen);        // stores it, shows it, forgets the last pen stroke, repaints

    //==============================================================================================
    // Switches of the large drawing window, each switched on once

    void useModeRow();       // three mode buttons in place of the cycling one
    void showLowerStrip();   // the plot leaves 36 px free under it
    void showGridControls(); // the canvas's own Grid combo and T toggle, linked to "hold"
    // The control deck's switch: its header has no room for the zoom, which the deck shows in
    // the canvas's title row; the header then names the grid alone.
    void showZoomOutside();

    //==============================================================================================
    // Geometry and view

    // The plot in canvas pixels: (48, 46, W - 76, H - 82), 36 px lower with the lower strip.
    juce::Rectangle<float> plotBounds() const override;
    // The lower strip under the plot, or empty without it.
    juce::Rectangle<float> lowerStripBounds() const;
    // The rush-room readout under the plot's right end.
    juce::Rectangle<float> rushRoomReadoutBounds() const;
    // Where the header line may run along the top: from the left (right of the canvas's own
    // Grid choice when shown) to the CONSERVE meter.
    juce::Rectangle<int> headerArea() const override;

    // The zoomed view: the part of the cycle in view, 1/32..1 (1: not zoomed), and where it starts.
    double getVisibleFraction() const noexcept override { return view.fraction(); }
    const quill::CycleView& cycleView() const noexcept { return view; }
    // Zooms by `factor` (above 1 zooms in), keeping the cycle position `position` where it is
    // on the plot.
    void zoomAround(double position, double factor);
    // Moves the zoomed view by `delta` of the cycle, within the cycle.
    void scrollView(double delta);

    // Cycle position under canvas x through the zoomed view (not clamped), and back.
    double positionFromX(float x) const override;
    float xFromPosition(double position) const override;

    int gridStepCount() const override;  // steps per cycle of "cycle" and "hold", at most 256
    int stepAtX(float x) const override; // grid step under canvas x
    static int stepOfCell(int cell, int steps) noexcept;
    // The bar, beat and step lines of one cycle, sorted by position.
    static std::vector<GridMark> gridMarks(int stepCount, double cycleLengthBars, int beatsPerBar);

    // Stores the hovered drawn step (-1 for none) and reports a change through
    // onHoveredStepChanged.
    void setHoveredStep(int step);
    // Called with the drawn step under the pointer (-1 for none) each time it changes.
    std::function<void(int)> onHoveredStepChanged;

    //==============================================================================================
    // The parts

    const quill::CanvasAnalysis& analysis() const noexcept { return analysisPart; }
    quill::CanvasAnalysis& analysis() noexcept { return analysisPart; }
    const quill::CanvasAnalysisTexts& analysisTexts() const noexcept { return texts; }
    const quill::CanvasStrokeEditor& strokeEditor() const noexcept { return strokes; }
    const quill::CanvasBlockEditor& blockEditor() const noexcept { return blocks; }
    quill::CanvasBlockEditor& blockEditor() noexcept { return blocks; }
    const quill::CanvasWheelEditor& wheelEditor() const noexcept { return wheel; }
    // What draws the canvas: its count of kept-layer renders, and a way to make them stale.
    const quill::CanvasPainter& painter() const noexcept { return canvasPainter; }
    quill::CanvasPainter& painter() noexcept { return canvasPainter; }

    //==============================================================================================
    // The engine's analysis and the rush room (CanvasAnalysis)

    // The engine's analysis, with the slow and fast limits carried to its tempo (1..1000 BPM).
    AnalysisSnapshot getAnalysisSnapshot() const { return analysisPart.getAnalysisSnapshot(); }
    // (imbalance in -1..1, positive when RUSH is over; anything drawn) of the drawing under the
    // current Jump, tempo and limits: what the CONSERVE meter shows.
    std::pair<double, bool> conserveBalance() const { return analysisPart.conserveBalance(); }
    int drawnStepCount() const { return analysisPart.drawnStepCount(); } // against the grid
    // The RUSH or DRAG run of drawn steps under the pointer, or none.
    DrawnRun runUnderPointer() const { return analysisPart.runUnderPointer(); }
    // 0 no run under the pointer, 2 the point under the pointer does not play, else 1.
    int stepReachStatus() const { return analysisPart.stepReachStatus(); }
    // The previewed simulation's played rates across the cycle, or empty.
    std::vector<double> previewTrace() const { return analysisPart.previewTrace(); }
    float cycleFlashLevel() const { return analysisPart.cycleFlashLevel(); } // 0..1

    // The rush room (ms, a multiple of 10) that the drawn motion needs, at most the parameter's
    // end (3000).
    int rushRoomNeededMs() const { return analysisPart.rushRoomNeededMs(); }
    // The rush room (whole ms) that the motion now playing needs when the set one falls short of
    // it by more than 1 ms; else 0.
    int rushRoomNeededIfShortMs() const { return analysisPart.rushRoomNeededIfShortMs(); }
    // What a click on the rush-room readout sets ("rushheadroom", ms), 0 when nothing.
    int rushRoomClickValue() const { return analysisPart.rushRoomClickValue(); }
    // While AUTO is on, every edit and the end of every gesture but Rush room's ask the timer to
    // fit the rush room to the drawing.
    void requestRushRoomRefit() { analysisPart.requestRushRoomRefit(); }
    void updateRushRoomFit() { analysisPart.updateRushRoomFit(); }
    // A fit was asked for and has not landed yet.
    bool isRefitPending() const noexcept { return analysisPart.isRefitPending(); }
    // The fit itself: its count, and a request dropped or made without an edit.
    const quill::RushRoomFitter& rushRoomFitter() const noexcept
    {
        return analysisPart.rushRoomFitter();
    }
    quill::RushRoomFitter& rushRoomFitter() noexcept { return analysisPart.rushRoomFitter(); }

    //==============================================================================================
    // Explanations and status texts (CanvasAnalysisTexts)

    StepExplanation explainStep() const { return texts.explainStep(); }
    juce::String morphRangeHint() const { return texts.morphRangeHint(); }
    // Where the MORPH hint goes, writing the text to show into `text` when given.
    juce::Rectangle<float> morphHintBounds(juce::String* text,
                                           const StepExplanation* explanation) const
    {
        return texts.morphHintBounds(text, explanation);
    }
    juce::String oneSidedHint() const { return texts.oneSidedHint(); }

    // The texts that the plot and its header show as the canvas stands, with their boxes (the
    // header line, the step card, the MORPH hint and the one-sided hint); paint draws exactly
    // these.
    using PlotTexts = quill::PlotTexts;
    PlotTexts plotTexts() const { return texts.plotTexts(); }

    juce::String limitStatus() const { return texts.limitStatus(); }
    juce::TextLayout layoutBalanceText(float width) const { return texts.layoutBalanceText(width); }
    juce::Rectangle<float> balanceCardBounds() const { return texts.balanceCardBounds(); }

    //==============================================================================================
    // Editing: strokes, blocks and the wheel write the processor's cells in place while the
    // pointer moves, so the audio follows; the end of each stroke, block drag, block edit or wheel
    // scaling stores the drawing in the state, one undo step.

    // A stroke or a block drag runs: the drawing changes under the pointer and is not yet stored.
    bool isEditRunning() const noexcept override
    {
        return strokes.isActive() || blocks.isDragging();
    }
    // What the interaction hint depends on, as the canvas stands: what the pointer does (stroke,
    // block drag and its handle, selection rectangle), the block, the pen and the view.
    quill::InteractionState interactionState() const;
    // The magnet levels of the current tempo and limits: the heights of the simple tempo ratios
    // that snapped strokes stick to (STEPS and RAMPS), in ratio order.
    MagnetLevels buildMagnetLevels() const override;
    // Ends any stroke, selection or block drag and empties the drawing as one undo step.
    void clearDrawing();
    // Commits a wheel depth scaling that awaits its commit (one undo step).
    void commitRunScale() { wheel.commit(); }

    // The block: the units of the draw mode between two x positions of the rectangle (narrower
    // than 3 px, widened by 4 px each side); or the whole drawing (not while an edit runs).
    void selectRange(juce::Rectangle<float> area);
    void selectAll();
    // No block, no selection rectangle, no block drag; repaints.
    void clearSelection();
    bool hasValidBlock() const; // a block exists and still belongs to the drawing
    bool isAllSelected() const; // a valid block covers the whole cycle
    bool hasTimeEdges() const;  // STEPS, or a block of more than one unit
    // The block's box in canvas pixels (empty without a valid block), and its 20 x 20 move grip.
    juce::Rectangle<float> blockBounds() const;
    juce::Rectangle<float> moveGripBounds() const;
    // Block edits, each one undo step; false, changing nothing, without a valid block or while a
    // stroke or block drag runs. A BlockTransform; pixels of plot height, upwards positive.
    bool transformBlock(int kind);
    bool deleteBlock();
    bool nudgeBlock(float pixels);

    //==============================================================================================
    // The EDIT menu (editMenu): the menu reaches the drawing only through the whole-drawing edits
    // of the processor and the block edits above.

    // Performs an editMenu::Item on the drawing as it is now; 0 (dismissed) and other ids do
    // nothing.
    void applyEditMenuResult(int id);
    // Shows the EDIT menu as it opens, with its options, and calls `onResult` with the item
    // chosen while this canvas exists; by default as a pop-up menu. Tests put their own here to
    // see the menu without a display.
    std::function<void(juce::PopupMenu&, const juce::PopupMenu::Options&,
                       std::function<void(int)> onResult)>
        presentEditMenu;

private:
    //==============================================================================================
    // The view, layout and geometry (PaintCanvas.cpp)

    // Width of the toolbar group at the right end of the top row.
    int toolbarWidth() const;
    // compactMeterWidth or 256: what the toolbar row leaves the CONSERVE meter.
    int conserveMeterWidth() const;
    static constexpr int compactMeterWidth = 72;
    // The panel the canvas draws: its bounds inside a rim of 2 px.
    juce::Rectangle<float> panelArea() const;
    bool isPositionVisible(double position) const override;
    int drawnStepAtX(float x) const;

    //==============================================================================================
    // The tick and the parameters (PaintCanvas.cpp)

    void timerCallback() override;
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;
    // The tick's pieces, in the order the tick runs them.
    void followStoredDrawMode();
    void followStoredPen();
    void updateConserveMeter();

    //==============================================================================================
    // The pointer (PaintCanvasPointer.cpp)

    void updateHover(juce::Point<float> position);
    // The hover where the pointer last was, after a part took back what ran.
    void updateHoverAfterCancel();
    void setRushRoomFromReadout();
    // The plain wheel over a run of the drawing: its depth scaling, or the parent's wheel.
    void scaleRunUnderPointer(const juce::MouseEvent& e, const juce::MouseWheelDetails& raw,
                              float notches);
    // A stroke, a block drag or a selection rectangle runs.
    bool isPointerBusy() const noexcept override;

    //==============================================================================================
    // The edits (PaintCanvasEdits.cpp)

    // The parts' callbacks to the canvas.
    void wireEditors();
    // The end of every edit that wrote the cells: the drawing to the state, one undo step, and
    // the rush room's refit.
    void storeEdit();
    // Abandons a running stroke, or block drag: the drawing as it was before the press (the block
    // where it was); nothing is stored. Nothing without one.
    void cancelStroke();
    void cancelBlockDrag();
    // The BlockHandle under a point: the grip first, then the time edges, the height edges and
    // the inside; noHandle without a valid block.
    int hitTestBlock(juce::Point<float> point) const;
    // Opens the EDIT menu at the pointer (atMouse) or under the EDIT button.
    void showEditMenu(bool atMouse, juce::Point<int> screenPosition);
    // What applyEditMenuResult is called through: nothing once this canvas is gone.
    std::function<void(int)> editMenuCallback();
    // What undo and redo (from any key, button or menu) ask first: a scaling awaiting its commit
    // and the MORPH bar's wheel gesture end at once, each one step.
    void finishOpenEdits() override;

    //==============================================================================================
    // Painting: paint works out what the canvas shows in a PaintFrame (PaintCanvasPainting.cpp)
    // and hands it to the canvas's CanvasPainter, which draws it and keeps the layers that stand
    // still in device pixels.

    void preparePaintFrame(quill::PaintFrame& frame) const;
    // The drawing scene, what plays and the run under the pointer.
    void prepareDrawingScene(quill::PaintFrame& frame, const AnalysisSnapshot& snapshot) const;
    // The RAMPS points, the block and the selection rectangle.
    void preparePointerLayers(quill::PaintFrame& frame) const;
    // The texts, readouts, lanes, legend and balance card.
    void prepareTexts(quill::PaintFrame& frame, const AnalysisSnapshot& snapshot) const;
    // The MORPH band is active: the bar is under the pointer, dragged, or its wheel gesture runs.
    bool isMorphBarActive() const;

    //==============================================================================================
    // What the analysis and its texts read of the canvas, besides the geometry above

    juce::Point<float> pointerPosition() const override { return lastMouse; }
    bool isPointerInPlot() const override { return hoverInPlot; }
    bool isPointerOnBlockHandle() const override;
    bool isGridChoiceShown() const override { return gridCombo.isVisible(); }
    bool isZoomShownOutside() const override { return zoomShownOutside; }
    bool isMeterCompact() const override { return conserveMeterWidth() == compactMeterWidth; }
    quill::ConserveMeter::Part hoveredMeterPart() const override { return meterPartHovered; }
    int canvasWidth() const override { return getWidth(); }

    //==============================================================================================
    // Members, in the order the canvas's parts rely on

    std::vector<juce::AudioProcessorParameter*> listenedParameters;
    QuillstreamProcessor& processor;

    quill::ModeButton cycleModeButton{"STEPS"};
    std::array<quill::ModeButton, 3> modeButtons;
    bool modeRowShown = false;
    juce::TextButton drawButton{"DRAW"};
    juce::TextButton editButton{"EDIT"};
    juce::ComboBox gridCombo;
    juce::ToggleButton tripletToggle{"T"};
    std::unique_ptr<quill::GridLink> gridLink; // after the widgets it links: destroyed first
    quill::ConserveMeter conserveMeter;
    quill::MorphBar morphBar;
    bool lowerStripShown = false;
    bool zoomShownOutside = false;

    quill::ConserveMeter::Part meterPartHovered = quill::ConserveMeter::Part::none;
    std::array<quill::PenShapeButton, 3> penButtons{
        {{0, "Straight pen"}, {1, "Arc pen"}, {2, "S pen"}}};

    // The stroke, the block and the wheel's scaling, on the processor's drawing.
    quill::CanvasStrokeEditor strokes;
    quill::CanvasBlockEditor blocks;
    quill::CanvasWheelEditor wheel;

    // The pointer.
    bool hoverInPlot = false; // in the plot, or a stroke, block drag or selection runs
    juce::Point<float> lastMouse;
    int hoveredStep = -1; // drawn step under the pointer

    // The zoomed view: the cycle position at the plot's left edge and the part of the cycle shown.
    quill::CycleView view;

    // The analysis (the rush-room fit, the previewed simulation and the cycle-start flash among
    // it) and its texts, after what they read.
    quill::CanvasAnalysis analysisPart;
    quill::CanvasAnalysisTexts texts;

    quill::CanvasPainter canvasPainter;
    // What the last paint of the whole canvas showed, with the playhead where the last tick moved
    // it: the tick repaints only when the canvas would now show something else, and a paint of a
    // part paints it from here.
    quill::PaintFrame paintedFrame;

    friend struct PaintCanvasTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PaintCanvas)
};
