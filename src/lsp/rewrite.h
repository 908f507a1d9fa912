// SPDX-License-Identifier: MIT
// Numbering and indentation of one module for an editor: the text the editor holds is turned into the
// bytes its file holds, read as the command-line tool reads them (in the ANSI code page, a UTF-8 file
// included), walked by the same walks, and what changed comes back as edits of the editor's text, each
// checked to change only numbers and blanks.
#pragma once

#include "codestyle/codestyle.h"
#include "lsp/documents.h"
#include "lsp/edits.h"
#include "lsp/protocol.h"
#include "syntax/casing.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace lsp {

enum class Rewrite { Indent, Number, Unnumber, NumIndent };

struct RewriteJob {
  /// The module's file: its kind of module, and the name messages give it.
  QString path;
  /// The module as the editor holds it.
  QString text;
  /// How the text is written in the module's file: the bytes the command-line tool would read.
  TextEncoding encoding = TextEncoding::Ansi;
  Rewrite what = Rewrite::Indent;
  codestyle::Style style;
  /// Only this procedure (every Get, Let and Set of a property); empty: the whole module.
  QString procedure;
  /// Where the style sets letter case: the names the project's modules make visible (may be null).
  const syntax::Spellings* projectNames = nullptr;
};

/// Rewrites modules for an editor. The IDE model of the last module rewritten is kept until release(), so
/// that taking a large module apart comes after the answer, not before it.
class ModuleRewriter {
 public:
  ModuleRewriter();
  ~ModuleRewriter();
  ModuleRewriter(const ModuleRewriter&) = delete;
  ModuleRewriter& operator=(const ModuleRewriter&) = delete;

  /// The edits that turn `job.text` into what the command-line tool writes: `quimbel indent` for Indent
  /// (never numbering, whatever the style joins to it: a format touches only leading blanks), `number`,
  /// `unnumber` (both re-indenting where the style joins the two) and `numindent`.
  std::variant<std::vector<TextEdit>, Failure> rewrite(const RewriteJob& job);
  /// Lets the last module's model go.
  void release();

 private:
  struct Model;
  std::unique_ptr<Model> m_last;
};

}  // namespace lsp
