#include "WindowDictionary.h"

#include "AppSettings.h"
#include "AppTexts.h"
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictLookup.h"
#include "DictPage.h"
#include "PackageHint.h"
#include "PopupPresenter.h"
#include "QtDispatcher.h"
#include "QtText.h"
#include "frmMain.h"

#include <vector>

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QUrl>

TWindowDictionary::TWindowDictionary(TfrmMain& Window, TGuardHook::TGuard Guard)
    : UnderTranslation([] { return std::make_shared<TQtDispatcher>(); }, Guard),
      FWindow(Window)
{
    UnderTranslation.Enabled = &ReadUnderTranslation;
    UnderTranslation.Server = [this] { return DictServerOfDocument(FWindow.XML); };
    UnderTranslation.OnShow = [this](const TSentRequest& Request, const TDictionaryUnderTranslation::TCombined& Combined) {
        Show(Request, Combined);
    };
    UnderTranslation.OnNearWords = [this](const TSentRequest& Request, const TDictionaryUnderTranslation::TCombined& Said) {
        // The words are links: the pane holds them, for the window's own request; the pop-up and
        // the status line say them.
        FWindow.SetStatusText(Said.Text);
        if (Request.Origin == TRequestOrigin::Window)
            FWindow.ShowResultPage(AnswerFileName, Said.Html, "UTF-8", Request.Way.ServiceName);
        else if (FWindow.Presenter->Shown())
            FWindow.Presenter->Popup->ShowMessage(FromBytes(Said.Text));
    };
    connect(Window.DefaultWWW, &QTextBrowser::anchorClicked, this,
            [this, Guard](const QUrl& Link) { Guard([&] { LinkClicked(Link); }); });
    connect(Window.popLanguages, &QMenu::aboutToShow, this, [this, Guard] { Guard([&] { MarkInstalledPairs(); }); });
}

void TWindowDictionary::MarkInstalledPairs()
{
    if (GetChildValue(FWindow.FTranslator(), KeyAnswer) != AnswerDict)
        return;
    // The answer may come after the user picked another service: the marks go to the current one.
    UnderTranslation.WithDatabases([this](const TDictAnswer& Databases) {
        const TSimpleXmlElem* translator = FWindow.FTranslator();
        if (GetChildValue(translator, KeyAnswer) != AnswerDict)
            return;
        const std::vector<bool> installed = InstalledDictPairs(translator, Databases);
        const QList<QAction*> entries = FWindow.popLanguages->actions();
        for (int i = 0; i < entries.size() && i < static_cast<int>(installed.size()); ++i) {
            const std::string caption = FWindow.Selection.popLanguages.Caption(i);
            const std::string package = PairPackage(translator, i);
            entries[i]->setText(FromBytes(installed[i] || package.empty() ? caption : MissingPairCaption(caption, package)));
        }
    });
}

bool TWindowDictionary::ReadUnderTranslation()
{
    const std::optional<TSettingValue> value = TAppSettings().Read(UnderTranslationKey);
    return !value || !value->Equals(0);
}

void TWindowDictionary::LinkClicked(const QUrl& Link)
{
    const std::string word = DefinedWordOfLink(ToBytes(Link.toString(QUrl::FullyEncoded)));
    if (word.empty())
        return;
    // The dictionary service looks the word up as any text; under a translation the word goes to
    // the dictionary alone, in the pair of the entries it was found in.
    if (GetChildValue(FWindow.FTranslator(), KeyAnswer) == AnswerDict || !UnderTranslation.LookUp(word)) {
        FWindow.memText->setPlainText(FromBytes(word));
        FWindow.RequestTranslation(word, false);
    }
}

void TWindowDictionary::Show(const TSentRequest& Request, const TDictionaryUnderTranslation::TCombined& Combined)
{
    // The pane holds every answer, a gesture's too; the pop-up only its own, while it is open.
    FWindow.ShowResultPage(AnswerFileName, Combined.Html, "UTF-8", Request.Way.ServiceName);
    if (Request.Origin == TRequestOrigin::Popup && FWindow.Presenter->Shown())
        FWindow.Presenter->Popup->ShowTranslation(FromBytes(Combined.Text));
}
