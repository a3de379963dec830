// Undo and redo in the editor on the display, from every key and button that asks for them, while
// the wheel still holds an edit open: the depth scaling of a run on a canvas (committed when the
// wheel rests) and the MORPH bar's wheel gesture. Each is finished as a step of its own first, so
// a quick Ctrl+Z takes back just that edit and a quick Ctrl+Y never throws it away.

#include "canvas/CanvasWindow.h"
#include "look/Clock.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/editor/EditorOnScreen.h"
#include "tests/editor/EditorParts.h"

#include <array>
#include <functional>

namespace
{
using Cells = std::array<float, drawingCellCount>;

constexpr float x11Notch = 50.0f / 256.0f; // one notch of a stepped wheel, as X11 reports it

// The ways to ask for undo and redo, each as the user reaches it.
struct HistoryPath
{
    const char* name;
    std::function<void()> undo, redo;
};

// The first cell where two drawings differ, when they do.
testing::AssertionResult sameCells(const Cells& shown, const Cells& expected)
{
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != expected[i])
            return testing::AssertionFailure()
                   << "cell " << i << " is " << shown[i] << ", not " << expected[i];
    return testing::AssertionSuccess();
}

class UndoFinishesOpenEditsOnScreen : public EditorOnScreen
{
protected:
    void SetUp() override
    {
        EditorOnScreen::SetUp();
        if (HasFatalFailure())
            return;
        editor->setExpanded(true);
        ASSERT_TRUE(quill::testing::pumpUntil([this] { return editor->getHeight() == 892; }));
    }

    PaintCanvas& deckCanvas() { return editorParts::deck(*editor).canvas; }

    quill::CanvasWindow& openWindow()
    {
        editor->openCanvasWindow();
        auto* window = editorParts::canvasWindow(*editor);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(quill::testing::pumpUntil([window] { return window->isShowing(); }));
        return *window;
    }

    bool key(int code, juce::ModifierKeys mods)
    {
        return quill::testing::keyThroughPeer(*editor, juce::KeyPress(code, mods, 0));
    }

    std::vector<HistoryPath> paths(PaintCanvas& canvas, quill::CanvasWindow* window)
    {
        const auto ctrl = juce::ModifierKeys::commandModifier;
        auto& header = editorParts::header(*editor);
        std::vector<HistoryPath> all{
            {"Ctrl+Z and Ctrl+Y", [this, ctrl] { EXPECT_TRUE(key('z', ctrl)); },
             [this, ctrl] { EXPECT_TRUE(key('y', ctrl)); }},
            // A click on the arrows as the keyboard gives it: the pointer stays over the canvas.
            {"the header's arrows", [&header] { editorParts::undo(header).onClick(); },
             [&header] { editorParts::redo(header).onClick(); }},
            {"the EDIT menu", [&canvas] { canvas.applyEditMenuResult(quill::editMenu::undoItem); },
             [&canvas] { canvas.applyEditMenuResult(quill::editMenu::redoItem); }},
        };
        if (window != nullptr)
            all.push_back({"the drawing window's UNDO and REDO",
                           [window] { quill::testing::buttonOf(*window, "UNDO")->onClick(); },
                           [window] { quill::testing::buttonOf(*window, "REDO")->onClick(); }});
        return all;
    }

    Cells cells() const
    {
        Cells now{};
        for (int i = 0; i < drawingCellCount; ++i)
            now[static_cast<size_t>(i)] = processor.getPaintCell(i);
        return now;
    }

    // A drawing edit as one step: a RUSH run of 0.5 over a quarter of the cycle from its first
    // quarter on, and with `withDrag` a DRAG run of -0.5 in its last quarter.
    void drawStep(bool withDrag)
    {
        draw(processor,
             [withDrag](std::size_t i)
             {
                 if (i >= 192 && i < 384)
                     return 0.5f;
                 return withDrag && i >= 576 ? -0.5f : 0.0f;
             });
        processor.writeDrawingToState();
    }

    // Turns the wheel over the RUSH run of `canvas`: the scaling writes the cells at once and
    // waits for the wheel to rest before it becomes a step.
    void scaleTheRush(PaintCanvas& canvas, int notches)
    {
        const auto plot = canvas.plotBounds();
        const auto over = editor->getLocalPoint(
            &canvas, juce::Point<float>{plot.getX() + plot.getWidth() * 0.375f,
                                        plot.getY() + plot.getHeight() * 0.25f});
        for (int k = 0; k < std::abs(notches); ++k)
            quill::testing::wheelAt(*editor, over.roundToInt(), notches > 0 ? x11Notch : -x11Notch);
    }

    void turnMorph(PaintCanvas& canvas, int notches)
    {
        auto& bar = canvaswidgets::morphBar(canvas);
        const auto centre = editor->getLocalPoint(&bar, bar.getLocalBounds().getCentre());
        for (int k = 0; k < std::abs(notches); ++k)
            quill::testing::wheelAt(*editor, centre, notches > 0 ? x11Notch : -x11Notch);
        EXPECT_TRUE(bar.isWheelGestureOpen());
    }

    float amount() const { return processor.apvts.getParameter(paramIds::amount)->getValue(); }

    // The wheel never rests while the clock stands still.
    quill::SteppedClock clock;
};
} // namespace

TEST_F(UndoFinishesOpenEditsOnScreen, AWheelScalingOfTheDrawingIsAStepOfItsOwn)
{
    auto check = [this](PaintCanvas& canvas, const HistoryPath& path)
    {
        SCOPED_TRACE(path.name);
        drawStep(false);
        drawStep(true);
        const auto drawn = cells();

        // Undo takes back the scaling alone; redo brings it back.
        scaleTheRush(canvas, 3);
        const auto scaled = cells();
        ASSERT_GT(scaled[300], 0.55f);
        path.undo();
        EXPECT_TRUE(sameCells(cells(), drawn));
        path.redo();
        EXPECT_TRUE(sameCells(cells(), scaled));

        // A scaling made with a step waiting to be redone is a new edit: redo has nothing left.
        path.undo();
        ASSERT_TRUE(sameCells(cells(), drawn));
        scaleTheRush(canvas, -3);
        const auto lowered = cells();
        ASSERT_LT(lowered[300], 0.45f);
        path.redo();
        EXPECT_TRUE(sameCells(cells(), lowered));
        EXPECT_TRUE(processor.redoStack.empty());
        path.undo();
        EXPECT_TRUE(sameCells(cells(), drawn));
    };

    for (const auto& path : paths(deckCanvas(), nullptr))
        check(deckCanvas(), path);

    // On the large window's canvas, from its own buttons and from the keys.
    auto& window = openWindow();
    for (const auto& path : paths(window.canvas, &window))
        if (juce::String(path.name) != "the header's arrows")
            check(window.canvas, path);
}

TEST_F(UndoFinishesOpenEditsOnScreen, AWheelTurnOfMorphIsAStepOfItsOwnAndItsGestureEndsFirst)
{
    // What the host hears of MORPH's gestures.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override {}
        void parameterGestureChanged(int, bool starting) override
        {
            (starting ? begun : ended) += 1;
        }
        int begun = 0, ended = 0;
    } gestures;
    auto* morph = processor.apvts.getParameter(paramIds::amount);
    morph->addListener(&gestures);

    for (const auto& path : paths(deckCanvas(), nullptr))
    {
        SCOPED_TRACE(path.name);
        processor.setParameterValue(paramIds::amount, 0.3f);
        processor.setParameterValue(paramIds::amount, 0.6f);
        const float drawn = amount();

        turnMorph(deckCanvas(), -3);
        const float turned = amount();
        ASSERT_LT(turned, drawn);
        path.undo();
        EXPECT_FALSE(canvaswidgets::morphBar(deckCanvas()).isWheelGestureOpen());
        EXPECT_EQ(gestures.begun, gestures.ended);
        EXPECT_EQ(amount(), drawn);
        path.redo();
        EXPECT_EQ(amount(), turned);

        path.undo();
        ASSERT_EQ(amount(), drawn);
        turnMorph(deckCanvas(), 2);
        const float raised = amount();
        path.redo();
        EXPECT_EQ(gestures.begun, gestures.ended);
        EXPECT_EQ(amount(), raised);
        EXPECT_TRUE(processor.redoStack.empty());
    }
    morph->removeListener(&gestures);
}
