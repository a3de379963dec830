// JUCE's message manager and its GUI singletons, alive while the tests of this executable run:
// processors start timers and the VST3 host asserts it is on the message thread. Set up once,
// because JUCE's singletons are not meant to be torn down and rebuilt between tests.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class JuceTestEnvironment : public testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new JuceTestEnvironment());
} // namespace
