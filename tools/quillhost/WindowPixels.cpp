/*
 * Copies a window's pixels from the X server into a JUCE image, over a display connection of its
 * own. The window's size is asked first, then one server image is fetched and converted pixel by
 * pixel through its colour masks. Each failure gives a null image.
 */
#include "tools/quillhost/WindowPixels.h"

#include "tools/quillhost/MessageLoop.h"

// Xlib's macros (None, Bool, Status, ...) would clash with JUCE's names: included last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>

namespace
{
// One colour channel of a pixel, scaled to 0..255 whatever its width.
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    // An empty mask has no lowest set bit, and shifting by the full width would be undefined.
    if (mask == 0)
        return 0;
    const auto shift = std::countr_zero(mask);
    const auto top = mask >> shift;
    // With the mask 0xF800 the shift is 11 and the top value 31, so a channel value of 16 becomes
    // 16 * 255 / 31 = 131.
    return static_cast<juce::uint8>(((pixel & mask) >> shift) * 255u / top);
}
} // namespace

juce::Image readWindowPixels(void* windowId)
{
    ignoreXErrors();
    // Declared before the image, so the connection closes after the image is destroyed.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (display == nullptr || windowId == nullptr)
        return {};

    const auto window = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(windowId));
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), window, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0)
        return {};

    // XDestroyImage is a macro: wrapped to be a deleter.
    const auto destroyImage = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroyImage)> pixels(
        XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
        destroyImage);
    if (pixels == nullptr)
        return {};

    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto p = XGetPixel(pixels.get(), x, y);
            data.setPixelColour(x, y,
                                juce::Colour(channel(p, pixels->red_mask),
                                             channel(p, pixels->green_mask),
                                             channel(p, pixels->blue_mask)));
        }
    return image;
}
