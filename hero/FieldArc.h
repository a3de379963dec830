#pragma once

#include "hero/HeroTempo.h"
#include "look/Fonts.h"
#include "look/PixelCache.h"
#include "look/SceneImages.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QuillstreamProcessor;

namespace quill
{
// The hero's tempo field: an arc over the pendulum with the reference tempo at its top and one
// octave either side, on which the user drags the slow and fast limits (two grips), sees how
// much of the fast side the rush room allows, sees one mark per run of equal steps of the motion
// now playing (the step hovered on a drawing canvas highlighted), and reads the playback tempo on
// an outer cursor ring with a readout and a caption.
//
// Covers the whole hero (1100 x 434 design units) and draws in those units. Message thread
// only: a 33 ms timer repaints the arc's area when one of the values it shows has changed, only
// the cursor and the readouts when only those moved. The arc itself is kept in device pixels.
// Writes only the two limit parameters, inside one change gesture per grip drag.
class FieldArc : public juce::Component, private juce::Timer
{
public:
    enum class Grip : int
    {
        none = 0,
        slow = 1, // the slow limit, "leftbpm"
        fast = 2, // the fast limit, "rightbpm"
    };

    // The status line under the playback readout, with the values it was made from.
    struct FieldCaption
    {
        float referenceBpm = 120.0f;
        float rate = 1.0f; // the display's rate, 1 when it is not a finite number above 0
        float playbackBpm = 120.0f;
        bool stopped = false;
        bool bypassed = false;
        bool dry = false;
        juce::String text;

        bool operator==(const FieldCaption&) const = default;
    };

    // Everything the arc shows, read at once: the timer repaints when any of it changed since the
    // last repaint, and paint draws from a fresh set.
    struct Readings
    {
        float referenceBpm = 0.0f; // BPM, heroReferenceTempo
        float slowBpm = 0.0f;      // the limits carried to the reference tempo
        float fastBpm = 0.0f;
        float rushRoomMs = 0.0f; // raw "rushheadroom"
        float rate = 0.0f;       // the display's played rate as published, not made finite
        int cycleCounter = -1;
        bool holding = false;   // host sync on and the host stopped: the engine holds still
        bool bypassed = false;  // raw "bypass" above 0.5
        bool dry = false;       // raw "mix" at most 0.0001
        bool hostTempo = false; // the last block ran on the host's tempo
        Grip hoverGrip = Grip::none;
        Grip dragGrip = Grip::none;
        int hoverIndex = -1;
    };

    explicit FieldArc(QuillstreamProcessor& processor);
    // Ends the change gesture of a drag that the editor's closing cut short.
    ~FieldArc() override;

    // The step hovered on a drawing canvas (an index into the playing warp table), -1 for none.
    void setHoverIndex(int stepIndex);
    int getHoverIndex() const noexcept { return hoverIndex; }

    // BPM: the display block's reference tempo, or 120 when it is not above 1.
    float referenceTempo() const noexcept;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // The only area the arc's own repaints cover: the arc with its ticks, labels and cursor ring,
    // and the readouts above it.
    static juce::Rectangle<int> arcArea() noexcept { return {190, 4, 720, 330}; }

    // The grip within 22 units of the point, the nearer one when both are (the slow grip on a
    // tie); the grips sit where they are drawn, at the arc's ends for limits past an octave.
    static Grip gripAt(juce::Point<float> position, float slowBpm, float fastBpm,
                       float referenceBpm) noexcept;

    // BPM under the pointer while a grip is dragged: its angle around the arc's centre, a point
    // below the centre counting as past the end on its side (straight below as the fast side).
    static float pointerTempo(juce::Point<float> pointer, float referenceBpm) noexcept;

    // The value a drag sets: the pointer's tempo kept at least one step of the parameter's range
    // on the grip's own side of the reference, snapped to the range.
    static float limitFromDrag(Grip grip, juce::Point<float> pointer, float referenceBpm,
                               const juce::NormalisableRange<float>& range) noexcept;

    static FieldCaption fieldCaption(float referenceBpm, float rate, bool holding, bool bypassed,
                                     bool dry);

    // Whether a limit lies beyond the end of the arc on its side (more than an octave away).
    static bool limitPastArc(Grip side, float limitBpm, float referenceBpm) noexcept;

    // BPM up to which the rush room lights the fast side: all of it from 420 ms on.
    static float litFastBpm(float referenceBpm, float fastBpm, float rushRoomMs) noexcept;

    // The label of the tick `octaves` away from the reference: the tempo in whole BPM.
    static juce::String tickLabel(float octaves, float referenceBpm);
    static juce::String playbackReadout(const FieldCaption& caption);
    static juce::String referenceReadout(bool hostTempo, float referenceBpm);
    static juce::String gripReadout(Grip grip, float limitBpm, bool pastArc);
    static juce::String helpTextFor(Grip grip);

    // Exact comparison of every value; a value that is not a number always counts as changed.
    static bool readingsChanged(const Readings& now, const Readings& last) noexcept;

    // The same for the values the arc itself shows (limits, rush room, steps, grips, hover): the
    // rest, the rate and the transport's state, move only the cursor and the readouts.
    static bool layerReadingsChanged(const Readings& now, const Readings& last) noexcept;

    // What a change from `last` to `now` of the values that are not the arc's own repaints: the
    // cursor where it was and where it is (only the stretch of ring between when its look holds).
    static juce::Rectangle<int> cursorChangeArea(const Readings& now, const Readings& last);

    // What such a change repaints of the readouts: the box of each text whose words or colour
    // changed, whole.
    static juce::RectangleList<int> readoutsChangeArea(const Readings& now, const Readings& last);

    // Where the playback readout, its caption and the reference readout are drawn, centred.
    static juce::Rectangle<float> playbackReadoutBox() noexcept { return {420, 7, 260, 26}; }
    static juce::Rectangle<float> captionBox() noexcept { return {420, 32, 260, 16}; }
    static juce::Rectangle<float> referenceReadoutBox() noexcept { return {470, 75, 160, 14}; }
    static constexpr float playbackReadoutHeight = 21.0f; // of its font

private:
    friend struct FieldArcTestAccess;

    void timerCallback() override;

    Readings read() const;
    // Reads the readings afresh and repaints all the arc draws with them (a change of the arc
    // itself: the limits, the steps, the pointer).
    void repaintWhole();
    Grip gripAt(juce::Point<float> position) const;
    juce::RangedAudioParameter* parameterFor(Grip grip) const;
    void updateHelpText();
    void drawStepMarks(juce::Graphics& g, const Readings& readings) const;

    QuillstreamProcessor& processor;
    std::shared_ptr<HeroPlate> plate; // only asked whether it holds a picture
    std::shared_ptr<fonts::Bank> fontBank;
    Grip dragGrip = Grip::none;
    Grip hoverGrip = Grip::none;
    int hoverIndex = -1;
    // As at the last repaint asked for: what the arc shows once the repaints asked for are done,
    // and what every paint draws.
    Readings lastReadings;
    bool readingsPainted = false; // lastReadings have been painted or asked to be
    PixelCache layer;             // the arc without its cursor and readouts, in device pixels
    Readings layerReadings;       // what `layer` was drawn from
    bool layerWithTrack = false;
    // The cursor and the readouts, in device pixels, and the caption and host-tempo flag they
    // were drawn from.
    PixelCache cursorAndReadouts;
    FieldCaption shownCaption;
    bool shownHostTempo = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FieldArc)
};
} // namespace quill
