/*
 * Arranges and paints the strip at the top of the editor and passes its clicks on to the processor
 * and the product menu. resized() takes its rectangles from the static layout(), hands them to the
 * child components and keeps the tempo one, because the readout is plain text that paint() draws
 * rather than a component. Changes on the processor's side arrive by polling: update() stores the
 * tempo that the next paint() reads. Undo, Redo and preset loads take effect first and are then
 * reported through optional hooks, which are looked up at the click and so may be set after
 * construction.
 */
#include "editor/HeaderBar.h"
#include "look/ComponentProperties.h"

#include "editor/ProductIdentity.h"
#include "editor/StatusStrip.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <cmath>

namespace quill
{
namespace
{
// Header layout, in design units.
constexpr int stripMargin = 8;
constexpr int brandSlotWidth = 250;
constexpr int slotGap = 16;
constexpr int tempoSlotWidth = 120;
constexpr int tempoTop = 6;
// The pair fills this slot exactly: historyButtonStep + historyButtonWidth = 32 + 26 = 58. Change
// the three together, or layout() no longer centres the pair.
constexpr int historySlotWidth = 58;
constexpr int historyButtonWidth = 26;
constexpr int historyButtonHeight = 22;
constexpr int historyButtonStep = 32; // Undo's x to Redo's x
constexpr int bypassWidth = 90;
constexpr int presetGap = 8;
constexpr int presetBarWidth = 460;
constexpr int rowInset = 8; // top and bottom of the preset row and Bypass

constexpr int readoutHeight = 22;
constexpr int captionHeight = 12;
constexpr float readoutFontHeight = 17.0f;
constexpr TextStyle captionStyle{8.0f, 2.0f, false};

// Brand button.
constexpr float nameTop = 7.0f;
constexpr float nameRowHeight = 30.0f;
constexpr TextStyle nameStyle{17.0f, 4.2f, true};
constexpr float chevronGap = 12.0f;
// 200 * 0.135 = 27, the same scale as markHeight, so drawBrandMark() scales both axes alike and
// the mark keeps its proportions.
constexpr float markSlotWidth = 27.0f;
constexpr float markHeight = 8.64f; // the mark's 200 x 64 design box at 0.135
constexpr float makerGap = 7.0f;
constexpr TextStyle makerStyle{7.5f, 1.5f, false};
constexpr TextStyle versionStyle{8.0f, 1.0f, false};

// The mark's own two tones, outside the palette.
const juce::Colour markLight{0xffecebe6};
const juce::Colour markDark{0xff08090a};

// Needed for literals with characters beyond ASCII, such as the dash in Undo's help:
// juce::String's plain const char* constructor expects ASCII only.
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}
} // namespace

void drawBrandMark(juce::Graphics& g, juce::Rectangle<float> box)
{
    // Drawn in a 200 x 64 design box: a band 16 units thick.
    juce::Path mark;
    // The outline runs along the band's upper edge to the slanted right end, then back along the
    // lower edge. The lower curve is the upper one moved by (-8, 16), for example (70, 3) to (62,
    // 19), so a change to one has to be made to the other.
    mark.startNewSubPath(0.0f, 3.0f);
    mark.lineTo(70.0f, 3.0f);
    mark.cubicTo(99.0f, 3.0f, 101.0f, 45.0f, 130.0f, 45.0f);
    mark.lineTo(191.0f, 45.0f);
    mark.lineTo(200.0f, 61.0f);
    mark.lineTo(122.0f, 61.0f);
    mark.cubicTo(93.0f, 61.0f, 91.0f, 19.0f, 62.0f, 19.0f);
    mark.lineTo(0.0f, 19.0f);
    mark.closeSubPath();
    mark.applyTransform(
        juce::AffineTransform::scale(box.getWidth() / 200.0f, box.getHeight() / 64.0f)
            .translated(box.getX(), box.getY()));

    g.setColour(markLight);
    g.fillPath(mark);
    {
        // The clip has to end with this block, or the outline below and whatever the caller draws
        // next would be cut to the right half.
        const juce::Graphics::ScopedSaveState saved(g);
        // The integer container rounds outwards, so the dark half may start a little left of the
        // middle: a box from x 8, 27 wide, has its middle at 21.5 and the clip starts at 21.
        g.reduceClipRegion(juce::Rectangle<float>(box.getX() + box.getWidth() / 2.0f, box.getY(),
                                                  std::max(box.getWidth() / 2.0f, 0.0f),
                                                  box.getHeight())
                               .getSmallestIntegerContainer());
        g.setColour(markDark);
        g.fillPath(mark);
    }
    // Stroked last and over both halves, so that the dark half keeps a light edge against a dark
    // background.
    g.setColour(markLight);
    g.strokePath(mark, juce::PathStrokeType(0.75f, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

//==================================================================================================
HeaderBar::HistoryButton::HistoryButton(const juce::String& name, bool redo)
    : juce::Button(name), isRedo(redo)
{
    setTitle(name);
}

juce::Colour HeaderBar::HistoryButton::glyphColour(bool enabled, bool downOrFocused, bool over)
{
    // Pressed comes before hovered because a pressed button normally has the pointer over it too,
    // and the hover colour would otherwise hide the press.
    if (!enabled)
        return palette::steelMid;
    if (downOrFocused)
        return palette::hot;
    return over ? palette::textPrimary : palette::textDim;
}

HeaderBar::HistoryButton::Glyph HeaderBar::HistoryButton::glyph(float width, float height,
                                                                bool redo)
{
    // A margin of 3 on each side, then a radius of 0.4 of the shorter side. A 26 x 22 button gives
    // c = 20, e = 16, r = 6.4 and a centre at (13, 12.92), which is 1.92 below the middle.
    const float c = std::max(width - 6.0f, 0.0f);
    const float e = std::max(height - 6.0f, 0.0f);
    const float r = 0.4f * std::min(c, e);
    const float cx = c / 2.0f + 3.0f;
    const float cy = e / 2.0f + 3.0f + 0.3f * r;

    // Angles run clockwise from 12 o'clock, as JUCE's arcs do.
    const auto pi = juce::MathConstants<float>::pi;
    // Undo is Redo mirrored left to right. Redo starts just left of the top, runs clockwise down
    // the right side and ends at 171 degrees, just short of the bottom; Undo runs anticlockwise
    // down the left.
    const float from = redo ? -0.1f * pi : 0.1f * pi;
    const float to = redo ? 0.95f * pi : -0.95f * pi;

    Glyph result;
    result.arc.addCentredArc(cx, cy, r, r, 0.0f, from, to, true);

    // The sign of the sweep turns the tangent at the arc's end into the direction of travel. For
    // Redo in a 26 x 22 button the end is near (14.0, 19.2) and travel near (-0.99, 0.16), so the
    // head points left; for Undo it points right. side is travel turned by a right angle.
    const float s = to > from ? 1.0f : -1.0f;
    const juce::Point<float> end(cx + r * std::sin(to), cy - r * std::cos(to));
    const juce::Point<float> travel(s * std::cos(to), s * std::sin(to));
    const juce::Point<float> side(-s * std::sin(to), s * std::cos(to));
    const auto tip = end + travel * 4.5f;
    // The base sits one unit back along the tangent, so the head overlaps the end of the stroke
    // and no gap shows between them.
    const auto base = end - travel;
    result.head.addTriangle(tip, base + side * 3.2f, base - side * 3.2f);
    return result;
}

void HeaderBar::HistoryButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto shape =
        glyph(static_cast<float>(getWidth()), static_cast<float>(getHeight()), isRedo);
    g.setColour(glyphColour(isEnabled(), isButtonDown || hasKeyboardFocus(true), isMouseOver));
    g.strokePath(shape.arc, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    g.fillPath(shape.head);
}

//==================================================================================================
HeaderBar::BrandButton::BrandButton() : juce::Button("Menu") {}

void HeaderBar::BrandButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());

    if (isMouseOver || isButtonDown)
    {
        g.setColour(palette::textPrimary.withAlpha(isButtonDown ? 0.07f : 0.04f));
        g.fillRoundedRectangle(2.0f, 4.0f, std::max(w - 4.0f, 0.0f), std::max(h - 8.0f, 0.0f),
                               4.0f);
    }

    const juce::String name(productName);
    // Starts 8 in, which lines the text up with stripMargin, as layout() puts the button itself at
    // x 0. In a button 46 high the area runs from y 7 to 30; the clamps leave it empty, not
    // negative, in a smaller one.
    const juce::Rectangle<float> nameArea(8.0f, nameTop, std::max(w - 8.0f, 0.0f),
                                          std::max(std::min(h, nameRowHeight) - nameTop, 0.0f));
    g.setColour(palette::textPrimary);
    drawTrackedText(g, name, nameArea, nameStyle, juce::Justification::centredLeft);

    // The chevron follows the tracked name.
    const float nameWidth = fonts::semiBold(nameStyle.height).getStringWidthFloat(name) +
                            static_cast<float>(name.length() - 1) * nameStyle.tracking;
    // The width counts the tracking between letters only, so a name of 11 letters has 10 gaps. x0
    // is the chevron's middle: its left arm reaches 3.5 back, which leaves 8.5 of chevronGap
    // clear.
    const float x0 = nameWidth + 8.0f + chevronGap;
    const float y0 = nameArea.getHeight() / 2.0f + nameTop + 1.0f;
    juce::Path chevron;
    chevron.startNewSubPath(x0 - 3.5f, y0 - 1.75f);
    chevron.lineTo(x0, y0 + 1.75f);
    chevron.lineTo(x0 + 3.5f, y0 - 1.75f);
    g.setColour(isButtonDown  ? palette::hot
                : isMouseOver ? palette::textPrimary
                              : palette::textMuted.withAlpha(0.8f));
    g.strokePath(chevron, juce::PathStrokeType(1.3f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    // Second row: the mark, the maker's name, and the version at the right.
    const float rowTop = std::min(h, nameRowHeight);
    const float rowHeight = std::min(h - rowTop, 12.0f);
    const float w8 = std::max(w - 8.0f, 0.0f);
    const float markSlot = std::min(w8, markSlotWidth);
    const juce::Rectangle<float> slot(8.0f, rowTop, markSlot, rowHeight);
    // The mark keeps its full 27 x 8.64 size around the slot's centre, even where the slot itself
    // has shrunk.
    drawBrandMark(g,
                  juce::Rectangle<float>(markSlotWidth, markHeight).withCentre(slot.getCentre()));

    // The slot and then the gap are taken from w8 in turn, so the width left for the maker's name
    // cannot fall below 0. At w = 250: 242 - 27 - 7 = 208, starting at x 42.
    const float gap = std::min(w8 - markSlot, makerGap);
    g.setColour(palette::textDim.withAlpha(0.85f));
    drawTrackedText(g, juce::String(makerName).toUpperCase(),
                    {8.0f + markSlot + gap, rowTop, w8 - markSlot - gap, rowHeight}, makerStyle,
                    juce::Justification::centredLeft);

    g.setColour(palette::textMuted.withAlpha(0.65f));
    drawTrackedText(g, juce::String("v") + productVersion,
                    {0.0f, nameRowHeight, w8, std::min(std::max(h - nameRowHeight, 0.0f), 12.0f)},
                    versionStyle, juce::Justification::centredRight);
}

//==================================================================================================
HeaderBar::HeaderBar(QuillstreamProcessor& processorToUse)
    : processor(processorToUse), presetBar(processorToUse), productMenu(processorToUse)
{
    brandButton.setTitle(juce::String(productName) + " menu");
    brandButton.setTooltip("About this version, and the system details that support asks for");
    brandButton.getProperties().set(
        properties::helpText,
        juce::String(productName) +
            " menu: version and build of this plug-in, updates, and the system "
            "details that support asks for.");
    brandButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);

    // The processor steps first, so a listener on the hook sees the state after the step. The
    // buttons' enabled state is left to the next update().
    undoButton.onClick = [this]
    {
        processor.undo();
        if (onHistoryChanged)
            onHistoryChanged();
    };
    redoButton.onClick = [this]
    {
        processor.redo();
        if (onHistoryChanged)
            onHistoryChanged();
    };
    undoButton.setTooltip("Undo (Ctrl+Z)");
    redoButton.setTooltip("Redo (Ctrl+Y)");
    undoButton.getProperties().set(properties::helpText,
                                   utf8("Undo (Ctrl+Z): steps back through your edits \u2014 knob "
                                        "moves, drawings, slots and preset loads."));
    redoButton.getProperties().set(
        properties::helpText,
        "Redo (Ctrl+Y): steps forward again through anything you have undone.");
    addAndMakeVisible(undoButton);
    addAndMakeVisible(redoButton);

    brandButton.onClick = [this] { productMenu.show(brandButton); };
    addAndMakeVisible(brandButton);

    presetBar.onPresetLoaded = [this]
    {
        if (onPresetChanged)
            onPresetChanged();
    };
    addAndMakeVisible(presetBar);

    // The id must belong to a registered parameter, since getParameter() returns null for an
    // unknown one. The attachment is declared after the button and is therefore destroyed before
    // it.
    bypassAttachment = std::make_unique<ParameterAttachment>(
        *processor.apvts.getParameter(paramIds::bypass), bypassButton);
    bypassButton.setColour(juce::ToggleButton::tickColourId, palette::amber);
    addAndMakeVisible(bypassButton);

    setInterceptsMouseClicks(false, true);
}

juce::String HeaderBar::tempoText(double hostBpm)
{
    // 120 gives "120.00"; zero, a negative value and NaN all fail the comparison and give "--".
    // paint() picks the colour by the same test, so keep the two in step.
    return hostBpm > 0.0 ? juce::String(hostBpm, 2) : juce::String("--");
}

void HeaderBar::update(const AnalysisSnapshot& snapshot)
{
    presetBar.refreshPresetDisplay();
    undoButton.setEnabled(processor.canUndo());
    redoButton.setEnabled(processor.canRedo());

    // Stored before the repaint, as paint() reads the member and not the snapshot. tempoArea is
    // empty until resized() has run.
    if (!approximatelyEqual(snapshot.hostBpm, displayedHostTempo))
    {
        displayedHostTempo = snapshot.hostBpm;
        repaint(tempoArea);
    }
}

// Takes slots from the left, then from the right; what remains lies between Redo and the preset
// row. Everything has its full width from 1050 up (1200 leaves 150 spare). Below that the preset
// row gives way first: at 700 the left parts end at 484, Bypass keeps 602 to 692 and the presets
// get 484 to 594.
HeaderBar::Layout HeaderBar::layout(int width, int height)
{
    const int w = width;
    const int h = height;
    Layout parts;
    // removeFromLeft and removeFromRight take at most what is left, never below 0.
    juce::Rectangle<int> strip(stripMargin, 0, std::max(w - 2 * stripMargin, 0), h);

    strip.removeFromLeft(brandSlotWidth);
    // Starts at 0 rather than at the margin, so the strip's left edge is clickable too, and stops
    // 2 short of the bottom to leave drawBackground()'s two rules uncovered.
    parts.brand = {0, 0, std::min(w, brandSlotWidth), std::max(h - 2, 0)};
    strip.removeFromLeft(slotGap);

    const auto tempoSlot = strip.removeFromLeft(tempoSlotWidth);
    parts.tempo = {tempoSlot.getX(), tempoTop, tempoSlot.getWidth(), std::max(h - tempoTop, 0)};
    strip.removeFromLeft(slotGap);

    const auto historySlot = strip.removeFromLeft(historySlotWidth);
    // The buttons keep their size in a shrunken slot and overhang it evenly: a slot of 40 puts the
    // pair 9 to the left of it.
    const int groupX = historySlot.getX() + (historySlot.getWidth() - historySlotWidth) / 2;
    const int buttonY = (h - historyButtonHeight) / 2; // negative below 22, toward zero
    parts.undo = {groupX, buttonY, historyButtonWidth, historyButtonHeight};
    parts.redo = {groupX + historyButtonStep, buttonY, historyButtonWidth, historyButtonHeight};
    strip.removeFromLeft(slotGap);

    const int rowHeight = std::max(h - 2 * rowInset, 0);
    // Bypass is taken before the preset row, so in a narrow header it still gets its width while
    // the row shrinks.
    const auto bypassSlot = strip.removeFromRight(bypassWidth);
    parts.bypass = {bypassSlot.getX(), rowInset, bypassSlot.getWidth(), rowHeight};
    strip.removeFromRight(presetGap);
    const auto presetSlot = strip.removeFromRight(presetBarWidth);
    parts.presetBar = {presetSlot.getX(), rowInset, presetSlot.getWidth(), rowHeight};
    return parts;
}

void HeaderBar::resized()
{
    const auto parts = layout(getWidth(), getHeight());
    brandButton.setBounds(parts.brand);
    tempoArea = parts.tempo;
    undoButton.setBounds(parts.undo);
    redoButton.setBounds(parts.redo);
    bypassButton.setBounds(parts.bypass);
    presetBar.setBounds(parts.presetBar);
}

// Reads nothing but the size and the palette. Anything that changes between repaints belongs in
// paint(), because these pixels are kept.
void HeaderBar::drawBackground(juce::Graphics& g) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());

    g.setGradientFill(
        juce::ColourGradient::vertical(palette::surface, 0.0f, palette::background, h));
    g.fillAll();

    // Two rules, each 1 high: at height 48 the fainter one lies at y 46 and the solid one at 47.
    // The min() calls keep both inside a header less than 2 high.
    g.setColour(palette::outline.withAlpha(juce::uint8(0x8c)));
    g.fillRect(juce::Rectangle<float>(0.0f, h - std::min(h, 2.0f), w, std::min(h, 1.0f)));
    g.setColour(palette::outline);
    g.fillRect(juce::Rectangle<float>(0.0f, h - std::min(h, 1.0f), w, std::min(h, 1.0f)));
}

void HeaderBar::paint(juce::Graphics& g)
{
    // The shading and rules are kept in device pixels, opaque: a repaint copies them.
    const auto whole = getLocalBounds().toFloat();
    background.paint(
        g, whole, [this](juce::Graphics& into) { drawBackground(into); }, whole);

    const bool hasTempo = displayedHostTempo > 0.0;
    g.setColour(hasTempo ? palette::textPrimary : palette::controlOff.brighter(0.35f));
    g.setFont(fonts::regular(readoutFontHeight));
    // The value takes its height first and the caption gets the rest: a header 48 high has a tempo
    // area of 42, split into 22 and 12 with 8 unused; one 26 high has 20, all for the value.
    const int valueHeight = std::min(tempoArea.getHeight(), readoutHeight);
    g.drawText(tempoText(displayedHostTempo), tempoArea.withHeight(valueHeight),
               juce::Justification::centredLeft, true);

    g.setColour(palette::textMuted.withAlpha(juce::uint8(0xbf)));
    drawTrackedText(g, "HOST . TEMPO",
                    tempoArea.withTrimmedTop(valueHeight)
                        .withHeight(std::min(tempoArea.getHeight() - valueHeight, captionHeight))
                        .toFloat(),
                    captionStyle, juce::Justification::centredLeft);
}
} // namespace quill
