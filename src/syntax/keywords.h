// SPDX-License-Identifier: MIT
// The language's keywords: the reserved words, which cannot name a label or a variable, the words the
// code window shows in the keyword colour, and the names of the language's own library, each as the IDE
// spells it. One table answers all.
#pragma once

#include <QStringView>

namespace syntax {

/// A reserved word, in any letter case: "Else:" or "End:" is a statement, not a label.
bool isReservedWord(QStringView word) noexcept;

/// A word the code window colours as a keyword, in any letter case.
bool isColouredKeyword(QStringView word) noexcept;

/// How the IDE spells a keyword, or a name of the language's own library ("End", "ByVal", "UCase",
/// "vbCrLf"), given in any letter case; empty for another word.
QStringView keywordSpelling(QStringView word) noexcept;

}  // namespace syntax
