/*
 * Opens the platform's asynchronous warning and Yes/No boxes; a question's answer travels back
 * through a callback object that JUCE keeps until the box closes.
 */
#include "look/MessageBoxes.h"

namespace quill
{
void MessageBoxes::showNativeWarning(const juce::String& title, const juce::String& message,
                                     juce::Component* associated)
{
    // The null callback means nobody hears when the box is dismissed.
    juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title,
                                                message, associated, nullptr);
}

void MessageBoxes::askNativeYesNo(const juce::String& title, const juce::String& message,
                                  juce::Component* associated, Answer answer)
{
    // With a callback the box returns at once; without one JUCE would need a modal loop.
    juce::NativeMessageBox::showYesNoBox(juce::MessageBoxIconType::WarningIcon, title, message,
                                         associated,
                                         juce::ModalCallbackFunction::create(
                                             [answer = std::move(answer)](int result)
                                             {
                                                 // Calling an empty std::function throws, so a
                                                 // question asked without an answer function just
                                                 // ends here.
                                                 if (answer)
                                                     answer(result);
                                             }));
}
} // namespace quill
