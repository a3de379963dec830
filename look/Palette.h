#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Every colour the editor paints. All are opaque; a component that wants another opacity applies
// it where it draws. Some pairs hold the same value but play different roles, so each keeps its
// own constant.
namespace quill::palette
{
inline const juce::Colour backgroundDeep{0xff06070a};
inline const juce::Colour favourite{0xffd3bc86};
inline const juce::Colour surface{0xff16181d};
inline const juce::Colour rowLabel{0xff929da8};
inline const juce::Colour frost{0xffb9cbd7};
inline const juce::Colour textPrimary{0xffe6e8ec};
inline const juce::Colour rowLabelActive{0xffc6ccd6};
inline const juce::Colour background{0xff07080a};
inline const juce::Colour panel{0xff090b0f};
inline const juce::Colour outline{0xff2a2e37};
inline const juce::Colour textDim{0xff8b9099};
inline const juce::Colour pendulumRed{0xffd83a3a};
inline const juce::Colour canvasOrange{0xffff8a1f};
inline const juce::Colour steel{0xff687985};
inline const juce::Colour deckShadeTop{0xff0c1015};
inline const juce::Colour groove{0xff05080c};
inline const juce::Colour deckShadeBottom{0xff1a2027};
inline const juce::Colour steelLight{0xff9daeb9};
inline const juce::Colour panelShadeTop{0xff11171d};
inline const juce::Colour panelTitle{0xff929da8};
inline const juce::Colour steelMid{0xff7e8995};
inline const juce::Colour panelShadeBottom{0xff090d12};
inline const juce::Colour steelDark{0xff303e4b};
inline const juce::Colour hairline{0xff36434f};
inline const juce::Colour balanced{0xff4cd07d};
inline const juce::Colour controlOff{0xff3a3e47};
inline const juce::Colour textMuted{0xff5a606b};
inline const juce::Colour strokeLight{0xffe6e8ec};
inline const juce::Colour alert{0xffff5252};
inline const juce::Colour accent{0xff44d9e8};
inline const juce::Colour rush{0xffb2d4e8};
inline const juce::Colour arcTick{0xff8c98a8};
inline const juce::Colour field{0xff1e2128};
inline const juce::Colour amber{0xffffc043};
inline const juce::Colour drag{0xff44d9e8};
inline const juce::Colour hot{0xffff8a1f};
inline const juce::Colour rimShadow{0xff2b333d};

// A preset's intensity class 0..4, calm to extreme.
inline const std::array<juce::Colour, 5> intensityColours{
    juce::Colour{0xffa8c6dc}, juce::Colour{0xff78cbd5}, juce::Colour{0xffd3dde4},
    juce::Colour{0xffd3b17c}, juce::Colour{0xffd99a70}};
} // namespace quill::palette
