/*
 * Gives GUI tests the means to show JUCE components in real windows, feed them input and see which
 * dialogs are open. Showing a window waits on the message loop until the component reports that it
 * shows. Pointer and wheel input goes through the window's peer, so a component must be on the
 * desktop before any of it is sent. Clicks and wheel turns are both built on the same pointer
 * step.
 */
#include "tests/support/gui/GuiTestSupport.h"

#include "tools/quillhost/MessageLoop.h"

#include <gtest/gtest.h>

namespace quill::testing
{
namespace
{
// Set once, before the first window.
struct XErrorsIgnored
{
    XErrorsIgnored() { ignoreXErrors(); }
};

// Its constructor runs during static initialisation, so nothing has to call it; no code refers to
// the object afterwards.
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
    // An empty DISPLAY counts as none, and JUCE's desktop is only asked once the variable is set.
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
    // A FileOutputStream appends to an existing file, so an old picture left here would stay in
    // front of the new one.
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

bool showAsWindow(juce::Component& component, juce::Point<int> topLeft)
{
    component.setTopLeftPosition(topLeft);
    component.addToDesktop(0);
    component.setVisible(true);
    return pumpUntil([&component] { return component.isShowing(); });
}

void pointerAt(juce::Component& component, juce::Point<int> local, juce::ModifierKeys buttons)
{
    // The peer wants window coordinates, not the component's. At scale 1, (10, 5) in a child at
    // (20, 30) of a window at (40, 40) is (70, 75) on screen and (30, 35) for the peer.
    const auto screen = component.localPointToGlobal(local).toFloat();
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(screen);
    auto* peer = component.getPeer();
    ASSERT_NE(peer, nullptr) << "the component is on no window";
    peer->handleMouseEvent(
        juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal(screen), buttons,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::Time::currentTimeMillis());
}

void clickAt(juce::Component& component, juce::Point<int> local)
{
    // The last call holds no button after one that did, which makes it the release.
    pointerAt(component, local);
    pointerAt(component, local, juce::ModifierKeys::leftButtonModifier);
    pointerAt(component, local);
}

void wheelAt(juce::Component& component, juce::Point<int> local, float deltaY)
{
    pointerAt(component, local);
    auto* peer = component.getPeer();
    // A failed assertion in pointerAt returns from pointerAt alone, so the peer is checked again
    // here before it is used.
    ASSERT_NE(peer, nullptr) << "the component is on no window";
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                           peer->globalToLocal(component.localPointToGlobal(local).toFloat()),
                           juce::Time::currentTimeMillis(), wheel);
}

bool keyThroughPeer(juce::Component& component, const juce::KeyPress& key)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->handleKeyPress(key);
}
} // namespace quill::testing
