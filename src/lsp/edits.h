// SPDX-License-Identifier: MIT
// The edits that take the text an editor holds to the text a rewrite gave, and the check each changed line
// passes before any edit goes out: numbering and indentation change a line's number and the blanks before
// its code, nothing else, and a rewrite that would change more is refused rather than sent.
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

/// Whether `after` is `before` with only its lead changed: the blanks before the code, the line number
/// (with its colon) and the blanks after it. The code, and every blank after it, stays as it was.
bool changesOnlyTheLead(QStringView before, QStringView after);
/// The same, the code's letter case aside (what setting letter case as the IDE does changes).
bool changesOnlyTheLeadAndLetterCase(QStringView before, QStringView after);

/// The edits from `before` to `after`, texts of the same lines with the same line ends: for each changed
/// line, the part of it that changed. Refused, naming `fileName` and the line, when the lines or their ends
/// differ or a line changes more than its lead (and, with `letterCase`, its letter case).
std::variant<std::vector<TextEdit>, Failure> lineEdits(QStringView before, QStringView after,
                                                       const QString& fileName, bool letterCase = false);

/// Edits that are fewer for the same change. Editors pay for each edit (Neovim 0.7 copies every line of the
/// buffer for each), so the edits of neighbouring lines are joined into one that carries the unchanged
/// text between them; while there are more than kMostEdits, the nearest ones are joined too; and when most
/// of the text's lines change, all of them become one edit, from the first change to the last.
/// `asciiOnly`: the editor has not opened the module and will read it in whatever encoding it takes the
/// file to be in; edits are joined only where what they cover and carry is ASCII, which every reading of
/// the file shows alike.
inline constexpr size_t kMostEdits = 100;
std::vector<TextEdit> joinEdits(QStringView text, std::vector<TextEdit> edits, bool asciiOnly);
/// The same, with the text's lines already cut.
std::vector<TextEdit> joinEdits(QStringView text, const LineIndex& index, std::vector<TextEdit> edits,
                                bool asciiOnly);

/// `text` with the edits (which do not overlap) applied.
QString applyEdits(QStringView text, const std::vector<TextEdit>& edits);

}  // namespace lsp
