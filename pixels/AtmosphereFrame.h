#pragma once

#include "look/PictureTiles.h"
#include "pixels/ImageStretcher.h"
#include "pixels/PixelTiles.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quill
{
// The hero's backdrop with the atmosphere over it, composed in the device pixels the screen
// shows: each paint is one copy of it, and a tick composes again only the pixels of what moved,
// then tells which of them came out different. Layer by layer: the backdrop (or nothing), the
// glow (the half-size layer stretched bilinearly as JUCE stretches an image at medium quality,
// at its opacity), the band along the arc (coverage masks made once per outline and size), the
// rings (circles stroked around the pivot), the trail (a picture of its lights a few units to a
// pixel, stretched bilinearly) and the motes (discs, each pixel's coverage sampled 4 x 4). Every
// layer blends onto the ones below as JUCE's software renderer blends premultiplied pixels.
//
// The glow keeps the layer as shown, in blocks of 16 x 16 layer pixels: a block is composed
// again only where the new layer, opacity or lean would change a pixel by a level and a half
// or more. Where a block and its neighbours show the layer as it is, only its opacity and lean
// can have moved, and how far they move its pixels follows from two figures of the block
// measured once per layer: a tick of a playing transport reads no pixels.
// Message thread only.
class AtmosphereFrame
{
public:
    static constexpr int glowBlock = 16; // layer pixels a side

    struct Glow
    {
        const juce::Image* layer = nullptr; // ARGB, clear outside `area`
        juce::Rectangle<int> area;          // the layer's pixels that may be other than clear
        float shift = 0.0f;                 // units the layer lies to the right
        juce::uint32 factor = 0;            // its opacity as a byte, plus one; 0 draws nothing
        juce::uint32 version = 0;           // changes whenever the layer's pixels change
    };

    struct Ring
    {
        float radius, thickness; // units
        juce::uint32 colour;     // premultiplied ARGB
    };

    struct Mote
    {
        float x, y, radius;  // units
        juce::uint32 colour; // premultiplied ARGB
    };

    struct Trail
    {
        const juce::Image* picture = nullptr; // ARGB, `unitsPerPixel` units a pixel from (0, 0)
        float unitsPerPixel = 4.0f;
        juce::Rectangle<float> area; // units where it may be other than clear
    };

    // Everything the atmosphere shows over the backdrop, in the hero's units.
    struct Scene
    {
        Glow glow;
        juce::uint32 bandWide = 0, bandNarrow = 0; // the band's two colours, premultiplied
        juce::Point<float> pivot;
        std::vector<Ring> rings;
        Trail trail;
        std::vector<Mote> motes;
    };

    // Makes the frame `pixels` in size for a component `units` in size; true when it changed
    // (or there was none): then everything must be composed anew.
    bool setSize(juce::Point<int> pixels, juce::Point<float> units);
    bool isValid() const noexcept { return frame.isValid(); }
    const juce::Image& image() const noexcept { return frame; }

    // The picture under everything, of the frame's size (opaque), or null for a clear ground.
    // A change between the two makes the frame anew: everything must be composed again.
    void setBase(const juce::Image* picture);
    bool hasBase() const noexcept { return base != nullptr; }

    // The band's two strokes as filled outlines (units); the masks are made at the frame's size.
    void setBandOutlines(const juce::Path& wide, const juce::Path& narrow);
    void clearBand();

    // The device pixels a rectangle of units touches, inside the frame.
    juce::Rectangle<int> toPixels(juce::Rectangle<float> units) const noexcept;

    // What the next composeMarked composes: device pixels; the units of a rectangle; where the
    // band's masks cover anything; the pixels within `reach` of the ring of `radius` around
    // `centre` (units).
    void markPixels(juce::Rectangle<int> pixels) { dirty.mark(pixels); }
    void markUnits(juce::Rectangle<float> units) { dirty.mark(toPixels(units)); }
    void markBand();
    void markRing(juce::Point<float> centre, float radius, float reach);
    // Marks where the glow as it is now would show differently from the frame by a level and a half
    // or more, and takes it as shown there. Everything when `all`.
    void markGlow(const Glow& glow, bool all);

    // Composes the marked pixels (or all of them), noting which came out other than they were.
    void composeMarked(const Scene& scene);
    void composeAll(const Scene& scene);
    // Where the frame changed since the last call, in at most `mostRectangles` rectangles.
    void takeChanged(std::vector<juce::Rectangle<int>>& into, int mostRectangles);

    // Draws the frame over `area` (units of `g`): one device pixel per frame pixel, from the
    // device pixel nearest the area's top left (DeviceGrid).
    void paint(juce::Graphics& g, juce::Rectangle<float> area) const;

    // Forgets the frame and the glow as shown.
    void reset();

private:
    struct BlockState
    {
        juce::uint32 factor = 0;
        float shift = 0.0f;
        bool shown = false;
        bool ofLayer = false; // its pixels as shown are the layer's of `version`
        juce::uint32 version = 0;
        // Of the pixels its check reads, for the layer of `boundsVersion` (or none): the largest
        // difference of a byte between the layer and the block as shown, and the largest byte
        // as shown. They bound how far the block moves at any opacity, without reading pixels.
        bool boundsValid = false;
        bool boundsOfNone = false;
        juce::uint32 boundsVersion = 0;
        juce::uint32 largestDifference = 0, largestShown = 0;
    };

    // Of one block of the layer and the pixel around it: the largest byte, and the largest step
    // of a byte from its left neighbour's.
    struct BlockReach
    {
        juce::uint32 largest = 0, steepest = 0;
    };

    void prepare(const Scene& scene);
    void composeRect(juce::Rectangle<int> r, const Scene& scene);
    juce::Rectangle<int> blockPixels(int bx, int by, float shift) const;
    bool neighboursOfLayer(int bx, int by, juce::uint32 version) const noexcept;
    void measureReaches(const juce::Image::BitmapData& layer, juce::uint32 version);

    juce::Image frame; // RGB over a base, else ARGB, premultiplied
    const juce::Image* base = nullptr;
    float perUnitX = 1.0f, perUnitY = 1.0f; // device pixels a unit
    juce::Point<float> unitSize;

    // The glow as shown.
    juce::Image shownLayer;
    std::vector<BlockState> blocks;
    std::vector<BlockReach> reaches; // of the layer of reachesVersion
    juce::uint32 reachesVersion = 0;
    bool reachesValid = false;
    int blocksAcross = 0, blocksDown = 0;
    StretchColumns glowColumns; // per frame column
    float glowColumnsShift = -1.0e9f;
    const juce::Image* glowColumnsFor = nullptr;

    // The band's masks, over bandArea.
    juce::Image bandWideMask, bandNarrowMask;
    juce::Rectangle<int> bandArea;
    std::vector<juce::Rectangle<int>> bandStrips; // where the masks cover anything

    PixelTiles dirty, changed;
    PictureTiles copyTiles; // the frame's tiles, for its copy onto the screen
    std::vector<juce::Rectangle<int>> runs;

    // The trail's columns, as for the glow.
    StretchColumns trailColumns;
    float trailColumnsScale = 0.0f;

    // The rings and motes of the scene being composed, in device pixels.
    struct RingPixels
    {
        float inner, outer, reachInner, reachOuter;
        juce::uint32 colour;
    };
    struct MotePixels
    {
        float x, y, radius;
        juce::Rectangle<int> box;
        juce::uint32 colour;
    };
    std::vector<RingPixels> ringPixels;
    std::vector<MotePixels> motePixels;
    std::vector<std::size_t> motesHere;

    // Working rows.
    std::vector<juce::uint32> row, sampled;
    std::vector<juce::uint8> packed; // a row of an opaque frame, three bytes a pixel
    std::vector<juce::uint16> glowUpper, glowLower, trailUpper, trailLower;
};
} // namespace quill
