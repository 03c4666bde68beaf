#pragma once

#include <string>

class TSimpleXmlElem;

// A local engine keeps each language pair in a package of its own. A translator element names the
// engine's words for a pair whose package is missing in its missingpair child, and each pair may
// name its package in a package attribute; together they turn the engine's refusal into advice.

// The package of the pair at Position of Translator, when Error holds the translator's
// missingpair text; empty text when it does not, or when the pair names no package.
std::string MissingPairPackage(const TSimpleXmlElem* Translator, int Position, const std::string& Error);

// The package attribute of the pair at Position of Translator; empty text when it names none.
std::string PairPackage(const TSimpleXmlElem* Translator, int Position);
// Package, when Error holds the engine's words MissingPair; empty text otherwise.
std::string MissingPairPackage(const std::string& MissingPair, const std::string& Package, const std::string& Error);

// The status line for such a refusal: the error, then which package to install.
std::string MissingPackageStatusText(const std::string& Error, const std::string& Package);
