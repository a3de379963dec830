#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class QuillstreamProcessor;

namespace quill
{
// An address as the About window shows it: what follows the first "://" without trailing slashes
// ("https://www.example.com/" gives "www.example.com"); empty when there is no "://".
juce::String urlForDisplay(const juce::String& address);

// The menu behind the header's brand button: About, User Manual (only while a manual address is
// set), Check for Updates and System Information. About and System Information open as alert
// windows in the look-and-feel of the component the menu was opened at, one window at a time,
// centred over the plug-in's editor (the top-level window outside an editor), so that they open
// where the user looks even on a large or second screen.
//
// Message thread only. Nothing blocks: show() and the windows return at once and finish in
// callbacks, which do nothing once the menu, its target or the window is gone.
class ProductMenu
{
public:
    explicit ProductMenu(QuillstreamProcessor& processor);
    // Dismisses an open menu and closes an open About or System Information window; their
    // callbacks then do nothing.
    ~ProductMenu();

    // The menu's result ids.
    enum Item
    {
        aboutItem = 1,
        userManualItem = 2,
        checkForUpdatesItem = 3,
        systemInformationItem = 8,
    };

    // Opens the menu at the target's screen bounds and returns at once.
    void show(juce::Component& target);

    // The menu's items, with "User Manual" only for a non-empty manual address.
    static juce::PopupMenu buildMenu(const juce::String& manualAddress);

    // The About window's message: version, build, build time, the maker and its site.
    static juce::String aboutMessage();

    // Runs the item of that result id as the menu does when the user chooses it, with `target`
    // as the component the menu was opened at; 0 (the menu dismissed) and unknown ids do nothing.
    void handleMenuResult(int result, juce::Component& target);

    // The text the System Information window shows and copies.
    juce::String systemInformationText() const;

    // How the menu reaches outside the plug-in: the default browser and the system clipboard.
    // Tests replace them. Failures are not reported.
    std::function<void(const juce::String& address)> openAddress;
    std::function<void(const juce::String& text)> copyText;

private:
    void showAbout(juce::LookAndFeel& lookAndFeel, juce::Component& opener);
    void showSystemInformation(juce::LookAndFeel& lookAndFeel, juce::Component& opener);
    // Takes ownership of the window: it is deleted when dismissed. It opens centred over the
    // editor that holds `opener` (see centreDialogOver).
    void showWindow(juce::AlertWindow* window, juce::Component& opener,
                    std::function<void(int)> onResult);
    // Brings the open window to the front; false when none is open.
    bool raiseOpenWindow();

    QuillstreamProcessor& processor;
    juce::Component::SafePointer<juce::AlertWindow> openWindow;
    // The pop-up menu's window while it shows. JUCE 7 keeps a menu open when its target dies, so
    // the destructor dismisses it: no menu outlives the editor.
    juce::Component::SafePointer<juce::Component> openMenu;
    // Every pending callback holds a copy and does nothing once it reads false.
    std::shared_ptr<bool> aliveFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProductMenu)
};
} // namespace quill
