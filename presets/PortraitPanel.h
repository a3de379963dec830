#pragma once

#include "presets/BrowserPreset.h"
#include "presets/PortraitDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The preset browser's right column as the browser paints it under its buttons (FAVORITE above,
// the LOAD PRESET row below, which paint themselves): the selected entry's motion portrait on its
// grid, its name, its collection with the bank's strip, intensity, cycle and latency, its
// description and tags; without a selection, the invitation to make one. Message thread.
namespace quill
{
// Paints the panel of the column `rightPanel` (the browser's coordinates) above the LOAD PRESET
// row whose top is `loadTop` (layoutPortraitPanel), for `entry` (null: nothing selected) with its
// bank's strip (null when it has none). Nothing outside the column; pieces squeezed to nothing
// paint nothing.
void paintPortraitPanel(juce::Graphics& g, juce::Rectangle<int> rightPanel, int loadTop,
                        const BrowserPreset* entry, const std::vector<MiniPortrait>* bankStrip);
} // namespace quill
