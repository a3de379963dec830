/*
 * Loads a VST3 bundle through JUCE's hosting classes and gives access to its latency, state and
 * parameters. load() scans the bundle, creates an instance of the first class found and returns
 * either the plug-in or an error text; the other methods rely on the instance that load() has set.
 * State passes through JUCE's XML wrapping in both directions, and parameters can be addressed by
 * id, name or position.
 */
#include "tools/quillhost/HostedPlugin.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

HostedPlugin::~HostedPlugin() = default;

HostedPlugin::LoadResult HostedPlugin::load(const juce::File& bundle, double sampleRate,
                                            int blockSize)
{
    LoadResult result;
    if (!bundle.exists())
    {
        result.error = "no plug-in at " + bundle.getFullPathName();
        return result;
    }

    std::unique_ptr<HostedPlugin> plugin(new HostedPlugin());
    // The format manager takes ownership in addFormat, while this raw pointer stays usable for the
    // scan below.
    auto* vst3 = new juce::VST3PluginFormat();
    plugin->formats.addFormat(vst3);

    juce::OwnedArray<juce::PluginDescription> found;
    vst3->findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        result.error = "no VST3 plug-in class found in " + bundle.getFullPathName();
        return result;
    }

    plugin->description = *found.getFirst();
    juce::String error;
    plugin->instance =
        plugin->formats.createPluginInstance(plugin->description, sampleRate, blockSize, error);
    if (plugin->instance == nullptr)
    {
        result.error = "cannot instantiate " + plugin->description.name + ": " + error;
        return result;
    }

    result.plugin = std::move(plugin);
    return result;
}

namespace
{
// Reaches the VST3 component under a JUCE-hosted VST3 plug-in.
struct Vst3ComponentFinder : juce::ExtensionsVisitor
{
    void visitVST3Client(const VST3Client& client) override
    {
        component = client.getIComponentPtr();
    }

    Steinberg::Vst::IComponent* component = nullptr;
};
} // namespace

int HostedPlugin::getLatencySamples() const
{
    Vst3ComponentFinder finder;
    instance->getExtensions(finder);
    auto* component = finder.component;
    // queryInterface hands out a counted reference, which is why release() follows the call.
    // Without the component or this interface, the latency kept by JUCE is returned.
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component == nullptr ||
        component->queryInterface(Steinberg::Vst::IAudioProcessor_iid,
                                  reinterpret_cast<void**>(&processor)) != Steinberg::kResultOk ||
        processor == nullptr)
        return instance->getLatencySamples();

    const auto latency = processor->getLatencySamples();
    processor->release();
    return static_cast<int>(latency);
}

// JUCE's VST3 host wraps the states of the VST3 objects in XML, one base64 text per object; the
// component's text is the plug-in's own state.
namespace
{
constexpr const char* wrappedStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";
} // namespace

juce::MemoryBlock HostedPlugin::getState()
{
    juce::MemoryBlock wrapped;
    instance->getStateInformation(wrapped);

    // Stays empty if the data is not JUCE's XML, has no component element or fails to decode;
    // reset() drops what a failed decode may have left.
    juce::MemoryBlock state;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(
            wrapped.getData(), static_cast<int>(wrapped.getSize())))
        if (const auto* component = xml->getChildByName(componentStateTag))
            if (!state.fromBase64Encoding(component->getAllSubText()))
                state.reset();
    return state;
}

void HostedPlugin::setState(const juce::MemoryBlock& state)
{
    juce::XmlElement wrapped(wrappedStateTag);
    // MemoryBlock has its own base64 form with the length in front, which fromBase64Encoding in
    // getState() reads back.
    wrapped.createNewChildElement(componentStateTag)->addTextElement(state.toBase64Encoding());

    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary(wrapped, data);
    instance->setStateInformation(data.getData(), static_cast<int>(data.getSize()));
}

juce::AudioProcessorParameter* HostedPlugin::findParameter(const juce::String& key) const
{
    const auto& parameters = instance->getParameters();
    // Ids are tried before names and names before positions, so "3" means the parameter at index 3
    // only if no id or name is "3". A position past the end gives null, as juce::Array does for
    // such an index.
    const auto byVst3Id = vst3ParameterIdFor(key);

    for (auto* parameter : parameters)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == byVst3Id || hosted->getParameterID() == key)
                return parameter;

    for (auto* parameter : parameters)
        if (parameter->getName(1024).equalsIgnoreCase(key.trim()))
            return parameter;

    // containsOnly is true for an empty string, so without the second test an empty key would read
    // as index 0.
    if (key.containsOnly("0123456789") && key.isNotEmpty())
        return parameters[key.getIntValue()];

    return nullptr;
}

juce::String HostedPlugin::setParameterFromText(const juce::String& key, const juce::String& text)
{
    auto* parameter = findParameter(key);
    if (parameter == nullptr)
        return "no parameter \"" + key + "\"";

    parameter->setValueNotifyingHost(parameter->getValueForText(text));
    return {};
}

juce::String vst3ParameterIdFor(const juce::String& parameterId)
{
    // The hash is signed: -1 becomes 0xffffffff, and clearing the top bit gives 2147483647. VST3
    // reserves ids with that bit set for the host.
    const auto hash = static_cast<juce::uint32>(parameterId.hashCode());
    return juce::String(hash & 0x7fffffffu);
}
