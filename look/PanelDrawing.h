#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the look-and-feel and the panels: etched lines, lit edges, the red alert box
// and the titled module panel. Message thread; nothing here keeps state.
namespace quill
{
// Whether the component asks for the compact deck style (its "deckControl" property is true).
bool isDeckControl(const juce::Component& component);

// A dark groove line with a light line beside it, along the top of the area (its left side when
// vertical), as long as the area.
void drawEtchedDivider(juce::Graphics& g, juce::Rectangle<int> area, bool vertical);

// The lower 2 px of the rounded outline of the area: a lit lip.
void fillBottomEdge(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                    juce::Colour colour);

// The translucent red box behind a warning.
void drawAlertPanel(juce::Graphics& g, juce::Rectangle<float> area);

// A module panel's body is a rounded rectangle of this corner, inset from the panel's bounds by
// half a pixel.
inline constexpr float modulePanelCorner = 7.0f;

// How far into a module panel its rounded corners reach: the half-pixel inset and the corner,
// rounded out to a whole pixel. Past it on both axes the body paints every pixel opaque.
inline constexpr int modulePanelCornerReach = static_cast<int>(modulePanelCorner) + 1;

// A module panel of the deck: shaded body, inner and outer lines, lit lip, title, caption and a
// divider under them.
void drawModulePanel(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                     const juce::String& caption);
} // namespace quill
