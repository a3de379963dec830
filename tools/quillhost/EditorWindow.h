#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A hosted plug-in's editor in a window of its own on the desktop, as a DAW opens it: the host's
// window embeds the view that the plug-in draws in its own X window. Closing it (destroying this)
// closes the plug-in's editor. Message thread only; a JUCE GUI initialiser and an X display are
// needed, and the plug-in instance must outlive the window.
class EditorWindow
{
public:
    // Opens the editor with the window's top left at `topLeft` on the screen and waits (pumping the
    // message loop) until the plug-in has given it its size. Check isOpen().
    EditorWindow(juce::AudioPluginInstance& instance, juce::Point<int> topLeft);
    ~EditorWindow();

    // Whether the plug-in made an editor and gave it a size.
    bool isOpen() const;

    // The window's size in pixels, as the plug-in last asked for it or agreed to.
    juce::Rectangle<int> getBounds() const;

    // Resizes the window as a user drags a host's window corner: the plug-in corrects the size to
    // its own limits and ratio. Pumps until the size settles.
    void resize(int width, int height);

    // Runs the message loop (the plug-in's timers and repaints) for about `milliseconds`.
    void pump(int milliseconds);

    // The window's pixels as the X server shows them: the plug-in paints its own embedded X
    // window, which a component snapshot of the host's window does not contain. The window must
    // lie wholly on screen. Null when the server gives no image.
    juce::Image capture() const;

private:
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

// A QUILLSTREAM state (the chunk a DAW saves) with the editor's "deck open" setting changed, as a
// project saved with the deck open or closed would carry it. The state unchanged when it is not a
// QUILLSTREAM state.
juce::MemoryBlock withEditorExpanded(const juce::MemoryBlock& state, bool expanded);
