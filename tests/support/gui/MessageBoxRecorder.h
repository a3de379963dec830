#pragma once

#include "look/MessageBoxes.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill::testing
{
// Takes the place of a component's message boxes and keeps what they were asked to show, so that
// tests read titles and texts and give answers without a display. A question waits for its
// answer as the real box does: the test gives it with answer(), after the call that asked.
class MessageBoxRecorder
{
public:
    struct Box
    {
        bool question = false; // Yes/No; otherwise a warning
        juce::String title;
        juce::String message;
        juce::Component* associated = nullptr;
        MessageBoxes::Answer answer; // questions only
    };

    MessageBoxRecorder() = default;
    explicit MessageBoxRecorder(MessageBoxes& boxes) { installIn(boxes); }

    // Records the boxes of a component made after the recorder.
    void installIn(MessageBoxes& boxes)
    {
        boxes.showWarning = [this](const juce::String& title, const juce::String& message,
                                   juce::Component* associated) {
            shown.push_back({false, title, message, associated, {}});
        };
        boxes.askYesNo = [this](const juce::String& title, const juce::String& message,
                                juce::Component* associated, MessageBoxes::Answer answer) {
            shown.push_back({true, title, message, associated, std::move(answer)});
        };
    }

    // Answers the newest question (1 Yes, 0 No) as its box would; each question once.
    void answer(int result)
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->question && it->answer)
            {
                auto answerOnce = std::move(it->answer);
                it->answer = nullptr;
                answerOnce(result);
                return;
            }
        ADD_FAILURE_AT(__FILE__, __LINE__) << "no question is waiting for an answer";
    }

    std::vector<Box> shown; // oldest first
};
} // namespace quill::testing
