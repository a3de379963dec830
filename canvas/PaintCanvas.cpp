// PaintCanvas: construction, layout, the editor settings in the state tree, the view geometry and
// the tick.

#include "canvas/PaintCanvas.h"

#include "canvas/StrokeCells.h"
#include "look/ComponentProperties.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace
{
constexpr int canvasTimerIntervalMs = 33;
constexpr int gridStepCap = 256;

// Plot geometry: the toolbar row above it, the MORPH bar's column to its right.
constexpr float plotLeft = 48.0f;
constexpr float plotTop = 46.0f;
constexpr int plotWidthMargin = 76;
constexpr int plotHeightMargin = 82;
constexpr int lowerStripHeight = 36;

// The toolbar row.
constexpr int fullMeterWidth = 256;
constexpr int narrowestFullMeterCanvas = 620;
constexpr int leastMeterRoomWithGrid = 150;

const char* const modeNames[] = {"STEPS", "RAMPS", "FREE"};

juce::String modeName(int mode)
{
    return modeNames[mode == stepsMode || mode == rampsMode ? mode : freeMode];
}

// A stored setting as a whole number in first..last, or nothing when it is not one.
std::optional<int> storedChoice(const juce::var& value, int first, int last)
{
    const double number = value;
    if (!std::isfinite(number) || number < first - 1.0 || number >= last + 1.0)
        return std::nullopt;
    const int whole = static_cast<int>(number);
    if (whole < first || whole > last)
        return std::nullopt;
    return whole;
}

// A choice parameter's raw value as an index, truncated as the audio path reads it.
int choiceIndex(float raw, int last)
{
    return std::isfinite(raw) ? static_cast<int>(std::clamp(raw, 0.0f, static_cast<float>(last)))
                              : 0;
}

const char* const canvasHelp =
    "Drag a step up for faster playback (rush) or down for slower playback (drag). Double-click "
    "a step to flatten it. Shift temporarily changes grid snapping. Escape cancels a stroke. "
    "Ctrl-drag across the drawing to select a block: drag the arrow in its centre to move it, "
    "its edges to stretch it; Up and Down nudge it; Delete sends it back to tempo. Ctrl+A "
    "selects the whole drawing. The MORPH bar at the right sets the band that can play: scroll "
    "or drag it. Ctrl+wheel zooms in time, and Shift+wheel then scrolls. EDIT opens "
    "whole-drawing transformations. The filled steps are your drawing; the line is the balanced "
    "target, and Slew smooths its transitions.";

const char* const cycleModeHelp =
    "STEPS: flat steps on the grid. RAMPS: your heights on the grid points, sloping between "
    "them. FREE: every point follows the pencil. Click to change; Shift flips the grid off \u2014 "
    "or on, when drawing free \u2014 for one stroke.";

const char* const modeTitles[] = {"Draw steps", "Draw ramps", "Draw free"};
const char* const modeSentences[] = {"STEPS: flat steps, one per grid step.",
                                     "RAMPS: your heights on the grid's points, sloping between "
                                     "them.",
                                     "FREE: every point of the drawing follows the pencil."};

const char* const penHelp[] = {
    "Straight pen: press and drag a straight line. Snapped it is a staircase; free it is a tempo "
    "ramp. Click with it to repeat the last shape where you click.",
    "Arc pen: press and drag a curve that leaves slowly and arrives fast \u2014 drag the other "
    "way for the other bend. Click with it to repeat the last shape.",
    "S pen: press and drag a curve eased at both ends, for a change that settles. Click with it "
    "to repeat the last shape."};

const char* const gridHelp = "Grid: where the pencil lands \u2014 the length of each step you "
                             "draw. T makes it a triplet. The same Grid as the deck's.";

// Tooltip and hover help of a control: the same text.
template <typename Control> void setHelp(Control& control, const juce::String& text)
{
    control.setTooltip(text);
    control.getProperties().set(quill::properties::helpText, text);
}

juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}
} // namespace

PaintCanvas::PaintCanvas(QuillstreamProcessor& p)
    : processor(p), morphBar(*p.apvts.getParameter(paramIds::amount)),
      strokes(p.drawingStore, *this), blocks(p.drawingStore, *this), wheel(p.drawingStore, *this),
      analysisPart(p, *this, wheel.scaler()),
      texts(p, *this, analysisPart, wheel.scaler(), conserveMeter)
{
    wireEditors();

    setTitle("Motion curve");
    setWantsKeyboardFocus(true);
    setHelp(*this, utf8(canvasHelp));

    cycleModeButton.setTitle("How the pencil meets the grid");
    setHelp(cycleModeButton, utf8(cycleModeHelp));
    cycleModeButton.onClick = [this]
    {
        const int mode = getDrawMode();
        setDrawMode(mode == stepsMode ? rampsMode : (mode == rampsMode ? freeMode : stepsMode));
    };
    addAndMakeVisible(cycleModeButton);

    for (int k = 0; k < 3; ++k)
    {
        auto& button = modeButtons[static_cast<size_t>(k)];
        button.setButtonText(modeNames[k]);
        button.setTitle(modeTitles[k]);
        setHelp(button, juce::String(modeSentences[k]) + " Shift flips the grid for one stroke.");
        button.onClick = [this, k] { setDrawMode(k); };
        addChildComponent(button);
    }

    setDrawMode(getDrawMode()); // the keys are written once, and the buttons show them

    drawButton.setTitle("Freehand pencil");
    setHelp(drawButton, "Draw freely with the pencil, using the selected grid mode.");
    drawButton.onClick = [this] { setPenShape(freehandPencil); };
    addAndMakeVisible(drawButton);

    editButton.setTitle("Edit the drawing");
    setHelp(editButton, utf8("Undo, redo, reverse, invert, repeat or nudge the drawing \u2014 or, "
                             "with a block selected, the block."));
    editButton.onClick = [this] { showEditMenu(false, {}); };
    presentEditMenu = [](juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                         std::function<void(int)> onResult)
    { menu.showMenuAsync(options, std::move(onResult)); };
    addAndMakeVisible(editButton);

    for (int k = 0; k < 3; ++k)
    {
        auto& button = penButtons[static_cast<size_t>(k)];
        setHelp(button, utf8(penHelp[k]));
        button.onClick = [this, k, &button]
        { setPenShape(button.getToggleState() ? k + 1 : freehandPencil); };
        addAndMakeVisible(button);
    }

    setPenShape(getPenShape());

    addAndMakeVisible(morphBar);

    conserveMeter.balanceSource = [this] { return analysisPart.conserveBalance(); };
    conserveMeter.onPartHovered = [this](quill::ConserveMeter::Part part)
    {
        if (part == meterPartHovered)
            return;
        meterPartHovered = part;
        repaint();
    };
    addAndMakeVisible(conserveMeter);

    // Not Rush room: neither the user's Rush room gestures nor the canvas's own fit ask for a
    // refit.
    for (auto* parameter : processor.getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        if (withId != nullptr && withId->paramID == paramIds::rushRoom)
            continue;
        parameter->addListener(this);
        listenedParameters.push_back(parameter);
    }
    processor.openEdits.add(*this);

    startTimer(canvasTimerIntervalMs);
}

PaintCanvas::~PaintCanvas()
{
    processor.openEdits.remove(*this);
    commitRunScale();
    for (auto* parameter : listenedParameters)
        parameter->removeListener(this);
}

//==================================================================================================
// Editor settings

int PaintCanvas::getDrawMode() const
{
    if (const auto draw = processor.getEditorSetting(editorDrawKey); !draw.isVoid())
        if (const auto mode = storedChoice(draw, stepsMode, freeMode))
            return *mode;
    return static_cast<bool>(processor.getEditorSetting(editorSnapKey, true)) ? stepsMode
                                                                              : freeMode;
}

void PaintCanvas::setDrawMode(int mode)
{
    processor.setEditorSetting(editorDrawKey, mode);
    processor.setEditorSetting(editorSnapKey, mode != freeMode);

    cycleModeButton.setButtonText(modeName(mode));
    cycleModeButton.setToggleState(mode != freeMode, juce::dontSendNotification);
    for (int k = 0; k < 3; ++k)
        modeButtons[static_cast<size_t>(k)].setToggleState(mode == k, juce::dontSendNotification);
}

int PaintCanvas::getPenShape() const
{
    return storedChoice(processor.getEditorSetting(editorPenKey, freehandPencil), freehandPencil,
                        sPen)
        .value_or(freehandPencil);
}

void PaintCanvas::setPenShape(int pen)
{
    processor.setEditorSetting(editorPenKey, pen);

    drawButton.setToggleState(pen == freehandPencil, juce::dontSendNotification);
    for (int k = 0; k < 3; ++k)
        penButtons[static_cast<size_t>(k)].setToggleState(pen == k + 1, juce::dontSendNotification);
    strokes.forgetPenStroke();
    repaint();
}

//==================================================================================================
// Switches of the large drawing window

void PaintCanvas::useModeRow()
{
    modeRowShown = true;
    cycleModeButton.setVisible(false);
    for (auto& button : modeButtons)
        button.setVisible(true);
    resized();
    repaint();
}

void PaintCanvas::showLowerStrip()
{
    lowerStripShown = true;
    resized();
    repaint();
}

void PaintCanvas::showGridControls()
{
    auto* grid = processor.apvts.getParameter(paramIds::grid);
    if (gridLink == nullptr && grid != nullptr)
    {
        gridCombo.getProperties().set("deckControl", true);
        gridCombo.setTitle("Grid");
        setHelp(gridCombo, utf8(gridHelp));
        addChildComponent(gridCombo);
        addChildComponent(tripletToggle);
        gridLink = std::make_unique<quill::GridLink>(*grid, gridCombo, tripletToggle);
    }
    gridCombo.setVisible(gridLink != nullptr);
    tripletToggle.setVisible(gridCombo.isVisible());
    resized();
    repaint();
}

void PaintCanvas::showZoomOutside()
{
    zoomShownOutside = true;
    repaint();
}

//==================================================================================================
// Layout and geometry

int PaintCanvas::toolbarWidth() const
{
    return modeRowShown ? 327 : 215;
}

int PaintCanvas::conserveMeterWidth() const
{
    // The mode row widens the toolbar group by 112 px; the grid controls take the row's left end.
    const int w = getWidth();
    const int modeGroup = modeRowShown ? 162 : 50;
    if (w < narrowestFullMeterCanvas ||
        (gridCombo.isVisible() && w - modeGroup - 433 < leastMeterRoomWithGrid))
        return compactMeterWidth;
    return fullMeterWidth;
}

void PaintCanvas::resized()
{
    // Everything from DRAW rightwards sits at the same place with and without the mode row; the
    // mode row grows leftwards.
    const int right = 2 + std::max(0, getWidth() - 4);
    const int modeGroup = modeRowShown ? 162 : 50;

    cycleModeButton.setBounds(right - modeGroup - 169, 4, 50, 20);
    for (int k = 0; k < 3; ++k)
        modeButtons[static_cast<size_t>(k)].setBounds(
            modeRowShown ? juce::Rectangle<int>{right - 331 + 55 * k, 4, 52, 20}
                         : juce::Rectangle<int>{right - 219, 4, 50, 20});
    drawButton.setBounds(right - 166, 4, 42, 20);
    for (int k = 0; k < 3; ++k)
        penButtons[static_cast<size_t>(k)].setBounds(right - 121 + 27 * k, 4, 24, 20);
    editButton.setBounds(right - 40, 4, 36, 20);
    gridCombo.setBounds(6, 4, 88, 20);
    tripletToggle.setBounds(100, 6, 44, 16);

    const int meterWidth = conserveMeterWidth();
    conserveMeter.setCompact(meterWidth == compactMeterWidth);
    conserveMeter.setBounds(right - 2 - modeGroup - 173 - meterWidth, 4, meterWidth, 20);

    const auto plot = plotBounds();
    const int barTop = static_cast<int>(plotTop);
    morphBar.setBounds(juce::roundToInt(plot.getRight()) + 4, barTop, 16,
                       juce::roundToInt(plot.getBottom()) - barTop);
}

juce::Rectangle<float> PaintCanvas::panelArea() const
{
    return getLocalBounds().toFloat().reduced(2.0f);
}

juce::Rectangle<float> PaintCanvas::plotBounds() const
{
    const int strip = lowerStripShown ? lowerStripHeight : 0;
    return {plotLeft, plotTop, static_cast<float>(std::max(0, getWidth() - plotWidthMargin)),
            static_cast<float>(std::max(0, getHeight() - plotHeightMargin - strip))};
}

juce::Rectangle<float> PaintCanvas::lowerStripBounds() const
{
    if (!lowerStripShown)
        return {};
    const auto plot = plotBounds();
    return {plot.getX(), plot.getBottom() + 4.0f, plot.getWidth(), 30.0f};
}

juce::Rectangle<float> PaintCanvas::rushRoomReadoutBounds() const
{
    const auto plot = plotBounds();
    const float below = lowerStripShown ? 36.0f : 0.0f;
    return {plot.getRight() - 72.0f, plot.getBottom() + 1.0f + below, 72.0f, 13.0f};
}

juce::Rectangle<int> PaintCanvas::headerArea() const
{
    // Clear of the toolbar group and the meter at the row's right end; in the large window right
    // of the canvas's own Grid choice.
    const auto area = panelArea();
    const bool gridChoiceShown = gridCombo.isVisible();
    const int reserved = toolbarWidth() + 10 + conserveMeterWidth();
    const int top = static_cast<int>(area.getY()) + 2;
    const int left =
        gridChoiceShown ? tripletToggle.getRight() + 6 : static_cast<int>(area.getX()) + 6;
    const int width = gridChoiceShown ? static_cast<int>(area.getRight()) - left - reserved - 6
                                      : static_cast<int>(area.getWidth()) - reserved - 12;
    return {left, top, std::max(width, 0), 20};
}

double PaintCanvas::positionFromX(float x) const
{
    return view.positionAt(x, plotBounds());
}

float PaintCanvas::xFromPosition(double position) const
{
    return view.xAt(position, plotBounds());
}

bool PaintCanvas::isPositionVisible(double position) const
{
    return view.shows(position);
}

int PaintCanvas::gridStepCount() const
{
    const auto* cycle = processor.apvts.getRawParameterValue(paramIds::cycle);
    const auto* grid = processor.apvts.getRawParameterValue(paramIds::grid);
    return stepsPerCycle(cycle != nullptr ? choiceIndex(cycle->load(), cycleChoiceCount - 1) : 0,
                         grid != nullptr ? choiceIndex(grid->load(), gridChoiceCount - 1) : 0,
                         gridStepCap);
}

namespace
{
int unitAt(double position, int count)
{
    const double unit = std::floor(position * count);
    return static_cast<int>(std::clamp(unit, 0.0, static_cast<double>(count - 1)));
}
} // namespace

int PaintCanvas::stepAtX(float x) const
{
    return unitAt(positionFromX(x), gridStepCount());
}

int PaintCanvas::drawnStepAtX(float x) const
{
    return unitAt(positionFromX(x), analysisPart.drawnStepCount());
}

int PaintCanvas::stepOfCell(int cell, int steps) noexcept
{
    return quill::stepOfCell(cell, steps);
}

void PaintCanvas::setHoveredStep(int step)
{
    if (step == hoveredStep)
        return;
    hoveredStep = step;
    if (onHoveredStepChanged)
        onHoveredStepChanged(step);
}

//==================================================================================================
// Parameters

void PaintCanvas::parameterValueChanged(int, float)
{
    // Values reach the canvas through its timer and its repaint.
}

void PaintCanvas::parameterGestureChanged(int, bool gestureIsStarting)
{
    if (!gestureIsStarting)
        analysisPart.rushRoomFitter().noteGestureEnded();
}

//==================================================================================================
// The timer: brings the canvas in line with what can change behind its back, then repaints.

void PaintCanvas::timerCallback()
{
    followStoredDrawMode();
    followStoredPen();
    blocks.dropStale();
    wheel.commitIfResting();
    analysisPart.armCycleFlash();
    updateConserveMeter();
    analysisPart.updateRushRoomFit();
    analysisPart.expirePreview(); // the frame below may simulate again

    // Nothing is painted while nothing the canvas shows has moved: a still transport and an idle
    // pointer cost a frame's worth of reading, not a paint. While the transport plays, most ticks
    // move only the playhead, what follows it and the envelope's levels: only the playhead's
    // column where it was and where it is, the lanes, the legend's row and the envelope's changed
    // columns are painted again, from the frame as painted with those moved (paint draws a part
    // from it), so that a part painted later than this tick shows them as the tick found them,
    // as the rest of the canvas does.
    quill::PaintFrame next;
    preparePaintFrame(next);
    if (next == paintedFrame)
        return;
    if (const auto moved = quill::CanvasPainter::playingChange(paintedFrame, next))
    {
        quill::CanvasPainter::takePlayingParts(paintedFrame, next);
        for (const auto& area : *moved)
            repaint(area);
        return;
    }
    repaint();
}

void PaintCanvas::followStoredDrawMode()
{
    // A mode chosen on the other canvas, or brought back by a state restore.
    const int mode = getDrawMode();
    if (cycleModeButton.getToggleState() != (mode != freeMode) ||
        cycleModeButton.getButtonText() != modeName(mode) ||
        !modeButtons[static_cast<size_t>(mode)].getToggleState())
        setDrawMode(mode);
}

void PaintCanvas::followStoredPen()
{
    const int pen = getPenShape();
    for (int k = 0; k < 3; ++k)
    {
        auto& button = penButtons[static_cast<size_t>(k)];
        if (button.getToggleState() != (pen == k + 1))
            button.setToggleState(pen == k + 1, juce::dontSendNotification);
    }
    drawButton.setToggleState(pen == freehandPencil, juce::dontSendNotification);
}

void PaintCanvas::updateConserveMeter()
{
    const auto [imbalance, anythingDrawn] = analysisPart.conserveBalance();
    conserveMeter.setBalance(imbalance, anythingDrawn);
}
