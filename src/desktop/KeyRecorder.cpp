/*
 * Records a key combination in a read-only field. ShortcutOverride is accepted for every key but
 * the dialog keys, so a key that is a shortcut elsewhere arrives here as a key press.
 * keyPressEvent turns the modifier chord plus the key into portable text and emits it, and focus
 * changes take and give back the keyboard grab.
 */
#include "KeyRecorder.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

bool IsModifier(int Key)
{
    switch (Key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

Qt::KeyboardModifiers Chord(const QKeyEvent& Event)
{
    // Keypad and group-switch flags are dropped, so Ctrl with keypad 5 records as Ctrl+5.
    return Event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The keys that move through the dialog or leave it.
bool IsDialogKey(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers chord = Chord(Event);
    const int key = Event.key();
    // Shift+Tab arrives as Key_Backtab, often with Shift still held, hence both chords.
    return ((key == Qt::Key_Tab || key == Qt::Key_Escape) && chord == Qt::NoModifier) ||
           (key == Qt::Key_Backtab && (chord == Qt::NoModifier || chord == Qt::ShiftModifier));
}

} // namespace

TKeyRecorder::TKeyRecorder(QWidget* Parent) : QLineEdit(Parent)
{
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("None"));
}

void TKeyRecorder::SetKey(const QString& Key)
{
    FKey = Key;
    setText(QKeySequence::fromString(Key, QKeySequence::PortableText).toString(QKeySequence::NativeText));
}

bool TKeyRecorder::event(QEvent* Event)
{
    // Keys that are shortcuts elsewhere in the program come here to be recorded.
    if (Event->type() == QEvent::ShortcutOverride && !IsDialogKey(*static_cast<QKeyEvent*>(Event))) {
        Event->accept();
        return true;
    }
    return QLineEdit::event(Event);
}

void TKeyRecorder::keyPressEvent(QKeyEvent* Event)
{
    if (IsDialogKey(*Event)) {
        // Ignored so that the dialog gets the key for moving the focus and for closing.
        Event->ignore();
        return;
    }
    Event->accept();
    // Modifiers are accepted but wait for the main key: pressing Ctrl, Alt, then E emits
    // "Ctrl+Alt+E" once.
    if (IsModifier(Event->key()))
        return;
    const QKeySequence key(QKeyCombination(Chord(*Event), static_cast<Qt::Key>(Event->key())));
    emit KeyPressed(key.toString(QKeySequence::PortableText));
}

void TKeyRecorder::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    grabKeyboard();
}

void TKeyRecorder::focusOutEvent(QFocusEvent* Event)
{
    releaseKeyboard();
    QLineEdit::focusOutEvent(Event);
}
