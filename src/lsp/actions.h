// SPDX-License-Identifier: MIT
// What the server changes in the code, always as edits for the editor to apply: formatting (the module
// re-indented) and the code actions "Number lines", "Remove line numbers" and "Number and indent" on a
// procedure, a module or its project. An action the editor chooses is resolved from what the server
// offered, kept here under a number: the client names the number, never what to change or where.
#pragma once

#include "lsp/rewrite.h"
#include "lsp/workspace.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace lsp {

/// A command on the code, as the command line has it.
struct ActionKind {
  const char* id;     // after "source.quimbel."
  const char* title;  // "Number lines"
  Rewrite rewrite;
};
std::span<const ActionKind> actionKinds();
/// The protocol's kind of an action: "source.quimbel.number" ...
QString kindName(const ActionKind& kind);

enum class ActionScope { Procedure, Module, Project };

/// An action offered on an open document.
struct Offer {
  const ActionKind* kind = nullptr;
  ActionScope scope = ActionScope::Module;
  QString uri;        // the document it was offered on
  QString procedure;  // ActionScope::Procedure: the procedure (every Get, Let and Set of a property)
  QString project;    // ActionScope::Project: the project file that lists the document's module
  QString title;      // "Number lines (procedure Total)"
};

/// The actions on offer at `at` in a module: for each kind `only` allows (every kind when empty), on the
/// procedure holding the range's start, the module and the project listing it.
std::vector<Offer> offersAt(Workspace& workspace, Document& document, const Range& at,
                            const QStringList& only);

/// The offers made lately, each under a number of its own.
class OfferList {
 public:
  /// Offers older than the last this many are forgotten (an editor asks for actions at every move).
  static constexpr size_t kKept = 1000;
  qint64 add(Offer offer);
  /// The offer made under `number`, or null.
  const Offer* find(qint64 number) const;

 private:
  std::deque<std::pair<qint64, Offer>> m_offers;
  qint64 m_next = 1;
};

/// The edits an offer makes, as a WorkspaceEdit's changes (edits by URI): each module on its own, the
/// open ones as the editor holds them, the others as their files are. The modules not open that are UTF-8
/// are added to `utf8` when given.
std::variant<QJsonObject, Failure> editsOf(const Offer& offer, Workspace& workspace, ModuleRewriter& rewriter,
                                           QStringList* utf8 = nullptr);

/// The module re-indented as `quimbel indent` does it, with the values in force for its file (the editor's
/// `options` standing in where nothing else says); only the edits of `lines` when given (a range ending at
/// column 0 leaves that line out).
/// `projectNames` gives, where the style sets letter case, the names the project's modules make visible.
std::variant<std::vector<TextEdit>, Failure> formatEdits(
    const Document& document, ModuleRewriter& rewriter, const QJsonObject& options,
    const std::optional<Range>& lines, const std::function<const syntax::Spellings*()>& projectNames = {});

/// Edits as a JSON array, written straight into one buffer: a format of a large module may answer with an
/// edit per line, and building objects for them would take longer than the format itself.
QByteArray editsJson(const std::vector<TextEdit>& edits);

}  // namespace lsp
