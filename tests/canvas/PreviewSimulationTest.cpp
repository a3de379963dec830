/*
 * Counts the simulations a preview runs itself as the rush room and the drawing change under one
 * engine, and compares its records with a direct simulation and with the engine's own.
 */
#include "canvas/PreviewSimulation.h"

#include "tests/canvas/CanvasTestKit.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace canvaskit;

TEST(PreviewSimulation, SimulatesAgainForANewRushRoomOrTable)
{
    QuillstreamProcessor processor;
    draw(processor, quarters);
    canvaskit::AudioRun audio(processor);
    audio.play();
    auto& engine = processor.engine;

    quill::PreviewSimulation preview;
    EXPECT_FALSE(preview.isFresh());
    EXPECT_EQ(preview.stepCount(), 0);
    EXPECT_EQ(preview.trace(), nullptr);

    const auto refresh = [&](double rushRoomMs)
    {
        // Expired first, so that a count that stays put cannot be put down to the preview still
        // being fresh.
        preview.expire();
        preview.refresh(engine, rushRoomMs);
        EXPECT_TRUE(preview.isFresh());
    };
    refresh(200.0);
    refresh(200.0);
    EXPECT_EQ(preview.simulationRuns(), 1);
    refresh(300.0);
    EXPECT_EQ(preview.simulationRuns(), 2);
    std::vector<StepSimulation> direct(768);
    // The reference run at the same 300 ms returns 8 steps, so only the first 8 of the 768 records
    // are compared.
    ASSERT_EQ(simulateCycleForRushRoom(engine, 300.0, direct.data(), 768, nullptr, 0), 8);
    EXPECT_TRUE(sameRecords(preview.stepRecords(), direct.data(), 8));

    // The engine's own: copied, not simulated here.
    refresh(quill::PreviewSimulation::engineRushRoom);
    EXPECT_EQ(preview.simulationRuns(), 2);
    EXPECT_TRUE(sameRecords(preview.stepRecords(), engine.getSimulatedSteps(), 8));
    ASSERT_NE(preview.trace(), nullptr);
    EXPECT_TRUE(std::equal(preview.trace(), preview.trace() + 2048, engine.getSimulatedEnvelope()));

    // Back to a rush room it had: simulated again, as the key changed in between.
    refresh(300.0);
    EXPECT_EQ(preview.simulationRuns(), 3);
    // The rush room stays at 300 ms, so the fourth run can only come from the new drawing, which
    // the engine processes before the refresh.
    draw(processor, [](std::size_t i) { return i < 384 ? 0.7f : -0.3f; });
    audio.play();
    refresh(300.0);
    EXPECT_EQ(preview.simulationRuns(), 4);
}
