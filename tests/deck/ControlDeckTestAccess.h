#pragma once

#include "deck/ControlDeck.h"

namespace quill
{
// The deck's private parts, for its tests and benchmarks.
struct ControlDeckTestAccess
{
    static ModulePanel& motionPanel(ControlDeck& d) { return d.motionPanel; }
    static ModulePanel& soundPanel(ControlDeck& d) { return d.soundPanel; }
    static ModulePanel& outputPanel(ControlDeck& d) { return d.outputPanel; }
    static PopOutButton& popOutButton(ControlDeck& d) { return d.popOutButton; }
    static juce::Rectangle<int> canvasTitleArea(const ControlDeck& d) { return d.canvasTitleArea; }
    static juce::Rectangle<int> motionDivider(const ControlDeck& d) { return d.motionDivider; }
    static juce::Rectangle<int> outputDivider(const ControlDeck& d) { return d.outputDivider; }

    static ChoiceRow& cycleRow(ControlDeck& d) { return d.cycleRow; }
    static ChoiceRow& gridRow(ControlDeck& d) { return d.gridRow; }
    static ChoiceRow& engineRow(ControlDeck& d) { return d.engineRow; }
    static ParamRow& jumpRow(ControlDeck& d) { return d.jumpRow; }
    static ParamRow& slewRow(ControlDeck& d) { return d.slewRow; }
    static ParamRow& pitchFollowRow(ControlDeck& d) { return d.pitchFollowRow; }
    static ParamRow& rushRoomRow(ControlDeck& d) { return d.rushRoomRow; }
    static ParamRow& freeBpmRow(ControlDeck& d) { return d.freeBpmRow; }
    static ParamRow& mixRow(ControlDeck& d) { return d.mixRow; }

    static juce::TextButton& saveShapeButton(ControlDeck& d) { return d.saveShapeButton; }
    static juce::TextButton& loadShapeButton(ControlDeck& d) { return d.loadShapeButton; }
    static juce::TextButton& clearButton(ControlDeck& d) { return d.clearButton; }
    static juce::ToggleButton& hostSyncButton(ControlDeck& d) { return d.hostSyncButton; }
    static juce::ToggleButton& rushAutoButton(ControlDeck& d) { return d.rushAutoButton; }
    static juce::TextButton& resyncButton(ControlDeck& d) { return d.resyncButton; }

    // Shows the warning frame around the Rush room row as though the drawing lacked `ms`.
    static void setRushNeed(ControlDeck& d, int ms) { d.lastRushNeedMs = ms; }
    static int rushNeedMs(const ControlDeck& d) { return d.lastRushNeedMs; }
    static int rushTargetMs(const ControlDeck& d) { return d.lastRushTargetMs; }

    // Shapes: the menu's callback as LOAD SHAPE makes it on these names, and the steps of saving.
    static std::function<void(int)> shapeMenuCallback(ControlDeck& d, juce::StringArray names)
    {
        return d.shapeMenuCallback(std::move(names));
    }
    static void applyShapeMenuResult(ControlDeck& d, int id, const juce::StringArray& names)
    {
        d.applyShapeMenuResult(id, names);
    }
    static void takeShapeName(ControlDeck& d, int result, const juce::String& name)
    {
        d.takeShapeName(result, name);
    }
    static void completeShapeSave(ControlDeck& d, const juce::String& name)
    {
        d.completeShapeSave(name);
    }
    static juce::AlertWindow* saveDialog(const ControlDeck& d)
    {
        return d.saveDialog.getComponent();
    }
};
} // namespace quill
