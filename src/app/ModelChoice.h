#pragma once

#include <string>

class TDialogs;
class TSimpleXmlElem;
struct TServiceDefinition;

// Adding a language-model service from the window: its server is asked for the models it has,
// and the user picks one (the first is offered). Returns false, with nothing to add, when the
// server does not answer, lists nothing or has no model of the answer's name (each said in a
// box), or when the question is cancelled; Model is
// then left as it was. A service without a models element needs no choice: true, Model empty.
bool ChooseServiceModel(const TServiceDefinition& Service, TDialogs& Dialogs, std::string& Model);

// Writes Model into the added service's model element; nothing for an empty Model.
void SetServiceModel(TSimpleXmlElem* Translator, const std::string& Model);

// The prompt that lists Names for the choice.
std::string ModelChoicePrompt(const std::string& ServiceName, const std::string& Names);
