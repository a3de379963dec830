#include "canvas/CanvasWindow.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "processor/QuillstreamProcessor.h"

#include <cmath>

namespace quill
{
namespace
{
constexpr int titleHeight = 28;
constexpr float cornerSize = 4.0f;

juce::Path closeCross()
{
    juce::Path cross;
    cross.startNewSubPath(0.0f, 0.0f);
    cross.lineTo(1.0f, 1.0f);
    cross.startNewSubPath(0.0f, 1.0f);
    cross.lineTo(1.0f, 0.0f);
    juce::Path stroked;
    juce::PathStrokeType(0.175f).createStrokedPath(stroked, cross);
    return stroked;
}
} // namespace

juce::Rectangle<int> canvasWindowPlacement(juce::Rectangle<int> area, juce::Rectangle<int> stored)
{
    auto bounds = stored;
    if (bounds.getWidth() < CanvasWindow::minimumWidth ||
        bounds.getHeight() < CanvasWindow::minimumHeight)
    {
        const int w = std::max(CanvasWindow::minimumWidth,
                               juce::roundToInt(0.78 * static_cast<double>(area.getWidth())));
        const int h = std::max(
            CanvasWindow::minimumHeight,
            std::min(juce::roundToInt(0.52 * static_cast<double>(w)), area.getHeight() - 40));
        bounds = {area.getX() + area.getWidth() / 2 - w / 2,
                  area.getY() + area.getHeight() / 2 - h / 2, w, h};
    }

    const int w = std::min(bounds.getWidth(), area.getWidth());
    const int h = std::min(bounds.getHeight(), area.getHeight());
    const int x =
        juce::jlimit(area.getX(), std::max(area.getX(), area.getRight() - w), bounds.getX());
    const int y =
        juce::jlimit(area.getY(), std::max(area.getY(), area.getBottom() - h), bounds.getY());
    return {x, y, std::max(w, 0), std::max(h, 0)};
}

CanvasWindow::CanvasWindow(QuillstreamProcessor& processorToUse)
    : processor(processorToUse), canvas(processorToUse),
      closeButton("Close the large drawing", palette::textDim, palette::textPrimary,
                  palette::textPrimary)
{
    setName("The drawing, large");
    setTitle("The drawing, large");
    getProperties().set("helpText", "The drawing, large: the same drawing as the deck's. Drag the "
                                    "title bar to move it, the corner to size it. Esc or the x "
                                    "closes it.");

    addAndMakeVisible(canvas);
    canvas.useModeRow();
    canvas.showGridControls();
    canvas.showLowerStrip();

    closeButton.setShape(closeCross(), false, true, false);
    closeButton.setTitle("Close the large drawing");
    closeButton.getProperties().set("helpText", "Close the large drawing (Esc).");
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible(closeButton);

    // Minimum on-screen amounts larger than any window keep it wholly inside its parent.
    constexpr int wholly = (1 << 30) - 1;
    constrainer.setMinimumSize(minimumWidth, minimumHeight);
    constrainer.setMinimumOnscreenAmounts(wholly, wholly, wholly, wholly);
    addAndMakeVisible(resizer);
    setWantsKeyboardFocus(true);
}

CanvasWindow::~CanvasWindow() = default;

void CanvasWindow::placeWithin(juce::Rectangle<int> area)
{
    const int minW = std::max(0, std::min(minimumWidth, area.getWidth()));
    const int minH = std::max(0, std::min(minimumHeight, area.getHeight()));
    constrainer.setSizeLimits(minW, minH, std::max(area.getWidth(), minW),
                              std::max(area.getHeight(), minH));

    const auto stored = juce::Rectangle<int>::fromString(
        processor.apvts.state.getProperty(canvasWindowBoundsKey).toString());
    setBounds(canvasWindowPlacement(area, stored));
}

void CanvasWindow::saveBounds()
{
    if (getWidth() >= minimumWidth && getHeight() >= minimumHeight)
        processor.setEditorSetting(canvasWindowBoundsKey, getBounds().toString());
}

void CanvasWindow::close()
{
    saveBounds();
    setVisible(false);
    if (onClose)
        onClose();
}

int CanvasWindow::titleBarHeight() const
{
    return std::min(getHeight(), titleHeight);
}

void CanvasWindow::mouseDown(const juce::MouseEvent& event)
{
    if (event.y >= 0 && event.y < titleBarHeight() && event.x >= 0 && event.x < getWidth())
    {
        dragging = true;
        dragger.startDraggingComponent(this, event);
    }
    toFront(true);
}

void CanvasWindow::mouseDrag(const juce::MouseEvent& event)
{
    if (dragging)
        dragger.dragComponent(this, event, &constrainer);
}

void CanvasWindow::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    saveBounds();
}

bool CanvasWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::escapeKey) && !key.getModifiers().isAnyModifierKeyDown())
    {
        close();
        return true;
    }
    return false;
}

void CanvasWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int cross = std::min(w, titleHeight);
    closeButton.setBounds(juce::Rectangle<int>(w - cross, 0, cross, cross).reduced(4));
    canvas.setBounds(8, 34, std::max(w - 16, 0), std::max(h - 48, 0));
    resizer.setBounds(w - 14, h - 14, 14, 14);
    resizer.toFront(false);
    saveBounds();
}

void CanvasWindow::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto t = static_cast<float>(titleBarHeight());

    g.setColour(palette::background);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, cornerSize);

    g.setColour(palette::outline.brighter(0.25f));
    g.fillRoundedRectangle(0.0f, 0.0f, w, t, cornerSize);
    g.fillRect(0.0f, t / 2.0f, w, t - t / 2.0f);

    g.setColour(palette::frost);
    drawTrackedText(g, "DRAW YOUR MOTION", {110.0f, 0.0f, std::max(w - 208.0f, 0.0f), t},
                    TextStyle{12.0f, 2.3f, false}, juce::Justification::centred);

    g.setColour(palette::hairline);
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f),
                           cornerSize, 1.0f);
}
} // namespace quill
