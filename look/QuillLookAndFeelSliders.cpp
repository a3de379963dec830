// The slider half of the look-and-feel: the hero MORPH bar, the compact deck sliders with their
// value boxes, the default horizontal slider and the knobs.

#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"

#include <cmath>

namespace quill
{
namespace
{
bool flag(const juce::Component& component, const char* property)
{
    // A component that does not carry the property counts as false.
    return static_cast<bool>(component.getProperties().getWithDefault(property, false));
}

// A horizontal slider's track as JUCE hands it over: its left end, its length and its middle line.
struct LinearTrack
{
    float x0 = 0.0f;
    float width = 0.0f;
    float cy = 0.0f;
};

// Here "from" and "to" are distances from the centre along one angle; in strokeArc they are angles
// at one radius.
void strokeRadialLine(juce::Graphics& g, juce::Point<float> centre, float angle, float from,
                      float to, float thickness)
{
    juce::Path line;
    line.startNewSubPath(pointAtAngle(centre, from, angle));
    line.lineTo(pointAtAngle(centre, to, angle));
    g.strokePath(line, {thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded});
}

void strokeArc(juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to,
               float thickness)
{
    juce::Path arc;
    // Angles are in radians, clockwise from twelve o'clock. The final true starts a new sub-path;
    // without it a line would lead in to the start of the arc.
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath(arc, {thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded});
}

// A glowing bar with a glass thumb over the hero backdrop, which carries the groove; the slider
// draws its own groove only when the backdrop is missing. It looks the same when disabled.
void drawHeroMorphSlider(juce::Graphics& g, LinearTrack t, float p, bool drawGroove)
{
    const float x0 = t.x0, w = t.width, cy = t.cy;
    if (drawGroove)
    {
        // Three nested shapes, 16, 14 and 10 pixels high, make up the groove. The width limits
        // matter on very short tracks: with w = 3 the inner one would be -1 wide.
        g.setColour(palette::frost.withAlpha(static_cast<juce::uint8>(0x52)));
        g.drawRoundedRectangle(x0 - 1.0f, cy - 8.0f, std::max(0.0f, w + 2.0f), 16.0f, 8.0f, 0.8f);
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(x0, cy - 7.0f, w, 14.0f, 7.0f);
        g.setColour(palette::outline);
        g.fillRoundedRectangle(x0 + 2.0f, cy - 5.0f, std::max(0.0f, w - 4.0f), 10.0f, 5.0f);
    }

    // The fill runs from the left end to the thumb and no further than the track. With x0 = 10, w
    // = 200 and p = 60 it is 50 long. A thumb at or left of the start draws no fill, which also
    // spares the gradient two identical end points.
    if (p - x0 >= 0.0f && std::min(w, p - x0) > 0.1f)
    {
        g.setGradientFill(juce::ColourGradient::horizontal(palette::accent.darker(0.65f), x0,
                                                           palette::accent, p));
        g.fillRoundedRectangle(x0, cy - 4.0f, std::min(w, p - x0), 8.0f, 4.0f);
        g.setColour(palette::strokeLight.withAlpha(static_cast<juce::uint8>(0xa6)));
        // The shine starts 2 pixels in; the limit keeps it from running backwards when the thumb
        // is closer to the start than that.
        g.drawLine(x0 + 2.0f, cy - 2.0f, std::max(p, x0 + 2.0f), cy - 2.0f, 0.7f);
    }

    // Twenty steps make 21 ticks, and every fifth is longer and brighter, marking the ends and the
    // quarters. On a track 200 wide they stand 10 pixels apart.
    for (int i = 0; i <= 20; ++i)
    {
        const bool major = i % 5 == 0;
        g.setColour(palette::frost.withAlpha(major ? 0.4f : 0.12f));
        g.drawVerticalLine(juce::roundToInt(x0 + static_cast<float>(i) * w / 20.0f), cy + 11.0f,
                           cy + (major ? 17.0f : 14.0f));
    }

    g.setColour(palette::accent.withAlpha(static_cast<juce::uint8>(0x1a)));
    // The halo reaches 6 pixels beyond the thumb at the sides and 5 above and below. It must be
    // drawn first, or it would tint the glass.
    g.fillRoundedRectangle(p - 12.0f, cy - 19.0f, 24.0f, 38.0f, 9.0f);

    const juce::Rectangle<float> thumb(p - 6.0f, cy - 14.0f, 12.0f, 28.0f);
    // The light falls diagonally, from the top left to the bottom right. The two extra stops
    // darken it early, at 18%, and hold it dark from 70%.
    juce::ColourGradient glass(palette::frost, p - 5.0f, cy - 13.0f, palette::background, p + 5.0f,
                               cy + 13.0f, false);
    glass.addColour(0.18, palette::outline);
    glass.addColour(0.7, palette::backgroundDeep);
    g.setGradientFill(glass);
    g.fillRoundedRectangle(thumb, 3.0f);
    g.setColour(palette::frost.withAlpha(static_cast<juce::uint8>(0xb2)));
    g.drawRoundedRectangle(thumb, 3.0f, 0.7f);

    g.setColour(palette::strokeLight);
    g.drawLine(p, cy - 9.0f, p, cy + 9.0f, 1.5f);
}

// A thin etched track with a small metal thumb and ticks; past "extremeFrom" the fill turns amber.
void drawDeckSlider(juce::Graphics& g, juce::Slider& slider, LinearTrack t, float p)
{
    const float x0 = t.x0, w = t.width, cy = t.cy;
    const bool enabled = slider.isEnabled();
    const bool bipolar = isBipolar(slider);
    // The slider's own mapping is used, so skewed ranges come out right. On a plain range from -1
    // to 1 with x0 = 10 and w = 100, the value 0 lands at 60.
    const auto xOfValue = [&](double value)
    { return x0 + w * static_cast<float>(slider.valueToProportionOfLength(value)); };

    // The light strip lies one pixel lower than the groove drawn over it, so just its bottom pixel
    // shows, as a lit lower edge.
    g.setColour(palette::hairline.withAlpha(static_cast<juce::uint8>(0xb2)));
    g.fillRoundedRectangle(x0, cy - 1.0f, w, 4.0f, 2.0f);
    g.setColour(palette::groove);
    g.fillRoundedRectangle(x0, cy - 2.0f, w, 4.0f, 2.0f);

    // A bipolar slider fills from the place of the value 0, whichever side the thumb is on; the
    // others fill from the left end.
    const float origin = bipolar ? xOfValue(0.0) : x0;
    // This stays empty for bipolar sliders and for those without the property; then no amber mark
    // is drawn.
    std::optional<float> mark;
    const auto& props = slider.getProperties();
    if (!bipolar && props.contains(properties::extremeFrom))
        mark = xOfValue(static_cast<double>(props[properties::extremeFrom]));

    // Either piece can come back empty, so each is tested before it is drawn.
    const auto fill = deckFill(origin, p, mark);
    if (!fill.accent.isEmpty())
    {
        g.setColour(enabled ? palette::accent.withAlpha(static_cast<juce::uint8>(0xb8))
                            : palette::steel);
        g.fillRoundedRectangle(fill.accent.getStart(), cy - 1.0f, fill.accent.getLength(), 2.0f,
                               1.0f);
    }
    if (!fill.amber.isEmpty())
    {
        // When disabled, both pieces turn the same steel, and only the fainter mark below still
        // shows where the extreme range begins.
        g.setColour(enabled ? palette::amber.withAlpha(static_cast<juce::uint8>(0xd9))
                            : palette::steel);
        g.fillRoundedRectangle(fill.amber.getStart(), cy - 1.0f, fill.amber.getLength(), 2.0f,
                               1.0f);
    }

    // Five ticks divide the track into quarters. On a bipolar slider the middle one, i = 2, is
    // stronger than the rest.
    for (int i = 0; i <= 4; ++i)
    {
        const float x = x0 + static_cast<float>(i) * w / 4.0f;
        g.setColour(palette::steel.withAlpha(bipolar && i == 2 ? 0.9f : 0.5f));
        g.drawLine(x, cy + 4.0f, x, cy + 6.0f, 0.7f);
    }

    if (mark)
    {
        g.setColour(palette::amber.withAlpha(enabled ? 0.8f : 0.35f));
        // The mark reaches 2 pixels lower than the ticks, so it can be told from them when they
        // coincide.
        g.drawLine(*mark, cy + 3.0f, *mark, cy + 8.0f, 1.0f);
    }

    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0xb2)));
    constexpr auto halfThumb = static_cast<float>(deckThumbHalfWidth);
    // The shadow shares its top with the thumb but is 16 high against 14, so 2 pixels show beneath
    // it. Its width comes from the constant in the shared geometry rather than from the thumb
    // drawn here.
    g.fillRoundedRectangle(p - halfThumb, cy - 7.0f, 2.0f * halfThumb, 16.0f, 2.5f);
    const juce::Rectangle<float> thumb(p - 4.0f, cy - 7.0f, 8.0f, 14.0f);
    g.setGradientFill(juce::ColourGradient(enabled ? palette::steelLight : palette::steel, p - 4.0f,
                                           cy - 7.0f, palette::steelDark, p + 4.0f, cy + 7.0f,
                                           false));
    g.fillRoundedRectangle(thumb, 2.0f);
    g.setColour(palette::frost.withAlpha(enabled ? 0.65f : 0.3f));
    g.drawRoundedRectangle(thumb, 2.0f, 0.7f);
    g.setColour(enabled ? palette::strokeLight : palette::steelMid);
    g.drawLine(p, cy - 4.0f, p, cy + 4.0f, 1.0f);

    if (enabled && slider.hasKeyboardFocus(true))
    {
        g.setColour(palette::accent.withAlpha(static_cast<juce::uint8>(0x8c)));
        // The focus outline surrounds the track, 3 pixels beyond either end, and is drawn last, so
        // it crosses the thumb.
        g.drawRoundedRectangle(x0 - 3.0f, cy - 5.0f, std::max(0.0f, w + 6.0f), 10.0f, 4.0f, 0.8f);
    }
}

// Any other horizontal slider: a fine glowing line with a round thumb.
void drawDefaultSlider(juce::Graphics& g, juce::Slider& slider, LinearTrack t, float p)
{
    const float x0 = t.x0, w = t.width, cy = t.cy;
    const bool enabled = slider.isEnabled();

    g.setColour(enabled ? palette::backgroundDeep : palette::controlOff.darker(0.4f));
    g.fillRoundedRectangle(x0, cy - 1.5f, w, 3.0f, 1.5f);
    g.setColour(palette::rimShadow.withAlpha(enabled ? 0.45f : 0.2f));
    // This strip spans cy + 0.15 to cy + 1.5, the lower part of the 3-pixel line, which makes the
    // line look cut into the panel.
    g.fillRoundedRectangle(x0, cy + 0.15f, w, 1.35f, 1.5f);

    // Here a bipolar fill starts at the middle of the track; drawDeckSlider asks the slider where
    // 0 lies instead.
    const float origin = isBipolar(slider) ? x0 + w / 2.0f : x0;
    // Taking the smaller end first lets the fill run either way: with the origin at 100 and the
    // thumb at 60 it starts at 60 and is 40 long.
    const float lo = std::min(p, origin);
    const float length = std::max(p, origin) - lo;
    if (length > 0.5f)
    {
        // The glow goes from wide and faint to narrow and stronger: 4.8 pixels out at alpha 0.043,
        // then 3.2 at 0.065, then 1.6 at 0.13. The layers overlap, so it brightens towards the
        // line. Each radius is half the layer's height, which keeps the ends round.
        if (enabled)
            for (int n = 3; n >= 1; --n)
            {
                const float k = 1.6f * static_cast<float>(n);
                g.setColour(palette::accent.withAlpha(0.13f / static_cast<float>(n)));
                g.fillRoundedRectangle(lo - k, cy - 1.5f - k, length + 2.0f * k, 3.0f + 2.0f * k,
                                       (3.0f + 2.0f * k) / 2.0f);
            }
        g.setColour(enabled ? palette::accent : palette::controlOff.brighter(0.25f));
        g.fillRoundedRectangle(lo, cy - 1.5f, length, 3.0f, 1.5f);
    }

    if (enabled)
    {
        g.setColour(palette::accent.withAlpha(static_cast<juce::uint8>(0x38)));
        // The halo is 19 pixels across behind a thumb of 8; a disabled slider has none.
        g.fillEllipse(p - 9.5f, cy - 9.5f, 19.0f, 19.0f);
    }
    g.setColour(enabled ? palette::textPrimary : palette::controlOff.darker(0.4f));
    g.fillEllipse(p - 4.0f, cy - 4.0f, 8.0f, 8.0f);
}

// What one paint of a knob needs, worked out once by drawRotarySlider and read by whichever
// painter runs. The angles are in radians, as JUCE gives them.
struct KnobPose
{
    KnobFrame frame;
    float start = 0.0f;
    float end = 0.0f;
    float angle = 0.0f; // of the value
    // Already greyed for a disabled slider, so the painters need not look the colour up again.
    juce::Colour fill;  // the value arc's colour
    bool enabled = true;
};

// The square the knob body picture is stretched over, and its opacity.
juce::Rectangle<float> knobBodySquare(const KnobFrame& frame)
{
    const auto c = frame.centre;
    const float r = frame.radius;
    // A centre of (30, 30) and a radius of 20 give a square 40 wide with its corner at (10, 10).
    return {c.x - r, c.y - r, 2.0f * r, 2.0f * r};
}

float knobBodyOpacity(const KnobPose& k)
{
    return k.enabled ? 1.0f : 0.45f;
}

// Over the knob body picture: a fine scale around it, a glowing value arc and a pointer.
void drawKnobOverBody(juce::Graphics& g, juce::Slider& slider, const KnobPose& k)
{
    const juce::Graphics::ScopedSaveState saved(g);
    const auto c = k.frame.centre;
    const float r = k.frame.radius;

    // The picture's face fills this much of its square.
    const float face = 2.0f * r / 2.26f;

    const float scaleAlpha = k.enabled ? 0.8f : 0.35f;
    // The 48 steps make 49 ticks, and every fourth is a major one, 13 in all. The radii here are
    // multiples of the face; the longest tick ends at 1.092 times the face, about 0.97 of the
    // frame's radius, so the scale stays inside the picture's square.
    for (int i = 0; i <= 48; ++i)
    {
        const bool major = i % 4 == 0;
        const float at = k.start + (k.end - k.start) * static_cast<float>(i) / 48.0f;
        g.setColour((major ? palette::textDim : palette::textMuted).withAlpha(scaleAlpha));
        strokeRadialLine(g, c, at, 1.045f * face, (major ? 1.092f : 1.066f) * face,
                         major ? 1.0f : 0.65f);
    }

    // The arc's starting angle depends on the slider being bipolar and on the fillFromEnd
    // property; drawPlainKnob leaves that property out.
    const float origin =
        knobArcOrigin(k.start, k.end, isBipolar(slider), flag(slider, properties::fillFromEnd));
    // With the value at the origin there is no span to show, so glow, arc and bright core are all
    // skipped.
    if (std::abs(k.angle - origin) > 0.001f)
    {
        // The value may lie on either side of the origin, so the two angles are sorted before
        // stroking.
        const float from = std::min(k.angle, origin);
        const float to = std::max(k.angle, origin);
        const float arcRadius = 0.906f * face;
        // A face of 50 gives an arc 1.8 wide; below a face of about 39 the minimum of 1.4 applies.
        const float width = std::max(1.4f, 0.036f * face);
        // Three wide strokes at this low alpha lie over each other. Where all three overlap they
        // add up to about 14% when enabled, which fades outwards in steps.
        g.setColour(k.fill.withAlpha(k.enabled ? 0.05f : 0.015f));
        for (const float glow : {6.0f, 4.0f, 2.0f})
            strokeArc(g, c, arcRadius, from, to, width + glow);
        g.setColour(k.fill);
        strokeArc(g, c, arcRadius, from, to, width);
        // A thin core, mixed 55% towards the text colour, lights the middle of the arc. For an arc
        // 1.8 wide, 0.28 of it is about 0.5, raised to 0.65 so that it stays visible.
        g.setColour(k.fill.interpolatedWith(palette::textPrimary, 0.55f));
        strokeArc(g, c, arcRadius, from, to, std::max(0.65f, 0.28f * width));
    }

    // The pointer is stroked twice along the same stretch: a wide faint glow, then the sharp line
    // over it. With a face of 50 it runs from 28 to 33.5, first 3.25 wide and then 1.4.
    g.setColour(k.fill.withAlpha(static_cast<juce::uint8>(0x33)));
    strokeRadialLine(g, c, k.angle, 0.56f * face, 0.67f * face, std::max(3.0f, 0.065f * face));
    g.setColour(k.enabled ? palette::textPrimary : palette::textMuted);
    strokeRadialLine(g, c, k.angle, 0.56f * face, 0.67f * face, std::max(1.4f, 0.024f * face));

    // The ring follows the edge of the picture's face and shows hover, dragging and focus alike; a
    // disabled knob has none.
    if (k.enabled && (slider.isMouseOverOrDragging() || slider.hasKeyboardFocus(true)))
    {
        g.setColour(k.fill.withAlpha(static_cast<juce::uint8>(0x80)));
        g.drawEllipse(c.x - face, c.y - face, 2.0f * face, 2.0f * face, 0.8f);
    }
}

// Without the picture: a plain arc with the value over it and a short pointer across it.
void drawPlainKnob(juce::Graphics& g, juce::Slider& slider, const KnobPose& k)
{
    const auto c = k.frame.centre;
    const float width = std::max(2.0f, 0.16f * k.frame.radius);
    // The arc's middle line is moved in by half its width so that its outer edge meets the frame's
    // radius. With a radius of 25 the width is 4, the middle line is at 23 and the arc covers 21
    // to 25.
    const float arcRadius = k.frame.radius - width / 2.0f;

    g.setColour(k.enabled ? palette::outline : palette::controlOff);
    strokeArc(g, c, arcRadius, k.start, k.end, width);

    const float origin = knobArcOrigin(k.start, k.end, isBipolar(slider), false);
    if (std::abs(k.angle - origin) > 0.001f)
    {
        // When disabled, this grey replaces the pose's own fill and is a little lighter than the
        // arc beneath, so the value can still be read.
        g.setColour(k.enabled ? k.fill : palette::controlOff.brighter(0.25f));
        strokeArc(g, c, arcRadius, std::min(k.angle, origin), std::max(k.angle, origin), width);
    }

    g.setColour(k.enabled ? palette::textPrimary : palette::controlOff.brighter(0.4f));
    // The pointer crosses exactly the thickness of the arc, apart from its rounded ends.
    strokeRadialLine(g, c, k.angle, arcRadius - width / 2.0f, arcRadius + width / 2.0f, 2.0f);
}
} // namespace

void QuillLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Vertical, bar and multi-thumb styles go to JUCE's own drawing, the only user of the minimum
    // and maximum positions.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos,
                                               maxSliderPos, style, slider);
        return;
    }

    const LinearTrack track{static_cast<float>(x), static_cast<float>(width),
                            static_cast<float>(y) + static_cast<float>(height) / 2.0f};
    // The hero flag is tested first, so it wins even if the slider is a deck control too. The last
    // argument asks for a groove when the backdrop that carries it is absent or invalid.
    if (flag(slider, properties::heroMorphLinear))
        drawHeroMorphSlider(g, track, sliderPos,
                            heroPlate == nullptr || !heroPlate->image.isValid());
    else if (isDeckControl(slider))
        drawDeckSlider(g, slider, track, sliderPos);
    else
        drawDefaultSlider(g, slider, track, sliderPos);
}

void QuillLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle,
                                        float rotaryEndAngle, juce::Slider& slider)
{
    KnobPose pose;
    pose.frame = knobFrame(x, y, width, height);
    pose.start = rotaryStartAngle;
    pose.end = rotaryEndAngle;
    // The value's proportion, 0 to 1, is spread over the sweep: 0.25 between 4 and 8 radians gives
    // 5.
    pose.angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    pose.enabled = slider.isEnabled();
    // A slider's own fill colour counts only while it is enabled.
    pose.fill = pose.enabled ? slider.findColour(juce::Slider::rotarySliderFillColourId)
                             : palette::controlOff.brighter(0.3f);

    // The call both paints the body and reports whether it could. It must come first because the
    // scale, arc and pointer lie over the picture; on false the plain knob is drawn instead.
    if (knobBody.draw(g, knobBodySquare(pose.frame), knobBodyOpacity(pose)))
        drawKnobOverBody(g, slider, pose);
    else
        drawPlainKnob(g, slider, pose);
}

juce::Label* QuillLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The slider that asked for the box takes ownership of it.
    auto* box = juce::LookAndFeel_V4::createSliderTextBox(slider);
    // Every text of the editor comes from the font bank: a value box keeps JUCE's size but not
    // the system's typeface, which would also make JUCE scan and load the system's fonts.
    box->setFont(fonts::regular(box->getFont().getHeight()));
    if (isDeckControl(slider))
    {
        // Deck value boxes use a fixed size and no border, so the numbers line up at the right
        // edge. The minimum scale of 1 stops drawLabel from squeezing long text to fit.
        box->setFont(fonts::regular(12.0f));
        box->setJustificationType(juce::Justification::centredRight);
        box->setBorderSize({0, 0, 0, 0});
        box->setMinimumHorizontalScale(1.0f);
    }
    return box;
}

juce::Slider::SliderLayout QuillLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    if (!isDeckControl(slider))
        return juce::LookAndFeel_V2::getSliderLayout(slider);
    // The value box is 100 pixels wide unless the slider carries its own valueWidth. The layout
    // returned here also settles the track that JUCE later passes to drawLinearSlider.
    return deckSliderLayout(
        slider.getWidth(), slider.getHeight(),
        static_cast<int>(slider.getProperties().getWithDefault(properties::valueWidth, 100)));
}
} // namespace quill
