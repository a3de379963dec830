/*
 * Edits one parameter by press, wheel or double-click and paints its value as a band around the
 * centre line. Presses and wheel bursts each hold a host gesture open across several events,
 * tracked by the dragging and wheelGestureOpen flags. A burst has no release event, so a timer
 * closes it after a rest; leaving the bar, pressing a button or destroying the bar closes it
 * sooner.
 */
#include "canvas/MorphBar.h"

#include "canvas/WheelNotch.h"
#include "look/Clock.h"
#include "look/ComponentProperties.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr float amountPerNotch = 0.05f;
constexpr juce::uint32 wheelGestureRestMs = 350; // a burst ends this long after its last notch
constexpr int wheelTimerMs = 50;
constexpr float bandWidth = 8.0f;

const char* const morphHelpText =
    "MORPH: how much of the field can play -- the lit band, the same band "
    "the drawing keeps lit. Scroll over it, or drag its edge. "
    "Double-click for 100 %.";
} // namespace

MorphBar::MorphBar(juce::RangedAudioParameter& amount)
    : parameter(amount), attachment(amount, [this](float) { repaint(); })
{
    setTitle("MORPH");
    setDescription("MORPH: how much of the field can play");
    setTooltip(morphHelpText);
    getProperties().set(properties::helpText, morphHelpText);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

MorphBar::~MorphBar()
{
    endWheelGesture();
    if (dragging)
    {
        dragging = false;
        parameter.endChangeGesture();
    }
}

float MorphBar::currentAmount() const
{
    return juce::jlimit(0.0f, 1.0f, parameter.convertFrom0to1(parameter.getValue()));
}

bool MorphBar::isHighlighted() const
{
    return isMouseOverOrDragging() || wheelGestureOpen;
}

float MorphBar::amountAtY(float y, float height) noexcept
{
    const float half = height / 2.0f;
    // On a bar 100 px high, y = 25 and y = 75 both give 0.5. Positions dragged beyond either end
    // stay at 1, and the least divisor of 1 covers a bar without height.
    return juce::jlimit(0.0f, 1.0f, std::abs(y - half) / std::max(half, 1.0f));
}

void MorphBar::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void MorphBar::mouseExit(const juce::MouseEvent&)
{
    endWheelGesture();
    repaint();
}

void MorphBar::mouseDown(const juce::MouseEvent& e)
{
    // Wheel and press gestures never overlap: any press closes an open wheel burst first.
    endWheelGesture();

    // The second press of a double-click opens no gesture here, so the complete gesture sent by
    // mouseDoubleClick is not nested inside a drag.
    if (!e.mods.isLeftButtonDown() || e.getNumberOfClicks() != 1)
        return;

    dragging = true;
    attachment.beginGesture();
    attachment.setValueAsPartOfGesture(amountAtY(e.position.y, static_cast<float>(getHeight())));
}

void MorphBar::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging)
        attachment.setValueAsPartOfGesture(
            amountAtY(e.position.y, static_cast<float>(getHeight())));
}

void MorphBar::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    parameter.endChangeGesture();
    repaint();
}

void MorphBar::mouseDoubleClick(const juce::MouseEvent&)
{
    // The default is stored normalised, while the attachment takes real values, hence the
    // conversion.
    attachment.setValueAsCompleteGesture(parameter.convertFrom0to1(parameter.getDefaultValue()));
}

void MorphBar::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& raw)
{
    const auto wheel = normaliseWheel(raw);
    // Undoes the system's reversed scrolling, so the same physical turn changes the amount in the
    // same direction either way.
    const float sign = wheel.isReversed ? -1.0f : 1.0f;
    const float dx = wheel.deltaX * sign;
    const float dy = wheel.deltaY * sign;

    // Modified and sideways scrolls belong to the canvas (zoom and scroll), and so does the wheel
    // while a press gesture holds the bar.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown() ||
        std::abs(dx) > std::abs(dy) || dragging)
    {
        // Passes on the raw details, not the normalised ones, so that a receiver does not get them
        // normalised already.
        juce::Component::mouseWheelMove(e, raw);
        return;
    }

    if (wheel.isInertial || dy == 0.0f)
        return;

    // Noted before the end-of-range check, so scrolling on against an end still keeps an open
    // burst alive.
    lastWheelMs = Clock::milliseconds();

    const float current = currentAmount();
    // A delta of two notches moves 0.5 to 0.6.
    const float next = juce::jlimit(0.0f, 1.0f, current + dy / wheelNotchDelta * amountPerNotch);
    if (std::abs(next - current) < 1.0e-6f)
        return; // already at the end: no gesture for a non-change

    if (!wheelGestureOpen)
    {
        wheelGestureOpen = true;
        attachment.beginGesture();
        startTimer(wheelTimerMs);
    }
    attachment.setValueAsPartOfGesture(next);
}

void MorphBar::timerCallback()
{
    // Checked on each 50 ms tick, so the burst closes at the first tick at or after the 350 ms
    // rest.
    if (Clock::milliseconds() - lastWheelMs >= wheelGestureRestMs)
        endWheelGesture();
}

void MorphBar::endWheelGesture()
{
    if (!wheelGestureOpen)
        return;
    // Cleared before the host is told, so a call that comes back here during the notification
    // returns at once and the gesture ends just once.
    wheelGestureOpen = false;
    stopTimer();
    parameter.endChangeGesture();
    repaint();
}

void MorphBar::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float cy = h / 2.0f;
    const float x0 = (w - bandWidth) / 2.0f;
    const float a = currentAmount();
    // At a height of 100 and an amount of 0.5 the band runs from 25 to 75; at 0 both edges meet on
    // the centre line.
    const float top = cy - cy * a;
    const float bottom = cy + cy * a;
    const bool lit = isHighlighted();
    const float alpha = lit ? 0.85f : 0.55f;
    const juce::Rectangle<float> band{x0, 0.0f, bandWidth, h};

    g.setColour(palette::groove);
    g.fillRoundedRectangle(band, 2.0f);

    g.setColour(palette::rush.withAlpha(alpha));
    g.fillRect(juce::Rectangle<float>{x0, top, bandWidth, cy - top});
    g.setColour(palette::drag.withAlpha(alpha));
    g.fillRect(juce::Rectangle<float>{x0, cy, bandWidth, bottom - cy});

    g.setColour(palette::textMuted);
    g.fillRect(juce::Rectangle<float>{x0 - 2.0f, cy - 0.5f, 12.0f, 1.0f});

    g.setColour(lit ? palette::frost : palette::hairline);
    g.drawRoundedRectangle(band, 2.0f, 1.0f);

    g.setColour(palette::textPrimary.withAlpha(lit ? 1.0f : 0.7f));
    // The edge markers span the full width of the bar, and each 2 px line is centred on its edge,
    // so at full amount its outer half falls outside the component.
    g.fillRect(juce::Rectangle<float>{0.0f, top - 1.0f, w, 2.0f});
    g.fillRect(juce::Rectangle<float>{0.0f, bottom - 1.0f, w, 2.0f});
}
} // namespace quill
