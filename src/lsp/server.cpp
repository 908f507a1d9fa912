// SPDX-License-Identifier: MIT
#include "lsp/server.h"

#include "codestyle/codestyle.h"
#include "common/settings.h"
#include "ide/error.h"
#include "lsp/references.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace lsp {

namespace {

constexpr int kLongestLine = 1023;

Failure invalidParams(const QString& message) {
  return Failure{kInvalidParams, message};
}

QString kindPrefix() {
  return QStringLiteral("source.quimbel.");
}

struct ActionKind {
  const char* id;
  const char* title;
  Rewrite rewrite;
};
// The three commands on the code, as the command line has them.
const ActionKind kActions[] = {
    {"number", "Number lines", Rewrite::Number},
    {"unnumber", "Remove line numbers", Rewrite::Unnumber},
    {"numindent", "Number and indent", Rewrite::NumIndent},
};

/// The style in force for a module file, the editor's choice standing in where nothing else says.
std::variant<codestyle::Style, Failure> styleFor(const QString& path, const QJsonObject& editorOptions = {}) {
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
  const QJsonValue insertSpaces = editorOptions.value(QLatin1StringView("insertSpaces"));
  const QJsonValue tabSize = editorOptions.value(QLatin1StringView("tabSize"));
  if (style.indentStyle.source == codestyle::Source::Default && insertSpaces.isBool())
    style.indentStyle.value =
        insertSpaces.toBool() ? transform::IndentMode::Spaces : transform::IndentMode::Tabs;
  if (style.indentSize.source == codestyle::Source::Default && tabSize.isDouble() && tabSize.toInt() >= 1 &&
      tabSize.toInt() <= codestyle::kMostSpaces)
    style.indentSize.value = tabSize.toInt();
  return style;
}

/// Edits as JSON text, written straight into one buffer: a format of a large module answers with an edit
/// per line, and building objects for them would take longer than the format itself.
QByteArray editsJson(const std::vector<TextEdit>& edits) {
  QByteArray out(qsizetype(edits.size()) * 96 + 2, Qt::Uninitialized);
  qsizetype used = 0;
  const auto reserve = [&](qsizetype more) {
    if (used + more > out.size()) out.resize(std::max(out.size() * 2, used + more));
  };
  const auto text = [&](std::string_view part) {
    std::memcpy(out.data() + used, part.data(), part.size());
    used += qsizetype(part.size());
  };
  const auto number = [&](int value) {
    used = std::to_chars(out.data() + used, out.data() + out.size(), value).ptr - out.data();
  };
  out[used++] = '[';
  for (const TextEdit& edit : edits) {
    // The numbers and keys take at most 100 bytes; a character at most 6 in JSON.
    reserve(100 + edit.newText.size() * 6);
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
      QByteArray literal;
      appendJsonString(literal, edit.newText);
      text(std::string_view(literal.constData(), size_t(literal.size())));
    }
    out[used++] = '}';
  }
  reserve(1);
  out[used++] = ']';
  out.truncate(used);
  return out;
}

QJsonObject symbolJson(const Symbol& symbol, const std::vector<QStringView>& lines) {
  const int endLength = symbol.endLine < int(lines.size()) ? int(lines[size_t(symbol.endLine)].size()) : 0;
  QJsonArray children;
  for (const Symbol& child : symbol.children)
    children.append(symbolJson(child, lines));
  QJsonObject object{{QStringLiteral("name"), symbol.name},
                     {QStringLiteral("detail"), symbol.detail},
                     {QStringLiteral("kind"), int(symbol.kind)},
                     {QStringLiteral("range"), toJson(Range{{symbol.line, 0}, {symbol.endLine, endLength}})},
                     {QStringLiteral("selectionRange"),
                      toJson(Range{{symbol.line, symbol.nameColumn},
                                   {symbol.line, symbol.nameColumn + symbol.nameLength}})}};
  if (!children.isEmpty()) object.insert(QStringLiteral("children"), children);
  return object;
}

}  // namespace

Server::Server(Sink sink, QString version) : m_sink(std::move(sink)), m_version(std::move(version)) {}

Server::~Server() = default;

void Server::idle() {
  m_rewriter.release();
}

void Server::framingError(const QString& why) {
  m_sink(errorResponse(QJsonValue::Null,
                       {kParseError, why + QStringLiteral("; skipped to the next Content-Length header")}));
}

void Server::handle(QByteArrayView body) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
  if (error.error != QJsonParseError::NoError) {
    m_sink(errorResponse(
        QJsonValue::Null,
        {kParseError,
         QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset)}));
    return;
  }
  const QJsonObject message = document.object();
  const QJsonValue method = message.value(QLatin1StringView("method"));
  const QJsonValue id = message.value(QLatin1StringView("id"));
  const bool hasId = message.contains(QLatin1StringView("id"));
  // A response (the server sends no requests, so none is awaited) is let go; whatever else is no request
  // or notification is answered, so that a client never waits for the answer to a request it garbled.
  if (hasId && !message.contains(QLatin1StringView("method")) &&
      (message.contains(QLatin1StringView("result")) || message.contains(QLatin1StringView("error"))))
    return;
  QString wrong;
  if (!document.isObject())
    wrong = QStringLiteral("not a JSON object");
  else if (hasId && !id.isString() && !id.isDouble() && !id.isNull())
    wrong = QStringLiteral("the id is neither a number nor a string");
  else if (method.isUndefined())
    wrong = QStringLiteral("no method");
  else if (!method.isString())
    wrong = QStringLiteral("the method is not a string");
  if (!wrong.isEmpty()) {
    m_sink(
        errorResponse(hasId && (id.isString() || id.isDouble()) ? id : QJsonValue::Null,
                      {kInvalidRequest, QStringLiteral("not a JSON-RPC request or notification: ") + wrong}));
    return;
  }
  const QJsonValue params = message.value(QLatin1StringView("params"));
  if (hasId)
    request(id, method.toString(), params.toObject());
  else
    notify(method.toString(), params.toObject());
}

// Every method the server knows, by name.
const Server::Method Server::kMethods[] = {
    {"initialize", &Server::initialize, nullptr},
    {"initialized", nullptr, &Server::ignore},
    {"shutdown", &Server::shutdown, nullptr},
    {"exit", nullptr, &Server::exit},
    {"textDocument/didOpen", nullptr, &Server::didOpen},
    {"textDocument/didChange", nullptr, &Server::didChange},
    {"textDocument/didClose", nullptr, &Server::didClose},
    {"textDocument/formatting", &Server::formatting, nullptr},
    {"textDocument/rangeFormatting", &Server::rangeFormatting, nullptr},
    {"textDocument/codeAction", &Server::codeActions, nullptr},
    {"codeAction/resolve", &Server::resolveCodeAction, nullptr},
    {"textDocument/documentSymbol", &Server::documentSymbols, nullptr},
    {"textDocument/foldingRange", &Server::foldingRanges, nullptr},
    {"workspace/symbol", &Server::workspaceSymbols, nullptr},
    {"textDocument/references", &Server::references, nullptr},
};

const Server::Method* Server::methodNamed(const QString& name) {
  for (const Method& method : kMethods)
    if (name == QLatin1StringView(method.name)) return &method;
  return nullptr;
}

void Server::request(const QJsonValue& id, const QString& name, const QJsonObject& params) {
  const Method* method = methodNamed(name);
  Result result;
  if (!m_initialized && name != QLatin1StringView("initialize")) {
    result = Failure{kServerNotInitialized, QStringLiteral("the server has not been initialized")};
  } else if (m_initialized && name == QLatin1StringView("initialize")) {
    result = Failure{kInvalidRequest, QStringLiteral("the server is initialized already")};
  } else if (m_shutdown) {
    result = Failure{kInvalidRequest, QStringLiteral("the server is shutting down")};
  } else if (!method || !method->request) {
    result = Failure{kMethodNotFound, QStringLiteral("no method %1").arg(name)};
  } else {
    try {
      result = (this->*method->request)(params);
    } catch (const ide::Error& error) {
      // A file the core cannot read or use: the request fails, the server goes on.
      result = Failure{kRequestFailed, error.description()};
    } catch (const std::exception& failure) {
      result = Failure{kInternalError, QString::fromLocal8Bit(failure.what())};
    }
  }
  if (const auto* failure = std::get_if<Failure>(&result))
    m_sink(errorResponse(id, *failure));
  else if (const auto* text = std::get_if<JsonText>(&result))
    m_sink(response(id, text->text));
  else
    m_sink(response(id, std::get<QJsonValue>(result)));
}

void Server::notify(const QString& name, const QJsonObject& params) {
  const Method* method = methodNamed(name);
  if (!method || !method->notification) return;
  // Before initialize (and after shutdown), only exit is heard, as the protocol asks.
  if ((!m_initialized || m_shutdown) && method->notification != &Server::exit) return;
  try {
    (this->*method->notification)(params);
  } catch (const std::exception&) {
    // A notification has no answer; a document that cannot be read simply gets no diagnostics.
  }
}

void Server::exit(const QJsonObject&) {
  m_exited = true;
}

Server::Result Server::shutdown(const QJsonObject&) {
  m_shutdown = true;
  return QJsonValue(QJsonValue::Null);
}

Server::Result Server::initialize(const QJsonObject& params) {
  const QJsonArray resolvable = params.value(QLatin1StringView("capabilities"))
                                    .toObject()
                                    .value(QLatin1StringView("textDocument"))
                                    .toObject()
                                    .value(QLatin1StringView("codeAction"))
                                    .toObject()
                                    .value(QLatin1StringView("resolveSupport"))
                                    .toObject()
                                    .value(QLatin1StringView("properties"))
                                    .toArray();
  m_resolveEdits = resolvable.contains(QStringLiteral("edit"));
  m_initialized = true;
  QJsonArray kinds;
  for (const ActionKind& action : kActions)
    kinds.append(kindPrefix() + QLatin1StringView(action.id));
  const QJsonObject capabilities{
      {QStringLiteral("positionEncoding"), QStringLiteral("utf-16")},
      {QStringLiteral("textDocumentSync"),
       QJsonObject{{QStringLiteral("openClose"), true}, {QStringLiteral("change"), 2}}},
      {QStringLiteral("documentFormattingProvider"), true},
      {QStringLiteral("documentRangeFormattingProvider"), true},
      {QStringLiteral("codeActionProvider"),
       QJsonObject{{QStringLiteral("codeActionKinds"), kinds}, {QStringLiteral("resolveProvider"), true}}},
      {QStringLiteral("documentSymbolProvider"), true},
      {QStringLiteral("foldingRangeProvider"), true},
      {QStringLiteral("workspaceSymbolProvider"), true},
      {QStringLiteral("referencesProvider"), true},
  };
  return QJsonObject{
      {QStringLiteral("capabilities"), capabilities},
      {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("quimbel")},
                                                 {QStringLiteral("version"), m_version}}}};
}

std::variant<Document*, Failure> Server::documentOf(const QJsonObject& params) {
  const QString uri =
      params.value(QLatin1StringView("textDocument")).toObject().value(QLatin1StringView("uri")).toString();
  Document* document = m_workspace.document(uri);
  if (!document)
    return invalidParams(uri.isEmpty() ? QStringLiteral("no textDocument.uri")
                                       : QStringLiteral("%1 is not open").arg(uri));
  if (document->path().isEmpty())
    return Failure{kRequestFailed, QStringLiteral("%1 is no local file").arg(uri)};
  return document;
}

void Server::reportReadFailures(const QString& what, const std::vector<ReadFailure>& failures) {
  if (failures.empty()) return;
  QStringList named;
  for (const ReadFailure& failure : failures)
    named << (failure.message.contains(failure.path)
                  ? failure.message
                  : QStringLiteral("%1: %2").arg(failure.path, failure.message));
  m_sink(notification(QStringLiteral("window/showMessage"),
                      QJsonObject{{QStringLiteral("type"), 2},
                                  {QStringLiteral("message"),
                                   QStringLiteral("%1 leave out %2 module%3 that could not be read: %4")
                                       .arg(what)
                                       .arg(failures.size())
                                       .arg(failures.size() == 1 ? QString() : QStringLiteral("s"))
                                       .arg(named.join(QStringLiteral("; ")))}}));
}

// ---------------------------------------------------------------------------------------------------
// Documents and diagnostics

void Server::didOpen(const QJsonObject& params) {
  const QJsonObject item = params.value(QLatin1StringView("textDocument")).toObject();
  const QString uri = item.value(QLatin1StringView("uri")).toString();
  if (uri.isEmpty()) return;
  Document& opened = m_workspace.open(uri, item.value(QLatin1StringView("text")).toString(),
                                      item.value(QLatin1StringView("version")).toInt());
  if (opened.path().isEmpty()) return;
  if (isListingFile(opened.path())) {
    publishProjectDiagnostics(opened.path());
    return;
  }
  publishDiagnostics(opened);
  if (const QString project = m_workspace.projectOf(opened.path()); !project.isEmpty()) {
    publishProjectDiagnostics(project);
    if (const QString group = groupOf(project); !group.isEmpty()) publishProjectDiagnostics(group);
  }
}

void Server::didChange(const QJsonObject& params) {
  const QJsonObject item = params.value(QLatin1StringView("textDocument")).toObject();
  Document* document = m_workspace.document(item.value(QLatin1StringView("uri")).toString());
  if (!document) return;
  m_workspace.forgetReading(*document);  // it points into the text
  for (const QJsonValue change : params.value(QLatin1StringView("contentChanges")).toArray())
    if (!document->applyChange(change.toObject())) return;
  document->setVersion(item.value(QLatin1StringView("version")).toInt(document->version() + 1));
  if (!document->path().isEmpty() && isModuleFile(document->path())) publishDiagnostics(*document);
}

void Server::didClose(const QJsonObject& params) {
  const QString uri =
      params.value(QLatin1StringView("textDocument")).toObject().value(QLatin1StringView("uri")).toString();
  if (!m_workspace.close(uri)) return;
  m_sink(
      notification(QStringLiteral("textDocument/publishDiagnostics"),
                   QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), QJsonArray()}}));
}

void Server::publishDiagnostics(Document& document) {
  QJsonArray diagnostics;
  const auto add = [&](const Range& range, int severity, const QString& message) {
    diagnostics.append(QJsonObject{{QStringLiteral("range"), toJson(range)},
                                   {QStringLiteral("severity"), severity},
                                   {QStringLiteral("source"), QStringLiteral("quimbel")},
                                   {QStringLiteral("message"), message}});
  };
  const Reading& reading = m_workspace.readingOf(document);
  for (size_t i = 0; i < reading.lines.size(); ++i)
    if (reading.lines[i].size() > kLongestLine)
      add({{int(i), kLongestLine}, {int(i), int(reading.lines[i].size())}}, 1,
          QStringLiteral("line of %1 characters: the IDE refuses lines longer than 1023")
              .arg(reading.lines[i].size()));
  if (const auto* failure = std::get_if<Failure>(&reading.layout)) add({{0, 0}, {0, 0}}, 1, failure->message);
  for (const Imbalance& imbalance : reading.outline.imbalances)
    add({{imbalance.line, imbalance.column}, {imbalance.line, imbalance.column + imbalance.length}}, 2,
        imbalance.message);
  m_sink(notification(QStringLiteral("textDocument/publishDiagnostics"),
                      QJsonObject{{QStringLiteral("uri"), document.uri()},
                                  {QStringLiteral("version"), document.version()},
                                  {QStringLiteral("diagnostics"), diagnostics}}));
}

void Server::publishProjectDiagnostics(const QString& listingPath) {
  const bool group =
      QFileInfo(listingPath).suffix().compare(QLatin1StringView("vbg"), Qt::CaseInsensitive) == 0;
  const auto listing = group ? readGroup(listingPath) : readProject(listingPath);
  QJsonArray diagnostics;
  const auto add = [&](int line, const QString& message) {
    diagnostics.append(QJsonObject{{QStringLiteral("range"), toJson(Range{{line, 0}, {line + 1, 0}})},
                                   {QStringLiteral("severity"), 1},
                                   {QStringLiteral("source"), QStringLiteral("quimbel")},
                                   {QStringLiteral("message"), message}});
  };
  if (const auto* failure = std::get_if<Failure>(&listing))
    add(0, failure->message);
  else
    for (const MissingEntry& missing : std::get<ProjectListing>(listing).missing)
      add(missing.line, QStringLiteral("file not found: %1").arg(missing.entry));
  m_sink(notification(QStringLiteral("textDocument/publishDiagnostics"),
                      QJsonObject{{QStringLiteral("uri"), uriOfPath(listingPath)},
                                  {QStringLiteral("diagnostics"), diagnostics}}));
}

// ---------------------------------------------------------------------------------------------------
// Formatting and code actions

Server::Result Server::formatting(const QJsonObject& params) {
  return format(params, false);
}

Server::Result Server::rangeFormatting(const QJsonObject& params) {
  return format(params, true);
}

Server::Result Server::format(const QJsonObject& params, bool range) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  Document& document = *std::get<Document*>(found);
  if (!isModuleFile(document.path()))
    return Failure{kRequestFailed, QStringLiteral("%1 is no VB6 module file").arg(document.path())};
  std::optional<Range> lines;
  if (range && !(lines = rangeFrom(params.value(QLatin1StringView("range")))))
    return invalidParams(QStringLiteral("no range"));
  const auto style = styleFor(document.path(), params.value(QLatin1StringView("options")).toObject());
  if (const auto* failure = std::get_if<Failure>(&style)) return *failure;
  auto edits = m_rewriter.rewrite(
      {document.path(), document.text(), Rewrite::Indent, std::get<codestyle::Style>(style), QString()});
  if (const auto* failure = std::get_if<Failure>(&edits)) return *failure;
  std::vector<TextEdit>& all = std::get<std::vector<TextEdit>>(edits);
  // The whole module is indented (a line's level depends on the lines above it); a range keeps the edits
  // of its lines (a range ending at column 0 leaves that line out).
  if (lines) {
    const int last = lines->end.character == 0 && lines->end.line > lines->start.line ? lines->end.line - 1
                                                                                      : lines->end.line;
    std::erase_if(all, [&](const TextEdit& edit) {
      return edit.range.start.line < lines->start.line || edit.range.start.line > last;
    });
  }
  return JsonText{editsJson(all)};
}

Server::Result Server::codeActions(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  Document& document = *std::get<Document*>(found);
  if (!isModuleFile(document.path())) return QJsonArray();
  const auto at = rangeFrom(params.value(QLatin1StringView("range")));
  if (!at) return invalidParams(QStringLiteral("no range"));
  QStringList only;
  for (const QJsonValue kind :
       params.value(QLatin1StringView("context")).toObject().value(QLatin1StringView("only")).toArray())
    only << kind.toString();

  // The scopes: the procedure at the start of the range, the module, the project listing it.
  QString procedure;
  for (const Symbol& symbol : m_workspace.readingOf(document).outline.symbols)
    if ((symbol.kind == SymbolKind::Function || symbol.kind == SymbolKind::Property) &&
        symbol.detail != QLatin1StringView("Declare") && symbol.line <= at->start.line &&
        at->start.line <= symbol.endLine)
      procedure = symbol.name;
  const QString project = m_workspace.projectOf(document.path());
  struct Scope {
    QString id;
    QString shown;
  };
  std::vector<Scope> scopes;
  if (!procedure.isEmpty())
    scopes.push_back({QStringLiteral("procedure"), QStringLiteral("procedure ") + procedure});
  scopes.push_back(
      {QStringLiteral("module"), QStringLiteral("module ") + QFileInfo(document.path()).completeBaseName()});
  if (!project.isEmpty())
    scopes.push_back(
        {QStringLiteral("project"), QStringLiteral("project ") + QFileInfo(project).completeBaseName()});

  QJsonArray actions;
  for (const ActionKind& action : kActions) {
    const QString kind = kindPrefix() + QLatin1StringView(action.id);
    if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& wanted) {
          return kind == wanted || kind.startsWith(wanted + u'.');
        }))
      continue;
    for (const Scope& scope : scopes) {
      QJsonObject item{
          {QStringLiteral("title"),
           QStringLiteral("%1 (%2)").arg(QLatin1StringView(action.title), scope.shown)},
          {QStringLiteral("kind"), kind},
          {QStringLiteral("data"), QJsonObject{{QStringLiteral("uri"), document.uri()},
                                               {QStringLiteral("action"), QLatin1StringView(action.id)},
                                               {QStringLiteral("scope"), scope.id},
                                               {QStringLiteral("procedure"), procedure},
                                               {QStringLiteral("project"), project}}}};
      if (!m_resolveEdits) {
        const Result resolved = resolve(item);
        if (const auto* failure = std::get_if<Failure>(&resolved)) return *failure;
        item = std::get<QJsonValue>(resolved).toObject();
      }
      actions.append(item);
    }
  }
  return actions;
}

Server::Result Server::resolveCodeAction(const QJsonObject& params) {
  return resolve(params);
}

Server::Result Server::resolve(QJsonObject action) {
  const QJsonObject data = action.value(QLatin1StringView("data")).toObject();
  const QString id = data.value(QLatin1StringView("action")).toString();
  const auto kind = std::find_if(std::begin(kActions), std::end(kActions),
                                 [&](const ActionKind& known) { return id == QLatin1StringView(known.id); });
  const QString scope = data.value(QLatin1StringView("scope")).toString();
  Document* found = m_workspace.document(data.value(QLatin1StringView("uri")).toString());
  if (kind == std::end(kActions) || !found || found->path().isEmpty())
    return invalidParams(QStringLiteral("not a code action of this server, or its document was closed"));
  Document& document = *found;

  // Each module on its own: open ones as the editor holds them, the others as their files are.
  struct Module {
    QString uri;
    QString path;
    QString text;
  };
  std::vector<Module> modules;
  if (scope == QLatin1StringView("project")) {
    const auto listing = readProject(data.value(QLatin1StringView("project")).toString());
    if (const auto* failure = std::get_if<Failure>(&listing)) return *failure;
    for (const QString& path : std::get<ProjectListing>(listing).modules) {
      if (!isModuleFile(path)) continue;
      if (const Document* open = m_workspace.documentAt(path)) {
        modules.push_back({open->uri(), path, open->text()});
        continue;
      }
      auto text = readModuleText(path);
      if (const auto* failure = std::get_if<Failure>(&text)) return *failure;
      modules.push_back({uriOfPath(path), path, std::get<QString>(std::move(text))});
    }
  } else {
    modules.push_back({document.uri(), document.path(), document.text()});
  }
  QJsonObject changes;
  for (const Module& module : modules) {
    const auto style = styleFor(module.path);
    if (const auto* failure = std::get_if<Failure>(&style)) return *failure;
    const auto edits = m_rewriter.rewrite(
        {module.path, module.text, kind->rewrite, std::get<codestyle::Style>(style),
         scope == QLatin1StringView("procedure") ? data.value(QLatin1StringView("procedure")).toString()
                                                 : QString()});
    if (const auto* failure = std::get_if<Failure>(&edits)) return *failure;
    if (!std::get<std::vector<TextEdit>>(edits).empty())
      changes.insert(module.uri,
                     QJsonDocument::fromJson(editsJson(std::get<std::vector<TextEdit>>(edits))).array());
  }
  action.insert(QStringLiteral("edit"), QJsonObject{{QStringLiteral("changes"), changes}});
  return action;
}

// ---------------------------------------------------------------------------------------------------
// Reading the code

Server::Result Server::documentSymbols(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  if (!isModuleFile(std::get<Document*>(found)->path())) return QJsonArray();
  const Reading& reading = m_workspace.readingOf(*std::get<Document*>(found));
  if (const auto* failure = std::get_if<Failure>(&reading.layout)) return *failure;
  QJsonArray symbols;
  for (const Symbol& symbol : reading.outline.symbols)
    symbols.append(symbolJson(symbol, reading.lines));
  return symbols;
}

Server::Result Server::foldingRanges(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  if (!isModuleFile(std::get<Document*>(found)->path())) return QJsonArray();
  const Reading& reading = m_workspace.readingOf(*std::get<Document*>(found));
  if (const auto* failure = std::get_if<Failure>(&reading.layout)) return *failure;
  std::vector<Fold> folds = reading.outline.folds;
  std::sort(folds.begin(), folds.end(), [](const Fold& a, const Fold& b) {
    return std::tie(a.startLine, a.endLine) < std::tie(b.startLine, b.endLine);
  });
  QJsonArray ranges;
  for (size_t i = 0; i < folds.size(); ++i) {
    if (i > 0 && folds[i].startLine == folds[i - 1].startLine && folds[i].endLine == folds[i - 1].endLine)
      continue;
    ranges.append(QJsonObject{{QStringLiteral("startLine"), folds[i].startLine},
                              {QStringLiteral("endLine"), folds[i].endLine}});
  }
  return ranges;
}

Server::Result Server::workspaceSymbols(const QJsonObject& params) {
  std::vector<ReadFailure> failures;
  QJsonArray found =
      m_symbols.search(m_workspace, params.value(QLatin1StringView("query")).toString(), failures);
  reportReadFailures(QStringLiteral("The workspace's symbols"), failures);
  return found;
}

Server::Result Server::references(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const Document& document = *std::get<Document*>(found);
  const auto position = positionFrom(params.value(QLatin1StringView("position")));
  if (!position) return invalidParams(QStringLiteral("no position"));
  if (!isModuleFile(document.path())) return QJsonValue(QJsonValue::Null);
  const QString word = identifierAt(document, *position);
  if (word.isEmpty()) return QJsonValue(QJsonValue::Null);
  std::vector<ReadFailure> failures;
  QJsonArray locations;
  for (const Location& location : findReferences(m_workspace, document, word, failures))
    locations.append(QJsonObject{{QStringLiteral("uri"), location.uri},
                                 {QStringLiteral("range"), toJson(location.range)}});
  reportReadFailures(QStringLiteral("References"), failures);
  return locations;
}

// ---------------------------------------------------------------------------------------------------

int serve(int input, int output, const QString& version) {
  bool writeFailed = false;
  const auto writeAll = [&](const QByteArray& bytes) {
    qsizetype done = 0;
    while (!writeFailed && done < bytes.size()) {
      const ssize_t written = ::write(output, bytes.constData() + done, size_t(bytes.size() - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0)
        writeFailed = true;
      else
        done += written;
    }
  };
  Server server([&](const QByteArray& body) { writeAll(frame(body)); }, version);
  MessageReader reader;
  char buffer[65536];
  while (!server.exited() && !writeFailed) {
    const ssize_t count = ::read(input, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return 1;  // the client went away without exit
    reader.feed(QByteArrayView(buffer, count));
    QString framingError;
    while (!server.exited()) {
      const auto body = reader.next(&framingError);
      if (!framingError.isEmpty()) {
        server.framingError(framingError);
        continue;
      }
      if (!body) break;
      server.handle(*body);
    }
    server.idle();
  }
  return writeFailed ? 1 : server.exitCode();
}

}  // namespace lsp
