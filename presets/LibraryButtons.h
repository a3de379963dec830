#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The geometry of the preset browser's small buttons (PresetBrowser::LibraryButton, GlyphButton
// and PackHeading draw with it): the star and cross glyphs, where a library button puts its face,
// accent, strip, title and count, and which colour a glyph takes. Pure; any thread.
namespace quill
{
// The five-pointed star of the favorites, centred on (cx, cy): ten points alternately on radius 6
// and 2.8, the first straight above the centre, as one closed sub-path.
juce::Path starPath(float cx, float cy);

// The two diagonals of the area, as two open sub-paths: the search field's clear button.
juce::Path crossPath(juce::Rectangle<float> area);

// A collection or bank button of width x height. Floats are on half pixels so 1 px lines stay
// crisp.
struct LibraryButtonGeometry
{
    juce::Rectangle<float> face;      // the rounded face and its outline, corner 4
    juce::Rectangle<float> accentBar; // the 2 x 14 bar at the left edge of a toggled button
    juce::Rectangle<float> strip;     // the bank's portrait strip, 32 x 28
    juce::Rectangle<float> focusRing; // corner 3, inside the face
    juce::Rectangle<int> title;       // after the strip when there is one
    juce::Rectangle<int> count;       // the last 26 px
};

LibraryButtonGeometry libraryButtonGeometry(int width, int height, bool hasStrip);

// The face fill's opacity: full when toggled, half under the mouse, none otherwise.
float libraryButtonFaceAlpha(bool toggled, bool highlighted, bool down) noexcept;

// A glyph button's glyph: muted when disabled (whatever its state), the favourite colour when
// toggled, bright under the mouse, dim otherwise.
juce::Colour glyphColour(bool enabled, bool toggled, bool highlighted);

// The view position (top) that brings the child spanning y..y + height into a view that shows
// viewTop..viewTop + viewHeight, moving as little as possible: its top meets the view's top when
// it is above, its bottom the view's bottom when it is below. Nothing when it shows already.
std::optional<int> viewTopToShow(int viewTop, int viewHeight, int y, int height) noexcept;
} // namespace quill
