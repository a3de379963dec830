#include "editor/ProductMenu.h"

#include "editor/ProductIdentity.h"
#include "editor/SystemInformation.h"
#include "look/DialogPlacement.h"
#include "processor/QuillstreamProcessor.h"

namespace quill
{
juce::String urlForDisplay(const juce::String& address)
{
    auto shown = address.fromFirstOccurrenceOf("://", false, false);
    while (shown.endsWithChar('/'))
        shown = shown.dropLastCharacters(1);
    return shown;
}

ProductMenu::ProductMenu(QuillstreamProcessor& processorToUse)
    : openAddress([](const juce::String& address) { juce::URL(address).launchInDefaultBrowser(); }),
      copyText([](const juce::String& text) { juce::SystemClipboard::copyTextToClipboard(text); }),
      processor(processorToUse), aliveFlag(std::make_shared<bool>(true))
{
}

ProductMenu::~ProductMenu()
{
    *aliveFlag = false;
    if (auto* menuWindow = openMenu.getComponent())
    {
        // Deleted by JUCE when the modal manager next runs; until then it must not hold the
        // editor's look-and-feel, which dies with the editor (JUCE's own dismissal does the same).
        menuWindow->setLookAndFeel(nullptr);
        menuWindow->exitModalState(0);
    }
    if (auto* window = openWindow.getComponent())
    {
        // The window may hold the editor's look-and-feel, which dies with the editor; it is
        // deleted later, when the modal manager processes the end of its modal state.
        window->setLookAndFeel(nullptr);
        window->exitModalState(0);
    }
}

juce::PopupMenu ProductMenu::buildMenu(const juce::String& manualAddress)
{
    juce::PopupMenu menu;
    menu.addItem(aboutItem, "About " + juce::String(productName) + "...");
    if (manualAddress.isNotEmpty())
        menu.addItem(userManualItem, "User Manual");
    menu.addItem(checkForUpdatesItem, "Check for Updates...");
    menu.addSeparator();
    menu.addItem(systemInformationItem, "System Information...");
    return menu;
}

void ProductMenu::show(juce::Component& target)
{
    auto menu = buildMenu(userManualAddress);
    menu.setLookAndFeel(&target.getLookAndFeel());

    // A dismissed menu calls back with 0, also after this object or its target died: the
    // guards are checked here, before anything of this object is touched.
    auto& modalManager = *juce::ModalComponentManager::getInstance();
    const int modalBefore = modalManager.getNumModalComponents();
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&target),
        [this, alive = aliveFlag,
         safeTarget = juce::Component::SafePointer<juce::Component>(&target)](int result)
        {
            if (!*alive || safeTarget == nullptr)
                return;
            openMenu = nullptr;
            handleMenuResult(result, *safeTarget);
        });
    // JUCE makes the menu's window modal before showMenuAsync returns.
    if (modalManager.getNumModalComponents() > modalBefore)
        openMenu = modalManager.getModalComponent(0);
}

void ProductMenu::handleMenuResult(int result, juce::Component& target)
{
    auto& lookAndFeel = target.getLookAndFeel();
    switch (result)
    {
    case aboutItem:
        showAbout(lookAndFeel, target);
        break;
    case userManualItem:
        openAddress(userManualAddress);
        break;
    case checkForUpdatesItem:
        openAddress(productPageAddress);
        break;
    case systemInformationItem:
        showSystemInformation(lookAndFeel, target);
        break;
    default: // 0: dismissed
        break;
    }
}

juce::String ProductMenu::aboutMessage()
{
    juce::StringArray lines;
    lines.add(juce::String("Version ") + productVersion);
    lines.add(juce::String("Build ") + buildIdentifier);
    lines.add(juce::String("Built ") + buildTime);
    lines.add({});
    lines.add(makerName);
    lines.add(urlForDisplay(websiteAddress));
    return lines.joinIntoString("\n");
}

bool ProductMenu::raiseOpenWindow()
{
    auto* window = openWindow.getComponent();
    if (window == nullptr)
        return false;
    window->toFront(true);
    return true;
}

void ProductMenu::showAbout(juce::LookAndFeel& lookAndFeel, juce::Component& opener)
{
    if (raiseOpenWindow())
        return;

    auto* window = new juce::AlertWindow(productName, aboutMessage(),
                                         juce::MessageBoxIconType::NoIcon, nullptr);
    window->setLookAndFeel(&lookAndFeel);
    window->addButton("Website", 1);
    window->addButton("OK", 0, juce::KeyPress(juce::KeyPress::escapeKey),
                      juce::KeyPress(juce::KeyPress::returnKey));
    showWindow(window, opener,
               [this](int result)
               {
                   if (result == 1)
                       openAddress(websiteAddress);
               });
}

void ProductMenu::showSystemInformation(juce::LookAndFeel& lookAndFeel, juce::Component& opener)
{
    if (raiseOpenWindow())
        return;

    // Taken once: the window shows, and Copy copies, the facts of the moment it opened.
    const auto text = systemInformationText();
    auto* window = new juce::AlertWindow("System Information",
                                         "Copy this into your message when you contact support.",
                                         juce::MessageBoxIconType::NoIcon, nullptr);
    window->setLookAndFeel(&lookAndFeel);
    window->addTextBlock(text);
    window->addButton("Copy", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Close", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showWindow(window, opener,
               [this, text](int result)
               {
                   if (result == 1)
                       copyText(text);
               });
}

void ProductMenu::showWindow(juce::AlertWindow* window, juce::Component& opener,
                             std::function<void(int)> onResult)
{
    centreDialogOver(*window, opener);
    openWindow = window;
    window->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [this, alive = aliveFlag,
             safeWindow = juce::Component::SafePointer<juce::AlertWindow>(window),
             onResult = std::move(onResult)](int result)
            {
                // Runs just before the modal manager deletes the window: it must not refer to
                // the editor's look-and-feel by then.
                if (safeWindow != nullptr)
                    safeWindow->setLookAndFeel(nullptr);
                if (!*alive)
                    return;
                openWindow = nullptr;
                if (onResult)
                    onResult(result);
            }),
        true);
}

juce::String ProductMenu::systemInformationText() const
{
    return quill::systemInformationText(readSystemFacts(processor));
}
} // namespace quill
