// SPDX-License-Identifier: MIT
// quimbel filter: git's clean and smudge filter, one file at a time or as git's long-running filter
// process. Whatever a file holds, git gets an answer: a file that cannot be rewritten (not text, code
// numbering would push past the IDE's line length, an .editorconfig that cannot be read) goes through as
// it came and is named on standard error, so that a checkout or an add never stops half way. Only a
// broken conversation with git fails.
#include "cli.h"
#include "fileio/paths.h"
#include "pktline.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <unistd.h>

namespace cli {
namespace {

/// clean: what git stores, without numbers; smudge: what the working tree gets, numbered.
struct Filters {
  explicit Filters(host::SourceEncoding encoding)
      : clean(options(encoding), TransformKind::Unnumber), smudge(options(encoding), TransformKind::Number) {}

  ModuleTransformer clean;
  ModuleTransformer smudge;

 private:
  static TransformOptions options(host::SourceEncoding encoding) {
    TransformOptions options;
    options.input.encoding = encoding;
    return options;
  }
};

RewrittenModule rewritten(const ModuleTransformer& transformer, const QString& name,
                          const QByteArray& bytes) {
  try {
    return transformer.rewrite(name, bytes);
  } catch (const std::exception& error) {
    // Whatever went wrong with this file, git still gets it.
    return {kInputError, {QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(error.what()))}};
  }
}

/// The bytes git gets for the file `name`: rewritten, or as they came, with what kept them so named.
QByteArray filtered(const Filters& filters, bool clean, const QString& name, const QByteArray& bytes) {
  QByteArray input = bytes;
  if (clean) {
    // Numbered first, as a checkout will: numbering empties a line that holds only a number, which removing
    // numbers keeps, and git would see the checkout as a change.
    const RewrittenModule numbered = rewritten(filters.smudge, name, bytes);
    if (numbered.code == kSuccess) input = numbered.bytes;
  }
  const RewrittenModule module = rewritten(clean ? filters.clean : filters.smudge, name, input);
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
  printBytes(
      filtered(Filters(options.input.encoding), options.mode == QLatin1StringView("clean"), name, bytes));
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

/// The files a checkout lets wait, rewritten side by side on every core while git goes on writing the
/// others; each is handed back when git asks which are ready.
class DelayedFiles {
 public:
  explicit DelayedFiles(const Filters& filters) : m_filters(filters) {}
  ~DelayedFiles() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
      worker.join();
  }

  void add(QByteArray pathname, QByteArray content) {
    {
      const std::lock_guard lock(m_mutex);
      m_waiting.push_back({std::move(pathname), std::move(content)});
      ++m_unlisted;
      if (m_workers.size() < std::max(1u, std::thread::hardware_concurrency()))
        m_workers.emplace_back([this] { work(); });
    }
    m_changed.notify_all();
  }

  /// The files done and not listed yet: at least one while any is waiting, none once all were listed.
  QByteArrayList ready() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_done.empty() || m_unlisted == 0; });
    QByteArrayList names;
    for (auto& [name, bytes] : m_done) {
      names << name;
      m_listed.emplace(name, std::move(bytes));
    }
    m_unlisted -= names.size();
    m_done.clear();
    return names;
  }

  /// The rewritten file once it was listed, taken out.
  std::optional<QByteArray> take(const QByteArray& pathname) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_listed.find(pathname);
    if (found == m_listed.end()) return std::nullopt;
    QByteArray bytes = std::move(found->second);
    m_listed.erase(found);
    return bytes;
  }

 private:
  void work() {
    for (;;) {
      std::pair<QByteArray, QByteArray> file;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty()) return;
        file = std::move(m_waiting.front());
        m_waiting.pop_front();
      }
      QByteArray bytes = filtered(m_filters, false, fileio::decodePath(file.first), file.second);
      {
        const std::lock_guard lock(m_mutex);
        m_done.emplace_back(std::move(file.first), std::move(bytes));
      }
      m_changed.notify_all();
    }
  }

  const Filters& m_filters;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::pair<QByteArray, QByteArray>> m_waiting;  // pathname, content
  std::vector<std::pair<QByteArray, QByteArray>> m_done;    // pathname, rewritten
  std::unordered_map<QByteArray, QByteArray> m_listed;
  qsizetype m_unlisted = 0;  // given and not yet listed as ready
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};

/// git's long-running filter process: the handshake, then one request after the other until git closes
/// standard input. Where git lets a file wait (a checkout with `delay`), it is rewritten beside the others
/// and handed back when git asks; any other request is answered before the next is read.
class FilterProcess {
 public:
  explicit FilterProcess(host::SourceEncoding encoding) : m_filters(encoding) {}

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
    for (const char* capability : {"capability=clean", "capability=smudge", "capability=delay"})
      if (capabilities.lines.contains(capability)) m_out.text(capability);
    m_out.flush();
    return send();
  }

  std::optional<QString> answer(const List& keys) {
    const auto command = keys.value("command");
    const auto pathname = keys.value("pathname");
    if (command == "list_available_blobs") {
      for (const QByteArray& name : m_delayed.ready())
        m_out.text("pathname=" + name);
      m_out.flush();
      m_out.text("status=success");
      m_out.flush();
      return send();
    }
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
        return QStringLiteral("the input ended inside the content of %1").arg(fileio::decodePath(*pathname));
      content += packet.data;
    }
    const bool clean = *command == "clean";
    if (!clean && keys.value("can-delay") == "1") {
      m_delayed.add(*pathname, std::move(content));
      m_out.text("status=delayed");
      m_out.flush();
      return send();
    }
    // A file that waited comes back by name, without its content.
    std::optional<QByteArray> result = clean ? std::nullopt : m_delayed.take(*pathname);
    if (!result) result = filtered(m_filters, clean, fileio::decodePath(*pathname), content);
    m_out.text("status=success");
    m_out.flush();
    m_out.data(*result);
    m_out.flush();
    m_out.flush();  // the status stays success
    return send();
  }

  pktline::Reader m_in{STDIN_FILENO};
  pktline::Writer m_out{STDOUT_FILENO};
  Filters m_filters;
  DelayedFiles m_delayed{m_filters};
  bool m_outputFailed = false;
};

}  // namespace

int runFilter(const FilterOptions& options) {
  if (options.mode != QLatin1StringView("process")) return filterOnce(options);
  if (!options.name.isEmpty()) {
    printError(QStringLiteral("filter process takes no --stdin-filename: git names each file it sends"));
    return kUsageError;
  }
  return FilterProcess(options.input.encoding).run();
}

}  // namespace cli
