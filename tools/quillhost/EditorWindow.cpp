/*
 * Runs a plug-in's editor in a desktop window and pumps the message loop while it opens, resizes
 * and closes, since those changes need messages to be delivered. The constructor may leave the
 * window null or without a proper size, so callers ask isOpen() first; the other methods tolerate
 * a null window.
 */
#include "tools/quillhost/EditorWindow.h"

#include "processor/QuillstreamProcessor.h"
#include "tools/quillhost/MessageLoop.h"
#include "tools/quillhost/WindowPixels.h"

namespace
{
// The host's window starts at 10 x 10 until the plug-in's view gives it a size.
constexpr int placeholderSize = 10;
constexpr int openTimeoutMs = 30000; // generous: sanitizer builds are slow
constexpr int settleMs = 100;
} // namespace

EditorWindow::EditorWindow(juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    : window(instance.createEditorIfNeeded())
{
    if (window == nullptr)
        return;

    ignoreXErrors();
    window->setTopLeftPosition(topLeft);
    window->addToDesktop(0);
    window->setVisible(true);
    pumpMessageLoopUntil([this] { return isOpen(); }, openTimeoutMs);
    pumpMessageLoop(settleMs);
}

EditorWindow::~EditorWindow()
{
    // Reset by hand, before the member would go by itself, so that the loop can still deliver what
    // the closing posts.
    window.reset();
    // Deletions and messages the plug-in posted while its view went away.
    pumpMessageLoop(10);
}

bool EditorWindow::isOpen() const
{
    // Both sides must exceed the placeholder: a shown window of 10 x 400 does not count as open.
    return window != nullptr && window->isShowing() && window->getWidth() > placeholderSize &&
           window->getHeight() > placeholderSize;
}

juce::Rectangle<int> EditorWindow::getBounds() const
{
    return window != nullptr ? window->getBounds() : juce::Rectangle<int>();
}

void EditorWindow::resize(int width, int height)
{
    if (window == nullptr)
        return;
    window->setSize(width, height);
    pumpMessageLoop(settleMs);
}

void EditorWindow::pump(int milliseconds)
{
    pumpMessageLoop(milliseconds);
}

juce::Image EditorWindow::capture() const
{
    // A component has a peer only while it is on the desktop; without one there is no native
    // handle to read.
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? readWindowPixels(peer->getNativeHandle()) : juce::Image();
}

juce::MemoryBlock withEditorExpanded(const juce::MemoryBlock& state, bool expanded)
{
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (xml == nullptr)
        return state;

    xml->setAttribute(editorExpandedKey, expanded ? 1 : 0);
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary(*xml, changed);
    return changed;
}
