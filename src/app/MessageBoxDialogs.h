#pragma once

#include "Dialogs.h"

class QWidget;

// The real boxes, parented to the main window while it is visible.
class TMessageBoxDialogs : public TDialogs
{
public:
    explicit TMessageBoxDialogs(QWidget* Parent = nullptr) : FParent(Parent) {}
    void SetParent(QWidget* Parent) { FParent = Parent; }

    bool Confirm(const std::string& Text) override;
    void ShowError(const std::string& Caption, const std::string& Text) override;
    bool AskText(const std::string& Prompt, std::string& Text) override;

private:
    QWidget* FParent;
};
