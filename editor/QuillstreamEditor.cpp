#include "editor/QuillstreamEditor.h"

#include "look/Clock.h"
#include "look/ComponentProperties.h"
#include "look/HoverHelpArea.h"
#include "look/Palette.h"
#include "presets/PresetBrowser.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quill
{
namespace
{
constexpr int timerIntervalMs = 50;
const juce::Rectangle<int> expandTabSize{16, 0, 150, 26};
constexpr int expandTabAboveHeroBottom = 34;
constexpr int pointerSpot = 24; // around the pointer: what the whole help keeps clear of

// Where JUCE's main pointer is on the screen. Without a display (a test run outside a virtual
// one) there is no pointer, and asking the window system would dereference its missing
// connection.
juce::Point<float> pointerPosition()
{
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getDisplays().getPrimaryDisplay() == nullptr)
        return {};
    return desktop.getMainMouseSource().getScreenPosition();
}

// The largest rectangle of whole pixels inside `area`.
juce::Rectangle<int> wholePixelsWithin(juce::Rectangle<float> area)
{
    const int left = static_cast<int>(std::ceil(area.getX()));
    const int top = static_cast<int>(std::ceil(area.getY()));
    const int right = static_cast<int>(std::floor(area.getRight()));
    const int bottom = static_cast<int>(std::floor(area.getBottom()));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Whether `a` is painted over `b` where they overlap: a's branch comes later among the children of
// their nearest common parent, or a lies inside b.
bool paintsOver(const juce::Component& a, const juce::Component& b)
{
    if (b.isParentOf(&a))
        return true;
    if (a.isParentOf(&b))
        return false;
    // The children of the nearest common parent that hold a and b.
    const juce::Component* branchOfA = &a;
    while (branchOfA->getParentComponent() != nullptr &&
           !branchOfA->getParentComponent()->isParentOf(&b))
        branchOfA = branchOfA->getParentComponent();
    const auto* common = branchOfA->getParentComponent();
    if (common == nullptr)
        return false;
    const juce::Component* branchOfB = &b;
    while (branchOfB->getParentComponent() != common)
        branchOfB = branchOfB->getParentComponent();
    return common->getIndexOfChildComponent(branchOfA) >
           common->getIndexOfChildComponent(branchOfB);
}

// The visible hover help areas under `parent` that show something at the screen position.
void collectHelpAreas(const juce::Component& parent, juce::Point<float> screenPosition,
                      std::vector<juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible())
            continue;
        if (const auto* area = dynamic_cast<const quill::HoverHelpArea*>(child))
            if (area->showsHelpAt(child->getLocalPoint(nullptr, screenPosition)))
                found.push_back(child);
        collectHelpAreas(*child, screenPosition, found);
    }
}
} // namespace

int designHeight(bool expanded) noexcept
{
    return expanded ? design::expandedHeight : design::collapsedHeight;
}

EditorSizeLimits editorSizeLimits(bool expanded) noexcept
{
    const int height = designHeight(expanded);
    const auto scaled = [](int size, double scale)
    { return static_cast<int>(std::floor(static_cast<double>(size) * scale)); };
    return {scaled(design::width, design::smallestScale), scaled(height, design::smallestScale),
            scaled(design::width, design::largestScale), scaled(height, design::largestScale),
            static_cast<double>(design::width) / static_cast<double>(height)};
}

juce::Point<int> editorSizeAtScale(double scale, bool expanded) noexcept
{
    return {juce::roundToInt(static_cast<double>(design::width) * scale),
            juce::roundToInt(static_cast<double>(designHeight(expanded)) * scale)};
}

EditorBlocks layoutEditorBlocks(int height, bool expanded) noexcept
{
    EditorBlocks blocks;
    int free = std::max(height, 0);
    const int headerHeight = std::min(free, design::headerHeight);
    free -= headerHeight;
    const int statusHeight = std::min(free, design::statusHeight);
    free -= statusHeight;
    blocks.header = {0, 0, design::width, headerHeight};
    blocks.status = {0, height - statusHeight, design::width, statusHeight};
    if (expanded)
    {
        const int deckHeight = std::min(free, design::deckHeight);
        blocks.deck = {0, headerHeight + free - deckHeight, design::width, deckHeight};
        free -= deckHeight;
    }
    blocks.hero = {0, headerHeight, design::width, free};
    blocks.expandTab = expandTabSize.withY(blocks.hero.getBottom() - expandTabAboveHeroBottom);
    return blocks;
}

EditorKeyAction editorKeyAction(const juce::KeyPress& key) noexcept
{
    const auto modifiers = key.getModifiers();
    const int code = key.getKeyCode();
    if (modifiers.isCommandDown())
    {
        if (code == 'Z' || code == 'z')
            return modifiers.isShiftDown() ? EditorKeyAction::redo : EditorKeyAction::undo;
        if (code == 'Y' || code == 'y')
            return EditorKeyAction::redo;
    }
    if (code == juce::KeyPress::tabKey)
        return EditorKeyAction::helpFollowsFocus;
    return EditorKeyAction::none;
}

juce::Component* findHelpTarget(const juce::Component& editor, juce::Component* underPointer,
                                juce::Point<float> screenPosition)
{
    if (underPointer == nullptr || !editor.isParentOf(underPointer))
        return underPointer;
    std::vector<juce::Component*> areas;
    collectHelpAreas(editor, screenPosition, areas);
    auto* target = underPointer;
    for (auto* area : areas)
        if (area->isShowing() && paintsOver(*area, *target))
            target = area;
    return target;
}

juce::String findHelpText(const juce::Component& editor, const juce::Component* target)
{
    if (target == nullptr || !editor.isParentOf(target) || !target->isShowing())
        return {};

    for (auto* c = target; c != nullptr && c != &editor; c = c->getParentComponent())
    {
        const auto text = c->getProperties()[properties::helpText].toString();
        if (text.isNotEmpty())
            return text;
    }
    return {};
}
} // namespace quill

//==================================================================================================
QuillstreamEditor::QuillstreamEditor(QuillstreamProcessor& processorToUse)
    : juce::AudioProcessorEditor(processorToUse), processor(processorToUse), header(processorToUse),
      hero(processorToUse), deck(processorToUse), helpRest(quill::PresetBrowser::tooltipDelayMs)
{
    addAndMakeVisible(content);

    header.onPresetChanged = [this] { deck.canvas.repaint(); };
    header.onHistoryChanged = [this] { deck.canvas.repaint(); };
    deck.canvas.onHoveredStepChanged = [this](int step) { relayHoveredStep(step); };
    deck.onOpenLarge = [this] { openCanvasWindow(); };

    content.addAndMakeVisible(header);
    content.addAndMakeVisible(hero);
    content.addAndMakeVisible(deck);
    content.addAndMakeVisible(status);

    // The tab flips its own toggle state before onClick runs.
    expandTab.onClick = [this] { setExpanded(expandTab.getToggleState()); };
    expandTab.getProperties().set(quill::properties::helpText,
                                  "Edit motion: show or hide the motion, pitch and timing "
                                  "controls beneath the arc.");
    content.addAndMakeVisible(expandTab);
    content.addChildComponent(helpPanel);

    setLookAndFeel(&editorLookAndFeel);
    // Every pixel is painted, by the blocks or by the background around them: what the host's
    // window holds the editor in needs no painting under it (JUCE's VST3 wrapper would fill it
    // black under every repaint).
    setOpaque(true);
    setWantsKeyboardFocus(true);
    setResizable(true, true);

    expanded = static_cast<bool>(processor.getEditorSetting(editorExpandedKey, false));
    showExpandedState();

    // Limits and ratio first, then one resize: a new editor always opens at scale 1.
    applySizeLimits();
    const auto size = quill::editorSizeAtScale(1.0, expanded);
    setSize(size.x, size.y);

    status.update(deck.canvas.getAnalysisSnapshot());
    header.update(readAnalysisSnapshot(processor.engine));
    lastMousePosition = quill::pointerPosition();
    startTimer(quill::timerIntervalMs);
}

QuillstreamEditor::~QuillstreamEditor()
{
    stopTimer();
    deck.canvas.onHoveredStepChanged = nullptr;
    if (canvasWindow != nullptr)
        canvasWindow->canvas.onHoveredStepChanged = nullptr;
    setLookAndFeel(nullptr);
}

void QuillstreamEditor::showExpandedState()
{
    expandTab.setToggleState(expanded, juce::dontSendNotification);
    expandTab.setButtonText(expanded ? "CLOSE EDITOR" : "EDIT MOTION");
    deck.setVisible(expanded);
}

void QuillstreamEditor::applySizeLimits()
{
    // The constrainer's own setters: the editor's setResizeLimits would resize the window at
    // once under the old aspect ratio, and a host would see that size before the real one.
    const auto limits = quill::editorSizeLimits(expanded);
    auto* sizeConstrainer = getConstrainer();
    sizeConstrainer->setSizeLimits(limits.minimumWidth, limits.minimumHeight, limits.maximumWidth,
                                   limits.maximumHeight);
    sizeConstrainer->setFixedAspectRatio(limits.aspectRatio);
}

void QuillstreamEditor::setExpanded(bool shouldExpand)
{
    if (shouldExpand == expanded)
        return;

    const double scale =
        static_cast<double>(getWidth()) / static_cast<double>(quill::design::width);
    expanded = shouldExpand;
    showExpandedState();
    processor.setEditorSetting(editorExpandedKey, expanded);
    applySizeLimits();
    // Same width and scale; only the height follows the deck.
    const auto size = quill::editorSizeAtScale(scale, expanded);
    setSize(size.x, size.y);
}

void QuillstreamEditor::openCanvasWindow()
{
    if (canvasWindow == nullptr)
    {
        canvasWindow = std::make_unique<quill::CanvasWindow>(processor);
        canvasWindow->canvas.onHoveredStepChanged = [this](int step) { relayHoveredStep(step); };
        content.addChildComponent(*canvasWindow);
    }
    canvasWindow->placeWithin(content.getLocalBounds());
    canvasWindow->setVisible(true);
    canvasWindow->toFront(true);
}

void QuillstreamEditor::relayHoveredStep(int step)
{
    hero.fieldArc.setHoverIndex(step);
}

void QuillstreamEditor::showWholeHelp(const juce::String& help, const juce::Component* target,
                                      juce::Point<float> pointer)
{
    if (help.isEmpty())
    {
        if (helpPanel.isVisible())
            helpPanel.hideHelp();
        return;
    }
    // Where it already shows, it stays while the pointer drifts.
    if (helpPanel.isVisible() && helpPanel.getHelp() == help)
        return;

    const auto keepClear =
        helpFollowsFocus && target != nullptr
            ? content.getLocalArea(target, target->getLocalBounds())
            : juce::Rectangle<int>(quill::pointerSpot, quill::pointerSpot)
                  .withCentre(content.getLocalPoint(nullptr, pointer).roundToInt());
    const auto column = status.messageTextColumn() + status.getX();
    helpPanel.showHelp(help, quill::layoutHelpPanel(help, quill::StatusStrip::labelFont(),
                                                    status.getBounds(), column, keepClear,
                                                    content.getLocalBounds()));
    helpPanel.toFront(false);
}

void QuillstreamEditor::resized()
{
    helpPanel.hideHelp(); // laid out again at the next tick
    const int height = quill::designHeight(expanded);
    content.setBounds(0, 0, quill::design::width, height);
    content.setTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(quill::design::width),
        static_cast<float>(getHeight()) / static_cast<float>(height)));

    const auto blocks = quill::layoutEditorBlocks(height, expanded);
    header.setBounds(blocks.header);
    status.setBounds(blocks.status);
    if (expanded)
        deck.setBounds(blocks.deck);
    hero.setBounds(blocks.hero);
    expandTab.setBounds(blocks.expandTab);
    expandTab.toFront(false);

    if (canvasWindow != nullptr && canvasWindow->isVisible())
    {
        canvasWindow->placeWithin(content.getLocalBounds());
        canvasWindow->toFront(false);
    }

    // An open preset browser stays above everything else, the drawing window included.
    std::vector<juce::Component*> browsers;
    for (auto* child : content.getChildren())
        if (dynamic_cast<quill::PresetBrowser*>(child) != nullptr && child->isVisible())
            browsers.push_back(child);
    for (auto* browser : browsers)
        browser->toFront(false);
}

void QuillstreamEditor::paint(juce::Graphics& g)
{
    // The header, the strip, the deck and the hero with its backdrop each paint every pixel of
    // their own, but where their edges fall between pixels: the background is filled only around
    // their insides, which is most of the window.
    const juce::Graphics::ScopedSaveState saved(g);
    const auto toWindow = content.getTransform().translated(content.getPosition().toFloat());
    for (const juce::Component* block :
         std::initializer_list<const juce::Component*>{&header, &hero, &deck, &status})
        if (block->isVisible() && (block != &hero || hero.isOpaque()))
            g.excludeClipRegion(
                quill::wholePixelsWithin(block->getBounds().toFloat().transformedBy(toWindow))
                    .reduced(1));
    g.fillAll(quill::palette::background);
}

void QuillstreamEditor::paintOverChildren(juce::Graphics& g)
{
    // The frame lies in a band along the window's edges: kept in device pixels as four strips,
    // copied where a repaint reaches them (most repaints lie inside and reach none).
    const int w = getWidth();
    const int h = getHeight();
    const float device = quill::PixelCache::deviceScale(g);
    const float s =
        std::max(static_cast<float>(w) / static_cast<float>(quill::design::width), 1.0f);
    const float band = std::ceil(10.0f * s * device + 2.0f) / device;
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    const std::array<juce::Rectangle<float>, 4> strips{
        juce::Rectangle<float>(0.0f, 0.0f, fw, band),
        juce::Rectangle<float>(0.0f, fh - band, fw, band),
        juce::Rectangle<float>(0.0f, band, band, fh - 2.0f * band),
        juce::Rectangle<float>(fw - band, band, band, fh - 2.0f * band)};
    for (size_t i = 0; i < strips.size(); ++i)
    {
        const auto strip = strips[i].getIntersection(getLocalBounds().toFloat());
        if (strip.isEmpty() || !g.clipRegionIntersects(strip.getSmallestIntegerContainer()))
            continue;
        frameStrips[i].paint(g, strip, [this](juce::Graphics& into) { drawFrame(into); });
    }
}

void QuillstreamEditor::drawFrame(juce::Graphics& g) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = std::max(w / static_cast<float>(quill::design::width), 1.0f);
    const juce::Rectangle<float> frame(s / 2.0f, s / 2.0f, std::max(w - s, 0.0f),
                                       std::max(h - s, 0.0f));

    // Five inner shadow rings, fading inwards.
    constexpr std::array<juce::uint8, 5> ringAlphas{87, 71, 55, 39, 23};
    for (size_t i = 0; i < ringAlphas.size(); ++i)
    {
        const float inset = (1.5f + 1.6f * static_cast<float>(i)) * s;
        const juce::Rectangle<float> ring(frame.getX() + inset, frame.getY() + inset,
                                          std::max(frame.getWidth() - 2.0f * inset, 0.0f),
                                          std::max(frame.getHeight() - 2.0f * inset, 0.0f));
        g.setColour(juce::Colours::black.withAlpha(ringAlphas[i]));
        g.drawRoundedRectangle(ring, std::max(8.0f * s - inset, 1.0f), 1.7f * s);
    }

    // The bevelled border: lit at the top left, sinking into the background at the bottom right.
    juce::ColourGradient rim(quill::palette::frost.withAlpha(juce::uint8(140)), frame.getTopLeft(),
                             quill::palette::background, frame.getBottomRight(), false);
    rim.addColour(0.45, quill::palette::rimShadow.withAlpha(juce::uint8(102)));
    g.setGradientFill(rim);
    g.drawRoundedRectangle(frame, 8.0f * s, 1.6f * s);
}

void QuillstreamEditor::timerCallback()
{
    const auto snapshot = readAnalysisSnapshot(processor.engine);
    if (expanded)
        deck.refresh();

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto position = quill::pointerPosition();
    if (position != lastMousePosition || mouse.getCurrentModifiers().isAnyMouseButtonDown())
        helpFollowsFocus = false;
    lastMousePosition = position;

    const auto* target =
        helpFollowsFocus ? juce::Component::getCurrentlyFocusedComponent()
                         : quill::findHelpTarget(*this, mouse.getComponentUnderMouse(), position);
    const auto help = quill::findHelpText(*this, target);
    status.setHelpText(help);
    // The strip shows the limits carried to the snapshot's tempo; the header takes the snapshot
    // as the engine published it.
    status.update(deck.canvas.getAnalysisSnapshot());
    header.update(snapshot);

    // The whole of a help the strip cuts, once it has rested.
    const bool rested =
        helpRest.update(help, position, mouse.getCurrentModifiers().isAnyMouseButtonDown(),
                        quill::Clock::milliseconds());
    showWholeHelp(rested && status.isHelpCut() ? help : juce::String(), target, position);
}

bool QuillstreamEditor::keyPressed(const juce::KeyPress& key)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
        return false;

    switch (quill::editorKeyAction(key))
    {
    case quill::EditorKeyAction::undo:
        return stepThroughHistory(false);
    case quill::EditorKeyAction::redo:
        return stepThroughHistory(true);
    case quill::EditorKeyAction::helpFollowsFocus:
        // Not used, so that JUCE still moves the focus on.
        helpFollowsFocus = true;
        lastMousePosition = quill::pointerPosition();
        return false;
    case quill::EditorKeyAction::none:
        break;
    }
    return false;
}

bool QuillstreamEditor::stepThroughHistory(bool forward)
{
    // The processor finishes the edits still open first (a wheel burst), which may give undo a
    // step or take redo's away. The key is the host's only when there was nothing to step to
    // before and after.
    const bool hadStep = forward ? processor.canRedo() : processor.canUndo();
    if (!(forward ? processor.redo() : processor.undo()) && !hadStep)
        return false;

    deck.canvas.repaint();
    header.update(readAnalysisSnapshot(processor.engine));
    return true;
}
