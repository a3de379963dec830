// The preset bar's door to the preset library: opening it over the editor content, loading what
// the user picks in it, and closing it again. Message thread only.

#include "presets/BrowserPreset.h"
#include "presets/FavoritesFile.h"
#include "presets/PortraitCache.h"
#include "presets/PresetBar.h"
#include "presets/PresetBrowser.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserPresets.h"

#include <memory>

namespace quill
{
namespace
{
// The component that the library covers: walking up from the bar's parent, the first one whose
// parent is the plug-in editor (the editor's content, which holds every block at design size),
// or the top of the hierarchy when no editor is found. Null when the bar has no parent.
juce::Component* libraryHost(juce::Component& bar)
{
    auto* host = bar.getParentComponent();
    while (host != nullptr)
    {
        auto* parent = host->getParentComponent();
        if (parent == nullptr || dynamic_cast<juce::AudioProcessorEditor*>(parent) != nullptr)
            break;
        host = parent;
    }
    return host;
}
} // namespace

void PresetBar::openBrowser()
{
    // A second ask while the library shows closes it.
    if (auto* open = browser.getComponent(); open != nullptr && open->isVisible())
    {
        closeBrowser();
        return;
    }

    // Presets saved, changed or deleted since the last open show as they are now.
    fillPresetMenu();
    shownText.clear();
    refreshPresetDisplay();

    // Every portrait is made here, before the library exists: it starts no engine of its own.
    // Those of the presets unchanged since the last opening are the ones made then.
    auto entries = buildLibraryEntries(userPresets, *portraits);

    auto currentKey = processor.getPresetBrowserKey();
    if (currentKey.isEmpty())
    {
        const auto presetName = processor.getPresetName();
        currentKey = factoryPresetKey(presetName.isEmpty() ? juce::String("Init") : presetName);
    }

    auto library =
        std::make_unique<PresetBrowser>(std::move(entries), favoritesFileLocation(), currentKey);
    // The library may outlive this bar until the toolkit deletes it.
    const juce::Component::SafePointer<PresetBar> self(this);
    library->onLoadPreset = [self](const BrowserPreset& entry)
    { return self != nullptr && self->loadBrowserPreset(entry); };
    library->onClose = [self]
    {
        if (self != nullptr)
            self->closeBrowser();
    };

    auto* host = libraryHost(*this);
    if (host == nullptr)
    {
        // Nothing to show it in. The selector marked itself open before it asked; clear that so
        // that it can be asked again.
        selector.hidePopup();
        return;
    }

    auto* shown = library.release();
    host->addAndMakeVisible(shown);
    shown->setBounds(host->getLocalBounds());
    shown->toFront(false);
    browser = shown;

    // Runs once the modal state has ended, whatever ended it, before the toolkit deletes the
    // library. A newer library that is open keeps the bar's state.
    shown->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [self, shown](int)
                               {
                                   if (self == nullptr)
                                       return;
                                   if (auto* current = self->browser.getComponent();
                                       current != nullptr && current != shown)
                                       return;
                                   self->selector.hidePopup();
                                   self->browser = nullptr;
                               }),
                           true);
    shown->getSearchField().grabKeyboardFocus();
}

void PresetBar::closeBrowser()
{
    selector.hidePopup();
    if (auto* library = browser.getComponent())
    {
        library->setVisible(false);
        library->exitModalState(0);
        if (auto* parent = library->getParentComponent())
            parent->removeChildComponent(library);
        browser = nullptr; // the toolkit deletes it when its modal state has ended
    }
}

bool PresetBar::loadBrowserPreset(const BrowserPreset& entry)
{
    if (entry.factoryIndex >= 0)
        processor.loadFactoryPreset(entry.factoryIndex);
    else if (!processor.loadUserPreset(entry.presetFile))
        return false; // the library says so; the selector still shows what is loaded

    // Even when the name and key equal what is shown: a reload clears the " *".
    shownText.clear();
    refreshPresetDisplay();
    if (onPresetLoaded)
        onPresetLoaded();
    return true;
}
} // namespace quill
