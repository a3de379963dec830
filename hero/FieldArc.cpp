#include "hero/FieldArc.h"
#include "look/ComponentProperties.h"

#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quill
{
namespace
{
using Grip = FieldArc::Grip;

constexpr int arcTimerIntervalMs = 33;
constexpr float gripHitRadius = 22.0f;
constexpr float rushRoomFullyLitMs = 420.0f;
constexpr float cursorRingOffset = 44.0f; // the playback cursor's ring, outside the arc
constexpr float bandThickness = 12.0f;
// Rates within this of tempo draw in neither side's colour.
constexpr float onTempoBand = 0.0005f;
constexpr double flatStepBand = 0.002;

const juce::Colour gripFill{0xff06080d};
const juce::Colour trackGlow{0xffd6e2f4};
const juce::Colour chevronInk{0xfff0f8ff};

const juce::String slowGripHelp =
    "Slow limit: drag this grip to set the slowest tempo in the motion field.";
const juce::String fastGripHelp =
    "Fast limit: drag this grip to set the fastest tempo. Rush room gives it space to run ahead.";
const juce::String arcHelp = "The outer cursor tracks playback BPM. The grips set limits; the "
                             "fixed top of the arc is the reference tempo.";

juce::String oneDecimal(float value)
{
    return juce::String(value, 1);
}

// Everything one paint draws from, worked out once.
struct ArcScene
{
    FieldArc::Readings readings;
    FieldArc::FieldCaption caption;
    bool inside = false; // slow < ref < fast
    juce::Colour slowColour, fastColour;

    float angle(float tempoBpm) const noexcept
    {
        return tempoToArcAngle(tempoBpm, readings.referenceBpm);
    }
};

ArcScene makeScene(const FieldArc::Readings& readings)
{
    ArcScene scene;
    scene.readings = readings;
    scene.caption = FieldArc::fieldCaption(readings.referenceBpm, readings.rate, readings.holding,
                                           readings.bypassed, readings.dry);
    scene.inside =
        readings.slowBpm < readings.referenceBpm && readings.referenceBpm < readings.fastBpm;
    scene.slowColour = scene.inside ? palette::drag : palette::alert;
    scene.fastColour = scene.inside ? palette::rush : palette::alert;
    return scene;
}

void drawRadial(juce::Graphics& g, float angle, float from, float to, float thickness)
{
    g.drawLine({arcPoint(angle, from), arcPoint(angle, to)}, thickness);
}

void drawCentredText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.drawText(text, area, juce::Justification::centred, true);
}

// The dark groove the arc runs in; the hero's backdrop picture carries its own.
void drawTrack(juce::Graphics& g)
{
    const auto track = arcPath(heroArc::slowEndAngle, heroArc::fastEndAngle, 0.0f);
    g.setColour(trackGlow.withAlpha(0.11f));
    g.strokePath(track, juce::PathStrokeType(16.0f));
    g.setColour(palette::background);
    g.strokePath(track, juce::PathStrokeType(11.0f));
}

// A limit's band from `from` to `to`, hatched from `from` to `litTo`: one bright line per 2.7
// units of arc.
void drawBand(juce::Graphics& g, juce::Colour colour, float from, float to, float litTo)
{
    g.setColour(colour.withAlpha(0.22f));
    g.strokePath(arcPath(from, to, 0.0f),
                 juce::PathStrokeType(bandThickness, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded));

    const float lit = litTo - from;
    if (std::abs(lit) < 0.0001f)
        return;
    const int count = std::max(1, static_cast<int>(std::abs(lit) * heroArc::radius / 2.7f));
    g.setColour(colour.brighter(0.35f).withAlpha(0.95f));
    const float inner = heroArc::radius - bandThickness / 2.0f;
    const float outer = heroArc::radius + bandThickness / 2.0f;
    for (int i = 0; i <= count; ++i)
        drawRadial(g, from + lit * static_cast<float>(i) / static_cast<float>(count), inner, outer,
                   1.25f);
}

void drawBands(juce::Graphics& g, const ArcScene& scene)
{
    const auto& r = scene.readings;
    drawBand(g, scene.slowColour, scene.angle(r.slowBpm), heroArc::topAngle, heroArc::topAngle);

    const float litFast = FieldArc::litFastBpm(r.referenceBpm, r.fastBpm, r.rushRoomMs);
    drawBand(g, scene.fastColour, heroArc::topAngle, scene.angle(r.fastBpm), scene.angle(litFast));

    // The fast side the rush room does not reach: darkened, with a dashed look.
    if (!(litFast < r.fastBpm - 0.01f))
        return;
    const float from = scene.angle(litFast);
    const float to = scene.angle(r.fastBpm);
    const int n = std::max(2, static_cast<int>(std::abs(to - from) / 0.03f));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(arcPath(from, to, 0.0f), juce::PathStrokeType(11.0f, juce::PathStrokeType::curved,
                                                               juce::PathStrokeType::butt));
    g.setColour(palette::arcTick.withAlpha(0.34f));
    for (int i = 0; i <= n; i += 2)
        drawRadial(g, from + (to - from) * static_cast<float>(i) / static_cast<float>(n),
                   heroArc::radius - 5.5f, heroArc::radius + 5.5f, 1.0f);
}

// Ticks at each third of an octave either side of the reference, labelled in BPM.
void drawTicks(juce::Graphics& g, fonts::Bank& bank, const ArcScene& scene)
{
    constexpr std::array<float, 6> octaves{-1.0f,       -2.0f / 3.0f, -1.0f / 3.0f,
                                           1.0f / 3.0f, 2.0f / 3.0f,  1.0f};
    for (const float p : octaves)
    {
        const bool major = std::abs(std::abs(p) - 1.0f) < 0.001f;
        const float a = scene.angle(std::exp2(p) * scene.readings.referenceBpm);
        g.setColour(palette::frost.withAlpha(major ? 0.55f : 0.14f));
        drawRadial(g, a, heroArc::radius + (major ? 5.0f : 8.0f),
                   heroArc::radius + (major ? 16.0f : 11.0f), major ? 1.4f : 0.8f);

        g.setColour(major ? palette::textDim : palette::textMuted.withAlpha(0.65f));
        g.setFont(bank.fontFor(false, major ? 11.0f : 9.0f));
        const auto at = arcPoint(a, heroArc::radius + 27.0f);
        drawCentredText(g, FieldArc::tickLabel(p, scene.readings.referenceBpm),
                        {at.x - 24.0f, at.y - 8.0f, 48.0f, 16.0f});
    }
}

// A colour at `alpha` times a strength, as a byte rounded from the product.
juce::Colour faded(juce::Colour colour, float strength, float alpha)
{
    return colour.withAlpha(strength * alpha);
}

// The faint ring the playback cursor runs on.
void drawCursorRing(juce::Graphics& g)
{
    g.setColour(palette::frost.withAlpha(0.12f));
    g.strokePath(arcPath(heroArc::slowEndAngle, heroArc::fastEndAngle, cursorRingOffset),
                 juce::PathStrokeType(1.0f));
}

// Where the cursor sits and how it looks: its angle, colour and strength.
struct CursorLook
{
    float angle = 0.0f;
    juce::Colour colour;
    float strength = 1.0f;
    bool arrow = false; // the tempo lies off the arc: an arrow at its end
};

CursorLook cursorLook(const ArcScene& scene)
{
    const auto& c = scene.caption;
    CursorLook look;
    look.angle = scene.angle(c.bypassed ? c.referenceBpm : c.playbackBpm);
    look.colour = c.rate < 1.0f - onTempoBand   ? palette::drag
                  : c.rate > 1.0f + onTempoBand ? palette::rush
                                                : palette::textPrimary;
    look.strength = (c.bypassed || c.stopped) ? 0.24f : c.dry ? 0.42f : 1.0f;
    look.arrow = !(c.bypassed || (c.rate >= 0.5f && c.rate <= 2.0f));
    return look;
}

// What drawCursor covers of the arc from `from` to `to` on the cursor's ring, and of the dot,
// tick and arrow at `angle`, with a margin for antialiasing.
juce::Rectangle<float> cursorArea(float from, float to, float angle)
{
    const auto dot = arcPoint(angle, heroArc::radius + cursorRingOffset);
    auto area = juce::Rectangle<float>(28.0f, 22.0f).withCentre(dot);
    if (std::abs(to - from) >= 0.0001f)
        area = area.getUnion(arcPath(from, to, cursorRingOffset).getBounds().expanded(2.0f));
    return area.expanded(2.0f);
}

// The playback tempo on the outer ring, with an arrow at an end when it lies off the arc.
void drawCursor(juce::Graphics& g, const ArcScene& scene)
{
    const auto& c = scene.caption;
    const auto look = cursorLook(scene);
    const float a = look.angle;
    const juce::Colour colour = look.colour;
    const float s = look.strength;
    const float ring = heroArc::radius + cursorRingOffset;
    const auto dot = arcPoint(a, ring);

    g.setColour(faded(colour, s, 0.5f));
    g.strokePath(arcPath(heroArc::topAngle, a, cursorRingOffset), juce::PathStrokeType(1.7f));
    g.setColour(faded(colour, s, 0.8f));
    drawRadial(g, a, ring - 9.0f, ring, 1.3f);
    g.setColour(faded(colour, s, 0.09f));
    g.fillEllipse(juce::Rectangle<float>(20.0f, 20.0f).withCentre(dot));
    g.setColour(palette::background);
    g.fillEllipse(juce::Rectangle<float>(11.0f, 11.0f).withCentre(dot));
    g.setColour(faded(colour, s, 1.0f));
    g.drawEllipse(juce::Rectangle<float>(10.0f, 10.0f).withCentre(dot), 1.4f);
    g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre(dot));

    if (c.bypassed || (c.rate >= 0.5f && c.rate <= 2.0f))
        return;
    const float dir = c.rate < 0.5f ? -1.0f : 1.0f;
    const float tip = dot.x + 12.0f * dir;
    const float base = tip - 4.0f * dir;
    g.drawLine(base, dot.y - 3.0f, tip, dot.y, 1.2f);
    g.drawLine(tip, dot.y, base, dot.y + 3.0f, 1.2f);
}

// A limit grip: a dark disc ringed in the side's colour, with two chevrons pointing away from
// the reference.
void drawGrip(juce::Graphics& g, float angle, juce::Colour colour, bool highlighted, bool slowSide)
{
    const auto centre = arcPoint(angle, heroArc::radius);
    const auto disc = juce::Rectangle<float>(26.0f, 26.0f).withCentre(centre);
    g.setColour(gripFill);
    g.fillEllipse(disc);
    g.setColour(colour);
    g.drawEllipse(disc, highlighted ? 3.0f : 2.0f);

    g.setColour(chevronInk.withAlpha(0.72f));
    const float dir = slowSide ? 1.0f : -1.0f;
    for (const float k : {0.0f, 5.0f})
    {
        const float x1 = centre.x + (k - 1.0f) * dir;
        g.drawLine(x1 + 4.0f * dir, centre.y - 5.0f, x1, centre.y, 1.6f);
        g.drawLine(x1, centre.y, x1 + 4.0f * dir, centre.y + 5.0f, 1.6f);
    }
}

bool isOn(Grip grip, const FieldArc::Readings& r)
{
    return r.hoverGrip == grip || r.dragGrip == grip;
}

void drawGrips(juce::Graphics& g, const ArcScene& scene)
{
    const auto& r = scene.readings;
    drawGrip(g, scene.angle(r.slowBpm), scene.slowColour, isOn(Grip::slow, r), true);
    drawGrip(g, scene.angle(r.fastBpm), scene.fastColour, isOn(Grip::fast, r), false);

    // A limit past an octave: a dot just beyond the arc's end.
    for (const Grip side : {Grip::slow, Grip::fast})
    {
        const bool slow = side == Grip::slow;
        const float limit = slow ? r.slowBpm : r.fastBpm;
        if (!FieldArc::limitPastArc(side, limit, r.referenceBpm))
            continue;
        const float a = scene.angle(limit) + (slow ? 0.055f : -0.055f);
        const auto colour = scene.inside ? (slow ? palette::drag : palette::rush) : palette::alert;
        g.setColour(colour.withAlpha(0.9f));
        g.fillEllipse(juce::Rectangle<float>(5.2f, 5.2f).withCentre(arcPoint(a, heroArc::radius)));
    }
}

// The playback readout, its caption and the reference tempo: the texts that follow the rate.
void drawReadouts(juce::Graphics& g, fonts::Bank& bank, const ArcScene& scene)
{
    const auto& c = scene.caption;
    const auto& r = scene.readings;
    g.setColour((c.bypassed || c.stopped || c.dry) ? palette::textDim : palette::textPrimary);
    g.setFont(bank.fontFor(false, FieldArc::playbackReadoutHeight));
    drawCentredText(g, FieldArc::playbackReadout(c), FieldArc::playbackReadoutBox());

    g.setColour(palette::textDim);
    g.setFont(bank.fontFor(false, 10.0f));
    drawCentredText(g, c.text, FieldArc::captionBox());
    drawCentredText(g, FieldArc::referenceReadout(r.hostTempo, r.referenceBpm),
                    FieldArc::referenceReadoutBox());
}

void drawGripReadout(juce::Graphics& g, fonts::Bank& bank, const ArcScene& scene)
{
    const auto& r = scene.readings;
    const Grip grip = r.dragGrip != Grip::none ? r.dragGrip : r.hoverGrip;
    if (grip == Grip::none)
        return;
    const bool slow = grip == Grip::slow;
    const float limit = slow ? r.slowBpm : r.fastBpm;
    g.setColour(slow ? palette::drag : palette::rush);
    g.setFont(bank.fontFor(false, 11.0f));
    drawCentredText(
        g, FieldArc::gripReadout(grip, limit, FieldArc::limitPastArc(grip, limit, r.referenceBpm)),
        {slow ? 176.0f : 704.0f, 20.0f, 220.0f, 20.0f});
}
} // namespace

//==================================================================================================
// Pure rules

FieldArc::Grip FieldArc::gripAt(juce::Point<float> position, float slowBpm, float fastBpm,
                                float referenceBpm) noexcept
{
    const float toSlow =
        position.getDistanceFrom(arcPoint(tempoToArcAngle(slowBpm, referenceBpm), heroArc::radius));
    const float toFast =
        position.getDistanceFrom(arcPoint(tempoToArcAngle(fastBpm, referenceBpm), heroArc::radius));
    if (toSlow > gripHitRadius && toFast > gripHitRadius)
        return Grip::none;
    return toFast < toSlow ? Grip::fast : Grip::slow;
}

float FieldArc::pointerTempo(juce::Point<float> pointer, float referenceBpm) noexcept
{
    using Pi = juce::MathConstants<float>;
    float a = std::atan2(heroArc::centre.y - pointer.y, pointer.x - heroArc::centre.x);
    // Below the centre the angle runs on past the slow end instead of jumping to the fast one.
    if (a < -Pi::halfPi)
        a += Pi::twoPi;
    a = std::clamp(a, heroArc::fastEndAngle, heroArc::slowEndAngle);
    return std::exp2((heroArc::topAngle - a) / heroArc::octaveAngle) * referenceBpm;
}

float FieldArc::limitFromDrag(Grip grip, juce::Point<float> pointer, float referenceBpm,
                              const juce::NormalisableRange<float>& range) noexcept
{
    const float tempo = pointerTempo(pointer, referenceBpm);
    const float kept = grip == Grip::slow ? std::min(referenceBpm - range.interval, tempo)
                                          : std::max(referenceBpm + range.interval, tempo);
    return range.snapToLegalValue(kept);
}

FieldArc::FieldCaption FieldArc::fieldCaption(float referenceBpm, float rate, bool holding,
                                              bool bypassed, bool dry)
{
    FieldCaption caption;
    caption.referenceBpm = referenceBpm;
    caption.rate = std::isfinite(rate) && rate > 0.0f ? rate : 1.0f;
    caption.playbackBpm = caption.rate * referenceBpm;
    caption.stopped = holding;
    caption.bypassed = bypassed;
    caption.dry = dry;
    caption.text = bypassed                            ? "BYPASSED"
                   : holding                           ? "TRANSPORT STOPPED"
                   : dry                               ? "DRY / MOTION PREVIEW"
                   : caption.rate < 1.0f - onTempoBand ? "SLOWER / PLAYBACK BPM"
                   : caption.rate > 1.0f + onTempoBand ? "FASTER / PLAYBACK BPM"
                                                       : "AT TEMPO / PLAYBACK BPM";
    return caption;
}

bool FieldArc::limitPastArc(Grip side, float limitBpm, float referenceBpm) noexcept
{
    if (side == Grip::slow)
        return 0.5f * referenceBpm - 0.01f > limitBpm;
    if (side == Grip::fast)
        return limitBpm > 2.0f * referenceBpm + 0.01f;
    return false;
}

float FieldArc::litFastBpm(float referenceBpm, float fastBpm, float rushRoomMs) noexcept
{
    return referenceBpm +
           (fastBpm - referenceBpm) * std::min(rushRoomMs / rushRoomFullyLitMs, 1.0f);
}

juce::String FieldArc::tickLabel(float octaves, float referenceBpm)
{
    // Halves go to the even neighbour, as the default rounding mode does.
    return juce::String(
        static_cast<juce::int64>(std::nearbyint(std::exp2(octaves) * referenceBpm)));
}

juce::String FieldArc::playbackReadout(const FieldCaption& caption)
{
    return (caption.bypassed || caption.stopped) ? juce::String("--")
                                                 : oneDecimal(caption.playbackBpm);
}

juce::String FieldArc::referenceReadout(bool hostTempo, float referenceBpm)
{
    return (hostTempo ? "HOST " : "FREE ") + oneDecimal(referenceBpm) + " BPM";
}

juce::String FieldArc::gripReadout(Grip grip, float limitBpm, bool pastArc)
{
    return (grip == Grip::slow ? "SLOW LIMIT  " : "FAST LIMIT  ") + oneDecimal(limitBpm) + " BPM" +
           (pastArc ? "  .  PAST THE ARC" : "");
}

juce::String FieldArc::helpTextFor(Grip grip)
{
    return grip == Grip::slow ? slowGripHelp : grip == Grip::fast ? fastGripHelp : arcHelp;
}

bool FieldArc::readingsChanged(const Readings& now, const Readings& last) noexcept
{
    // != on floats on purpose: any change repaints, and NaN differs even from itself.
    return now.referenceBpm != last.referenceBpm || now.slowBpm != last.slowBpm ||
           now.fastBpm != last.fastBpm || now.rushRoomMs != last.rushRoomMs ||
           now.rate != last.rate || now.cycleCounter != last.cycleCounter ||
           now.holding != last.holding || now.bypassed != last.bypassed || now.dry != last.dry ||
           now.hostTempo != last.hostTempo || now.hoverGrip != last.hoverGrip ||
           now.dragGrip != last.dragGrip || now.hoverIndex != last.hoverIndex;
}

bool FieldArc::layerReadingsChanged(const Readings& now, const Readings& last) noexcept
{
    return now.referenceBpm != last.referenceBpm || now.slowBpm != last.slowBpm ||
           now.fastBpm != last.fastBpm || now.rushRoomMs != last.rushRoomMs ||
           now.cycleCounter != last.cycleCounter || now.hoverGrip != last.hoverGrip ||
           now.dragGrip != last.dragGrip || now.hoverIndex != last.hoverIndex;
}

juce::Rectangle<int> FieldArc::cursorChangeArea(const Readings& now, const Readings& last)
{
    const auto was = cursorLook(makeScene(last));
    const auto is = cursorLook(makeScene(now));
    juce::Rectangle<float> area;
    if (was.colour == is.colour && was.strength == is.strength)
        // The same ring from the top: only the stretch between the two ends changed.
        area = cursorArea(was.angle, is.angle, was.angle)
                   .getUnion(cursorArea(is.angle, is.angle, is.angle));
    else
        area = cursorArea(heroArc::topAngle, was.angle, was.angle)
                   .getUnion(cursorArea(heroArc::topAngle, is.angle, is.angle));

    return area.getSmallestIntegerContainer().getIntersection(arcArea());
}

juce::RectangleList<int> FieldArc::readoutsChangeArea(const Readings& now, const Readings& last)
{
    const auto before = makeScene(last).caption;
    const auto after = makeScene(now).caption;
    const auto dim = [](const FieldCaption& c) { return c.bypassed || c.stopped || c.dry; };
    // Each box whole, with the margin its letters' antialiasing may reach: a text centred in its
    // box never draws outside it.
    const auto whole = [](juce::Rectangle<float> box)
    { return box.expanded(2.0f).getSmallestIntegerContainer().getIntersection(arcArea()); };
    juce::RectangleList<int> areas;
    if (playbackReadout(before) != playbackReadout(after) || dim(before) != dim(after))
        areas.add(whole(playbackReadoutBox()));
    if (before.text != after.text)
        areas.add(whole(captionBox()));
    if (referenceReadout(last.hostTempo, before.referenceBpm) !=
        referenceReadout(now.hostTempo, after.referenceBpm))
        areas.add(whole(referenceReadoutBox()));
    return areas;
}

//==================================================================================================
// The component

FieldArc::FieldArc(QuillstreamProcessor& owner)
    : processor(owner), plate(sharedHeroPlate()), fontBank(fonts::sharedBank())
{
    setName("Playback tempo and limits");
    updateHelpText();
    startTimer(arcTimerIntervalMs);
}

FieldArc::~FieldArc()
{
    // A drag still open when the editor closes would leave the host recording the limit as
    // touched and the processor making no undo step for later changes outside gestures.
    if (auto* parameter = parameterFor(dragGrip))
        parameter->endChangeGesture();
}

void FieldArc::setHoverIndex(int stepIndex)
{
    if (stepIndex == hoverIndex)
        return;
    hoverIndex = stepIndex;
    repaintWhole();
}

float FieldArc::referenceTempo() const noexcept
{
    return heroReferenceTempo(processor.displayBlock);
}

FieldArc::Readings FieldArc::read() const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& display = processor.displayBlock;
    Readings r;
    r.referenceBpm = referenceTempo();
    const auto limits = processor.getLimitsForTempo(r.referenceBpm);
    r.slowBpm = limits.first;
    r.fastBpm = limits.second;
    r.rushRoomMs = processor.rushRoomValue->load(relaxed);
    r.rate = display.playedRate.load(relaxed);
    r.cycleCounter = display.cycleCounter.load(relaxed);
    r.holding = display.holding.load(relaxed);
    r.bypassed = processor.bypassValue->load(relaxed) > 0.5f;
    r.dry = processor.mixValue->load(relaxed) <= 0.0001f;
    r.hostTempo = readAnalysisSnapshot(processor.engine).hostTempoUsed;
    r.hoverGrip = hoverGrip;
    r.dragGrip = dragGrip;
    r.hoverIndex = hoverIndex;
    return r;
}

FieldArc::Grip FieldArc::gripAt(juce::Point<float> position) const
{
    const float ref = referenceTempo();
    const auto limits = processor.getLimitsForTempo(ref);
    return gripAt(position, limits.first, limits.second, ref);
}

juce::RangedAudioParameter* FieldArc::parameterFor(Grip grip) const
{
    if (grip == Grip::none)
        return nullptr;
    return processor.apvts.getParameter(grip == Grip::slow ? paramIds::slowLimit
                                                           : paramIds::fastLimit);
}

void FieldArc::updateHelpText()
{
    getProperties().set(properties::helpText,
                        helpTextFor(dragGrip != Grip::none ? dragGrip : hoverGrip));
}

void FieldArc::repaintWhole()
{
    lastReadings = read();
    readingsPainted = true;
    repaint(arcArea());
}

void FieldArc::timerCallback()
{
    const auto now = read();
    if (!readingsChanged(now, lastReadings))
        return;
    // The limits, the steps or a hover change the arc itself; the rate and the transport only
    // the cursor and the readouts.
    if (layerReadingsChanged(now, lastReadings))
    {
        repaintWhole();
        return;
    }
    repaint(cursorChangeArea(now, lastReadings));
    for (const auto& area : readoutsChangeArea(now, lastReadings))
        repaint(area);
    lastReadings = now;
}

void FieldArc::mouseMove(const juce::MouseEvent& event)
{
    const Grip grip = gripAt(event.position);
    if (grip == hoverGrip)
        return;
    hoverGrip = grip;
    setMouseCursor(grip != Grip::none ? juce::MouseCursor::DraggingHandCursor
                                      : juce::MouseCursor::NormalCursor);
    updateHelpText();
    repaintWhole();
}

void FieldArc::mouseExit(const juce::MouseEvent&)
{
    hoverGrip = Grip::none;
    updateHelpText();
    repaintWhole();
}

void FieldArc::mouseDown(const juce::MouseEvent& event)
{
    dragGrip = gripAt(event.position);
    updateHelpText();
    repaintWhole();
    if (auto* parameter = parameterFor(dragGrip))
        parameter->beginChangeGesture();
}

void FieldArc::mouseDrag(const juce::MouseEvent& event)
{
    auto* parameter = parameterFor(dragGrip);
    if (parameter == nullptr)
        return;
    const auto& range = parameter->getNormalisableRange();
    const float value = limitFromDrag(dragGrip, event.position, referenceTempo(), range);
    parameter->setValueNotifyingHost(range.convertTo0to1(value));
}

void FieldArc::mouseUp(const juce::MouseEvent&)
{
    if (auto* parameter = parameterFor(dragGrip))
        parameter->endChangeGesture();
    dragGrip = Grip::none;
    updateHelpText();
    repaintWhole();
}

void FieldArc::drawStepMarks(juce::Graphics& g, const Readings& readings) const
{
    std::array<double, drawingCellCount> rates{};
    const int count = processor.copyWarpSteps(rates.data(), nullptr, drawingCellCount);
    const auto angleOfStep = [&](int i)
    {
        return tempoToArcAngle(static_cast<float>(rates[static_cast<std::size_t>(i)] + 1.0) *
                                   readings.referenceBpm,
                               readings.referenceBpm);
    };

    for (int i = 0; i < count; ++i)
    {
        const double rate = rates[static_cast<std::size_t>(i)];
        // One mark per run of equal steps.
        if (i > 0 && rate == rates[static_cast<std::size_t>(i - 1)])
            continue;
        g.setColour(rate > flatStepBand    ? palette::rush.withAlpha(0.8f)
                    : rate < -flatStepBand ? palette::drag.withAlpha(0.8f)
                                           : palette::textDim);
        drawRadial(g, angleOfStep(i), heroArc::radius - 9.0f, heroArc::radius + 11.0f, 2.0f);
    }

    if (readings.hoverIndex < 0 || readings.hoverIndex >= count)
        return;
    const float a = angleOfStep(readings.hoverIndex);
    g.setColour(palette::hot.withAlpha(0.25f));
    g.fillEllipse(juce::Rectangle<float>(22.0f, 22.0f).withCentre(arcPoint(a, 259.0f)));
    g.setColour(palette::hot);
    drawRadial(g, a, heroArc::radius - 15.0f, heroArc::radius + 19.0f, 3.0f);
}

void FieldArc::paint(juce::Graphics& g)
{
    // Every paint draws the readings of the last repaint asked for, so that a paint of a part
    // (the backdrop's animation under the arc, many times a second, in strips whose bounds may
    // hold the whole arc) draws what the rest of the arc shows: a cursor is never drawn in two
    // places, nor a readout half in one text and half in another. Only the first paint reads.
    if (!readingsPainted)
    {
        lastReadings = read();
        readingsPainted = true;
    }
    const auto scene = makeScene(lastReadings);
    // What changes only with the limits, the steps and the pointer is kept in device pixels;
    // the cursor and the readouts, which follow the rate, are drawn over it.
    const bool withTrack = plate == nullptr || !plate->image.isValid();
    if (layerReadingsChanged(scene.readings, layerReadings) || layerWithTrack != withTrack)
        layer.clear();
    layerReadings = scene.readings;
    layerWithTrack = withTrack;
    layer.paint(g, arcArea().toFloat(),
                [&](juce::Graphics& into)
                {
                    if (withTrack)
                        drawTrack(into);
                    drawBands(into, scene);
                    drawTicks(into, *fontBank, scene);
                    drawStepMarks(into, scene.readings);
                    drawCursorRing(into);
                    drawGrips(into, scene);
                    drawGripReadout(into, *fontBank, scene);
                });
    // The cursor and the readouts change with the rate, a few times a second at most, while the
    // backdrop's animation repaints under them many times a second: kept too, and copied.
    // (The caption holds the reference tempo too.)
    if (!(scene.caption == shownCaption && scene.readings.hostTempo == shownHostTempo))
        cursorAndReadouts.clear();
    shownCaption = scene.caption;
    shownHostTempo = scene.readings.hostTempo;
    // Drawn into a picture of what they can reach: the cursor's ring from the top and the
    // readouts' boxes.
    const float cursorAngle = cursorLook(scene).angle;
    const auto reach = cursorArea(heroArc::topAngle, cursorAngle, cursorAngle)
                           .getUnion(playbackReadoutBox())
                           .getUnion(captionBox())
                           .getUnion(referenceReadoutBox())
                           .expanded(2.0f)
                           .getIntersection(arcArea().toFloat());
    cursorAndReadouts.paint(g, reach,
                            [&](juce::Graphics& into)
                            {
                                drawCursor(into, scene);
                                drawReadouts(into, *fontBank, scene);
                            });
}
} // namespace quill
