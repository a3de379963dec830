#pragma once

#include "presets/PresetBar.h"
#include "presets/PresetBrowser.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// The preset row's and the preset library's parts, found through their public trees of children
// (tests/support/gui/ComponentParts.h) as the user finds them: a button or a box by its name, a
// bank by its text, the library among the editor's children. For the tests that drive the preset
// bar and the library.
namespace presetParts
{
using quill::testing::findPart;
using quill::testing::partNamed;
using quill::testing::partOf;
using quill::testing::partsOf;
using LibraryButton = quill::PresetBrowser::LibraryButton;
using GlyphButton = quill::PresetBrowser::GlyphButton;
using PackHeading = quill::PresetBrowser::PackHeading;

// The first child of type T of the component itself: a combo box holds a label of its own,
// which a search through the whole tree would find first.
template <typename T> T& ownChild(const juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* part = dynamic_cast<T*>(child))
            return *part;
    throw std::runtime_error(std::string("no child ") + typeid(T).name());
}

// The preset row ---------------------------------------------------------------------------------

inline quill::PresetSelector& selector(const quill::PresetBar& bar)
{
    return partOf<quill::PresetSelector>(bar);
}
// The caption "Preset".
inline juce::Label& caption(const quill::PresetBar& bar)
{
    return ownChild<juce::Label>(bar);
}
// "Save preset" (SAVE), "Load previous preset" ("<"), "Load next preset" (">").
inline juce::TextButton& button(const quill::PresetBar& bar, const juce::String& name)
{
    return partNamed<juce::TextButton>(bar, name);
}
// The names of the selector's user presets, in its order (ids 1000 and up).
inline juce::StringArray userItems(const quill::PresetBar& bar)
{
    auto& box = selector(bar);
    juce::StringArray names;
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemId(i) >= 1000)
            names.add(box.getItemText(i));
    return names;
}
// The "Save preset" dialog, a window of its own on the desktop; nullptr while none is there.
inline juce::AlertWindow* saveDialog()
{
    for (auto* window : quill::testing::alertWindows())
        if (window->getName() == "Save preset")
            return window;
    return nullptr;
}
// The library that the bar opened over the editor; nullptr while none is open (a closed one
// leaves the editor at once, before the toolkit deletes it).
inline quill::PresetBrowser* library(const juce::Component& editor)
{
    return findPart<quill::PresetBrowser>(editor);
}

// The preset library ----------------------------------------------------------------------------

// "All presets", "Favorites", "My presets".
inline LibraryButton& collection(const quill::PresetBrowser& b, const juce::String& name)
{
    return partNamed<LibraryButton>(b, name);
}
// The scrolling list of banks ("Factory banks"), the banks in it in list order, and the bank that
// shows `text` ("Groove Lab").
inline juce::Viewport& bankList(const quill::PresetBrowser& b)
{
    return partNamed<juce::Viewport>(b, "Factory banks");
}
inline std::vector<LibraryButton*> banks(const quill::PresetBrowser& b)
{
    return partsOf<LibraryButton>(bankList(b));
}
inline LibraryButton& bank(const quill::PresetBrowser& b, const juce::String& text)
{
    for (auto* button : banks(b))
        if (button->getButtonText() == text)
            return *button;
    throw std::runtime_error("no bank " + text.toStdString());
}
// The bank chosen now (its button toggled on); empty when none is.
inline juce::String chosenBank(const quill::PresetBrowser& b)
{
    for (auto* button : banks(b))
        if (button->getToggleState())
            return button->getButtonText();
    return {};
}
// The family headings between the banks, in list order.
inline std::vector<PackHeading*> headings(const quill::PresetBrowser& b)
{
    return partsOf<PackHeading>(b);
}
// "Clear preset search" (the field's cross), "Favorite selected preset" (FAVORITE).
inline GlyphButton& glyphButton(const quill::PresetBrowser& b, const juce::String& name)
{
    return partNamed<GlyphButton>(b, name);
}
// "BACK TO PLUGIN", "LOAD PRESET" (whichever it shows), "Load previous preset" ("<"), "Load next
// preset" (">"), "Reset preset filters" (RESET).
inline juce::TextButton& button(const quill::PresetBrowser& b, const juce::String& name)
{
    return partNamed<juce::TextButton>(b, name);
}
// "Filter intensity", "Filter latency", "Sort presets".
inline juce::ComboBox& box(const quill::PresetBrowser& b, const juce::String& name)
{
    return partNamed<juce::ComboBox>(b, name);
}
// The result list ("Presets").
inline juce::ListBox& resultList(const quill::PresetBrowser& b)
{
    return partNamed<juce::ListBox>(b, "Presets");
}
// The details line along the bottom.
inline juce::Label& detailsLine(const quill::PresetBrowser& b)
{
    return ownChild<juce::Label>(b);
}
} // namespace presetParts
