/*
 * Implements the dialog interface with modal Qt boxes, each parented to the main window only while
 * that window is on the screen.
 */
#include "MessageBoxDialogs.h"

#include "AppTexts.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget* VisibleParent(QWidget* Parent)
{
    // A hidden or absent parent gives null, so the box opens on its own instead of being tied to a
    // window the user cannot see.
    return Parent && Parent->isVisible() ? Parent : nullptr;
}

} // namespace

bool TMessageBoxDialogs::Confirm(const std::string& Text)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle, QString::fromStdString(Text),
                    QMessageBox::Yes | QMessageBox::No, VisibleParent(FParent));
    // Enter answers Yes and Escape answers No.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TMessageBoxDialogs::ShowError(const std::string& Caption, const std::string& Text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Caption),
                    QString::fromStdString(Text), QMessageBox::Ok, VisibleParent(FParent));
    box.exec();
}

bool TMessageBoxDialogs::AskText(const std::string& Prompt, std::string& Text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(VisibleParent(FParent), ApplicationTitle,
                                                 QString::fromStdString(Prompt), QLineEdit::Normal,
                                                 QString(), &ok);
    // On cancel, Text keeps what it held.
    if (ok)
        Text = answer.toStdString();
    return ok;
}
