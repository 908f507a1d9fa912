// SPDX-License-Identifier: MIT
// Moving through code and renaming: the modules of a document's group (or project, or the module alone)
// read by the syntax library's name resolution, the open ones as the editor holds them and the others as
// their files are, and what definitions, hovers, highlights and renames make of it.
#pragma once

#include "lsp/symbols.h"
#include "lsp/workspace.h"
#include "syntax/resolve.h"

#include <QJsonObject>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace lsp {

class NamedModules {
 public:
  /// Reads the modules around `document`; a module that cannot be read is left out and named in
  /// failures().
  NamedModules(Workspace& workspace, const Document& document);

  const syntax::NameResolver& resolver() const { return *m_resolver; }
  /// The document's index among the modules.
  int document() const { return m_document; }
  const QString& uriOf(int module) const { return m_uris[size_t(module)]; }
  const std::vector<ReadFailure>& failures() const { return m_failures; }

  /// Where a name stands, as the protocol counts it.
  QJsonObject location(const syntax::NamePlace& place) const;

 private:
  std::deque<QString> m_texts;  // the lines the resolver reads point into these
  std::vector<QString> m_uris;
  std::vector<ReadFailure> m_failures;
  std::unique_ptr<syntax::NameResolver> m_resolver;
  int m_document = -1;
};

Range rangeOf(const syntax::NamePlace& place);

/// The hover's text (Markdown) for what a name means: its declaration, the comment above it, and where it
/// is declared.
QString hoverText(const NamedModules& modules, const syntax::Meaning& meaning);

/// Why `newName` cannot replace the name that means `meanings`, or nothing: a keyword, a name VB6 does not
/// accept, or a name the scope of the renamed one already declares.
std::optional<QString> renameRefused(const NamedModules& modules,
                                     const std::vector<syntax::Meaning>& meanings, const QString& newName);

/// The edits of a rename, by URI.
QJsonObject renameEdits(const NamedModules& modules, const std::vector<syntax::Meaning>& meanings,
                        const QString& newName);

}  // namespace lsp
