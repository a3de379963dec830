#include "tests/support/gui/GuiTestSupport.h"

#include <dlfcn.h>

namespace juce
{
// JUCE's Linux event loop: dispatches one message or X event, waiting for one unless told not to.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace quill::testing
{
namespace
{
// Xlib's default handler ends the process on any error. Outside a JUCE application nobody sets
// another, and the first window JUCE makes on a bare virtual server asks for an atom the server
// lacks. Set once, before the first window, through the same libX11 that JUCE loads.
struct XErrorsIgnored
{
    XErrorsIgnored()
    {
        if (auto* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        {
            using Handler = int (*)(void*, void*);
            using SetHandler = Handler (*)(Handler);
            if (auto* set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
                set([](void*, void*) { return 0; });
        }
    }
};

[[maybe_unused]] const XErrorsIgnored xErrorsIgnored;
} // namespace

void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::sleep(1);
    } while (juce::Time::getMillisecondCounter() < end);
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        pumpMessages(5);
    }
    return true;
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

std::vector<juce::AlertWindow*> alertWindows()
{
    std::vector<juce::AlertWindow*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            found.push_back(window);
    return found;
}

int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

bool everythingClosed()
{
    return alertWindows().empty() && modalCount() == 0;
}

juce::Button* buttonOf(juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

bool press(juce::Component& window, int keyCode)
{
    return window.keyPressed(juce::KeyPress(keyCode));
}
} // namespace quill::testing
