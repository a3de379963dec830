#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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
// timer reads the processor and the pendulum and repaints what moved: the part where anything
// can show when the glow moved, else only the motes, the trail, the rings and the band where
// they were and are. Lets every click through; not opaque.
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
    // Seconds of the backdrop's clock between two renders of the glow's drift: it moves by less
    // than a device pixel in that time (some 9 units a second at the hero's edges, less inside).
    static constexpr double glowClockStep = 0.1;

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

    void timerCallback() override;
    Readings read() const;
    void updatePulses(double clockStep);
    void updateTrail(double dtSeconds);
    void drawTexture(juce::Graphics& g, const juce::Image& texture, float angle, float scale,
                     juce::Point<float> offset, float opacity) const;
    void multiplyLayerByMask();
    // The masked layer stretched over the component as the screen shows it: resampled to device
    // pixels once per layer, displacement and scale, so that each paint is a plain copy.
    void updateGlow(float scale);
    // Everything the backdrop shows for the last tick, composed once in device pixels: each
    // paint until the next tick (or a change of size or display scale) is one plain copy of it.
    void updatePicture(float scale);
    // The backdrop drawn straight onto `g` (device pixels `scale` per unit), item by item: what
    // the picture holds.
    void drawDirect(juce::Graphics& g, float scale);
    // Where the band, the rings, the trail and the motes can draw this tick, in hero units.
    juce::Rectangle<float> itemsArea() const;
    // Where one of them draws now (a mote at the clock `t`), with a margin for antialiasing;
    // empty where it draws nothing.
    static juce::Point<float> motePosition(const Mote& mote, float t) noexcept;
    juce::Rectangle<float> moteArea(const Mote& mote, float t) const;
    juce::Rectangle<float> trailArea() const;
    // What the trail shows: each light's place, radius and colour, as they draw.
    std::vector<std::array<int, 4>> trailLook() const;
    juce::Rectangle<float> pulsesArea() const;
    juce::Rectangle<float> bandArea() const;
    // The band's two colours as drawn now (0, 0 when it is not drawn).
    std::pair<juce::uint32, juce::uint32> bandAlphas() const;
    // The glow's opacity now, as a byte.
    juce::uint8 glowAlpha() const noexcept;
    // The glow at its opacity into the picture over `pixels` (device pixels).
    void copyGlow(juce::Rectangle<int> pixels);
    // The picture made again where the items moved since it was drawn (changedItems).
    void redrawItems(float scale);
    // The band, the rings, the trail and (unless told not to) the motes.
    void drawItems(juce::Graphics& g, bool withMotes = true);
    void drawLimitBand(juce::Graphics& g, juce::Colour colour, float level);
    void drawPulses(juce::Graphics& g, juce::Colour colour, float level) const;
    void drawTrail(juce::Graphics& g, juce::Colour colour, float level) const;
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
    std::vector<int> glowColumns; // per glow column: the left source pixel and its weight
    std::vector<juce::uint16> glowUpper, glowLower; // source rows spread to the glow's columns
    juce::Image picture;                // the whole backdrop in device pixels, see updatePicture
    juce::Rectangle<int> picturePixels; // where `picture` lies, in device pixels from the origin
    float pictureScale = 0.0f;
    bool pictureStale = true; // set when the glow moved and by every change of size
    juce::RectangleList<float> changedItems; // where items moved since the picture was drawn
    juce::RectangleList<float> movedMotes;   // where motes were and are, this tick
    double glowClock = -1.0;      // the clock the glow shows, -1 before the first tick
    juce::uint8 shownGlowAlpha = 0; // the glow's opacity as shown
    float shownGlowShift = 0.0f;    // its lean (7 x displacement) as shown
    juce::Path bandOutlineWide, bandOutlineNarrow; // the band's strokes as outlines
    float bandFrom = 0.0f, bandTo = 0.0f, bandAccuracy = 0.0f; // what they were stroked for
    std::vector<Mote> motes;
    std::vector<TrailPoint> trail; // newest first
    std::vector<float> pulses;     // ages in seconds of the clock, newest first
    float lastBeatFlash = 0.0f;
    Readings readings;
    double time = 0.0;       // the backdrop's clock, seconds
    double layerTime = -1.0; // the clock the layer was last rendered for
    double lastMs = 0.0;     // Clock::millisecondsHiRes at the last tick, 0 before the first
    float beatFlash = 0.0f;  // the pendulum's, as of the last tick

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeroAtmosphere)
};

// t^2 (3 - 2t) with t = (x - edge0) / (edge1 - edge0) held to 0..1.
float smoothStep(float edge0, float edge1, float x) noexcept;

// How much of the glow shows at a point in hero units, 0..1: all of it inside an ellipse around
// the pendulum and the arc, none past the ellipse of radii 430 x 236 around (550, 262), faded in
// over the top 26 units and out between y 284 and 314.
float heroFieldMask(float x, float y) noexcept;

// A 320 x 320 texture of thin bright lines along the zero lines of a sum of plane waves, in
// `colour` with the lines sharpened by `power`. Every wave number is whole, so it tiles.
juce::Image makeContourTexture(juce::Colour colour, std::span<const HeroAtmosphere::Wave> waves,
                               float power);
} // namespace quill
