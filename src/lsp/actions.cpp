// SPDX-License-Identifier: MIT
#include "lsp/actions.h"

#include "codestyle/codestyle.h"
#include "common/settings.h"
#include "lsp/protocol.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace lsp {

namespace {

// The three commands on the code, as the command line has them.
const ActionKind kKinds[] = {
    {"number", "Number lines", Rewrite::Number},
    {"unnumber", "Remove line numbers", Rewrite::Unnumber},
    {"numindent", "Number and indent", Rewrite::NumIndent},
};

/// The style in force for a module file, the editor's choice standing in where nothing else says.
std::variant<codestyle::Style, Failure> styleFor(const QString& path, const QJsonObject& editorOptions = {}) {
  // A settings store and a resolver are built on every call, so nothing about the style is cached
  // between requests here.
  const common::SettingsStore settings(common::SettingsStore::userStorePath());
  const codestyle::Resolver resolver({}, &settings);
  auto resolved = resolver.styleFor(path);
  if (const auto* error = std::get_if<codestyle::StyleError>(&resolved))
    return Failure{
        kRequestFailed,
        error->line > 0
            ? QStringLiteral("%1, line %2: %3").arg(error->file).arg(error->line).arg(error->message)
            : QStringLiteral("%1: %2").arg(error->file, error->message)};
  codestyle::Style style = std::get<codestyle::Style>(resolved);
  // The editor's options replace only values the resolver left at their default source, so any
  // setting found for the file wins over what the editor sends.
  const QJsonValue insertSpaces = editorOptions.value(QLatin1StringView("insertSpaces"));
  const QJsonValue tabSize = editorOptions.value(QLatin1StringView("tabSize"));
  if (style.indentStyle.source == codestyle::Source::Default && insertSpaces.isBool())
    style.indentStyle.value =
        insertSpaces.toBool() ? transform::IndentMode::Spaces : transform::IndentMode::Tabs;
  // The tab size is used only when it is a JSON number whose integer value lies from 1 to
  // kMostSpaces; any other value keeps the default.
  if (style.indentSize.source == codestyle::Source::Default && tabSize.isDouble() && tabSize.toInt() >= 1 &&
      tabSize.toInt() <= codestyle::kMostSpaces)
    style.indentSize.value = tabSize.toInt();
  return style;
}

}  // namespace

// The first guess is 96 bytes per edit plus the two brackets. Qt::Uninitialized skips zeroing,
// which is sound only because every byte up to `used` is written before the final truncate.
QByteArray editsJson(const std::vector<TextEdit>& edits) {
  QByteArray out(qsizetype(edits.size()) * 96 + 2, Qt::Uninitialized);
  qsizetype used = 0;
  // Growth at least doubles, so repeated growth stays cheap. The writers below do no bounds checks
  // of their own, so each chunk must be reserved before it is written.
  const auto reserve = [&](qsizetype more) {
    if (used + more > out.size()) out.resize(std::max(out.size() * 2, used + more));
  };
  const auto text = [&](std::string_view part) {
    std::memcpy(out.data() + used, part.data(), part.size());
    used += qsizetype(part.size());
  };
  // to_chars is bounded by out.size() and returns where it stopped. The reserve of 100 bytes per
  // edit must cover the four integers and the fixed keys.
  const auto number = [&](int value) {
    used = std::to_chars(out.data() + used, out.data() + out.size(), value).ptr - out.data();
  };
  out[used++] = '[';
  for (const TextEdit& edit : edits) {
    // The numbers and keys take at most 100 bytes; a character at most 6 in JSON.
    reserve(100 + edit.newText.size() * 6);
    // Only the opening '[' has been written before the first edit, so `used > 1` puts a comma
    // before every edit except the first.
    if (used > 1) out[used++] = ',';
    text("{\"range\":{\"start\":{\"line\":");
    number(edit.range.start.line);
    text(",\"character\":");
    number(edit.range.start.character);
    text("},\"end\":{\"line\":");
    number(edit.range.end.line);
    text(",\"character\":");
    number(edit.range.end.character);
    text("}},\"newText\":");
    // Blanks and digits, nearly always; anything else is written by the general writer.
    bool plain = true;
    // Plain text is tabs and printable ASCII without quote or backslash. Each such character takes
    // one byte, or two for an escaped tab, which stays within the reserve.
    for (const QChar c : edit.newText)
      plain = plain && (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\'));
    if (plain) {
      out[used++] = '"';
      for (const QChar c : edit.newText) {
        if (c == u'\t') {
          out[used++] = '\\';
          out[used++] = 't';
        } else {
          out[used++] = char(c.unicode());
        }
      }
      out[used++] = '"';
    } else {
      // Any other text goes through appendJsonString, and the escaped literal is then copied into
      // the buffer.
      QByteArray literal;
      appendJsonString(literal, edit.newText);
      text(std::string_view(literal.constData(), size_t(literal.size())));
    }
    out[used++] = '}';
  }
  // With no edits, the initial two bytes already hold "[]", and this reserve changes nothing.
  reserve(1);
  out[used++] = ']';
  // Truncating drops the unused tail of the overestimate, so only the written JSON is returned.
  out.truncate(used);
  return out;
}

std::span<const ActionKind> actionKinds() {
  return kKinds;
}

// For example, the id "number" gives "source.quimbel.number".
QString kindName(const ActionKind& kind) {
  return QStringLiteral("source.quimbel.") + QLatin1StringView(kind.id);
}

std::vector<Offer> offersAt(Workspace& workspace, Document& document, const Range& at,
                            const QStringList& only) {
  // The scopes: the procedure at the start of the range, the module, the project listing it.
  QString procedure;
  // The span test includes both the first and the last line. Symbols whose detail is "Declare" are
  // skipped. When several symbols match, the last one in the outline wins.
  for (const Symbol& symbol : workspace.readingOf(document).outline.symbols)
    if ((symbol.kind == SymbolKind::Function || symbol.kind == SymbolKind::Property) &&
        symbol.detail != QLatin1StringView("Declare") && symbol.line <= at.start.line &&
        at.start.line <= symbol.endLine)
      procedure = symbol.name;
  const QString project = workspace.projectOf(document.path());
  struct Scope {
    ActionScope scope;
    QString shown;
  };
  std::vector<Scope> scopes;
  // The procedure scope is offered only when the range starts inside one, and the project scope
  // only when a project lists the module. The module scope is always offered.
  if (!procedure.isEmpty())
    scopes.push_back({ActionScope::Procedure, QStringLiteral("procedure ") + procedure});
  scopes.push_back(
      {ActionScope::Module, QStringLiteral("module ") + QFileInfo(document.path()).completeBaseName()});
  if (!project.isEmpty())
    scopes.push_back(
        {ActionScope::Project, QStringLiteral("project ") + QFileInfo(project).completeBaseName()});

  std::vector<Offer> offers;
  for (const ActionKind& kind : kKinds) {
    const QString name = kindName(kind);
    // A kind passes the filter when its name equals an entry or lies under it after a dot. For
    // example, "source" or "source.quimbel" admits all three kinds, while "source.quimbel.num"
    // admits none.
    if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& wanted) {
          return name == wanted || name.startsWith(wanted + u'.');
        }))
      continue;
    // One offer is made per kind and scope, ordered by kind and then by scope; inside a procedure
    // of a listed module that gives 3 × 3 = 9 offers. Each offer points into kKinds, which has
    // static storage, so the pointer outlives the returned vector.
    for (const Scope& scope : scopes)
      offers.push_back({&kind, scope.scope, document.uri(),
                        scope.scope == ActionScope::Procedure ? procedure : QString(),
                        scope.scope == ActionScope::Project ? project : QString(),
                        QStringLiteral("%1 (%2)").arg(QLatin1StringView(kind.title), scope.shown)});
  }
  return offers;
}

qint64 OfferList::add(Offer offer) {
  // Dropping the oldest entry before adding keeps at most kKept offers. m_next only grows, so a
  // forgotten number can never find a newer offer.
  if (m_offers.size() >= kKept) m_offers.pop_front();
  m_offers.emplace_back(m_next, std::move(offer));
  return m_next++;
}

const Offer* OfferList::find(qint64 number) const {
  // Numbers grow from the front to the back, one by one.
  if (m_offers.empty() || number < m_offers.front().first || number > m_offers.back().first) return nullptr;
  // The index is the number minus the front's number; with the front at 1001, number 1500 sits at
  // index 499.
  return &m_offers[size_t(number - m_offers.front().first)].second;
}

std::variant<QJsonObject, Failure> editsOf(const Offer& offer, Workspace& workspace, ModuleRewriter& rewriter,
                                           QStringList* utf8) {
  const Document* document = workspace.document(offer.uri);
  // The offer is looked up again by its URI, because the document may have closed since the offer
  // was made.
  if (!document) return Failure{kRequestFailed, QStringLiteral("the module of this action was closed")};
  // Each module on its own: open ones as the editor holds them, the others as their files are.
  struct Module {
    QString uri;
    QString path;
    ModuleText text;
    bool open = true;  // the editor holds the text the edits are made for
  };
  std::vector<Module> modules;
  if (offer.scope == ActionScope::Project) {
    // A project whose listing fails refuses the action before any module is read.
    const auto listing = workspace.listing(offer.project);
    if (const auto* failure = std::get_if<Failure>(&listing)) return *failure;
    for (const QString& path : workspace.modulesOf(offer.project)) {
      // Open modules use the editor's text as it stands. The others are read from disk and marked
      // not open, which restricts their joins to ASCII below.
      if (const Document* open = workspace.documentAt(path)) {
        modules.push_back({open->uri(), path, {open->text(), open->encoding()}});
        continue;
      }
      auto text = readModuleText(path);
      if (const auto* failure = std::get_if<Failure>(&text)) return *failure;
      modules.push_back({uriOfPath(path), path, std::get<ModuleText>(std::move(text)), false});
      // Only modules read from disk are reported as UTF-8; open modules are never added to this
      // list.
      if (utf8 && modules.back().text.encoding == TextEncoding::Utf8) *utf8 << path;
    }
  } else {
    modules.push_back({document->uri(), document->path(), {document->text(), document->encoding()}});
  }
  // Changes map each URI to its edits. Modules without edits are left out, so nothing to change
  // yields an empty object.
  QJsonObject changes;
  for (const Module& module : modules) {
    // Each module is styled by its own path, without editor options. A failure in any module
    // returns that failure alone, with no partial changes.
    const auto style = styleFor(module.path);
    if (const auto* failure = std::get_if<Failure>(&style)) return *failure;
    const auto edits =
        rewriter.rewrite({module.path, module.text.text, module.text.encoding, offer.kind->rewrite,
                          std::get<codestyle::Style>(style), offer.procedure});
    if (const auto* failure = std::get_if<Failure>(&edits)) return *failure;
    // The JSON that editsJson writes is parsed back into an array, because QJsonObject holds only
    // JSON values.
    if (!std::get<std::vector<TextEdit>>(edits).empty())
      changes.insert(
          module.uri,
          QJsonDocument::fromJson(
              editsJson(joinEdits(module.text.text, std::get<std::vector<TextEdit>>(edits), !module.open)))
              .array());
  }
  return changes;
}

std::variant<std::vector<TextEdit>, Failure> formatEdits(
    const Document& document, ModuleRewriter& rewriter, const QJsonObject& options,
    const std::optional<Range>& lines, const std::function<const syntax::Spellings*()>& projectNames) {
  // The editor's options are passed here, so they stand in for values the style leaves at their
  // defaults.
  const auto style = styleFor(document.path(), options);
  if (const auto* failure = std::get_if<Failure>(&style)) return *failure;
  const codestyle::Style& chosen = std::get<codestyle::Style>(style);
  auto edits =
      rewriter.rewrite({document.path(), document.text(), document.encoding(), Rewrite::Indent, chosen,
                        QString(), chosen.letterCase.value && projectNames ? projectNames() : nullptr});
  if (const auto* failure = std::get_if<Failure>(&edits)) return *failure;
  std::vector<TextEdit>& all = std::get<std::vector<TextEdit>>(edits);
  // The whole module is indented (a line's level depends on the lines above it); a range keeps the edits
  // of its lines.
  if (lines) {
    const int last = lines->end.character == 0 && lines->end.line > lines->start.line ? lines->end.line - 1
                                                                                      : lines->end.line;
    std::erase_if(all, [&](const TextEdit& edit) {
      // An edit is kept or dropped by its start line only.
      return edit.range.start.line < lines->start.line || edit.range.start.line > last;
    });
  }
  // The document's existing line index is reused, so the text is not cut again. The document is
  // open, so joins are not limited to ASCII.
  return joinEdits(document.text(), document.lines(), std::move(all), false);
}

}  // namespace lsp
