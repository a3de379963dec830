#include "deck/ControlDeck.h"
#include "look/ComponentProperties.h"

#include "deck/ShapeMenu.h"
#include "look/DialogPlacement.h"
#include "look/Fonts.h"
#include "look/KeptComponentPicture.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterTable.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/ShapeFiles.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
// Panels across the deck, inside a 16 px margin.
constexpr int deckMargin = 16;
constexpr int outputWidth = 212;
constexpr int soundWidth = 244;
constexpr int panelGap = 12;

// Inside a panel: a 14 px margin, and 44 px more at the top for the title and subtitle.
constexpr int panelInset = 14;
constexpr int panelHeaderHeight = 44;

// MOTION: the rows column, the divider beside it, then the canvas column.
constexpr int rowsColumnWidth = 184;
constexpr int motionDividerOffset = 7;
constexpr int canvasColumnGap = 16;
constexpr int canvasTitleHeight = 18;
constexpr int canvasTitleGap = 6;
constexpr int popOutWidth = 20;
constexpr int zoomTextWidth = 96; // "zoom 32.0x" and room to spare
constexpr int zoomTextGap = 8;    // before the pop-out button
constexpr int shapeButtonHeight = 24;
constexpr int shapeButtonGap = 10; // between the canvas and the shape buttons
constexpr int shapeButtonSpacing = 8;

// OUTPUT, top to bottom.
constexpr int outputRowHeight = 60;
constexpr int outputDividerGap = 18;
constexpr int hostSyncHeight = 26;
constexpr int hostSyncGap = 12;
constexpr int resyncHeight = 32;

constexpr int dividerThickness = 2;
constexpr float frameCorner = 4.0f;
constexpr int rushRoomValueWidth = 64; // room for "3000 ms", and more for the name and AUTO

juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

const char* const cycleHelp = "Cycle: how long a motion pattern takes before it returns to sync.";
const char* const gridHelp =
    "Grid: where the pencil lands. T makes it a triplet grid, three in the time of two. Changing "
    "it never changes what you drew \u2014 draw on one grid, switch, draw more.";
const char* const popOutHelp =
    "Open the drawing large: the same drawing in a big window you can move and size.";
const char* const engineHelp =
    "Engine: VARISPEED lets pitch follow speed; STRETCH keeps the original pitch.";
const char* const slewHelp =
    "Slew: smooth the changes between speed steps. At 0 ms, changes stay sharp.";
const char* const rushRoomHelp =
    "Rush room: let audio run further ahead of the beat by adding plugin latency. Past 750 ms is "
    "the extreme zone, up to 3 s.";
const char* const mixHelp = "Mix: blend dry and processed audio. Use MORPH to change motion depth.";
const char* const jumpHelp =
    "Jump: at 50 % the drawing plays as its original. Boost makes its steps bigger and more "
    "uneven; cut makes them smaller and more even.";
const char* const saveShapeHelp =
    "Save shape: keep this drawing as a file, to recall into any preset.";
const char* const loadShapeHelp = "Load shape: replace the drawing with a saved shape or a "
                                  "built-in curve. Undo brings the old one back.";
const char* const clearHelp = "Clear: flatten the drawing. Undo brings it back.";
const char* const autoHelp =
    "AUTO: when you finish a stroke, clear or load a shape, Rush room is set to what the drawing "
    "needs. Off keeps it where you put it.";
const char* const hostSyncHelp = "Host sync: follow DAW tempo and transport; use Free BPM when no "
                                 "host timing is available.";
const char* const resyncHelp = "Re-sync: re-anchor the motion to the current transport position.";

const char* const pitchFollowLock = "STRETCH is using 0 %";
const char* const pitchFollowLockedHelp =
    "Pitch follow is fixed at 0 % in STRETCH, keeping the original pitch.";
const char* const pitchFollowHelp =
    "Pitch follow: how much speed changes also change pitch. At 100 %, pitch follows fully.";
const char* const freeBpmLock = "host tempo is in use";
const char* const freeBpmLockedHelp =
    "Free BPM is the fallback tempo. The DAW tempo is currently in use.";
const char* const freeBpmHelp =
    "Free BPM: set the reference tempo when running without host timing.";

const char* const saveDialogTitle = "Save shape";
const char* const saveDialogMessage = "Saves the drawing on its own, to load into any preset.";
const char* const saveDialogNameField = "name";
constexpr int saveResult = 1;
constexpr int cancelResult = 0;

void setHelp(juce::Component& component, const juce::String& text)
{
    component.getProperties().set(properties::helpText, text);
}

// A panel's content area in its own coordinates: under the title, inside the margin.
juce::Rectangle<int> panelContent(const juce::Component& panel)
{
    return {panelInset, panelInset + panelHeaderHeight,
            std::max(0, panel.getWidth() - 2 * panelInset),
            std::max(0, panel.getHeight() - 2 * panelInset - panelHeaderHeight)};
}

juce::Rectangle<int> inDeck(const juce::Component& panel, juce::Rectangle<int> area)
{
    return area + panel.getPosition();
}
} // namespace

int slewCapMs(double slewMs, double shortestStepMs) noexcept
{
    if (!(shortestStepMs > 0.0) || !(slewMs > shortestStepMs + 1.0))
        return 0;
    return static_cast<int>(shortestStepMs);
}

ControlDeck::ControlDeck(QuillstreamProcessor& p)
    // The rows take the names the host shows, but for the renderer ("Engine") and the pitch
    // follow, which the deck words its own way.
    : processor(p), cycleRow(p.apvts, paramIds::cycle, parameterRow(paramIds::cycle).name),
      gridRow(p.apvts, paramIds::grid, parameterRow(paramIds::grid).name),
      engineRow(p.apvts, paramIds::renderer, "Engine"),
      jumpRow(p.apvts, paramIds::jump, parameterRow(paramIds::jump).name),
      slewRow(p.apvts, paramIds::slew, parameterRow(paramIds::slew).name),
      pitchFollowRow(p.apvts, paramIds::pitchFollow, "Pitch follow"),
      rushRoomRow(p.apvts, paramIds::rushRoom, parameterRow(paramIds::rushRoom).name),
      freeBpmRow(p.apvts, paramIds::freeBpm, parameterRow(paramIds::freeBpm).name),
      mixRow(p.apvts, paramIds::mix, parameterRow(paramIds::mix).name), canvas(p)
{
    for (auto* panel : {&motionPanel, &soundPanel, &outputPanel})
        addAndMakeVisible(*panel);

    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&cycleRow, &gridRow, &jumpRow, &slewRow, &canvas})
        motionPanel.addAndMakeVisible(child);
    for (DeckRow* row : std::initializer_list<DeckRow*>{&engineRow, &pitchFollowRow, &rushRoomRow})
        soundPanel.addAndMakeVisible(row);
    for (DeckRow* row : std::initializer_list<DeckRow*>{&freeBpmRow, &mixRow})
        outputPanel.addAndMakeVisible(row);

    setHelp(cycleRow, cycleHelp);
    setHelp(gridRow, utf8(gridHelp));
    setHelp(popOutButton, popOutHelp);
    popOutButton.setDescription("Open the drawing in a large window");
    popOutButton.onClick = [this]
    {
        if (onOpenLarge)
            onOpenLarge();
    };
    addAndMakeVisible(popOutButton);

    setHelp(engineRow, engineHelp);
    setHelp(slewRow, slewHelp);
    setHelp(rushRoomRow, rushRoomHelp);
    // In the slider's own unit (ms): the look-and-feel marks the range beyond it.
    rushRoomRow.slider.getProperties().set(properties::extremeFrom,
                                           static_cast<double>(rushRoomKneeMs));
    setHelp(mixRow, mixHelp);
    setHelp(jumpRow, jumpHelp);
    setHelp(canvas, canvas.getTooltip());
    canvas.showZoomOutside();

    saveShapeButton.setDescription("Save this drawing as a shape file");
    loadShapeButton.setDescription("Load a saved or built-in shape into the drawing");
    clearButton.setDescription("Clear the drawing");
    setHelp(saveShapeButton, saveShapeHelp);
    setHelp(loadShapeButton, loadShapeHelp);
    setHelp(clearButton, clearHelp);
    saveShapeButton.onClick = [this] { promptAndSaveShape(); };
    loadShapeButton.onClick = [this] { showShapeMenu(); };
    clearButton.onClick = [this] { canvas.clearDrawing(); };
    for (auto* button : {&saveShapeButton, &loadShapeButton, &clearButton})
        motionPanel.addAndMakeVisible(button);

    rushAutoAttachment = std::make_unique<ParameterAttachment>(
        *processor.apvts.getParameter(paramIds::rushAuto), rushAutoButton);
    rushAutoButton.setDescription("Rush room follows the drawing");
    setHelp(rushAutoButton, autoHelp);
    rushRoomRow.slider.getProperties().set(properties::valueWidth, rushRoomValueWidth);
    rushRoomRow.setAccessory(rushAutoButton);

    hostSyncAttachment = std::make_unique<ParameterAttachment>(
        *processor.apvts.getParameter(paramIds::hostSync), hostSyncButton);
    outputPanel.addAndMakeVisible(hostSyncButton);
    setHelp(hostSyncButton, hostSyncHelp);

    // The audio thread takes the request at its next block; two presses before then are one.
    resyncButton.onClick = [this] { processor.engine.requestResync(); };
    outputPanel.addAndMakeVisible(resyncButton);
    setHelp(resyncButton, resyncHelp);

    for (juce::Component* control :
         std::initializer_list<juce::Component*>{&saveShapeButton, &loadShapeButton, &clearButton,
                                                 &resyncButton, &hostSyncButton, &rushAutoButton})
        control->getProperties().set(properties::deckControl, true);

    // The rows and buttons change only when their value, text or hover does: each keeps its
    // picture over the plate of its panel, so a repaint of the whole window copies them instead
    // of drawing their texts and gradients again, and leaves every pixel as before.
    for (auto* panel : {&motionPanel, &soundPanel, &outputPanel})
        for (auto* control : panel->getChildren())
            if (control != &canvas)
                control->setCachedComponentImage(
                    new KeptComponentPicture(*control, KeptComponentPicture::Inexact::drawDirectly,
                                             [panel, control](juce::Graphics& g)
                                             {
                                                 g.setOrigin(-control->getPosition());
                                                 panel->paint(g);
                                             }));

    setInterceptsMouseClicks(false, true);
    refresh();
}

ControlDeck::~ControlDeck()
{
    if (auto* dialog = saveDialog.getComponent())
    {
        // The dialog is deleted later, when the modal manager takes its end; by then it must not
        // refer to the editor's look-and-feel, which may die with the editor.
        dialog->setLookAndFeel(nullptr);
        dialog->setVisible(false);
        dialog->exitModalState(cancelResult);
    }
    if (auto* menuWindow = openShapeMenu.getComponent())
        menuWindow->exitModalState(shapeMenuIds::dismissed);
}

//==================================================================================================
// Layout

void ControlDeck::resized()
{
    auto area = getLocalBounds().reduced(deckMargin);
    outputPanel.setBounds(area.removeFromRight(outputWidth));
    area.removeFromRight(panelGap);
    soundPanel.setBounds(area.removeFromRight(soundWidth));
    area.removeFromRight(panelGap);
    motionPanel.setBounds(area);

    layOutMotionPanel();
    layoutDeckRows(panelContent(soundPanel), {&engineRow, &pitchFollowRow, &rushRoomRow});
    layOutOutputPanel();
}

void ControlDeck::layOutMotionPanel()
{
    auto content = panelContent(motionPanel);
    const auto rowsColumn = content.removeFromLeft(rowsColumnWidth);
    motionDivider =
        inDeck(motionPanel, {rowsColumn.getRight() + motionDividerOffset, rowsColumn.getY(),
                             dividerThickness, rowsColumn.getHeight()});
    layoutDeckRows(rowsColumn, {&cycleRow, &gridRow, &jumpRow, &slewRow});

    content.removeFromLeft(canvasColumnGap);
    canvasTitleArea = inDeck(motionPanel, content.removeFromTop(canvasTitleHeight));
    auto titleRow = canvasTitleArea;
    popOutButton.setBounds(titleRow.removeFromRight(popOutWidth));
    titleRow.removeFromRight(zoomTextGap);
    canvasZoomArea = titleRow.removeFromRight(zoomTextWidth);
    content.removeFromTop(canvasTitleGap);
    auto buttons = content.removeFromBottom(shapeButtonHeight);
    content.removeFromBottom(shapeButtonGap);
    canvas.setBounds(content);

    const int third = (buttons.getWidth() - 2 * shapeButtonSpacing) / 3;
    saveShapeButton.setBounds(buttons.removeFromLeft(third));
    buttons.removeFromLeft(shapeButtonSpacing);
    loadShapeButton.setBounds(buttons.removeFromLeft(third));
    buttons.removeFromLeft(shapeButtonSpacing);
    clearButton.setBounds(buttons);
}

void ControlDeck::layOutOutputPanel()
{
    auto content = panelContent(outputPanel);
    mixRow.setBounds(content.removeFromTop(outputRowHeight));
    outputDivider = inDeck(
        outputPanel, {content.getX(), mixRow.getBottom(), content.getWidth(), dividerThickness});
    content.removeFromTop(outputDividerGap);
    hostSyncButton.setBounds(content.removeFromTop(hostSyncHeight));
    content.removeFromTop(hostSyncGap);
    freeBpmRow.setBounds(content.removeFromTop(outputRowHeight));
    resyncButton.setBounds(content.removeFromBottom(resyncHeight));
}

//==================================================================================================
// Painting

void ControlDeck::drawShade(juce::Graphics& g) const
{
    // Lit from above: the lighter shade at the top.
    g.setGradientFill(juce::ColourGradient::vertical(
        palette::deckShadeBottom, 0.0f, palette::deckShadeTop, static_cast<float>(getHeight())));
    g.fillAll();

    g.setColour(palette::steel.withAlpha(static_cast<juce::uint8>(0x99)));
    g.fillRect(0, 0, getWidth(), 1);
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillRect(0, 1, getWidth(), std::min(2, getHeight() - 1));
}

void ControlDeck::paint(juce::Graphics& g)
{
    // The panels' bodies are opaque: the shade is copied only where it can show, from a picture
    // kept opaque in device pixels (a gradient costs several times a copy).
    const juce::Graphics::ScopedSaveState saved(g);
    for (const auto* panel : {&motionPanel, &soundPanel, &outputPanel})
        for (const auto& core : ModulePanel::opaqueCore(panel->getBounds()))
            g.excludeClipRegion(core);
    const auto whole = getLocalBounds().toFloat();
    shade.paint(
        g, whole, [this](juce::Graphics& into) { drawShade(into); }, whole);
}

void ControlDeck::paintOverChildren(juce::Graphics& g)
{
    drawEtchedDivider(g, motionDivider, true);
    drawEtchedDivider(g, outputDivider, false);

    const auto canvasArea = (canvas.getBounds() + motionPanel.getPosition()).toFloat();
    g.setColour(palette::hairline);
    g.drawRoundedRectangle(canvasArea.getX() + 0.5f, canvasArea.getY() + 0.5f,
                           std::max(0.0f, canvasArea.getWidth() - 1.0f),
                           std::max(0.0f, canvasArea.getHeight() - 1.0f), frameCorner, 1.0f);

    g.setColour(palette::frost);
    drawTrackedText(g, canvasTitle, canvasTitleArea.toFloat(), TextStyle{12.0f, 2.3f, false},
                    juce::Justification::centredLeft);
    g.setColour(palette::textDim);
    g.setFont(fonts::regular(11.0f));
    g.drawText(zoomText(canvas.getVisibleFraction()), canvasZoomArea,
               juce::Justification::centredRight, false);

    // A warning frame around the Rush room row while the drawing needs more than is set.
    if (lastRushNeedMs > 0)
    {
        const auto row = (rushRoomRow.getBounds() + soundPanel.getPosition()).toFloat();
        g.setColour(palette::alert.withAlpha(static_cast<juce::uint8>(0x99)));
        g.drawRoundedRectangle(row.expanded(6.0f, 3.0f), frameCorner, 1.2f);
    }
}

//==================================================================================================
// Refresh

float ControlDeck::parameterValue(const char* parameterId) const
{
    const auto* value = processor.apvts.getRawParameterValue(parameterId);
    return value != nullptr ? value->load() : 0.0f;
}

void ControlDeck::refresh()
{
    const auto analysis = readAnalysisSnapshot(processor.engine);
    updateRushNote(analysis);
    updateSlewNote(analysis);
    updateLocks(analysis);
    updateZoomText();
}

void ControlDeck::updateZoomText()
{
    const auto text = zoomText(canvas.getVisibleFraction());
    if (text == lastZoomText)
        return;
    lastZoomText = text;
    repaint(canvasZoomArea);
}

void ControlDeck::updateRushNote(const AnalysisSnapshot& analysis)
{
    const bool editing = canvas.isEditRunning();
    // The canvas fits only to the analysis of a drawn motion: before any audio the need reads 0,
    // and "setting 0 ms" would announce a fit that is not coming.
    const bool fitting = parameterValue(paramIds::rushAuto) > 0.5f &&
                         (editing || canvas.isRefitPending()) && analysis.drawnBalance;
    // Halves to even, as the default rounding mode does.
    const auto current =
        static_cast<int>(std::nearbyint(static_cast<double>(parameterValue(paramIds::rushRoom))));

    int target = -1;
    int need = 0;
    if (const int fitMs = fitting ? canvas.rushRoomNeededMs() : current; fitMs != current)
        target = fitMs;
    else
        need = canvas.rushRoomNeededIfShortMs();

    // "becomes" turns into "setting" when the stroke ends while the fit is still pending, with
    // the same numbers.
    const bool duringEdit = target >= 0 && editing;
    if (need == lastRushNeedMs && target == lastRushTargetMs && duringEdit == lastRushDuringEdit)
        return;
    lastRushNeedMs = need;
    lastRushTargetMs = target;
    lastRushDuringEdit = duringEdit;

    if (target >= 0)
        rushRoomRow.setNote((duringEdit ? "becomes " : "setting ") + juce::String(target) + " ms",
                            palette::amber);
    else
        rushRoomRow.setNote(need > 0 ? "this drawing needs " + juce::String(need) + " ms"
                                     : juce::String(),
                            palette::alert);
    repaint(); // the warning frame follows lastRushNeedMs
}

void ControlDeck::updateSlewNote(const AnalysisSnapshot& analysis)
{
    const int cap = slewCapMs(parameterValue(paramIds::slew), analysis.shortestStepMs);
    if (cap == lastSlewCapMs)
        return;
    lastSlewCapMs = cap;
    slewRow.setNote(cap > 0 ? "capped at " + juce::String(cap) + " ms by the step length"
                            : juce::String(),
                    palette::amber);
}

void ControlDeck::updateLocks(const AnalysisSnapshot& analysis)
{
    const int renderer = static_cast<int>(parameterValue(paramIds::renderer));
    const int hostTempo = analysis.hostTempoUsed ? 1 : 0;
    if (renderer == lastRenderer && hostTempo == lastHostTempoInUse)
        return;
    lastRenderer = renderer;
    lastHostTempoInUse = hostTempo;

    const bool stretch = renderer != 0;
    pitchFollowRow.setLocked(stretch, pitchFollowLock);
    setHelp(pitchFollowRow, stretch ? pitchFollowLockedHelp : pitchFollowHelp);

    const bool hostTempoInUse = hostTempo != 0;
    freeBpmRow.setLocked(hostTempoInUse, freeBpmLock);
    setHelp(freeBpmRow, hostTempoInUse ? freeBpmLockedHelp : freeBpmHelp);

    resized();
}

//==================================================================================================
// Shapes

void ControlDeck::showShapeMenu()
{
    auto names = listShapes();
    auto menu = buildShapeMenu(names);
    menu.setLookAndFeel(&getLookAndFeel());

    auto& modalManager = *juce::ModalComponentManager::getInstance();
    const int modalBefore = modalManager.getNumModalComponents();
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&loadShapeButton),
                       shapeMenuCallback(std::move(names)));
    // JUCE makes the menu's window modal before showMenuAsync returns.
    if (modalManager.getNumModalComponents() > modalBefore)
        openShapeMenu = modalManager.getModalComponent(0);
}

std::function<void(int)> ControlDeck::shapeMenuCallback(juce::StringArray savedNames)
{
    return [safeDeck = juce::Component::SafePointer<ControlDeck>(this),
            names = std::move(savedNames)](int id)
    {
        if (auto* deck = safeDeck.getComponent())
            deck->applyShapeMenuResult(id, names);
    };
}

void ControlDeck::applyShapeMenuResult(int id, const juce::StringArray& savedNames)
{
    if (id <= shapeMenuIds::dismissed)
        return;

    if (id >= shapeMenuIds::firstSaved)
    {
        // A file that has gone, is no shape or holds no points changes nothing and tells nothing.
        if (const int k = id - shapeMenuIds::firstSaved; k < savedNames.size())
            loadShapeFile(processor, getShapeFile(savedNames[k]));
    }
    else
    {
        processor.loadFactoryShape(id - shapeMenuIds::firstBuiltIn); // nothing past the 79
    }

    canvas.requestRushRoomRefit();
    canvas.repaint();
}

void ControlDeck::promptAndSaveShape()
{
    if (auto* open = saveDialog.getComponent())
    {
        open->toFront(true);
        return;
    }

    // A window of its own on the desktop, centred over the editor; it deletes itself when
    // dismissed, after its callback has run.
    auto* dialog = new juce::AlertWindow(saveDialogTitle, saveDialogMessage,
                                         juce::MessageBoxIconType::NoIcon, nullptr);
    dialog->setLookAndFeel(&getLookAndFeel());
    dialog->addTextEditor(saveDialogNameField, "My Shape", "Name:", false);
    dialog->addButton("Save", saveResult, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("Cancel", cancelResult, juce::KeyPress(juce::KeyPress::escapeKey));
    centreDialogOver(*dialog, *this);
    saveDialog = dialog;

    dialog->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [safeDeck = juce::Component::SafePointer<ControlDeck>(this),
             safeDialog = juce::Component::SafePointer<juce::AlertWindow>(dialog)](int result)
            {
                juce::String name;
                if (auto* window = safeDialog.getComponent())
                {
                    name = window->getTextEditorContents(saveDialogNameField);
                    window->setLookAndFeel(nullptr); // it is about to be deleted
                }
                if (auto* deck = safeDeck.getComponent())
                    deck->takeShapeName(result, name);
            }),
        true);
}

void ControlDeck::takeShapeName(int result, const juce::String& typedName)
{
    saveDialog = nullptr;
    // Cancel, Escape and a blank name close the dialog without a word.
    if (result == saveResult && typedName.trim().isNotEmpty())
        completeShapeSave(typedName);
}

void ControlDeck::completeShapeSave(const juce::String& typedName)
{
    // A name too long to save is refused before anything is asked: the existence test looks at
    // the name cut to its first 64 characters, a file that this save would never write.
    const bool lengthSavable = typedName.trim().length() <= longestPresetName;
    if (lengthSavable && shapeExists(typedName))
    {
        messageBoxes.askYesNo(
            replaceShapeTitle, replaceShapeMessage(sanitisePresetName(typedName)), this,
            [safeDeck = juce::Component::SafePointer<ControlDeck>(this), typedName](int result)
            {
                if (result != 1)
                    return;
                if (auto* deck = safeDeck.getComponent())
                    deck->showShapeSaveResult(saveShapeFile(deck->processor, typedName), typedName);
            });
        return;
    }
    showShapeSaveResult(saveShapeFile(processor, typedName), typedName);
}

void ControlDeck::showShapeSaveResult(int code, const juce::String& typedName)
{
    if (code != saveSucceeded)
        messageBoxes.showWarning(shapeNotSavedTitle, shapeNotSavedMessage(typedName, code), this);
}
} // namespace quill
