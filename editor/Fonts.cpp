/*
 * Hands out cached fonts from one bank shared across the process, and draws text with extra
 * spacing between characters. The holder keeps only a weak pointer, so the bank and its cache last
 * as long as somebody holds the pointer from sharedBank.
 */
#include "editor/Fonts.h"

namespace quill
{
namespace fonts
{
namespace
{
struct BankHolder
{
    juce::SpinLock lock;
    std::weak_ptr<Bank> bank;
};

BankHolder& bankHolder()
{
    static BankHolder holder;
    return holder;
}
} // namespace

Bank::Bank()
{
    // The embedded typeface arrives with the resources; until then every font is the default.
    cache.reserve(32);
}

juce::Font Bank::fontFor(bool semiBold, float height)
{
    // An entry is returned as it was made, so a typeface set later does not reach the fonts
    // already cached.
    for (const auto& entry : cache)
        if (entry.semiBold == semiBold && approximatelyEqual(entry.height, height))
            return entry.font;

    auto font = makeFont(semiBold ? semiBoldTypeface : regularTypeface, height);
    cache.push_back({semiBold, height, font});
    return font;
}

std::shared_ptr<Bank> sharedBank()
{
    auto& holder = bankHolder();
    // Held through the making too, or two threads could each make a bank. It guards the holder's
    // pointer, not the bank's cache.
    const juce::SpinLock::ScopedLockType lock(holder.lock);
    if (auto live = holder.bank.lock())
        return live;
    auto made = std::make_shared<Bank>();
    holder.bank = made;
    return made;
}

juce::Font regular(float height)
{
    // The temporary pointer keeps the bank alive only for this call: with no other holder, each
    // call makes a bank and drops it again.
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
    return juce::Font(typeface).withHeight(height);
}
} // namespace fonts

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

    juce::Array<float> widths;
    float total = 0.0f;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto width = font.getStringWidthFloat(juce::String::charToString(p.getAndAdvance()));
        widths.add(width);
        total += width;
    }
    // One gap fewer than characters, which the empty check above keeps from being -1. Three
    // characters 10 wide with tracking 2 total 34; centred in an area from 0 to 100 they start at
    // 33, 45 and 57.
    total += tracking * static_cast<float>(widths.size() - 1);

    float x = area.getX();
    if (justification.testFlags(juce::Justification::horizontallyCentred))
        x = area.getX() + area.getWidth() / 2.0f - total / 2.0f;
    else if (justification.testFlags(juce::Justification::right))
        x = area.getRight() - total;

    int index = 0;
    // Walks whole characters just as the measuring loop did, so that index picks the matching
    // width.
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
