#pragma once

#include "canvas/PaintCanvas.h"
#include "deck/ChoiceRow.h"
#include "deck/ModulePanel.h"
#include "deck/ParamRow.h"
#include "deck/PopOutButton.h"
#include "look/MessageBoxes.h"
#include "look/PixelCache.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class QuillstreamProcessor;

namespace quill
{
// The slew cap (whole ms, truncated) that the Slew row names: the engine holds a transition to
// the shortest step, so a slew more than 1 ms beyond that step's length (ms) is capped. 0 when
// nothing is capped or the engine reports no step length.
int slewCapMs(double slewMs, double shortestStepMs) noexcept;

// The lower block of the editor, shown while the user has it expanded: three module panels side
// by side. MOTION holds the drawing canvas under its title and pop-out button, the shape buttons
// (SAVE SHAPE, LOAD SHAPE, CLEAR) and the Cycle, Grid, Jump and Slew rows; SOUND the Engine,
// Pitch follow and Rush room rows (AUTO on the Rush room's name line); OUTPUT the Mix and Free BPM
// rows, Host sync and RE-SYNC. Every control carries a "helpText" for the editor's status strip.
//
// The canvas's header has no room for its zoom: the title row over the canvas shows it, right of
// the title ("zoom 2.0x" while zoomed in).
//
// LOAD SHAPE opens a menu of the built-in and the saved shapes; a choice replaces the drawing as
// one undo step and asks the canvas to fit the rush room to it. SAVE SHAPE asks for a name in a
// dialog and saves the drawing as a shape file, asking before it replaces one; a failure is told
// in a warning box. Nothing blocks: the menu, the dialog and the boxes finish in callbacks that
// do nothing once the deck is gone.
//
// Built for 1100 x 388 design pixels; the editor scales the whole content, so the deck never
// rescales its own drawing. It changes the system only through the parameter attachments, the
// canvas's clearDrawing, the engine's resync request, the processor's drawing and the shape
// files. Message thread only; it has no timer: the editor calls refresh on its own tick while
// the deck is shown.
class ControlDeck : public juce::Component
{
public:
    explicit ControlDeck(QuillstreamProcessor& processor);
    // Closes an open "Save shape" dialog without saving and dismisses an open shape menu; their
    // callbacks then find the deck gone and do nothing.
    ~ControlDeck() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // Brings the notes and locks of the rows up to date with the parameters and the engine's
    // latest analysis: the Rush room row's note (what the automatic fit is about to set, or what
    // the drawing lacks, with the warning frame), the Slew row's cap, Pitch follow locked at 0 %
    // under STRETCH, Free BPM locked while the host's tempo is in use, with their help texts; and
    // the canvas's zoom in the title row.
    // Touches a row, repaints or lays the deck out again only when something it shows has
    // changed.
    void refresh();

    // Called on each click of the pop-out button; the editor opens the large drawing window.
    std::function<void()> onOpenLarge;

    // The boxes that SAVE SHAPE asks and warns through: the toolkit's native ones unless replaced.
    MessageBoxes messageBoxes;

private:
    QuillstreamProcessor& processor;

    ModulePanel motionPanel{"MOTION", "draw the motion"};
    ModulePanel soundPanel{"SOUND", "time and pitch response"};
    ModulePanel outputPanel{"OUTPUT", "blend and synchronization"};
    juce::Rectangle<int> canvasTitleArea; // deck coordinates
    juce::Rectangle<int> canvasZoomArea;  // deck coordinates: the zoom, right of the title
    PopOutButton popOutButton{"Open the drawing large"};
    juce::String canvasTitle{"DRAW YOUR MOTION"};
    PixelCache shade; // the deck's shading and top rules, where the panels leave it showing

    void drawShade(juce::Graphics& g) const;

    ChoiceRow cycleRow;
    ChoiceRow gridRow;
    ChoiceRow engineRow;
    ParamRow jumpRow;
    ParamRow slewRow;
    ParamRow pitchFollowRow;
    ParamRow rushRoomRow;
    ParamRow freeBpmRow;
    ParamRow mixRow;

public:
    // The compact drawing canvas; the editor relays its hovered step and reads its analysis.
    PaintCanvas canvas;

private:
    juce::TextButton saveShapeButton{"SAVE SHAPE"};
    juce::TextButton loadShapeButton{"LOAD SHAPE"};
    juce::TextButton clearButton{"CLEAR"};
    // The open "Save shape" dialog, null otherwise. It deletes itself when dismissed.
    juce::Component::SafePointer<juce::AlertWindow> saveDialog;
    // The shape menu's window while it shows: JUCE 7 keeps a menu open when its target dies, so
    // the destructor dismisses it.
    juce::Component::SafePointer<juce::Component> openShapeMenu;
    juce::ToggleButton hostSyncButton{"Host sync"};
    // Each attachment is declared after its button, so it is destroyed first.
    std::unique_ptr<ParameterAttachment> hostSyncAttachment;
    juce::ToggleButton rushAutoButton{"AUTO"};
    std::unique_ptr<ParameterAttachment> rushAutoAttachment;
    juce::TextButton resyncButton{"RE-SYNC"};

    // What refresh last applied; the starting values make the first refresh apply everything.
    int lastRenderer = -1;
    int lastHostTempoInUse = -1;
    int lastRushNeedMs = 0;          // rush room (ms) the drawing lacks; 0 draws no warning frame
    int lastRushTargetMs = -1;       // rush room (ms) the fit is about to set; -1 none
    bool lastRushDuringEdit = false; // the note said "becomes": a stroke or block drag ran
    int lastSlewCapMs = -1;
    juce::String lastZoomText; // the canvas's zoom as the title row last showed it

    juce::Rectangle<int> motionDivider; // deck coordinates
    juce::Rectangle<int> outputDivider; // deck coordinates

    void layOutMotionPanel();
    void layOutOutputPanel();
    void updateRushNote(const AnalysisSnapshot& analysis);
    void updateSlewNote(const AnalysisSnapshot& analysis);
    void updateLocks(const AnalysisSnapshot& analysis);
    void updateZoomText();
    float parameterValue(const char* parameterId) const; // raw value; 0 when missing

    // LOAD SHAPE: builds the menu on the saved shapes listed now and shows it at the button.
    void showShapeMenu();
    // The menu's callback: applies the chosen id against the names the menu was built on, so a
    // file added or removed while it shows shifts nothing. Does nothing once the deck is gone.
    std::function<void(int)> shapeMenuCallback(juce::StringArray savedNames);
    // A built-in shape (ids 1..79) or a saved one (1000 + k) replaces the drawing as one undo
    // step; any id but 0 then asks the canvas for a rush-room fit.
    void applyShapeMenuResult(int id, const juce::StringArray& savedNames);

    // SAVE SHAPE: opens the name dialog, or brings the open one to the front.
    void promptAndSaveShape();
    // The dialog's end: Save (1) with a name that is not blank saves it; anything else nothing.
    void takeShapeName(int result, const juce::String& typedName);
    // Asks before replacing an existing shape, then saves.
    void completeShapeSave(const juce::String& typedName);
    // Tells why a save failed; nothing for a save that succeeded.
    void showShapeSaveResult(int code, const juce::String& typedName);

    friend struct ControlDeckTestAccess; // tests answer the shape menu and the name dialog

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControlDeck)
};
} // namespace quill
