// SPDX-License-Identifier: MIT
// References: the whole-word occurrences of a word across the project of a module (or the module alone),
// found as `quimbel find -w` finds them, the open modules as the editor holds them.
#pragma once

#include "lsp/symbols.h"
#include "lsp/workspace.h"

#include <QString>

#include <vector>

namespace lsp {

struct Location {
  QString uri;
  Range range;
};

/// The identifier at `position` of the document's line (at or just before the column), or empty.
QString identifierAt(const Document& document, const Position& position);

/// Every whole-word occurrence of `word` (any letter case) in the modules of the document's project, in
/// the order the extended find lists them. Modules that cannot be read are left out and named in
/// `failures`.
std::vector<Location> findReferences(Workspace& workspace, const Document& document, const QString& word,
                                     std::vector<ReadFailure>& failures);

}  // namespace lsp
