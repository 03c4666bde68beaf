#pragma once

#include <QLineEdit>

// A field that records the next key combination pressed in it, for a global key. While it has
// the focus it holds the keyboard, so that a key another program (or this one) has grabbed
// reaches the field instead of running its command. Tab, Shift+Tab and Esc keep their meaning
// for the dialog around it; modifiers alone record nothing.
class TKeyRecorder : public QLineEdit
{
    Q_OBJECT

public:
    explicit TKeyRecorder(QWidget* Parent = nullptr);

    // The key in Qt's portable form ("Ctrl+Alt+E"); empty for none.
    const QString& Key() const { return FKey; }
    void SetKey(const QString& Key);

signals:
    // A combination was pressed; the owner decides whether it becomes the key (SetKey).
    void KeyPressed(const QString& Key);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    QString FKey;
};
