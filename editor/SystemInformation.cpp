/*
 * Collects facts about the plug-in, its host and the machine, and turns them into a text of one
 * line per fact. readSystemFacts makes the live queries and fills a SystemFacts;
 * systemInformationText then formats that struct with the product and build constants, without
 * asking the processor or the machine again. The small name and number functions between them
 * depend only on their arguments, except readCpuBrand, which asks the CPU.
 */
#include "editor/SystemInformation.h"

#include "editor/ProductIdentity.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
// GCC and Clang define these macros and supply cpuid.h. A compiler that defines neither takes the
// other branch, even on an x86, and readCpuBrand then returns an empty text.
#define QUILL_HAS_CPUID 1
#else
#define QUILL_HAS_CPUID 0
#endif

namespace quill
{
SystemFacts readSystemFacts(const juce::AudioProcessor& processor)
{
    SystemFacts facts;
    facts.wrapperType = processor.wrapperType;
    facts.hostName = juce::PluginHostType().getHostDescription();
    facts.sampleRateHz = processor.getSampleRate();
    facts.blockSizeSamples = processor.getBlockSize();
    facts.inputChannels = processor.getTotalNumInputChannels();
    facts.outputChannels = processor.getTotalNumOutputChannels();
    facts.operatingSystem = juce::SystemStats::getOperatingSystemType();
    facts.operatingSystemIs64Bit = juce::SystemStats::isOperatingSystem64Bit();
    facts.cpuBrand = readCpuBrand();
    // JUCE 7 has no single CPU-information call; these two give the same counts.
    facts.physicalCores = juce::SystemStats::getNumPhysicalCpus();
    facts.logicalCores = juce::SystemStats::getNumCpus();
    facts.memoryMegabytes = juce::SystemStats::getMemorySizeInMegabytes();
    // Without a primary display displayScale stays unset, and the text leaves out that line.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        facts.displayScale = display->scale;
    facts.juceVersion = juce::SystemStats::getJUCEVersion();
    return facts;
}

juce::String readCpuBrand()
{
#if QUILL_HAS_CPUID
    unsigned int a = 0, b = 0, c = 0, d = 0;
    // Leaf 0x80000000 returns the highest extended leaf in a. The brand needs leaves up to
    // 0x80000004, so the loop can ignore the later return values.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) == 0 || a < 0x80000004u)
        return {};

    // Three leaves of four registers, sixteen characters each, NUL-padded.
    std::array<char, 49> brand{};
    for (unsigned int leaf = 0; leaf < 3; ++leaf)
    {
        __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
        const std::array<unsigned int, 4> registers{a, b, c, d};
        // The characters lie in the registers in the order a, b, c, d. Leaf 1 fills bytes 16 to
        // 31, and byte 48 is never written, so the text ends in a NUL even when all 48 characters
        // are used.
        std::memcpy(brand.data() + 16 * leaf, registers.data(), 16);
    }
    return juce::String::fromUTF8(brand.data()).trim();
#else
    return {};
#endif
}

juce::String pluginFormatName(int wrapperType)
{
    // In the order of JUCE's WrapperType values.
    static constexpr std::array<const char*, 9> names{
        "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2"};
    // Checked before the cast, which would turn a negative value into a huge index. Value 2 gives
    // "VST3"; 9 gives an empty text.
    if (wrapperType < 0 || wrapperType >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<size_t>(wrapperType)];
}

juce::String operatingSystemName(juce::SystemStats::OperatingSystemType type)
{
    using OS = juce::SystemStats;
    static constexpr std::array<std::pair<OS::OperatingSystemType, const char*>, 9> names{{
        {OS::Win2000, "Windows 2000"},
        {OS::WinXP, "Windows XP"},
        {OS::WinVista, "Windows Vista"},
        {OS::Windows7, "Windows 7"},
        {OS::Windows8_0, "Windows 8.0"},
        {OS::Windows8_1, "Windows 8.1"},
        {OS::Windows10, "Windows 10"},
        {OS::Windows11, "Windows 11"},
        {OS::Linux, "Linux"},
    }};
    // The JUCE values are not consecutive, so the table is searched rather than indexed. Types
    // without an entry, macOS among them, end at "Unknown OS".
    for (const auto& [known, name] : names)
        if (known == type)
            return name;
    return "Unknown OS";
}

juce::String sampleRateText(double hz)
{
    // to_chars, not printf: the text must not follow the host's locale.
    std::array<char, 32> text{};
    // Six significant digits need far fewer than the 31 characters offered, so the error code is
    // not read. to_chars writes no NUL, hence the explicit length below. 22050.5 stays "22050.5",
    // while 1000000 would become "1e+06".
    const auto result = std::to_chars(text.data(), text.data() + text.size() - 1, hz,
                                      std::chars_format::general, 6);
    return juce::String(text.data(), static_cast<size_t>(result.ptr - text.data()));
}

juce::String systemInformationText(const SystemFacts& facts)
{
    juce::StringArray lines;
    lines.add(juce::String(productName) + " " + productVersion + " (" + buildIdentifier + ")");
    lines.add(juce::String("Built: ") + buildTime);
    lines.add("Format: " + pluginFormatName(facts.wrapperType));
    lines.add("Host: " + facts.hostName);

    juce::String audio = "Audio: ";
    // The block size is shown only along with a rate, the channel counts in both cases: "Audio:
    // 48000 Hz, 512 samples, 2 in / 2 out" or "Audio: not running, 2 in / 2 out".
    if (facts.sampleRateHz > 0.0)
        audio << sampleRateText(facts.sampleRateHz) << " Hz, " << facts.blockSizeSamples
              << " samples";
    else
        audio << "not running";
    audio << ", " << facts.inputChannels << " in / " << facts.outputChannels << " out";
    lines.add(audio);

    lines.add("OS: " + operatingSystemName(facts.operatingSystem) +
              (facts.operatingSystemIs64Bit ? " 64-bit" : " 32-bit"));
    lines.add("CPU: " + facts.cpuBrand + " (" + juce::String(facts.physicalCores) + " cores, " +
              juce::String(facts.logicalCores) + " threads)");
    // Dividing by a double keeps the fraction: 15872 gives "15.5 GB", where whole-number division
    // would give 15.
    lines.add("Memory: " + juce::String(facts.memoryMegabytes / 1024.0, 1) + " GB");
    if (facts.displayScale.has_value())
        lines.add("Display scale: " + juce::String(*facts.displayScale, 2));
    // Keeps what follows the first lower-case v, so "JUCE v7.0.5" becomes "7.0.5". A version text
    // without a v would leave the line's value empty.
    lines.add("JUCE: " + facts.juceVersion.fromFirstOccurrenceOf("v", false, false));
    return lines.joinIntoString("\n");
}
} // namespace quill
