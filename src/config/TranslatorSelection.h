#pragma once

#include "ConfigLookups.h"

#include "RadioMenu.h"
#include "TranslatorCatalogue.h"

#include <functional>
#include <string>

class TSimpleXml;
class TSimpleXmlElem;

// The services of the configuration document and the user's choice among them and among their
// language pairs. The window owns one, mirrors popTranslators and popLanguages into its drop-down
// menus, forwards the menu clicks, and does its own part through the two callbacks.
class TTranslatorSelection
{
public:
    TTranslatorSelection();
    TTranslatorSelection(const TTranslatorSelection&) = delete;
    TTranslatorSelection& operator=(const TTranslatorSelection&) = delete;

    TTranslatorCatalogue LIST;
    TRadioMenu popTranslators;
    TRadioMenu popLanguages;

    // The current translator element (owned by the document), none until one is made current.
    TSimpleXmlElem* FTranslator = nullptr;
    std::string FTranslatorName;
    std::string FCharset;

    // Called each time a translator becomes current, with its element: the window points the
    // answer parser at the new translator's markers.
    std::function<void(TSimpleXmlElem* Translator)> OnConfigureParser;
    // Called after SelectTranslatorByIndex made a translator current: the window refreshes the
    // captions of tbSelectTranslator and xtbTranslate, un-presses the button and its own caption.
    std::function<void()> OnTranslatorSelected;

    // Builds LIST and popTranslators from the document's translator elements and makes the
    // start-up translator current. Called once at start-up; a null document does nothing.
    void BuildTranslatorCatalogue(TSimpleXml* Document);
    // After services were added to or removed from the document: forgets the catalogue, both
    // menus and the current translator, then builds them again as at start-up, so the document's
    // selected and seltrans decide which translator is current (none when none names one).
    void RebuildTranslatorCatalogue(TSimpleXml* Document);
    // Rebuilds popLanguages from the element's language pairs, checks the remembered pair, and
    // takes FTranslatorName and FCharset from the element where it has them.
    void BuildLanguageMenu(TSimpleXmlElem* Translator);
    // Makes the entry's translator current (LIST reports checked entries here).
    void LISTChange(TCatalogueEntry* Entry);
    // A click on the translator menu entry at MenuIndex; a position outside the menu does nothing.
    void TranslatorMenuClick(int MenuIndex);
    // Makes the translator at catalogue position N current. Every error is dropped silently and
    // leaves the state reached before it.
    void SelectTranslatorByIndex(int N);
    // The first catalogue entry whose caption equals Name exactly; nothing when none does.
    void SelectTranslatorByName(const std::string& Name);
    // A click on the language menu entry at MenuIndex: checks it and remembers its position in
    // the current translator's sellang. Returns false, having done nothing, for a position
    // outside the menu; the window then sets xtbTranslate and starts the translation.
    bool LangPairClick(int MenuIndex);

    // The caption of the checked translator menu entry, or empty text.
    std::string SelectedTranslator() const;
    // The code of the checked language pair in upper case (a to z), or empty text: what lies
    // between the first "[" and the first "]" of the entry's caption, so a label that holds
    // brackets itself gives the wrong part; empty text when the "]" does not come after the "[".
    std::string SelectedLanguage() const;

    // The checked pair's code as its value attribute writes it (letter case kept), or empty text.
    std::string SelectedPair() const;
    // The current pair's two language codes, split at the translator's separator.
    TPairCodes SelectedCodes() const;

    // The same answers for any translator element, with no menu built: the position of the pair
    // its sellang makes checked (-1 when none is), and, for the pair at Position, its code as
    // written and the upper-cased code that SelectedLanguage would give.
    static int RememberedPair(const TSimpleXmlElem* Translator);
    static std::string PairCode(const TSimpleXmlElem* Translator, int Position);
    static std::string PairLanguage(const TSimpleXmlElem* Translator, int Position);
    // The upper-cased text between the first "[" and the first "]" of a language menu caption.
    static std::string LanguageOfCaption(const std::string& Caption);
    // The label of a language menu caption, without its position and code; the caption as it is
    // when it has not that shape.
    static std::string LabelOfCaption(const std::string& Caption);

    // The language menu caption of the pair at Position: its position as at least two upper-case
    // hexadecimal digits, ". ", the label, " [", the code, "]".
    static std::string LangPairCaption(int Position, const std::string& Label, const std::string& Code);
};
