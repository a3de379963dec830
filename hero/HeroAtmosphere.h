#pragma once

#include "pixels/AtmosphereFrame.h"
#include "pixels/SoftLights.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <span>
#include <vector>

class QuillstreamProcessor;
class PendulumDisplay;

namespace quill
{
// The hero's animated backdrop, drawn over the scene artwork and under everything else: a slowly
// turning glow of two contour textures faded out towards the hero's edges, a soft band along the
// tempo arc between the limits, rings spreading from the pendulum's pivot on each beat, a trail of
// soft lights behind the bob, and 46 drifting motes. Its brightness follows MORPH, the size of
// the displacement and the beat, and drops while the transport stops, the reference tempo lies
// outside the limits, the plug-in is bypassed or the engine holds still (its clock then runs at
// 0.14 of real time).
//
// Covers the whole hero and draws in its design units (1100 x 434). Message thread only: a 33 ms
// timer reads the processor and the pendulum. Everything is composed in the screen's pixels
// (AtmosphereFrame), over the hero's backdrop when the panel hands it over: a tick composes again
// only what moved (the glow where it changed by a level and a half or more, each mote, the trail,
// the rings and the band where they were and are) and repaints only the pixels that came out
// different; each paint is one copy. Lets every click through; not opaque.
class HeroAtmosphere : public juce::Component, private juce::Timer
{
public:
    struct Mote
    {
        float x, y, depth, phase, speed;
    };

    struct TrailPoint
    {
        float x, y;
        float age; // seconds
    };

    // One plane wave of a contour texture: whole cycles across the texture in x and y, its phase
    // in radians and its weight.
    struct Wave
    {
        float kx, ky, phase, amplitude;
    };

    // What the backdrop shows of the processor, as of the last tick.
    struct Readings
    {
        float morphAmount = 0.0f;     // raw "amount", 0..1
        float displacement = 0.0f;    // the display's displacement held to -1..1
        float absDisplacement = 0.0f; // its size
        float slowBpm = 90.0f;        // the limits carried to the reference tempo
        float fastBpm = 150.0f;
        float referenceBpm = 120.0f;
        bool inRange = true; // slow < reference < fast
        bool playing = false;
        bool frozen = false;  // host sync on and the host stopped: the engine holds still
        bool limited = false; // the engine held its offset or clamped its rate in the last block
        bool bypassed = false;
    };

    static constexpr int moteCount = 46;
    static constexpr int textureSize = 320;
    static constexpr std::size_t maxPulses = 8;
    static constexpr std::size_t maxTrailPoints = 48;
    static constexpr float pulseLifeSeconds = 0.85f; // of the backdrop's clock
    static constexpr float trailLifeSeconds = 0.45f; // of real time
    static constexpr float frozenClockRate = 0.14f;
    // Seconds of the backdrop's clock between two renders of the glow's drift: it moves by about
    // a unit in the middle in that time and under two at the faded edges (some 9 units a second
    // there), too little a step to be seen in so soft a layer.
    static constexpr double glowClockStep = 0.2;
    // Units a pixel of the trail's picture: its lights are soft cones 40 to 63 units wide.
    static constexpr float trailUnitsPerPixel = 4.0f;
    // A trail behind a bob that stands still is drawn as a timer a frame of 30 Hz leaves it.
    static constexpr double stillTrailStep = 1.0 / 30.0;

    // The pendulum must be the hero's and outlive the backdrop; the processor too.
    HeroAtmosphere(QuillstreamProcessor& processor, const PendulumDisplay& pendulum);
    ~HeroAtmosphere() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // One tick's update of everything the backdrop shows, `dtSeconds` of real time after the last.
    void advance(double dtSeconds);

    // The glow layer and its mask at half the component's size; kept as they are while the
    // component is smaller than 16 x 16.
    void rebuildMask();

    // Draws both textures into the layer for the current clock and fades it out with the mask.
    void renderLayer();

    // The only area the timer repaints: where the masked glow, the rings, the trail and the motes
    // can show.
    juce::Rectangle<int> dirtyArea() const;

    // Where the hero's backdrop comes from: given the size of the screen's pixels over the
    // component, the backdrop (opaque) at that size, or null for none. With a backdrop the
    // atmosphere paints it under everything it draws and covers the component; without, it
    // draws over whatever lies below.
    using BackdropSource = std::function<const juce::Image*(juce::Point<int> pixels)>;
    void setBackdrop(BackdropSource source);

    const Readings& getReadings() const noexcept { return readings; }
    double getTime() const noexcept { return time; }

    // Seconds a tick advances by: the time since the last tick held to 0..0.1 s, or a frame at
    // 30 Hz for the first tick (`lastMs` 0).
    static double frameSeconds(double nowMs, double lastMs) noexcept;

    // The glow's brightness 0..1 at the backdrop's clock `timeSeconds`.
    static float glowLevel(const Readings& readings, float beatFlash, double timeSeconds) noexcept;

    // The colour of the band, the rings and the trail: amber-tinged while the engine holds a
    // limit, grey-tinged while the reference lies outside the limits, else the accent.
    static juce::Colour stateColour(bool limited, bool inRange) noexcept;

    // Whether a trail that looks as `now` (each light's place, radius and colour, as trailLook
    // gives them) shows as the trail `shown` does on the screen: the same lights in the same
    // places, sizes and hues, their alphas at most a step of a byte apart. Behind a bob that
    // stands still, the breathing of the glow's level moves the lights' alphas by such steps
    // several times a second, each a level at most where they lie on top of one another.
    static bool trailShowsTheSame(const std::vector<std::array<int, 4>>& shown,
                                  const std::vector<std::array<int, 4>>& now) noexcept;

    // The 46 motes, the same on every start.
    static std::vector<Mote> makeMotes();

    // The two textures' waves, colours and powers.
    static const std::vector<Wave>& wavesA();
    static const std::vector<Wave>& wavesB();
    static const juce::Colour textureColourA;
    static const juce::Colour textureColourB;
    static constexpr float texturePowerA = 6.5f;
    static constexpr float texturePowerB = 8.0f;

private:
    friend struct HeroAtmosphereTestAccess;

    // What one tick shows of each item, as compared from tick to tick: a change of any of it
    // composes the item again where it was and where it is.
    struct Look
    {
        double glowClock = -1.0;
        juce::uint8 glowAlpha = 0;
        float glowShift = 0.0f;
        std::pair<juce::uint32, juce::uint32> band;
        juce::Rectangle<float> bandArea;
        std::vector<std::array<int, 3>> rings; // radius and width in 64ths of a unit, colour
        std::vector<std::array<int, 4>> trail;
        juce::Rectangle<float> trailArea;
        std::vector<std::array<int, 3>> motes; // place in 64ths of a unit, colour; 0 when hidden
    };

    void timerCallback() override;
    Readings read() const;
    void updatePulses(double clockStep);
    void updateTrail(double dtSeconds);
    // Where one of the glow's two textures lies on the layer at the glow's clock: its transform
    // from texture pixels to layer pixels, its colour and its opacity.
    struct TexturePlacement
    {
        const juce::Image* image;
        juce::Colour colour;
        juce::AffineTransform toLayer;
        float opacity;
    };
    std::array<TexturePlacement, 2> texturePlacements() const;
    // The masked layer stretched over the component as the screen shows it, resampled to device
    // pixels (for drawDirect; the frame stretches the layer itself).
    void updateGlow(float scale);
    // The backdrop drawn straight onto `g` (device pixels `scale` per unit), item by item, as
    // JUCE draws each: what the frame holds.
    void drawDirect(juce::Graphics& g, float scale);
    // What the items show now.
    Look currentLook() const;
    // The frame made for `g`'s device pixels when it is not, then brought up to the look of now:
    // every item whose look changed composed where it was and is; the frame notes which pixels
    // came out different.
    void updateFrame();
    bool prepareFrame(float scale);
    void fillScene();
    void renderTrailPicture();
    // Where one of the items draws now (a mote at the clock `t`), with a margin for antialiasing;
    // empty where it draws nothing.
    static juce::Point<float> motePosition(const Mote& mote, float t) noexcept;
    juce::Rectangle<float> moteArea(const Mote& mote, float t) const;
    // How a mote shows at `t` at the glow's `level`: its centre and radius in units and its alpha;
    // not shown where the field's mask hides it.
    struct MoteLook
    {
        juce::Point<float> centre;
        float radius = 0.0f, alpha = 0.0f;
        bool shown = false;
    };
    MoteLook moteLook(const Mote& mote, float t, float level) const;
    // How a beat ring of `age` seconds shows at the glow's `level`: its radius and thickness in
    // units and its alpha; not shown once too faint to see.
    struct RingLook
    {
        float radius = 0.0f, thickness = 0.0f, alpha = 0.0f;
        bool shown = false;
    };
    static RingLook ringLook(float age, float level) noexcept;
    juce::Rectangle<float> trailArea() const;
    // What the trail draws: each light's place, radius and strength (a trail behind a still bob
    // as a steady timer leaves it).
    std::vector<SoftLight> trailLights() const;
    // What the trail shows: each light's place, radius and colour, as they draw.
    std::vector<std::array<int, 4>> trailLook() const;
    juce::Rectangle<float> pulsesArea() const;
    juce::Rectangle<float> bandArea() const;
    // The band's two colours as drawn now (0, 0 when it is not drawn).
    std::pair<juce::uint32, juce::uint32> bandAlphas() const;
    // The glow's opacity now, as a byte.
    juce::uint8 glowAlpha() const noexcept;
    // The band's strokes for the limits, as outlines stroked at `accuracy`.
    void strokeBand(float accuracy);
    // The band, the rings, the trail and the motes, drawn with JUCE.
    void drawItems(juce::Graphics& g);
    void drawLimitBand(juce::Graphics& g, juce::Colour colour, float level);
    void drawPulses(juce::Graphics& g, juce::Colour colour, float level) const;
    void drawMotes(juce::Graphics& g, float level) const;

    QuillstreamProcessor& processor;
    const PendulumDisplay& pendulum;
    juce::Image textureA;
    juce::Image textureB;
    juce::Image mask;                // single channel, half the component's size
    juce::Image layer;               // ARGB, half the component's size
    juce::Rectangle<int> maskArea;   // the mask's pixels above 0; the layer is clear elsewhere
    juce::Image glow;                // the layer stretched to device pixels, see updateGlow
    juce::Rectangle<int> glowPixels; // where `glow` lies, in device pixels from the origin
    double glowTime = -1.0;          // the layer's clock, shift and scale `glow` was made for
    float glowShift = 0.0f;
    float glowScale = 0.0f;
    StretchColumns glowColumns;                     // per glow column
    std::vector<juce::uint16> glowUpper, glowLower; // source rows spread to the glow's columns
    AtmosphereFrame frame; // the backdrop and everything over it, in device pixels
    BackdropSource backdropSource;
    float frameScale = 0.0f;      // the device scale the frame was made for
    bool frameFresh = false;      // composed whole since the last change of size or scale
    Look shown;                   // what the frame shows
    AtmosphereFrame::Scene scene; // what the frame is composed from
    std::vector<juce::Rectangle<int>> changedRects; // what the last tick composed differently
    juce::Image trailPicture;               // the trail's lights, trailUnitsPerPixel units a pixel
    juce::Rectangle<int> trailPictureDrawn; // its pixels that may be other than clear
    double glowClock = -1.0;                // the clock the glow shows, -1 before the first tick
    juce::Path bandOutlineWide, bandOutlineNarrow;             // the band's strokes as outlines
    float bandFrom = 0.0f, bandTo = 0.0f, bandAccuracy = 0.0f; // what they were stroked for
    bool bandInFrame = false; // the frame's band masks are of these outlines
    std::vector<Mote> motes;
    std::vector<TrailPoint> trail; // newest first
    std::vector<float> pulses;     // ages in seconds of the clock, newest first
    float lastBeatFlash = 0.0f;
    Readings readings;
    double time = 0.0;             // the backdrop's clock, seconds
    double layerTime = -1.0;       // the clock the layer was last rendered for
    juce::uint32 layerVersion = 0; // counts the changes of the layer's pixels
    double lastMs = 0.0;           // Clock::millisecondsHiRes at the last tick, 0 before the first
    float beatFlash = 0.0f;        // the pendulum's, as of the last tick

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeroAtmosphere)
};

// t^2 (3 - 2t) with t = (x - edge0) / (edge1 - edge0) held to 0..1.
float smoothStep(float edge0, float edge1, float x) noexcept;

// How much of the glow shows at a point in hero units, 0..1: all of it inside an ellipse around
// the pendulum and the arc, none past the ellipse of radii 430 x 236 around (550, 262), faded in
// over the top 26 units and out between y 284 and 314.
float heroFieldMask(float x, float y) noexcept;

// A 320 x 320 texture of thin bright lines along the zero lines of a sum of plane waves, with
// the lines sharpened by `power`: single channel, its coverage only (the glow gives each texture
// its colour). Every wave number is whole, so it tiles.
juce::Image makeContourTexture(std::span<const HeroAtmosphere::Wave> waves, float power);
} // namespace quill
