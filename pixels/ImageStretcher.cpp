/*
 * Stretches a four-byte-a-pixel picture bilinearly in integer steps, the horizontal work apart
 * from the vertical. Each frame column's source pair and weights are tabulated first, as both
 * later passes depend on that table. A source row is then spread through it into 16-bit sums, and
 * each frame row blends two such spread rows back to bytes. The spread rows stay cached between
 * calls, so frame rows that fall between the same two source rows cost only the blend.
 */
#include "pixels/ImageStretcher.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill
{
// The weight can round up to a full 256 without the index moving on: 2.999 gives index 2, weight
// 256, which still reads pixel 3 alone. A position of -0.3 floors to -1 and becomes pixel 0 at
// weight 0.
void splitPosition(float position, int last, int& index, int& weight) noexcept
{
    const float below = std::floor(position);
    index = static_cast<int>(below);
    weight = static_cast<int>(std::lround((position - below) * 256.0f));
    if (index < 0)
        index = weight = 0;
    else if (index >= last)
    {
        index = last;
        weight = 0;
    }
}

// With a source of 4 pixels, 2 units each, no offset and one pixel a unit, column 4 lies at 4.5 /
// 2 - 0.5 = 1.75: left pixel 1, weights 64 and 192. Column 7 lies at 3.25, past the last pixel,
// and is stored as pixel 2 with weights 0 and 256.
void StretchColumns::prepare(int first, int count, float unitsPerSource, float offset,
                             float pixelsPerUnit, int lastSource)
{
    left.resize(static_cast<std::size_t>(std::max(0, count)));
    weights.resize(8 * left.size());
    for (int x = 0; x < count; ++x)
    {
        const float unit = (static_cast<float>(first + x) + 0.5f) / pixelsPerUnit;
        int index = 0, weight = 0;
        splitPosition((unit - offset) / unitsPerSource - 0.5f, lastSource, index, weight);
        if (index == lastSource && lastSource > 0)
        {
            index = lastSource - 1;
            weight = 256;
        }
        left[static_cast<std::size_t>(x)] = index;
        auto* w = weights.data() + 8 * x;
        std::fill(w, w + 4, static_cast<juce::uint16>(256 - weight));
        std::fill(w + 4, w + 8, static_cast<juce::uint16>(weight));
    }
}

void ImageStretcher::rowAt(int row, int weight, int lastRow, juce::uint32* out)
{
    const int below = std::min(row + 1, lastRow);
    if (row != upperIndex)
    {
        // Going down one source row, the old lower row becomes the upper one by a swap, so only
        // one new row is spread. The index moves along with the contents, else the next test would
        // trust the wrong row.
        if (row == lowerIndex)
        {
            std::swap(upper, lower);
            lowerIndex = upperIndex;
        }
        else
        {
            spread(row, upper);
        }
        upperIndex = row;
    }
    if (below != lowerIndex)
    {
        spread(below, lower);
        lowerIndex = below;
    }
    const auto wUpper = static_cast<juce::uint32>(256 - weight);
    const auto wLower = static_cast<juce::uint32>(weight);
    // Taken only now, since the swap above exchanges the vectors' storage.
    const juce::uint16* u = upper.data();
    const juce::uint16* l = lower.data();
    // Byte for byte in memory order, as the spread rows hold them.
    auto* bytes = reinterpret_cast<juce::uint8*>(out);
    const int count = 4 * (x1 - x0);
    int i = 0;
#if defined(__SSE2__)
    // Pairs of an upper and a lower sum times their weights, added in 32-bit lanes: the sums
    // taken as signed by moving them down by 32768, which the weights' total of 256 gives back.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i pairWeights = _mm_set1_epi32(static_cast<int>(wUpper | (wLower << 16)));
    // The first term undoes the bias (32768 times the weights' total of 256), the second rounds to
    // nearest before the shift by 16.
    const __m128i rounding = _mm_set1_epi32(32768 * 256 + 32768);
    const auto blend = [&](__m128i upperSums, __m128i lowerSums)
    {
        upperSums = _mm_xor_si128(upperSums, bias);
        lowerSums = _mm_xor_si128(lowerSums, bias);
        const auto part = [&](__m128i pairs)
        { return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, pairWeights), rounding), 16); };
        return _mm_packs_epi32(part(_mm_unpacklo_epi16(upperSums, lowerSums)),
                               part(_mm_unpackhi_epi16(upperSums, lowerSums)));
    };
    for (; i + 16 <= count; i += 16)
    {
        const auto load = [](const juce::uint16* p)
        { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const __m128i first = blend(load(u + i), load(l + i));
        const __m128i second = blend(load(u + i + 8), load(l + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(first, second));
    }
#endif
    for (; i < count; ++i)
        bytes[i] = static_cast<juce::uint8>((u[i] * wUpper + l[i] * wLower + 32768u) >> 16);
}

// A sum is at most 255 * 256 = 65280, so it fits 16 bits unsigned. The table is indexed by frame
// column, the output from x0.
void ImageStretcher::spread(int row, std::vector<juce::uint16>& into) const
{
    const auto* line = data.getLinePointer(row);
    juce::uint16* sums = into.data();
    const int* left = columns.left.data();
    const juce::uint16* weights = columns.weights.data();
    int x = x0;
#if defined(__SSE2__)
    // Two frame columns at a time: each reads its two source pixels as eight 16-bit bytes, times
    // their weights; the products of the left pixels and of the next ones are then added.
    if (lastColumn > 0)
    {
        const __m128i zero = _mm_setzero_si128();
        const auto weighted = [&](int column)
        {
            const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                line + 4 * left[static_cast<std::size_t>(column)]));
            const __m128i w =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * column));
            return _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), w);
        };
        for (; x + 2 <= x1; x += 2)
        {
            const __m128i a = weighted(x), b = weighted(x + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * (x - x0)),
                             _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)));
        }
    }
#endif
    for (; x < x1; ++x)
    {
        const int column = left[static_cast<std::size_t>(x)];
        const auto* w = weights + 8 * x;
        // Zero for a source one pixel wide, so the pixel is paired with itself rather than with
        // bytes past the row.
        const int next = std::min(column + 1, lastColumn) - column;
        const auto* a = line + column * 4;
        const auto* b = a + next * 4;
        auto* sum = sums + 4 * (x - x0);
        for (int k = 0; k < 4; ++k)
            sum[k] = static_cast<juce::uint16>(a[k] * w[0] + b[k] * w[4]);
    }
}
} // namespace quill
