#pragma once

#include "canvas/PaintCanvas.h"
#include "panels/ChoiceRow.h"
#include "panels/ModulePanel.h"
#include "panels/ParamRow.h"
#include "panels/PopOutButton.h"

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
// Built for 1100 x 388 design pixels; the editor scales the whole content, so the deck never
// rescales its own drawing. It changes the system only through the parameter attachments, the
// canvas's clearDrawing and the engine's resync request. Message thread only; it has no timer:
// the editor calls refresh on its own tick while the deck is shown.
class ControlDeck : public juce::Component
{
public:
    explicit ControlDeck(QuillstreamProcessor& processor);
    ~ControlDeck() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // Brings the notes and locks of the rows up to date with the parameters and the engine's
    // latest analysis: the Slew row's cap, Pitch follow locked at 0 % under STRETCH, Free BPM
    // locked while the host's tempo is in use, with their help texts. Touches a row, and lays the
    // deck out again, only when something it shows has changed.
    void refresh();

    // Called on each click of the pop-out button; the editor opens the large drawing window.
    std::function<void()> onOpenLarge;

private:
    QuillstreamProcessor& processor;

    ModulePanel motionPanel{"MOTION", "draw the motion"};
    ModulePanel soundPanel{"SOUND", "time and pitch response"};
    ModulePanel outputPanel{"OUTPUT", "blend and synchronization"};
    juce::Rectangle<int> canvasTitleArea; // deck coordinates
    PopOutButton popOutButton{"Open the drawing large"};
    juce::String canvasTitle{"DRAW YOUR MOTION"};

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
    juce::ToggleButton hostSyncButton{"Host sync"};
    // Each attachment is declared after its button, so it is destroyed first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> hostSyncAttachment;
    juce::ToggleButton rushAutoButton{"AUTO"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> rushAutoAttachment;
    juce::TextButton resyncButton{"RE-SYNC"};

    // What refresh last applied; the starting values make the first refresh apply everything.
    int lastRenderer = -1;
    int lastHostTempoInUse = -1;
    int lastRushNeedMs = 0; // rush room (ms) the drawing lacks; 0 draws no warning frame
    int lastSlewCapMs = -1;

    juce::Rectangle<int> motionDivider; // deck coordinates
    juce::Rectangle<int> outputDivider; // deck coordinates

    void layOutMotionPanel();
    void layOutOutputPanel();
    void updateSlewNote(const AnalysisSnapshot& analysis);
    void updateLocks(const AnalysisSnapshot& analysis);
    float parameterValue(const char* parameterId) const; // raw value; 0 when missing

    friend struct ControlDeckTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControlDeck)
};
} // namespace quill
