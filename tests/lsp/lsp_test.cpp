// SPDX-License-Identifier: MIT
// The language server: the protocol's life cycle and each request in-process on a copy of the example
// group, and Neovim as a real client whose written file must hold what the command-line tool writes.
#include "lsp/edits.h"
#include "lsp/server.h"
#include "printers.h"
#include "runprogram.h"
#include "testproject.h"
#include "vbfiles/ansi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

using host::test::ExampleCopy;
using host::test::readBytes;
using host::test::writeBytes;

QString uri(const QString& path) {
  return lsp::uriOfPath(path);
}

QString cp1252(const QString& path) {
  return QString::fromLatin1(readBytes(path));  // the example's accents are Latin-1 letters
}

class Client {
 public:
  /// As serve() drives the server: after each message, what is due is done; by default the diagnostics of
  /// a change are due at once.
  explicit Client(std::chrono::milliseconds diagnosticsDelay = {})
      : m_server(
            [this](const QByteArray& body) { m_received.push_back(QJsonDocument::fromJson(body).object()); },
            u"test"_qs, {diagnosticsDelay}) {
    qputenv("QUIMBEL_CONFIG_DIR", m_home.path().toLocal8Bit());
  }

  QJsonObject request(const QString& method, const QJsonObject& params = {}) {
    send({{u"jsonrpc"_qs, u"2.0"_qs}, {u"id"_qs, ++m_id}, {u"method"_qs, method}, {u"params"_qs, params}});
    for (const QJsonObject& message : m_received)
      if (message.value(u"id"_qs) == m_id) return message;
    ADD_FAILURE() << "no answer to " << method.toStdString();
    return {};
  }
  QJsonValue result(const QString& method, const QJsonObject& params = {}) {
    const QJsonObject answer = request(method, params);
    EXPECT_FALSE(answer.contains(u"error"_qs)) << QJsonDocument(answer).toJson().toStdString();
    return answer.value(u"result"_qs);
  }
  void notify(const QString& method, const QJsonObject& params) {
    send({{u"jsonrpc"_qs, u"2.0"_qs}, {u"method"_qs, method}, {u"params"_qs, params}});
  }
  void send(const QJsonObject& message) { raw(QJsonDocument(message).toJson()); }
  void raw(const QByteArray& body) {
    m_received.clear();
    m_server.handle(body);
    m_server.idle();
  }
  void start() { result(u"initialize"_qs, {{u"capabilities"_qs, QJsonObject()}}); }
  /// As an editor that asks for an action's edits only once it is chosen.
  void startResolving() {
    result(
        u"initialize"_qs,
        QJsonDocument::fromJson(
            R"({"capabilities": {"textDocument": {"codeAction": {"resolveSupport": {"properties": ["edit"]}}}}})")
            .object());
  }
  void open(const QString& path, const QString& text) {
    notify(u"textDocument/didOpen"_qs, {{u"textDocument"_qs, QJsonObject{{u"uri"_qs, uri(path)},
                                                                         {u"languageId"_qs, u"vb"_qs},
                                                                         {u"version"_qs, 1},
                                                                         {u"text"_qs, text}}}});
  }
  /// The diagnostics last published for `path`.
  QJsonArray diagnostics(const QString& path) const {
    QJsonArray found;
    for (const QJsonObject& message : m_received)
      if (message.value(u"method"_qs) == u"textDocument/publishDiagnostics"_qs &&
          message.value(u"params"_qs)[u"uri"_qs] == uri(path))
        found = message.value(u"params"_qs)[u"diagnostics"_qs].toArray();
    return found;
  }
  /// The parameters of each notification of `method` received since the last message sent.
  std::vector<QJsonObject> notifications(const QString& method) const {
    std::vector<QJsonObject> found;
    for (const QJsonObject& message : m_received)
      if (message.value(u"method"_qs) == method) found.push_back(message.value(u"params"_qs).toObject());
    return found;
  }
  /// The action titled `title` offered at `line` (only kinds starting with `kind`), or an empty object.
  QJsonObject action(const QString& path, int line, const QString& kind, const QString& title) {
    const QJsonObject at = lsp::toJson(lsp::Range{{line, 0}, {line, 0}});
    for (const QJsonValue action :
         result(u"textDocument/codeAction"_qs, {{u"textDocument"_qs, QJsonObject{{u"uri"_qs, uri(path)}}},
                                                {u"range"_qs, at},
                                                {u"context"_qs, QJsonObject{{u"only"_qs, QJsonArray{kind}}}}})
             .toArray())
      if (action[u"title"_qs] == title) return action.toObject();
    return {};
  }
  lsp::Server& server() { return m_server; }

 private:
  QTemporaryDir m_home;
  lsp::Server m_server;
  std::vector<QJsonObject> m_received;
  int m_id = 0;
};

QJsonObject document(const QString& path) {
  return {{u"textDocument"_qs, QJsonObject{{u"uri"_qs, uri(path)}}}};
}

/// The document and a position in it.
QJsonObject document(const QString& path, int line, int character) {
  QJsonObject params = document(path);
  params.insert(u"position"_qs, lsp::toJson(lsp::Position{line, character}));
  return params;
}

/// A didChange replacing the lines from `fromLine` up to `toLine` with `text`.
QJsonObject change(const QString& path, int version, int fromLine, int toLine, const QString& text) {
  return {{u"textDocument"_qs, QJsonObject{{u"uri"_qs, uri(path)}, {u"version"_qs, version}}},
          {u"contentChanges"_qs,
           QJsonArray{QJsonObject{{u"range"_qs, lsp::toJson(lsp::Range{{fromLine, 0}, {toLine, 0}})},
                                  {u"text"_qs, text}}}}};
}

/// The exit code of the command-line tool run with `arguments`.
int runTool(const QStringList& arguments) {
  return test::runProgram(QStringLiteral(QUIMBEL_BINARY), arguments).code;
}

int errorCode(const QJsonObject& answer) {
  return answer.value(u"error"_qs)[u"code"_qs].toInt();
}

TEST(LanguageServer, LifeCycleAndBadInputAnswerWithTheProtocolsCodes) {
  Client client;
  EXPECT_EQ(errorCode(client.request(u"textDocument/documentSymbol"_qs)), lsp::kServerNotInitialized);
  const QJsonValue capabilities = client.result(u"initialize"_qs)[u"capabilities"_qs];
  EXPECT_EQ(capabilities[u"positionEncoding"_qs], u"utf-16"_qs);
  EXPECT_EQ(errorCode(client.request(u"initialize"_qs)), lsp::kInvalidRequest);
  EXPECT_EQ(errorCode(client.request(u"textDocument/typo"_qs)), lsp::kMethodNotFound);
  EXPECT_EQ(errorCode(client.request(u"textDocument/formatting"_qs, document(u"/nowhere.bas"_qs))),
            lsp::kInvalidParams);
  client.raw("{bad");
  EXPECT_FALSE(client.server().exited());
  EXPECT_TRUE(client.result(u"shutdown"_qs).isNull());
  EXPECT_EQ(errorCode(client.request(u"workspace/symbol"_qs)), lsp::kInvalidRequest);
  client.notify(u"exit"_qs, {});
  EXPECT_TRUE(client.server().exited());
  EXPECT_EQ(client.server().exitCode(), 0);

  Client abrupt;
  abrupt.start();
  abrupt.notify(u"exit"_qs, {});
  EXPECT_EQ(abrupt.server().exitCode(), 1);
}

QByteArray request(int id, const char* method) {
  return lsp::frame(u"{\"jsonrpc\":\"2.0\",\"id\":%1,\"method\":\"%2\"}"_qs.arg(id).arg(method).toUtf8());
}

// Each bad input is answered, and the request after it too, however the stream is cut into reads.
TEST(LanguageServer, BadInputIsAnsweredAndTheRequestsAfterItAreServed) {
  // What a client sends wrongly, and the id and error code of each answer it gets.
  const QByteArray typo = R"({"jsonrpc":"2.0","id":7,"method":"textDocument/typo"})";  // 53 bytes
  const QStringList parseError{u"null -32700"_qs};
  const std::pair<QByteArray, QStringList> badInputs[] = {
      {"Content-Type: x\r\n\r\n" + typo, parseError},  // no Content-Length
      {"Content-Length: 5a\r\n\r\n" + typo, parseError},
      {"Content-Length: -53\r\n\r\n" + typo, parseError},
      {"Content-Length: 99999999999999999999999\r\n\r\n" + typo, parseError},
      {"Content-Length: 53\r\nContent-Length: 52\r\n\r\n" + typo, parseError},
      // The cut body is not JSON, and the rest of it is no header.
      {"Content-Length: 5\r\n\r\n" + typo, parseError + parseError},
      {"Content-Length: 500\r\n\r\n" + typo, parseError},  // the next header is found inside
      {"hello\r\n{\"id\": 1}\r\n\r\n", parseError},
      {QByteArray(200'000, 'x'), parseError},  // a header line that never ends
      {QByteArray("X-Y: z\r\n").repeated(20'000), parseError},
      {"Content-Length: 53\n\n" + typo, {u"7 -32601"_qs}},  // lines ended by LF alone are taken
      {lsp::frame("{\"jsonrpc\": "), parseError},
      {lsp::frame("[1, 2]"), {u"null -32600"_qs}},
      {lsp::frame(R"({"id": {}, "method": "x"})"), {u"null -32600"_qs}},
      {lsp::frame(R"({"jsonrpc":"2.0","id":8})"), {u"8 -32600"_qs}},
      {lsp::frame(R"({"jsonrpc":"2.0","id":"a","method":5})"), {u"a -32600"_qs}},
      {lsp::frame(R"({"jsonrpc":"2.0","id":9,"result":null})"), {}},  // a response: let go
      // Not bad at all: a header's text in a string is no header.
      {lsp::frame(R"({"jsonrpc":"2.0","id":10,"method":"x","params":{"t":"Content-Length: 5\r\n\r\n"}})"),
       {u"10 -32601"_qs}},
  };
  QByteArray stream = request(1, "initialize");
  QStringList expected{u"1 0"_qs};
  int id = 100;
  for (const auto& [bytes, answers] : badInputs) {
    stream += bytes + request(++id, "textDocument/typo");
    expected << answers << u"%1 %2"_qs.arg(id).arg(lsp::kMethodNotFound);
  }
  for (const qsizetype read : {qsizetype(1), qsizetype(5), qsizetype(4096), stream.size()}) {
    QStringList answers;
    lsp::Server server(
        [&](const QByteArray& body) {
          const QJsonObject answer = QJsonDocument::fromJson(body).object();
          const QJsonValue id = answer[u"id"_qs];
          answers
              << u"%1 %2"_qs.arg(id.isNull() ? u"null"_qs : id.toVariant().toString()).arg(errorCode(answer));
        },
        u"test"_qs);
    lsp::MessageReader reader;
    for (qsizetype at = 0; at < stream.size(); at += read) {
      reader.feed(QByteArrayView(stream).sliced(at, std::min(read, stream.size() - at)));
      QString error;
      for (auto body = reader.next(&error); body || !error.isEmpty(); body = reader.next(&error))
        body ? server.handle(*body) : server.framingError(error);
    }
    EXPECT_EQ(answers, expected) << read;
  }
}

TEST(LanguageServer, ReadsTheOpenModuleAndItsProject) {
  ExampleCopy copy;
  const QString path = copy.path(u"Loja/clsItemPedido.cls"_qs);
  Client client;
  client.start();
  QString text = cp1252(path);
  client.open(path, text);
  EXPECT_TRUE(client.diagnostics(path).isEmpty());

  // The outline: procedures with their kinds, declarations; folds within the file.
  QSet<QString> names;
  for (const QJsonValue symbol : client.result(u"textDocument/documentSymbol"_qs, document(path)).toArray())
    names << symbol[u"name"_qs].toString() + u' ' + QString::number(symbol[u"kind"_qs].toInt());
  EXPECT_TRUE(names.contains(u"mProduto 13"_qs) && names.contains(u"Produto 7"_qs))
      << names.values().join(u", ").toStdString();
  const int lines = int(text.count(u'\n')) + 1;
  const QJsonArray folds = client.result(u"textDocument/foldingRange"_qs, document(path)).toArray();
  EXPECT_FALSE(folds.isEmpty());
  for (const QJsonValue fold : folds)
    EXPECT_TRUE(fold[u"startLine"_qs].toInt() <= fold[u"endLine"_qs].toInt() &&
                fold[u"endLine"_qs].toInt() < lines);

  // References are the whole-word occurrences the command line's find lists in the project.
  const test::ProgramRun find =
      test::runProgram(QStringLiteral(QUIMBEL_BINARY),
                       {u"find"_qs, u"--json"_qs, u"-w"_qs, u"mProduto"_qs, copy.path(u"Loja/Loja.vbp"_qs)});
  ASSERT_EQ(find.code, 0);
  QSet<QString> expected;
  for (const QJsonValue row : QJsonDocument::fromJson(find.out).array())
    expected << u"%1:%2:%3"_qs
                    .arg(uri(copy.path(u"Loja/"_qs + QFileInfo(row[u"path"_qs].toString()).fileName())))
                    .arg(row[u"file_line"_qs].toInt() - 1)
                    .arg(row[u"column"_qs].toInt() - 1);
  QSet<QString> found;
  for (const QJsonValue location :
       client.result(u"textDocument/references"_qs, document(path, 17, 10)).toArray())
    found << u"%1:%2:%3"_qs.arg(location[u"uri"_qs].toString())
                 .arg(location[u"range"_qs][u"start"_qs][u"line"_qs].toInt())
                 .arg(location[u"range"_qs][u"start"_qs][u"character"_qs].toInt());
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(found.isEmpty());

  // The workspace is the group: a procedure of the other project is found.
  const QJsonArray symbols =
      client.result(u"workspace/symbol"_qs, {{u"query"_qs, u"NomeDoMes"_qs}}).toArray();
  ASSERT_FALSE(symbols.isEmpty());
  EXPECT_TRUE(symbols[0][u"location"_qs][u"uri"_qs].toString().contains(u"Utilitarios"_qs));

  // An edit in the middle of a line, as editors send them; then the diagnostics of what it broke.
  client.notify(u"textDocument/didChange"_qs,
                change(path, 2, 22, 22,
                       u"    If mProduto = \"\" Then\r\n    x = \""_qs + QString(1100, u'x') + u"\"\r\n"_qs));
  const QJsonArray problems = client.diagnostics(path);
  ASSERT_EQ(problems.size(), 2);
  EXPECT_TRUE(problems[0][u"message"_qs].toString().contains(u"1023"_qs));
  EXPECT_EQ(problems[0][u"range"_qs][u"start"_qs][u"line"_qs], 23);
  EXPECT_TRUE(problems[1][u"message"_qs].toString().startsWith(u"If is never closed"_qs));

  // The project and group files show what the command-line tool says of them: a missing module is an
  // error, a missing related document or resource file a warning, a group that lists itself an error (its
  // other projects still served).
  QFile::remove(copy.path(u"Loja/clsCliente.cls"_qs));
  writeBytes(copy.path(u"Loja/Loja.vbp"_qs), readBytes(copy.path(u"Loja/Loja.vbp"_qs)) +
                                                 "RelatedDoc=Manual.doc\r\nResFile32=\"Loja.res\"\r\n");
  writeBytes(copy.groupFile(), readBytes(copy.groupFile()) + "Project=Demo.vbg\r\n");
  client.open(copy.path(u"Loja/modPrincipal.bas"_qs), cp1252(copy.path(u"Loja/modPrincipal.bas"_qs)));
  QStringList shown;
  for (const QString& file : {u"Loja/Loja.vbp"_qs, u"Demo.vbg"_qs})
    for (const QJsonValue problem : client.diagnostics(copy.path(file)))
      shown << u"%1:%2 %3 %4"_qs.arg(file)
                   .arg(problem[u"range"_qs][u"start"_qs][u"line"_qs].toInt() + 1)
                   .arg(problem[u"severity"_qs].toInt())
                   .arg(problem[u"message"_qs].toString());
  const int vbpLines = int(readBytes(copy.path(u"Loja/Loja.vbp"_qs)).count('\n'));
  EXPECT_EQ(shown,
            (QStringList{
                u"Loja/Loja.vbp:17 1 file not found: clsCliente.cls"_qs,
                u"Loja/Loja.vbp:%1 2 file not found: Manual.doc (it holds no code)"_qs.arg(vbpLines - 1),
                u"Loja/Loja.vbp:%1 2 file not found: Loja.res (it holds no code)"_qs.arg(vbpLines),
                u"Demo.vbg:4 1 Demo.vbg, line 4: the group lists itself; a group lists projects (.vbp)"_qs}));
  EXPECT_FALSE(client.result(u"workspace/symbol"_qs, {{u"query"_qs, u"NomeDoMes"_qs}}).toArray().isEmpty());
}

// A module that cannot be read is left out of the answers and named once, until its file changes.
TEST(LanguageServer, ModulesThatCannotBeReadAreLeftOutAndNamedOnce) {
  ExampleCopy copy;
  const QString broken = copy.path(u"Utilitarios/clsTexto.cls"_qs);
  const QString path = copy.path(u"Loja/clsItemPedido.cls"_qs);
  // A folder where the module should be: no user can read it, root included.
  ASSERT_TRUE(QFile::remove(broken) && QDir().mkdir(broken));
  Client client;
  client.start();
  client.open(path, cp1252(path));
  for (int request = 0; request < 2; ++request) {
    EXPECT_FALSE(client.result(u"workspace/symbol"_qs, {{u"query"_qs, u"NomeDoMes"_qs}}).toArray().isEmpty());
    const auto shown = client.notifications(u"window/showMessage"_qs);
    ASSERT_EQ(shown.size(), request == 0 ? 1 : 0);
    if (request == 0) {
      EXPECT_EQ(shown[0][u"type"_qs], 2);
      EXPECT_TRUE(shown[0][u"message"_qs].toString().contains(broken))
          << shown[0][u"message"_qs].toString().toStdString();
    }
  }
}

// The editor names an offer, never what to change: an action whose data was forged reaches no project
// outside the one offered, and no error shows what another file holds.
TEST(LanguageServer, ResolvesOnlyTheActionsItOffered) {
  QTemporaryDir repository;
  QTemporaryDir elsewhere;  // outside the repository: a planted project and a file of secrets
  const QByteArray code = "Attribute VB_Name = \"M\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n";
  writeBytes(repository.filePath(u"App.vbp"_qs), "Type=Exe\r\nModule=M; Main.bas\r\nName=\"App\"\r\n");
  writeBytes(repository.filePath(u"Main.bas"_qs), code);
  writeBytes(elsewhere.filePath(u"Planted.vbp"_qs), "Type=Exe\r\nModule=M; Secret.bas\r\nName=\"P\"\r\n");
  writeBytes(elsewhere.filePath(u"Secret.bas"_qs), code);
  writeBytes(elsewhere.filePath(u"passwd"_qs), "root:SECRET:0:0\n");
  const QString main = repository.filePath(u"Main.bas"_qs);
  Client client;
  client.startResolving();
  client.open(main, QString::fromLatin1(code));
  const QJsonObject offered =
      client.action(main, 0, u"source.quimbel.number"_qs, u"Number lines (project App)"_qs);
  ASSERT_FALSE(offered.isEmpty());
  const QJsonObject genuine = offered[u"data"_qs].toObject();

  // What an editor could send: the offer's number beside other data, other data alone, numbers never
  // given.
  QJsonObject plantedToo = genuine;
  plantedToo.insert(u"project"_qs, elsewhere.filePath(u"Planted.vbp"_qs));
  plantedToo.insert(u"uri"_qs, uri(elsewhere.filePath(u"Secret.bas"_qs)));
  const QJsonObject forged[] = {
      genuine,
      plantedToo,
      {{u"uri"_qs, uri(main)}, {u"project"_qs, elsewhere.filePath(u"Planted.vbp"_qs)}},
      {{u"uri"_qs, uri(main)}, {u"project"_qs, elsewhere.filePath(u"passwd"_qs)}},
      {{u"offer"_qs, genuine[u"offer"_qs].toDouble() + 1000}},
      {{u"offer"_qs, genuine[u"offer"_qs].toVariant().toString()}}};
  for (const QJsonObject& data : forged) {
    QJsonObject action = offered;
    action.insert(u"data"_qs, data);
    const QJsonObject answer = client.request(u"codeAction/resolve"_qs, action);
    // What the server wrote (the action's data is the client's own, sent back as it came).
    const QByteArray text = QJsonDocument(QJsonObject{{u"edit"_qs, answer[u"result"_qs][u"edit"_qs]},
                                                      {u"error"_qs, answer[u"error"_qs]}})
                                .toJson();
    EXPECT_FALSE(text.contains("SECRET") || text.contains("Secret.bas") || text.contains("Planted"))
        << text.data();
    if (data == genuine || data == plantedToo) {
      EXPECT_EQ(answer[u"result"_qs][u"edit"_qs][u"changes"_qs].toObject().keys(), QStringList{uri(main)});
    } else {
      EXPECT_EQ(errorCode(answer), lsp::kInvalidParams) << text.data();
    }
  }
}

// Edits of every size anywhere, line ends of every kind made and broken: the lines an edit leaves are
// those of the whole text cut afresh.
TEST(LanguageServer, ADocumentCutsAgainOnlyWhatAChangeTouches) {
  std::mt19937 random(11);
  const QString pieces[] = {u"a"_qs, u"bc"_qs, u"\r"_qs, u"\n"_qs, u"\r\n"_qs, u""_qs};
  const auto randomText = [&](int parts) {
    QString text;
    for (int i = 0; i < parts; ++i)
      text += pieces[random() % std::size(pieces)];
    return text;
  };
  for (int trial = 0; trial < 300; ++trial) {
    lsp::Document document(u"file:///m/M.bas"_qs, u"/m/M.bas"_qs, randomText(int(random() % 30)), 1);
    for (int edit = 0; edit < 20; ++edit) {
      const auto position = [&] {
        return std::pair(int(random() % (document.lines().count() + 1)), int(random() % 4));
      };
      auto start = position();
      auto end = position();
      if (end < start) std::swap(start, end);
      ASSERT_TRUE(document.applyChange(
          {{u"range"_qs, lsp::toJson(lsp::Range{{start.first, start.second}, {end.first, end.second}})},
           {u"text"_qs, randomText(int(random() % 6))}}));
      const lsp::LineIndex fresh(document.text());
      ASSERT_EQ(document.lines().count(), fresh.count()) << document.text().toStdString();
      for (int line = 0; line < fresh.count(); ++line)
        ASSERT_EQ(document.line(line), fresh.line(document.text(), line)) << document.text().toStdString();
    }
  }
}

// A change's diagnostics wait until the text has stopped changing; a closed document gets none.
TEST(LanguageServer, DiagnosticsWaitUntilTypingPauses) {
  QTemporaryDir folder;
  const QString path = folder.filePath(u"M.bas"_qs);
  Client client(std::chrono::minutes(10));
  client.start();
  client.open(path, u"Attribute VB_Name = \"M\"\r\nSub A()\r\nEnd Sub\r\n"_qs);
  EXPECT_TRUE(client.diagnostics(path).isEmpty()) << "published at once when opened";
  EXPECT_EQ(client.notifications(u"textDocument/publishDiagnostics"_qs).size(), 1u);
  EXPECT_FALSE(client.server().timeToWork());
  client.notify(u"textDocument/didChange"_qs, change(path, 2, 1, 1, u"If x Then\r\n"_qs));
  EXPECT_TRUE(client.notifications(u"textDocument/publishDiagnostics"_qs).empty());
  ASSERT_TRUE(client.server().timeToWork());
  EXPECT_GT(*client.server().timeToWork(), std::chrono::minutes(9));
  client.notify(u"textDocument/didClose"_qs, document(path));
  EXPECT_FALSE(client.server().timeToWork());
}

// What is kept of the disk is read again once it changes: a module added to the project, a project
// written beside a module opened again.
TEST(LanguageServer, WhatTheDiskGaveIsReadAgainOnceItChanges) {
  QTemporaryDir folder;
  const QByteArray module = "Attribute VB_Name = \"%1\"\r\nSub %1Run()\r\nEnd Sub\r\n";
  for (const char* name : {"A", "B"})
    writeBytes(folder.filePath(QString::fromLatin1(name) + u".bas"_qs),
               QByteArray(module).replace("%1", name));
  const QString a = folder.filePath(u"A.bas"_qs);
  Client client;
  client.start();
  const auto symbols = [&] {
    QStringList names;
    for (const QJsonValue symbol :
         client.result(u"workspace/symbol"_qs, {{u"query"_qs, u"Run"_qs}}).toArray())
      names << symbol[u"name"_qs].toString();
    return names;
  };
  client.open(a, QString::fromLatin1(QByteArray(module).replace("%1", "A")));
  EXPECT_EQ(symbols(), QStringList{u"ARun"_qs});  // no project: the module alone
  writeBytes(folder.filePath(u"P.vbp"_qs), "Type=Exe\r\nModule=A; A.bas\r\nName=\"P\"\r\n");
  client.open(a, QString::fromLatin1(QByteArray(module).replace("%1", "A")));
  EXPECT_EQ(symbols(), QStringList{u"ARun"_qs});
  EXPECT_FALSE(client.action(a, 0, u"source.quimbel.number"_qs, u"Number lines (project P)"_qs).isEmpty());
  writeBytes(folder.filePath(u"P.vbp"_qs),
             "Type=Exe\r\nModule=A; A.bas\r\nModule=B; B.bas\r\nName=\"P\"\r\n");
  EXPECT_EQ(symbols(), (QStringList{u"ARun"_qs, u"BRun"_qs}));
}

// The server answers from the text the editor holds: a module not saved yet has references (its own and
// its project's), and an action on a procedure the text no longer holds says so.
TEST(LanguageServer, AnswersFromTheOpenTextNotTheDisk) {
  QTemporaryDir folder;
  writeBytes(folder.filePath(u"P.vbp"_qs),
             "Type=Exe\r\nModule=A; A.bas\r\nModule=B; B.bas\r\nName=\"P\"\r\n");
  writeBytes(folder.filePath(u"B.bas"_qs),
             "Attribute VB_Name = \"B\"\r\nSub Usa()\r\nTotal = 1\r\nEnd Sub\r\n");
  const QString unsaved = folder.filePath(u"A.bas"_qs);  // listed, never written
  Client client;
  client.startResolving();
  client.open(unsaved, u"Attribute VB_Name = \"A\"\r\nSub Soma()\r\nTotal = Total + 1\r\nEnd Sub\r\n"_qs);
  QStringList found;
  for (const QJsonValue location :
       client.result(u"textDocument/references"_qs, document(unsaved, 2, 2)).toArray())
    found << u"%1:%2:%3"_qs.arg(QFileInfo(QUrl(location[u"uri"_qs].toString()).toLocalFile()).fileName())
                 .arg(location[u"range"_qs][u"start"_qs][u"line"_qs].toInt())
                 .arg(location[u"range"_qs][u"start"_qs][u"character"_qs].toInt());
  EXPECT_EQ(found, (QStringList{u"A.bas:2:0"_qs, u"A.bas:2:8"_qs, u"B.bas:2:0"_qs}));

  const QJsonObject offered =
      client.action(unsaved, 2, u"source.quimbel.number"_qs, u"Number lines (procedure Soma)"_qs);
  ASSERT_FALSE(offered.isEmpty());
  client.notify(u"textDocument/didChange"_qs, change(unsaved, 2, 1, 1, u"Sub Outra()\r\nEnd Sub\r\n"_qs));
  EXPECT_FALSE(
      client.result(u"codeAction/resolve"_qs, offered)[u"edit"_qs][u"changes"_qs].toObject().isEmpty());
  client.notify(u"textDocument/didChange"_qs, change(unsaved, 3, 3, 6, {}));  // Soma is gone
  const QJsonObject gone = client.request(u"codeAction/resolve"_qs, offered);
  EXPECT_EQ(errorCode(gone), lsp::kRequestFailed);
  EXPECT_EQ(gone[u"error"_qs][u"message"_qs],
            u"A.bas holds no procedure Soma any more; ask for the code actions again"_qs);
}

// Joined edits make the same change as one edit per line, and are few: neighbouring lines in one edit, at
// most kMostEdits, one edit when most lines change; a module the editor has not opened gets no edit that
// covers or carries anything but ASCII, unless that was already so for one line.
TEST(LanguageServer, JoinedEditsMakeTheSameChangeInFewEdits) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 400; ++trial) {
    const int lines = 1 + int(random() % 400);
    const int percent = int(random() % 101);  // how many lines change
    QStringList text;
    std::vector<lsp::TextEdit> edits;
    for (int line = 0; line < lines; ++line) {
      text << (random() % 8 == 0 ? u"  x = \"ação\""_qs : u"    y = 1"_qs);
      if (int(random() % 100) < percent) edits.push_back({{{line, 0}, {line, int(random() % 3)}}, u"10 "_qs});
    }
    const QString joinedText = text.join(u"\r\n"_qs);
    const auto isAscii = [](QStringView part) {
      return std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    const lsp::LineIndex index(joinedText);
    const QString expected = lsp::applyEdits(joinedText, edits);
    for (const bool asciiOnly : {false, true}) {
      const auto joined = lsp::joinEdits(joinedText, edits, asciiOnly);
      ASSERT_EQ(lsp::applyEdits(joinedText, joined), expected) << trial;
      for (const lsp::TextEdit& edit : joined) {
        const qsizetype from = index.offset(joinedText, edit.range.start);
        const QStringView covered =
            QStringView(joinedText).sliced(from, index.offset(joinedText, edit.range.end) - from);
        if (asciiOnly && edit.range.start.line != edit.range.end.line) {
          EXPECT_TRUE(isAscii(covered) && isAscii(edit.newText)) << trial;
        }
      }
      if (!asciiOnly || isAscii(joinedText)) {
        EXPECT_LE(joined.size(), lsp::kMostEdits) << trial;
        if (edits.size() * 2 > size_t(lines)) {
          EXPECT_LE(joined.size(), 1u) << trial;
        }
        for (size_t i = 1; i < joined.size(); ++i)
          EXPECT_GT(joined[i].range.start.line, joined[i - 1].range.end.line + 1) << trial;
      }
    }
  }
}

/// `text` with the edits applied, as an editor applies them.
QString applied(QString text, const QJsonArray& edits) {
  const lsp::LineIndex index(text);
  for (qsizetype i = edits.size(); i-- > 0;) {  // from the end, so that offsets stay valid
    const auto range = lsp::rangeFrom(edits[i][u"range"_qs]);
    const qsizetype from = index.offset(text, range->start);
    text.replace(from, index.offset(text, range->end) - from, edits[i][u"newText"_qs].toString());
  }
  return text;
}

// A module outside any project, formatted whole or in part and numbered by procedure or module; the file
// spelled another way (an escaped letter here; a drive letter's case and an escaped colon on Windows, where
// the Wine tests check those) is the same document, served and closed under that spelling.
TEST(LanguageServer, FormatsAndNumbersOnlyWhereAskedWhicheverWayTheFileIsSpelled) {
  QTemporaryDir folder;  // a module that no project lists
  const QString path = folder.filePath(u"Solto.bas"_qs);
  const QString text =
      u"Attribute VB_Name = \"Solto\"\r\nPublic Sub A()\r\nIf x Then\r\ny = 1\r\nEnd If\r\nEnd Sub\r\n"
      "Sub B()\r\nz = 2\r\nEnd Sub\r\n"_qs;
  Client client;
  client.start();
  client.open(path, text);
  QJsonObject params = document(path);
  params.insert(u"options"_qs, QJsonObject{{u"tabSize"_qs, 2}, {u"insertSpaces"_qs, true}});
  const QJsonArray all = client.result(u"textDocument/formatting"_qs, params).toArray();
  // Neighbouring lines' edits come as one.
  EXPECT_EQ(all.size(), 2);
  const QString indented =
      u"Attribute VB_Name = \"Solto\"\r\nPublic Sub A()\r\n  If x Then\r\n    y = 1\r\n"
      u"  End If\r\nEnd Sub\r\nSub B()\r\n  z = 2\r\nEnd Sub\r\n"_qs;
  EXPECT_EQ(applied(text, all), indented);
  params.insert(u"range"_qs, lsp::toJson(lsp::Range{{6, 0}, {8, 0}}));
  const QJsonArray some = client.result(u"textDocument/rangeFormatting"_qs, params).toArray();
  EXPECT_EQ(applied(text, some), QString(text).replace(u"z = 2"_qs, u"  z = 2"_qs));

  // No project to number: the procedure and the module.
  QJsonObject where = document(path);
  where.insert(u"range"_qs, params.value(u"range"_qs));
  where.insert(u"context"_qs, QJsonObject{{u"only"_qs, QJsonArray{u"source.quimbel.number"_qs}}});
  QStringList titles;
  for (const QJsonValue action : client.result(u"textDocument/codeAction"_qs, where).toArray())
    titles << action[u"title"_qs].toString();
  EXPECT_EQ(titles, QStringList({u"Number lines (procedure B)"_qs, u"Number lines (module Solto)"_qs}));

  const QString other = uri(path).replace(u"/Solto.bas"_qs, u"/%53olto.bas"_qs);
  ASSERT_NE(other, uri(path));
  const QJsonObject asOther{{u"textDocument"_qs, QJsonObject{{u"uri"_qs, other}}},
                            {u"options"_qs, params[u"options"_qs]}};
  EXPECT_EQ(client.result(u"textDocument/formatting"_qs, asOther).toArray(), all);
  client.notify(u"textDocument/didClose"_qs, {{u"textDocument"_qs, asOther[u"textDocument"_qs]}});
  EXPECT_EQ(errorCode(client.request(u"textDocument/formatting"_qs, asOther)), lsp::kInvalidParams);
}

// A module as the command-line tool reads it: one holding a letter Windows-1252 has not, or opened from a
// UTF-8 file, is its UTF-8 bytes, with the tool's warning; one in the code page is the code page's. The
// edits give what `quimbel indent` writes.
TEST(LanguageServer, ModulesAreReadAsTheCommandLineReadsThem) {
  QTemporaryDir folder;
  const QString code =
      u"Attribute VB_Name = \"M\"\r\nSub A()\r\nx = \"ação\"\r\n' %1\r\nz = \"ção\" & x\r\nEnd Sub\r\n"_qs;
  // The file's name, the text, what is on disk (utf-8, cp1252 or nothing) and whether a warning is due.
  const std::tuple<const char*, QString, const char*, bool> cases[] = {
      {"Wide.bas", code.arg(u"\u0100"_qs), "", true},
      {"Accents.bas", code.arg(u"é"_qs), "utf-8", true},
      {"Ansi.bas", code.arg(u"é"_qs), "cp1252", false}};
  Client client;
  client.start();
  for (const auto& [name, text, onDisk, warned] : cases) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    const QString toolFile = folder.filePath(u"tool-"_qs + QString::fromLatin1(name));
    const QByteArray bytes = qstrcmp(onDisk, "cp1252") == 0 ? host::encodeAnsi(text).value() : text.toUtf8();
    if (*onDisk) writeBytes(path, bytes);
    writeBytes(toolFile, bytes);
    client.open(path, text);
    const QJsonArray diagnostics = client.diagnostics(path);
    ASSERT_EQ(diagnostics.size(), warned ? 1 : 0) << name;
    if (warned) {
      EXPECT_EQ(diagnostics[0][u"severity"_qs], 2);
      EXPECT_EQ(diagnostics[0][u"range"_qs][u"start"_qs][u"line"_qs], 2);
      EXPECT_TRUE(diagnostics[0][u"message"_qs].toString().startsWith(u"this module is UTF-8"_qs));
    }
    // References count the editor's characters, however many bytes a letter takes.
    QStringList found;
    for (const QJsonValue location :
         client.result(u"textDocument/references"_qs, document(path, 2, 0)).toArray()) {
      const lsp::Range range = lsp::rangeFrom(location[u"range"_qs]).value_or(lsp::Range{});
      found << u"%1:%2-%3"_qs.arg(range.start.line).arg(range.start.character).arg(range.end.character);
    }
    EXPECT_EQ(found, (QStringList{u"2:0-1"_qs, u"4:12-13"_qs})) << name;
    QJsonObject params = document(path);
    params.insert(u"options"_qs, QJsonObject{{u"tabSize"_qs, 2}, {u"insertSpaces"_qs, true}});
    const QString formatted = applied(text, client.result(u"textDocument/formatting"_qs, params).toArray());
    EXPECT_EQ(runTool({u"indent"_qs, u"--spaces"_qs, u"2"_qs, toolFile}), 0);
    EXPECT_EQ(warned ? formatted.toUtf8() : host::encodeAnsi(formatted).value(), readBytes(toolFile)) << name;
  }
}

// The outline's reading of blocks: what balances, what does not, and what each shape declares.
TEST(LanguageServer, OutlineTellsWhichBlocksDoNotBalance) {
  // The code; its symbols (name:kind@column of the name), its imbalances (line:message start), both in
  // order; its folds (first-last line), by first line.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"Sub A()\nIf x Then y = 1 Else y = 2\nIf x Then ' block\nEnd If\nEnd Sub", "A:12@4", "", "0-3 2-2"},
      {"Sub A()\n10 If x Then\n20 End If\nFor i = 1 To 2\nFor j = 1 To 2\nNext j, i ' a, b\nEnd Sub",
       "A:12@4", "", "0-5 1-1 3-4 4-4"},
      {"Sub A()\nIf x And _\n  y Then\nEnd Sub", "A:12@4", "1:If is never closed", "0-2"},
      {"Sub A()\nFor i = 1 To 2: Next\nDo: x = 1\nIf a Then\nFor j = 1 To 2: i = i + 1\nnext: end if\n"
       "Loop: Debug.Print x\nEnd Sub",
       "A:12@4", "", "0-6 2-5 3-4 4-4"},
      {"Sub A()\nDo: x = 1\nEnd Sub", "A:12@4", "1:Do is never closed", "0-1"},
      {"Public Event Connect()\nPublic Function Run() As Variant: End Function\n' nota\nPublic Sub "
       "Connect()\nEnd Sub",
       "Connect:24@13 Run:12@16 Connect:12@11", "", "3-3"},
      {"Sub A()\nWith x\nEnd If\nEnd With\nEnd Sub", "A:12@4", "2:End If closes no block", "0-3 1-2"},
      {"#If W Then\nSub A(x As Long)\n#Else\nSub A(x As Integer)\n#End If\nx = 1\nEnd Sub", "A:12@4", "",
       "0-3 1-5"},
      {"Sub A()\nx = 1\nFunction B()\nEnd Function\n#If W Then", "A:12@4 B:12@9",
       "0:A has no End|4:#If is never closed", "0-0 2-2"},
      {"Private Type T\n  a As Long\nEnd Type\nPublic Const K = 1, L = 2\nDim D As Long\nProperty Get "
       "Pub()\nEnd Property",
       "T:23@13 K:14@13 L:14@20 D:13@4 Pub:7@13", "", "0-1 5-5"},
      {"Public Enum E\n  One\nSub A()\nEnd Sub", "A:12@4", "0:Enum is never closed", "2-2"},
  };
  for (const auto& [source, wantedSymbols, wantedImbalances, wantedFolds] : cases) {
    const QString code = QString::fromLatin1(source);
    const lsp::LineIndex index(code);
    const lsp::Outline outline = lsp::readOutline(lsp::splitLines(code, index), 0);
    QStringList symbols;
    for (const lsp::Symbol& symbol : outline.symbols)
      symbols << u"%1:%2@%3"_qs.arg(symbol.name).arg(int(symbol.kind)).arg(symbol.nameColumn);
    QStringList imbalances;
    for (const lsp::Imbalance& imbalance : outline.imbalances)
      imbalances << QString::number(imbalance.line) + u':' + imbalance.message;
    EXPECT_EQ(symbols.join(u' '), QLatin1StringView(wantedSymbols)) << source;
    const QStringList expected = QString::fromLatin1(wantedImbalances).split(u'|', Qt::SkipEmptyParts);
    ASSERT_EQ(imbalances.size(), expected.size()) << source << "\n" << imbalances.join(u'\n').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
      EXPECT_TRUE(imbalances[i].startsWith(expected[i])) << imbalances[i].toStdString();
    std::vector<std::pair<int, int>> folds;
    for (const lsp::Fold& fold : outline.folds)
      folds.emplace_back(fold.startLine, fold.endLine);
    std::sort(folds.begin(), folds.end());
    QStringList shown;
    for (const auto& [first, last] : folds)
      shown << u"%1-%2"_qs.arg(first).arg(last);
    EXPECT_EQ(shown.join(u' '), QLatin1StringView(wantedFolds)) << source;
  }
}

QJsonArray editsJsonArray(const std::vector<lsp::TextEdit>& edits) {
  return QJsonDocument::fromJson(lsp::editsJson(edits)).array();
}

// The second line of defence: a rewrite that would change more than a line's number and the blanks before
// its code is refused, naming the line, rather than sent.
TEST(LanguageServer, EditsChangeOnlyTheLeadOfLines) {
  // A line before and after, and whether the rewrite may send that.
  const std::tuple<const char*, const char*, bool> cases[] = {{"x = 1", "    x = 1", true},
                                                              {"\tx = 1", "10000 x = 1", true},
                                                              {"10 x = 1", "x = 1", true},
                                                              {"10: x = 1", "10:\t  x = 1", true},
                                                              {"  10:", "", true},
                                                              {"10 ' nota", "  ' nota", true},
                                                              {"x = 1  ", "  x = 1  ", true},
                                                              {"x = 1  ", "  x = 1", false},
                                                              {"x = 10", "x = 20", false},
                                                              {"x = 1", "1x = 1", false},
                                                              {"x = 1", "x  = 1", false},
                                                              {"Ol\xe1 = 1", "  Ola = 1", false},
                                                              {"10x = 1", "20x = 1", false},
                                                              {"x = 1 ' a", "x = 1 ' b", false},
                                                              {"Else", "10 Else:", false}};
  for (const auto& [oldLine, newLine, allowed] : cases) {
    SCOPED_TRACE(std::string(oldLine) + " -> " + newLine);
    const QString before = u"Sub A()\r\n"_qs + QString::fromLatin1(oldLine) + u"\r\nEnd Sub"_qs;
    const QString after = u"Sub A()\r\n"_qs + QString::fromLatin1(newLine) + u"\r\nEnd Sub"_qs;
    EXPECT_EQ(lsp::changesOnlyTheLead(QString::fromLatin1(oldLine), QString::fromLatin1(newLine)), allowed);
    const auto edits = lsp::lineEdits(before, after, u"M.bas"_qs);
    if (allowed) {
      ASSERT_TRUE(std::holds_alternative<std::vector<lsp::TextEdit>>(edits));
      EXPECT_EQ(applied(before, editsJsonArray(std::get<std::vector<lsp::TextEdit>>(edits))), after);
    } else {
      ASSERT_TRUE(std::holds_alternative<lsp::Failure>(edits));
      EXPECT_TRUE(std::get<lsp::Failure>(edits).message.startsWith(u"M.bas, line 2: "_qs));
    }
  }
  // Lines and line ends are never the rewrite's to change.
  for (const char* after : {"Sub A()\nx\r\nEnd Sub", "Sub A()\r\nx\r\n\r\nEnd Sub", "Sub A()\r\nx"})
    EXPECT_TRUE(std::holds_alternative<lsp::Failure>(
        lsp::lineEdits(u"Sub A()\r\nx\r\nEnd Sub"_qs, QString::fromLatin1(after), u"M.bas"_qs)));
}

// A project-wide action, its edits asked for when chosen: the modules the editor has not opened are read
// from their files, and the edits give the bytes `quimbel numindent` writes, whatever the modules'
// encoding: one of them is UTF-8 (as an editor that recognises UTF-8 reads it), with an accented line whose
// blanks change.
TEST(LanguageServer, ProjectActionsEditWhatTheCommandLineRewrites) {
  ExampleCopy editor;
  ExampleCopy tool;
  for (const ExampleCopy* copy : {&editor, &tool}) {
    const QString utf8 = copy->path(u"Loja/clsCliente.cls"_qs);
    QStringList lines = host::decodeAnsi(readBytes(utf8)).split(u"\r\n"_qs);
    ASSERT_TRUE(lines[124].contains(u"não é válido"_qs));
    lines[124] += u"  "_qs;
    lines[124].remove(0, 4);
    writeBytes(utf8, lines.join(u"\r\n"_qs).toUtf8());
  }
  Client client;
  client.startResolving();
  const QString path = editor.path(u"Loja/modPrincipal.bas"_qs);
  client.open(path, host::decodeAnsi(readBytes(path)));
  const QJsonObject chosen =
      client.action(path, 0, u"source.quimbel.numindent"_qs, u"Number and indent (project Loja)"_qs);
  ASSERT_FALSE(chosen.isEmpty());
  EXPECT_FALSE(chosen.contains(u"edit"_qs));
  const QJsonObject changes =
      client.result(u"codeAction/resolve"_qs, chosen)[u"edit"_qs][u"changes"_qs].toObject();
  const auto warnings = client.notifications(u"window/showMessage"_qs);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(
      warnings[0][u"message"_qs].toString().startsWith(editor.path(u"Loja/clsCliente.cls: warning: "_qs)));

  ASSERT_EQ(runTool({u"numindent"_qs, tool.path(u"Loja/Loja.vbp"_qs)}), 0);
  int changed = 0;
  for (const QString& name : QDir(editor.path(u"Loja"_qs)).entryList(QDir::Files)) {
    const QByteArray bytes = readBytes(editor.path(u"Loja/"_qs + name));
    const bool utf8 = name == u"clsCliente.cls"_qs;
    const QJsonArray edits = changes.value(uri(editor.path(u"Loja/"_qs + name))).toArray();
    changed += !edits.isEmpty();
    const QString text = applied(utf8 ? QString::fromUtf8(bytes) : host::decodeAnsi(bytes), edits);
    EXPECT_EQ(utf8 ? text.toUtf8() : host::encodeAnsi(text).value_or(QByteArray()),
              readBytes(tool.path(u"Loja/"_qs + name)))
        << name.toStdString();
  }
  EXPECT_GT(changed, 5);
}

// Moving through the example group's code and renaming in it: each answer checked against the code.
TEST(LanguageServer, NamesGoToTheirDeclarationsAndRenameWhereTheyMeanTheSame) {
  ExampleCopy copy;
  Client client;
  client.start();
  const QString persistence = copy.path(u"Loja/modPersistencia.bas"_qs);
  const QString principal = copy.path(u"Loja/modPrincipal.bas"_qs);
  const QString about = copy.path(u"Loja/frmSobre.frm"_qs);
  for (const QString& path : {persistence, principal, about})
    client.open(path, cp1252(path));
  const auto rename = [&](const QString& path, int line, int character, const QString& newName) {
    QJsonObject params = document(path, line, character);
    params.insert(u"newName"_qs, newName);
    return client.request(u"textDocument/rename"_qs, params);
  };
  // A procedure of another module, with its declaration and where it is declared.
  const QJsonArray definition =
      client.result(u"textDocument/definition"_qs, document(persistence, 78, 6)).toArray();
  ASSERT_EQ(definition.size(), 1);
  EXPECT_EQ(definition[0][u"uri"_qs], uri(principal));
  EXPECT_EQ(definition[0][u"range"_qs].toObject(), lsp::toJson(lsp::Range{{60, 11}, {60, 22}}));
  const QString hover =
      client.result(u"textDocument/hover"_qs, document(persistence, 78, 6))[u"contents"_qs][u"value"_qs]
          .toString();
  EXPECT_TRUE(hover.contains(u"Public Sub MostrarErro(ByVal Origem As String"_qs) &&
              hover.contains(u"*procedure* in module `modPrincipal`, project `Loja`"_qs))
      << hover.toStdString();
  // A local: its uses in its procedure only.
  const QJsonArray local =
      client.result(u"textDocument/documentHighlight"_qs, document(principal, 72, 12)).toArray();
  QList<int> lines;
  for (const QJsonValue highlight : local)
    lines << highlight[u"range"_qs][u"start"_qs][u"line"_qs].toInt();
  EXPECT_EQ(lines, (QList<int>{61, 63, 66, 66, 72}));

  // A control with its event procedure's name, renamed on its Begin line. (A Public variable renamed in
  // every module that uses it is Neovim's test below.)
  const QJsonArray controlEdits =
      rename(about, 33, 28, u"cmdFechar"_qs)[u"result"_qs][u"changes"_qs][uri(about)].toArray();
  ASSERT_EQ(controlEdits.size(), 2);
  EXPECT_EQ(controlEdits[0][u"range"_qs].toObject(), lsp::toJson(lsp::Range{{33, 26}, {33, 31}}));
  EXPECT_EQ(controlEdits[1][u"range"_qs].toObject(), lsp::toJson(lsp::Range{{140, 12}, {140, 17}}));

  // What no rename may do, each refused with why.
  const std::pair<const char16_t*, const char16_t*> refused[] = {
      {u"Dim", u"keyword"}, {u"2x", u"does not take"}, {u"gClientes", u"declared already"}};
  for (const auto& [newName, why] : refused) {
    const QJsonObject answer = rename(principal, 18, 8, QString::fromUtf16(newName));
    EXPECT_TRUE(answer[u"error"_qs][u"message"_qs].toString().contains(QString::fromUtf16(why)))
        << QJsonDocument(answer).toJson().toStdString();
  }
  EXPECT_EQ(errorCode(client.request(u"textDocument/prepareRename"_qs, document(principal, 61, 4))),
            lsp::kRequestFailed);  // "Dim"
}

// Where the style sets letter case, formatting sets it as `quimbel indent` does, the project's names
// included; the check before any answer lets only the lead and letter case change.
TEST(LanguageServer, FormattingSetsLetterCaseWhereTheStyleSaysSo) {
  ExampleCopy copy;
  writeBytes(copy.path(u".editorconfig"_qs), "root = true\n[*]\nquimbel_case = true\nindent_style = tab\n");
  const QString path = copy.path(u"Loja/modPersistencia.bas"_qs);
  const QString text = cp1252(path)
                           .replace(u"gPastaDados"_qs, u"GPASTADADOS"_qs)
                           .replace(u"End If"_qs, u"end if"_qs)
                           .replace(u"MostrarErro"_qs, u"mostrarerro"_qs);
  writeBytes(path, host::encodeAnsi(text).value());
  Client client;
  client.start();
  client.open(path, text);
  const QString formatted =
      applied(text, client.result(u"textDocument/formatting"_qs, document(path)).toArray());
  EXPECT_FALSE(formatted.contains(u"GPASTADADOS"_qs) || formatted.contains(u"end if"_qs) ||
               formatted.contains(u"mostrarerro"_qs));
  ASSERT_EQ(runTool({u"indent"_qs, copy.path(u"Loja/Loja.vbp"_qs)}), 0);
  EXPECT_EQ(host::encodeAnsi(formatted).value(), readBytes(path));
  EXPECT_TRUE(lsp::changesOnlyTheLeadAndLetterCase(u"  end if ' x", u"\tEnd If ' x"));
  EXPECT_FALSE(lsp::changesOnlyTheLeadAndLetterCase(u"end if ' x", u"End If ' X "));
}

// Headless Neovim with a home of its own; its scripts read from the environment which tool to start as the
// server and which module to open.
struct Neovim {
  const QString nvim = QStandardPaths::findExecutable(u"nvim"_qs);
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

  explicit Neovim(const QString& module) {
    environment.insert(u"QUIMBEL_CONFIG_DIR"_qs, home.filePath(u"config"_qs));
    environment.insert(u"HOME"_qs, home.path());
    environment.insert(u"XDG_STATE_HOME"_qs, home.filePath(u"state"_qs));
    environment.insert(u"QUIMBEL"_qs, QStringLiteral(QUIMBEL_BINARY));
    environment.insert(u"QUIMBEL_MODULE"_qs, module);
  }
  /// Runs `executable` (Neovim or the tool) in this environment.
  test::ProgramRun run(const QString& executable, const QStringList& arguments) const {
    return test::runProgram(executable, arguments, {{}, {}, environment});
  }
  /// Runs one of tests/lsp's scripts.
  test::ProgramRun script(const char* name) const {
    return run(nvim, {u"--headless"_qs, u"--clean"_qs, u"-n"_qs, u"-i"_qs, u"NONE"_qs, u"-c"_qs,
                      u"luafile " QUIMBEL_SOURCE_DIR "/tests/lsp/"_qs + QLatin1StringView(name)});
  }
};

// Neovim formats a module and numbers it through the server and writes it: the bytes are those the
// command-line tool writes (its .editorconfig winning over the editor's tabs).
TEST(LanguageServer, NeovimWritesWhatTheCommandLineWrites) {
  ExampleCopy editor;
  ExampleCopy tool;
  for (const ExampleCopy* copy : {&editor, &tool})
    writeBytes(copy->path(u".editorconfig"_qs), "root = true\n[*]\nindent_style = space\nindent_size = 3\n");
  const QString module = u"Loja/modPrincipal.bas"_qs;
  const QByteArray original = readBytes(editor.path(module));
  Neovim neovim(editor.path(module));
  ASSERT_FALSE(neovim.nvim.isEmpty()) << "nvim is missing: scripts/install-deps.sh installs Debian's neovim";
  neovim.environment.insert(u"QUIMBEL_LINE"_qs, u"30"_qs);
  neovim.environment.insert(u"QUIMBEL_ACTION"_qs, u"Number lines (module modPrincipal)"_qs);
  const auto succeeds = [](const test::ProgramRun& run) { EXPECT_EQ(run.code, 0) << run.err.toStdString(); };
  succeeds(neovim.script("nvim_client.lua"));
  for (const char* command : {"indent", "number"})
    succeeds(neovim.run(QStringLiteral(QUIMBEL_BINARY), {QString::fromLatin1(command), u"--module"_qs,
                                                         u"modPrincipal"_qs, tool.groupFile()}));

  const QByteArray written = readBytes(editor.path(module));
  EXPECT_NE(written, original);
  EXPECT_EQ(written, readBytes(tool.path(module)));
  EXPECT_EQ(editor.snapshot().size(), tool.snapshot().size());  // no other file written or left behind
}

// Neovim goes to definitions, hovers and renames on a project whose names shadow and qualify each other:
// the rename changes exactly the uses that mean the renamed name, in every module.
TEST(LanguageServer, NeovimGoesToDefinitionsAndRenamesWhatMeansTheSame) {
  QTemporaryDir folder;
  Neovim neovim(folder.filePath(u"modA.bas"_qs));
  ASSERT_FALSE(neovim.nvim.isEmpty()) << "nvim is missing: scripts/install-deps.sh installs Debian's neovim";
  const QMap<QString, QString> files = {
      {u"P.vbp"_qs, u"Type=Exe\nModule=modA; modA.bas\nClass=clsB; clsB.cls\nForm=frmC.frm\nName=\"P\"\n"_qs},
      {u"modA.bas"_qs,
       u"Attribute VB_Name = \"modA\"\nOption Explicit\nPublic Total As Long\n' Soma dois valores.\n"
       "Public Function Soma(ByVal a As Long, ByVal b As Long) As Long\n    Dim Total As Long\n"
       "    Total = a + b\n    Soma = Total\nEnd Function\nPublic Sub Usa()\n    Total = Soma(1, 2)\n"
       "    modA.Total = modA.Total + 1\nEnd Sub\n"_qs},
      {u"clsB.cls"_qs,
       u"VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nEND\nAttribute VB_Name = \"clsB\"\n"
       "Private mNome As String\nPublic Property Get Nome() As String\n    Nome = mNome\nEnd Property\n"
       "Public Property Let Nome(ByVal v As String)\n    mNome = v\nEnd Property\nPublic Sub Teste()\n"
       "    Total = 3\n    Me.Nome = \"x\"\nEnd Sub\n"_qs},
      {u"frmC.frm"_qs,
       u"VERSION 5.00\nBegin VB.Form frmC\n   Caption = \"C\"\n   Begin VB.CommandButton Command1\n"
       "      Caption = \"OK\"\n   End\nEnd\nAttribute VB_Name = \"frmC\"\nPrivate Sub Command1_Click()\n"
       "    Command1.Caption = \"ok\"\n    Total = 1\nEnd Sub\n"_qs},
  };
  for (auto file = files.cbegin(); file != files.cend(); ++file)
    writeBytes(folder.filePath(file.key()), file.value().toLatin1());
  neovim.environment.insert(u"QUIMBEL_ANSWERS"_qs, folder.filePath(u"answers.json"_qs));
  neovim.environment.insert(u"QUIMBEL_REQUESTS"_qs,
                            uR"([
      {"method": "textDocument/definition", "line": 10, "character": 4},
      {"method": "textDocument/definition", "line": 6, "character": 4},
      {"method": "textDocument/hover", "line": 10, "character": 12},
      {"method": "textDocument/rename", "line": 2, "character": 8, "newName": "Contador"}])"_qs);
  const test::ProgramRun run = neovim.script("nvim_names.lua");
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QJsonArray answers = QJsonDocument::fromJson(readBytes(folder.filePath(u"answers.json"_qs))).array();
  ASSERT_EQ(answers.size(), 4);
  EXPECT_EQ(answers[0][u"result"_qs][0][u"range"_qs].toObject(), lsp::toJson(lsp::Range{{2, 7}, {2, 12}}));
  EXPECT_EQ(answers[1][u"result"_qs][0][u"range"_qs].toObject(), lsp::toJson(lsp::Range{{5, 8}, {5, 13}}));
  EXPECT_TRUE(
      answers[2][u"result"_qs][u"contents"_qs][u"value"_qs].toString().contains(u"Soma dois valores."_qs));
  // Only the uses of the Public Total: not the local that hides it in Soma.
  QMap<QString, QString> renamed = files;
  renamed[u"modA.bas"_qs].replace(u"Public Total"_qs, u"Public Contador"_qs);
  renamed[u"modA.bas"_qs].replace(u"    Total = Soma"_qs, u"    Contador = Soma"_qs);
  renamed[u"modA.bas"_qs].replace(u"modA.Total"_qs, u"modA.Contador"_qs);
  renamed[u"clsB.cls"_qs].replace(u"Total = 3"_qs, u"Contador = 3"_qs);
  renamed[u"frmC.frm"_qs].replace(u"Total = 1"_qs, u"Contador = 1"_qs);
  for (auto file = renamed.cbegin(); file != renamed.cend(); ++file)
    EXPECT_EQ(QString::fromLatin1(readBytes(folder.filePath(file.key()))), file.value())
        << file.key().toStdString();
}

}  // namespace
