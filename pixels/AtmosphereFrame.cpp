#include "pixels/AtmosphereFrame.h"

#include "pixels/ImageStretcher.h"
#include "pixels/PremultipliedPixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill
{
namespace
{
using juce::uint32;

// Pixels move between JUCE's three-byte RGB rows and 32-bit ARGB words as memory holds them:
// blue, green, red, then alpha.
static_assert(std::endian::native == std::endian::little);

constexpr int tileSize = 8;   // device pixels a side of the tiles composed and told changed
constexpr int stripRows = 16; // device rows of a strip of the band or a ring
// A difference of the stretched glow, in 256ths of a level, from which a block is composed again:
// a level and a half. Below it the glow as shown lags the glow as rendered by at most that much,
// and the slow drift does not repaint most of the glow at every step of its clock.
constexpr uint32 visibleGlowChange = 384;

float clamp01(float x) noexcept
{
    return std::clamp(x, 0.0f, 1.0f);
}

// The bytes of a block of a glow layer: its first row's, the bytes from a row to the next, its
// rows and the bytes of each (four a pixel). No bytes at all stand for a clear layer.
struct GlowBlockBytes
{
    GlowBlockBytes() = default;
    GlowBlockBytes(const juce::Image::BitmapData& bits, juce::Rectangle<int> block) noexcept
        : first(bits.getPixelPointer(block.getX(), block.getY())), lineStride(bits.lineStride),
          rows(block.getHeight()), count(4 * block.getWidth())
    {
    }
    const juce::uint8* row(int y) const noexcept
    {
        return first != nullptr ? first + y * lineStride : nullptr;
    }

    const juce::uint8* first = nullptr;
    int lineStride = 0, rows = 0, count = 0;
};

#if defined(__SSE2__)
uint32 largestOfSixteenBytes(__m128i v) noexcept
{
    v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
    return static_cast<uint32>(_mm_cvtsi128_si32(v) & 0xff);
}

// Sixteen bytes from `p` where `available` lie in the row, else the eight or four there are (the
// rest zero, which moves no largest byte or difference); null reads zeros.
__m128i glowBytesAt(const juce::uint8* p, int available) noexcept
{
    if (p == nullptr)
        return _mm_setzero_si128();
    if (available >= 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (available >= 8)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    juce::uint32 four = 0;
    std::memcpy(&four, p, sizeof(four));
    return _mm_cvtsi32_si128(static_cast<int>(four));
}

// How many bytes glowBytesAt reads with `available` in the row.
int glowBytesStep(int available) noexcept
{
    return available >= 16 ? 16 : available >= 8 ? 8 : 4;
}

const juce::uint8* glowBytesFrom(const juce::uint8* p, int i) noexcept
{
    return p != nullptr ? p + i : nullptr;
}

__m128i byteDistances(__m128i a, __m128i b) noexcept
{
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// `steps` raised to the difference of each byte of a row of `count` bytes of pixels from the
// same byte of the pixel on its left.
__m128i raisedGlowSteps(__m128i steps, const juce::uint8* row, int count) noexcept
{
    for (int j = 4; j < count; j += glowBytesStep(count - j))
        steps = _mm_max_epu8(steps, byteDistances(glowBytesAt(row + j, count - j),
                                                  glowBytesAt(row + j - 4, count - j)));
    return steps;
}
#endif

// Of a block of the glow as shown and as it is now (no bytes when clear): the largest difference
// of a byte and the largest byte shown.
void measureGlowBounds(const GlowBlockBytes& shown, const GlowBlockBytes& now, uint32& difference,
                       uint32& largestShown) noexcept
{
    difference = largestShown = 0;
    const int count = shown.count;
#if defined(__SSE2__)
    if (count % 4 == 0)
    {
        __m128i distances = _mm_setzero_si128(), largest = _mm_setzero_si128();
        for (int y = 0; y < shown.rows; ++y)
        {
            const auto* s = shown.row(y);
            const auto* n = now.row(y);
            for (int i = 0; i < count; i += glowBytesStep(count - i))
            {
                const __m128i a = glowBytesAt(s + i, count - i);
                distances = _mm_max_epu8(
                    distances, byteDistances(a, glowBytesAt(glowBytesFrom(n, i), count - i)));
                largest = _mm_max_epu8(largest, a);
            }
        }
        difference = largestOfSixteenBytes(distances);
        largestShown = largestOfSixteenBytes(largest);
        return;
    }
#endif
    for (int y = 0; y < shown.rows; ++y)
    {
        const auto* s = shown.row(y);
        const auto* n = now.row(y);
        for (int i = 0; i < count; ++i)
        {
            const int value = n != nullptr ? n[i] : 0;
            difference = std::max(difference, static_cast<uint32>(std::abs(value - s[i])));
            largestShown = std::max(largestShown, static_cast<uint32>(s[i]));
        }
    }
}

// Of a block of layer pixels: the largest byte, and the largest difference of a byte from the
// same byte of the pixel on its left.
void measureGlowReach(const GlowBlockBytes& pixels, uint32& largest, uint32& steepest) noexcept
{
    largest = steepest = 0;
    const int count = pixels.count;
#if defined(__SSE2__)
    if (count % 4 == 0)
    {
        __m128i most = _mm_setzero_si128(), steps = _mm_setzero_si128();
        for (int y = 0; y < pixels.rows; ++y)
        {
            const auto* p = pixels.row(y);
            for (int i = 0; i < count; i += glowBytesStep(count - i))
                most = _mm_max_epu8(most, glowBytesAt(p + i, count - i));
            steps = raisedGlowSteps(steps, p, count);
        }
        largest = largestOfSixteenBytes(most);
        steepest = largestOfSixteenBytes(steps);
        return;
    }
#endif
    for (int y = 0; y < pixels.rows; ++y)
    {
        const auto* p = pixels.row(y);
        for (int i = 0; i < count; ++i)
        {
            largest = std::max(largest, static_cast<uint32>(p[i]));
            if (i >= 4)
                steepest = std::max(steepest, static_cast<uint32>(std::abs(p[i] - p[i - 4])));
        }
    }
}

// Of a block of the glow as shown at opacity `shownFactor` and as it is now (no bytes when clear)
// at `nowFactor`: the largest difference of a byte times its opacity, in 256ths of a level, read
// row by row until it reaches `enough` (at most 65535). With `steepest`, the largest difference of
// a byte of the rows read from the same byte of the pixel on its left, as it is now.
uint32 measureGlowChange(const GlowBlockBytes& shown, const GlowBlockBytes& now, uint32 shownFactor,
                         uint32 nowFactor, uint32 enough, uint32* steepest) noexcept
{
    uint32 largest = 0;
    if (steepest != nullptr)
        *steepest = 0;
    const int count = shown.count;
#if defined(__SSE2__)
    if (count % 4 == 0)
    {
        // Bytes times opacities of at most 256 fit 16 bits; the largest of unsigned lanes is the
        // second plus what the first exceeds it by, and a lane reaches `enough` when, moved down
        // by 32768, it is greater than `enough` less one moved alike.
        const __m128i zero = _mm_setzero_si128();
        const __m128i shownTimes = _mm_set1_epi16(static_cast<short>(shownFactor));
        const __m128i nowTimes = _mm_set1_epi16(static_cast<short>(nowFactor));
        const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
        const __m128i limit = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(enough - 1)), bias);
        __m128i most = zero, steps = zero;
        const auto raise = [&](__m128i s, __m128i n)
        {
            const __m128i a = _mm_mullo_epi16(n, nowTimes), b = _mm_mullo_epi16(s, shownTimes);
            const __m128i distance = _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a));
            most = _mm_add_epi16(_mm_subs_epu16(most, distance), distance);
        };
        for (int y = 0; y < shown.rows; ++y)
        {
            const auto* s = shown.row(y);
            const auto* n = now.row(y);
            for (int i = 0; i < count; i += glowBytesStep(count - i))
            {
                const __m128i a = glowBytesAt(s + i, count - i);
                const __m128i b = glowBytesAt(glowBytesFrom(n, i), count - i);
                raise(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
                raise(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            }
            if (steepest != nullptr && n != nullptr)
                steps = raisedGlowSteps(steps, n, count);
            if (_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(most, bias), limit)) != 0)
                break;
        }
        alignas(16) juce::uint16 lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
        for (const auto lane : lanes)
            largest = std::max(largest, static_cast<uint32>(lane));
        if (steepest != nullptr)
            *steepest = largestOfSixteenBytes(steps);
        return largest;
    }
#endif
    for (int y = 0; y < shown.rows && largest < enough; ++y)
    {
        const auto* s = shown.row(y);
        const auto* n = now.row(y);
        for (int i = 0; i < count; ++i)
        {
            const uint32 value = n != nullptr ? n[i] : 0u;
            const auto a = static_cast<int>(value * nowFactor);
            const auto b = static_cast<int>(s[i] * shownFactor);
            largest = std::max(largest, static_cast<uint32>(std::abs(a - b)));
            if (steepest != nullptr && n != nullptr && i >= 4)
                *steepest = std::max(*steepest, static_cast<uint32>(std::abs(n[i] - n[i - 4])));
        }
    }
    return largest;
}

// A row of `count` pixels of three bytes (blue, green, red) as opaque ARGB words. Two pixels
// from each eight bytes read, the second moved up a byte into its word.
void opaqueWordsFromRgb(const juce::uint8* in, uint32* out, int count) noexcept
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi64x(0x0000000000ffffffll);
    const __m128i second = _mm_set1_epi64x(0x00ffffff00000000ll);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // Bytes 3x to 3x + 14 are read: they lie in the row while x + 5 <= count.
    for (; x + 5 <= count; x += 4)
    {
        const __m128i pairs =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 3 * x)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 3 * x + 6)));
        const __m128i words = _mm_or_si128(_mm_and_si128(pairs, first),
                                           _mm_and_si128(_mm_slli_epi64(pairs, 8), second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(words, alpha));
    }
#endif
    // Four bytes read a pixel, the next pixel's first byte masked off by the alpha; the row's
    // last pixel byte by byte, as nothing may follow it.
    for (; x + 1 < count; ++x)
    {
        uint32 bgr = 0;
        std::memcpy(&bgr, in + 3 * x, sizeof(bgr));
        out[x] = 0xff000000u | bgr;
    }
    if (x < count)
        out[x] = 0xff000000u | (static_cast<uint32>(in[3 * x + 2]) << 16) |
                 (static_cast<uint32>(in[3 * x + 1]) << 8) | in[3 * x];
}

// Copies a composed row of `width` pixels from frame column `x0` into the frame's row `y` tile by
// tile (tiles of the whole frame's grid), marking in `changed` each tile that came out different,
// a run of such tiles at a time. Whole tiles' bytes are constants: compared and copied without a
// call.
template <int stride>
void copyChangedTiles(juce::uint8* line, const juce::uint8* composed, int x0, int width, int y,
                      PixelTiles& changed) noexcept
{
    constexpr int tile = tileSize;
    int runFrom = -1; // where the run of changed tiles being gathered starts, if any
    const auto endRun = [&](int end)
    {
        if (runFrom >= 0)
            changed.mark({x0 + runFrom, y, end - runFrom, 1});
        runFrom = -1;
    };
    const auto compared = [&](int from, bool differs, int count)
    {
        if (!differs)
        {
            endRun(from);
            return;
        }
        if (runFrom < 0)
            runFrom = from;
        std::memcpy(line + from * stride, composed + from * stride,
                    static_cast<std::size_t>(count * stride));
    };
    const auto partial = [&](int from, int count)
    {
        const auto bytes = static_cast<std::size_t>(count * stride);
        compared(from, std::memcmp(line + from * stride, composed + from * stride, bytes) != 0,
                 count);
    };
    int from = std::min(width, (tile - x0 % tile) % tile);
    if (from > 0)
        partial(0, from);
    for (; from + tile <= width; from += tile)
    {
        auto* into = line + from * stride;
        const auto* made = composed + from * stride;
        if (std::memcmp(into, made, stride * tile) == 0)
        {
            endRun(from);
            continue;
        }
        if (runFrom < 0)
            runFrom = from;
        std::memcpy(into, made, stride * tile);
    }
    if (from < width)
        partial(from, width - from);
    endRun(width);
}

// Bytes to spare after a row packed by rgbFromWords.
constexpr int rgbRowSpare = 8;

// `count` ARGB words as pixels of three bytes, the alpha dropped; up to rgbRowSpare bytes past
// the row are overwritten.
void rgbFromWords(const uint32* in, juce::uint8* out, int count) noexcept
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi64x(0x0000000000ffffffll);
    const __m128i second = _mm_set1_epi64x(0x0000ffffff000000ll);
    // Two pixels in each 64-bit half, the second moved down a byte onto the first's alpha;
    // each half written as eight bytes of which the next write takes the last two.
    for (; x + 4 <= count; x += 4)
    {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i pairs = _mm_or_si128(_mm_and_si128(words, first),
                                           _mm_and_si128(_mm_srli_epi64(words, 8), second));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x), pairs);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x + 6), _mm_srli_si128(pairs, 8));
    }
#endif
    // Four bytes written a pixel, its alpha overwritten by the next pixel.
    for (; x < count; ++x)
        std::memcpy(out + 3 * x, in + x, sizeof(uint32));
}

} // namespace

bool AtmosphereFrame::setSize(juce::Point<int> pixels, juce::Point<float> units)
{
    if (frame.isValid() && frame.getWidth() == pixels.x && frame.getHeight() == pixels.y &&
        unitSize == units)
        return false;
    reset();
    if (pixels.x <= 0 || pixels.y <= 0 || !(units.x > 0.0f) || !(units.y > 0.0f))
        return true;
    frame = juce::Image(base != nullptr ? juce::Image::RGB : juce::Image::ARGB, pixels.x, pixels.y,
                        true, juce::SoftwareImageType());
    dirty.reset(pixels.x, pixels.y, tileSize);
    changed.reset(pixels.x, pixels.y, tileSize);
    copyTiles.markAll(frame); // every pixel may show something
    unitSize = units;
    perUnitX = static_cast<float>(pixels.x) / units.x;
    perUnitY = static_cast<float>(pixels.y) / units.y;
    return true;
}

void AtmosphereFrame::reset()
{
    frame = {};
    shownLayer = {};
    blocks.clear();
    blocksAcross = blocksDown = 0;
    reachesValid = false;
    glowColumnsFor = nullptr;
    trailColumnsScale = 0.0f;
    clearBand();
}

void AtmosphereFrame::setBase(const juce::Image* picture)
{
    base = picture;
    // Over a backdrop every pixel is opaque: three bytes a pixel, which JUCE copies onto the
    // screen without blending.
    const auto format = base != nullptr ? juce::Image::RGB : juce::Image::ARGB;
    if (frame.isValid() && frame.getFormat() != format)
        frame = juce::Image(format, frame.getWidth(), frame.getHeight(), true,
                            juce::SoftwareImageType());
}

juce::Rectangle<int> AtmosphereFrame::toPixels(juce::Rectangle<float> units) const noexcept
{
    if (units.isEmpty())
        return {};
    const juce::Rectangle<float> pixels(units.getX() * perUnitX, units.getY() * perUnitY,
                                        units.getWidth() * perUnitX, units.getHeight() * perUnitY);
    return pixels.getSmallestIntegerContainer().getIntersection(frame.getBounds());
}

//==================================================================================================
// The band

void AtmosphereFrame::clearBand()
{
    bandWideMask = bandNarrowMask = {};
    bandArea = {};
    bandStrips.clear();
}

void AtmosphereFrame::setBandOutlines(const juce::Path& wide, const juce::Path& narrow)
{
    clearBand();
    if (!frame.isValid())
        return;
    const auto scaling = juce::AffineTransform::scale(perUnitX, perUnitY);
    bandArea = wide.getBoundsTransformed(scaling)
                   .getUnion(narrow.getBoundsTransformed(scaling))
                   .getSmallestIntegerContainer()
                   .expanded(1)
                   .getIntersection(frame.getBounds());
    if (bandArea.isEmpty())
        return;
    for (auto [mask, outline] :
         {std::pair{&bandWideMask, &wide}, std::pair{&bandNarrowMask, &narrow}})
    {
        *mask = juce::Image(juce::Image::SingleChannel, bandArea.getWidth(), bandArea.getHeight(),
                            true, juce::SoftwareImageType());
        juce::Graphics g(*mask);
        g.setColour(juce::Colours::white);
        g.fillPath(*outline, scaling.translated(static_cast<float>(-bandArea.getX()),
                                                static_cast<float>(-bandArea.getY())));
    }

    // Strips of rows: the columns where either mask covers anything, in runs that gaps of less
    // than a tile do not part.
    const juce::Image::BitmapData wideBits(bandWideMask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData narrowBits(bandNarrowMask, juce::Image::BitmapData::readOnly);
    std::vector<char> used(static_cast<std::size_t>(bandArea.getWidth()));
    for (int y0 = 0; y0 < bandArea.getHeight(); y0 += stripRows)
    {
        const int y1 = std::min(y0 + stripRows, bandArea.getHeight());
        std::fill(used.begin(), used.end(), 0);
        for (int y = y0; y < y1; ++y)
        {
            const auto* a = wideBits.getLinePointer(y);
            const auto* b = narrowBits.getLinePointer(y);
            for (int x = 0; x < bandArea.getWidth(); ++x)
                used[static_cast<std::size_t>(x)] |= (a[x] | b[x]) != 0 ? 1 : 0;
        }
        int x = 0;
        while (x < bandArea.getWidth())
        {
            if (!used[static_cast<std::size_t>(x)])
            {
                ++x;
                continue;
            }
            int end = x + 1, lastUsed = x;
            while (end < bandArea.getWidth() && end - lastUsed < tileSize)
            {
                if (used[static_cast<std::size_t>(end)])
                    lastUsed = end;
                ++end;
            }
            bandStrips.push_back(juce::Rectangle<int>(x, y0, lastUsed + 1 - x, y1 - y0) +
                                 bandArea.getPosition());
            x = lastUsed + 1;
        }
    }
}

//==================================================================================================
// Rings

void AtmosphereFrame::markBand()
{
    for (const auto& strip : bandStrips)
        dirty.mark(strip);
}

void AtmosphereFrame::markRing(juce::Point<float> centre, float radius, float reach)
{
    if (!frame.isValid())
        return;
    const float cx = centre.x * perUnitX;
    const float cy = centre.y * perUnitY;
    const float scale = std::max(perUnitX, perUnitY);
    const float outer = (radius + reach) * scale + 1.0f;
    const float inner = std::max(0.0f, (radius - reach) * scale - 1.0f);
    const int top = std::max(0, static_cast<int>(std::floor(cy - outer)));
    const int bottom = std::min(frame.getHeight(), static_cast<int>(std::ceil(cy + outer)));
    for (int y0 = top; y0 < bottom; y0 += stripRows)
    {
        const int y1 = std::min(y0 + stripRows, bottom);
        // The rows' distances from the centre, nearest and furthest.
        const float a = static_cast<float>(y0) - cy, b = static_cast<float>(y1) - cy;
        const float nearest = (a <= 0.0f && b >= 0.0f) ? 0.0f : std::min(std::abs(a), std::abs(b));
        const float furthest = std::max(std::abs(a), std::abs(b));
        if (nearest >= outer)
            continue;
        const float wide = std::sqrt(outer * outer - nearest * nearest);
        const float hole = furthest < inner ? std::sqrt(inner * inner - furthest * furthest) : 0.0f;
        const auto span = [&](float from, float to)
        {
            const auto r = juce::Rectangle<int>::leftTopRightBottom(
                static_cast<int>(std::floor(from)), y0, static_cast<int>(std::ceil(to)), y1);
            dirty.mark(r);
        };
        if (hole > 1.0f)
        {
            span(cx - wide, cx - hole);
            span(cx + hole, cx + wide);
        }
        else
        {
            span(cx - wide, cx + wide);
        }
    }
}

//==================================================================================================
// The glow

juce::Rectangle<int> AtmosphereFrame::blockPixels(int bx, int by, float shift) const
{
    // The block's pixels and one more each side: the pixels whose stretched value they reach.
    const float unitsX = unitSize.x / static_cast<float>(shownLayer.getWidth());
    const float unitsY = unitSize.y / static_cast<float>(shownLayer.getHeight());
    const juce::Rectangle<float> units(static_cast<float>(bx * glowBlock - 1) * unitsX + shift,
                                       static_cast<float>(by * glowBlock - 1) * unitsY,
                                       static_cast<float>(glowBlock + 2) * unitsX,
                                       static_cast<float>(glowBlock + 2) * unitsY);
    return toPixels(units);
}

void AtmosphereFrame::markGlow(const Glow& glow, bool all)
{
    if (!frame.isValid())
        return;
    const juce::Image* layer = glow.factor > 0 ? glow.layer : nullptr;
    if (layer != nullptr && !layer->isValid())
        layer = nullptr;
    if (layer != nullptr && shownLayer.getBounds() != layer->getBounds())
    {
        shownLayer = juce::Image(juce::Image::ARGB, layer->getWidth(), layer->getHeight(), true,
                                 juce::SoftwareImageType());
        blocksAcross = (layer->getWidth() + glowBlock - 1) / glowBlock;
        blocksDown = (layer->getHeight() + glowBlock - 1) / glowBlock;
        blocks.assign(static_cast<std::size_t>(blocksAcross * blocksDown), {});
        reachesValid = false;
        all = true;
    }
    if (!shownLayer.isValid())
        return;

    const juce::Image::BitmapData shown(shownLayer, juce::Image::BitmapData::readWrite);
    std::optional<juce::Image::BitmapData> now;
    if (layer != nullptr)
        now.emplace(*layer, juce::Image::BitmapData::readOnly);
    const int width = shownLayer.getWidth(), height = shownLayer.getHeight();
    const float unitsPerLayerPixel = unitSize.x / static_cast<float>(width);
    const uint32 factor = layer != nullptr ? glow.factor : 0;
    const auto area = layer != nullptr ? glow.area : juce::Rectangle<int>();

    for (int by = 0; by < blocksDown; ++by)
        for (int bx = 0; bx < blocksAcross; ++bx)
        {
            auto& state = blocks[static_cast<std::size_t>(by * blocksAcross + bx)];
            const juce::Rectangle<int> cells(bx * glowBlock, by * glowBlock, glowBlock, glowBlock);
            const auto inside = cells.getIntersection({width, height});
            const bool lit = inside.intersects(area);
            if (!lit && !(state.shown && state.factor > 0))
            {
                // Clear then and clear now: as shown, it is the layer's (clear outside its area).
                state = {factor, glow.shift, true, now.has_value(), glow.version};
                continue;
            }

            bool moved = all || !state.shown;
            if (!moved && now && neighboursOfLayer(bx, by, glow.version))
            {
                // Shown as the layer is, over all the pixels the block's stretch reads: only the
                // opacity and lean moved, and the block's two figures tell how far.
                if (!reachesValid || reachesVersion != glow.version)
                    measureReaches(*now, glow.version);
                const auto& reach = reaches[static_cast<std::size_t>(by * blocksAcross + bx)];
                const auto from = static_cast<int>(state.factor), to = static_cast<int>(factor);
                const auto largest = reach.largest * static_cast<uint32>(std::abs(to - from));
                const float leanPixels = std::abs(glow.shift - state.shift) / unitsPerLayerPixel;
                const float lean = leanPixels > 0.0f
                                       ? leanPixels * static_cast<float>(reach.steepest * factor)
                                       : 0.0f;
                moved = static_cast<float>(largest) + lean >= static_cast<float>(visibleGlowChange);
                if (!moved)
                    continue;
            }
            else if (!moved)
            {
                // How far any stretched pixel of the block could move: the largest change of a
                // layer pixel as opacity times value, plus the steepest step between two
                // neighbours times the change of lean in layer pixels.
                const float leanPixels = std::abs(glow.shift - state.shift) / unitsPerLayerPixel;
                const auto reach = inside.expanded(1).getIntersection({width, height});
                // First from the block's two bounds, read once per layer: |n a - s b| is at most
                // |n - s| a + s |a - b|, and the steepest step of the layer at most its block's.
                // Only a block those cannot hold still reads its pixels.
                if (!state.boundsValid || state.boundsOfNone != !now.has_value() ||
                    (now && state.boundsVersion != glow.version))
                {
                    uint32 difference = 0, largestShown = 0;
                    measureGlowBounds(GlowBlockBytes(shown, reach),
                                      now ? GlowBlockBytes(*now, reach) : GlowBlockBytes(),
                                      difference, largestShown);
                    state.boundsValid = true;
                    state.boundsOfNone = !now.has_value();
                    state.boundsVersion = glow.version;
                    state.largestDifference = difference;
                    state.largestShown = largestShown;
                }
                {
                    if (now && (!reachesValid || reachesVersion != glow.version))
                        measureReaches(*now, glow.version);
                    const uint32 steepestBound =
                        now ? reaches[static_cast<std::size_t>(by * blocksAcross + bx)].steepest
                            : 0;
                    const auto from = static_cast<int>(state.factor), to = static_cast<int>(factor);
                    const auto bound =
                        state.largestDifference * factor +
                        state.largestShown * static_cast<uint32>(std::abs(to - from));
                    const float lean = leanPixels > 0.0f
                                           ? leanPixels * static_cast<float>(steepestBound * factor)
                                           : 0.0f;
                    if (static_cast<float>(bound) + lean < static_cast<float>(visibleGlowChange))
                        continue;
                }
                // Then the pixels, row by row until the largest change alone moves the block,
                // with the steepest step of the rows read where the lean moved.
                uint32 steepest = 0;
                const uint32 largest = measureGlowChange(
                    GlowBlockBytes(shown, reach),
                    now ? GlowBlockBytes(*now, reach) : GlowBlockBytes(), state.factor, factor,
                    visibleGlowChange, leanPixels > 0.0f ? &steepest : nullptr);
                const float lean = leanPixels * static_cast<float>(steepest * factor);
                moved = static_cast<float>(largest) + lean >= static_cast<float>(visibleGlowChange);
            }
            if (!moved)
                continue;

            // Taken as shown: the layer's pixels of the block, its opacity and lean.
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
            {
                auto* s = shown.getPixelPointer(inside.getX(), y);
                const auto bytes = static_cast<std::size_t>(4 * inside.getWidth());
                if (now)
                    std::memcpy(s, now->getPixelPointer(inside.getX(), y), bytes);
                else
                    std::memset(s, 0, bytes);
            }
            dirty.mark(blockPixels(bx, by, state.shift));
            dirty.mark(blockPixels(bx, by, glow.shift));
            state = {factor, glow.shift, true, now.has_value(), glow.version};
            // The neighbours' checks read the block's edge pixels as shown: their bounds are
            // read again.
            for (int y = std::max(0, by - 1); y <= std::min(blocksDown - 1, by + 1); ++y)
                for (int x = std::max(0, bx - 1); x <= std::min(blocksAcross - 1, bx + 1); ++x)
                    blocks[static_cast<std::size_t>(y * blocksAcross + x)].boundsValid = false;
        }
}

bool AtmosphereFrame::neighboursOfLayer(int bx, int by, juce::uint32 version) const noexcept
{
    for (int y = std::max(0, by - 1); y <= std::min(blocksDown - 1, by + 1); ++y)
        for (int x = std::max(0, bx - 1); x <= std::min(blocksAcross - 1, bx + 1); ++x)
        {
            const auto& state = blocks[static_cast<std::size_t>(y * blocksAcross + x)];
            if (!state.ofLayer || state.version != version)
                return false;
        }
    return true;
}

void AtmosphereFrame::measureReaches(const juce::Image::BitmapData& layer, juce::uint32 version)
{
    reaches.assign(blocks.size(), {});
    reachesVersion = version;
    reachesValid = true;
    const juce::Rectangle<int> bounds(layer.width, layer.height);
    for (int by = 0; by < blocksDown; ++by)
        for (int bx = 0; bx < blocksAcross; ++bx)
        {
            // The pixels the block's check reads: the block and one more each side.
            const auto reach =
                juce::Rectangle<int>(bx * glowBlock, by * glowBlock, glowBlock, glowBlock)
                    .expanded(1)
                    .getIntersection(bounds);
            auto& into = reaches[static_cast<std::size_t>(by * blocksAcross + bx)];
            measureGlowReach(GlowBlockBytes(layer, reach), into.largest, into.steepest);
        }
}

//==================================================================================================
// Composing

void AtmosphereFrame::composeMarked(const Scene& scene)
{
    if (!frame.isValid() || dirty.isEmpty())
        return;
    prepare(scene);
    runs.clear();
    dirty.take(runs);
    for (const auto& r : runs)
        composeRect(r, scene);
}

void AtmosphereFrame::composeAll(const Scene& scene)
{
    if (!frame.isValid())
        return;
    prepare(scene);
    runs.clear();
    dirty.take(runs); // all of it is composed now
    composeRect(frame.getBounds(), scene);
}

void AtmosphereFrame::takeChanged(std::vector<juce::Rectangle<int>>& into, int mostRectangles)
{
    changed.take(into, mostRectangles);
}

void AtmosphereFrame::prepare(const Scene& scene)
{
    // What every rectangle shares: the stretches' columns, the rings and motes in device pixels.
    if (shownLayer.isValid() && scene.glow.factor > 0 &&
        (glowColumnsFor != &shownLayer || glowColumnsShift != scene.glow.shift ||
         glowColumns.size() != static_cast<std::size_t>(frame.getWidth())))
    {
        glowColumns.prepare(0, frame.getWidth(),
                            unitSize.x / static_cast<float>(shownLayer.getWidth()),
                            scene.glow.shift, perUnitX, shownLayer.getWidth() - 1);
        glowColumnsFor = &shownLayer;
        glowColumnsShift = scene.glow.shift;
    }
    if (const auto* picture = scene.trail.picture; picture != nullptr && picture->isValid())
    {
        const float scale = scene.trail.unitsPerPixel * perUnitX;
        if (trailColumnsScale != scale ||
            trailColumns.size() != static_cast<std::size_t>(frame.getWidth()))
        {
            trailColumns.prepare(0, frame.getWidth(), scene.trail.unitsPerPixel, 0.0f, perUnitX,
                                 picture->getWidth() - 1);
            trailColumnsScale = scale;
        }
    }

    const float ringScale = std::max(perUnitX, perUnitY);
    ringPixels.clear();
    for (const auto& ring : scene.rings)
    {
        const float half = ring.thickness / 2.0f * ringScale;
        const float radius = ring.radius * ringScale;
        ringPixels.push_back({radius - half, radius + half, std::max(0.0f, radius - half - 1.0f),
                              radius + half + 1.0f, ring.colour});
    }
    motePixels.clear();
    for (const auto& mote : scene.motes)
    {
        const float x = mote.x * perUnitX, y = mote.y * perUnitY;
        const float radius = mote.radius * ringScale;
        motePixels.push_back(
            {x, y, radius,
             juce::Rectangle<float>(x - radius, y - radius, 2.0f * radius, 2.0f * radius)
                 .getSmallestIntegerContainer(),
             mote.colour});
    }
}

void AtmosphereFrame::composeRect(juce::Rectangle<int> r, const Scene& scene)
{
    r = r.getIntersection(frame.getBounds());
    if (r.isEmpty())
        return;
    const int width = r.getWidth();
    row.resize(static_cast<std::size_t>(width));
    sampled.resize(static_cast<std::size_t>(width));

    // The glow: the layer as shown, stretched over (shift, 0) at the frame's scale.
    const bool withGlow = shownLayer.isValid() && scene.glow.factor > 0;
    juce::Rectangle<int> glowRows;
    std::optional<ImageStretcher> glowStretch;
    float glowUnitsY = 1.0f;
    if (withGlow)
    {
        const float unitsX = unitSize.x / static_cast<float>(shownLayer.getWidth());
        glowUnitsY = unitSize.y / static_cast<float>(shownLayer.getHeight());
        const auto reach = scene.glow.area.expanded(1).toFloat();
        glowRows = toPixels({reach.getX() * unitsX + scene.glow.shift, reach.getY() * glowUnitsY,
                             reach.getWidth() * unitsX, reach.getHeight() * glowUnitsY})
                       .getIntersection(r);
        if (!glowRows.isEmpty())
            glowStretch.emplace(shownLayer, glowColumns, glowRows.getX(), glowRows.getRight(),
                                glowUpper, glowLower);
    }

    // The trail: its picture stretched from (0, 0) at its units a pixel.
    juce::Rectangle<int> trailRows;
    std::optional<ImageStretcher> trailStretch;
    const auto* trailPicture = scene.trail.picture;
    if (trailPicture != nullptr && trailPicture->isValid() && !scene.trail.area.isEmpty())
    {
        trailRows = toPixels(scene.trail.area).getIntersection(r);
        if (!trailRows.isEmpty())
            trailStretch.emplace(*trailPicture, trailColumns, trailRows.getX(),
                                 trailRows.getRight(), trailUpper, trailLower);
    }

    // The band's masks where they meet the rectangle.
    const auto bandHere = bandArea.getIntersection(r);
    std::optional<juce::Image::BitmapData> wideBits, narrowBits;
    if (!bandHere.isEmpty() && (scene.bandWide != 0 || scene.bandNarrow != 0))
    {
        wideBits.emplace(bandWideMask, juce::Image::BitmapData::readOnly);
        narrowBits.emplace(bandNarrowMask, juce::Image::BitmapData::readOnly);
    }

    // The motes that reach the rectangle.
    motesHere.clear();
    for (std::size_t i = 0; i < motePixels.size(); ++i)
        if (motePixels[i].box.intersects(r))
            motesHere.push_back(i);
    const float cx = scene.pivot.x * perUnitX, cy = scene.pivot.y * perUnitY;

    const juce::Image::BitmapData target(frame, juce::Image::BitmapData::readWrite);
    std::optional<juce::Image::BitmapData> ground;
    if (base != nullptr && base->isValid() && base->getBounds() == frame.getBounds())
        ground.emplace(*base, juce::Image::BitmapData::readOnly);

    for (int y = r.getY(); y < r.getBottom(); ++y)
    {
        uint32* out = row.data();
        // The ground.
        if (ground)
        {
            const auto* in = ground->getPixelPointer(r.getX(), y);
            if (ground->pixelStride == 3)
            {
                opaqueWordsFromRgb(in, out, width);
            }
            else
                for (int x = 0; x < width; ++x, in += ground->pixelStride)
                    out[x] = *reinterpret_cast<const uint32*>(in) | 0xff000000u;
        }
        else
        {
            std::fill(out, out + width, 0u);
        }

        // The glow at its opacity.
        if (glowStretch && y >= glowRows.getY() && y < glowRows.getBottom())
        {
            const float unit = (static_cast<float>(y) + 0.5f) / perUnitY;
            int sourceRow = 0, weight = 0;
            splitPosition(unit / glowUnitsY - 0.5f, shownLayer.getHeight() - 1, sourceRow, weight);
            uint32* in = sampled.data();
            glowStretch->rowAt(sourceRow, weight, shownLayer.getHeight() - 1, in);
            pixels::overRow(out + (glowRows.getX() - r.getX()), in, glowRows.getWidth(),
                            scene.glow.factor);
        }

        // The band: the wide stroke, then the narrow one.
        if (wideBits && y >= bandHere.getY() && y < bandHere.getBottom())
        {
            const auto* a =
                wideBits->getLinePointer(y - bandArea.getY()) + (bandHere.getX() - bandArea.getX());
            const auto* b = narrowBits->getLinePointer(y - bandArea.getY()) +
                            (bandHere.getX() - bandArea.getX());
            uint32* o = out + (bandHere.getX() - r.getX());
            pixels::overMaskedRow(o, scene.bandWide, a, bandHere.getWidth());
            pixels::overMaskedRow(o, scene.bandNarrow, b, bandHere.getWidth());
        }

        // The rings, each where its circle crosses the row.
        const float dy = static_cast<float>(y) + 0.5f - cy;
        for (const auto& ring : ringPixels)
        {
            if (std::abs(dy) >= ring.reachOuter)
                continue;
            const float outerHalf = std::sqrt(ring.reachOuter * ring.reachOuter - dy * dy);
            const float innerHalf = std::abs(dy) < ring.reachInner
                                        ? std::sqrt(ring.reachInner * ring.reachInner - dy * dy)
                                        : -1.0f;
            const auto drawSpan = [&](float from, float to)
            {
                const int x0 = std::max(r.getX(), static_cast<int>(std::floor(from)));
                const int x1 = std::min(r.getRight(), static_cast<int>(std::ceil(to)));
                for (int x = x0; x < x1; ++x)
                {
                    const float dx = static_cast<float>(x) + 0.5f - cx;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    const float cover =
                        clamp01(ring.outer - d + 0.5f) - clamp01(ring.inner - d + 0.5f);
                    const int level = static_cast<int>(cover * 255.0f + 0.5f);
                    out[x - r.getX()] = pixels::overCovered(out[x - r.getX()], ring.colour, level);
                }
            };
            if (innerHalf > 0.0f)
            {
                drawSpan(cx - outerHalf, cx - innerHalf);
                drawSpan(cx + innerHalf, cx + outerHalf);
            }
            else
            {
                drawSpan(cx - outerHalf, cx + outerHalf);
            }
        }

        // The trail.
        if (trailStretch && y >= trailRows.getY() && y < trailRows.getBottom())
        {
            const float unit = (static_cast<float>(y) + 0.5f) / perUnitY;
            int sourceRow = 0, weight = 0;
            splitPosition(unit / scene.trail.unitsPerPixel - 0.5f, trailPicture->getHeight() - 1,
                          sourceRow, weight);
            uint32* in = sampled.data();
            trailStretch->rowAt(sourceRow, weight, trailPicture->getHeight() - 1, in);
            pixels::overRow(out + (trailRows.getX() - r.getX()), in, trailRows.getWidth(), 256);
        }

        // The motes, last: each pixel's share of the disc from 4 x 4 samples.
        for (const auto index : motesHere)
        {
            const auto& mote = motePixels[index];
            if (y < mote.box.getY() || y >= mote.box.getBottom())
                continue;
            const float r2 = mote.radius * mote.radius;
            const int x0 = std::max(mote.box.getX(), r.getX());
            const int x1 = std::min(mote.box.getRight(), r.getRight());
            for (int x = x0; x < x1; ++x)
            {
                int inside = 0;
                for (int j = 0; j < 4; ++j)
                {
                    const float sy =
                        static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 4.0f - mote.y;
                    for (int i = 0; i < 4; ++i)
                    {
                        const float sx =
                            static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 4.0f - mote.x;
                        inside += sx * sx + sy * sy <= r2 ? 1 : 0;
                    }
                }
                out[x - r.getX()] = pixels::overCovered(out[x - r.getX()], mote.colour,
                                                        inside == 16 ? 255 : inside * 16);
            }
        }

        // Into the frame, telling which tiles changed. An opaque frame keeps three bytes a
        // pixel, as JUCE's RGB images do.
        const auto* composed = reinterpret_cast<const juce::uint8*>(out);
        if (target.pixelStride == 3)
        {
            packed.resize(static_cast<std::size_t>(3 * width + rgbRowSpare));
            rgbFromWords(out, packed.data(), width);
            composed = packed.data();
        }
        auto* line = target.getPixelPointer(r.getX(), y);
        if (target.pixelStride == 3)
            copyChangedTiles<3>(line, composed, r.getX(), width, y, changed);
        else
            copyChangedTiles<4>(line, composed, r.getX(), width, y, changed);
    }
}

void AtmosphereFrame::paint(juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (!frame.isValid())
        return;
    // One frame pixel per device pixel from the one nearest the area's corner, copied only where
    // the paint's clip reaches (a window paints all its changed areas at once, and the whole
    // frame's copy would be cut against all).
    const DeviceGrid grid(g);
    copyTiles.draw(g, grid, frame, grid.nearestPixel(area.getPosition()));
}
} // namespace quill
