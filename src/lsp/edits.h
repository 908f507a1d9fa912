// SPDX-License-Identifier: MIT
// The edits that take the text an editor holds to the text a rewrite gave, and the check each changed line
// passes before any edit goes out: numbering and indentation change a line's number and blanks, nothing
// else, and a rewrite that would change more is refused rather than sent.
#pragma once

#include "lsp/documents.h"
#include "lsp/protocol.h"

#include <QString>
#include <QStringView>

#include <variant>
#include <vector>

namespace lsp {

struct TextEdit {
  Range range;
  QString newText;
};

/// Whether `after` is `before` with only its number and blanks changed: the lead (the blanks before the
/// code, the line number with its colon, the blanks after it) and the blanks at the end. The code stays.
bool changesOnlyNumbersAndBlanks(QStringView before, QStringView after);

/// The edits from `before` to `after`, texts of the same lines with the same line ends: for each changed
/// line, the part of it that changed. Refused, naming `fileName` and the line, when the lines or their ends
/// differ or a line changes more than its number and blanks.
std::variant<std::vector<TextEdit>, Failure> lineEdits(QStringView before, QStringView after,
                                                       const QString& fileName);

}  // namespace lsp
