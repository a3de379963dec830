#pragma once

#include "canvas/CanvasButtons.h"
#include "canvas/ConserveMeter.h"
#include "canvas/MorphBar.h"
#include "canvas/PaintCanvas.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/support/gui/ComponentParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

// The canvas's toolbar widgets, found among its children as a user finds them on screen. The
// buttons with fixed captions carry them as their component names.
namespace canvaswidgets
{
inline quill::ModeButton& cycleModeButton(const PaintCanvas& c)
{
    return quill::testing::partNamed<quill::ModeButton>(c, "STEPS");
}
// The three grid mode buttons of the window canvas, after the cycling one.
inline quill::ModeButton& modeButton(const PaintCanvas& c, int k)
{
    return quill::testing::partOf<quill::ModeButton>(c, static_cast<std::size_t>(k) + 1);
}
inline juce::TextButton& drawButton(const PaintCanvas& c)
{
    return quill::testing::partNamed<juce::TextButton>(c, "DRAW");
}
inline juce::TextButton& editButton(const PaintCanvas& c)
{
    return quill::testing::partNamed<juce::TextButton>(c, "EDIT");
}
inline quill::PenShapeButton& penButton(const PaintCanvas& c, int k)
{
    return quill::testing::partOf<quill::PenShapeButton>(c, static_cast<std::size_t>(k));
}
// The Grid choice and its triplet toggle join the canvas when it is asked to show them.
inline juce::ComboBox& gridCombo(const PaintCanvas& c)
{
    return quill::testing::partOf<juce::ComboBox>(c);
}
inline bool isGridComboShown(const PaintCanvas& c)
{
    const auto* combo = quill::testing::findPart<juce::ComboBox>(c);
    return combo != nullptr && combo->isVisible();
}
inline juce::ToggleButton& tripletToggle(const PaintCanvas& c)
{
    return quill::testing::partOf<juce::ToggleButton>(c);
}
inline quill::ConserveMeter& conserveMeter(const PaintCanvas& c)
{
    return quill::testing::partOf<quill::ConserveMeter>(c);
}
inline quill::MorphBar& morphBar(const PaintCanvas& c)
{
    return quill::testing::partOf<quill::MorphBar>(c);
}
// The pointer moves, no button held, to the middle of the CONSERVE meter's AUTO chip.
inline void hoverMeterChip(const PaintCanvas& c)
{
    auto& meter = conserveMeter(c);
    meter.mouseMove(canvaskit::mouseEvent(meter, meter.currentLayout().chip.getCentre(), {}));
}
} // namespace canvaswidgets
