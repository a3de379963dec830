#include "look/FontInstances.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <mutex>

namespace quill::fonts
{
namespace
{
// One FreeType library for every face made here. FreeType lets faces of one library work on
// different threads, but making and freeing faces must be serialised: that is `mutex`.
struct Library
{
    Library()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~Library()
    {
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library library = nullptr;
    std::mutex mutex;
};

std::shared_ptr<Library> sharedLibrary()
{
    static std::mutex mutex;
    static std::weak_ptr<Library> live;
    const std::lock_guard<std::mutex> lock(mutex);
    if (auto library = live.lock())
        return library;
    auto made = std::make_shared<Library>();
    live = made;
    return made;
}

juce::String withoutSpacesLowerCase(const juce::String& name)
{
    return name.removeCharacters(" ").toLowerCase();
}

// A name-table entry as text: Windows names are UTF-16 big-endian, Macintosh ones Roman (ASCII
// for every instance name in practice).
juce::String decodeName(const FT_SfntName& name)
{
    if (name.platform_id == TT_PLATFORM_MICROSOFT)
    {
        juce::String text;
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
            text += static_cast<juce::juce_wchar>((name.string[i] << 8) | name.string[i + 1]);
        return text;
    }
    return juce::String(reinterpret_cast<const char*>(name.string), name.string_len);
}

// FreeType outlines to a JUCE path, in proportions of the font height with y pointing down.
struct OutlineSink
{
    juce::Path& path;
    float scale;
    float shiftX;

    juce::Point<float> at(const FT_Vector* v) const
    {
        return {static_cast<float>(v->x) * scale + shiftX, -static_cast<float>(v->y) * scale};
    }

    static int moveTo(const FT_Vector* to, void* user)
    {
        auto& sink = *static_cast<OutlineSink*>(user);
        if (!sink.path.isEmpty())
            sink.path.closeSubPath();
        sink.path.startNewSubPath(sink.at(to));
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        auto& sink = *static_cast<OutlineSink*>(user);
        sink.path.lineTo(sink.at(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& sink = *static_cast<OutlineSink*>(user);
        sink.path.quadraticTo(sink.at(control), sink.at(to));
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                       void* user)
    {
        auto& sink = *static_cast<OutlineSink*>(user);
        sink.path.cubicTo(sink.at(control1), sink.at(control2), sink.at(to));
        return 0;
    }
};

constexpr FT_Int32 outlineLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;

// Every instance's family name is this one string. JUCE's glyph cache tells the fonts of its glyphs
// apart by comparing their names and styles, glyph by glyph as text is drawn; two strings that
// share their text compare at once, where copies of it compare letter by letter.
const juce::String& familyName()
{
    static const juce::String name(embeddedFamilyName);
    return name;
}
} // namespace

// The FreeType face of one instance. `mutex` serialises glyph loading: a face has one glyph slot.
struct InstanceTypeface::Face
{
    Face(std::shared_ptr<Library> lib, const void* data, size_t size, int instance)
        : library(std::move(lib))
    {
        if (library->library == nullptr)
            return;
        const std::lock_guard<std::mutex> lock(library->mutex);
        const auto faceIndex = static_cast<FT_Long>(instance) << 16;
        if (FT_New_Memory_Face(library->library, static_cast<const FT_Byte*>(data),
                               static_cast<FT_Long>(size), faceIndex, &face) != 0)
            face = nullptr;
        else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face) ||
                 face->ascender - face->descender <= 0)
        {
            FT_Done_Face(face);
            face = nullptr;
        }
    }

    ~Face()
    {
        if (face == nullptr)
            return;
        const std::lock_guard<std::mutex> lock(library->mutex);
        FT_Done_Face(face);
    }

    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
    std::mutex mutex;
};

juce::Typeface::Ptr InstanceTypeface::open(const void* data, size_t sizeInBytes, int instance)
{
    if (data == nullptr || sizeInBytes == 0 || instance < 0 || instance > 0x7fff)
        return nullptr;
    auto face = std::make_unique<Face>(sharedLibrary(), data, sizeInBytes, instance);
    if (face->face == nullptr)
        return nullptr;
    return new InstanceTypeface(std::move(face), data, sizeInBytes, instance);
}

InstanceTypeface::InstanceTypeface(std::unique_ptr<Face> madeFace, const void* fontData,
                                   size_t fontSize, int instanceIndex)
    : face(std::move(madeFace)), data(fontData), sizeInBytes(fontSize), instance(instanceIndex)
{
    const auto ft = face->face;
    // JUCE's height is ascent plus descent: the outlines are scaled to it, as JUCE's own
    // FreeType typefaces do.
    const auto height = static_cast<float>(ft->ascender - ft->descender);
    unitsToHeight = 1.0f / height;
    setCharacteristics(familyName(), juce::String(ft->style_name),
                       static_cast<float>(ft->ascender) / height, L' ');

    FT_Pos widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        if (const auto index = FT_Get_Char_Index(ft, static_cast<FT_ULong>(digit));
            index != 0 && FT_Load_Glyph(ft, index, outlineLoadFlags) == 0)
            widest = std::max(widest, ft->glyph->metrics.horiAdvance);
    tabularAdvance = static_cast<float>(widest) * unitsToHeight;
}

InstanceTypeface::~InstanceTypeface() = default;

juce::StringArray InstanceTypeface::getInstanceNames() const
{
    juce::StringArray names;
    const std::lock_guard<std::mutex> lock(face->mutex);
    const auto ft = face->face;
    FT_MM_Var* variations = nullptr;
    if (!FT_HAS_MULTIPLE_MASTERS(ft) || FT_Get_MM_Var(ft, &variations) != 0)
        return names;

    const auto nameCount = FT_Get_Sfnt_Name_Count(ft);
    for (FT_UInt i = 0; i < variations->num_namedstyles; ++i)
    {
        const auto wanted = variations->namedstyle[i].strid;
        juce::String found;
        for (FT_UInt n = 0; n < nameCount; ++n)
        {
            FT_SfntName entry;
            if (FT_Get_Sfnt_Name(ft, n, &entry) != 0 || entry.name_id != wanted)
                continue;
            found = decodeName(entry);
            if (entry.platform_id == TT_PLATFORM_MICROSOFT)
                break; // the Windows entry is the one to trust; a Macintosh one only stands in
        }
        names.add(found);
    }
    FT_Done_MM_Var(face->library->library, variations);
    return names;
}

int InstanceTypeface::findInstance(const juce::String& instanceName) const
{
    const auto wanted = withoutSpacesLowerCase(instanceName);
    if (wanted.isEmpty())
        return 0;
    const auto names = getInstanceNames();
    for (int i = 0; i < names.size(); ++i)
        if (withoutSpacesLowerCase(names[i]) == wanted)
            return i + 1;
    return 0;
}

juce::Typeface::Ptr InstanceTypeface::openInstance(int otherInstance) const
{
    return open(data, sizeInBytes, otherInstance);
}

bool InstanceTypeface::loadGlyphIfPossible(juce::juce_wchar character)
{
    juce::Path path;
    float advance = 0.0f;
    {
        const std::lock_guard<std::mutex> lock(face->mutex);
        const auto ft = face->face;
        const auto index = FT_Get_Char_Index(ft, static_cast<FT_ULong>(character));
        // A character the font lacks is left to JUCE's fallback typeface.
        if (index == 0 || FT_Load_Glyph(ft, index, outlineLoadFlags) != 0 ||
            ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        advance = static_cast<float>(ft->glyph->metrics.horiAdvance) * unitsToHeight;
        float shift = 0.0f;
        if (character >= '0' && character <= '9' && tabularAdvance > 0.0f)
        {
            shift = (tabularAdvance - advance) / 2.0f;
            advance = tabularAdvance;
        }

        OutlineSink sink{path, unitsToHeight, shift};
        const FT_Outline_Funcs funcs{&OutlineSink::moveTo,
                                     &OutlineSink::lineTo,
                                     &OutlineSink::conicTo,
                                     &OutlineSink::cubicTo,
                                     0,
                                     0};
        if (FT_Outline_Decompose(&ft->glyph->outline, &funcs, &sink) != 0)
            return false;
        if (!path.isEmpty())
            path.closeSubPath();
    }
    addGlyph(character, path, advance);
    return true;
}
} // namespace quill::fonts
