#include "tests/support/gui/GuiTestSupport.h"

#include "tools/quillhost/MessageLoop.h"

namespace quill::testing
{
namespace
{
// Set once, before the first window.
struct XErrorsIgnored
{
    XErrorsIgnored() { ignoreXErrors(); }
};

[[maybe_unused]] const XErrorsIgnored xErrorsIgnored;
} // namespace

void pumpMessages(int milliseconds)
{
    pumpMessageLoop(milliseconds);
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    return pumpMessageLoopUntil(done, timeoutMilliseconds);
}

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0 &&
           juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::File testImageFolder()
{
    juce::File folder(QUILL_TEST_IMAGE_DIR);
    folder.createDirectory();
    return folder;
}

bool writeTestImage(const juce::Image& image, const juce::String& name)
{
    auto file = testImageFolder().getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}
} // namespace quill::testing
