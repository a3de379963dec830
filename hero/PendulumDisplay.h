#pragma once

#include "look/HoverHelpArea.h"
#include "look/PhasedPicture.h"
#include "look/PixelCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

struct DisplayTelemetry;

// The metronome pendulum in the middle of the hero: the artwork's own pivot, rod and bob, swinging
// with the played beat phase (one full swing, right to left to right, every two beats, the bob at
// an extreme on each beat). The bob's glow takes the RUSH colour while the audio plays faster than
// tempo and the DRAG colour otherwise, amber while the engine holds a limit, muted while it holds
// still; it flashes on every beat. Draws on a transparent background and lets clicks through; its
// hover help shows over the pivot, the rod and the bob.
//
// Message thread only: a 16 ms timer reads the display block and repaints the part where the
// swinging rod, the bob with its glow and its ghosts were and are, and only when that picture
// changed: a pendulum that stands still costs no paint. Sizes are in the hero's design units; in
// the hero's 400 x 225 slot the artwork is drawn at its own scale.
class PendulumDisplay : public juce::Component, public quill::HoverHelpArea, private juce::Timer
{
public:
    // Half the swing, in radians (38 degrees).
    static constexpr float swingAngle = 0.6632251f;
    // The bob's radius over the rod's length, as in the artwork (47 / 160).
    static constexpr float bobRatio = 0.29375f;

    // Where the pendulum hangs in a view area: the centre line, the pivot's height and the
    // longest rod whose bob stays inside the area at full swing.
    struct Geometry
    {
        float centreX = 0.0f;
        float pivotY = 0.0f;
        float rodLength = 0.0f;

        juce::Point<float> pointAt(float angle, float length) const noexcept;
    };

    // The display keeps a reference: the block must outlive it.
    explicit PendulumDisplay(const DisplayTelemetry& display);
    ~PendulumDisplay() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The bob's centre, in this component's coordinates, at a beat phase.
    juce::Point<float> bobPosition(double phase) const noexcept;

    // Over the pivot, the rod or the bob where they hang now (the bob's last tick).
    bool showsHelpAt(juce::Point<float> local) const override;
    // Whether a point lies on the pendulum drawn at this geometry with the bob's centre there:
    // within the bob's drawn radius, the pivot's, or a few units of the rod's line.
    static bool covers(const Geometry& at, juce::Point<float> bob,
                       juce::Point<float> point) noexcept;

    // What the hero's backdrop follows: the beat flash (1 on a new beat, decaying by 0.8 a tick)
    // and the bob's centre as of the last tick (valid once the display had a usable size).
    float getBeatFlash() const noexcept { return beatFlash; }
    juce::Point<float> getBobPos() const noexcept { return bobPos; }
    bool isBobValid() const noexcept { return bobValid; }

    // The geometry of the view area inside a component of that size (2 units of margin).
    static Geometry geometryFor(int width, int height) noexcept;
    // The rod's angle from straight down at a phase: +swingAngle (right) on even beats.
    static float swingAngleAt(double phase) noexcept;
    // The change of phase over a tick, wrapped into -1..1 (the phase runs 0..2 and wraps).
    static double wrappedPhaseStep(double phase, double lastPhase) noexcept;
    static bool entersNewBeat(double phase, double lastPhase) noexcept;
    static juce::Colour bobColour(bool holding, bool limited, float rate) noexcept;

    // What a paint of the moving parts shows: the beat phase (the swing), the ghosts' spacing (the
    // phase step), the beat flash, the bob's colour and whether the engine holds still.
    struct Pose
    {
        double phase = 0.0;
        double phaseStep = 0.0;
        float flash = 0.0f;
        juce::Colour colour;
        bool holding = false;
    };

    // Whether two poses draw the same pixels: equal in everything, the flash compared as a screen
    // can show it (a flash too faint to change a pixel counts as none).
    static bool looksTheSame(const Pose& a, const Pose& b) noexcept;

    // What of the artwork's pictures holds content, as shares of each whole picture (all of a
    // picture kept whole).
    struct PictureShares
    {
        juce::Rectangle<float> rod{0.0f, 0.0f, 1.0f, 1.0f};
        juce::Rectangle<float> bob{0.0f, 0.0f, 1.0f, 1.0f};
    };

    // The bob's and the pivot's pictures as drawn, one for each quarter of a device pixel.
    struct PlacedPictures
    {
        quill::PhasedPicture bob, pivot;
    };

    // The pieces a pose's moving parts are repainted in: the rod in a few lengths, the bob with
    // its ring and flash, and the ghosts in groups along their path.
    static constexpr int rodPieces = 4;
    static constexpr int ghostGroups = 3;
    static constexpr int movingPieces = rodPieces + 1 + ghostGroups;
    using MovingPieces = std::array<juce::Rectangle<int>, movingPieces>;

    // Where the moving parts of a pose draw in a component of that size, piece by piece, with a
    // margin for antialiasing: the artwork's pictures where they hold content, or the drawn
    // stand-in when `artwork` is null. A piece of one pose lies near the same piece of the next
    // tick's pose: a tick repaints each piece's union of the two, the nearest of those joined
    // into two rectangles, so that the swinging rod does not repaint the whole box it sweeps.
    static MovingPieces movingAreas(const Pose& pose, int width, int height,
                                    const PictureShares* artwork) noexcept;

private:
    friend struct PendulumDisplayTestAccess;

    void timerCallback() override;
    Geometry geometry() const noexcept { return geometryFor(getWidth(), getHeight()); }
    bool hasUsableSize() const noexcept { return getWidth() > 4 && getHeight() > 4; }
    bool hasImages() const noexcept;
    // The artwork's pictures: the rod and bob are kept cut to their content.
    void useImages(const juce::Image& pivot, const juce::Image& rod, const juce::Image& bob);
    Pose currentPose() const noexcept;

    const DisplayTelemetry& display;
    juce::Image pivotImage;
    // The rod and bob cut to their content, and the share of each whole picture they keep.
    PictureShares shares;
    juce::Image rodImage;
    juce::Image bobImage;
    PlacedPictures placed;
    // The centre line and the swing's arc, in device pixels.
    quill::PixelCache guides;
    double lastPhase;
    double phaseStep = 0.0;
    float beatFlash = 0.0f;
    juce::Point<float> bobPos;
    bool bobValid = false;
    Pose shownPose; // as of the last repaint the timer asked for, or the last paint of the whole
    std::vector<juce::Rectangle<int>> repaintAreas; // kept for its capacity

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PendulumDisplay)
};
