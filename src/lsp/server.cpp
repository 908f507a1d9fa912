// SPDX-License-Identifier: MIT
#include "lsp/server.h"

#include "lsp/input.h"

#include "ide/error.h"
#include "lsp/references.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace lsp {

namespace {

// Failure for a request whose parameters are missing or malformed.
Failure invalidParams(const QString& message) {
  return Failure{kInvalidParams, message};
}

// The range runs from column 0 of the symbol's first line to the end of its last line. endLength
// is 0 when endLine lies past the known lines. The selection range covers only the name on the
// first line. Children are converted recursively.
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
  // The children key is left out entirely for a leaf symbol.
  if (!children.isEmpty()) object.insert(QStringLiteral("children"), children);
  return object;
}

}  // namespace

Server::Server(Sink sink, QString version, Options options)
    : m_sink(std::move(sink)), m_version(std::move(version)), m_options(options) {}

Server::~Server() = default;

// Publishes every pending diagnostic whose due time has passed and erases it, whether or not it
// was published. A document closed in the meantime is simply dropped. The rewriter's model is
// released last, so its teardown follows the answers already sent.
void Server::idle() {
  const Clock::time_point now = Clock::now();
  for (auto pending = m_pendingDiagnostics.begin(); pending != m_pendingDiagnostics.end();) {
    if (pending->second > now) {
      ++pending;
      continue;
    }
    if (Document* document = m_workspace.document(pending->first)) publishDiagnostics(*document);
    // erase returns the next iterator, which keeps the loop valid while entries are removed.
    pending = m_pendingDiagnostics.erase(pending);
  }
  m_rewriter.release();
}

// Returns the shortest time until a pending diagnostic falls due, or nothing when none is pending.
// For dues 30 ms ahead and 5 ms overdue, the minimum is -5 ms, which is clamped to zero.
std::optional<Server::Clock::duration> Server::timeToWork() const {
  std::optional<Clock::duration> wait;
  const Clock::time_point now = Clock::now();
  for (const auto& [uri, due] : m_pendingDiagnostics)
    wait = std::min(wait.value_or(due - now), due - now);
  if (wait && *wait < Clock::duration::zero()) wait = Clock::duration::zero();
  return wait;
}

// Answered with a null id, because no request could be read from the broken frame.
void Server::framingError(const QString& why) {
  m_sink(errorResponse(QJsonValue::Null,
                       {kParseError, why + QStringLiteral("; skipped to the next Content-Length header")}));
}

void Server::handle(QByteArrayView body) {
  QJsonParseError error;
  // The body is parsed as a whole. A JSON syntax error is answered with a parse error and a null
  // id.
  const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
  if (error.error != QJsonParseError::NoError) {
    m_sink(errorResponse(
        QJsonValue::Null,
        {kParseError,
         QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset)}));
    return;
  }
  // For a JSON array, object() is empty, so hasId is false and the check at 281 reports it.
  const QJsonObject message = document.object();
  const QJsonValue method = message.value(QLatin1StringView("method"));
  const QJsonValue id = message.value(QLatin1StringView("id"));
  // hasId counts an explicit "id": null as present, unlike a missing id.
  const bool hasId = message.contains(QLatin1StringView("id"));
  // A response (the server sends no requests, so none is awaited) is let go; whatever else is no request
  // or notification is answered, so that a client never waits for the answer to a request it garbled.
  if (hasId && !message.contains(QLatin1StringView("method")) &&
      (message.contains(QLatin1StringView("result")) || message.contains(QLatin1StringView("error"))))
    return;
  // The checks run in order, and the first one that applies becomes the reason.
  QString wrong;
  if (!document.isObject())
    wrong = QStringLiteral("not a JSON object");
  else if (hasId && !id.isString() && !id.isDouble() && !id.isNull())
    wrong = QStringLiteral("the id is neither a number nor a string");
  else if (method.isUndefined())
    wrong = QStringLiteral("no method");
  else if (!method.isString())
    wrong = QStringLiteral("the method is not a string");
  // The id is echoed only when it is a string or a number; any other id is answered with null.
  if (!wrong.isEmpty()) {
    m_sink(
        errorResponse(hasId && (id.isString() || id.isDouble()) ? id : QJsonValue::Null,
                      {kInvalidRequest, QStringLiteral("not a JSON-RPC request or notification: ") + wrong}));
    return;
  }
  const QJsonValue params = message.value(QLatin1StringView("params"));
  // A message with an id is a request, and one without is a notification. Params that are not an
  // object arrive as an empty object.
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
    {"textDocument/definition", &Server::definition, nullptr},
    {"textDocument/hover", &Server::hover, nullptr},
    {"textDocument/documentHighlight", &Server::documentHighlight, nullptr},
    {"textDocument/prepareRename", &Server::prepareRename, nullptr},
    {"textDocument/rename", &Server::rename, nullptr},
};

// A linear search by exact name. Each entry sets either a request or a notification handler, and
// the other is null.
const Server::Method* Server::methodNamed(const QString& name) {
  for (const Method& method : kMethods)
    if (name == QLatin1StringView(method.name)) return &method;
  return nullptr;
}

// The checks run in order. Every request fails before initialize, and a second initialize fails.
// After shutdown, every other request fails. A name that is unknown, or known only as a
// notification, is not found.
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
      // Calls the member handler that the table holds for this name.
      result = (this->*method->request)(params);
    } catch (const ide::Error& error) {
      // A file the core cannot read or use: the request fails, the server goes on.
      result = Failure{kRequestFailed, error.description()};
    } catch (const std::exception& failure) {
      // Any other standard exception becomes an internal error carrying its what() text.
      result = Failure{kInternalError, QString::fromLocal8Bit(failure.what())};
    }
  }
  // Failure becomes an error response. JsonText is text already serialized and is sent as the
  // result. Otherwise the QJsonValue is sent.
  if (const auto* failure = std::get_if<Failure>(&result))
    m_sink(errorResponse(id, *failure));
  else if (const auto* text = std::get_if<JsonText>(&result))
    m_sink(response(id, text->text));
  else
    m_sink(response(id, std::get<QJsonValue>(result)));
}

// Unknown notifications are ignored silently, and exceptions from handlers are swallowed.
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

// Only sets the flag; serve() sees exited() and leaves its loop.
void Server::exit(const QJsonObject&) {
  m_exited = true;
}

// After this, requests fail as shutting down and notifications other than exit are ignored. The
// result is JSON null.
Server::Result Server::shutdown(const QJsonObject&) {
  m_shutdown = true;
  return QJsonValue(QJsonValue::Null);
}

// When the client lists "edit" among its resolvable code action properties, actions carry only
// data and their edits are made on resolve. A missing level anywhere in the chain yields an empty
// array, and so false.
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
  for (const ActionKind& kind : actionKinds())
    kinds.append(kindName(kind));
  // Sync kind 2 is incremental sync, so didChange receives ranges rather than whole texts.
  // Positions are counted in UTF-16 code units.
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
      {QStringLiteral("definitionProvider"), true},
      {QStringLiteral("hoverProvider"), true},
      {QStringLiteral("documentHighlightProvider"), true},
      {QStringLiteral("renameProvider"), QJsonObject{{QStringLiteral("prepareProvider"), true}}},
  };
  return QJsonObject{
      {QStringLiteral("capabilities"), capabilities},
      {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("quimbel")},
                                                 {QStringLiteral("version"), m_version}}}};
}

// Fails with invalid params when the uri is missing or the document is not open. A document
// without a local path fails as a request failure.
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

// Does nothing for no failures. Otherwise one warning names each module, prefixing the path unless
// the message already holds it. For example, two failures give "References leave out 2 modules
// that could not be read: a; b".
void Server::reportReadFailures(const QString& what, const std::vector<ReadFailure>& failures) {
  if (failures.empty()) return;
  QStringList named;
  for (const ReadFailure& failure : failures)
    named << (failure.message.contains(failure.path)
                  ? failure.message
                  : QStringLiteral("%1: %2").arg(failure.path, failure.message));
  showWarning(QStringLiteral("%1 leave out %2 module%3 that could not be read: %4")
                  .arg(what)
                  .arg(failures.size())
                  .arg(failures.size() == 1 ? QString() : QStringLiteral("s"))
                  .arg(named.join(QStringLiteral("; "))));
}

// Type 2 is the warning level of window/showMessage.
void Server::showWarning(const QString& message) {
  m_sink(notification(QStringLiteral("window/showMessage"),
                      QJsonObject{{QStringLiteral("type"), 2}, {QStringLiteral("message"), message}}));
}

// ---------------------------------------------------------------------------------------------------
// Documents and diagnostics

void Server::didOpen(const QJsonObject& params) {
  // An item without a uri is ignored. A document without a local path is kept open but gets no
  // diagnostics.
  const QJsonObject item = params.value(QLatin1StringView("textDocument")).toObject();
  const QString uri = item.value(QLatin1StringView("uri")).toString();
  if (uri.isEmpty()) return;
  Document& opened = m_workspace.open(uri, item.value(QLatin1StringView("text")).toString(),
                                      item.value(QLatin1StringView("version")).toInt());
  if (opened.path().isEmpty()) return;
  // A listing file gets its own project diagnostics, and no module diagnostics.
  if (isListingFile(opened.path())) {
    publishProjectDiagnostics(opened.path());
    return;
  }
  publishDiagnostics(opened);
  // Opening a module also refreshes the diagnostics of its project and of that project's group,
  // when they exist.
  if (const QString project = m_workspace.projectOf(opened.path()); !project.isEmpty()) {
    publishProjectDiagnostics(project);
    if (const QString group = m_workspace.groupOf(project); !group.isEmpty())
      publishProjectDiagnostics(group);
  }
}

void Server::didChange(const QJsonObject& params) {
  const QJsonObject item = params.value(QLatin1StringView("textDocument")).toObject();
  Document* document = m_workspace.document(item.value(QLatin1StringView("uri")).toString());
  if (!document) return;
  // The cached reading points into the text, so it must be forgotten before the text changes.
  m_workspace.forgetReading(*document);  // it points into the text
  for (const QJsonValue change : params.value(QLatin1StringView("contentChanges")).toArray())
    if (!document->applyChange(change.toObject())) return;
  // Takes the client's version, or the previous version plus one when the client sends none.
  document->setVersion(item.value(QLatin1StringView("version")).toInt(document->version() + 1));
  // Each change pushes the due time back, so while typing goes on, diagnostics wait until edits
  // pause for diagnosticsDelay.
  if (!document->path().isEmpty() && isModuleFile(document->path()))
    m_pendingDiagnostics[document->uri()] = Clock::now() + m_options.diagnosticsDelay;
}

void Server::didClose(const QJsonObject& params) {
  const QString uri =
      params.value(QLatin1StringView("textDocument")).toObject().value(QLatin1StringView("uri")).toString();
  // An unknown uri does nothing. Otherwise pending diagnostics are dropped and an empty list
  // clears the client's.
  if (!m_workspace.close(uri)) return;
  m_pendingDiagnostics.erase(uri);
  publish(uri, {});
}

// The version is included only when given; listing diagnostics are published without one.
void Server::publish(const QString& uri, const std::vector<Diagnostic>& found, std::optional<int> version) {
  QJsonArray diagnostics;
  for (const Diagnostic& diagnostic : found)
    diagnostics.append(QJsonObject{{QStringLiteral("range"), toJson(diagnostic.range)},
                                   {QStringLiteral("severity"), int(diagnostic.severity)},
                                   {QStringLiteral("source"), QStringLiteral("quimbel")},
                                   {QStringLiteral("message"), diagnostic.message}});
  QJsonObject params{{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), diagnostics}};
  if (version) params.insert(QStringLiteral("version"), *version);
  m_sink(notification(QStringLiteral("textDocument/publishDiagnostics"), params));
}

void Server::publishDiagnostics(Document& document) {
  publish(document.uri(), moduleDiagnostics(document, m_workspace.readingOf(document)), document.version());
}

void Server::publishProjectDiagnostics(const QString& listingPath) {
  publish(uriOfPath(listingPath), listingDiagnostics(listingPath, m_workspace.listing(listingPath)));
}

// ---------------------------------------------------------------------------------------------------
// Formatting and code actions

Server::Result Server::formatting(const QJsonObject& params) {
  return format(params, false);
}

Server::Result Server::rangeFormatting(const QJsonObject& params) {
  return format(params, true);
}

// `range` selects range formatting, which requires a range parameter; whole-document formatting
// ignores one.
Server::Result Server::format(const QJsonObject& params, bool range) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const Document& document = *std::get<Document*>(found);
  if (!isModuleFile(document.path()))
    return Failure{kRequestFailed, QStringLiteral("%1 is no VB6 module file").arg(document.path())};
  std::optional<Range> lines;
  // Assigns inside the condition: a missing or unreadable range fails only when range is true.
  if (range && !(lines = rangeFrom(params.value(QLatin1StringView("range")))))
    return invalidParams(QStringLiteral("no range"));
  // The names the project's modules make visible, read only where the style sets letter case.
  std::optional<syntax::Spellings> projectNames;
  // Called by formatEdits when it needs the names. It returns null when the document is not among
  // the read modules. Otherwise it collects, for each module of the same project, its name and the
  // names it makes visible. projectNames lives in format()'s scope, so the returned pointer stays
  // valid during formatEdits.
  const auto names = [&]() -> const syntax::Spellings* {
    const NamedModules modules(m_workspace, document);
    const syntax::NameResolver& resolver = modules.resolver();
    if (modules.document() < 0) return nullptr;
    const QString& project = resolver.module(modules.document()).project;
    projectNames.emplace();
    for (int i = 0; i < resolver.moduleCount(); ++i) {
      if (resolver.module(i).project != project) continue;
      projectNames->declare(resolver.module(i).name);
      syntax::declareVisibleNames(resolver.scopes(i), *projectNames);
    }
    return &*projectNames;
  };
  const auto edits =
      formatEdits(document, m_rewriter, params.value(QLatin1StringView("options")).toObject(), lines, names);
  if (const auto* failure = std::get_if<Failure>(&edits)) return *failure;
  // The edits are sent as already serialized JSON text.
  return JsonText{editsJson(std::get<std::vector<TextEdit>>(edits))};
}

Server::Result Server::codeActions(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  Document& document = *std::get<Document*>(found);
  // A file that is not a module gets an empty list rather than a failure.
  if (!isModuleFile(document.path())) return QJsonArray();
  const auto at = rangeFrom(params.value(QLatin1StringView("range")));
  if (!at) return invalidParams(QStringLiteral("no range"));
  // The client's "only" kinds narrow the offers.
  QStringList only;
  for (const QJsonValue kind :
       params.value(QLatin1StringView("context")).toObject().value(QLatin1StringView("only")).toArray())
    only << kind.toString();

  QJsonArray actions;
  for (Offer& offer : offersAt(m_workspace, document, *at, only)) {
    QJsonObject action{{QStringLiteral("title"), offer.title},
                       {QStringLiteral("kind"), kindName(*offer.kind)}};
    // With resolve support, the offer is stored and only its number travels in data. Without it,
    // edits are computed for every offer now, and the first failure fails the whole request.
    if (m_resolveEdits) {
      // The offer's number, and its scope for clients that pick an action by it: resolving takes nothing
      // but the number.
      const QString scope = offer.scope == ActionScope::Procedure ? QStringLiteral("procedure")
                            : offer.scope == ActionScope::Module  ? QStringLiteral("module")
                                                                  : QStringLiteral("project");
      // Stored as a double because JSON numbers are doubles.
      action.insert(QStringLiteral("data"),
                    QJsonObject{{QStringLiteral("offer"), double(m_offers.add(std::move(offer)))},
                                {QStringLiteral("scope"), scope}});
    } else {
      const auto changes = editsOf(offer, m_workspace, m_rewriter);
      if (const auto* failure = std::get_if<Failure>(&changes)) return *failure;
      action.insert(QStringLiteral("edit"),
                    QJsonObject{{QStringLiteral("changes"), std::get<QJsonObject>(changes)}});
    }
    actions.append(action);
  }
  return actions;
}

Server::Result Server::resolveCodeAction(const QJsonObject& params) {
  const QJsonValue number =
      params.value(QLatin1StringView("data")).toObject().value(QLatin1StringView("offer"));
  // Non-numeric data, or a number m_offers no longer finds, is refused as invalid params.
  const Offer* offer = number.isDouble() ? m_offers.find(qint64(number.toDouble())) : nullptr;
  if (!offer)
    return invalidParams(
        QStringLiteral("not a code action this server offered, or one offered too long ago: ask for the "
                       "code actions again"));
  QStringList utf8;
  // utf8 collects the modules read as UTF-8. Their warning is shown even when the edits then fail.
  const auto changes = editsOf(*offer, m_workspace, m_rewriter, &utf8);
  // The open modules show it among their diagnostics; the others are named as the command line names them.
  if (!utf8.isEmpty())
    showWarning(QStringLiteral("%1: warning: %2").arg(utf8.join(QStringLiteral(", ")), utf8Warning()));
  if (const auto* failure = std::get_if<Failure>(&changes)) return *failure;
  // The client's own action comes back, with the edit added.
  QJsonObject action = params;
  action.insert(QStringLiteral("edit"),
                QJsonObject{{QStringLiteral("changes"), std::get<QJsonObject>(changes)}});
  return action;
}

// ---------------------------------------------------------------------------------------------------
// Reading the code

Server::Result Server::documentSymbols(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  // A file that is not a module gets an empty outline rather than a failure.
  if (!isModuleFile(std::get<Document*>(found)->path())) return QJsonArray();
  const Reading& reading = m_workspace.readingOf(*std::get<Document*>(found));
  // A text whose layout could not be read fails the request with that failure.
  if (const auto* failure = std::get_if<Failure>(&reading.layout)) return *failure;
  QJsonArray symbols;
  for (const Symbol& symbol : reading.outline.symbols)
    symbols.append(symbolJson(symbol, reading.lines));
  return symbols;
}

// Folds are sorted by start line and then end line, so exact duplicates become neighbours and are
// skipped. For example, (3,9), (3,9) and (3,12) give two ranges.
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
  // Modules that could not be read are reported as one warning; the symbols found in the rest are
  // still returned.
  reportReadFailures(QStringLiteral("The workspace's symbols"), failures);
  return found;
}

Server::Result Server::references(const QJsonObject& params) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const Document& document = *std::get<Document*>(found);
  // The position is checked before the file kind, so a missing position is invalid even for files
  // that are not modules.
  const auto position = positionFrom(params.value(QLatin1StringView("position")));
  if (!position) return invalidParams(QStringLiteral("no position"));
  if (!isModuleFile(document.path())) return QJsonValue(QJsonValue::Null);
  const QString word = identifierAt(document, *position);
  // No identifier at the position gives null rather than an empty list.
  if (word.isEmpty()) return QJsonValue(QJsonValue::Null);
  std::vector<ReadFailure> failures;
  QJsonArray locations;
  for (const Location& location : findReferences(m_workspace, document, word, failures))
    locations.append(QJsonObject{{QStringLiteral("uri"), location.uri},
                                 {QStringLiteral("range"), toJson(location.range)}});
  reportReadFailures(QStringLiteral("References"), failures);
  return locations;
}

// Returns the modules read for names, with the name and its meanings at the position. A file that
// is not a module returns a request with no modules.
std::variant<Server::NameRequest, Failure> Server::nameRequest(const QJsonObject& params, bool fresh) {
  const auto found = documentOf(params);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  Document& document = *std::get<Document*>(found);
  const auto position = positionFrom(params.value(QLatin1StringView("position")));
  if (!position) return invalidParams(QStringLiteral("no position"));
  NameRequest request;
  if (!isModuleFile(document.path())) return request;
  // What the modules were read from: the open texts' versions and the files' states. A rename always reads
  // them again: its edits must fit the texts as they are.
  const QString root = m_workspace.rootOf(document.path());
  // The key joins the root, each module's path with its open version or file modification time
  // (empty when it has neither), and the requesting document's uri and version. Any edit or file
  // change alters the key and forces a fresh read.
  QString key = root;
  for (const QString& path : m_workspace.modulesOf(root)) {
    const Document* open = m_workspace.documentAt(path);
    const auto stamp = open ? std::nullopt : stampOf(path);
    key += u'|' + path + u':' +
           (open    ? QString::number(open->version())
            : stamp ? QString::number(stamp->modifiedNs)
                    : QString());
  }
  key += u'|' + document.uri() + u':' + QString::number(document.version());
  // fresh forces a new read whatever the key.
  if (fresh || !m_named || key != m_namedKey) {
    m_named = std::make_shared<NamedModules>(m_workspace, document);
    m_namedKey = key;
    // Read failures are reported only when the modules are read again, so a cached answer does not
    // repeat the warning.
    reportReadFailures(QStringLiteral("Names"), m_named->failures());
  }
  request.modules = m_named;
  const syntax::NameResolver& resolver = m_named->resolver();
  // A document not among the read modules gets no place and no meanings.
  if (m_named->document() < 0) return request;
  request.place = resolver.nameAt(m_named->document(), position->line, position->character);
  // Meanings are looked up only where a name stands at the position.
  if (request.place)
    request.meanings = resolver.meaningsAt(m_named->document(), position->line, position->character);
  return request;
}

Server::Result Server::definition(const QJsonObject& params) {
  const auto found = nameRequest(params, false);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const NameRequest& request = std::get<NameRequest>(found);
  QJsonArray locations;
  // One location per meaning, at the place it is declared.
  for (const syntax::Meaning& meaning : request.meanings)
    locations.append(request.modules->location(request.modules->resolver().placeOf(meaning)));
  return locations;
}

Server::Result Server::hover(const QJsonObject& params) {
  const auto found = nameRequest(params, false);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const NameRequest& request = std::get<NameRequest>(found);
  // No meanings gives null. Several meanings are joined by a markdown horizontal rule.
  if (request.meanings.empty()) return QJsonValue(QJsonValue::Null);
  QStringList parts;
  for (const syntax::Meaning& meaning : request.meanings)
    parts << hoverText(*request.modules, meaning);
  return QJsonObject{{QStringLiteral("contents"),
                      QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")},
                                  {QStringLiteral("value"), parts.join(QStringLiteral("\n\n---\n\n"))}}},
                     {QStringLiteral("range"), toJson(rangeOf(*request.place))}};
}

Server::Result Server::documentHighlight(const QJsonObject& params) {
  const auto found = nameRequest(params, false);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const NameRequest& request = std::get<NameRequest>(found);
  QJsonArray highlights;
  // Only uses inside the requesting module are highlighted.
  for (const syntax::NamePlace& place : request.modules->resolver().uses(request.meanings))
    if (place.module == request.modules->document())
      highlights.append(QJsonObject{{QStringLiteral("range"), toJson(rangeOf(place))}});
  return highlights;
}

Server::Result Server::prepareRename(const QJsonObject& params) {
  const auto found = nameRequest(params, false);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const NameRequest& request = std::get<NameRequest>(found);
  if (!request.place || request.meanings.empty())
    return Failure{kRequestFailed, QStringLiteral("only a name declared in the project can be renamed")};
  // Only the first meaning is checked for being a module.
  if (request.meanings.front().kind == syntax::Meaning::Kind::Module)
    return Failure{kRequestFailed, QStringLiteral("a module is renamed with its file, in the IDE")};
  const QStringView line =
      request.modules->resolver().module(request.place->module).lines[size_t(request.place->line)];
  // The placeholder is the name exactly as written at the place, with its letter case.
  return QJsonObject{
      {QStringLiteral("range"), toJson(rangeOf(*request.place))},
      {QStringLiteral("placeholder"), line.sliced(request.place->column, request.place->length).toString()}};
}

Server::Result Server::rename(const QJsonObject& params) {
  const QJsonValue newName = params.value(QLatin1StringView("newName"));
  if (!newName.isString()) return invalidParams(QStringLiteral("no newName"));
  // fresh is true so the edits fit the texts exactly as they are now.
  const auto found = nameRequest(params, true);
  if (const auto* failure = std::get_if<Failure>(&found)) return *failure;
  const NameRequest& request = std::get<NameRequest>(found);
  if (request.meanings.empty())
    return Failure{kRequestFailed, QStringLiteral("only a name declared in the project can be renamed")};
  // renameRefused gives a reason when the new name cannot be used.
  if (const auto why = renameRefused(*request.modules, request.meanings, newName.toString()))
    return Failure{kRequestFailed, *why};
  return QJsonObject{
      {QStringLiteral("changes"), renameEdits(*request.modules, request.meanings, newName.toString())}};
}

// ---------------------------------------------------------------------------------------------------

int serve(int input, int output, const QString& version) {
  bool writeFailed = false;
  // Writes until every byte is out, retrying on EINTR. An error or zero-byte write sets
  // writeFailed, after which further writes do nothing and the loop ends.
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
  // Each body the server sends is framed before it is written.
  Server server([&](const QByteArray& body) { writeAll(frame(body)); }, version);
  MessageReader reader;
  char buffer[65536];
  while (!server.exited() && !writeFailed) {
    // Wait for input, or until work left for later is due.
    if (const auto wait = server.timeToWork()) {
      // Rounding up keeps the wait from ending before the due time, so idle() finds the entry due.
      // For example, 0.4 ms becomes 1 ms.
      const Input ready = waitForInput(input, std::chrono::ceil<std::chrono::milliseconds>(*wait));
      if (ready == Input::Failed) return 1;
      if (ready == Input::TimedOut) {
        // On time-out, idle() publishes the diagnostics now due.
        server.idle();
        continue;
      }
    }
    const ssize_t count = ::read(input, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // End of input or a read error before exit ends with status 1.
    if (count <= 0) return 1;  // the client went away without exit
    reader.feed(QByteArrayView(buffer, count));
    QString framingError;
    // Drains every complete message in the buffer. A framing error is answered and reading goes
    // on; the loop stops at exit.
    while (!server.exited()) {
      const auto body = reader.next(&framingError);
      if (!framingError.isEmpty()) {
        server.framingError(framingError);
        continue;
      }
      if (!body) break;
      server.handle(*body);
    }
    // Runs after each batch, so due diagnostics go out and the rewriter's model is released after
    // the answers.
    server.idle();
  }
  // A failed write gives 1; otherwise the server's exit code is returned.
  return writeFailed ? 1 : server.exitCode();
}

}  // namespace lsp
