/*
 * Collects the program's fixed user-facing texts and file names as inline constexpr pointers, so
 * every file that includes this header shares one definition of each. The default global keys are
 * taken from TSettingsTable's own constants instead of being written out again here.
 */
#pragma once

#include "SettingsTable.h"

// The program's own texts that more than one place needs.
inline constexpr const char* ApplicationTitle = "Parlino";
inline constexpr const char* CaptionPrefix = "Parlino  on ";
inline constexpr const char* InitialText = "With Parlino you can easily translate any text.";
// The \r\n pair breaks the question over two lines wherever it is shown.
inline constexpr const char* ExitQuestion =
    "This operation will close the application.\r\nDo you really want to do that?!";
inline constexpr const char* ConfigReadName = ".\\config.xml";
inline constexpr const char* ConfigWriteName = "config.xml";
inline constexpr const char* AnswerFileName = "lastquery1.html";
inline constexpr const char* NothingSelectedText = "Nothing selected.";
// The global key of Translate Selection when the settings name none.
inline constexpr const char* DefaultTranslateSelectionKey = TSettingsTable::DefaultTranslateSelectionKey;
// Like the line above, these forward TSettingsTable's defaults, so both headers always name the
// same keys.
inline constexpr const char* DefaultTranslateScreenKey = TSettingsTable::DefaultTranslateScreenKey;
inline constexpr const char* DefaultSpeakSelectionKey = TSettingsTable::DefaultSpeakSelectionKey;
inline constexpr const char* DefaultReplaceSelectionKey = TSettingsTable::DefaultReplaceSelectionKey;
inline constexpr const char* FocusMovedText = "The focus moved to another window: the translation is on the clipboard.";
inline constexpr const char* OnClipboardText = "The translation is on the clipboard: paste it with Ctrl+V.";
inline constexpr const char* AddServiceCaption = "Add a service";
// %1 in this text and the next one is a placeholder that the caller fills, here with a service's
// name.
inline constexpr const char* RemoveServiceCaption = "Remove %1...";
inline constexpr const char* RemoveServiceQuestion =
    "Remove the service \"%1\" and its settings from the list of translators?";
inline constexpr const char* ScreenRefusedText = "The desktop does not allow reading the screen.";
inline constexpr const char* NoServiceText = "There is no service to translate with: add one from the service menu.";
inline constexpr const char* ClearHistoryQuestion = "Clear the history kept across runs? Saved phrases stay.";
