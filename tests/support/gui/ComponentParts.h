#pragma once

#include "look/ComponentProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// Finds a component's parts through its public tree of children, as a user finds them on screen:
// tests reach a window's header, a strip's labels or a named button without the classes letting
// them into their private members.
namespace quill::testing
{
// The help text a component shows in the help area when hovered ("" when it has none).
inline juce::String helpTextOf(const juce::Component& component)
{
    return component.getProperties()[properties::helpText].toString();
}

// Every component of type T inside `root` (root itself not counted), depth first in child order.
// A component hands out its children as they are, so a part of a const root may be changed.
template <typename T> std::vector<T*> partsOf(const juce::Component& root)
{
    std::vector<T*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* part = dynamic_cast<T*>(child))
            found.push_back(part);
        const auto inner = partsOf<T>(*child);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

// The index-th part of type T, or nullptr when there are not that many.
template <typename T> T* findPart(const juce::Component& root, std::size_t index = 0)
{
    const auto found = partsOf<T>(root);
    return index < found.size() ? found[index] : nullptr;
}

// The index-th part of type T; a test that asks for one that is not there fails with the
// exception.
template <typename T> T& partOf(const juce::Component& root, std::size_t index = 0)
{
    if (auto* part = findPart<T>(root, index))
        return *part;
    throw std::runtime_error(std::string("no part ") + typeid(T).name() + " #" +
                             std::to_string(index) + " in " + root.getName().toStdString());
}

// The first part of type T with the component name `name`.
template <typename T> T& partNamed(const juce::Component& root, const juce::String& name)
{
    for (auto* part : partsOf<T>(root))
        if (part->getName() == name)
            return *part;
    throw std::runtime_error("no part named " + name.toStdString());
}
} // namespace quill::testing
