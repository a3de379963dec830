// The texts over the drawing, in the deck and in the large window: the header line, the step
// card, the MORPH hint and the one-sided hint never overlap one another, the playhead runs under
// the card, and the deck's title row carries the zoom that its header has no room for. Pictures
// of the deck for a person to look at.

#include "deck/ControlDeck.h"

#include "canvas/CanvasWindow.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PanelTestKit.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
using CanvasAccess = PaintCanvasTestAccess;

constexpr int handDrumDialogue = 60;       // factory preset: MORPH 75 %, "1/16 Bar", 16 steps
constexpr float tripletSixteenths = 11.0f; // "1/16 Bar T"

// A processor on a playing host transport.
struct Playing
{
    explicit Playing(int preset)
    {
        playing.processor.loadFactoryPreset(preset);
        play();
    }

    // Some blocks, so that the engine publishes the drawing's analysis and the phase moves on.
    void play(int blocks = 200)
    {
        for (int i = 0; i < blocks; ++i)
            playing.play();
    }

    QuillstreamProcessor& processor() { return playing.processor; }
    PlayingProcessor playing;
};

// RUSH alone: two steps up in every four.
float rushOnly(std::size_t cell)
{
    return (cell / 96) % 2 == 0 ? 0.6f : 0.0f;
}

// The deck at its design size, in the editor's look, its canvas ticked by hand.
struct Deck
{
    explicit Deck(QuillstreamProcessor& processor) : deck(processor)
    {
        deck.setLookAndFeel(&lookAndFeel);
        deck.setBounds(0, 0, 1100, 388);
        deck.canvas.stopTimer();
        CanvasAccess::tick(deck.canvas);
    }
    ~Deck() { deck.setLookAndFeel(nullptr); }

    quill::QuillLookAndFeel lookAndFeel;
    quill::ControlDeck deck;
};

// The large window at its size in the expanded editor.
struct Window
{
    explicit Window(QuillstreamProcessor& processor) : window(processor)
    {
        window.setLookAndFeel(&lookAndFeel);
        window.placeWithin({0, 0, 1100, 892});
        window.canvas.stopTimer();
        CanvasAccess::tick(window.canvas);
    }
    ~Window() { window.setLookAndFeel(nullptr); }

    quill::QuillLookAndFeel lookAndFeel;
    quill::CanvasWindow window;
};

void hover(PaintCanvas& canvas, juce::Point<float> at)
{
    canvas.mouseMove(quill::testing::mouseAt(canvas, at));
}

// Points over the plot, rows 5 % of its height apart and columns 4 % of its width.
std::vector<juce::Point<float>> raster(juce::Rectangle<float> plot)
{
    std::vector<juce::Point<float>> points;
    for (float fy = 0.02f; fy < 1.0f; fy += 0.05f)
        for (float fx = 0.02f; fx < 1.0f; fx += 0.04f)
            points.push_back(
                {plot.getX() + plot.getWidth() * fx, plot.getY() + plot.getHeight() * fy});
    return points;
}

// The first point of the raster where the canvas, hovered there, shows what `wanted` asks for.
std::optional<juce::Point<float>>
findHover(PaintCanvas& canvas, const std::function<bool(const PaintCanvas::PlotTexts&)>& wanted)
{
    for (const auto at : raster(canvas.plotBounds()))
    {
        hover(canvas, at);
        if (wanted(canvas.plotTexts()))
            return at;
    }
    return std::nullopt;
}

bool hintPresent(const PaintCanvas::PlotTexts& t)
{
    return t.morphHint.text.isNotEmpty() || !t.oneSidedHint.box.isEmpty();
}

bool hintShown(const PaintCanvas::PlotTexts& t)
{
    return t.morphHintShown || t.oneSidedHintShown;
}

// Over a raster of pointer positions on the plot: no two of the boxes drawn overlap, and all of
// them stay inside the canvas (the card and the hints inside the plot). Counts the hovers with a
// card and a hint: the hint beside the card, or yielding to it.
struct Overlaps
{
    int besideTheCard = 0;
    int yieldingToTheCard = 0;
};

Overlaps expectNoTextOverAnother(PaintCanvas& canvas)
{
    struct Box
    {
        const char* name;
        juce::Rectangle<float> box;
    };
    Overlaps counted;
    const auto plot = canvas.plotBounds();
    for (const auto at : raster(plot))
    {
        hover(canvas, at);
        const auto t = canvas.plotTexts();
        SCOPED_TRACE(at.toString());

        std::vector<Box> boxes;
        if (t.header.isNotEmpty())
            boxes.push_back({"header", t.headerBox});
        if (t.card.shown)
            boxes.push_back({"card", t.card.bounds});
        if (t.morphHintShown)
            boxes.push_back({"MORPH hint", t.morphHint.bounds});
        if (t.oneSidedHintShown)
            boxes.push_back({"one-sided hint", t.oneSidedHint.box});
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            EXPECT_TRUE(canvas.getLocalBounds().toFloat().contains(boxes[i].box)) << boxes[i].name;
            if (boxes[i].box != t.headerBox)
            {
                EXPECT_TRUE(plot.contains(boxes[i].box)) << boxes[i].name;
            }
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].box.intersects(boxes[j].box))
                    << boxes[i].name << " " << boxes[i].box.toString() << " over " << boxes[j].name
                    << " " << boxes[j].box.toString();
        }
        if (t.card.shown && hintPresent(t))
            ++(hintShown(t) ? counted.besideTheCard : counted.yieldingToTheCard);
    }
    return counted;
}

juce::Image writePicture(juce::Component& component, const juce::String& name, float scale = 1.0f)
{
    const auto picture = component.createComponentSnapshot(component.getLocalBounds(), true, scale);
    EXPECT_TRUE(quill::testing::writeTestImage(picture, name)) << name;
    return picture;
}

// How much of `area` (canvas units, the pictures at `scale`) a hover changed: the share of its
// pixels more than 30 levels off the picture before it.
float changedShare(const juce::Image& before, const juce::Image& after, juce::Rectangle<float> area,
                   float scale)
{
    const auto pixels = (area * scale).getSmallestIntegerContainer();
    if (pixels.isEmpty())
        return 0.0f;
    return static_cast<float>(quill::testing::changedPixels(before, after, pixels, 30)) /
           static_cast<float>(pixels.getWidth() * pixels.getHeight());
}
} // namespace

TEST(DeckTexts, NoTextOfThePlotOrItsHeaderIsDrawnOverAnotherInTheDeckOrTheWindow)
{
    struct Scenario
    {
        const char* name;
        std::function<void(Playing&)> setUp;
    };
    const Scenario scenarios[] = {
        {"preset 60: MORPH at 75 %", [](Playing&) {}},
        {"a one-sided drawing", [](Playing& p) { draw(p.processor(), rushOnly); }},
        {"a triplet grid zoomed in",
         [](Playing& p) { setPlain(p.processor(), paramIds::grid, tripletSixteenths); }},
    };
    int beside = 0;
    int yielding = 0;
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        Playing playing(handDrumDialogue);
        scenario.setUp(playing);
        playing.play();

        Deck deck(playing.processor());
        Window window(playing.processor());
        for (auto* canvas : {&deck.deck.canvas, &window.window.canvas})
        {
            SCOPED_TRACE(canvas == &deck.deck.canvas ? "deck" : "window");
            canvaskit::showView(*canvas, 0.25, 0.5);
            const auto counted = expectNoTextOverAnother(*canvas);
            beside += counted.besideTheCard;
            yielding += counted.yieldingToTheCard;
            canvaskit::showView(*canvas, 0.0, 1.0);
            const auto whole = expectNoTextOverAnother(*canvas);
            beside += whole.besideTheCard;
            yielding += whole.yieldingToTheCard;
        }
    }
    // Both rules were met: hints beside the card where the plot has room (the window), hints
    // yielding where it has not (the deck's 284 x 144 plot).
    EXPECT_GT(beside, 0);
    EXPECT_GT(yielding, 0);
}

TEST(DeckTexts, TheDecksHeaderNamesTheGridWholeAndItsTitleRowTheZoom)
{
    Playing playing(handDrumDialogue);
    setPlain(playing.processor(), paramIds::grid, tripletSixteenths);
    Deck deck(playing.processor());
    auto& canvas = deck.deck.canvas;
    canvaskit::showView(canvas, 0.25, 0.5);
    deck.deck.refresh();

    const auto texts = canvas.plotTexts();
    EXPECT_EQ(texts.header, "1/16 Bar T");
    EXPECT_LE(texts.headerBox.getRight(), static_cast<float>(canvas.headerArea().getRight()));

    // The window names the zoom in its own header, beside its Grid choice.
    Window window(playing.processor());
    canvaskit::showView(window.window.canvas, 0.25, 0.5);
    EXPECT_EQ(window.window.canvas.plotTexts().header, "zoom 2.0x");

    // The deck's title row shows the zoom: text pixels right of the title, left of the pop-out
    // button, only while zoomed in.
    const auto lit = [&]
    {
        const auto image = deck.deck.createComponentSnapshot(deck.deck.getLocalBounds());
        const auto canvasInDeck = deck.deck.getLocalArea(&canvas, canvas.getLocalBounds());
        int count = 0;
        for (int y = canvasInDeck.getY() - 20; y < canvasInDeck.getY() - 6; ++y)
            for (int x = canvasInDeck.getRight() - 120; x < canvasInDeck.getRight() - 30; ++x)
                count += image.getPixelAt(x, y).getBrightness() > 0.35f ? 1 : 0;
        return count;
    };
    EXPECT_GT(lit(), 20);
    writePicture(deck.deck, "deck-zoomed-triplet.png", 2.0f);
    canvaskit::showView(canvas, 0.0, 1.0);
    deck.deck.refresh();
    EXPECT_EQ(lit(), 0);
}

TEST(DeckTexts, ThePlayheadRunsUnderTheStepCard)
{
    Playing playing(handDrumDialogue);
    // The playhead in the middle of the cycle, where a card can reach across it.
    for (int blocks = 0; blocks < 400; ++blocks)
    {
        const double phase = readAnalysisSnapshot(playing.processor().engine).cyclePhase;
        if (phase > 0.3 && phase < 0.6)
            break;
        playing.play(1);
    }
    Deck deck(playing.processor());
    auto& canvas = deck.deck.canvas;
    const float playheadX = canvas.xFromPosition(canvas.getAnalysisSnapshot().cyclePhase);
    ASSERT_TRUE(canvas.plotBounds().reduced(40.0f, 0.0f).getHorizontalRange().contains(playheadX));

    // A card across the playhead, with some plot above or below it for the playhead to show.
    const auto plot = canvas.plotBounds();
    const auto at = findHover(canvas,
                              [&](const PaintCanvas::PlotTexts& t)
                              {
                                  return t.card.shown &&
                                         t.card.bounds.getHorizontalRange().contains(playheadX) &&
                                         (t.card.bounds.getY() > plot.getY() + 8.0f ||
                                          t.card.bounds.getBottom() < plot.getBottom() - 8.0f);
                              });
    ASSERT_TRUE(at.has_value());
    const auto card = canvas.plotTexts().card.bounds;
    const auto image = canvas.createComponentSnapshot(canvas.getLocalBounds());
    const int x = static_cast<int>(playheadX);
    // Bright where the playhead crosses the plot beside the card; dark inside the card, under its
    // last row.
    const int outside = card.getY() > plot.getY() + 8.0f ? static_cast<int>(plot.getY()) + 3
                                                         : static_cast<int>(plot.getBottom()) - 4;
    EXPECT_GT(image.getPixelAt(x, outside).getBrightness(), 0.4f);
    EXPECT_LT(image.getPixelAt(x, static_cast<int>(card.getBottom()) - 2).getBrightness(), 0.15f);
    writePicture(canvas, "deck-playhead-under-card@2x.png", 2.0f);
}

// Pictures: the deck at 1100 wide on preset 60 with a RUSH step and a DRAG step under the
// pointer, and with a one-sided drawing.
TEST(DeckTexts, PicturesOfTheDeckWithAHoveredStep)
{
    {
        Playing playing(handDrumDialogue);
        Deck deck(playing.processor());
        auto& canvas = deck.deck.canvas;
        CanvasAccess::tick(canvas);
        const auto unhovered = canvas.createComponentSnapshot(canvas.getLocalBounds(), true, 2.0f);
        for (const int side : {1, -1})
        {
            const auto at = findHover(canvas,
                                      [side](const PaintCanvas::PlotTexts& t) {
                                          return t.explanation.valid &&
                                                 t.explanation.side == side &&
                                                 t.morphHint.text.isNotEmpty();
                                      });
            ASSERT_TRUE(at.has_value()) << side;
            CanvasAccess::tick(canvas);
            const juce::String name = side > 0 ? "rush" : "drag";
            writePicture(deck.deck, "deck-preset60-" + name + ".png");
            const auto hovered =
                writePicture(canvas, "deck-preset60-" + name + "-canvas@2x.png", 2.0f);
            // The card is drawn where the canvas lays it out: over a fifth of its area is new in
            // the picture (more than 30 levels off the unhovered one); so is some of the MORPH
            // hint's, when the card leaves it shown.
            const auto texts = canvas.plotTexts();
            ASSERT_TRUE(texts.card.shown) << side;
            EXPECT_GT(changedShare(unhovered, hovered, texts.card.bounds, 2.0f), 0.2f) << side;
            if (texts.morphHintShown)
            {
                EXPECT_GT(changedShare(unhovered, hovered, texts.morphHint.bounds, 2.0f), 0.05f)
                    << side;
            }
        }
    }
    {
        Playing playing(handDrumDialogue);
        draw(playing.processor(), rushOnly);
        playing.play();
        Deck deck(playing.processor());
        auto& canvas = deck.deck.canvas;
        const auto oneSided = writePicture(deck.deck, "deck-one-sided.png");
        // The one-sided hint is there to read: ink (60 levels off the plot beside it) in its box.
        const auto hint = canvas.plotTexts();
        ASSERT_TRUE(hint.oneSidedHintShown);
        const auto box =
            deck.deck.getLocalArea(&canvas, hint.oneSidedHint.box).getSmallestIntegerContainer();
        const auto plot = oneSided.getPixelAt(box.getX() - 2, box.getCentreY());
        EXPECT_GT(quill::testing::countPixels(
                      oneSided, box,
                      [plot](juce::Colour c)
                      { return quill::testing::channelDifference(c, plot) > 60; }),
                  20);
        const auto at = findHover(canvas, [](const PaintCanvas::PlotTexts& t)
                                  { return t.explanation.valid && t.explanation.side > 0; });
        ASSERT_TRUE(at.has_value());
        writePicture(deck.deck, "deck-one-sided-hovered.png");
        writePicture(canvas, "deck-one-sided-hovered-canvas@2x.png", 2.0f);
    }
}
