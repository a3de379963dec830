#include "hero/PendulumDisplay.h"

#include "look/NearestJoin.h"
#include "look/Palette.h"
#include "look/SceneImages.h"
#include "processor/DisplayTelemetry.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace palette = quill::palette;

constexpr int pendulumTimerIntervalMs = 16;
constexpr float margin = 2.0f;
constexpr float pivotDrop = 14.0f; // the pivot's centre below the view area's top
constexpr float artworkRodLength = 160.0f;
constexpr float flashDecayPerTick = 0.8f;
constexpr float fasterThanTempo = 1.0005f;
// A flash below this changes no alpha byte of the glow and the dot by less than a 256th of a
// pixel: it draws as no flash.
constexpr float faintestFlash = 1.0f / 512.0f;
constexpr int ghostCount = 9;
// The rectangles a tick repaints at most.
constexpr int mostRepaintAreas = 4;

// The display's own inks, beside the palette's.
namespace PendulumColours
{
const juce::Colour caption{0xff4a4a55}; // swing arc and its end dots
const juce::Colour ink{0xffe8e8ec};     // the drawn rod and pivot, without the artwork
const juce::Colour red = quill::palette::pendulumRed; // the centre line
} // namespace PendulumColours

juce::Rectangle<float> circleAt(juce::Point<float> centre, float diameter)
{
    return juce::Rectangle<float>(diameter, diameter).withCentre(centre);
}

// The picture cut to where it is other than clear, with a few clear pixels left around it (a
// bilinear sample reaches one pixel further): drawn over the same share of the place the whole
// picture would take, it draws what the whole picture draws, over far fewer pixels. `share` is
// what is kept, in proportions of the whole picture.
juce::Image cropToContent(const juce::Image& picture, juce::Rectangle<float>& share)
{
    share = {0.0f, 0.0f, 1.0f, 1.0f};
    if (!picture.isValid() || !picture.hasAlphaChannel())
        return picture;
    const juce::Image::BitmapData bits(picture, juce::Image::BitmapData::readOnly);
    int left = picture.getWidth(), top = picture.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (bits.getPixelColour(x, y).getAlpha() != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return picture;
    constexpr int clearAround = 4;
    const auto kept = juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1)
                          .expanded(clearAround)
                          .getIntersection(picture.getBounds());
    if (kept == picture.getBounds())
        return picture;
    const float w = static_cast<float>(picture.getWidth());
    const float h = static_cast<float>(picture.getHeight());
    share = {static_cast<float>(kept.getX()) / w, static_cast<float>(kept.getY()) / h,
             static_cast<float>(kept.getWidth()) / w, static_cast<float>(kept.getHeight()) / h};
    return picture.getClippedImage(kept).createCopy();
}

// The rod's whole picture in the view, hanging straight down, and how it is swung: narrowed
// about the pivot, then turned about it by `theta`.
juce::Rectangle<float> wholeRod(const PendulumDisplay::Geometry& at) noexcept
{
    const float s = at.rodLength / artworkRodLength;
    return {at.centreX - 45.0f * s, at.pivotY - 9.0f * s, 90.0f * s, 214.0f * s};
}

juce::AffineTransform rodSwing(const PendulumDisplay::Geometry& at, float theta) noexcept
{
    return juce::AffineTransform::scale(0.9f, 1.0f, at.centreX, at.pivotY)
        .rotated(-theta, at.centreX, at.pivotY);
}

// The bob's whole picture, centred on the bob.
juce::Rectangle<float> wholeBob(const PendulumDisplay::Geometry& at,
                                juce::Point<float> centre) noexcept
{
    return circleAt(centre, 94.0f * 0.9f * at.rodLength / artworkRodLength);
}

struct BobState
{
    juce::Point<float> centre;
    juce::Colour colour;
    float flash = 0.0f;
    bool holding = false;
};

// The artwork's pivot, rod and bob at the rod's length, with a ring of light around the bob.
// The bob and the pivot only move along or stand: their pictures are resampled once for each
// quarter of a device pixel they fall on (PhasedPicture) rather than at every paint.
void drawArtwork(juce::Graphics& g, const PendulumDisplay::Geometry& at, float theta,
                 const BobState& bob, const juce::Image& pivot, const juce::Image& rod,
                 const juce::Image& bobImage, const PendulumDisplay::PictureShares& shares,
                 PendulumDisplay::PlacedPictures& placed)
{
    const juce::Graphics::ScopedSaveState outer(g);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const float s = at.rodLength / artworkRodLength;
    const float glowUnit = 45.0f * 0.9f * s;
    const float cx = at.centreX;
    const float py = at.pivotY;
    g.setOpacity(bob.holding ? 0.65f : 1.0f);
    {
        // The rod swings about the pivot; drawn slightly narrower than the artwork.
        const juce::Graphics::ScopedSaveState swung(g);
        g.addTransform(rodSwing(at, theta));
        g.drawImage(rod, wholeRod(at).getProportion(shares.rod),
                    juce::RectanglePlacement::stretchToFit);
    }
    placed.bob.draw(g, bobImage, wholeBob(at, bob.centre).getProportion(shares.bob));
    placed.pivot.draw(g, pivot, {cx - 11.0f * s, py - 11.0f * s, 22.0f * s, 22.0f * s});
    g.setOpacity(1.0f);

    const auto ring = circleAt(bob.centre, 2.0f * 0.55f * glowUnit);
    const float haze = bob.holding ? 0.03f : std::min(1.0f, 0.09f + 0.1f * bob.flash);
    g.setColour(bob.colour.withAlpha(haze));
    g.drawEllipse(ring, 0.185f * glowUnit);
    g.drawEllipse(ring, 0.105f * glowUnit);
    g.setColour(bob.colour.withAlpha(bob.holding ? 0.3f : 0.9f));
    g.drawEllipse(ring, 0.07f * glowUnit);
    g.setColour(palette::textPrimary.withAlpha(
        bob.holding ? 0.15f : std::min(1.0f, 0.6f + 0.4f * bob.flash)));
    g.drawEllipse(ring, 0.026f * glowUnit);
    g.fillEllipse(circleAt(bob.centre, 2.0f * 0.9f * s * (1.0f + 1.5f * bob.flash)));
}

// A plain pendulum for when the artwork is missing.
void drawPlain(juce::Graphics& g, const PendulumDisplay::Geometry& at, const BobState& bob)
{
    const juce::Point<float> pivot{at.centreX, at.pivotY};
    g.setColour(PendulumColours::ink.withAlpha(bob.holding ? 0.3f : 0.55f));
    g.drawLine({pivot, bob.centre}, 1.6f);
    g.setColour(PendulumColours::ink.withAlpha(0.8f));
    g.fillEllipse(circleAt(pivot, 6.0f));
    g.setColour(bob.colour.withAlpha(std::min(1.0f, 0.2f + 0.3f * bob.flash)));
    g.fillEllipse(circleAt(bob.centre, 2.0f * (15.0f + 10.0f * bob.flash)));
    g.setColour(bob.colour);
    g.fillEllipse(circleAt(bob.centre, 14.0f));
}
} // namespace

//==================================================================================================
// Geometry and rules

juce::Point<float> PendulumDisplay::Geometry::pointAt(float angle, float length) const noexcept
{
    return {centreX + std::sin(angle) * length, pivotY + std::cos(angle) * length};
}

PendulumDisplay::Geometry PendulumDisplay::geometryFor(int width, int height) noexcept
{
    const float w = static_cast<float>(std::max(width - 4, 0));
    const float h = static_cast<float>(std::max(height - 4, 0));
    Geometry geometry;
    geometry.centreX = margin + w / 2.0f;
    geometry.pivotY = margin + pivotDrop;
    const float widest = w / (2.0f * (std::sin(swingAngle) + bobRatio));
    const float tallest = (h - pivotDrop) / (1.0f + bobRatio);
    geometry.rodLength = std::max(0.0f, std::min(widest, tallest));
    return geometry;
}

float PendulumDisplay::swingAngleAt(double phase) noexcept
{
    return static_cast<float>(std::cos(juce::MathConstants<double>::pi * phase)) * swingAngle;
}

double PendulumDisplay::wrappedPhaseStep(double phase, double lastPhase) noexcept
{
    double step = phase - lastPhase;
    if (step > 1.0)
        step -= 2.0;
    else if (step < -1.0)
        step += 2.0;
    return step;
}

bool PendulumDisplay::entersNewBeat(double phase, double lastPhase) noexcept
{
    return std::floor(phase) != std::floor(lastPhase);
}

bool PendulumDisplay::covers(const Geometry& at, juce::Point<float> bob,
                             juce::Point<float> point) noexcept
{
    // As drawArtwork scales the artwork: the bob 94 units across at 0.9, the pivot 22 across.
    const float s = at.rodLength / artworkRodLength;
    const juce::Point<float> pivot{at.centreX, at.pivotY};
    const float rodReach = std::max(4.0f * s, 3.0f);
    const juce::Line<float> rod{pivot, bob};
    juce::Point<float> nearest;
    return point.getDistanceFrom(bob) <= 47.0f * 0.9f * s ||
           point.getDistanceFrom(pivot) <= 11.0f * s ||
           rod.getDistanceFromPoint(point, nearest) <= rodReach;
}

juce::Colour PendulumDisplay::bobColour(bool holding, bool limited, float rate) noexcept
{
    if (holding)
        return palette::textMuted;
    if (limited)
        return palette::amber;
    return rate > fasterThanTempo ? palette::rush : palette::drag;
}

bool PendulumDisplay::looksTheSame(const Pose& a, const Pose& b) noexcept
{
    const auto shown = [](float flash) { return flash < faintestFlash ? 0.0f : flash; };
    return a.phase == b.phase && a.phaseStep == b.phaseStep && shown(a.flash) == shown(b.flash) &&
           a.colour == b.colour && a.holding == b.holding;
}

PendulumDisplay::MovingPieces PendulumDisplay::movingAreas(const Pose& pose, int width, int height,
                                                           const PictureShares* artwork) noexcept
{
    const auto at = geometryFor(width, height);
    const float s = at.rodLength / artworkRodLength;
    const juce::Point<float> pivot{at.centreX, at.pivotY};
    const float theta = swingAngleAt(pose.phase);
    const auto bob = at.pointAt(theta, at.rodLength);
    // Antialiased edges and resampled pictures reach a little further.
    const auto pixels = [](juce::Rectangle<float> area)
    { return area.expanded(2.0f).getSmallestIntegerContainer(); };

    MovingPieces pieces;
    if (artwork != nullptr)
    {
        // The rod's picture where it holds content, in lengths, each as drawn: narrowed about the
        // pivot, then swung about it.
        const auto rod = wholeRod(at).getProportion(artwork->rod);
        const auto swing = rodSwing(at, theta);
        const float length = rod.getHeight() / static_cast<float>(rodPieces);
        for (int i = 0; i < rodPieces; ++i)
            pieces[static_cast<std::size_t>(i)] =
                pixels(rod.withY(rod.getY() + static_cast<float>(i) * length)
                           .withHeight(length)
                           .transformedBy(swing));
        // The pivot's picture, which fades with the rest while the engine holds still.
        pieces[0] = pieces[0].getUnion(pixels(circleAt(pivot, 22.0f * s)));
        // The bob's picture where it holds content, its glow ring at its widest stroke and the
        // flash dot.
        const float glowUnit = 45.0f * 0.9f * s;
        const float reach =
            std::max((0.55f + 0.0925f) * glowUnit, 0.9f * s * (1.0f + 1.5f * pose.flash));
        pieces[rodPieces] = pixels(
            wholeBob(at, bob).getProportion(artwork->bob).getUnion(circleAt(bob, 2.0f * reach)));
    }
    else
    {
        // The drawn rod's line in lengths, and the bob with its glow.
        for (int i = 0; i < rodPieces; ++i)
        {
            const auto from =
                pivot + (bob - pivot) * (static_cast<float>(i) / static_cast<float>(rodPieces));
            const auto to =
                pivot + (bob - pivot) * (static_cast<float>(i + 1) / static_cast<float>(rodPieces));
            pieces[static_cast<std::size_t>(i)] =
                pixels(juce::Rectangle<float>(from, to).expanded(1.0f));
        }
        pieces[rodPieces] = pixels(circleAt(bob, 2.0f * (15.0f + 10.0f * pose.flash)));
    }

    // The ghosts, one tick apart behind the bob, a few to a group.
    for (int h = 1; h <= ghostCount; ++h)
    {
        const double q = pose.phase - h * pose.phaseStep * 0.9;
        const float f = 1.0f - static_cast<float>(h) / 10.0f;
        auto& group =
            pieces[static_cast<std::size_t>(rodPieces + 1 + (h - 1) * ghostGroups / ghostCount)];
        group = group.getUnion(
            pixels(circleAt(at.pointAt(swingAngleAt(q), at.rodLength), 3.0f + 6.0f * f)));
    }
    return pieces;
}

//==================================================================================================
// The component

PendulumDisplay::PendulumDisplay(const DisplayTelemetry& displayBlock)
    : display(displayBlock), lastPhase(displayBlock.playedBeatPhase.load(std::memory_order_relaxed))
{
    useImages(quill::loadScenePart(quill::pivotPart), quill::loadScenePart(quill::rodPart),
              quill::loadScenePart(quill::bobPart));
    shownPose = currentPose();
    setInterceptsMouseClicks(false, false);
    startTimer(pendulumTimerIntervalMs);
}

PendulumDisplay::~PendulumDisplay()
{
    stopTimer();
}

juce::Point<float> PendulumDisplay::bobPosition(double phase) const noexcept
{
    const auto at = geometry();
    return at.pointAt(swingAngleAt(phase), at.rodLength);
}

bool PendulumDisplay::showsHelpAt(juce::Point<float> local) const
{
    if (!hasUsableSize())
        return false;
    return covers(geometry(), bobValid ? bobPos : bobPosition(lastPhase), local);
}

void PendulumDisplay::useImages(const juce::Image& pivot, const juce::Image& rod,
                                const juce::Image& bob)
{
    pivotImage = pivot;
    rodImage = cropToContent(rod, shares.rod);
    bobImage = cropToContent(bob, shares.bob);
}

bool PendulumDisplay::hasImages() const noexcept
{
    return pivotImage.isValid() && rodImage.isValid() && bobImage.isValid();
}

PendulumDisplay::Pose PendulumDisplay::currentPose() const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    Pose pose;
    pose.phase = lastPhase;
    pose.phaseStep = phaseStep;
    pose.flash = beatFlash;
    pose.holding = display.holding.load(relaxed);
    const bool limited = display.limiterEngaged.load(relaxed) || display.rateClamped.load(relaxed);
    pose.colour = bobColour(pose.holding, limited, display.playedRate.load(relaxed));
    return pose;
}

void PendulumDisplay::resized()
{
    shownPose = currentPose();
    if (!hasUsableSize())
        return;
    bobPos = bobPosition(lastPhase);
    bobValid = true;
}

void PendulumDisplay::timerCallback()
{
    const double phase = display.playedBeatPhase.load(std::memory_order_relaxed);
    phaseStep = wrappedPhaseStep(phase, lastPhase);
    if (entersNewBeat(phase, lastPhase))
        beatFlash = 1.0f;
    lastPhase = phase;
    beatFlash *= flashDecayPerTick;

    if (hasUsableSize())
    {
        bobPos = bobPosition(phase);
        bobValid = true;
    }

    // Only the moving parts, where they were and where they are now, and only when they moved.
    const auto pose = currentPose();
    if (looksTheSame(pose, shownPose))
        return;
    const auto* artwork = hasImages() ? &shares : nullptr;
    const auto was = movingAreas(shownPose, getWidth(), getHeight(), artwork);
    const auto is = movingAreas(pose, getWidth(), getHeight(), artwork);
    // Each piece where it was and is, the nearest joined: the pieces overlap along the rod and
    // around the bob, and every rectangle of a repaint makes each drawing under it clip a little
    // more.
    repaintAreas.clear();
    for (std::size_t i = 0; i < was.size(); ++i)
        repaintAreas.push_back(was[i].getUnion(is[i]));
    quill::joinNearest(repaintAreas, 0, mostRepaintAreas);
    for (const auto& area : repaintAreas)
        repaint(area);
    shownPose = pose;
}

void PendulumDisplay::paint(juce::Graphics& g)
{
    const auto at = geometry();
    const float cx = at.centreX;
    const float py = at.pivotY;
    const float length = at.rodLength;

    // The centre line and the swing's arc stand still under everything that moves: kept in
    // device pixels and copied.
    juce::Path swing;
    swing.addCentredArc(cx, py, length, length, 0.0f, juce::MathConstants<float>::pi - swingAngle,
                        juce::MathConstants<float>::pi + swingAngle, true);
    const auto guidesArea = swing.getBounds()
                                .getUnion({cx, py, 0.0f, length + 20.0f})
                                .expanded(2.0f)
                                .getIntersection(getLocalBounds().toFloat());
    guides.paint(g, guidesArea,
                 [&](juce::Graphics& into)
                 {
                     into.setColour(PendulumColours::red.withAlpha(0.35f));
                     into.drawLine(cx, py, cx, py + length + 20.0f, 1.0f);
                     into.setColour(PendulumColours::caption.withAlpha(0.5f));
                     into.strokePath(swing, juce::PathStrokeType(1.0f));
                 });

    // A paint of a part (the backdrop's animation around the pendulum) draws the pose the rest
    // shows, as the timer last asked to repaint it, so that the bob never shows two colours; a
    // paint of the whole draws the pose as it stands.
    if (g.getClipBounds().contains(getLocalBounds()))
        shownPose = currentPose();
    const auto pose = shownPose;
    BobState bob;
    bob.holding = pose.holding;
    bob.colour = pose.colour;
    bob.flash = pose.flash;

    // Fading ghosts one tick apart, behind the bob in its direction of travel.
    for (int h = 1; h <= ghostCount; ++h)
    {
        const double q = lastPhase - h * phaseStep * 0.9;
        const float f = 1.0f - static_cast<float>(h) / 10.0f;
        g.setColour(bob.colour.withAlpha(0.22f * f));
        g.fillEllipse(circleAt(at.pointAt(swingAngleAt(q), length), 3.0f + 6.0f * f));
    }

    g.setColour(PendulumColours::caption.withAlpha(0.7f));
    for (const float side : {-1.0f, 1.0f})
        g.fillEllipse(circleAt(at.pointAt(side * swingAngle, length + 9.0f), 4.0f));

    const float theta = swingAngleAt(pose.phase);
    bob.centre = at.pointAt(theta, length);
    if (hasImages())
        drawArtwork(g, at, theta, bob, pivotImage, rodImage, bobImage, shares, placed);
    else
        drawPlain(g, at, bob);
}
