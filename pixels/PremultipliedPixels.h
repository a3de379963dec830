#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill::pixels
{
// Premultiplied ARGB pixels as JUCE's software images keep them in memory (0xAARRGGBB), blended
// with the arithmetic of JUCE's PixelARGB, so that a picture composed here comes out as JUCE would
// draw it layer by layer.

// Each of the two components in the even or odd bytes held to 255.
inline juce::uint32 clampComponents(juce::uint32 x) noexcept
{
    return (x | (0x01000100u - ((x >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
}

// `src` over `dst` (PixelARGB::blend).
inline juce::uint32 over(juce::uint32 dst, juce::uint32 src) noexcept
{
    const juce::uint32 alpha = 0x100u - (src >> 24);
    const juce::uint32 rb =
        (src & 0x00ff00ffu) + ((((dst & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    const juce::uint32 ag =
        ((src >> 8) & 0x00ff00ffu) + (((((dst >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    return clampComponents(rb) | (clampComponents(ag) << 8);
}

// `src` times extra / 256 over `dst` (PixelARGB::blend with an extra alpha).
inline juce::uint32 over(juce::uint32 dst, juce::uint32 src, juce::uint32 extra) noexcept
{
    const juce::uint32 rb0 = ((extra * (src & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    const juce::uint32 ag0 = ((extra * ((src >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    const juce::uint32 alpha = 0x100u - (ag0 >> 16);
    const juce::uint32 rb = rb0 + ((((dst & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    const juce::uint32 ag = ag0 + (((((dst >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    return clampComponents(rb) | (clampComponents(ag) << 8);
}

// `src` over `dst` at an edge table's coverage level 0..255, as JUCE fills a shape.
inline juce::uint32 overCovered(juce::uint32 dst, juce::uint32 src, int level) noexcept
{
    if (level <= 0)
        return dst;
    return level >= 255 ? over(dst, src) : over(dst, src, static_cast<juce::uint32>(level));
}

// Each byte times `weight` / 256 (a mask's weight 0..255; 255 leaves the pixel).
inline juce::uint32 scaled(juce::uint32 pixel, juce::uint32 weight) noexcept
{
    if (weight == 255)
        return pixel;
    const juce::uint32 rb = ((pixel & 0x00ff00ffu) * weight >> 8) & 0x00ff00ffu;
    const juce::uint32 ag = (((pixel >> 8) & 0x00ff00ffu) * weight >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

#if defined(__SSE2__)
// Two pixels as eight 16-bit components, each times the extra in its lane over the destination's:
// the source times the extra, then the destination times 256 less the source's new alpha (lanes
// 3 and 7), summed, as over() does; packing holds them to 255.
inline __m128i overInLanes(__m128i dst, __m128i src, __m128i extras) noexcept
{
    const __m128i s = _mm_srli_epi16(_mm_mullo_epi16(src, extras), 8);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    const __m128i d =
        _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(256), alpha)), 8);
    return _mm_add_epi16(s, d);
}

// One value a pixel for four pixels, in the low four 16-bit lanes: the first two pixels' values
// (spreadLow) or the last two's (spreadHigh), each over its pixel's four lanes.
inline __m128i spreadLow(__m128i values) noexcept
{
    const __m128i doubled = _mm_unpacklo_epi16(values, values);
    return _mm_unpacklo_epi32(doubled, doubled);
}

inline __m128i spreadHigh(__m128i values) noexcept
{
    const __m128i doubled = _mm_unpacklo_epi16(values, values);
    return _mm_unpackhi_epi32(doubled, doubled);
}
#endif

// Each pixel of `src` times extra / 256 over its pixel of `dst`, `count` pixels: over() pixel by
// pixel, an `extra` of 256 being over() without one. Four pixels at a time where SSE2 is there,
// with the same arithmetic in 16-bit lanes.
inline void overRow(juce::uint32* dst, const juce::uint32* src, int count,
                    juce::uint32 extra) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(extra));
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i low =
            overInLanes(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), factor);
        const __m128i high =
            overInLanes(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), factor);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        dst[i] = over(dst[i], src[i], extra);
}

// The coverage level 0..255 of a single-channel mask's byte, as JUCE fills through a mask.
inline int maskLevel(juce::uint8 m) noexcept
{
    return std::min(255, m + (m >> 7));
}

// `colour` over each of `count` pixels of `dst` at the coverage level of its byte of `mask`:
// overCovered() pixel by pixel. Four pixels at a time where SSE2 is there, passing over sixteen
// or four uncovered ones at once.
inline void overMaskedRow(juce::uint32* dst, juce::uint32 colour, const juce::uint8* mask,
                          int count) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i almost = _mm_set1_epi16(255);
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    for (; i + 4 <= count; i += 4)
    {
        // Sixteen uncovered pixels passed over at once, then four.
        while (i + 16 <= count &&
               _mm_movemask_epi8(_mm_cmpeq_epi8(
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)), zero)) == 0xffff)
            i += 16;
        if (i + 4 > count)
            break;
        juce::uint32 bytes = 0;
        std::memcpy(&bytes, mask + i, sizeof(bytes));
        if (bytes == 0)
            continue;
        // Each byte m as the level m + m / 128, then 255 as 256, in a 16-bit lane per pixel.
        __m128i levels = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero);
        levels = _mm_add_epi16(levels, _mm_srli_epi16(levels, 7));
        levels = _mm_sub_epi16(levels, _mm_cmpeq_epi16(levels, almost));
        // Each pixel's extra in its four lanes: a level of 255 blends the colour whole, which is
        // an extra of 256.
        const __m128i low = spreadLow(levels);
        const __m128i high = spreadHigh(levels);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_packus_epi16(overInLanes(_mm_unpacklo_epi8(d, zero), source, low),
                                          overInLanes(_mm_unpackhi_epi8(d, zero), source, high)));
    }
#endif
    for (; i < count; ++i)
        dst[i] = overCovered(dst[i], colour, maskLevel(mask[i]));
}

// A colour premultiplied as JUCE fills with it.
inline juce::uint32 premultiplied(juce::Colour colour) noexcept
{
    return colour.getPixelARGB().getNativeARGB();
}
} // namespace quill::pixels
