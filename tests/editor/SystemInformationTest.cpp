/*
 * Checks the plain-text system report in two stages: readSystemFacts gathers a SystemFacts from a
 * processor and the machine, and systemInformationText turns those facts into lines. Most tests
 * start from the fixed facts of exampleFacts, change the few fields under test and compare one
 * line by its index, so they do not depend on the machine. Only the last test reads real facts,
 * first from a fresh processor and then from a prepared one. The order of the lines is therefore
 * part of what is tested: a line added in the middle shifts the indices used here.
 */
#include "editor/SystemInformation.h"

#include "editor/ProductIdentity.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A machine as a support request would describe it.
quill::SystemFacts exampleFacts()
{
    quill::SystemFacts facts;
    facts.wrapperType = juce::AudioProcessor::wrapperType_VST3;
    facts.hostName = "Bitwig Studio";
    facts.sampleRateHz = 48000.0;
    facts.blockSizeSamples = 512;
    facts.inputChannels = 2;
    facts.outputChannels = 2;
    facts.operatingSystem = juce::SystemStats::Windows11;
    facts.operatingSystemIs64Bit = true;
    facts.cpuBrand = "AMD Ryzen 9 7950X 16-Core Processor";
    facts.physicalCores = 16;
    facts.logicalCores = 32;
    facts.memoryMegabytes = 65536;
    facts.displayScale = 1.5;
    // Differs from the version that the last test reads from the library, so the full-text test
    // shows that the report uses the facts it is given.
    facts.juceVersion = "JUCE v9.0.1";
    return facts;
}

// Index 0 is the product line and index 9 the JUCE line when a display scale is set; without one,
// the JUCE line moves up to 8.
juce::StringArray linesOf(const quill::SystemFacts& facts)
{
    return juce::StringArray::fromLines(quill::systemInformationText(facts));
}
} // namespace

TEST(SystemInformation, ListsTheFactsOneALineWithoutAFinalLineFeed)
{
    const auto text = quill::systemInformationText(exampleFacts());
    // Beginning with a juce::String makes each + a string concatenation. The build identifier and
    // time come from the product's own constants, so a new build does not break the comparison,
    // while the version number is spelled out and must be changed here with it.
    const juce::String expected =
        juce::String("QUILLSTREAM 1.0.0 (") + quill::buildIdentifier +
        ")\n"
        "Built: " +
        quill::buildTime +
        "\n"
        "Format: VST3\n"
        "Host: Bitwig Studio\n"
        "Audio: 48000 Hz, 512 samples, 2 in / 2 out\n"
        "OS: Windows 11 64-bit\n"
        "CPU: AMD Ryzen 9 7950X 16-Core Processor (16 cores, 32 threads)\n"
        "Memory: 64.0 GB\n"
        "Display scale: 1.50\n"
        "JUCE: 9.0.1";
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(text.endsWithChar('\n'));
}

TEST(SystemInformation, NamesEveryPluginFormatJuceKnows)
{
    // Indexed by the numeric value of JUCE's wrapper type, so the order must follow that enum: 2
    // is wrapperType_VST3 and gives "VST3".
    const char* names[] = {"Undefined", "VST",        "VST3",  "AU", "AUv3",
                           "AAX",       "Standalone", "Unity", "LV2"};
    for (int type = 0; type < 9; ++type)
    {
        auto facts = exampleFacts();
        facts.wrapperType = type;
        EXPECT_EQ(linesOf(facts)[2], "Format: " + juce::String(names[type]));
    }
    // One below the range, one just past it and one far outside: each gives an empty name.
    for (const int unknown : {-1, 9, 100})
        EXPECT_EQ(quill::pluginFormatName(unknown), "") << unknown;
}

TEST(SystemInformation, DescribesTheAudioRunningOrNot)
{
    struct Case
    {
        double rate;
        int block, in, out;
        const char* line;
    };
    // A rate of zero or below counts as not running, and the block size is then left out even when
    // it is set, as the 512 of the first case shows. The channel counts stay in both forms.
    for (const auto& c :
         {Case{0.0, 512, 2, 2, "Audio: not running, 2 in / 2 out"},
          Case{-1.0, 0, 1, 1, "Audio: not running, 1 in / 1 out"},
          Case{48000.0, 512, 2, 2, "Audio: 48000 Hz, 512 samples, 2 in / 2 out"},
          Case{44100.0, 64, 1, 1, "Audio: 44100 Hz, 64 samples, 1 in / 1 out"},
          Case{192000.0, 2048, 2, 2, "Audio: 192000 Hz, 2048 samples, 2 in / 2 out"}})
    {
        auto facts = exampleFacts();
        facts.sampleRateHz = c.rate;
        facts.blockSizeSamples = c.block;
        facts.inputChannels = c.in;
        facts.outputChannels = c.out;
        EXPECT_EQ(linesOf(facts)[4], c.line);
    }
}

TEST(SystemInformation, WritesSampleRatesInGeneralNotation)
{
    struct Case
    {
        double hz;
        const char* text;
    };
    // Six significant digits are kept and trailing zeros dropped: 11025.5 fits whole, 44100.25
    // would need seven and becomes 44100.2, and 22.0 loses its decimal point.
    for (const auto& c : {Case{44100, "44100"}, Case{48000, "48000"}, Case{88200, "88200"},
                          Case{96000, "96000"}, Case{192000, "192000"}, Case{11025.5, "11025.5"},
                          Case{44100.25, "44100.2"}, Case{22.0, "22"}})
        EXPECT_EQ(quill::sampleRateText(c.hz), c.text) << c.hz;
}

TEST(SystemInformation, NamesTheOperatingSystem)
{
    using OS = juce::SystemStats;
    struct Case
    {
        OS::OperatingSystemType type;
        bool is64Bit;
        const char* line;
    };
    // The bitness comes from its own flag and is added even to an unknown system. MacOS_13 stands
    // for a system that JUCE can name but the report does not.
    for (const auto& c : {Case{OS::Win2000, false, "OS: Windows 2000 32-bit"},
                          Case{OS::WinXP, false, "OS: Windows XP 32-bit"},
                          Case{OS::WinVista, true, "OS: Windows Vista 64-bit"},
                          Case{OS::Windows7, true, "OS: Windows 7 64-bit"},
                          Case{OS::Windows8_0, true, "OS: Windows 8.0 64-bit"},
                          Case{OS::Windows8_1, true, "OS: Windows 8.1 64-bit"},
                          Case{OS::Windows10, true, "OS: Windows 10 64-bit"},
                          Case{OS::Windows11, true, "OS: Windows 11 64-bit"},
                          Case{OS::Linux, true, "OS: Linux 64-bit"},
                          Case{OS::MacOS_13, true, "OS: Unknown OS 64-bit"},
                          Case{OS::UnknownOS, true, "OS: Unknown OS 64-bit"}})
    {
        auto facts = exampleFacts();
        facts.operatingSystem = c.type;
        facts.operatingSystemIs64Bit = c.is64Bit;
        EXPECT_EQ(linesOf(facts)[5], c.line);
    }
}

TEST(SystemInformation, GivesMemoryInGigabytesWithOneDecimal)
{
    struct Case
    {
        int megabytes;
        const char* line;
    };
    // Megabytes are divided by 1024, not 1000: 8000 / 1024 = 7.8125 gives 7.8, and the one
    // megabyte above 16384 vanishes in the rounding.
    for (const auto& c : {Case{16384, "Memory: 16.0 GB"}, Case{16385, "Memory: 16.0 GB"},
                          Case{8000, "Memory: 7.8 GB"}, Case{0, "Memory: 0.0 GB"}})
    {
        auto facts = exampleFacts();
        facts.memoryMegabytes = c.megabytes;
        EXPECT_EQ(linesOf(facts)[7], c.line);
    }
}

TEST(SystemInformation, LeavesOutTheDisplayLineWithoutAMainDisplay)
{
    auto facts = exampleFacts();
    facts.displayScale = 1.0;
    EXPECT_EQ(linesOf(facts)[8], "Display scale: 1.00");

    facts.displayScale.reset();
    const auto lines = linesOf(facts);
    // With the display line gone, nine lines remain and the JUCE line follows the memory line
    // directly, with no blank line between them.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[7], "Memory: 64.0 GB");
    EXPECT_EQ(lines[8], "JUCE: 9.0.1");
}

TEST(SystemInformation, ShowsAnEmptyCpuNameAndTheVersionAfterItsV)
{
    auto facts = exampleFacts();
    facts.cpuBrand = {};
    facts.juceVersion = "JUCE v7.0.5";
    // The empty name leaves its place between two spaces, so the core counts still follow.
    EXPECT_EQ(linesOf(facts)[6], "CPU:  (16 cores, 32 threads)");
    EXPECT_EQ(linesOf(facts)[9], "JUCE: 7.0.5");
}

TEST(SystemInformation, ReadsThisMachineAndTheProcessor)
{
    QuillstreamProcessor processor;
    auto facts = quill::readSystemFacts(processor);
    // The test constructs the processor itself, without a plugin wrapper to set a format.
    EXPECT_EQ(facts.wrapperType, juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(facts.sampleRateHz, 0.0);
    EXPECT_EQ(facts.inputChannels, 2);
    EXPECT_EQ(facts.outputChannels, 2);
    // This and the next check tie the test to 64-bit Linux.
    EXPECT_EQ(facts.operatingSystem, juce::SystemStats::Linux);
    EXPECT_TRUE(facts.operatingSystemIs64Bit);
    EXPECT_GE(facts.physicalCores, 1);
    EXPECT_GE(facts.logicalCores, facts.physicalCores);
    EXPECT_GT(facts.memoryMegabytes, 0);
    // Must be changed together with the JUCE version that the tests are built with.
    EXPECT_EQ(facts.juceVersion, "JUCE v7.0.5");
    EXPECT_EQ(facts.displayScale.has_value(), quill::testing::hasDisplay());
    // Without a display the fallback of 1.0 lets this pass; with one, the real scale must be
    // positive.
    EXPECT_GT(facts.displayScale.value_or(1.0), 0.0);
#if defined(__x86_64__)
    // Every x86-64 CPU has the brand leaves; the string is trimmed.
    EXPECT_TRUE(facts.cpuBrand.isNotEmpty());
    EXPECT_EQ(facts.cpuBrand, facts.cpuBrand.trim());
#endif
    EXPECT_TRUE(linesOf(facts)[4].startsWith("Audio: not running, 2 in / 2 out"));

    // The base class stores the rate and block size here; calling prepareToPlay directly does not,
    // and the report would still say that the audio is not running.
    processor.setRateAndBufferSizeDetails(48000.0, 512); // as a host does before preparing
    processor.prepareToPlay(48000.0, 512);
    facts = quill::readSystemFacts(processor);
    EXPECT_EQ(linesOf(facts)[4], "Audio: 48000 Hz, 512 samples, 2 in / 2 out");
    EXPECT_EQ(linesOf(facts)[5], "OS: Linux 64-bit");
    processor.releaseResources();
}
