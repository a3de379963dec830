// The canvas's kept layers (the still and drawing scenes held in device pixels) never show a
// stale picture: after each kind of edit the paint through them equals the paint drawn afresh,
// a paint with nothing changed copies them without drawing them again, and while audio plays
// only the columns where the AUDIO envelope changed are drawn again.

#include "canvas/PaintCanvas.h"

#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include "tests/support/gui/PixelChecks.h"
#include "tests/support/gui/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;

namespace
{
juce::Image painted(PaintCanvas& canvas, float scale)
{
    juce::Image image(juce::Image::ARGB,
                      juce::roundToInt(static_cast<float>(canvas.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(canvas.getHeight()) * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    canvas.paint(g);
    return image;
}

using quill::testing::differingPixels;
using quill::testing::largestDifference;

// The large window's canvas on the quarters, playing drum knocks at 120 BPM, limits 60 and 240.
struct KeptLayers
{
    KeptLayers()
    {
        setPlain(processor, paramIds::slowLimit, 60.0f);
        setPlain(processor, paramIds::fastLimit, 240.0f);
        drawCells(processor, [](int i) { return quarters(static_cast<std::size_t>(i)); });
        audio.input = beatKnocks;
        audio.playFor(600.0);
        canvas.stopTimer();
        canvas.useModeRow();
        canvas.showLowerStrip();
        canvas.showGridControls();
        canvas.setSize(858, 446);
        Access::tick(canvas);
    }

    QuillstreamProcessor processor;
    AudioRun audio{processor};
    PaintCanvas canvas{processor};
};

// A tick's worth of audio played, the canvas ticked and painted at `scale`: the picture, and how
// many times the paint drew its kept layers whole and in columns.
struct PlayedTick
{
    juce::Image picture;
    int renders = 0;
    int redraws = 0;
};

PlayedTick playOneTick(KeptLayers& t, float scale)
{
    t.audio.playFor(90.0);
    Access::tick(t.canvas);
    const auto& painter = t.canvas.painter();
    const int renders = painter.keptLayerRenders();
    const int redraws = painter.keptLayerRedraws();
    auto picture = painted(t.canvas, scale);
    return {picture, painter.keptLayerRenders() - renders, painter.keptLayerRedraws() - redraws};
}

struct Edit
{
    const char* name;
    std::function<void(KeptLayers&)> apply;
};
} // namespace

TEST(CanvasKeptLayers, FollowEachEditAndAreCopiedWhileNothingChanges)
{
    // Each edit from where the one before left the canvas; each changes what the kept layers
    // show.
    const Edit edits[] = {
        {"draw",
         [](KeptLayers& t)
         {
             drawCells(t.processor, [](int i) { return -quarters(static_cast<std::size_t>(i)); });
             t.processor.writeDrawingToState();
         }},
        {"clear", [](KeptLayers& t) { t.canvas.clearDrawing(); }},
        {"undo", [](KeptLayers& t) { EXPECT_TRUE(t.processor.undo()); }},
        {"audio plays on", [](KeptLayers& t) { t.audio.playFor(400.0); }},
        {"zoom", [](KeptLayers& t) { t.canvas.zoomAround(0.5, 2.0); }},
        {"scroll", [](KeptLayers& t) { t.canvas.scrollView(0.15); }},
        {"grid", [](KeptLayers& t) { setPlain(t.processor, paramIds::grid, 5.0f); }},
        {"tempo limits", [](KeptLayers& t) { setPlain(t.processor, paramIds::fastLimit, 180.0f); }},
        {"resize", [](KeptLayers& t) { t.canvas.setSize(700, 400); }},
        {"cycle length", [](KeptLayers& t) { setPlain(t.processor, paramIds::cycle, 7.0f); }},
        {"MORPH", [](KeptLayers& t) { setPlain(t.processor, paramIds::amount, 0.6f); }},
        {"pointer on a step",
         [](KeptLayers& t) {
             t.canvas.mouseMove(mouseEvent(t.canvas, {300.0f, 250.0f}, {}));
         }},
    };

    for (const float scale : {1.0f, 2.0f})
    {
        KeptLayers t;
        auto& canvas = t.canvas;
        auto before = painted(canvas, scale);
        for (const auto& edit : edits)
        {
            edit.apply(t);
            Access::tick(canvas);
            const auto kept = painted(canvas, scale); // changed since the paint before: straight
            EXPECT_GT(differingPixels(kept, before), 0) << edit.name << " at " << scale;
            EXPECT_EQ(differingPixels(painted(canvas, scale), kept), 0) // held: kept now
                << edit.name << " at " << scale;

            const int renders = canvas.painter().keptLayerRenders();
            EXPECT_EQ(differingPixels(painted(canvas, scale), kept), 0) << edit.name;
            EXPECT_EQ(canvas.painter().keptLayerRenders(), renders)
                << edit.name << ": drawn again with nothing changed";

            canvas.painter().forgetKeptLayers();
            EXPECT_EQ(differingPixels(painted(canvas, scale), kept), 0)
                << edit.name << " at " << scale << ": the kept picture is stale";
            before = kept;
        }
    }
}

TEST(CanvasKeptLayers, WhileAudioPlaysOnlyTheEnvelopesChangedColumnsAreDrawnAgain)
{
    for (const float scale : {1.0f, 2.0f})
    {
        KeptLayers t;
        painted(t.canvas, scale);
        painted(t.canvas, scale);
        for (int frame = 0; frame < 8; ++frame)
        {
            const auto tick = playOneTick(t, scale);
            const auto& kept = tick.picture;
            EXPECT_EQ(tick.renders, 0) << "frame " << frame << " at " << scale;
            EXPECT_EQ(tick.redraws, 1) << "frame " << frame << " at " << scale;

            // JUCE's clip may round a level of a shape's pixel differently where it cuts the
            // shape: within one level of the whole drawn anew, at a few pixels.
            t.canvas.painter().forgetKeptLayers();
            const auto whole = painted(t.canvas, scale);
            EXPECT_LE(largestDifference(whole, kept), 1) << "frame " << frame << " at " << scale;
            EXPECT_LE(differingPixels(whole, kept), 16) << "frame " << frame << " at " << scale;
        }
    }
}

TEST(CanvasKeptLayers, AreDrawnStraightWhileTheDrawingChangesFromPaintToPaint)
{
    KeptLayers t;
    painted(t.canvas, 1.0f);
    painted(t.canvas, 1.0f);
    const int renders = t.canvas.painter().keptLayerRenders();
    for (int frame = 0; frame < 5; ++frame)
    {
        drawCells(
            t.processor, [frame](int i)
            { return (frame % 2 == 0 ? -1.0f : 1.0f) * quarters(static_cast<std::size_t>(i)); });
        Access::tick(t.canvas);
        painted(t.canvas, 1.0f);
    }
    EXPECT_EQ(t.canvas.painter().keptLayerRenders(), renders);
}

TEST(CanvasKeptLayers, WhileOnlyThePlayheadMovesTheLayersAreCopiedWithTheMarksOverThem)
{
    for (const float scale : {1.0f, 2.0f})
    {
        KeptLayers t;
        // Silence for longer than a cycle: the envelope shows nothing, and then nothing more.
        t.audio.input = nullptr;
        t.audio.playFor(8500.0);
        setPlain(t.processor, paramIds::amount, 0.8f);
        t.canvas.mouseMove(mouseEvent(t.canvas, {300.0f, 250.0f}, {}));
        Access::tick(t.canvas);
        painted(t.canvas, scale);
        auto before = painted(t.canvas, scale);
        for (int frame = 0; frame < 4; ++frame)
        {
            const auto tick = playOneTick(t, scale);
            const auto& kept = tick.picture;
            EXPECT_GT(differingPixels(kept, before), 0) << "frame " << frame << ": nothing moved";
            EXPECT_EQ(tick.renders, 0) << "frame " << frame << " at " << scale;
            EXPECT_EQ(tick.redraws, 0) << "frame " << frame << " at " << scale;

            t.canvas.painter().forgetKeptLayers();
            EXPECT_EQ(differingPixels(painted(t.canvas, scale), kept), 0)
                << "frame " << frame << " at " << scale;
            before = kept;
        }
    }
}

// While the transport plays and nothing else moves, a tick asks to repaint the playhead's column
// where it was and where it is, the lanes under the plot, the legend's row and the AUDIO
// envelope's columns where its levels moved, not the canvas: painted there alone over the picture
// before, the canvas comes out as a paint of the whole, even when the audio has moved on between
// the tick and that paint (the part shows what the tick found, as the rest does). In silence the
// envelope stands still; with drum knocks its levels move on every tick.
TEST(CanvasKeptLayers, WhileTheTransportPlaysATickRepaintsOnlyWhatMovesWithIt)
{
    struct Case
    {
        const char* what;
        float (*input)(std::int64_t);
        double beforeMs;
        int fewestParts; // of eight ticks
    };
    // Knocks: a louder bin than any before it rescales the envelope, and that tick the whole.
    const Case cases[] = {{"silence", nullptr, 8500.0, 8}, {"knocks", beatKnocks, 4000.0, 6}};
    for (const auto& c : cases)
        for (const float scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE(::testing::Message() << c.what << " at " << scale);
            KeptLayers t;
            t.audio.input = c.input;
            t.audio.playFor(c.beforeMs);
            t.canvas.setVisible(true);
            Access::tick(t.canvas);
            auto screen = painted(t.canvas, scale);
            const long canvasArea = static_cast<long>(t.canvas.getWidth()) * t.canvas.getHeight();
            int partsOnly = 0;
            for (int frame = 0; frame < 8; ++frame)
            {
                SCOPED_TRACE(::testing::Message() << "frame " << frame);
                t.audio.playFor(33.0);
                auto& recorder = quill::testing::recordRepaints(t.canvas);
                Access::tick(t.canvas);
                const auto areas = recorder.areas;
                const long covered = recorder.coveredArea();
                t.canvas.setCachedComponentImage(nullptr);
                ASSERT_FALSE(areas.isEmpty()) << "the playhead moves on every tick";
                const auto whole = painted(t.canvas, scale);
                t.audio.playFor(12.0); // the paint comes a little after the tick
                if (covered >= canvasArea / 5)
                {
                    // The whole asked: the paint reads the canvas as it stands.
                    screen = painted(t.canvas, scale);
                    continue;
                }
                ++partsOnly;
                // The playhead's two columns, the lanes, the legend and up to four runs of
                // envelope.
                EXPECT_LE(areas.getNumRectangles(), 8);
                {
                    juce::Graphics g(screen);
                    g.addTransform(juce::AffineTransform::scale(scale));
                    g.reduceClipRegion(areas);
                    t.canvas.paint(g);
                }
                EXPECT_EQ(differingPixels(screen, whole), 0);
            }
            // The grid step under the playhead changes every few ticks, and with it the legend's
            // row: still not the whole.
            EXPECT_GE(partsOnly, c.fewestParts);
        }
}

TEST(CanvasKeptLayers, WhileThePointerMovesTheLayersAloneAreKeptUnderTheMarks)
{
    // The pointer going from one run to another changes the marks (the hovered run, the card) at
    // every paint: the layers under them are kept once and copied, and every paint equals a
    // canvas in the same state painted afresh.
    KeptLayers t;
    KeptLayers fresh;
    painted(t.canvas, 1.0f);
    painted(t.canvas, 1.0f);
    int renders = 0;
    juce::Image previous;
    for (int step = 0; step < 6; ++step)
    {
        const juce::Point<float> pointer{step % 2 == 0 ? 250.0f : 450.0f, 250.0f};
        for (auto* canvas : {&t.canvas, &fresh.canvas})
        {
            canvas->mouseMove(mouseEvent(*canvas, pointer, {}));
            Access::tick(*canvas);
        }
        const auto kept = painted(t.canvas, 1.0f);
        if (step > 0)
        {
            EXPECT_GT(differingPixels(kept, previous), 0) << "step " << step << ": no mark moved";
            EXPECT_EQ(t.canvas.painter().keptLayerRenders(), renders)
                << "step " << step << ": the layers were drawn again under moving marks";
        }
        renders = t.canvas.painter().keptLayerRenders();
        previous = kept;

        fresh.canvas.painter().forgetKeptLayers();
        EXPECT_EQ(differingPixels(painted(fresh.canvas, 1.0f), kept), 0) << "step " << step;
    }
}
