/*
 * Maps a run of pixel centres along one row through an affine transform into fixed-point
 * positions, x and y in separate arrays. An SSE2 loop takes whole groups of four, and the scalar
 * loop carries on from the same index for the rest, or for the entire row without SSE2.
 */
#include "pixels/SamplingGrid.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill
{
void samplingGridRow(const juce::AffineTransform& transform, int firstX, int y, int count, int* hx,
                     int* hy) noexcept
{
    const float py = static_cast<float>(y) + 0.5f;
    int i = 0;
#if defined(__SSE2__)
    // transformPoint's sums in its order, (a * x + b * y) + c, each rounded to a float; the
    // conversion rounds to the nearest, halves to even, as the default rounding mode does.
    const __m128 ax = _mm_set1_ps(transform.mat00), bx = _mm_set1_ps(transform.mat01 * py);
    const __m128 cx = _mm_set1_ps(transform.mat02);
    const __m128 ay = _mm_set1_ps(transform.mat10), by = _mm_set1_ps(transform.mat11 * py);
    const __m128 cy = _mm_set1_ps(transform.mat12);
    const __m128 grid = _mm_set1_ps(256.0f), half = _mm_set1_ps(0.5f);
    // Worked example: under the identity, column 3 has its centre at 3.5, which scales to 896;
    // less 128 that is 768, exactly 3 * 256.
    const __m128i centre = _mm_set1_epi32(128);
    for (; i + 4 <= count; i += 4)
    {
        const __m128i columns =
            _mm_add_epi32(_mm_set1_epi32(firstX + i), _mm_setr_epi32(0, 1, 2, 3));
        const __m128 px = _mm_add_ps(_mm_cvtepi32_ps(columns), half);
        const __m128 u = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, px), bx), cx);
        const __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ay, px), by), cy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hx + i),
                         _mm_sub_epi32(_mm_cvtps_epi32(_mm_mul_ps(u, grid)), centre));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hy + i),
                         _mm_sub_epi32(_mm_cvtps_epi32(_mm_mul_ps(v, grid)), centre));
    }
#endif
    for (; i < count; ++i)
    {
        // Both are set afresh for each pixel because transformPoint overwrites its arguments with
        // the moved point.
        float u = static_cast<float>(firstX + i) + 0.5f, v = py;
        transform.transformPoint(u, v);
        hx[i] = juce::roundToInt(u * 256.0f) - 128;
        hy[i] = juce::roundToInt(v * 256.0f) - 128;
    }
}
} // namespace quill
