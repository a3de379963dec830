#pragma once

#include "editor/ProductMenu.h"

// Runs a menu item as if chosen, and reads the System Information text, for the tests of the
// product menu and of the windows that hold it.
namespace quill
{
struct ProductMenuTestAccess
{
    static void choose(ProductMenu& menu, int result, juce::Component& target)
    {
        menu.handleMenuResult(result, target);
    }
    static juce::String systemInformationText(const ProductMenu& menu)
    {
        return menu.systemInformationText();
    }
};
} // namespace quill
