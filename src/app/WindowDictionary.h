#pragma once

#include "DictionaryUnderTranslation.h"
#include "GuardHook.h"

#include <QObject>

#include <string>

class QUrl;
class TfrmMain;

// The dictionary in the window and the pop-up: the entries below a one-word translation, and a
// click on a cross reference in the result pane, which looks its word up. Other links do nothing,
// as before.
class TWindowDictionary : public QObject
{
public:
    // The setting that turns the entries below a translation off (1, the default: on).
    static constexpr const char* UnderTranslationKey = "DictionaryUnderTranslation";

    TWindowDictionary(TfrmMain& Window, TGuardHook::TGuard Guard);

    // Listens to the window's requests.
    TDictionaryUnderTranslation UnderTranslation;

    void LinkClicked(const QUrl& Link);

private:
    void Show(const TSentRequest& Request, const TDictionaryUnderTranslation::TCombined& Combined);
    static bool ReadUnderTranslation();

    TfrmMain& FWindow;
};
