/*
 * Maps Qt key codes and one-chord key sequences to the keysym and core modifier bits of an X11
 * key. Keysym tries fixed code ranges first and the table last; FromSequence builds on it,
 * translating each Qt modifier flag to its X bit.
 */
#include "X11Keys.h"

#include <utility>

namespace {

// Keys whose Qt code is not their keysym (Latin-1 keys are both, letters in upper case).
constexpr std::pair<int, std::uint32_t> SpecialKeys[] = {
    {Qt::Key_Escape, 0xff1b},   {Qt::Key_Tab, 0xff09},      {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, 0xff0d},   {Qt::Key_Enter, 0xff8d},    {Qt::Key_Insert, 0xff63},
    {Qt::Key_Delete, 0xffff},   {Qt::Key_Pause, 0xff13},    {Qt::Key_Print, 0xff61},
    {Qt::Key_Home, 0xff50},     {Qt::Key_End, 0xff57},      {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},       {Qt::Key_Right, 0xff53},    {Qt::Key_Down, 0xff54},
    {Qt::Key_PageUp, 0xff55},   {Qt::Key_PageDown, 0xff56}, {Qt::Key_Menu, 0xff67},
    {Qt::Key_ScrollLock, 0xff14},
};

} // namespace

std::uint32_t TX11Keys::Keysym(int QtKey)
{
    // Qt's letter codes are the upper-case letters, while the keysym is the lower-case letter, so
    // Qt::Key_C gives 'c'.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return static_cast<std::uint32_t>(QtKey - Qt::Key_A + 'a');
    // Function keys run consecutively in both schemes, so Key_F3 lands two past 0xffbe, at 0xffc0.
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F35)
        return static_cast<std::uint32_t>(0xffbe + (QtKey - Qt::Key_F1));
    if ((QtKey >= Qt::Key_Space && QtKey <= Qt::Key_AsciiTilde) ||
        (QtKey >= Qt::Key_nobreakspace && QtKey <= Qt::Key_ydiaeresis))
        return static_cast<std::uint32_t>(QtKey);
    for (const auto& [qt, keysym] : SpecialKeys)
        if (qt == QtKey)
            return keysym;
    return 0;
}

TX11Key TX11Keys::FromSequence(const QKeySequence& Key)
{
    // An empty sequence or one with several chords has no single X key and gives the all-zero
    // result.
    if (Key.count() != 1)
        return {};
    const QKeyCombination chord = Key[0];
    TX11Key result;
    result.Keysym = Keysym(chord.key());
    const Qt::KeyboardModifiers modifiers = chord.keyboardModifiers();
    if (modifiers.testFlag(Qt::ShiftModifier))
        result.Modifiers |= ShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier))
        result.Modifiers |= ControlMask;
    if (modifiers.testFlag(Qt::AltModifier))
        result.Modifiers |= Mod1Mask;
    if (modifiers.testFlag(Qt::MetaModifier))
        result.Modifiers |= Mod4Mask;
    // Dropping the modifiers keeps every result with Keysym 0 equal to the default one.
    if (result.Keysym == 0)
        result.Modifiers = 0;
    return result;
}
