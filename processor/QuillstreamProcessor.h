#pragma once

#include "engine/MotionModel.h"
#include "engine/WarpEngine.h"
#include "processor/DisplayBlockWriter.h"
#include "processor/DisplayTelemetry.h"
#include "processor/DrawingStore.h"
#include "processor/NotedThread.h"
#include "processor/OpenEdits.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "processor/TempoLimitFollower.h"
#include "processor/UndoRedoHistory.h"
#include "processor/UserPresets.h"
#include "processor/XmlReading.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The choice lists of "cycle", "hold" and "renderer", index for index. Built when the module
// loads, before any processor exists, because the choice parameters are made from them.
extern const juce::StringArray cycleChoices;
extern const juce::StringArray gridChoices;
extern const juce::StringArray rendererChoices;

// The state tree's type, which the live state always keeps; a stored state must carry it too.
extern const juce::Identifier stateType;

// Names in the state tree beside the parameters: the drawing child and its attributes, the
// tempo the limits belong to, and the loaded preset's identity.
extern const juce::Identifier paintKey;
extern const juce::Identifier pointsKey;
extern const juce::Identifier asDrawnKey;
extern const juce::Identifier limitsTempoKey;
extern const juce::Identifier presetTempoKey;
extern const juce::Identifier presetReferenceKey;
extern const juce::Identifier presetNameKey;

// The editor's own settings in the state tree: whether the deck is open, the canvas's draw mode
// (and its older on/off form), its pen, and where the large drawing window stands.
extern const juce::Identifier editorExpandedKey;
extern const juce::Identifier editorDrawKey;
extern const juce::Identifier editorSnapKey;
extern const juce::Identifier editorPenKey;
extern const juce::Identifier canvasWindowBoundsKey;

// The loaded preset's key for the preset library (beside "presetName").
extern const juce::Identifier presetBrowserKeyKey;

// The plug-in's audio processor, one per plug-in instance. Editor components hold a plain
// reference to it; it never calls into the editor. It owns three parts, each a class of its own
// with its own rules: the undo history (UndoRedoHistory), the tempo limits and their following
// (TempoLimitFollower) and the drawing (DrawingStore); the members and calls below that the
// editor uses forward to them.
//
// Threads:
// - The audio thread (and prepareToPlay, which never overlaps a block) owns the members marked
//   [audio]. It takes no lock, allocates nothing and waits for nothing; the parameter callbacks
//   that JUCE's VST3 client makes on it while applying automation only store atomics.
// - Atomics cross threads one value at a time with relaxed ordering; the tempo limits travel as
//   a group (TempoLimitFollower).
// - stateLock guards the processor's writes to the state tree, the undo history and the writers
//   of the limit group: the host may save or restore on its own thread at any moment. The audio
//   thread never takes it; the parameter callbacks and the timer only try it.
// - Everything else is the message thread's; the 33 ms timer finishes there what the other
//   threads asked for (a deferred undo commit, the latency, the limits following the tempo).
// - The latency is worked out from the settings alone. The host hears of it at once where it
//   calls on its own thread (construction, prepare, a restore, a parameter it sets), else from
//   the timer; never from the thread that plays blocks (see reportLatency).

class QuillstreamProcessor : public juce::AudioProcessor,
                             private juce::Timer,
                             private juce::AudioProcessorValueTreeState::Listener,
                             private juce::AudioProcessorParameter::Listener
{
public:
    //==============================================================================================
    // The host's processor interface.

    QuillstreamProcessor();
    ~QuillstreamProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void memoryWarningReceived() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Mono in and out, or stereo in and out; nothing else.
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    //==============================================================================================
    // State, drawing and undo (StateChunk.cpp, DrawingPersistence.cpp, QuillstreamProcessor.cpp):
    // the host chunk, the drawing in the state tree, whole-drawing edits, the undo history of
    // whole states and the editor's own keys.

    // Whole-drawing edits of transformDrawing; s is one grid step (768 / steps cells).
    enum DrawingTransform : int
    {
        doubleTime = DrawingStore::doubleTime,         // cell i takes cell 2i, wrapping
        tripleTime = DrawingStore::tripleTime,         // cell i takes cell 3i, wrapping
        oneStepEarlier = DrawingStore::oneStepEarlier, // cell i takes cell i + s, wrapping
        oneStepLater = DrawingStore::oneStepLater,     // cell i takes cell i - s, wrapping
        reverse = DrawingStore::reverse,               // cell i takes cell 767 - i
        invert = DrawingStore::invert,                 // every cell negated
    };

    // Makes the tree the live state: its parameters (a value that is not finite becomes the
    // parameter's default), its drawing child and settings, its "limitsTempo" (written with the
    // limits as one group) and both limit trackers handed the new limits. Commits no undo step
    // and does not read the drawing back into the cells (readDrawingFromState does). Any thread.
    void applyState(const juce::ValueTree& newState);

    // Rewrites a tree of an older version in place: the legacy "shape" slot selector chooses
    // which of the drawing slots "paint", "paint1".."paint7" survives as "paint".
    static void migrateLegacyShape(juce::ValueTree& tree);

    // Sets a parameter from a plain value in its own units, snapped to its steps; the host hears
    // of it. Nothing happens for an unknown id or a value that is not finite.
    void setParameterValue(const juce::String& parameterId, float plainValue);

    // "paint" for slot 0, "paint1".."paint7" for the legacy drawing slots.
    static juce::Identifier paintSlotIdentifier(int slot);

    // The drawing and the state's "paint" child. Message thread, except that the host's restore
    // and preset loads may read and write it from their own threads.
    void readDrawingFromState();
    void writeDrawingToState(); // then one undo step (deferred to the timer off the message thread)
    // Cells from a points text of any count of numbers; false, changing nothing, when the text
    // holds no number. Leaves paintGridPending as it is.
    bool parseDrawingPoints(const juce::String& pointsText);
    juce::String formatDrawingPoints() const; // 768 cells, four decimals, single spaces
    void applyPendingGrid();                  // fits a grid-pending drawing to the current grid
    void transformDrawing(int transformCode); // a DrawingTransform; other codes change nothing
    MotionDrawing getDrawing() const;
    void clearDrawing();
    float getPaintCell(int index) const;       // 0 outside 0..767
    void setPaintCell(int index, float value); // clamped to [-1, 1]; nothing outside 0..767

    // Undo and redo of whole states. Message thread, except requestUndoCommit (any thread).
    void commitUndoStep();
    void requestUndoCommit();
    // Every way to undo or redo comes here. Both first finish the edits that openEdits holds
    // open (each becomes a step of its own), then take the newest step back or bring back the
    // step undo took back last; each returns whether it did (false with nothing to step to).
    bool undo();
    bool redo();
    // [message thread] Whether undo or redo has a step, read under the state lock, as a host's
    // restore on its own thread may clear the history at any moment.
    bool canUndo() const;
    bool canRedo() const;
    // Runs the change so that what it does joins the newest undo step. An empty function throws
    // std::bad_function_call.
    void performInLastUndoStep(const std::function<void()>& change);

    // [message thread] Sets one of the editor's own keys on the state's root ("editorDraw",
    // "editorPen", "canvasWindowBounds", ...), with no undo manager, under the lock that the
    // host's save and restore take: a host may save the state on its own thread at any moment,
    // and its copy of the tree must never meet a property being written. A void value removes
    // the key.
    void setEditorSetting(const juce::Identifier& key, const juce::var& value);

    // [message thread] One of the editor's own keys as the state holds it, or `fallback` when the
    // state lacks it. The editor reads its keys here, never from the tree: a host may replace the
    // tree on its own thread at any moment. The processor keeps a copy of the keys beside the
    // tree, renewed under the state lock whenever the tree may change them (setEditorSetting, a
    // host's restore, an undo step, a preset load); the copy has a lock of its own, held only
    // while a value is copied, so a read never waits for a restore and never waits while
    // holding anything else.
    juce::var getEditorSetting(const juce::Identifier& key, const juce::var& fallback = {}) const;

    //==============================================================================================
    // Audio path, latency and tempo-relative limits (AudioPath.cpp, TempoLimits.cpp).

    // [message thread] The slow and fast limits (BPM) carried from the tempo they were set at to
    // `tempo`; the raw values while they belong to no tempo or to this one. For displays: the
    // group is read without waiting and may be one tick stale.
    std::pair<float, float> getLimitsForTempo(double tempo) const noexcept;

    // [message thread] Sets both limits (each snapped to its 0.01 BPM steps; the host hears only
    // of a change) together with the tempo they belong to, as one group for the audio thread.
    // Commits no undo step.
    void setTempoLimits(float slowBpm, float fastBpm, double tempo);

    // [message thread] The limits as they stand become the values to rescale from, at `tempo`.
    void trackLimits(double tempo) noexcept;

    // [message thread] Carries the limits of a preset tree from the tempo it was saved at (its
    // "presetTempo", which is removed; 120 BPM when missing or unusable) to the tempo the preset
    // will play at now, and ties them to that tempo ("limitsTempo").
    void adaptPresetLimits(juce::ValueTree& preset) const;

    // [message thread] The tempo a preset with these settings plays at now: the host's tempo of
    // the last block when host sync is on and the host gives one above 1 BPM, else the free
    // tempo held to 20..300 BPM.
    double effectiveTempo(bool hostSync, float freeBpm) const noexcept;

    // [message thread] The rates and offsets of the engine's current warp table (see the free
    // function of the same name).
    int copyWarpSteps(double* rateOut, double* offsetOut, int count) const noexcept;

    //==============================================================================================
    // Presets and shapes (FactoryPresets.cpp, UserPresets.cpp): factory presets, the loaded
    // preset's identity and reference copy, user preset files, built-in shapes. Message thread. A
    // load sets everything with undo commits switched off, records the preset, and makes exactly
    // one undo step; a load that cannot happen changes nothing.

    // Loads a row of the factory table at the current tempo; an id outside 0..109 does nothing.
    void loadFactoryPreset(int presetId);
    juce::String getFactoryPresetName(int presetId) const; // empty outside 0..109
    int getNumFactoryPresets() const noexcept;

    // Records the state as the loaded preset: its name, its browser key ("factory:" + name, or
    // "user:" + the file's full path in lower case) and the reference copy that isModified
    // compares with.
    void setCurrentPreset(const juce::String& name, const juce::String& browserKey);
    juce::String getPresetName() const;       // "presetName", empty when none
    juce::String getPresetBrowserKey() const; // "presetBrowserKey", empty when none

    // Whether parameters, limits (at the tempo they belong to now) or the drawing departed from
    // the loaded preset; recomputed only when something marked the check pending.
    bool isModified();
    bool matchesPresetReference() const;

    // Loads a user preset file (the editor's own settings stay). False, changing nothing, when the
    // file is not a regular file of at most 1 MiB holding a whole QUILLSTREAM state document.
    bool loadUserPreset(const juce::File& file);
    // Saves the whole state as a user preset under the cleaned name, with the tempo of the
    // moment ("presetTempo"), replacing a file of that name. The saved preset becomes the current
    // one only when the file was written.
    SaveResult saveUserPreset(const juce::String& name);

    int getNumFactoryShapes() const noexcept;
    juce::String getFactoryShapeName(int shapeIndex) const; // empty outside 0..78
    // Replaces the drawing with a built-in shape as one undo step; nothing outside 0..78.
    void loadFactoryShape(int shapeIndex);

    //==============================================================================================
    // What the editor reads and writes directly. Declared in the order they are made: each is
    // made from those above it.

    // The parameters (processor/ParameterTable.h), and the state tree that carries every other
    // setting.
    juce::AudioProcessorValueTreeState apvts;

    // Undo and redo of whole states. The editor undoes and redoes through undo() and redo(),
    // which finish the open edits first, and reads the history through the names below.
    UndoRedoHistory undoHistory{stateLock, [this] { return captureState(); },
                                [this](const juce::ValueTree& step) { restoreSnapshot(step); }};

    // The histories, as the header and the canvases look at them (whether they are empty), and
    // the flag that makes the next commit join the newest step: the undo history's own.
    std::vector<juce::ValueTree>& undoStack = undoHistory.undoStack; // oldest first
    std::vector<juce::ValueTree>& redoStack = undoHistory.redoStack; // newest last
    bool& mergeIntoLastStep = undoHistory.mergeIntoLastStep;

    // The editor's edits that are still open when undo or redo comes (a wheel burst).
    OpenEdits openEdits;

    DisplayTelemetry displayBlock;

    // The time-warp engine. Its snapshots are read from any thread; prepare and rendering belong
    // to the host's threads.
    WarpEngine engine;

    // Raw parameter values in their own units (a choice's index, 0 or 1 for a switch), by name:
    // the same pointers as rawValues holds.
    std::atomic<float>* amountValue = apvts.getRawParameterValue(paramIds::amount);
    std::atomic<float>* mixValue = apvts.getRawParameterValue(paramIds::mix);
    std::atomic<float>* cycleValue = apvts.getRawParameterValue(paramIds::cycle);
    std::atomic<float>* bypassValue = apvts.getRawParameterValue(paramIds::bypass);
    juce::AudioProcessorParameter* bypassParameter = apvts.getParameter(paramIds::bypass);
    std::atomic<float>* hostSyncValue = apvts.getRawParameterValue(paramIds::hostSync);
    std::atomic<float>* freeBpmValue = apvts.getRawParameterValue(paramIds::freeBpm);
    std::atomic<float>* leftBpmValue = apvts.getRawParameterValue(paramIds::slowLimit);
    std::atomic<float>* holdValue = apvts.getRawParameterValue(paramIds::grid);
    std::atomic<float>* jumpValue = apvts.getRawParameterValue(paramIds::jump);
    std::atomic<float>* pitchFollowValue = apvts.getRawParameterValue(paramIds::pitchFollow);
    std::atomic<float>* rendererValue = apvts.getRawParameterValue(paramIds::renderer);
    std::atomic<float>* rightBpmValue = apvts.getRawParameterValue(paramIds::fastLimit);
    std::atomic<float>* rushRoomValue = apvts.getRawParameterValue(paramIds::rushRoom);
    std::atomic<float>* slewValue = apvts.getRawParameterValue(paramIds::slew);

    // The drawing: one cycle, each cell in [-1, 1]. The canvas writes cells in place on the
    // message thread while the audio thread copies them every block, so a block may see a
    // stroke half drawn. The cells and flags are the drawing store's own.
    DrawingStore drawingStore;
    std::array<std::atomic<float>, drawingCellCount>& paintCells = drawingStore.cells;
    std::atomic<bool>& paintNotEmpty = drawingStore.notEmpty;
    std::atomic<bool>& paintGridPending = drawingStore.gridPending; // fit to the grid first

    // [message thread] The preset library's portraits, shared by every instance in the process
    // (quill::sharedPortraitCache): the preset bar hands this instance's share here, so that
    // closing the editor keeps them for its next opening, and the last instance to go frees them.
    // The processor only holds it.
    std::shared_ptr<void> libraryPortraits;

private:
    // Tests run the timer's tick, and hold the limit group's write and the state lock, by hand.
    friend struct AudioPathTestAccess;

    //==============================================================================================
    // The host's and the parameters' callbacks, and the timer.

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    void timerCallback() override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================================
    // State and undo.

    // A deep copy of the live state with every parameter's current value.
    juce::ValueTree captureState();
    // The tree of a stored state (a host chunk or a preset file) as far as this plug-in reads and
    // writes it: the first "PARAM" child of each parameter id with its id and value, the drawing
    // with its points and mark, the preset identity, the reference copy (a value per parameter,
    // the limits tempo, the drawing), "limitsTempo", "presetTempo" and the editor keys; in a tree
    // of an older version also what migrateLegacyShape reads. Nothing else is copied, so no save
    // and no undo step carries it. The root takes the state type. Any thread.
    juce::ValueTree keptStateFromXml(const juce::XmlElement& stored) const;
    // Makes a stored undo step the live state, drawing included (the undo history's restore).
    void restoreSnapshot(const juce::ValueTree& snapshot);
    // [holding stateLock] Renews the copy of the editor's keys from the tree.
    void keepEditorSettings();
    int currentGridSteps() const noexcept;

    //==============================================================================================
    // Audio path, latency and tempo-relative limits.

    // Every parameter's raw value and its default, by its place in the parameter table, looked up
    // once so that the audio thread looks nothing up. A raw value that is not a finite number (a
    // state or preset file can carry "nan") reads as its default: NaN must never reach an integer
    // conversion or the engine.
    using RawValues = std::array<std::atomic<float>*, parameterCount>;
    static RawValues findRawValues(juce::AudioProcessorValueTreeState& parameters);
    static ParameterValues readRawDefaults(const juce::AudioProcessorValueTreeState& parameters);
    // [audio] Every parameter's raw value, or its default where that is not a finite number.
    ParameterValues readRawValues() const noexcept;

    static float finiteOr(float value, float fallback) noexcept
    {
        return std::isfinite(value) ? value : fallback;
    }

    // The block's host position, with a tempo or position that is not a usable number read as
    // missing (the engine's own rule, so both agree on the tempo).
    TransportInfo readTransport() const noexcept;
    // [any thread] The settings that decide the delay: the rush room, the slew and the pitch
    // follow (0 while STRETCH is the renderer); everything else at its default.
    MotionParams delaySettings() const noexcept;
    // [any thread] The latency, in samples, that the engine plays with the settings as they
    // stand, at the prepared sample rate: known before any block plays them.
    int latencyOfSettings() const noexcept;
    // [any thread but the audio thread] Records latencyOfSettings and tells the host when it
    // differs from what the host has. Returns at once, reporting nothing, while another thread
    // reports: the timer's next tick looks again.
    void reportLatency();
    // [any thread but the audio thread] The same, unless reports are held (the timer's, and a
    // parameter's).
    void reportLatencyUnlessHeld();
    void tellHostOfLatency(bool unlessHeld); // the two above
    // [any thread] reportLatencyUnlessHeld on the host's thread, unless that thread plays the
    // blocks (parameterChanged).
    void reportLatencyIfOnTheHostsThread();
    // Holds the reports of reportLatencyUnlessHeld until the returned guard is destroyed, while
    // the settings or the sample rate change piece by piece; the holder reports afterwards.
    [[nodiscard]] auto holdLatencyReports()
    {
        latencyReportsHeld.fetch_add(1, std::memory_order_seq_cst);
        return juce::ScopeGuard{[this]
                                { latencyReportsHeld.fetch_sub(1, std::memory_order_seq_cst); }};
    }

    // [audio] Brings the limits to the block's tempo when the group is not being written.
    void updateLimitsAtTempo(double tempo) noexcept;
    // [message thread] The timer's step: the limits follow the tempo of the audio.
    void followTempoWithLimits();
    // [message thread] Sets a parameter to a plain value only when its snapped value differs
    // from the current one, so that the host hears nothing of a non-change.
    void setParameterIfChanged(juce::RangedAudioParameter& parameter,
                               const std::atomic<float>& rawValue, float plainValue);
    float rawLeftBpm() const noexcept;
    float rawRightBpm() const noexcept;

    //==============================================================================================
    // Presets and shapes.

    // The identity and reference copy of the preset that the tree is, written into the tree: the
    // live state's, or the copy that goes into a preset file.
    void recordPresetIdentity(juce::ValueTree& tree, const juce::String& name,
                              const juce::String& browserKey) const;
    // The drawing replaced whole (cells clamped, non-finite cells 0, both flags); the state's
    // "paint" child is not written.
    void replaceDrawing(const MotionDrawing& drawing);

    //==============================================================================================
    // The processor's own data, in the order it is made (after the members above).

    const RawValues rawValues = findRawValues(apvts);
    const ParameterValues rawDefaults = readRawDefaults(apvts);

    // Guards the processor's own writes to the state tree, the undo and redo histories, the host's
    // state hooks and the writers of the limit group (see the class comment).
    juce::CriticalSection stateLock;

    // The slow and fast limits ("leftbpm", "rightbpm") with the tempo they belong to, and the
    // trackers that let them follow the tempo of the audio.
    TempoLimitFollower limitFollower{*rawValues[parameterIndex(paramIds::slowLimit)],
                                     *rawValues[parameterIndex(paramIds::fastLimit)],
                                     rawDefaults[parameterIndex(paramIds::slowLimit)],
                                     rawDefaults[parameterIndex(paramIds::fastLimit)]};
    std::atomic<double> currentTempo{0.0}; // BPM of the last audio block
    float slowLimitAtTempo = 1.0f;         // [audio] BPM, the slow limit carried to currentTempo
    float fastLimitAtTempo = 1000.0f;      // [audio] BPM

    std::atomic<bool> presetCheckPending{true};
    bool presetModifiedCache = false;
    std::atomic<int> reportedLatency{-1}; // samples; the figure last reported (reportLatency)
    // Lets one thread at a time tell the host of a latency; only ever tried (reportLatency).
    juce::CriticalSection latencyReportLock;
    // The host's own thread (the one that made the processor), which hears of a latency change
    // it makes at once, and the thread that played the last block, which never reports.
    NotedThread hostThread;
    NotedThread blockThread;
    // Above 0 while a thread changes what the latency depends on (prepare, a state applied) and
    // reports the outcome itself: no other report meanwhile (holdLatencyReports).
    std::atomic<int> latencyReportsHeld{0};

    DisplayBlockWriter displayWriter; // [audio] rewrites displayBlock after every block

    // The editor's keys as the tree held them at the last keepEditorSettings; guarded by
    // editorSettingsLock, under which nothing else is called or locked.
    juce::NamedValueSet editorSettings;
    juce::CriticalSection editorSettingsLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuillstreamProcessor)
};

// [message thread] Simulates the processor's current warp table as it would play with another
// rush room (see the engine's function of the same name).
int simulateCycleForRushRoom(const QuillstreamProcessor& processor, double rushRoomMs,
                             StepSimulation* perStep, int perStepCapacity, double* envelope,
                             int envelopeBins) noexcept;
