/*
 * Reads a VST3 module's factory without instantiating any of its classes. It finds the binary in
 * the bundle, loads it, calls the module's entry function, copies the factory's texts into JUCE
 * strings, releases the factory and calls the exit function. That order matters, because the
 * factory's code lives in the library, which is unloaded when the function returns.
 */
#include "tools/quillhost/Vst3Factory.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace
{
juce::File findModuleBinary(const juce::File& bundle)
{
    const auto contents = bundle.getChildFile("Contents");
    for (const auto& folder :
         contents.findChildFiles(juce::File::findDirectories, false, "*-linux"))
        for (const auto& binary : folder.findChildFiles(juce::File::findFiles, false, "*.so"))
            return binary;
    return {};
}

juce::String hexClassId(const Steinberg::TUID cid)
{
    // A group size of 0 leaves out the spaces, so 16 bytes become 32 digits.
    return juce::String::toHexString(cid, 16, 0).toUpperCase();
}

template <size_t size> juce::String text(const Steinberg::char8 (&field)[size])
{
    // A field that fills its whole array has no terminator; strnlen() stops at the array's end.
    return juce::String::fromUTF8(field, static_cast<int>(strnlen(field, size)));
}
} // namespace

Vst3FactoryInfo readVst3Factory(const juce::File& bundle)
{
    Vst3FactoryInfo info;
    const auto binary = findModuleBinary(bundle);
    if (binary == juce::File())
    {
        info.error = "no Linux module inside " + bundle.getFullPathName();
        return info;
    }

    juce::DynamicLibrary library;
    if (!library.open(binary.getFullPathName()))
    {
        info.error = "cannot load " + binary.getFullPathName();
        return info;
    }

    using ModuleEntry = bool (*)(void*);
    using ModuleExit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*)();
    auto entry = reinterpret_cast<ModuleEntry>(library.getFunction("ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExit>(library.getFunction("ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory>(library.getFunction("GetPluginFactory"));
    // Checked before anything is called, so that the entry function never runs without an exit
    // function to match it.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        info.error = binary.getFileName() + " lacks the VST3 module exports";
        return info;
    }
    if (!entry(library.getNativeHandle()))
    {
        info.error = binary.getFileName() + " refused to initialise";
        return info;
    }

    if (auto* factory = getFactory())
    {
        Steinberg::PFactoryInfo factoryInfo;
        factory->getFactoryInfo(&factoryInfo);
        info.vendor = text(factoryInfo.vendor);
        info.url = text(factoryInfo.url);
        info.email = text(factoryInfo.email);

        // This interface is optional and the pointer stays null without it. A successful query
        // adds a reference, which is released below.
        Steinberg::IPluginFactory2* factory2 = nullptr;
        factory->queryInterface(Steinberg::IPluginFactory2_iid,
                                reinterpret_cast<void**>(&factory2));

        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Vst3ClassInfo classInfo;
            Steinberg::PClassInfo2 details;
            // Falls back class by class: the basic record has only an ID, a category and a name,
            // so the other fields stay empty.
            if (factory2 != nullptr && factory2->getClassInfo2(i, &details) == Steinberg::kResultOk)
            {
                classInfo.classId = hexClassId(details.cid);
                classInfo.category = text(details.category);
                classInfo.name = text(details.name);
                classInfo.vendor = text(details.vendor);
                classInfo.version = text(details.version);
                classInfo.subCategories = text(details.subCategories);
                classInfo.sdkVersion = text(details.sdkVersion);
            }
            else
            {
                Steinberg::PClassInfo basic;
                factory->getClassInfo(i, &basic);
                classInfo.classId = hexClassId(basic.cid);
                classInfo.category = text(basic.category);
                classInfo.name = text(basic.name);
            }
            info.classes.push_back(classInfo);
        }

        if (factory2 != nullptr)
            factory2->release();
        factory->release();
    }
    else
    {
        info.error = binary.getFileName() + " returned no factory";
    }

    // Also reached when there is no factory, since the entry function has succeeded by then and
    // needs its counterpart.
    exit();
    return info;
}
