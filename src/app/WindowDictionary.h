#pragma once

#include "DictionaryUnderTranslation.h"
#include "GuardHook.h"

#include <QObject>

#include <string>

class QUrl;
class TfrmMain;

// The dictionary in the window and the pop-up: the entries below a one-word translation, a click
// on a cross reference in the result pane, which looks its word up (other links open nothing),
// the near words of a word the dictionary service has no entry for, and the pair menu's marks.
class TWindowDictionary : public QObject
{
public:
    // The setting that turns the entries below a translation off (1, the default: on).
    static constexpr const char* UnderTranslationKey = "DictionaryUnderTranslation";

    TWindowDictionary(TfrmMain& Window, TGuardHook::TGuard Guard);

    // Listens to the window's requests.
    TDictionaryUnderTranslation UnderTranslation;

    void LinkClicked(const QUrl& Link);
    // With the dictionary service current: the pairs whose dictionary is not installed name their
    // package in the pair menu, once the server has said which it has.
    void MarkInstalledPairs();

    // "English to Italian (not installed: dict-freedict-eng-ita)"
    static std::string MissingPairCaption(const std::string& Caption, const std::string& Package)
    {
        return Caption + " (not installed: " + Package + ")";
    }

private:
    void Show(const TSentRequest& Request, const TDictionaryUnderTranslation::TCombined& Combined);
    static bool ReadUnderTranslation();

    TfrmMain& FWindow;
};
