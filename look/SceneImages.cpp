#include "look/SceneImages.h"

#include <QuillResources.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace quill
{
namespace
{
//==================================================================================================
// A fast path for the scene pictures: 8-bit RGBA, not interlaced. JUCE's reader decodes the whole
// picture, converts every pixel and keeps all 17 MB; a layer needs a few hundred rows of it. Here
// libpng reads rows only down to the crop's last one and only the crop's pixels are converted, with
// the same conversion as JUCE's reader (so the pixels are equal). Anything else goes to JUCE.

struct MemorySource
{
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep destination, size_t count)
{
    auto& source = *static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source.size - source.offset)
        png_error(png, "truncated");
    std::memcpy(destination, source.data + source.offset, count);
    source.offset += count;
}

// Errors end the read quietly: nothing here is reported.
[[noreturn]] void failQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct PngReader
{
    PngReader()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

struct PngHeader
{
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
};

// Reads the header; false on a libpng error. Holds nothing that a longjmp could skip.
bool readHeader(png_structp png, png_infop info, PngHeader& header)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 &header.interlace, nullptr, nullptr);
    return true;
}

// Where the crop's pixels go: `destination` holds `crop.getHeight()` lines of `lineStride` bytes.
struct CropTarget
{
    int left, top, width, bottom;
    juce::uint8* destination;
    int lineStride;
};

// Reads rows 0 .. bottom - 1 into `row` one at a time and converts the crop's part of each as
// JUCE's PNG reader converts pixels. False on a libpng error. Holds nothing that a longjmp could
// skip.
bool readCropRows(png_structp png, png_bytep row, const CropTarget& target)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    for (int y = 0; y < target.bottom; ++y)
    {
        png_read_row(png, row, nullptr);
        if (y < target.top)
            continue;
        const auto* source = row + target.left * 4;
        auto* pixel = reinterpret_cast<juce::PixelARGB*>(target.destination +
                                                         (y - target.top) * target.lineStride);
        for (int x = 0; x < target.width; ++x, source += 4, ++pixel)
        {
            pixel->setARGB(source[3], source[0], source[1], source[2]);
            pixel->premultiply();
        }
    }
    return true;
}

enum class FastRead
{
    done,
    notHandled, // not a picture of this form: let JUCE's decoders try
    failed
};

FastRead readSceneCrop(const void* data, size_t size, juce::Rectangle<float> designArea,
                       juce::Image& result)
{
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return FastRead::notHandled;

    PngReader reader;
    if (reader.png == nullptr || reader.info == nullptr)
        return FastRead::notHandled;
    MemorySource source{static_cast<const unsigned char*>(data), size, 0};
    png_set_read_fn(reader.png, &source, readFromMemory);

    PngHeader header;
    if (!readHeader(reader.png, reader.info, header))
        return FastRead::failed;
    if (header.bitDepth != 8 || header.colourType != PNG_COLOR_TYPE_RGB_ALPHA ||
        header.interlace != PNG_INTERLACE_NONE)
        return FastRead::notHandled;
    if (header.width != static_cast<png_uint_32>(scenePictureWidth) ||
        header.height != static_cast<png_uint_32>(scenePictureHeight))
        return FastRead::failed;

    const auto crop = scenePixelArea(designArea);
    if (crop.isEmpty())
        return FastRead::failed;

    juce::Image image(juce::Image::ARGB, crop.getWidth(), crop.getHeight(), false,
                      juce::SoftwareImageType());
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        std::vector<png_byte> row(static_cast<size_t>(scenePictureWidth) * 4);
        const CropTarget target{crop.getX(),      crop.getY(), crop.getWidth(),
                                crop.getBottom(), pixels.data, pixels.lineStride};
        if (!readCropRows(reader.png, row.data(), target))
            return FastRead::failed;
    }
    result = image;
    return FastRead::done;
}

// An embedded picture whose pixels are kept only while something reads them: decoded again when
// read after they were let go. The hero's design-size backdrop is read once per size of the
// window, into caches that hold it with more drawn over it; keeping it decoded as well would keep
// the same pixels twice. Drawing into it has nothing to keep the drawing in: it goes nowhere.
class DecodedWhileRead final : public juce::ImagePixelData
{
public:
    // `decoded` is the picture's first decoding, kept until the first reading ends.
    DecodedWhileRead(const char* data, size_t size, juce::Image decoded)
        : ImagePixelData(decoded.getFormat(), decoded.getWidth(), decoded.getHeight()), bytes(data),
          numBytes(size), pixels(std::move(decoded))
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        jassertfalse; // a picture from the embedded files is not drawn into
        return juce::Image(pixelFormat, width, height, true, juce::SoftwareImageType())
            .getPixelData()
            ->createLowLevelContext();
    }

    Ptr clone() override { return decode().getPixelData(); }

    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        juce::Image read;
        {
            const juce::SpinLock::ScopedLockType scoped(lock);
            if (!pixels.isValid())
                pixels = decode();
            ++readers;
            read = pixels;
        }
        const juce::Image::BitmapData source(read, x, y, bitmap.width, bitmap.height, mode);
        bitmap.data = source.data;
        bitmap.size = source.size;
        bitmap.pixelFormat = source.pixelFormat;
        bitmap.lineStride = source.lineStride;
        bitmap.pixelStride = source.pixelStride;
        bitmap.dataReleaser = std::make_unique<Reading>(*this, std::move(read));
    }

private:
    // Holds the pixels while one reading lasts; the last one to end lets them go.
    struct Reading final : juce::Image::BitmapData::BitmapDataReleaser
    {
        Reading(DecodedWhileRead& pictureData, juce::Image held)
            : picture(&pictureData), pixels(std::move(held))
        {
        }
        ~Reading() override
        {
            pixels = {};
            const juce::SpinLock::ScopedLockType scoped(picture->lock);
            if (--picture->readers == 0)
                picture->pixels = {};
        }

        juce::ReferenceCountedObjectPtr<DecodedWhileRead> picture;
        juce::Image pixels;
    };

    // The picture decoded anew; a cleared one of its size should the bytes no longer decode.
    juce::Image decode() const
    {
        const auto decoded =
            juce::SoftwareImageType().convert(juce::ImageFileFormat::loadFrom(bytes, numBytes));
        if (decoded.getFormat() == pixelFormat && decoded.getWidth() == width &&
            decoded.getHeight() == height)
            return decoded;
        return juce::Image(pixelFormat, width, height, true, juce::SoftwareImageType());
    }

    const char* bytes;
    size_t numBytes;
    juce::SpinLock lock;
    juce::Image pixels; // while read, or until the first reading ends
    int readers = 0;
};

// Any other picture: JUCE's decoders, then the same size test and crop, copied into an image of
// its own (a software image's clip shares the whole decoded picture).
juce::Image decodeAndCrop(const void* data, size_t size, juce::Rectangle<float> designArea)
{
    const auto picture = juce::ImageFileFormat::loadFrom(data, size);
    if (picture.getWidth() != scenePictureWidth || picture.getHeight() != scenePictureHeight)
        return {};
    const auto crop = scenePixelArea(designArea);
    if (crop.isEmpty())
        return {};

    juce::Image copy(juce::Image::ARGB, crop.getWidth(), crop.getHeight(), true,
                     juce::SoftwareImageType());
    juce::Graphics g(copy);
    g.drawImageAt(picture.getClippedImage(crop), 0, 0);
    return copy;
}
} // namespace

//==================================================================================================
const char* findEmbeddedFile(const char* fileName, int& sizeInBytes)
{
    sizeInBytes = 0;
    if (fileName == nullptr)
        return nullptr;
    for (int i = 0; i < resources::namedResourceListSize; ++i)
        if (std::strcmp(resources::originalFilenames[i], fileName) == 0)
            return resources::getNamedResource(resources::namedResourceList[i], sizeInBytes);
    return nullptr;
}

juce::Image loadSceneImage(const char* fileName, juce::Rectangle<float> designArea)
{
    int size = 0;
    const auto* data = findEmbeddedFile(fileName, size);
    if (data == nullptr || size <= 4)
        return {};

    juce::Image image;
    switch (readSceneCrop(data, static_cast<size_t>(size), designArea, image))
    {
    case FastRead::done:
        return image;
    case FastRead::failed:
        return {};
    case FastRead::notHandled:
        break;
    }
    return decodeAndCrop(data, static_cast<size_t>(size), designArea);
}

juce::Image loadScenePart(const ScenePart& part)
{
    int size = 0;
    const auto* data = findEmbeddedFile(part.fileName, size);
    if (data == nullptr || size <= 4)
        return {};
    const auto picture = juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
    if (picture.getBounds() != scenePixelArea(part.designArea()).withZeroOrigin())
        return {};
    return juce::SoftwareImageType().convert(picture);
}

std::shared_ptr<HeroPlate> sharedHeroPlate()
{
    static juce::SpinLock lock;
    static std::weak_ptr<HeroPlate> plate;
    const juce::SpinLock::ScopedLockType scoped(lock);
    if (auto live = plate.lock())
        return live;
    auto made = std::make_shared<HeroPlate>();
    int size = 0;
    if (const auto* data = findEmbeddedFile(backdropAtDesignSizeFile, size); data != nullptr)
    {
        const auto picture = juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
        if (picture.getBounds() ==
            juce::Rectangle<int>(scenePictureWidth / 3, scenePictureHeight / 3))
            made->image = juce::Image(new DecodedWhileRead(
                data, static_cast<size_t>(size), juce::SoftwareImageType().convert(picture)));
    }
    made->fullFrame = [] { return loadSceneImage(backdropFile, {0.0f, 0.0f, 1100.0f, 434.0f}); };
    plate = made;
    return made;
}
} // namespace quill
