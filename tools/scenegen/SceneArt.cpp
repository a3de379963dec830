#include "tools/scenegen/SceneArt.h"

#include "look/Palette.h"
#include "look/SceneImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace quill::sceneart
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Where the editor's code draws over the pictures, in hero design units.
constexpr float arcCentreX = 550.0f, arcCentreY = 356.0f, arcRadius = 258.0f;
constexpr float arcLeftEnd = 2.8972464f, arcRightEnd = 0.24434638f; // one octave each side
constexpr float octaveAngle = 1.32645f;
constexpr float pivotX = 550.0f, pivotY = 98.0f;
constexpr float bobY = 258.0f;
constexpr float knobCentreY = 214.0f;
constexpr float leftKnobX = 101.0f, rightKnobX = 999.0f;

//==================================================================================================
// Colours as straight-alpha floats, for the per-pixel shading.
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba rgba(juce::Colour c, float alpha = 1.0f)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), alpha};
}

Rgba mix(Rgba x, Rgba y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

Rgba scaled(Rgba c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba withAlpha(Rgba c, float alpha)
{
    return {c.r, c.g, c.b, alpha};
}

// `top` laid over `bottom`, both straight alpha.
Rgba over(Rgba bottom, Rgba top)
{
    const float a = top.a + bottom.a * (1.0f - top.a);
    if (a <= 0.0f)
        return {};
    const float kb = bottom.a * (1.0f - top.a);
    return {(top.r * top.a + bottom.r * kb) / a, (top.g * top.a + bottom.g * kb) / a,
            (top.b * top.a + bottom.b * kb) / a, a};
}

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float smoothStep(float edge0, float edge1, float x)
{
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Coverage of a disc edge at distance d from the centre, radius r, `soft` pixels wide.
float inside(float d, float r, float soft = 1.0f)
{
    return clamp01((r - d) / soft + 0.5f);
}

float ring(float d, float inner, float outer, float soft = 1.0f)
{
    return std::min(inside(d, outer, soft), 1.0f - inside(d, inner, soft));
}

//==================================================================================================
// Deterministic value noise, so that every run draws the same grain.
float hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / 16777215.0f;
}

float valueNoise(float x, float y, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx));
    const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(fy));
    const float tx = smoothStep(0.0f, 1.0f, x - fx), ty = smoothStep(0.0f, 1.0f, y - fy);
    const float top = hash(ix, iy, seed) + (hash(ix + 1, iy, seed) - hash(ix, iy, seed)) * tx;
    const float bottom =
        hash(ix, iy + 1, seed) + (hash(ix + 1, iy + 1, seed) - hash(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

//==================================================================================================
juce::Image blankImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// Runs `shader` (picture-pixel coordinates, straight alpha) over `area` with n x n samples per
// pixel and lays the result over what the image holds.
void shade(juce::Image& image, juce::Rectangle<int> area, int samples,
           const std::function<Rgba(float, float)>& shader)
{
    area = area.getIntersection(image.getBounds());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    const float step = 1.0f / static_cast<float>(samples);
    const float weight = 1.0f / static_cast<float>(samples * samples);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            float r = 0, g = 0, b = 0, a = 0; // premultiplied sums
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i)
                {
                    const auto c =
                        shader(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) * step,
                               static_cast<float>(y) + (static_cast<float>(j) + 0.5f) * step);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            if (a <= 0.0f)
                continue;
            const Rgba top{r / a, g / a, b / a, a * weight};
            const auto existing = pixels.getPixelColour(x, y);
            const auto result = over(rgba(existing, existing.getFloatAlpha()), top);
            pixels.setPixelColour(x, y,
                                  juce::Colour::fromFloatRGBA(clamp01(result.r), clamp01(result.g),
                                                              clamp01(result.b),
                                                              clamp01(result.a)));
        }
}

// A graphics context on the picture that draws in design units.
struct DesignGraphics
{
    explicit DesignGraphics(juce::Image& image) : g(image)
    {
        g.addTransform(juce::AffineTransform::scale(sceneScale));
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    }
    juce::Graphics g;
};

juce::Point<float> onArc(float angle, float radius)
{
    return {arcCentreX + radius * std::cos(angle), arcCentreY - radius * std::sin(angle)};
}

// A circular arc around the tempo arc's centre, angles counter-clockwise from the x axis.
juce::Path fieldArc(float from, float to, float radius)
{
    juce::Path path;
    const int segments = std::max(2, static_cast<int>(std::ceil(std::abs(to - from) / 0.004f)));
    path.startNewSubPath(onArc(from, radius));
    for (int i = 1; i <= segments; ++i)
        path.lineTo(onArc(from + (to - from) * static_cast<float>(i) / static_cast<float>(segments),
                          radius));
    return path;
}

// An engraved line: a dark cut with the light catching its lower lip.
void etch(juce::Graphics& g, const juce::Path& path, float width, float light, float dark = 0.9f)
{
    const juce::PathStrokeType lip(width * 0.55f, juce::PathStrokeType::curved,
                                   juce::PathStrokeType::rounded);
    g.setColour(palette::frost.withAlpha(light));
    g.strokePath(path, lip, juce::AffineTransform::translation(0.0f, width * 0.7f));
    g.setColour(palette::groove.withAlpha(dark));
    g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

void etchLine(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width,
              float light, float dark = 0.9f)
{
    juce::Path path;
    path.startNewSubPath(a);
    path.lineTo(b);
    etch(g, path, width, light, dark);
}

// A countersunk screw head with its slot turned by `angle`.
void drawScrew(juce::Graphics& g, juce::Point<float> centre, float angle)
{
    constexpr float r = 3.6f;
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillEllipse(centre.x - r - 0.8f, centre.y - r - 0.3f, 2.0f * r + 1.6f, 2.0f * r + 1.8f);
    juce::ColourGradient head(palette::steelLight.withAlpha(0.85f), centre.x - r * 0.7f,
                              centre.y - r * 0.8f, palette::steelDark, centre.x + r * 0.6f,
                              centre.y + r, true);
    head.addColour(0.45, palette::steel.withMultipliedBrightness(0.8f));
    g.setGradientFill(head);
    g.fillEllipse(centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    g.setColour(palette::groove.withAlpha(0.8f));
    g.drawEllipse(centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 0.45f);

    const juce::Point<float> d{std::cos(angle) * r * 0.78f, std::sin(angle) * r * 0.78f};
    g.setColour(palette::frost.withAlpha(0.35f));
    g.drawLine({centre - d + juce::Point<float>(0.0f, 0.45f),
                centre + d + juce::Point<float>(0.0f, 0.45f)},
               0.5f);
    g.setColour(palette::groove);
    g.drawLine({centre - d, centre + d}, 0.9f);
}

//==================================================================================================
// The side plates behind the DRAG and RUSH columns, in design units.
const juce::Rectangle<float> sidePlates[] = {{6.0f, 10.0f, 190.0f, 414.0f},
                                             {904.0f, 10.0f, 190.0f, 414.0f}};
constexpr float plateCorner = 9.0f;

// Signed distance from a rounded rectangle's edge (negative inside), in design units.
float roundedRectDistance(juce::Rectangle<float> r, float corner, float x, float y)
{
    const float qx = std::abs(x - r.getCentreX()) - (r.getWidth() / 2.0f - corner);
    const float qy = std::abs(y - r.getCentreY()) - (r.getHeight() / 2.0f - corner);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - corner;
}

// Brushing: every pixel row its own faint streak, drifting slowly along the row.
float brushing(float px, float py, float strength, std::uint32_t seed)
{
    const float streak = valueNoise(px / 260.0f, py, seed) - 0.5f;
    const float fibre = valueNoise(px / 24.0f, py * 0.5f, seed + 12u) - 0.5f;
    return 1.0f + strength * (streak + 0.5f * fibre);
}

// The backdrop's metal: a cool sheen over the middle, darker edges, fine horizontal brushing, and
// the two side plates of dark anodised metal, raised and throwing a soft shadow.
Rgba backdropMetal(float px, float py)
{
    const float x = px / sceneScale, y = py / sceneScale;
    const Rgba top = rgba(juce::Colour(0xff0d1116));
    const Rgba bottom = rgba(juce::Colour(0xff07090c));
    Rgba c = mix(top, bottom, smoothStep(0.0f, 434.0f, y));

    // A broad, cool light over the field, strongest above the pendulum.
    const float sx = (x - 550.0f) / 470.0f, sy = (y - 210.0f) / 260.0f;
    const float sheen = std::exp(-2.2f * (sx * sx + sy * sy));
    c = mix(c, rgba(palette::deckShadeBottom), 0.55f * sheen);
    c = mix(c, rgba(palette::frost), 0.035f * sheen);
    // Inside the tempo arc the metal is turned rather than brushed: a dial face with concentric
    // grain, fading out before the groove.
    const float dx = x - arcCentreX, dy = y - arcCentreY;
    const float dial = std::sqrt(dx * dx + dy * dy);
    const float inDial =
        (1.0f - smoothStep(236.0f, 248.0f, dial)) * (1.0f - smoothStep(296.0f, 340.0f, y));
    const float turned = 1.0f + 0.06f * (valueNoise(dial * sceneScale * 0.9f, 5.0f, 31u) - 0.5f) +
                         0.025f * (valueNoise(dial * sceneScale * 0.12f, 9.0f, 37u) - 0.5f);
    c = scaled(c, inDial * turned + (1.0f - inDial) * brushing(px, py, 0.07f, 17u));
    c = mix(c, rgba(palette::frost), 0.012f * inDial);

    for (const auto& plate : sidePlates)
    {
        // The shadow falls down and a little outwards.
        const float shadowDistance = roundedRectDistance(plate, plateCorner, x, y - 2.5f);
        c = scaled(c, 1.0f - 0.55f * (1.0f - smoothStep(-1.0f, 6.0f, shadowDistance)));

        const float distance = roundedRectDistance(plate, plateCorner, x, y);
        const float coverage = clamp01(0.5f - distance * sceneScale);
        if (coverage <= 0.0f)
            continue;
        const float v = (y - plate.getY()) / plate.getHeight();
        Rgba face = mix(rgba(juce::Colour(0xff171d24)), rgba(juce::Colour(0xff0b0f13)),
                        smoothStep(0.0f, 1.0f, v));
        // A soft diagonal sheen across the upper part.
        const float u = (x - plate.getX()) / plate.getWidth();
        const float band = (v * 2.2f - u * 0.6f) - 0.35f;
        face = mix(face, rgba(palette::frost), 0.035f * std::exp(-band * band * 9.0f));
        face = scaled(face, brushing(px, py, 0.11f, 23u));
        c = mix(c, face, coverage);
    }

    // Corners fall away.
    const float vx = (x - 550.0f) / 640.0f, vy = (y - 230.0f) / 330.0f;
    const float vignette = 1.0f - 0.42f * smoothStep(0.55f, 1.25f, std::sqrt(vx * vx + vy * vy));
    return withAlpha(scaled(c, vignette), 1.0f);
}

// The edges and screws of a side plate (its face and shadow are in the metal).
void drawSidePlateEdges(juce::Graphics& g, juce::Rectangle<float> r)
{
    // Edges: lit along the top, dark along the bottom.
    g.setGradientFill(juce::ColourGradient::vertical(
        palette::frost.withAlpha(0.26f), r.getY(), palette::frost.withAlpha(0.04f), r.getBottom()));
    g.drawRoundedRectangle(r.reduced(0.35f), plateCorner - 0.35f, 0.7f);
    g.setColour(palette::groove.withAlpha(0.9f));
    g.drawRoundedRectangle(r.expanded(0.4f), plateCorner + 0.4f, 0.8f);

    const float inset = 10.0f;
    drawScrew(g, {r.getX() + inset, r.getY() + inset}, 0.6f);
    drawScrew(g, {r.getRight() - inset, r.getY() + inset}, 2.1f);
    drawScrew(g, {r.getX() + inset, r.getBottom() - inset}, 1.2f);
    drawScrew(g, {r.getRight() - inset, r.getBottom() - inset}, 2.7f);
}

// The dish that a limit knob sits in.
void drawKnobWell(juce::Graphics& g, float cx, float cy)
{
    constexpr float r = 61.0f;
    juce::ColourGradient dish(juce::Colours::black.withAlpha(0.62f), cx, cy - r * 0.35f,
                              juce::Colours::black.withAlpha(0.18f), cx, cy + r, true);
    g.setGradientFill(dish);
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);

    juce::Path rim;
    rim.addEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour(palette::groove);
    g.strokePath(rim, juce::PathStrokeType(1.1f));
    // The far (lower) wall of the dish catches the light.
    g.setGradientFill(juce::ColourGradient::vertical(palette::frost.withAlpha(0.0f), cy,
                                                     palette::frost.withAlpha(0.22f), cy + r));
    g.strokePath(rim, juce::PathStrokeType(0.6f),
                 juce::AffineTransform::scale(0.985f, 0.985f, cx, cy));
}

// Graduation engraved inside the tempo arc: every twelfth of an octave, longer at the thirds.
void drawArcGraduation(juce::Graphics& g)
{
    for (int k = -12; k <= 12; ++k)
    {
        if (k == 0)
            continue;
        const float angle = pi / 2.0f - static_cast<float>(k) / 12.0f * octaveAngle;
        const bool third = k % 4 == 0;
        const float inner = third ? 233.0f : 238.0f;
        etchLine(g, onArc(angle, inner), onArc(angle, 244.5f), third ? 0.9f : 0.6f,
                 third ? 0.16f : 0.09f, third ? 0.85f : 0.6f);
    }
    etch(g, fieldArc(arcRightEnd, arcLeftEnd, 222.0f), 0.6f, 0.06f, 0.55f);
}

// The channel that the limit bands light: an engraved groove along the whole tempo arc.
void drawArcGroove(juce::Graphics& g)
{
    const auto path = fieldArc(arcLeftEnd, arcRightEnd, arcRadius);
    const auto stroke = [&](float width, juce::Colour colour, float offset = 0.0f)
    {
        g.setColour(colour);
        const juce::PathStrokeType type(width, juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded);
        if (offset == 0.0f)
            g.strokePath(path, type);
        else
        {
            const auto moved = fieldArc(arcLeftEnd, arcRightEnd, arcRadius + offset);
            g.strokePath(moved, type);
        }
    };

    stroke(19.0f, juce::Colours::black.withAlpha(0.4f));
    stroke(16.0f, juce::Colour(0xffd6e2f4).withAlpha(static_cast<juce::uint8>(0x1c)));
    stroke(13.2f, juce::Colours::black.withAlpha(0.7f));
    stroke(11.0f, palette::background);
    // The floor of the channel: a faint sheen near its inner wall, the outer wall in shadow.
    stroke(3.0f, palette::deckShadeTop, -3.2f);
    stroke(0.7f, palette::frost.withAlpha(0.16f), -6.9f);
    stroke(1.4f, juce::Colours::black.withAlpha(0.8f), 4.8f);
}

// The recessed track of the MORPH slider, at the slider's own track rectangle.
void drawMorphTrack(juce::Graphics& g)
{
    const juce::Rectangle<float> bezel(389.0f, 341.0f, 322.0f, 16.0f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(bezel.expanded(2.5f), 10.0f);
    g.setColour(palette::frost.withAlpha(static_cast<juce::uint8>(0x52)));
    g.drawRoundedRectangle(bezel, 8.0f, 0.8f);

    const juce::Rectangle<float> well(390.0f, 342.0f, 320.0f, 14.0f);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(well, 7.0f);

    const juce::Rectangle<float> trough(392.0f, 344.0f, 316.0f, 10.0f);
    g.setGradientFill(
        juce::ColourGradient::vertical(palette::outline.withMultipliedBrightness(0.55f),
                                       trough.getY(), palette::outline, trough.getBottom()));
    g.fillRoundedRectangle(trough, 5.0f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::black.withAlpha(0.6f),
                                                     trough.getY(), juce::Colours::transparentBlack,
                                                     trough.getY() + 4.0f));
    g.fillRoundedRectangle(trough, 5.0f);
    g.setColour(palette::frost.withAlpha(0.12f));
    g.drawLine(trough.getX() + 5.0f, trough.getBottom() - 0.6f, trough.getRight() - 5.0f,
               trough.getBottom() - 0.6f, 0.5f);
}

// The dark glass behind the playback tempo and its caption.
void drawReadoutWindow(juce::Graphics& g)
{
    const juce::Rectangle<float> r(430.0f, 6.0f, 240.0f, 45.0f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRoundedRectangle(r.expanded(1.0f), 8.0f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff030406), r.getY(),
                                                     juce::Colour(0xff0a0d11), r.getBottom()));
    g.fillRoundedRectangle(r, 7.0f);
    // A faint reflection across the upper half of the glass.
    g.setGradientFill(juce::ColourGradient::vertical(palette::frost.withAlpha(0.045f), r.getY(),
                                                     palette::frost.withAlpha(0.0f),
                                                     r.getY() + r.getHeight() * 0.5f));
    g.fillRoundedRectangle(r.reduced(1.5f), 6.0f);
    g.setColour(palette::groove);
    g.drawRoundedRectangle(r, 7.0f, 1.0f);
    g.setGradientFill(juce::ColourGradient::vertical(
        palette::frost.withAlpha(0.0f), r.getY(), palette::frost.withAlpha(0.2f), r.getBottom()));
    g.drawRoundedRectangle(r.expanded(0.9f), 7.9f, 0.5f);
}

// The pendulum's mount at the top of the arc, and the swing scale under it.
void drawPendulumMount(juce::Graphics& g)
{
    juce::ColourGradient boss(juce::Colours::black.withAlpha(0.75f), pivotX, pivotY,
                              juce::Colours::black.withAlpha(0.0f), pivotX, pivotY + 19.0f, true);
    g.setGradientFill(boss);
    g.fillEllipse(pivotX - 19.0f, pivotY - 19.0f, 38.0f, 38.0f);

    // Ticks of the swing every 4 degrees out to the bob's turning points at 38 degrees.
    constexpr float radius = 184.0f;
    for (int k = -10; k <= 10; ++k)
    {
        const float degrees = 3.8f * static_cast<float>(k);
        const float a = degrees * pi / 180.0f;
        const bool major = k == 0 || std::abs(k) == 10 || std::abs(k) == 5;
        const float r0 = radius, r1 = radius + (major ? 7.0f : 4.0f);
        const juce::Point<float> p0{pivotX + std::sin(a) * r0, pivotY + std::cos(a) * r0};
        const juce::Point<float> p1{pivotX + std::sin(a) * r1, pivotY + std::cos(a) * r1};
        etchLine(g, p0, p1, major ? 0.85f : 0.6f, major ? 0.13f : 0.08f, major ? 0.8f : 0.55f);
    }
}
} // namespace

//==================================================================================================
juce::Image drawEnvironment()
{
    auto image = blankImage(sceneWidth, sceneHeight);
    shade(image, image.getBounds(), 1, backdropMetal);

    DesignGraphics design(image);
    auto& g = design.g;

    // The hero's upper edge catches the light under the header; the floor has a rail.
    g.setColour(palette::frost.withAlpha(0.07f));
    g.fillRect(0.0f, 0.0f, 1100.0f, 0.7f);

    for (const auto& plate : sidePlates)
        drawSidePlateEdges(g, plate);
    drawKnobWell(g, leftKnobX, knobCentreY);
    drawKnobWell(g, rightKnobX, knobCentreY);

    drawArcGraduation(g);
    drawPendulumMount(g);
    drawArcGroove(g);
    drawReadoutWindow(g);
    drawMorphTrack(g);

    // A rail along the floor of the field.
    juce::Path rail;
    rail.startNewSubPath(230.0f, 420.0f);
    rail.lineTo(870.0f, 420.0f);
    {
        juce::ColourGradient fade(palette::groove.withAlpha(0.0f), 230.0f, 0.0f,
                                  palette::groove.withAlpha(0.0f), 870.0f, 0.0f, false);
        fade.addColour(0.2, palette::groove);
        fade.addColour(0.8, palette::groove);
        juce::ColourGradient lip(palette::frost.withAlpha(0.0f), 230.0f, 0.0f,
                                 palette::frost.withAlpha(0.0f), 870.0f, 0.0f, false);
        lip.addColour(0.2, palette::frost.withAlpha(0.1f));
        lip.addColour(0.8, palette::frost.withAlpha(0.1f));
        g.setGradientFill(lip);
        g.strokePath(rail, juce::PathStrokeType(0.5f),
                     juce::AffineTransform::translation(0.0f, 0.7f));
        g.setGradientFill(fade);
        g.strokePath(rail, juce::PathStrokeType(0.9f));
    }
    return image;
}

//==================================================================================================
namespace
{
// Light from the upper left, slightly in front.
struct Light
{
    float x = -0.38f, y = -0.62f, z = 0.69f;
};

float lambert(float nx, float ny, float nz)
{
    const Light l;
    return std::max(0.0f, nx * l.x + ny * l.y + nz * l.z);
}

float specular(float nx, float ny, float nz, float power)
{
    // Blinn: half vector between the light and the viewer (0, 0, 1).
    const Light l;
    float hx = l.x, hy = l.y, hz = l.z + 1.0f;
    const float len = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= len;
    hy /= len;
    hz /= len;
    return std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), power);
}

// A soft round shadow cast straight down.
Rgba dropShadow(float dx, float dy, float radius, float softness, float strength)
{
    const float d = std::sqrt(dx * dx + dy * dy);
    return {0.0f, 0.0f, 0.0f,
            strength * (1.0f - smoothStep(radius - softness, radius + softness, d))};
}

// Dark steel lit by `diffuse` and `highlight`.
Rgba steelShade(float diffuse, float highlight, float darkness = 1.0f)
{
    Rgba c = mix(rgba(juce::Colour(0xff12171d)), rgba(palette::steel), clamp01(diffuse * darkness));
    c = mix(c, rgba(juce::Colour(0xffdfe9f0)), clamp01(highlight));
    return c;
}

// Radius and the unit vector away from a centre, for a point in picture pixels.
struct Polar
{
    float d, ux, uy;
};

Polar polarAround(float x, float y, float cx, float cy)
{
    const float dx = x - cx, dy = y - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    return d > 1.0e-4f ? Polar{d, dx / d, dy / d} : Polar{0.0f, 0.0f, 0.0f};
}

// A bevelled ring between inner and outer radius: its cross-section is a half-round.
Rgba bevelRing(const Polar& p, float inner, float outer, float darkness, float gloss)
{
    const float t = (p.d - (inner + outer) * 0.5f) / ((outer - inner) * 0.5f);
    const float tc = std::clamp(t, -1.0f, 1.0f);
    const float nz = std::sqrt(std::max(0.0f, 1.0f - tc * tc * 0.85f));
    const float nx = p.ux * tc * 0.92f, ny = p.uy * tc * 0.92f;
    Rgba c = steelShade(0.18f + 0.9f * lambert(nx, ny, nz), gloss * specular(nx, ny, nz, 28.0f),
                        darkness);
    c.a = ring(p.d, inner, outer);
    return c;
}
} // namespace

juce::Image drawPivot()
{
    auto image = blankImage(sceneWidth, sceneHeight);
    const float cx = pivotX * sceneScale, cy = pivotY * sceneScale;
    const juce::Rectangle<int> crop(1617, 261, 66, 66);

    shade(image, crop, 4,
          [=](float x, float y)
          {
              Rgba c = dropShadow(x - cx, y - (cy + 3.0f), 27.0f, 4.5f, 0.7f);
              const auto p = polarAround(x, y, cx, cy);
              // The cap: a shallow dome of dark steel.
              if (p.d < 21.0f)
              {
                  const float t = p.d / 21.0f;
                  const float nz = std::sqrt(1.0f - 0.55f * t * t);
                  const float nx = p.ux * t * 0.67f, ny = p.uy * t * 0.67f;
                  Rgba cap = steelShade(0.1f + 0.75f * lambert(nx, ny, nz),
                                        0.55f * specular(nx, ny, nz, 40.0f), 0.85f);
                  cap.a = inside(p.d, 21.0f);
                  c = over(c, cap);
              }
              c = over(c, bevelRing(p, 17.5f, 24.0f, 1.0f, 0.9f));
              // The axle: a bright pin in a dark socket.
              const Rgba socket = withAlpha(rgba(palette::groove), inside(p.d, 6.5f));
              c = over(c, socket);
              const float pin = 4.2f;
              if (p.d < pin + 1.0f)
              {
                  const float t = std::min(1.0f, p.d / pin);
                  const float nz = std::sqrt(1.0f - 0.8f * t * t);
                  const float nx = p.ux * t * 0.9f, ny = p.uy * t * 0.9f;
                  Rgba axle = steelShade(0.3f + 0.8f * lambert(nx, ny, nz),
                                         0.9f * specular(nx, ny, nz, 16.0f));
                  axle.a = inside(p.d, pin);
                  c = over(c, axle);
              }
              return c;
          });
    return image;
}

juce::Image drawRod()
{
    auto image = blankImage(sceneWidth, sceneHeight);
    const float cx = pivotX * sceneScale;
    const float top = pivotY * sceneScale, bottom = (bobY + 4.0f) * sceneScale;
    const juce::Rectangle<int> crop(1515, 267, 270, 642);
    constexpr float halfWidth = 7.5f; // 5 design units wide

    // The sliding weight of a metronome, part way down.
    const float weightTop = 152.0f * sceneScale, weightBottom = 170.0f * sceneScale;
    constexpr float weightHalf = 19.0f, weightCorner = 5.0f;

    shade(image, crop, 4,
          [=](float x, float y)
          {
              Rgba c;
              // Shadow of the rod, a little to the right and down, inside the crop.
              {
                  const float sx = std::abs(x - (cx + 4.0f)) - halfWidth;
                  const float sy = std::max(top + 6.0f - y, y - bottom - 6.0f);
                  const float dist = std::max(sx, sy);
                  c.a = 0.45f * (1.0f - smoothStep(-3.0f, 6.0f, dist));
              }
              // The rod: a polished cylinder with round ends.
              {
                  const float dx = x - cx;
                  float dy = 0.0f;
                  if (y < top)
                      dy = top - y;
                  else if (y > bottom)
                      dy = y - bottom;
                  const float d = std::sqrt(dx * dx + dy * dy);
                  if (d < halfWidth + 1.0f)
                  {
                      const float t = std::clamp(dx / halfWidth, -1.0f, 1.0f);
                      const float nz = std::sqrt(1.0f - t * t * 0.9f);
                      const float nx = t * 0.95f;
                      const float lit = 0.15f + 0.95f * lambert(nx, -0.1f, nz);
                      Rgba rod = steelShade(lit, 0.8f * specular(nx, -0.1f, nz, 22.0f), 0.95f);
                      // Faint lengthwise polish marks.
                      rod = scaled(rod,
                                   1.0f + 0.05f * (valueNoise(dx * 0.7f, y / 60.0f, 41u) - 0.5f));
                      rod.a = inside(d, halfWidth);
                      c = over(c, rod);
                  }
              }
              // The weight: a block with bevelled sides and a lit top edge.
              {
                  const float qx = std::abs(x - cx) - (weightHalf - weightCorner);
                  const float my = (weightTop + weightBottom) * 0.5f;
                  const float hy = (weightBottom - weightTop) * 0.5f;
                  const float qy = std::abs(y - my) - (hy - weightCorner);
                  const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                                  std::max(qy, 0.0f) * std::max(qy, 0.0f)) +
                                        std::min(std::max(qx, qy), 0.0f) - weightCorner;
                  if (outside < 1.0f)
                  {
                      const float t = std::clamp((x - cx) / weightHalf, -1.0f, 1.0f);
                      const float edge = clamp01(1.0f + outside / 4.0f); // 0 inside, 1 at the rim
                      const float nx = t * 0.55f + (t < 0 ? -0.3f : 0.3f) * edge;
                      const float ny = ((y - my) / hy) * 0.45f * edge;
                      const float nz = std::sqrt(std::max(0.05f, 1.0f - nx * nx - ny * ny));
                      Rgba block = steelShade(0.12f + 0.85f * lambert(nx, ny, nz),
                                              0.6f * specular(nx, ny, nz, 30.0f), 0.8f);
                      // A groove around its waist.
                      const float waist = std::abs(y - my);
                      if (waist < 2.2f)
                          block = scaled(block, 0.45f);
                      else if (waist < 3.4f && y > my)
                          block = mix(block, rgba(palette::frost), 0.18f);
                      block.a = clamp01(0.5f - outside);
                      // Its shadow on the rod below.
                      const Rgba shadow{0, 0, 0,
                                        0.5f * clamp01(1.0f - (y - weightBottom) / 10.0f) *
                                            (y > weightBottom ? 1.0f : 0.0f)};
                      c = over(c, shadow);
                      c = over(c, block);
                  }
              }
              return c;
          });
    return image;
}

juce::Image drawBob()
{
    auto image = blankImage(sceneWidth, sceneHeight);
    const float cx = pivotX * sceneScale, cy = bobY * sceneScale;
    const juce::Rectangle<int> crop(1509, 633, 282, 282);
    constexpr float radius = 63.0f; // 21 design units

    shade(image, crop, 3,
          [=](float x, float y)
          {
              Rgba c = dropShadow(x - (cx + 3.0f), y - (cy + 7.0f), radius + 2.0f, 9.0f, 0.65f);
              const auto p = polarAround(x, y, cx, cy);
              if (p.d < radius + 1.0f)
              {
                  // A lens-shaped disc: domed face, then a rounded rim.
                  const float t = std::min(1.0f, p.d / radius);
                  float nz = std::sqrt(1.0f - 0.45f * t * t);
                  float nx = p.ux * t * 0.74f, ny = p.uy * t * 0.74f;
                  Rgba face = steelShade(0.08f + 0.8f * lambert(nx, ny, nz),
                                         0.7f * specular(nx, ny, nz, 60.0f), 0.75f);
                  // Turned finish: fine concentric lines.
                  face = scaled(face, 1.0f + 0.06f * (valueNoise(p.d * 0.9f, 3.0f, 53u) - 0.5f));
                  // An engraved circle two thirds out.
                  const float groove = ring(p.d, 40.0f, 41.6f);
                  face = mix(face, rgba(palette::groove), 0.75f * groove);
                  face = mix(face, rgba(palette::frost),
                             0.12f * ring(p.d, 41.6f, 42.6f) * clamp01(p.uy + 0.3f));
                  face.a = inside(p.d, radius);
                  c = over(c, face);
              }
              c = over(c, bevelRing(p, radius - 9.0f, radius, 0.9f, 0.8f));
              // The hub where the rod is fixed.
              if (p.d < 11.0f)
              {
                  const float t = std::min(1.0f, p.d / 9.0f);
                  const float nz = std::sqrt(1.0f - 0.7f * t * t);
                  const float nx = p.ux * t * 0.8f, ny = p.uy * t * 0.8f;
                  Rgba hub = steelShade(0.2f + 0.8f * lambert(nx, ny, nz),
                                        0.8f * specular(nx, ny, nz, 24.0f), 0.9f);
                  hub.a = inside(p.d, 9.0f);
                  c = over(c, withAlpha(rgba(palette::groove), 0.8f * ring(p.d, 9.0f, 10.5f)));
                  c = over(c, hub);
              }
              return c;
          });
    return image;
}

//==================================================================================================
juce::Image drawKnobBody()
{
    auto image = blankImage(knobSize, knobSize);
    const float centre = static_cast<float>(knobSize) / 2.0f;
    constexpr float face =
        768.0f / 2.26f; // the code's F: value arc, pointer and ticks scale from it

    // Radii, in picture pixels.
    const float plainOuter = 1.105f * face, plainInner = 1.03f * face;
    const float bezelOuter = 1.025f * face, bezelInner = 0.965f * face;
    const float channelOuter = 0.955f * face, channelInner = 0.855f * face;
    const float capRadius = 0.79f * face;
    const float knurlInner = 0.72f * face;
    const float dishRadius = 0.46f * face;

    shade(image, image.getBounds(), 3,
          [=](float x, float y)
          {
              const auto p = polarAround(x, y, centre, centre);
              if (p.d > plainOuter + 2.0f)
                  return Rgba{};

              // The ring under the scale: flat and plain, so the ticks read clearly.
              Rgba c = withAlpha(rgba(juce::Colour(0xff0b0e12)), inside(p.d, plainOuter));
              c = over(c, withAlpha(rgba(palette::hairline),
                                    0.5f * ring(p.d, plainOuter - 1.5f, plainOuter)));
              c = over(c, withAlpha(rgba(palette::groove),
                                    ring(p.d, plainInner - 1.0f, plainInner + 1.5f)));

              // Bezel: a rounded steel rim.
              c = over(c, bevelRing(p, bezelInner, bezelOuter, 0.7f, 0.5f));

              // The value channel: a dark groove with its far wall lit.
              if (p.d < channelOuter + 1.0f)
              {
                  const float t = (p.d - (channelInner + channelOuter) * 0.5f) /
                                  ((channelOuter - channelInner) * 0.5f);
                  const float tc = std::clamp(t, -1.0f, 1.0f);
                  const float nx = -p.ux * tc * 0.6f, ny = -p.uy * tc * 0.6f;
                  const float nz = std::sqrt(1.0f - 0.36f * tc * tc);
                  Rgba channel = mix(rgba(palette::groove), rgba(palette::deckShadeBottom),
                                     0.55f * lambert(nx, ny, nz) * (0.4f + 0.6f * std::abs(tc)));
                  channel.a = inside(p.d, channelOuter);
                  c = over(c, channel);
              }
              // Between the channel and the cap: the shadow the cap throws.
              if (p.d < channelInner + 1.0f)
              {
                  Rgba skirt = withAlpha(rgba(juce::Colour(0xff0a0d11)), inside(p.d, channelInner));
                  c = over(c, skirt);
                  c = over(c, dropShadow(x - centre - 4.0f, y - centre - 12.0f, capRadius + 4.0f,
                                         14.0f, 0.85f));
              }
              if (p.d > capRadius + 1.0f)
                  return c;

              // The cap: turned steel whose sheen swings round the centre, lit from the upper left.
              const float angle = std::atan2(p.ux, -p.uy); // 0 at the top, clockwise
              const float sweep = 0.5f + 0.22f * std::cos(2.0f * (angle + 0.65f)) +
                                  0.1f * std::cos(4.0f * angle + 0.9f) +
                                  0.05f * std::cos(6.0f * angle + 2.1f);
              const float turned = valueNoise(p.d * 0.8f, 7.0f, 67u) - 0.5f;
              Rgba cap = mix(rgba(juce::Colour(0xff161b21)), rgba(juce::Colour(0xff66737f)),
                             clamp01(sweep + 0.1f * turned));
              // A soft overall light from the upper left.
              cap = scaled(cap, 0.8f + 0.32f * clamp01(0.5f - 0.5f * (p.ux * 0.6f + p.uy * 0.8f) *
                                                                  std::min(1.0f, p.d / capRadius)));

              // The shallow dish in the middle, its rim engraved.
              if (p.d < dishRadius + 2.0f)
              {
                  const float t = p.d / dishRadius;
                  const float nx = -p.ux * t * 0.25f, ny = -p.uy * t * 0.25f;
                  const float nz = std::sqrt(1.0f - 0.0625f * t * t);
                  Rgba dish = steelShade(0.05f + 0.6f * lambert(nx, ny, nz), 0.0f, 0.55f);
                  dish = mix(dish, cap, 0.35f);
                  dish.a = inside(p.d, dishRadius);
                  cap = over(cap, dish);
              }
              cap = mix(cap, rgba(palette::groove),
                        0.85f * ring(p.d, dishRadius - 0.5f, dishRadius + 2.0f));
              cap = mix(cap, rgba(palette::frost),
                        0.2f * ring(p.d, dishRadius + 2.0f, dishRadius + 3.2f) *
                            clamp01(0.4f - p.uy));

              // Knurled skirt: fine ribs round the edge of the cap.
              if (p.d > knurlInner - 1.0f)
              {
                  const float ribs = 96.0f;
                  const float phase = angle * ribs / (2.0f * pi);
                  const float s = std::sin(2.0f * pi * phase);
                  // The rib's surface turns sideways: its normal swings along the tangent.
                  const float tx = -p.uy, ty = p.ux;
                  const float nx = tx * s * 0.55f + p.ux * 0.35f,
                              ny = ty * s * 0.55f + p.uy * 0.35f;
                  const float nz = std::sqrt(std::max(0.05f, 1.0f - nx * nx - ny * ny));
                  Rgba rib = steelShade(0.08f + 0.9f * lambert(nx, ny, nz),
                                        0.35f * specular(nx, ny, nz, 20.0f), 0.75f);
                  const float blend = ring(p.d, knurlInner, capRadius + 2.0f, 1.5f);
                  cap = mix(cap, rib, blend);
                  cap = mix(cap, rgba(palette::groove),
                            0.8f * ring(p.d, knurlInner - 1.5f, knurlInner + 0.5f));
              }
              // The cap's rounded edge.
              const float edge = ring(p.d, capRadius - 5.0f, capRadius);
              cap = mix(cap, rgba(palette::frost),
                        0.28f * edge * clamp01(-0.2f - p.uy * 0.9f - p.ux * 0.4f));
              cap.a = inside(p.d, capRadius);
              return over(c, cap);
          });
    return image;
}

//==================================================================================================
namespace
{
// The part's pixels of a full-frame layer, in an image of their own.
juce::Image cutPart(const juce::Image& layer, const ScenePart& part)
{
    return layer.getClippedImage(scenePixelArea(part.designArea())).createCopy();
}
} // namespace

juce::Image drawEnvironmentAtDesignSize()
{
    return resampleBackdrop(drawEnvironment(), sceneWidth / 3, sceneHeight / 3);
}

juce::Image drawPivotPart()
{
    return cutPart(drawPivot(), pivotPart);
}

juce::Image drawRodPart()
{
    return cutPart(drawRod(), rodPart);
}

juce::Image drawBobPart()
{
    return cutPart(drawBob(), bobPart);
}

const std::array<Picture, 6>& pictures()
{
    static const std::array<Picture, 6> all{
        {{"bob.png", drawBobPart},
         {backdropFile, drawEnvironment},
         {backdropAtDesignSizeFile, drawEnvironmentAtDesignSize},
         {"knob-body.png", drawKnobBody},
         {"pivot.png", drawPivotPart},
         {"rod.png", drawRodPart}}};
    return all;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out) &&
           (out.flush(), out.getStatus().wasOk());
}
} // namespace quill::sceneart
