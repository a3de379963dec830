// JUCE's message manager and its GUI singletons, alive while the tests of this executable run:
// processors start timers and the VST3 host asserts it is on the message thread. Set up once,
// because JUCE's singletons are not meant to be torn down and rebuilt between tests.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace
{
class JuceTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // JUCE wakes its Linux message loop through a socket pair. A timer or worker thread that
        // posts while the loop is being torn down at exit writes into a closed socket; a host
        // ignores SIGPIPE, and so does this test process, so such a late post is simply lost.
        std::signal(SIGPIPE, SIG_IGN);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new JuceTestEnvironment());
} // namespace
