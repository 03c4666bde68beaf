#pragma once

#include "Dialogs.h"

#include <deque>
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
};
