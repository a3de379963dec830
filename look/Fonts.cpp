/*
 * Supplies the editor's fonts in two weights and draws text with extra spacing between glyphs.
 * Captions ask the shared bank for a font by weight and height; the bank builds it from one of two
 * typefaces opened from the embedded font and keeps it for the next request. The process holds the
 * bank weakly, so its cache lasts only while some caller keeps the shared pointer. Drawing then
 * measures each code point, sums the run, finds its left edge and steps glyph by glyph.
 */
#include "look/Fonts.h"

#include "look/FontInstances.h"
#include "look/SceneImages.h"

namespace quill
{
namespace fonts
{
Bank::Bank() : Bank(loadEmbeddedTypeface()) {}

Bank::Bank(juce::Typeface::Ptr base)
    : regularTypeface(variationInstance(base, "Regular")),
      semiBoldTypeface(variationInstance(base, "SemiBold"))
{
    cache.reserve(32);
}

juce::Font Bank::fontFor(bool semiBold, float height)
{
    // The search is linear and each distinct height adds an entry, so heights that vary
    // continuously would make both the cache and the search grow.
    for (const auto& entry : cache)
        if (entry.semiBold == semiBold && approximatelyEqual(entry.height, height))
            return entry.font;

    auto font = makeFont(semiBold ? semiBoldTypeface : regularTypeface, height);
    cache.push_back({semiBold, height, font});
    return font;
}

std::shared_ptr<Bank> BankHolder::obtainBank()
{
    // Held while the bank is built too, so a second thread waits and then finds the first one's
    // bank instead of making its own.
    const juce::SpinLock::ScopedLockType scoped(lock);
    if (auto live = bank.lock())
        return live;
    auto made = std::make_shared<Bank>();
    bank = made;
    return made;
}

BankHolder& bankHolder()
{
    static BankHolder holder;
    return holder;
}

std::shared_ptr<Bank> sharedBank()
{
    return bankHolder().obtainBank();
}

juce::Font regular(float height)
{
    // With no other holder this bank dies at the end of the statement, and the next call loads the
    // typefaces again; the returned font is a copy and outlives it.
    return sharedBank()->fontFor(false, height);
}

juce::Font semiBold(float height)
{
    return sharedBank()->fontFor(true, height);
}

juce::Font makeFont(juce::Typeface::Ptr typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font(height);
    // Digits are tabular in the typeface itself (InstanceTypeface), so no feature is set here.
    return juce::Font(typeface).withHeight(height);
}

juce::Typeface::Ptr variationInstance(juce::Typeface::Ptr typeface,
                                      const juce::String& instanceName)
{
    // A null or other typeface fails the cast, and an unknown name gives 0; both fall through to
    // the typeface passed in.
    if (auto* variable = dynamic_cast<InstanceTypeface*>(typeface.get()))
        if (const int instance = variable->findInstance(instanceName); instance > 0)
            if (auto made = variable->openInstance(instance))
                return made;
    return typeface;
}

juce::Typeface::Ptr loadEmbeddedTypeface()
{
    int size = 0;
    if (const auto* data = findEmbeddedFile("Inter-Variable.ttf", size);
        data != nullptr && size > 0)
        return InstanceTypeface::open(data, static_cast<size_t>(size), 0);
    return nullptr;
}

bool isEmbeddedFont(const juce::Font& font)
{
    return dynamic_cast<InstanceTypeface*>(font.getTypefacePtr().get()) != nullptr;
}
} // namespace fonts

std::vector<float> measureGlyphWidths(const juce::String& text, const juce::Font& font)
{
    std::vector<float> widths;
    widths.reserve(static_cast<size_t>(text.length()));
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        widths.push_back(font.getStringWidthFloat(juce::String::charToString(p.getAndAdvance())));
    return widths;
}

float trackedWidth(const std::vector<float>& glyphWidths, float tracking)
{
    if (glyphWidths.empty())
        return 0.0f;
    // The empty case has returned above, since size() - 1 would wrap around. Widths 5, 6 and 7
    // with tracking 2 give 4 + 18 = 22.
    float total = tracking * static_cast<float>(glyphWidths.size() - 1);
    for (const auto width : glyphWidths)
        total += width;
    return total;
}

float trackedTextStart(float totalWidth, juce::Rectangle<float> area,
                       juce::Justification justification)
{
    // For a width of 22 in an area at x 10 and 100 wide, centred starts at 49 and right at 88.
    if (justification.testFlags(juce::Justification::horizontallyCentred))
        return area.getX() + area.getWidth() / 2.0f - totalWidth / 2.0f;
    if (justification.testFlags(juce::Justification::right))
        return area.getX() + area.getWidth() - totalWidth;
    return area.getX();
}

void drawTrackedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     TextStyle style, juce::Justification justification)
{
    const auto font = fonts::sharedBank()->fontFor(style.semiBold, style.height);
    drawTrackedText(g, text, area, font, style.tracking, justification);
}

void drawTrackedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     const juce::Font& font, float tracking, juce::Justification justification)
{
    if (text.isEmpty())
        return;
    g.setFont(font);

    const auto widths = measureGlyphWidths(text, font);
    float x = trackedTextStart(trackedWidth(widths, tracking), area, justification);

    size_t index = 0;
    // Walks the code points just as measureGlyphWidths does, so index always matches its width.
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++index)
    {
        const auto width = widths[index];
        g.drawText(juce::String::charToString(p.getAndAdvance()),
                   juce::Rectangle<float>(x, area.getY(), width, area.getHeight()),
                   juce::Justification::centredLeft, false);
        x += width + tracking;
    }
}
} // namespace quill
