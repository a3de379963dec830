#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What a VST3 module's factory says about itself, read straight through the VST3 interfaces,
// below JUCE's host: the maker's details and every class with its raw class ID. Hosts store the
// class IDs in their projects, so they must never change between builds.
struct Vst3ClassInfo
{
    juce::String classId; // 32 hex digits
    juce::String category;
    juce::String name;
    juce::String vendor;
    juce::String version;
    juce::String subCategories;
    juce::String sdkVersion;
};

struct Vst3FactoryInfo
{
    juce::String vendor;
    juce::String url;
    juce::String email;
    std::vector<Vst3ClassInfo> classes;
    juce::String error; // empty when the factory was read
};

// Loads the Linux module inside a .vst3 bundle, reads its factory and unloads it again.
Vst3FactoryInfo readVst3Factory(const juce::File& bundle);
