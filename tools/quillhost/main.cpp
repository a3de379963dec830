// quillhost: a command-line VST3 host for QUILLSTREAM (and any other VST3 effect). It loads a
// built bundle the way a DAW does and lists what the host sees, checks bus layouts, and renders
// audio through the plug-in with a moving transport.

#include "tools/quillhost/AudioFiles.h"
#include "tools/quillhost/EditorWindow.h"
#include "tools/quillhost/FactoryPresetState.h"
#include "tools/quillhost/HostedPlugin.h"
#include "tools/quillhost/MessageLoop.h"
#include "tools/quillhost/OfflineRender.h"
#include "tools/quillhost/RealtimePlayback.h"
#include "tools/quillhost/TestSignal.h"
#include "tools/quillhost/Vst3Factory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <cmath>
#include <iostream>

namespace
{
using juce::ConsoleApplication;

// The options of one command: "--name=value" or "--name value". The bundle comes right after
// the command.
class Options
{
public:
    explicit Options(const juce::ArgumentList& argumentList) : args(argumentList) {}

    juce::File bundle() const
    {
        // args[0] is the command, so the bundle has to be args[1]; an option in that place means
        // the path was left out. fail() throws, here and in the commands below, so nothing after
        // it runs.
        if (args.size() < 2 || args[1].isOption())
            ConsoleApplication::fail("Expected the path of a .vst3 bundle after " + args[0].text);
        return args[1].resolveAsExistingFolder();
    }

    // Looks only for the flag's presence, for options such as --stopped that carry no value.
    bool has(const juce::String& name) const { return args.indexOfOption(name) >= 0; }

    // Collects every value given for an option, in command-line order. "--set=a=1 --set b=2" gives
    // "a=1" and "b=2".
    juce::StringArray values(const juce::String& name) const
    {
        juce::StringArray found;
        // Starts behind the command and the bundle.
        for (int i = 2; i < args.size(); ++i)
        {
            const auto& arg = args.arguments.getReference(i);
            // Only the first "=" ends the option's name, so the value may contain more of them. In
            // the spaced form the next argument is the value and the loop skips it; a name at the
            // very end adds nothing.
            if (arg.text.startsWith(name + "="))
                found.add(arg.getLongOptionValue());
            else if (arg.text == name && i + 1 < args.size())
                found.add(args[++i].text);
        }
        return found;
    }

    // The last value wins: "--block=256 --block=512" gives 512. The fallback stands in only for an
    // option that is absent, so "--out=" gives an empty text.
    juce::String value(const juce::String& name, const juce::String& fallback = {}) const
    {
        const auto found = values(name);
        return found.isEmpty() ? fallback : found[found.size() - 1];
    }

    double number(const juce::String& name, double fallback, double lowest, double highest) const
    {
        const auto text = value(name);
        // The fallback is returned as it is, without the range check.
        if (text.isEmpty())
            return fallback;
        // getDoubleValue() reads as far as it can and ignores the rest, so "48k" would pass as 48;
        // this check refuses it first.
        if (!text.containsOnly("0123456789.-+eE"))
            ConsoleApplication::fail(name + " expects a number, not \"" + text + "\"");
        const double number = text.getDoubleValue();
        // Written as a negated test so that a NaN, for which every comparison is false, would fail
        // too.
        if (!(number >= lowest && number <= highest))
            ConsoleApplication::fail(name + " must lie in " + juce::String(lowest) + ".." +
                                     juce::String(highest));
        return number;
    }

    // Goes through number(), so "1e3" is read as 1000 while "2.5" is refused. The range check has
    // already run, which keeps the cast within int as long as the limits are ints.
    int integer(const juce::String& name, int fallback, int lowest, int highest) const
    {
        const double number = this->number(name, fallback, lowest, highest);
        if (number != std::floor(number))
            ConsoleApplication::fail(name + " expects a whole number");
        return static_cast<int>(number);
    }

private:
    // Only a reference: the argument list must outlive this object. The commands build their
    // Options as a local from the list they are called with.
    const juce::ArgumentList& args;
};

struct HostSettings
{
    double sampleRate;
    int blockSize;
};

// Reads and checks --rate and --block afresh on each call. The arguments do not change, so loading
// the plug-in and preparing it later get the same values.
HostSettings hostSettings(const Options& options)
{
    return {options.number("--rate", 48000.0, 8000.0, 384000.0),
            options.integer("--block", 512, 1, 8192)};
}

// Ends the command when loading fails, so callers can use the pointer without a null check.
std::unique_ptr<HostedPlugin> loadPlugin(const Options& options)
{
    const auto settings = hostSettings(options);
    auto loaded = HostedPlugin::load(options.bundle(), settings.sampleRate, settings.blockSize);
    if (loaded.plugin == nullptr)
        ConsoleApplication::fail(loaded.error);
    // The move is needed: the pointer is a member of a local, not a local itself, so it would not
    // be moved implicitly.
    return std::move(loaded.plugin);
}

// --preset=ID: a QUILLSTREAM factory preset, played in through the plug-in's state after any
// --set-state and before any --set, so that single parameters can be changed on top of it.
void applyFactoryPreset(HostedPlugin& plugin, const Options& options)
{
    // Absence is told by the empty text and not by a number, because 0 is an ID that can be asked
    // for.
    if (options.value("--preset").isEmpty())
        return;

    const int id = options.integer("--preset", 0, -1000000, 1000000);
    const auto state = factoryPresetState(id);
    if (!state.has_value())
        ConsoleApplication::fail("--preset: there is no factory preset " + juce::String(id));

    plugin.setState(*state);
}

// --set key=text, any number of times: key is a parameter id, name or index; text is read by
// the plug-in as if typed into a host.
void applyParameterSettings(HostedPlugin& plugin, const Options& options)
{
    // Applied in the order given, so the later of two settings for one parameter has the last
    // word. The first error ends the command.
    for (const auto& setting : options.values("--set"))
    {
        // Splits at the first "=": "Morph=50 %" gives the key "Morph" and the text "50 %". Only
        // the key is trimmed; the text reaches the plug-in as typed.
        const auto key = setting.upToFirstOccurrenceOf("=", false, false).trim();
        if (key.isEmpty() || !setting.containsChar('='))
            ConsoleApplication::fail("--set expects key=value, not \"" + setting + "\"");

        const auto error =
            plugin.setParameterFromText(key, setting.fromFirstOccurrenceOf("=", false, false));
        if (error.isNotEmpty())
            ConsoleApplication::fail(error);
    }
}

// --set-state=FILE: a state saved by --get-state (the bytes a DAW keeps in its project), given
// to the plug-in before any --set.
void restoreState(HostedPlugin& plugin, const Options& options)
{
    const auto path = options.value("--set-state");
    if (path.isEmpty())
        return;

    // getChildFile() returns an absolute path unchanged and resolves a relative one against the
    // working directory.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    juce::MemoryBlock state;
    if (!file.existsAsFile() || !file.loadFileAsData(state))
        ConsoleApplication::fail("cannot read the state file " + file.getFullPathName());

    plugin.setState(state);
    std::cout << "state:   " << state.getSize() << " bytes given from " << path << "\n";
}

// --get-state=FILE: the plug-in's state once the command has done its work.
void saveState(HostedPlugin& plugin, const Options& options)
{
    const auto path = options.value("--get-state");
    if (path.isEmpty())
        return;

    const auto state = plugin.getState();
    // Must come before the write: replaceWithData() deletes the target when it is given no bytes,
    // so an empty state would cost the user an existing file.
    if (state.isEmpty())
        ConsoleApplication::fail("the plug-in gave no state");

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    if (!file.replaceWithData(state.getData(), state.getSize()))
        ConsoleApplication::fail("cannot write the state file " + file.getFullPathName());
    std::cout << "state:   " << state.getSize() << " bytes written to " << path << "\n";
}

// Pads each cell to its column's width. A longer cell is not cut but pushes the rest of its row to
// the right, and a cell beyond the last given width is printed unpadded.
void printRow(const juce::StringArray& cells, const std::vector<int>& widths)
{
    juce::String line;
    for (int i = 0; i < cells.size(); ++i)
    {
        const auto width = i < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(i)] : 0;
        line << cells[i].paddedRight(' ', width) << "  ";
    }
    std::cout << line.trimEnd() << "\n";
}

void showInfo(const juce::ArgumentList& args)
{
    const Options options(args);
    const auto plugin = loadPlugin(options);
    const auto& d = plugin->getDescription();

    std::cout << "name:          " << d.name << "\n"
              << "vendor:        " << d.manufacturerName << "\n"
              << "version:       " << d.version << "\n"
              << "category:      " << d.category << "\n"
              << "format:        " << d.pluginFormatName << "\n"
              << "instrument:    " << (d.isInstrument ? "yes" : "no") << "\n"
              << "channels:      " << d.numInputChannels << " in, " << d.numOutputChannels
              << " out\n"
              << "file:          " << d.fileOrIdentifier << "\n";

    // Read separately from JUCE's description and only after that is printed, so a factory that
    // cannot be read still leaves the description on the screen.
    const auto factory = readVst3Factory(options.bundle());
    if (factory.error.isNotEmpty())
        ConsoleApplication::fail(factory.error);

    std::cout << "factory:       " << factory.vendor << ", " << factory.url << ", " << factory.email
              << "\n";
    for (const auto& c : factory.classes)
        std::cout << "class:         " << c.classId << "  " << c.category << "  " << c.name << "  "
                  << c.subCategories << "  " << c.version << "  " << c.sdkVersion << "\n";
}

void showParameters(const juce::ArgumentList& args)
{
    const Options options(args);
    const auto plugin = loadPlugin(options);
    // The order of these three steps matters, here and in the other commands: a state given after
    // a --set could overwrite the value just set.
    restoreState(*plugin, options);
    applyFactoryPreset(*plugin, options);
    applyParameterSettings(*plugin, options);
    auto& instance = plugin->getInstance();
    // Null when the plug-in has no bypass parameter; then no row below matches it.
    auto* bypass = instance.getBypassParameter();

    const std::vector<int> widths{3, 16, 28, 28, 12, 6};
    printRow({"#", "name", "default", "value", "automatable", "bypass"}, widths);
    for (auto* parameter : instance.getParameters())
    {
        // Names and texts may run to 64 characters, more than their columns hold. The default is a
        // normalised value, which the parameter itself turns into text.
        printRow({juce::String(parameter->getParameterIndex()), parameter->getName(64),
                  parameter->getText(parameter->getDefaultValue(), 64),
                  parameter->getCurrentValueAsText(), parameter->isAutomatable() ? "yes" : "no",
                  parameter == bypass ? "yes" : ""},
                 widths);
    }
    // Comes after the settings above, so the saved file contains them. This makes the command
    // usable for building a state file without rendering.
    saveState(*plugin, options);
}

void showLayouts(const juce::ArgumentList& args)
{
    const Options options(args);
    const auto plugin = loadPlugin(options);
    auto& instance = plugin->getInstance();

    using Set = juce::AudioChannelSet;
    struct Layout
    {
        const char* label;
        Set input;
        Set output;
    };
    for (const auto& layout : {Layout{"mono -> mono", Set::mono(), Set::mono()},
                               Layout{"stereo -> stereo", Set::stereo(), Set::stereo()},
                               Layout{"mono -> stereo", Set::mono(), Set::stereo()},
                               Layout{"stereo -> mono", Set::stereo(), Set::mono()},
                               Layout{"5.1 -> 5.1", Set::create5point1(), Set::create5point1()}})
    {
        // A refusal is an answer to print and not an error, so the loop goes on and the command
        // succeeds either way.
        const bool accepted =
            instance.checkBusesLayoutSupported(mainBusesLayout(layout.input, layout.output));
        // Only the label gets a width; the verdict is the last cell and needs no padding.
        printRow({layout.label, accepted ? "accepted" : "refused"}, {18});
    }
}

// A plug-in may correct its latency once audio has run, from a timer on its own message thread:
// give it a few timer periods first.
int settledLatency(const HostedPlugin& plugin)
{
    // A plain sleep will do, because getLatencySamples() asks the plug-in directly and needs no
    // message from the host's own loop.
    juce::Thread::sleep(200);
    return plugin.getLatencySamples();
}

void showLatency(const juce::ArgumentList& args)
{
    const Options options(args);
    const auto settings = hostSettings(options);
    const auto plugin = loadPlugin(options);
    restoreState(*plugin, options);
    applyFactoryPreset(*plugin, options);
    applyParameterSettings(*plugin, options);

    auto& instance = plugin->getInstance();
    const int channels = options.integer("--channels", 2, 1, 2);
    const auto set = juce::AudioChannelSet::canonicalChannelSet(channels);
    // The layout has to be settled before prepareToPlay(), and the block below is sized from the
    // outputs that result.
    if (!instance.setBusesLayout(mainBusesLayout(set, set)))
        ConsoleApplication::fail("the plug-in refuses " + juce::String(channels) + " channel(s)");

    instance.prepareToPlay(settings.sampleRate, settings.blockSize);
    juce::AudioBuffer<float> block(juce::jmax(channels, instance.getTotalNumOutputChannels()),
                                   settings.blockSize);
    block.clear();
    juce::MidiBuffer midi;
    // One silent block is enough to make audio run, which may be what prompts the plug-in to
    // correct its latency.
    instance.processBlock(block, midi);
    // Asked while the plug-in is still prepared, before releaseResources().
    const int latency = settledLatency(*plugin);
    instance.releaseResources();
    saveState(*plugin, options);

    // The milliseconds follow from the host's rate: 480 samples at 48000 Hz are 10.00 ms.
    std::cout << "latency: " << latency << " samples ("
              << juce::String(1000.0 * latency / settings.sampleRate, 2) << " ms at "
              << settings.sampleRate << " Hz)\n";
}

TransportPlayHead::Settings transportSettings(const Options& options)
{
    TransportPlayHead::Settings transport;
    // The lower limit matters: TransportPlayHead divides by the tempo to get seconds.
    transport.bpm = options.number("--tempo", 120.0, 1.0, 1000.0);
    transport.isPlaying = !options.has("--stopped");
    transport.startPpq = options.number("--start", 0.0, 0.0, 1.0e6);

    const auto signature = options.value("--signature", "4/4");
    // Without a slash the first part is the whole text and the second is empty, which reads as 0.
    // So "--signature=3" is refused by the check below, which also keeps a zero out of the play
    // head's divisions.
    transport.numerator = signature.upToFirstOccurrenceOf("/", false, false).getIntValue();
    transport.denominator = signature.fromFirstOccurrenceOf("/", false, false).getIntValue();
    if (transport.numerator < 1 || transport.denominator < 1)
        ConsoleApplication::fail("--signature expects a time signature such as 3/4");
    return transport;
}

void render(const juce::ArgumentList& args)
{
    const Options options(args);
    // Not const, because an input file replaces the sample rate further down.
    auto settings = hostSettings(options);
    const auto outputFile = options.value("--out");
    // Checked first, so a forgotten output name is reported before any audio is read or the
    // plug-in is loaded.
    if (outputFile.isEmpty())
        ConsoleApplication::fail("--render needs --out=file.wav");

    RenderSettings render;
    render.blockSize = settings.blockSize;
    render.transport = transportSettings(options);

    juce::AudioBuffer<float> input;
    if (const auto inputFile = options.value("--in"); inputFile.isNotEmpty())
    {
        auto contents =
            readAudioFile(juce::File::getCurrentWorkingDirectory().getChildFile(inputFile));
        if (contents.error.isNotEmpty())
            ConsoleApplication::fail(contents.error);
        if (contents.audio.getNumChannels() > 2)
            ConsoleApplication::fail("only mono and stereo files can be played");
        input = std::move(contents.audio);
        settings.sampleRate = contents.sampleRate; // the file's rate wins over --rate
    }
    else
    {
        const auto kind = parseTestSignal(options.value("--signal", "clicks"));
        if (!kind.has_value())
            ConsoleApplication::fail("--signal is one of: " +
                                     testSignalNames().joinIntoString(", "));
        // The longest signal at the highest rate, 3600 s at 384000 Hz, is 1,382,400,000 samples
        // and still fits an int.
        const double seconds = options.number("--seconds", 4.0, 0.0, 3600.0);
        input = makeTestSignal(*kind, options.integer("--channels", 2, 1, 2),
                               static_cast<int>(std::lround(seconds * settings.sampleRate)),
                               settings.sampleRate, render.transport.bpm);
    }
    // Set only now that an input file has had its say, so that the plug-in, the render and the
    // written file all share one rate.
    render.sampleRate = settings.sampleRate;

    // Does not use loadPlugin(), which would take the rate from --rate and miss the one read from
    // the input file.
    auto loaded = HostedPlugin::load(options.bundle(), settings.sampleRate, settings.blockSize);
    if (loaded.plugin == nullptr)
        ConsoleApplication::fail(loaded.error);
    restoreState(*loaded.plugin, options);
    applyFactoryPreset(*loaded.plugin, options);
    applyParameterSettings(*loaded.plugin, options);

    const auto result = renderOffline(loaded.plugin->getInstance(), input, render);
    if (result.error.isNotEmpty())
        ConsoleApplication::fail(result.error);
    // Saved after the render, so the state includes whatever the plug-in changed while processing,
    // and before the WAV file is written, so a failure there does not lose it.
    saveState(*loaded.plugin, options);

    const auto& output = result.output;
    // Checks every sample by itself, since a peak level alone need not reveal a NaN. The result is
    // only acted on at the end, after the file and the report are written, so that a bad render
    // can still be examined.
    bool allFinite = true;
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            allFinite = allFinite && std::isfinite(output.getSample(channel, i));

    const auto error =
        writeWavFile(juce::File::getCurrentWorkingDirectory().getChildFile(outputFile), output,
                     settings.sampleRate, options.integer("--bits", 24, 16, 32));
    if (error.isNotEmpty())
        ConsoleApplication::fail(error);

    // The largest absolute sample over all channels. A peak of 0.25 prints as -12.0 dBFS; silence
    // prints as -100.0, the floor of gainToDecibels().
    const float peak = output.getMagnitude(0, output.getNumSamples());
    std::cout << "rendered " << output.getNumSamples() << " samples x " << output.getNumChannels()
              << " at " << settings.sampleRate << " Hz, " << juce::String(render.transport.bpm, 2)
              << " BPM " << (render.transport.isPlaying ? "playing" : "stopped") << "\n"
              << "latency: " << settledLatency(*loaded.plugin) << " samples at the end\n"
              << "peak:    " << juce::String(juce::Decibels::gainToDecibels(peak), 1) << " dBFS\n"
              << "output:  " << (allFinite ? "finite" : "NOT FINITE") << "\n";

    // Exit code 2 sets this apart from the other failures, which use fail()'s default of 1.
    if (!allFinite)
        ConsoleApplication::fail("the output holds NaN or infinite samples", 2);
}

// The CPU time this process has used so far (every thread, user and system), in seconds.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
    const auto seconds = [](const timeval& t)
    { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1.0e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's resident memory now, in MiB (0 where /proc does not tell).
double residentMiB()
{
    const auto status = juce::File("/proc/self/status").loadFileAsString();
    // A line "VmRSS:   51200 kB" leaves "51200 kB"; the number is read up to the unit, and 51200 /
    // 1024 gives 50 MiB. Without the file or the line the text is empty and reads as 0.
    const auto line = status.fromFirstOccurrenceOf("VmRSS:", false, false)
                          .upToFirstOccurrenceOf("\n", false, false);
    return line.trim().getDoubleValue() / 1024.0; // kB
}

// Runs the message loop for `seconds` and reports the share of one core the whole process used
// meanwhile: the plug-in's editor, its audio when playing, and the host's own loop.
void measureCpu(double seconds, const char* what)
{
    // Both clocks are read before and after the wait, so CPU time spent on loading and settling
    // does not count.
    const double cpuBefore = processCpuSeconds();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    pumpMessageLoop(static_cast<int>(std::lround(seconds * 1000.0)));
    // Divides by the time that really passed, as one slow message can make the pump overrun. 0.3 s
    // of CPU over 10 s is 3 %; several busy threads can take the figure above 100 %.
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    const double cpu = processCpuSeconds() - cpuBefore;
    std::cout << "cpu:     " << juce::String(100.0 * cpu / wall, 2) << " % of one core over "
              << juce::String(wall, 1) << " s, " << what << "\n"
              << "memory:  " << juce::String(residentMiB(), 1) << " MiB resident\n";
}

// A transport of --tempo playing the clicks of eight beats over and over, in real time, while
// the window is open (as a DAW plays the track the plug-in sits on).
std::unique_ptr<RealtimePlayback> startPlayback(juce::AudioPluginInstance& instance,
                                                const Options& options)
{
    const auto settings = hostSettings(options);
    RealtimePlayback::Settings playback;
    playback.sampleRate = settings.sampleRate;
    playback.blockSize = settings.blockSize;
    playback.transport = transportSettings(options);
    // Overrides --stopped, which then affects only the half second rendered before playback.
    playback.transport.isPlaying = true;
    const double beats = 8.0;
    // A whole number of beats, so the first click after the seam falls on the beat again. At 120
    // BPM and 48000 Hz the loop is 8 * 60 / 120 = 4 s, or 192000 samples.
    const int length =
        static_cast<int>(std::lround(beats * 60.0 / playback.transport.bpm * playback.sampleRate));
    auto loop =
        makeTestSignal(TestSignal::clicks, 2, length, playback.sampleRate, playback.transport.bpm);
    auto playing = std::make_unique<RealtimePlayback>(instance, std::move(loop), playback);
    if (const auto error = playing->start(); error.isNotEmpty())
        ConsoleApplication::fail("--play: " + error);
    // The caller owns the running playback: destroying it stops the thread and releases the
    // plug-in.
    return playing;
}

// The plug-in's editor as a DAW shows it: the window's pixels read back from the X server once the
// editor has run for a few ticks of its timer, written as a PNG; or, with --seconds, the share of
// a core the process used while the window stayed open that long (--no-window: the same without
// the window, the host's own share).
void showEditor(const juce::ArgumentList& args)
{
    constexpr int editorTickMs = 50;
    constexpr int settleMs = 1000;
    const Options options(args);
    const auto outputFile = options.value("--out");
    const double seconds = options.number("--seconds", 0.0, 0.0, 3600.0);
    const bool withWindow = !options.has("--no-window");
    // The command needs something to produce, a picture or a measurement; both together are
    // allowed.
    if (outputFile.isEmpty() && seconds <= 0.0)
        ConsoleApplication::fail("--editor needs --out=file.png or --seconds=S");
    // Without a window there is nothing to picture, so only the measurement is left.
    if (!withWindow && (outputFile.isNotEmpty() || seconds <= 0.0))
        ConsoleApplication::fail("--no-window goes with --seconds=S and without --out");
    // 0 stands for no resize: the window keeps the size it opened with.
    const int width = options.integer("--width", 0, 0, 100000);
    const int ticks = options.integer("--ticks", 10, 0, 10000);

    // Comes before the desktop is asked for its displays, which already involves the X server.
    ignoreXErrors();
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // Needed with --no-window as well, so both measurements run under the same conditions.
    if (screen == nullptr)
        ConsoleApplication::fail("--editor needs an X display (xvfb-run gives one)");

    const auto plugin = loadPlugin(options);
    restoreState(*plugin, options);
    applyFactoryPreset(*plugin, options);
    applyParameterSettings(*plugin, options);
    // Starts from the plug-in's current state and therefore comes last, so that the result of the
    // state, preset and parameter steps is carried along.
    if (options.has("--expanded"))
        plugin->setState(withEditorExpanded(plugin->getState(), true));

    // A DAW has played the plug-in before a user opens its window: half a second of silence on
    // the transport of --tempo and --signature gives the editor an engine that has analysed the
    // motion (its steps, its tempo field) instead of one that never ran.
    const auto settings = hostSettings(options);
    RenderSettings render;
    render.sampleRate = settings.sampleRate;
    render.blockSize = settings.blockSize;
    render.transport = transportSettings(options);
    // Half the sample rate gives half a second: 24000 samples at 48000 Hz.
    juce::AudioBuffer<float> silence(2, static_cast<int>(settings.sampleRate / 2.0));
    silence.clear();
    // renderOffline() has released the plug-in and cleared its play head by the time it returns.
    // It must finish before playback starts, because that prepares the same instance again with a
    // transport of its own.
    if (const auto played = renderOffline(plugin->getInstance(), silence, render);
        played.error.isNotEmpty())
        ConsoleApplication::fail(played.error);

    // Declared after the plug-in and before the window, since locals are destroyed in reverse: the
    // window closes first, then the audio thread stops, and the plug-in goes last.
    const auto playback =
        options.has("--play") ? startPlayback(plugin->getInstance(), options) : nullptr;

    if (!withWindow)
    {
        // Lets the work of starting up die down, so that it is not measured as running cost. The
        // run with a window waits equally long, which keeps the two figures comparable.
        pumpMessageLoop(settleMs);
        measureCpu(seconds, playback != nullptr ? "no window, playing" : "no window");
        return;
    }

    EditorWindow window(plugin->getInstance(), screen->totalArea.getTopLeft());
    if (!window.isOpen())
        ConsoleApplication::fail("the plug-in opened no editor");
    // As a user drags the host window's corner: the plug-in keeps its own ratio and limits.
    if (width > 0)
        window.resize(width, width);
    // Read back after the resize because the plug-in may settle on a size other than the one asked
    // for. The printout and the fit check below use the real one.
    const auto bounds = window.getBounds();
    if (seconds > 0.0)
    {
        window.pump(settleMs);
        measureCpu(seconds, playback != nullptr ? "window open, playing" : "window open");
    }
    else
    {
        // The default of 10 ticks at 50 ms runs the editor for half a second.
        window.pump(ticks * editorTickMs);
    }

    std::cout << "editor:  " << bounds.getWidth() << " x " << bounds.getHeight() << "\n";
    if (outputFile.isEmpty())
        return;

    // The picture is read from what the server shows, so any part of the window beyond the screen
    // could not be captured.
    if (!screen->totalArea.contains(bounds))
        ConsoleApplication::fail("the editor (" + juce::String(bounds.getWidth()) + " x " +
                                 juce::String(bounds.getHeight()) +
                                 ") does not fit on the screen (" +
                                 juce::String(screen->totalArea.getWidth()) + " x " +
                                 juce::String(screen->totalArea.getHeight()) + ")");
    const auto picture = window.capture();
    if (!picture.isValid())
        ConsoleApplication::fail("cannot read the editor's pixels from the X server");

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(outputFile);
    // FileOutputStream opens an existing file at its end, so without this a new picture would be
    // appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(picture, out))
        ConsoleApplication::fail("cannot write " + file.getFullPathName());
    std::cout << "picture: " << outputFile << "\n";
}

// Shared by the help of several commands. These are plain C strings, so a caller wraps the first
// piece in a juce::String before joining them with +.
const char* const hostOptionsHelp = "  --rate=HZ         sample rate (48000)\n"
                                    "  --block=N         largest block in samples (512)\n";

const char* const stateOptionsHelp =
    "  --set-state=FILE  a saved plug-in state given to the plug-in first, as a DAW does\n"
    "                    when it opens a project\n"
    "  --preset=ID       a QUILLSTREAM factory preset (0..109) played in next, by its state\n"
    "  --get-state=FILE  the plug-in's state written at the end, as a DAW saves it\n";

} // namespace

int main(int argc, char* argv[])
{
    // JUCE's VST3 host needs a message thread; this one is it.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    ConsoleApplication app;
    // The bar separates alternative spellings of one command. The handler takes app by reference
    // and asks for its commands when it runs, so it also lists those added after it.
    app.addCommand({"--help|-h",
                    "--help",
                    "Shows the commands and their options",
                    {},
                    [&app](const juce::ArgumentList&)
                    {
                        std::cout << "quillhost: loads a VST3 plug-in as a DAW does.\n";
                        for (const auto& command : app.getCommands())
                            std::cout << "\nquillhost " << command.argumentDescription << "\n    "
                                      << command.shortDescription << "\n"
                                      << command.longDescription;
                    }});

    // Plain functions serve as handlers for this and the following commands. Each one receives the
    // full argument list, with the command itself as the first entry.
    app.addCommand({"--info",
                    "--info <bundle>",
                    "Shows the plug-in's description and its VST3 factory (vendor, classes)",
                    {},
                    showInfo});

    app.addCommand({"--params", "--params <bundle> [--set=key=value]... [state options]",
                    "Lists the parameters: name, default, value, automatable, bypass",
                    juce::String("  --set=key=value   a parameter (id, name or index) set from "
                                 "text first\n") +
                        stateOptionsHelp,
                    showParameters});

    app.addCommand({"--layouts",
                    "--layouts <bundle>",
                    "Shows which bus layouts the plug-in accepts",
                    {},
                    showLayouts});

    app.addCommand({"--latency", "--latency <bundle> [--set=key=value]... [state options]",
                    "Prepares the plug-in, plays one block of silence and reports its latency",
                    juce::String(hostOptionsHelp) +
                        "  --channels=1|2    mono or stereo (2)\n"
                        "  --set=key=value   a parameter (id, name or index) set from text\n" +
                        stateOptionsHelp,
                    showLatency});

    app.addCommand(
        {"--render", "--render <bundle> --out=file.wav [options]",
         "Plays audio through the plug-in with a moving transport and writes a WAV file",
         juce::String(hostOptionsHelp) +
             "  --in=file.wav     input file (its sample rate wins), or else\n"
             "  --signal=NAME     generated input: clicks (default), sine, noise, silence\n"
             "  --seconds=S       length of the generated input (4)\n"
             "  --channels=1|2    channels of the generated input (2)\n"
             "  --tempo=BPM       transport tempo (120)\n"
             "  --signature=N/D   time signature (4/4)\n"
             "  --start=PPQ       transport position at the first sample, in quarters (0)\n"
             "  --stopped         the transport stands still (default: playing)\n"
             "  --set=key=value   a parameter (id, name or index) set from text, repeatable\n"
             "  --bits=16|24|32   output sample format (24; 32 is float)\n" +
             stateOptionsHelp,
         render});

    app.addCommand(
        {"--editor", "--editor <bundle> --out=file.png | --seconds=S [options]",
         "Opens the plug-in's editor in a window as a DAW does and writes its picture, or reports "
         "the share of a core it costs (needs an X display)",
         juce::String("  --expanded        the editor's deck open, as a project saved that way "
                      "carries it\n"
                      "  --width=W         the host resizes the window to W wide (the plug-in "
                      "sets the height)\n"
                      "  --ticks=N         editor timer ticks (50 ms) before the picture (10)\n"
                      "  --seconds=S       keep the window open S s (after 1 s to settle) and "
                      "report\n"
                      "                    the CPU the process used meanwhile, in % of one core\n"
                      "  --no-window       with --seconds: the same run without the window, the "
                      "host's\n"
                      "                    own share\n"
                      "  --play            a transport of --tempo plays clicks through the "
                      "plug-in in\n"
                      "                    real time while the window is open, as in a DAW\n"
                      "  --tempo=BPM       tempo of the half second played before it opens and "
                      "of --play (120)\n"
                      "  --signature=N/D   time signature of that half second (4/4)\n"
                      "  --set=key=value   a parameter (id, name or index) set from text, "
                      "repeatable\n") +
             stateOptionsHelp,
         showEditor});

    const juce::ArgumentList args(argc, argv);
    // A bare call shows the help, by running --help in a list made up for the purpose.
    if (args.size() == 0)
        return app.findAndRunCommand(
            juce::ArgumentList(args.executableName, juce::StringArray{"--help"}), true);
    // The true demands that the command be the first argument, which Options relies on when it
    // takes the second as the bundle. A fail() inside a command is caught here: its message is
    // printed and its code becomes the exit code.
    return app.findAndRunCommand(args, true);
}
