// SPDX-License-Identifier: MIT
// The language server's front door: one object that takes the client's messages one by one, finds each
// method in one table and answers through a sink, so that it runs the same over standard input and output
// and inside tests. What it answers is worked out by the workspace (workspace.h), the symbol index
// (symbols.h), references (references.h) and the rewriter (rewrite.h). It reads files but never writes
// one: every change goes back to the editor as edits.
#pragma once

#include "lsp/actions.h"
#include "lsp/diagnostics.h"
#include "lsp/navigation.h"
#include "lsp/protocol.h"
#include "lsp/rewrite.h"
#include "lsp/symbols.h"
#include "lsp/workspace.h"

#include <QJsonObject>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace lsp {

class Server {
 public:
  /// Receives each outgoing message body (compact JSON), to be framed.
  using Sink = std::function<void(const QByteArray&)>;
  using Clock = std::chrono::steady_clock;
  struct Options {
    /// How long a document's text must stay unchanged before its diagnostics are published again: typing
    /// in a large module must not pay for reading all of it at every key.
    std::chrono::milliseconds diagnosticsDelay{250};
  };
  /// `version` is what initialize reports.
  Server(Sink sink, QString version, Options options);
  Server(Sink sink, QString version) : Server(std::move(sink), std::move(version), Options{}) {}
  ~Server();

  /// One message body as it came off the wire (a request, a notification or bad JSON).
  void handle(QByteArrayView body);
  /// Bytes that framed no message, and why: answered as unreadable JSON.
  void framingError(const QString& why);
  /// No message is waiting: work whose time has come is done now (the diagnostics of documents that
  /// stopped changing, taking apart the last rewritten module).
  void idle();
  /// How long until idle() has work left for later to do, or nothing when none is waiting.
  std::optional<Clock::duration> timeToWork() const;

  /// The client sent exit: the process ends with exitCode() (0 after shutdown, 1 otherwise).
  bool exited() const { return m_exited; }
  int exitCode() const { return m_shutdown ? 0 : 1; }

 private:
  /// A result already written as JSON text.
  struct JsonText {
    QByteArray text;
  };
  using Result = std::variant<QJsonValue, Failure, JsonText>;
  /// A method the server knows: a request's handler, or a notification's.
  struct Method {
    const char* name;
    Result (Server::*request)(const QJsonObject& params);
    void (Server::*notification)(const QJsonObject& params);
  };
  static const Method kMethods[];
  static const Method* methodNamed(const QString& name);

  void request(const QJsonValue& id, const QString& method, const QJsonObject& params);
  void notify(const QString& method, const QJsonObject& params);

  // Requests.
  Result initialize(const QJsonObject& params);
  Result shutdown(const QJsonObject& params);
  Result formatting(const QJsonObject& params);
  Result rangeFormatting(const QJsonObject& params);
  Result codeActions(const QJsonObject& params);
  Result resolveCodeAction(const QJsonObject& params);
  Result documentSymbols(const QJsonObject& params);
  Result foldingRanges(const QJsonObject& params);
  Result workspaceSymbols(const QJsonObject& params);
  Result references(const QJsonObject& params);
  Result definition(const QJsonObject& params);
  Result hover(const QJsonObject& params);
  Result documentHighlight(const QJsonObject& params);
  Result prepareRename(const QJsonObject& params);
  Result rename(const QJsonObject& params);

  // Notifications.
  void exit(const QJsonObject& params);
  void didOpen(const QJsonObject& params);
  void didChange(const QJsonObject& params);
  void didClose(const QJsonObject& params);
  void ignore(const QJsonObject&) {}

  Result format(const QJsonObject& params, bool range);
  void publish(const QString& uri, const std::vector<Diagnostic>& diagnostics,
               std::optional<int> version = {});
  void publishDiagnostics(Document& document);
  void publishProjectDiagnostics(const QString& listingPath);
  /// Tells the user which files a request had to leave out.
  void reportReadFailures(const QString& what, const std::vector<ReadFailure>& failures);
  void showWarning(const QString& message);

  /// The open document a request names, or why not.
  std::variant<Document*, Failure> documentOf(const QJsonObject& params);
  /// The modules around the document a request names, read for name resolution, and the place of the name
  /// at its position with what it means (none where no declared name stands there).
  struct NameRequest {
    std::shared_ptr<const NamedModules> modules;
    std::optional<syntax::NamePlace> place;
    std::vector<syntax::Meaning> meanings;
  };
  std::variant<NameRequest, Failure> nameRequest(const QJsonObject& params, bool fresh);

  Sink m_sink;
  QString m_version;
  Options m_options;
  std::map<QString, Clock::time_point> m_pendingDiagnostics;  // by URI: when to publish them
  ModuleRewriter m_rewriter;
  Workspace m_workspace;
  OfferList m_offers;
  SymbolIndex m_symbols;
  // The modules last read for name resolution, and what they were read from.
  std::shared_ptr<const NamedModules> m_named;
  QString m_namedKey;
  bool m_initialized = false;
  bool m_shutdown = false;
  bool m_exited = false;
  bool m_resolveEdits = false;
};

/// Serves the client on two file descriptors (standard input and output) until it sends exit or closes
/// its end; returns the exit code.
int serve(int input, int output, const QString& version);

}  // namespace lsp
