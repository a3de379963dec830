#include "processor/QuillstreamProcessor.h"

#include "editor/QuillstreamEditor.h"

const juce::Identifier paintKey{"paint"};
const juce::Identifier pointsKey{"points"};
const juce::Identifier asDrawnKey{"asDrawn"};
const juce::Identifier limitsTempoKey{"limitsTempo"};
const juce::Identifier presetTempoKey{"presetTempo"};
const juce::Identifier presetReferenceKey{"presetReference"};
const juce::Identifier presetNameKey{"presetName"};
const juce::Identifier editorExpandedKey{"editorExpanded"};
const juce::Identifier editorDrawKey{"editorDraw"};
const juce::Identifier editorSnapKey{"editorSnap"};
const juce::Identifier editorPenKey{"editorPen"};
const juce::Identifier canvasWindowBoundsKey{"canvasWindowBounds"};

// The audio thread must never wait on these.
static_assert(std::atomic<double>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

namespace
{
constexpr int timerIntervalMs = 33;
}

QuillstreamProcessor::QuillstreamProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "QUILLSTREAM", createLayout())
{
    for (auto& cell : paintCells)
        cell.store(0.0f, std::memory_order_relaxed);

    amountValue = apvts.getRawParameterValue("amount");
    mixValue = apvts.getRawParameterValue("mix");
    cycleValue = apvts.getRawParameterValue("cycle");
    bypassValue = apvts.getRawParameterValue("bypass");
    bypassParameter = apvts.getParameter("bypass");
    hostSyncValue = apvts.getRawParameterValue("hostsync");
    freeBpmValue = apvts.getRawParameterValue("freebpm");
    leftBpmValue = apvts.getRawParameterValue("leftbpm");
    holdValue = apvts.getRawParameterValue("hold");
    jumpValue = apvts.getRawParameterValue("jump");
    pitchFollowValue = apvts.getRawParameterValue("pitchfollow");
    rendererValue = apvts.getRawParameterValue("renderer");
    rightBpmValue = apvts.getRawParameterValue("rightbpm");
    rushRoomValue = apvts.getRawParameterValue("rushheadroom");
    slewValue = apvts.getRawParameterValue("slew");

    // Every id is handled the same way, so the processor hears all sixteen parameters: value
    // changes through the tree, gestures through the parameter objects.
    for (auto* parameter : getParameters())
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            apvts.addParameterListener(withId->getParameterID(), this);

        parameter->addListener(this);
    }

    lastSnapshot = apvts.copyState();

    startTimer(timerIntervalMs);
}

QuillstreamProcessor::~QuillstreamProcessor()
{
    // Stop the timer before anything else: it runs on the message thread and reads members, so
    // a tick that came while the members below are being destroyed would use freed memory.
    stopTimer();

    for (auto* parameter : getParameters())
        parameter->removeListener(this);
}

const juce::String QuillstreamProcessor::getName() const
{
    return "QUILLSTREAM";
}

// The ring buffers stay allocated until the next prepare.
void QuillstreamProcessor::releaseResources() {}

void QuillstreamProcessor::memoryWarningReceived() {}

double QuillstreamProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool QuillstreamProcessor::acceptsMidi() const
{
    return false;
}

bool QuillstreamProcessor::producesMidi() const
{
    return false;
}

bool QuillstreamProcessor::supportsMPE() const
{
    return false;
}

bool QuillstreamProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorParameter* QuillstreamProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* QuillstreamProcessor::createEditor()
{
    return new QuillstreamEditor(*this);
}

bool QuillstreamProcessor::hasEditor() const
{
    return true;
}

int QuillstreamProcessor::getNumPrograms()
{
    return 1;
}

int QuillstreamProcessor::getCurrentProgram()
{
    return 0;
}

void QuillstreamProcessor::setCurrentProgram(int) {}

const juce::String QuillstreamProcessor::getProgramName(int)
{
    return "Default";
}

void QuillstreamProcessor::changeProgramName(int, const juce::String&) {}

bool QuillstreamProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void QuillstreamProcessor::parameterValueChanged(int, float) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillstreamProcessor();
}
