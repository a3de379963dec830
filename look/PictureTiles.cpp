/*
 * Finds the part of each 16-pixel tile that is not clear, and later copies just those parts of the
 * picture, as far as the clip reaches. Measuring fills one row-major array of boxes, which drawing
 * and the queries only read. The marks therefore have to be measured again after the picture's
 * pixels change, before the next draw. Drawing goes row by row, joins neighbouring marked tiles
 * into runs and makes one copy for each run.
 */
#include "look/PictureTiles.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill
{
// In a picture 40 pixels wide, column 2 covers pixels 32 to 39 and is 8 wide.
juce::Rectangle<int> PictureTiles::tileArea(int column, int row, const juce::Image& picture)
{
    return juce::Rectangle<int>(column * tileSize, row * tileSize, tileSize, tileSize)
        .getIntersection(picture.getBounds());
}

// Drops every mark, even at an unchanged size. The counts round up so that a partial tile gets an
// entry: a width of 40 gives (40 + 15) / 16 = 3. An invalid picture leaves no tiles.
void PictureTiles::resizeFor(const juce::Image& picture)
{
    const int width = picture.isValid() ? picture.getWidth() : 0;
    const int height = picture.isValid() ? picture.getHeight() : 0;
    across = (width + tileSize - 1) / tileSize;
    down = (height + tileSize - 1) / tileSize;
    held.assign(static_cast<std::size_t>(across * down), Held{});
}

void PictureTiles::measure(const juce::Image& picture)
{
    resizeFor(picture);
    measure(picture, picture.getBounds());
}

void PictureTiles::markAll(const juce::Image& picture)
{
    resizeFor(picture);
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column)
        {
            const auto tile = tileArea(column, row, picture);
            held[static_cast<std::size_t>(row * across + column)] =
                Held{0, 0, static_cast<std::uint8_t>(tile.getWidth()),
                     static_cast<std::uint8_t>(tile.getHeight())};
        }
}

namespace
{
// A row of a tile is held as one bit per pixel in 32 bits, so a wider tile would not fit.
static_assert(PictureTiles::tileSize <= 32);

// Which of `count` pixels of a row are not clear, a bit each from the first.
std::uint32_t heldPixels(const std::uint32_t* line, int count) noexcept
{
    std::uint32_t bits = 0;
    int x = 0;
#if defined(__SSE2__)
    const __m128i clear = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4)
    {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        // The comparison sets every bit of a clear pixel, and movemask gathers one sign bit from
        // each of the four. With x = 4 and only pixel 5 held, isClear is 13, its inverse masked by
        // 15 is 2, and shifted by 4 that sets bit 5.
        const auto isClear = static_cast<std::uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, clear))));
        bits |= (~isClear & 15u) << x;
    }
#endif
    // Takes the last pixels of a tile whose width is no multiple of four, or the whole row without
    // SSE2.
    for (; x < count; ++x)
        bits |= line[x] != 0 ? 1u << x : 0u;
    return bits;
}
} // namespace

void PictureTiles::measure(const juce::Image& picture, juce::Rectangle<int> pixels)
{
    // Marks survive only while the tile counts fit the picture. Otherwise all start empty, and
    // with alpha only the tiles under `pixels` are filled below.
    if (!picture.isValid() || held.size() != static_cast<std::size_t>(across * down) ||
        across != (picture.getWidth() + tileSize - 1) / tileSize ||
        down != (picture.getHeight() + tileSize - 1) / tileSize)
        resizeFor(picture);
    pixels = pixels.getIntersection(picture.getBounds());
    if (pixels.isEmpty())
        return;
    if (!picture.hasAlphaChannel())
    {
        markAll(picture);
        return;
    }
    const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
    const int firstColumn = pixels.getX() / tileSize;
    // The right edge is exclusive: pixels 0 to 15 have a right of 16, and (16 - 1) / 16 keeps them
    // in column 0.
    const int lastColumn = (pixels.getRight() - 1) / tileSize;
    const int firstRow = pixels.getY() / tileSize;
    const int lastRow = (pixels.getBottom() - 1) / tileSize;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            // The whole tile is read even where `pixels` touches only a corner, because the new
            // box replaces the old one.
            const auto tile = tileArea(column, row, picture);
            std::uint32_t columns = 0;
            int top = tile.getHeight(), bottom = 0;
            for (int y = 0; y < tile.getHeight(); ++y)
            {
                const auto bits =
                    heldPixels(reinterpret_cast<const std::uint32_t*>(
                                   data.getPixelPointer(tile.getX(), tile.getY() + y)),
                               tile.getWidth());
                if (bits == 0)
                    continue;
                columns |= bits;
                top = std::min(top, y);
                bottom = y + 1;
            }
            // Columns 3 and 5 held give the bits 101000: three trailing zeros make left 3, and a
            // bit width of 6 makes right 6, one past the last held column.
            held[static_cast<std::size_t>(row * across + column)] =
                columns == 0 ? Held{}
                             : Held{static_cast<std::uint8_t>(std::countr_zero(columns)),
                                    static_cast<std::uint8_t>(top),
                                    static_cast<std::uint8_t>(std::bit_width(columns)),
                                    static_cast<std::uint8_t>(bottom)};
        }
}

bool PictureTiles::holdsAnything() const noexcept
{
    return std::any_of(held.begin(), held.end(), [](const Held& h) { return h.holds(); });
}

bool PictureTiles::holdsTileAt(int x, int y) const noexcept
{
    // Division rounds toward zero, so -1 would land in tile 0; hence x and y themselves are tested
    // for being negative.
    const int column = x / tileSize, row = y / tileSize;
    if (x < 0 || y < 0 || column >= across || row >= down)
        return false;
    return held[static_cast<std::size_t>(row * across + column)].holds();
}

void PictureTiles::draw(juce::Graphics& g, const DeviceGrid& grid, const juce::Image& picture,
                        juce::Point<int> at) const
{
    if (!picture.isValid() || across * down != static_cast<int>(held.size()))
        return;
    const auto bounds = picture.getBounds();
    // Where some pixels of the picture land in the units of `g`, taking in every unit they touch.
    const auto unitsOf = [&](juce::Rectangle<int> pixels)
    { return grid.unitsTouched(pixels + at); };
    const auto copy = [&](juce::Rectangle<int> pixels)
    {
        pixels = pixels.getIntersection(bounds);
        // The clipped image shares the picture's pixels and starts at its own 0, 0, so the placing
        // has to add the clip's position.
        g.drawImageTransformed(pixels == bounds ? picture : picture.getClippedImage(pixels),
                               grid.placing(pixels.getPosition() + at));
    };
    for (int row = 0; row < down; ++row)
    {
        const auto* marks = held.data() + row * across;
        if (std::none_of(marks, marks + across, [](const Held& h) { return h.holds(); }))
            continue;
        // The row's own part of the clip first: the copies in it cut only that much out. (Off
        // the device's own scale, JUCE tells only whether the clip's bounds reach a rectangle.)
        const int top = row * tileSize;
        const auto band = unitsOf(bounds.withY(top).withHeight(tileSize).getIntersection(bounds));
        if (!g.clipRegionIntersects(band))
            continue;
        // Restored at the end of each row, or the next row would be cut to this row's band.
        const juce::Graphics::ScopedSaveState state(g);
        if (!g.reduceClipRegion(band))
            continue;
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality); // see placing()
        // The tiles of the row that hold something and that the clip reaches, in runs; only
        // the columns under the clip's bounds are asked (and one more each side).
        const auto reach = grid.toPixels(g.getClipBounds().toFloat()) - at.toFloat();
        const int firstColumn =
            std::max(0, static_cast<int>(std::floor(reach.getX())) / tileSize - 1);
        // A clip ending at pixel 40 gives 40 / 16 + 2 = 4, so column 3 is asked as well as column
        // 2, which holds the last pixel.
        const int endColumn =
            std::min(across, static_cast<int>(std::ceil(reach.getRight())) / tileSize + 2);
        int runStart = -1;
        // Runs one step past the last column: `wanted` is false there before any mark is read,
        // which closes a run still open.
        for (int column = firstColumn; column <= endColumn; ++column)
        {
            const bool wanted =
                column < endColumn && marks[column].holds() &&
                g.clipRegionIntersects(unitsOf({column * tileSize, top, tileSize, tileSize}));
            if (wanted && runStart < 0)
                runStart = column;
            else if (!wanted && runStart >= 0)
            {
                // The run's tiles from the first's leftmost held pixel to the last's rightmost,
                // over the rows any of them holds.
                int heldTop = tileSize, heldBottom = 0;
                for (int i = runStart; i < column; ++i)
                {
                    heldTop = std::min(heldTop, static_cast<int>(marks[i].top));
                    heldBottom = std::max(heldBottom, static_cast<int>(marks[i].bottom));
                }
                // A run over tiles 2 to 4, with left 5 in the first and right 9 in the last, spans
                // pixels 37 to 73, the end exclusive. Clear pixels between them are copied too.
                copy(juce::Rectangle<int>::leftTopRightBottom(
                    runStart * tileSize + marks[runStart].left, top + heldTop,
                    (column - 1) * tileSize + marks[column - 1].right, top + heldBottom));
                runStart = -1;
            }
        }
    }
}
} // namespace quill
