#pragma once

#include "canvas/CanvasWindow.h"
#include "deck/ControlDeck.h"
#include "editor/ExpandTab.h"
#include "editor/HeaderBar.h"
#include "editor/HelpPanel.h"
#include "editor/HelpRest.h"
#include "editor/StatusStrip.h"
#include "hero/HeroPanel.h"
#include "look/PixelCache.h"
#include "look/QuillLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class QuillstreamProcessor;

namespace quill
{
// The editor's design canvas: every block is laid out in these units, and the whole canvas is
// scaled to the window.
namespace design
{
inline constexpr int width = 1100;
inline constexpr int collapsedHeight = 504; // header, hero and status strip
inline constexpr int expandedHeight = 892;  // the control deck below the hero as well
inline constexpr int headerHeight = 46;
inline constexpr int deckHeight = 388;
inline constexpr int statusHeight = 24;
inline constexpr double smallestScale = 0.8;
inline constexpr double largestScale = 2.0;
} // namespace design

int designHeight(bool expanded) noexcept;

// What a host may do to the window's size: the design size scaled by 0.8 up to 2.0 (heights
// rounded down), at the design size's aspect ratio (width / height).
struct EditorSizeLimits
{
    int minimumWidth = 0;
    int minimumHeight = 0;
    int maximumWidth = 0;
    int maximumHeight = 0;
    double aspectRatio = 1.0;
};
EditorSizeLimits editorSizeLimits(bool expanded) noexcept;

// The window's size at a scale (window width / design width), each side rounded.
juce::Point<int> editorSizeAtScale(double scale, bool expanded) noexcept;

// Where the blocks go in design units for a design height: the header takes the top 46 and the
// status strip the bottom 24 (each no more than is left), the deck (when expanded) up to 388 above
// the strip, the hero the rest. The expand tab overlaps the hero's lower edge at its left.
struct EditorBlocks
{
    juce::Rectangle<int> header;
    juce::Rectangle<int> hero;
    juce::Rectangle<int> deck; // empty when collapsed
    juce::Rectangle<int> status;
    juce::Rectangle<int> expandTab;
};
EditorBlocks layoutEditorBlocks(int designHeight, bool expanded) noexcept;

// What the editor does with a key: Ctrl+Z undoes, Ctrl+Shift+Z, Ctrl+Y and Ctrl+Shift+Y redo (Alt
// is not looked at), Tab hands the hover help to the keyboard focus.
enum class EditorKeyAction
{
    none,
    undo,
    redo,
    helpFollowsFocus,
};
EditorKeyAction editorKeyAction(const juce::KeyPress& key) noexcept;

// The hover help for a component: the first non-empty "helpText" from the target up to (not
// including) the editor; empty for no target, a target outside the editor (a pop-up menu, an
// alert window, another window) or one that is not showing.
juce::String findHelpText(const juce::Component& editor, const juce::Component* target);

// The component whose help the pointer finds: the one under it (underPointer, as JUCE found it for
// the pointer's events), unless a HoverHelpArea of the editor that shows something at the
// pointer is drawn over that one; then the area. Takes no part outside the editor: underPointer
// comes back unchanged when it is not inside it.
juce::Component* findHelpTarget(const juce::Component& editor, juce::Component* underPointer,
                                juce::Point<float> screenPosition);
} // namespace quill

// The plug-in window. All blocks live in one content component laid out at the design size
// (1100 x 504, or 1100 x 892 with the control deck open) and scaled as a whole to the window, so
// every block draws and hit-tests in design units. The deck's state is kept in the processor's
// state tree ("editorExpanded"), so a reopened editor and a reloaded project come back as left.
// A 50 ms timer carries the engine's analysis to the header and the status strip, refreshes the
// open deck and follows the hover help; Ctrl+Z and Ctrl+Y undo and redo. A help too long for the
// strip's line shows whole in a panel risen from the strip once the pointer (or the keyboard
// focus) has rested on it for the preset library's tooltip delay.
//
// Message thread only. The host may close it at any moment and open another on the same processor
// as often as it likes.
class QuillstreamEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit QuillstreamEditor(QuillstreamProcessor& processor);
    // Stops the timer and the hover relays first, so that nothing reaches a block being torn
    // down; then the blocks go in reverse order and the drawing window last.
    ~QuillstreamEditor() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // Opens or closes the control deck, as the expand tab does: the window keeps its width and
    // changes its height once, and the state remembers it ("editorExpanded"). Nothing when it is
    // already so.
    void setExpanded(bool shouldExpand);
    // Shows the large drawing window inside the editor, made on first use, as the deck's pop-out
    // does.
    void openCanvasWindow();
    // Whether the hover help follows the keyboard focus (after Tab) rather than the pointer, until
    // the pointer moves or a button is held.
    bool isHelpFollowingFocus() const noexcept { return helpFollowsFocus; }

private:
    // Tests run the timer's tick themselves.
    friend struct QuillstreamEditorTestAccess;

    void timerCallback() override;

    // The bevelled frame with its inner shadow, over the whole window.
    void drawFrame(juce::Graphics& g) const;
    // The tab's state and text and the deck's visibility, as `expanded` says.
    void showExpandedState();
    void applySizeLimits();
    void relayHoveredStep(int step);
    // Shows the whole help in the panel (hides it for an empty text), clear of the target or the
    // pointer.
    void showWholeHelp(const juce::String& help, const juce::Component* target,
                       juce::Point<float> pointer);
    // Undo or redo from the keyboard; false, leaving the key to the host, when that history had
    // nothing to step to and still has not after the open edits were finished.
    bool stepThroughHistory(bool forward);

    std::unique_ptr<quill::CanvasWindow> canvasWindow; // made on first use, a child of content
    QuillstreamProcessor& processor;
    quill::QuillLookAndFeel editorLookAndFeel;
    juce::Component content;
    quill::HeaderBar header;
    quill::HeroPanel hero;
    quill::ControlDeck deck;
    quill::StatusStrip status;
    quill::ExpandTab expandTab;
    std::array<quill::PixelCache, 4> frameStrips; // the frame: top, bottom, left, right
    quill::HelpPanel helpPanel;
    quill::HelpRest helpRest;
    bool expanded = false;
    bool helpFollowsFocus = false; // after Tab, until the pointer moves or a button is held
    juce::Point<float> lastMousePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuillstreamEditor)
};
