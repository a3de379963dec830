#include "processor/QuillstreamProcessor.h"

#include "editor/QuillstreamEditor.h"

const juce::Identifier stateType{"QUILLSTREAM"};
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
      apvts(*this, nullptr, stateType, createLayout())
{
    // Every id is handled the same way, so the processor hears every parameter: value
    // changes through the tree, gestures through the parameter objects.
    for (auto* parameter : getParameters())
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            apvts.addParameterListener(withId->getParameterID(), this);

        parameter->addListener(this);
    }

    undoHistory.startAfresh();

    // A VST3 host makes its plug-ins on its UI thread, the thread it takes a latency change on.
    // The latency of the defaults is there before the host connects to the processor.
    hostThread.noteCurrentThread();
    reportLatency();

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

//==================================================================================================
// Undo: the history's calls, and the parameter callbacks that feed it. JUCE's VST3 client calls
// the callbacks on the audio thread while it applies automation: there they store atomics only.

void QuillstreamProcessor::commitUndoStep()
{
    undoHistory.commit();
}

void QuillstreamProcessor::requestUndoCommit()
{
    undoHistory.requestCommit();
}

bool QuillstreamProcessor::undo()
{
    openEdits.finishAll();
    return undoHistory.undo();
}

bool QuillstreamProcessor::redo()
{
    openEdits.finishAll();
    return undoHistory.redo();
}

void QuillstreamProcessor::performInLastUndoStep(const std::function<void()>& change)
{
    undoHistory.performInLastStep(change);
}

void QuillstreamProcessor::restoreSnapshot(const juce::ValueTree& snapshot)
{
    applyState(snapshot);
    readDrawingFromState();
    presetCheckPending.store(true, std::memory_order_relaxed);
}

void QuillstreamProcessor::parameterChanged(const juce::String&, float)
{
    presetCheckPending.store(true, std::memory_order_relaxed);
    undoHistory.valueChanged();
    // A host that sets a parameter on its own thread (its generic editor, its automation while
    // stopped) hears of the latency before the call returns; any other change waits for the timer.
    reportLatencyIfOnTheHostsThread();
}

void QuillstreamProcessor::parameterGestureChanged(int, bool gestureIsStarting)
{
    if (gestureIsStarting)
        undoHistory.gestureStarted();
    else
        undoHistory.gestureEnded();
}

void QuillstreamProcessor::parameterValueChanged(int, float) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillstreamProcessor();
}
