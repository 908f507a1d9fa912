// SPDX-License-Identifier: MIT
// quimbel filter: git's clean and smudge filter, one file at a time or as git's long-running filter
// process. Whatever a file holds, git gets an answer: a file that cannot be rewritten (not text, code
// numbering would push past the IDE's line length, an .editorconfig that cannot be read) goes through as
// it came and is named on standard error, so that a checkout or an add never stops half way. Only a
// broken conversation with git fails.
#include "cli.h"
#include "pktline.h"

#include <QFile>

#include <exception>

#include <unistd.h>

namespace cli {
namespace {

/// clean: what git stores, without numbers; smudge: what the working tree gets, numbered.
struct Filters {
  ModuleTransformer clean{TransformOptions(), TransformKind::Unnumber};
  ModuleTransformer smudge{TransformOptions(), TransformKind::Number};
};

/// The bytes git gets for the file `name`: rewritten, or as they came, with what kept them so named.
QByteArray filtered(const ModuleTransformer& transformer, bool clean, const QString& name,
                    const QByteArray& bytes) {
  RewrittenModule module;
  try {
    module = transformer.rewrite(name, bytes);
  } catch (const std::exception& error) {
    // Whatever went wrong with this file, git still gets it.
    module = {kInputError, {QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(error.what()))}};
  }
  // No warning for a module in UTF-8: its bytes go through the ANSI code page unchanged, and git would
  // repeat the warning on every status and diff that cleans the file.
  if (module.code == kSuccess) return module.bytes;
  for (const QString& message : module.messages)
    printError(message);
  printError(clean ? QStringLiteral("%1: goes into the repository as it is").arg(name)
                   : QStringLiteral("%1: checked out as the repository holds it").arg(name));
  return bytes;
}

int filterOnce(const FilterOptions& options) {
  const QString name = options.name.isEmpty() ? QStringLiteral("stdin.bas") : options.name;
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly)) {
    printError(QStringLiteral("cannot read standard input"));
    return kInputError;
  }
  const QByteArray bytes = in.readAll();
  const bool clean = options.mode == QLatin1StringView("clean");
  const TransformKind kind = clean ? TransformKind::Unnumber : TransformKind::Number;
  printBytes(filtered(ModuleTransformer(TransformOptions(), kind), clean, name, bytes));
  return kSuccess;
}

/// The lines of a list of text packets up to its flush packet, each without its line feed.
struct List {
  QByteArrayList lines;
  /// The input ended before the list began.
  bool ended = false;

  /// The value of `key=` in the list, if it is there.
  std::optional<QByteArray> value(QByteArrayView key) const {
    for (const QByteArray& line : lines)
      if (line.size() > key.size() && line.startsWith(key) && line[key.size()] == '=')
        return line.sliced(key.size() + 1);
    return std::nullopt;
  }
};

/// git's long-running filter process: the handshake, then one request after the other until git closes
/// standard input. Each answer is complete before the next request is read (no `delay`).
class FilterProcess {
 public:
  int run() {
    if (const auto failed = handshake()) return fail(*failed);
    for (;;) {
      auto request = readList();
      if (const auto* error = std::get_if<QString>(&request)) return fail(*error);
      const List& keys = std::get<List>(request);
      if (keys.ended) return kSuccess;
      if (const auto failed = answer(keys)) return fail(*failed);
    }
  }

 private:
  int fail(const QString& why) {
    printError(QStringLiteral("git filter process: %1").arg(why));
    return m_outputFailed ? kOutputError : kInputError;
  }

  std::variant<List, QString> readList() {
    List list;
    for (;;) {
      auto read = m_in.read();
      if (auto* error = std::get_if<QString>(&read)) return *error;
      pktline::Packet& packet = std::get<pktline::Packet>(read);
      switch (packet.kind) {
        case pktline::Packet::Kind::Flush:
          return list;
        case pktline::Packet::Kind::End:
          if (!list.lines.isEmpty()) return QStringLiteral("the input ended inside a list");
          list.ended = true;
          return list;
        case pktline::Packet::Kind::Data:
          if (packet.data.endsWith('\n')) packet.data.chop(1);
          list.lines << std::move(packet.data);
          break;
      }
    }
  }

  std::optional<QString> send() {
    auto failed = m_out.send();
    if (failed) m_outputFailed = true;
    return failed;
  }

  std::optional<QString> handshake() {
    auto welcome = readList();
    if (const auto* error = std::get_if<QString>(&welcome)) return *error;
    const QByteArrayList& hello = std::get<List>(welcome).lines;
    if (hello.value(0) != "git-filter-client")
      return QStringLiteral("git did not begin with git-filter-client: is this filter.<driver>.process?");
    if (!hello.contains("version=2")) return QStringLiteral("git does not offer version 2 of the protocol");
    m_out.text("git-filter-server");
    m_out.text("version=2");
    m_out.flush();
    if (auto failed = send()) return failed;

    auto offered = readList();
    if (const auto* error = std::get_if<QString>(&offered)) return *error;
    const List& capabilities = std::get<List>(offered);
    if (capabilities.ended) return QStringLiteral("the input ended before the capabilities");
    // delay is never taken: each answer comes before the next request, which keeps the filter simple.
    for (const char* capability : {"capability=clean", "capability=smudge"})
      if (capabilities.lines.contains(capability)) m_out.text(capability);
    m_out.flush();
    return send();
  }

  std::optional<QString> answer(const List& keys) {
    const auto command = keys.value("command");
    const auto pathname = keys.value("pathname");
    if (!command || (*command != "clean" && *command != "smudge"))
      return QStringLiteral("git asked for '%1', which this filter did not offer")
          .arg(QString::fromUtf8(command.value_or(keys.lines.value(0))));
    if (!pathname || pathname->isEmpty()) return QStringLiteral("a request without a pathname");
    QByteArray content;
    for (;;) {
      auto read = m_in.read();
      if (auto* error = std::get_if<QString>(&read)) return *error;
      const pktline::Packet& packet = std::get<pktline::Packet>(read);
      if (packet.kind == pktline::Packet::Kind::Flush) break;
      if (packet.kind == pktline::Packet::Kind::End)
        return QStringLiteral("the input ended inside the content of %1").arg(QFile::decodeName(*pathname));
      content += packet.data;
    }
    const bool clean = *command == "clean";
    const QByteArray result =
        filtered(clean ? m_filters.clean : m_filters.smudge, clean, QFile::decodeName(*pathname), content);
    m_out.text("status=success");
    m_out.flush();
    m_out.data(result);
    m_out.flush();
    m_out.flush();  // the status stays success
    return send();
  }

  pktline::Reader m_in{STDIN_FILENO};
  pktline::Writer m_out{STDOUT_FILENO};
  Filters m_filters;
  bool m_outputFailed = false;
};

}  // namespace

int runFilter(const FilterOptions& options) {
  useEncoding(options.input);
  if (options.mode != QLatin1StringView("process")) return filterOnce(options);
  if (!options.name.isEmpty()) {
    printError(QStringLiteral("filter process takes no --stdin-filename: git names each file it sends"));
    return kUsageError;
  }
  return FilterProcess().run();
}

}  // namespace cli
