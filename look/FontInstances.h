#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// The editor's one platform layer for fonts. JUCE 7 opens a font from memory at its default
// instance only and knows no OpenType features, so the editor's typefaces come from here: one named
// instance of a variable TrueType font, read by FreeType, with tabular figures.
namespace quill::fonts
{
// The family name of every typeface made here. No system font has it: a font that lost its
// typeface (JUCE then looks one up by family name) finds no glyphs of ours and shows in tests.
inline constexpr const char* embeddedFamilyName = "Quillstream Interface";

// A typeface of one named instance of a variable TrueType font held in memory. Outlines are loaded
// on demand, in font units with the instance's variations applied, and kept as JUCE glyphs. Digits
// are tabular: each takes the widest digit's advance, its outline centred in it.
class InstanceTypeface : public juce::CustomTypeface
{
public:
    // Opens the font at `instance` (1 for the first named instance, 0 for the default one). The
    // bytes are not copied: they must outlive every typeface made from them (the embedded font is
    // constant data). Null when FreeType cannot open that instance.
    static juce::Typeface::Ptr open(const void* data, size_t sizeInBytes, int instance);

    ~InstanceTypeface() override;

    // The names of the font's named instances, in order (the first is instance 1).
    juce::StringArray getInstanceNames() const;

    // The instance whose name matches ignoring spaces and case ("SemiBold" finds "Semi Bold");
    // 0 when the font has none of that name.
    int findInstance(const juce::String& instanceName) const;

    // Another instance of the same font; null when it cannot be made.
    juce::Typeface::Ptr openInstance(int instance) const;

    int getInstance() const noexcept { return instance; }

    // The advance every digit takes, as a proportion of the font height.
    float getTabularAdvance() const noexcept { return tabularAdvance; }

protected:
    bool loadGlyphIfPossible(juce::juce_wchar character) override;

private:
    struct Face;
    InstanceTypeface(std::unique_ptr<Face> face, const void* data, size_t sizeInBytes,
                     int instance);

    std::unique_ptr<Face> face;
    const void* data;
    size_t sizeInBytes;
    int instance;
    float unitsToHeight = 0.0f; // font units to proportions of the font height
    float tabularAdvance = 0.0f;

    JUCE_DECLARE_NON_COPYABLE(InstanceTypeface)
};
} // namespace quill::fonts
