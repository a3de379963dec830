// The editor on the virtual display: hover help under a pointer fed through the window's peer,
// the step hovered on the deck's canvas lit on the hero's arc, the keyboard focus, keys while a
// modal window is open, and teardown with windows open.

#include "editor/QuillstreamEditor.h"

#include "editor/ProductMenu.h"
#include "hero/HeroTempo.h"
#include "look/Clock.h"
#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "presets/PresetBrowser.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/deck/DeckParts.h"
#include "tests/editor/EditorOnScreen.h"
#include "tests/editor/EditorParts.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PanelTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace
{
using Access = QuillstreamEditorTestAccess;
using quill::testing::modalCount;
using quill::testing::pumpUntil;

bool anAlertWindowShows()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)) != nullptr)
            return true;
    return false;
}

// A component with help and a child without, for the help walk.
struct HelpPanel : juce::Component
{
    HelpPanel()
    {
        getProperties().set(quill::properties::helpText, "Panel help");
        addAndMakeVisible(child);
    }
    void resized() override { child.setBounds(getLocalBounds().reduced(10)); }
    juce::Component child;
};

class QuillstreamEditorOnScreen : public EditorOnScreen
{
};
} // namespace

TEST_F(QuillstreamEditorOnScreen, HoverHelpFollowsThePointer)
{
    HelpPanel panel;
    editorParts::content(*editor).addAndMakeVisible(panel);
    panel.setBounds(700, 380, 120, 60);

    const auto tabHelp =
        editorParts::expandTab(*editor).getProperties()[quill::properties::helpText].toString();
    const auto brandHelp = editorParts::brand(editorParts::header(*editor))
                               .getProperties()[quill::properties::helpText]
                               .toString();
    struct Case
    {
        juce::Point<int> at;
        juce::String help;
    };
    const Case cases[] = {
        {{90, 459}, tabHelp},
        {{60, 20}, brandHelp},
        {{760, 410}, "Panel help"}, // a child without help inside a panel with help
        {{550, 200}, quill::FieldArc::helpTextFor(quill::FieldArc::Grip::none)},
        {{600, 492}, {}}, // the status strip lets the pointer through to the content
        {{300, 20}, {}},  // the header's empty middle
    };
    for (const auto& c : cases)
    {
        pointerTo(c.at);
        EXPECT_EQ(helpAfterTick(), c.help) << c.at.toString();
    }
    // Without help, the strip shows the field status.
    EXPECT_TRUE(shownMessage().startsWith("Field ")) << shownMessage();

    // At twice the size the same blocks lie under twice the coordinates.
    editor->setSize(2200, 1008);
    pointerTo({180, 918});
    EXPECT_EQ(helpAfterTick(), tabHelp);
    editorParts::content(*editor).removeChildComponent(&panel);
}

TEST_F(QuillstreamEditorOnScreen, FindsNoHelpForHiddenOrForeignComponents)
{
    HelpPanel panel;
    editorParts::content(*editor).addAndMakeVisible(panel);
    panel.setBounds(700, 380, 120, 60);
    EXPECT_EQ(quill::findHelpText(*editor, &panel.child), "Panel help");
    EXPECT_EQ(quill::findHelpText(*editor, nullptr), "");
    EXPECT_EQ(quill::findHelpText(*editor, editor.get()), "");

    panel.setVisible(false);
    EXPECT_EQ(quill::findHelpText(*editor, &panel.child), "");
    panel.setVisible(true);

    // Another window, though it carries help of its own.
    HelpPanel elsewhere;
    elsewhere.setBounds(1300, 100, 120, 60);
    elsewhere.addToDesktop(0);
    elsewhere.setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return elsewhere.isShowing(); }));
    EXPECT_EQ(quill::findHelpText(*editor, &elsewhere.child), "");
    pointerTo({60, 30}, &elsewhere);
    EXPECT_EQ(helpAfterTick(), "");
    elsewhere.removeFromDesktop();
    editorParts::content(*editor).removeChildComponent(&panel);
}

TEST_F(QuillstreamEditorOnScreen, TabHandsTheHelpToTheFocusAndThePointerTakesItBack)
{
    pointerTo({600, 492}); // over the strip: no help
    ASSERT_EQ(helpAfterTick(), "");

    auto& tab = editorParts::expandTab(*editor);
    ASSERT_TRUE(focus(tab));
    pressThroughPeer(juce::KeyPress(juce::KeyPress::tabKey));
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE(focused, nullptr);
    ASSERT_NE(focused, &tab);
    const auto focusHelp = quill::findHelpText(*editor, focused);
    ASSERT_NE(focusHelp, "") << focused->getName();
    EXPECT_EQ(helpAfterTick(), focusHelp);
    EXPECT_EQ(helpAfterTick(), focusHelp); // the pointer has not moved

    pointerTo({601, 492}); // the smallest move
    EXPECT_EQ(helpAfterTick(), "");

    EXPECT_FALSE(editor->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(helpAfterTick(), focusHelp);
    // A button held down, the pointer still.
    pointerTo({601, 492}, nullptr, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(helpAfterTick(), "");
    pointerTo({601, 492});
}

TEST_F(QuillstreamEditorOnScreen, KeysReachTheEditorFromAFocusedControl)
{
    processor.setParameterValue(paramIds::amount, 0.3f);
    processor.setParameterValue(paramIds::amount, 0.6f);
    ASSERT_TRUE(focus(editorParts::expandTab(*editor)));

    const juce::KeyPress ctrlZ('z', juce::ModifierKeys::commandModifier, 0);
    EXPECT_TRUE(pressThroughPeer(ctrlZ));
    EXPECT_NEAR(processor.amountValue->load(), 0.3f, 1e-4);
    EXPECT_TRUE(pressThroughPeer(juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_NEAR(processor.amountValue->load(), 0.6f, 1e-4);
}

TEST_F(QuillstreamEditorOnScreen, LeavesCtrlZAloneWhileAboutIsOpen)
{
    processor.setParameterValue(paramIds::amount, 0.3f);
    processor.setParameterValue(paramIds::amount, 0.6f);
    const auto undoSteps = processor.undoStack.size();

    auto& header = editorParts::header(*editor);
    (header.getProductMenu())
        .handleMenuResult(quill::ProductMenu::aboutItem, editorParts::brand(header));
    ASSERT_TRUE(pumpUntil(anAlertWindowShows));

    EXPECT_FALSE(editor->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(processor.undoStack.size(), undoSteps);
    EXPECT_NEAR(processor.amountValue->load(), 0.6f, 1e-4);
}

TEST_F(QuillstreamEditorOnScreen, ShowsNoHelpOverAPopupMenu)
{
    pointerTo({90, 459});
    ASSERT_NE(helpAfterTick(), "");

    // Nothing is pumped while the menu is needed: a process that loses the focus closes it.
    editorParts::brand(editorParts::header(*editor)).onClick();
    ASSERT_EQ(modalCount(), 1);
    auto* menuWindow = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(menuWindow, nullptr);
    pointerTo(menuWindow->getLocalBounds().getCentre(), menuWindow);
    EXPECT_EQ(helpAfterTick(), "");
    EXPECT_TRUE(shownMessage().startsWith("Field ")) << shownMessage();
}

TEST_F(QuillstreamEditorOnScreen, DiesWithTheDrawingWindowAboutAndTheMenuOpen)
{
    editor->setExpanded(true);
    editor->openCanvasWindow();
    auto& header = editorParts::header(*editor);
    (header.getProductMenu())
        .handleMenuResult(quill::ProductMenu::aboutItem, editorParts::brand(header));
    ASSERT_TRUE(pumpUntil(anAlertWindowShows));
    editorParts::brand(header).onClick();
    ASSERT_GE(modalCount(), 1);

    editorParts::deck(*editor).canvas.setHoveredStep(3);
    editor.reset();
    EXPECT_TRUE(pumpUntil(nothingLeftOnScreen));
    // The processor's state outlives the editor.
    EXPECT_TRUE(static_cast<bool>(processor.apvts.state[editorExpandedKey]));
}

TEST_F(QuillstreamEditorOnScreen, AStepHoveredOnTheDecksCanvasLightsItsMarkOnTheArc)
{
    // Sixteen steps: eight of RUSH, then eight of DRAG, so the arc draws two marks.
    quill::testing::playMotion(playing, {},
                               [](std::size_t cell) { return cell / 48 < 8 ? 0.5f : -0.5f; });
    std::vector<double> rates(768);
    rates.resize(static_cast<std::size_t>(processor.copyWarpSteps(rates.data(), nullptr, 768)));
    ASSERT_EQ(rates.size(), 16u);

    editor->setExpanded(true);
    ASSERT_TRUE(pumpUntil([this] { return editor->getHeight() == 892; }));
    auto& canvas = editorParts::deck(*editor).canvas;
    auto& hero = editorParts::hero(*editor);
    const auto plot = canvas.plotBounds();
    ASSERT_FALSE(plot.isEmpty());

    // Where a step's mark lies on the arc, drawn hot while lit.
    const auto markLit = [&](int step)
    {
        const auto image = hero.createComponentSnapshot(hero.getLocalBounds(), true, 1.0f);
        const float tempo =
            static_cast<float>(rates[static_cast<std::size_t>(step)] + 1.0) * 120.0f;
        const auto at = quill::arcPoint(quill::tempoToArcAngle(tempo, 120.0f), 275.0f);
        return quill::testing::anyPixelNear(
            image, at,
            [](juce::Colour c)
            { return c.getAlpha() > 200 && quill::testing::sameRgb(c, quill::palette::hot); },
            2);
    };
    ASSERT_FALSE(markLit(0));
    ASSERT_FALSE(markLit(8));

    struct Case
    {
        int step;
        bool firstLit, secondLit;
    };
    for (const auto& c : {Case{3, true, false}, Case{12, false, true}})
    {
        SCOPED_TRACE(c.step);
        const float x = plot.getX() + plot.getWidth() * (static_cast<float>(c.step) + 0.5f) / 16.0f;
        pointerTo(inEditor(canvas, {x, plot.getCentreY()}));
        EXPECT_EQ(hero.fieldArc.getHoverIndex(), c.step);
        EXPECT_EQ(markLit(0), c.firstLit);
        EXPECT_EQ(markLit(8), c.secondLit);
        if (c.step == 3)
        {
            EXPECT_TRUE(quill::testing::writeTestImage(
                editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
                "editor-step-hovered.png"));
        }
    }

    // Off the canvas, the arc lets the mark go.
    pointerTo({550, 20});
    EXPECT_EQ(hero.fieldArc.getHoverIndex(), -1);
    EXPECT_FALSE(markLit(0));
}

TEST_F(QuillstreamEditorOnScreen, ADeckRowsSliderUnderThePointerGivesTheStripThatRowsHelp)
{
    editor->setExpanded(true);
    ASSERT_TRUE(pumpUntil([this] { return editor->getHeight() == 892; }));
    Access::tick(*editor); // the first refresh gives the locking rows their help
    auto& deck = editorParts::deck(*editor);
    for (const auto* name : {"Jump", "Slew", "Pitch follow", "Rush room", "Free BPM", "Mix"})
    {
        auto* row = &deckParts::paramRow(deck, name);
        SCOPED_TRACE(row->nameLabel.getText());
        const auto help = row->getProperties()[quill::properties::helpText].toString();
        ASSERT_NE(help, "");
        auto& slider = row->slider;
        // Over the track, left of the value box.
        pointerTo(inEditor(slider, {static_cast<float>(slider.getWidth()) * 0.25f,
                                    static_cast<float>(slider.getHeight()) * 0.5f}));
        EXPECT_EQ(helpAfterTick(), help);
        EXPECT_EQ(shownMessage(), help);
    }
}

namespace
{
using quill::testing::helpTextOf;

// Every showing component under `root` that carries a help text of its own, in tree order.
void collectHelped(juce::Component& root, std::vector<juce::Component*>& found)
{
    for (auto* child : root.getChildren())
    {
        if (!child->isShowing())
            continue;
        if (helpTextOf(*child).isNotEmpty())
            found.push_back(child);
        collectHelped(*child, found);
    }
}
} // namespace

// Walks every component that has a help text, in the expanded editor and then in the drawing
// window: the pointer rests on it, and its help shows whole, on the strip's line where it fits
// and else in the panel risen from the strip, clear of the pointer. Then the same for the
// keyboard focus's help.
TEST_F(QuillstreamEditorOnScreen, EveryHelpTextCanBeReadWholeWhereThePointerRests)
{
    quill::SteppedClock clock;
    editor->setExpanded(true);
    ASSERT_TRUE(pumpUntil([this] { return editor->getHeight() == 892; }));
    Access::tick(*editor); // the deck's first refresh gives its locking rows their help

    auto& content = editorParts::content(*editor);
    auto& status = editorParts::status(*editor);
    auto& panel = editorParts::helpPanel(*editor);
    const auto ellipsis = juce::String::fromUTF8("\u2026");
    juce::StringArray unreachable;
    int wholeOnTheLine = 0;
    int wholeInThePanel = 0;

    // A point of the component (in the editor's pixels) where the pointer finds its help: the
    // centre, else the first point of a raster over it that is not covered by something else.
    const auto spotOf = [&](juce::Component& c, const juce::String& help)
    {
        std::vector<juce::Point<float>> points{c.getLocalBounds().getCentre().toFloat()};
        for (float fy = 0.1f; fy < 1.0f; fy += 0.2f)
            for (float fx = 0.05f; fx < 1.0f; fx += 0.1f)
                points.push_back({static_cast<float>(c.getWidth()) * fx,
                                  static_cast<float>(c.getHeight()) * fy});
        for (const auto local : points)
        {
            const auto at = editor->getLocalPoint(&c, local).roundToInt();
            const auto screen = editor->localPointToGlobal(at).toFloat();
            auto* target = quill::findHelpTarget(*editor, editor->getComponentAt(at), screen);
            if (quill::findHelpText(*editor, target) == help)
                return std::optional<juce::Point<int>>(at);
        }
        return std::optional<juce::Point<int>>();
    };

    const auto walk = [&](juce::Component& root)
    {
        std::vector<juce::Component*> helped;
        collectHelped(root, helped);
        ASSERT_FALSE(helped.empty());
        for (auto* c : helped)
        {
            const auto name = juce::String(typeid(*c).name()) + " " + c->getName() + " \"" +
                              helpTextOf(*c).substring(0, 24) + "\"";
            SCOPED_TRACE(name);
            const auto spot = spotOf(*c, helpTextOf(*c));
            if (!spot)
            {
                unreachable.add(name);
                continue;
            }
            pointerTo(*spot);
            Access::tick(*editor); // the help reaches the strip, and the rest begins
            clock.advance(quill::PresetBrowser::tooltipDelayMs + 50);
            Access::tick(*editor);

            const auto help = helpTextOf(*c); // as hovering left it
            ASSERT_EQ(status.getHelpText(), help);
            const auto line = quill::StatusStrip::helpLine(
                help, quill::StatusStrip::labelFont(),
                static_cast<float>(status.messageTextColumn().getLength()));
            if (!line.cut)
            {
                ++wholeOnTheLine;
                EXPECT_EQ(shownMessage(), help);
                EXPECT_FALSE(status.isHelpCut());
                EXPECT_FALSE(panel.isVisible());
                continue;
            }

            ++wholeInThePanel;
            // The strip's one line ends with the sign that there is more...
            EXPECT_TRUE(status.isHelpCut());
            EXPECT_TRUE(shownMessage().endsWith(ellipsis)) << shownMessage();
            EXPECT_TRUE(help.startsWith(shownMessage().dropLastCharacters(1)));
            // ... and the panel holds the whole help, all its lines inside it, clear of the
            // pointer and inside the editor.
            ASSERT_TRUE(panel.isShowing());
            EXPECT_EQ(panel.getHelp(), help);
            const auto& layout = panel.getLayout();
            int laidOut = 0;
            for (int i = 0; i < layout.text.getNumLines(); ++i)
                laidOut += layout.text.getLine(i).stringRange.getLength();
            EXPECT_EQ(laidOut, help.length());
            EXPECT_LE(layout.text.getHeight(), layout.textArea.getHeight() + 0.5f);
            EXPECT_LE(layout.textArea.getBottom(), static_cast<float>(panel.getHeight()));
            EXPECT_TRUE(content.getLocalBounds().contains(panel.getBounds()));
            const auto pointerInContent = content.getLocalPoint(editor.get(), *spot);
            EXPECT_FALSE(panel.getBounds().expanded(2).contains(pointerInContent));
            EXPECT_TRUE(quill::testing::writeTestImage(
                editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
                "editor-whole-help-" + juce::String(wholeInThePanel) + ".png"));

            // The pointer moves on: the panel goes.
            pointerTo(*spot + juce::Point<int>(0, 30));
            Access::tick(*editor);
            EXPECT_FALSE(panel.isVisible());
        }
    };

    walk(content);

    // The keyboard focus's help rests the same way, clear of the focused control.
    auto& canvas = editorParts::deck(*editor).canvas;
    ASSERT_TRUE(focus(canvas));
    EXPECT_FALSE(editor->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    Access::tick(*editor);
    clock.advance(quill::PresetBrowser::tooltipDelayMs + 50);
    Access::tick(*editor);
    ASSERT_TRUE(panel.isShowing());
    EXPECT_EQ(panel.getHelp(), helpTextOf(canvas));
    EXPECT_FALSE(
        panel.getBounds().intersects(content.getLocalArea(&canvas, canvas.getLocalBounds())));
    EXPECT_TRUE(quill::testing::writeTestImage(
        editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
        "editor-whole-help-focus.png"));
    pointerTo({20, 20});
    Access::tick(*editor);
    EXPECT_FALSE(panel.isVisible());

    editor->openCanvasWindow();
    walk(*editorParts::canvasWindow(*editor));

    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.joinIntoString("\n");
    // The drawing's help and the draw-mode button's in the deck, the drawing's in the window.
    EXPECT_GE(wholeInThePanel, 3);
    EXPECT_GE(wholeOnTheLine, 40);
}

// The pendulum takes no clicks, yet the pointer on its bob, its rod or its pivot finds its help;
// beside them the arc's help shows, and clicks still reach the arc.
TEST_F(QuillstreamEditorOnScreen, ThePendulumHasItsHelpWithoutTakingClicks)
{
    auto& hero = editorParts::hero(*editor);
    auto& pendulum = quill::HeroPanelTestAccess::pendulum(hero);
    const auto pendulumHelp = pendulum.getProperties()[quill::properties::helpText].toString();
    ASSERT_NE(pendulumHelp, "");
    ASSERT_TRUE(pendulum.isBobValid());
    const auto bob = pendulum.getBobPos();
    const auto geometry = PendulumDisplay::geometryFor(pendulum.getWidth(), pendulum.getHeight());
    const juce::Point<float> pivot{geometry.centreX, geometry.pivotY};

    struct Case
    {
        const char* where;
        juce::Point<float> at; // in the pendulum's coordinates
        bool pendulumsHelp;
    };
    const Case cases[] = {
        {"bob", bob, true},
        {"rod", pivot + (bob - pivot) * 0.5f, true},
        {"pivot", pivot, true},
        {"beside the bob, inside the pendulum's box",
         {bob.x < geometry.centreX ? static_cast<float>(pendulum.getWidth()) - 12.0f : 12.0f,
          bob.y},
         false},
    };
    const auto arcHelp = quill::findHelpText(*editor, &hero.fieldArc);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        const auto at = inEditor(pendulum, c.at);
        EXPECT_EQ(editor->getComponentAt(at), &hero.fieldArc); // clicks go to the arc
        pointerTo(at);
        EXPECT_EQ(helpAfterTick(), c.pendulumsHelp ? pendulumHelp : arcHelp);
    }
}

// Every dialog the editor opens (About, System Information, Save preset, Save shape) opens
// centred over the editor, wherever the editor is on the screen.
TEST_F(QuillstreamEditorOnScreen, EveryDialogOpensCentredOverTheEditor)
{
    editor->setExpanded(true);
    ASSERT_TRUE(pumpUntil([this] { return editor->getHeight() == 892; }));
    editor->setTopLeftPosition(700, 900);
    ASSERT_TRUE(pumpUntil([this] { return editor->getScreenPosition().y == 900; }));
    auto& header = editorParts::header(*editor);
    const auto fromMenu = [&header](int item)
    {
        return [&header, item]
        { header.getProductMenu().handleMenuResult(item, editorParts::brand(header)); };
    };
    // A click through the window on the button of that text.
    const auto clickOn = [this](const char* text)
    {
        return [this, text]
        {
            for (auto* button : quill::testing::partsOf<juce::TextButton>(*editor))
                if (button->getButtonText() == text)
                {
                    quill::testing::clickAt(
                        *editor,
                        editor->getLocalPoint(button, button->getLocalBounds().getCentre()));
                    return;
                }
            ADD_FAILURE() << "no button " << text;
        };
    };
    struct Case
    {
        const char* title;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"QUILLSTREAM", fromMenu(quill::ProductMenu::aboutItem)},
        {"System Information", fromMenu(quill::ProductMenu::systemInformationItem)},
        {"Save preset", clickOn("SAVE")},
        {"Save shape", clickOn("SAVE SHAPE")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        c.open();
        ASSERT_TRUE(pumpUntil(anAlertWindowShows));
        auto* window = dynamic_cast<juce::AlertWindow*>(
            juce::ModalComponentManager::getInstance()->getModalComponent(0));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getName(), c.title);
        const auto shown = window->getScreenBounds();
        const auto editorBounds = editor->getScreenBounds();
        EXPECT_LE(std::abs(shown.getCentreX() - editorBounds.getCentreX()), 2) << shown.toString();
        EXPECT_LE(std::abs(shown.getCentreY() - editorBounds.getCentreY()), 2) << shown.toString();
        EXPECT_TRUE(editorBounds.contains(shown)) << shown.toString();
        window->exitModalState(0);
        ASSERT_TRUE(pumpUntil([] { return !anAlertWindowShows(); }));
    }
}

// In the LOAD SHAPE menu every item, "Trap & Electronic" with its sub-menu among them, holds its
// text whole and its chevron clear of it.
TEST_F(QuillstreamEditorOnScreen, TheShapeMenuLeavesEveryItemRoomForItsSubMenuArrow)
{
    editor->setExpanded(true);
    ASSERT_TRUE(pumpUntil([this] { return editor->getHeight() == 892; }));
    // Nothing is pumped while the menu is needed: a process that loses the focus closes it.
    deckParts::button(editorParts::deck(*editor), "LOAD SHAPE").onClick();
    ASSERT_EQ(modalCount(), 1);
    auto* menuWindow = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(menuWindow, nullptr);
    const auto font = editor->getLookAndFeel().getPopupMenuFont();
    const auto image = menuWindow->createComponentSnapshot(menuWindow->getLocalBounds());
    EXPECT_TRUE(quill::testing::writeTestImage(image, "editor-shape-menu.png"));

    int items = 0;
    bool trapChecked = false;
    for (auto* item : menuWindow->getChildren())
    {
        auto* handler = item->getAccessibilityHandler();
        if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::menuItem)
            continue;
        const auto text = handler->getTitle();
        SCOPED_TRACE(text);
        ++items;
        const auto bounds = item->getBoundsInParent();
        const auto layout = quill::popupItemLayout(bounds, true, false);
        const float textRight =
            static_cast<float>(layout.text.getX()) + font.getStringWidthFloat(text);
        EXPECT_LE(textRight, static_cast<float>(layout.text.getRight()));
        EXPECT_GE(layout.chevron->x - 2.0f - textRight, 6.0f);
        if (text != "Trap & Electronic")
            continue;
        // On the picture: nothing drawn between the text's end and the chevron.
        trapChecked = true;
        const auto background =
            image.getPixelAt(static_cast<int>(textRight) + 3, bounds.getY() + 2);
        for (int x = static_cast<int>(textRight) + 2; x < static_cast<int>(layout.chevron->x) - 3;
             ++x)
            for (int y = bounds.getY() + 4; y < bounds.getBottom() - 4; ++y)
                EXPECT_LT(
                    std::abs(image.getPixelAt(x, y).getBrightness() - background.getBrightness()),
                    0.1f)
                    << x << ", " << y;
    }
    EXPECT_GE(items, 17); // four shapes, thirteen groups and the saved placeholder
    EXPECT_TRUE(trapChecked);
    menuWindow->exitModalState(0);
}

TEST_F(QuillstreamEditorOnScreen, AClickOnADeckRowsNameMovesNothingAndOneOnItsTrackMoves)
{
    processor.setParameterValue(paramIds::hostSync, 0.0f); // Free BPM in use, so not locked
    editor->setExpanded(true);
    ASSERT_TRUE(pumpUntil([this] { return editor->getHeight() == 892; }));
    Access::tick(*editor);

    // Every parameter's gestures, as the host hears of them.
    struct GestureCount : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override {}
        void parameterGestureChanged(int, bool starting) override { begun += starting ? 1 : 0; }
        int begun = 0;
    } gestures;
    for (auto* parameter : processor.getParameters())
        parameter->addListener(&gestures);

    auto& deck = editorParts::deck(*editor);
    using deckParts::paramRow;
    struct Row
    {
        quill::ParamRow& row;
        const char* id;
    };
    for (const auto& c :
         {Row{paramRow(deck, "Jump"), paramIds::jump}, Row{paramRow(deck, "Slew"), paramIds::slew},
          Row{paramRow(deck, "Pitch follow"), paramIds::pitchFollow},
          Row{paramRow(deck, "Rush room"), paramIds::rushRoom},
          Row{paramRow(deck, "Free BPM"), paramIds::freeBpm},
          Row{paramRow(deck, "Mix"), paramIds::mix}})
    {
        auto& name = c.row.nameLabel;
        SCOPED_TRACE(name.getText());
        const auto help = c.row.getProperties()[quill::properties::helpText].toString();
        auto* parameter = processor.apvts.getParameter(c.id);
        const float before = parameter->getValue();
        gestures.begun = 0;

        // On the name's text and just past it (short of an accessory such as AUTO).
        const float textEnd = quill::labelTextWidth(name);
        const float middle = static_cast<float>(name.getHeight()) / 2.0f;
        for (const auto at : {juce::Point<float>{textEnd / 2.0f, middle}, {textEnd + 8.0f, middle}})
        {
            quill::testing::clickAt(*editor, inEditor(name, at));
            EXPECT_EQ(parameter->getValue(), before) << at.toString();
            EXPECT_EQ(gestures.begun, 0) << at.toString();
            EXPECT_EQ(helpAfterTick(), help) << at.toString();
        }

        // On the track, a quarter of the way along: the value jumps, as one gesture.
        auto& slider = c.row.slider;
        const auto track = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds.toFloat();
        quill::testing::clickAt(*editor, inEditor(slider, {track.getX() + track.getWidth() * 0.25f,
                                                           track.getCentreY()}));
        EXPECT_NE(parameter->getValue(), before);
        EXPECT_EQ(gestures.begun, 1);
    }

    for (auto* parameter : processor.getParameters())
        parameter->removeListener(&gestures);
}
