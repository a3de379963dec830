#include "look/PictureTiles.h"

#include <algorithm>
#include <cmath>

namespace quill
{
void PictureTiles::resizeFor(const juce::Image& picture)
{
    const int width = picture.isValid() ? picture.getWidth() : 0;
    const int height = picture.isValid() ? picture.getHeight() : 0;
    across = (width + tileSize - 1) / tileSize;
    down = (height + tileSize - 1) / tileSize;
    filled.assign(static_cast<std::size_t>(across * down), 0);
}

void PictureTiles::measure(const juce::Image& picture)
{
    resizeFor(picture);
    measure(picture, picture.getBounds());
}

void PictureTiles::markAll(const juce::Image& picture)
{
    resizeFor(picture);
    std::fill(filled.begin(), filled.end(), std::uint8_t(1));
}

void PictureTiles::measure(const juce::Image& picture, juce::Rectangle<int> pixels)
{
    if (!picture.isValid() || filled.size() != static_cast<std::size_t>(across * down) ||
        across != (picture.getWidth() + tileSize - 1) / tileSize ||
        down != (picture.getHeight() + tileSize - 1) / tileSize)
        resizeFor(picture);
    pixels = pixels.getIntersection(picture.getBounds());
    if (pixels.isEmpty())
        return;
    if (!picture.hasAlphaChannel())
    {
        std::fill(filled.begin(), filled.end(), std::uint8_t(1));
        return;
    }
    const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
    const int firstColumn = pixels.getX() / tileSize;
    const int lastColumn = (pixels.getRight() - 1) / tileSize;
    const int firstRow = pixels.getY() / tileSize;
    const int lastRow = (pixels.getBottom() - 1) / tileSize;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            const auto tile =
                juce::Rectangle<int>(column * tileSize, row * tileSize, tileSize, tileSize)
                    .getIntersection(picture.getBounds());
            bool any = false;
            for (int y = tile.getY(); y < tile.getBottom() && !any; ++y)
            {
                const auto* line =
                    reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(tile.getX(), y));
                for (int x = 0; x < tile.getWidth(); ++x)
                    if (line[x].getNativeARGB() != 0)
                    {
                        any = true;
                        break;
                    }
            }
            filled[static_cast<std::size_t>(row * across + column)] = any ? 1 : 0;
        }
}

bool PictureTiles::holdsAnything() const noexcept
{
    return std::find(filled.begin(), filled.end(), std::uint8_t(1)) != filled.end();
}

bool PictureTiles::holdsTileAt(int x, int y) const noexcept
{
    const int column = x / tileSize, row = y / tileSize;
    if (x < 0 || y < 0 || column >= across || row >= down)
        return false;
    return filled[static_cast<std::size_t>(row * across + column)] != 0;
}

void PictureTiles::draw(juce::Graphics& g, const juce::Image& picture, juce::Point<int> at,
                        float scale) const
{
    if (!picture.isValid() || across * down != static_cast<int>(filled.size()))
        return;
    const auto bounds = picture.getBounds();
    // Where some device pixels of the picture land in the units of `g`, taking in every unit
    // they touch.
    const auto unitsOf = [&](juce::Rectangle<int> pixels)
    { return ((pixels + at).toFloat() / scale).getSmallestIntegerContainer(); };
    const auto copy = [&](juce::Rectangle<int> pixels)
    {
        pixels = pixels.getIntersection(bounds);
        g.drawImageTransformed(
            pixels == bounds ? picture : picture.getClippedImage(pixels),
            juce::AffineTransform::translation((pixels.getPosition() + at).toFloat())
                .scaled(1.0f / scale));
    };
    for (int row = 0; row < down; ++row)
    {
        const auto* marks = filled.data() + row * across;
        if (std::find(marks, marks + across, std::uint8_t(1)) == marks + across)
            continue;
        // The row's own part of the clip first: the copies in it cut only that much out. (Off
        // the device's own scale, JUCE tells only whether the clip's bounds reach a rectangle.)
        const int top = row * tileSize;
        const auto band = unitsOf(bounds.withY(top).withHeight(tileSize).getIntersection(bounds));
        if (!g.clipRegionIntersects(band))
            continue;
        const juce::Graphics::ScopedSaveState state(g);
        if (!g.reduceClipRegion(band))
            continue;
        // The tiles of the row that hold something and that the clip reaches, in runs; only
        // the columns under the clip's bounds are asked (and one more each side).
        const auto reach = g.getClipBounds().toFloat() * scale - at.toFloat();
        const int firstColumn =
            std::max(0, static_cast<int>(std::floor(reach.getX())) / tileSize - 1);
        const int endColumn =
            std::min(across, static_cast<int>(std::ceil(reach.getRight())) / tileSize + 2);
        int runStart = -1;
        for (int column = firstColumn; column <= endColumn; ++column)
        {
            const bool wanted =
                column < endColumn && marks[column] != 0 &&
                g.clipRegionIntersects(unitsOf({column * tileSize, top, tileSize, tileSize}));
            if (wanted && runStart < 0)
                runStart = column;
            else if (!wanted && runStart >= 0)
            {
                copy({runStart * tileSize, top, (column - runStart) * tileSize, tileSize});
                runStart = -1;
            }
        }
    }
}
} // namespace quill
