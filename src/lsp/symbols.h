// SPDX-License-Identifier: MIT
// The workspace's symbols: the procedures, Types, Enums and declarations of every module in the groups and
// projects of the open modules, the open ones as the editor holds them, the others read from their files
// (on every core, and again only once a file has changed).
#pragma once

#include "lsp/workspace.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

#include <optional>
#include <vector>

namespace lsp {

/// A module file that could not be read, and why.
struct ReadFailure {
  QString path;
  QString message;
};

class SymbolIndex {
 public:
  /// At most this many symbols answer a search, module by module in the projects' order.
  static constexpr qsizetype kMostSymbols = 10000;

  /// The symbols whose name holds `query` (any letter case; every symbol for an empty query), as the
  /// protocol's SymbolInformation. The modules that could not be read are left out and added to `failures`
  /// when their reading failed just now (once until their file changes).
  QJsonArray search(Workspace& workspace, const QString& query, std::vector<ReadFailure>& failures);

 private:
  struct Indexed {
    std::optional<FileStamp> stamp;
    std::vector<Symbol> symbols;
    QString failure;  // why the file could not be read, or empty
  };
  QHash<QString, Indexed> m_index;  // module files not open, by path
};

}  // namespace lsp
