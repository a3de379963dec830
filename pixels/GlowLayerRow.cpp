#include "pixels/GlowLayerRow.h"

#include "pixels/PremultipliedPixels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill
{
namespace
{
using juce::uint32;

// A texture's coverage at a place on the 1/256 grid, bilinear from its four nearest pixels.
uint32 alphaAt(const GlowTextureRow& texture, int hx, int hy) noexcept
{
    const int last = texture.size - 1;
    int x = hx >> 8, y = hy >> 8;
    int sx = hx & 255, sy = hy & 255;
    if (x < 0 || x >= last)
    {
        x = std::clamp(x, 0, last - 1);
        sx = hx < 0 ? 0 : 255;
    }
    if (y < 0 || y >= last)
    {
        y = std::clamp(y, 0, last - 1);
        sy = hy < 0 ? 0 : 255;
    }
    const auto& pixels = *texture.pixels;
    const auto* p = pixels.getPixelPointer(x, y);
    const auto* q = p + pixels.lineStride;
    const int next = pixels.pixelStride;
    const auto wx = static_cast<uint32>(sx), wy = static_cast<uint32>(sy);
    const uint32 sum = 32768u + (256u - wx) * (256u - wy) * p[0] + wx * (256u - wy) * p[next] +
                       wx * wy * q[next] + (256u - wx) * wy * q[0];
    return sum >> 16;
}

// The texture's pixel of that alpha, premultiplied as JUCE keeps it.
uint32 premultiplied(const GlowTextureRow& texture, uint32 a) noexcept
{
    if (a == 0)
        return 0;
    if (a == 255)
        return 0xff000000u | (texture.red << 16) | (texture.green << 8) | texture.blue;
    return (a << 24) | (((texture.red * a + 0x7f) >> 8) << 16) |
           (((texture.green * a + 0x7f) >> 8) << 8) | ((texture.blue * a + 0x7f) >> 8);
}

uint32 layerPixel(const GlowTextureRow* textures, int textureCount, int i,
                  juce::uint8 weight) noexcept
{
    if (weight == 0)
        return 0;
    uint32 value = 0;
    for (int k = 0; k < textureCount; ++k)
    {
        const auto& texture = textures[k];
        if (const auto a = alphaAt(texture, texture.hx[i], texture.hy[i]); a != 0)
            value = pixels::over(value, premultiplied(texture, a), texture.extra);
    }
    return pixels::scaled(value, weight);
}

#if defined(__SSE2__)
__m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) noexcept
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// Four places along one axis of a texture `last` + 1 pixels wide: the first of the two pixels
// each reads and the weight of the second, held to the edge pixels outside as alphaAt holds them.
void axisPlaces(__m128i h, int last, __m128i& at, __m128i& weight) noexcept
{
    const __m128i whole = _mm_srai_epi32(h, 8);
    const __m128i negative = _mm_cmplt_epi32(whole, _mm_setzero_si128());
    const __m128i outside =
        _mm_or_si128(negative, _mm_cmpgt_epi32(whole, _mm_set1_epi32(last - 1)));
    at = select(outside, _mm_andnot_si128(negative, _mm_set1_epi32(last - 1)), whole);
    weight = select(outside, _mm_andnot_si128(negative, _mm_set1_epi32(255)),
                    _mm_and_si128(h, _mm_set1_epi32(255)));
}

// The alphas of a texture at four places, as alphaAt gives them, in 32-bit lanes. The sums of
// each row's two pixels fit 16 bits; the rows' weighted sum stays below 2^24, so floats hold it
// exactly.
__m128i alphasAt(const GlowTextureRow& texture, int i) noexcept
{
    const int last = texture.size - 1;
    __m128i xs, ys, wx, wy;
    axisPlaces(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texture.hx + i)), last, xs, wx);
    axisPlaces(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texture.hy + i)), last, ys, wy);
    alignas(16) int x[4], y[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(x), xs);
    _mm_store_si128(reinterpret_cast<__m128i*>(y), ys);
    alignas(16) int upperLeft[4], upperRight[4], lowerLeft[4], lowerRight[4];
    const auto& pixels = *texture.pixels;
    const int stride = pixels.lineStride, next = pixels.pixelStride;
    for (int j = 0; j < 4; ++j)
    {
        const auto* p = pixels.getPixelPointer(x[j], y[j]);
        upperLeft[j] = p[0];
        upperRight[j] = p[next];
        lowerLeft[j] = p[stride];
        lowerRight[j] = p[stride + next];
    }
    const auto load = [](const int* v)
    { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
    const __m128i full = _mm_set1_epi32(256);
    const __m128i leftWeight = _mm_sub_epi32(full, wx);
    // Each lane's products are below 2^16, so the low 16 bits of each half multiply exactly.
    const __m128i upper = _mm_add_epi32(_mm_mullo_epi16(leftWeight, load(upperLeft)),
                                        _mm_mullo_epi16(wx, load(upperRight)));
    const __m128i lower = _mm_add_epi32(_mm_mullo_epi16(leftWeight, load(lowerLeft)),
                                        _mm_mullo_epi16(wx, load(lowerRight)));
    const __m128 sum = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(full, wy)), _mm_cvtepi32_ps(upper)),
                   _mm_mul_ps(_mm_cvtepi32_ps(wy), _mm_cvtepi32_ps(lower))),
        _mm_set1_ps(32768.0f));
    return _mm_srli_epi32(_mm_cvttps_epi32(sum), 16);
}

// Two pixels of a texture's colour premultiplied by alphas spread over their lanes, as
// premultiplied() makes them: (c a + 127) / 256, the colour itself at an alpha of 255.
__m128i premultipliedInLanes(__m128i colour, __m128i alphas) noexcept
{
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i scaled =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, alphas), _mm_set1_epi16(0x7f)), 8);
    const __m128i opaque = _mm_cmpeq_epi16(alphas, _mm_set1_epi16(255));
    return _mm_or_si128(select(opaque, colour, scaled), _mm_and_si128(alphaLanes, alphas));
}

// Two pixels in lanes times weights spread over their lanes, as pixels::scaled does.
__m128i scaledInLanes(__m128i value, __m128i weights) noexcept
{
    const __m128i whole = _mm_cmpeq_epi16(weights, _mm_set1_epi16(255));
    return select(whole, value, _mm_srli_epi16(_mm_mullo_epi16(value, weights), 8));
}
#endif
} // namespace

void glowLayerRow(const GlowTextureRow* textures, int textureCount, const juce::uint8* weight,
                  juce::uint32* out, int count) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i most = _mm_set1_epi16(255);
    for (; i + 4 <= count; i += 4)
    {
        juce::uint32 weights4 = 0;
        std::memcpy(&weights4, weight + i, sizeof(weights4));
        if (weights4 == 0)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), zero);
            continue;
        }
        __m128i low = zero, high = zero; // pixels 0-1 and 2-3, four 16-bit lanes each
        for (int k = 0; k < textureCount; ++k)
        {
            const auto& texture = textures[k];
            const __m128i alphas = alphasAt(texture, i);
            const __m128i alphas16 = _mm_packs_epi32(alphas, alphas);
            const __m128i colour =
                _mm_set_epi16(0, static_cast<short>(texture.red), static_cast<short>(texture.green),
                              static_cast<short>(texture.blue), 0, static_cast<short>(texture.red),
                              static_cast<short>(texture.green), static_cast<short>(texture.blue));
            const __m128i extras = _mm_set1_epi16(static_cast<short>(texture.extra));
            // over() holds each component to 255 after each texture.
            low = _mm_min_epi16(
                pixels::overInLanes(low, premultipliedInLanes(colour, pixels::spreadLow(alphas16)),
                                    extras),
                most);
            high = _mm_min_epi16(
                pixels::overInLanes(
                    high, premultipliedInLanes(colour, pixels::spreadHigh(alphas16)), extras),
                most);
        }
        const __m128i weights16 =
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(weights4)), zero);
        low = scaledInLanes(low, pixels::spreadLow(weights16));
        high = scaledInLanes(high, pixels::spreadHigh(weights16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = layerPixel(textures, textureCount, i, weight[i]);
}
} // namespace quill
