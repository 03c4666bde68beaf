#pragma once

#include "Dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answers the program's questions from a script and records every box it was asked to show.
class TScriptedDialogs : public TDialogs
{
public:
    std::deque<bool> Answers;        // consumed in order; an empty script answers No
    std::vector<std::string> Questions;
    std::vector<std::pair<std::string, std::string>> Errors; // caption, text
    std::deque<std::optional<std::string>> Texts; // input box answers; none, or an empty script, is Cancel
    std::vector<std::string> Prompts;

    bool Confirm(const std::string& Text) override
    {
        Questions.push_back(Text);
        if (Answers.empty())
            return false;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    void ShowError(const std::string& Caption, const std::string& Text) override
    {
        Errors.emplace_back(Caption, Text);
    }

    bool AskText(const std::string& Prompt, std::string& Text) override
    {
        Prompts.push_back(Prompt);
        if (Texts.empty() || !Texts.front()) {
            if (!Texts.empty())
                Texts.pop_front();
            return false;
        }
        Text = *Texts.front();
        Texts.pop_front();
        return true;
    }
};
