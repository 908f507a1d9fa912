// SPDX-License-Identifier: MIT
// The language server as an editor meets it, messages in and framed answers out, on generated code:
// formatting a module of 100,000 code lines (target: under 200 ms, the editor asking for 7 spaces so that
// nearly every line changes), and the workspace's symbols of a group of 1,000,000 code lines in 4 projects
// (target: under 1 s, with every module read from disk: a server that has just started), and again with
// up to 592 of its modules open; a keystroke in a module of 200,000 lines; and the framing
// of input that is no message at all (32 MB without a header end, fed as reads of standard input bring it:
// target under 100 ms, the cost growing with the bytes and not with their square).
#include "generator.h"
#include "lsp/server.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

/// A server whose answers are framed as on the wire, and counted.
struct Session {
  Session() : server([this](const QByteArray& body) { bytes += lsp::frame(body).size(); }, u"bench"_qs) {
    send(u"initialize"_qs, {{u"capabilities"_qs, QJsonObject()}});
  }
  void send(const QString& method, const QJsonObject& params, bool request = true) {
    QJsonObject message{{u"jsonrpc"_qs, u"2.0"_qs}, {u"method"_qs, method}, {u"params"_qs, params}};
    if (request) message.insert(u"id"_qs, ++id);
    server.handle(QJsonDocument(message).toJson(QJsonDocument::Compact));
  }
  void open(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    send(u"textDocument/didOpen"_qs,
         {{u"textDocument"_qs, QJsonObject{{u"uri"_qs, lsp::uriOfPath(path)},
                                           {u"languageId"_qs, u"vb"_qs},
                                           {u"version"_qs, 1},
                                           {u"text"_qs, QString::fromLatin1(file.readAll())}}}},
         false);
  }
  lsp::Server server;
  qint64 bytes = 0;
  int id = 0;
};

QString firstModule(const QString& project) {
  QDirIterator modules(QFileInfo(project).absolutePath(), {u"*.bas"_qs});
  return modules.hasNext() ? modules.next() : QString();
}

/// Times `work` from the request to the answer; `then` runs untimed after it (what the server does once
/// it is idle again).
/// The processor time this thread has used, in milliseconds: what the work costs on a busy machine too.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <class Work, class Then>
void timed(benchmark::State& state, double targetMs, Work&& work, Then&& then) {
  double worstMs = 0;
  double worstCpuMs = 0;
  for (auto _ : state) {
    const double cpu = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    worstCpuMs = std::max(worstCpuMs, threadCpuMs() - cpu);
    state.PauseTiming();
    then();
    state.ResumeTiming();
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(end - start).count());
  }
  state.counters["worst_ms"] = worstMs;
  state.counters["worst_cpu_ms"] = worstCpuMs;
  state.counters["target_ms"] = targetMs;
  if (worstMs >= targetMs) {
    std::fprintf(stderr, "worst %.1f ms (processor %.1f ms)\n", worstMs, worstCpuMs);
    state.SkipWithError("missed its target");
  }
}

void BM_FormatModule100k(benchmark::State& state) {
  const gen::TemporaryGroup corpus({100'000, 1, 1, 7});
  const QString module = firstModule(corpus.projectFile());
  Session session;
  session.open(module);
  const QJsonObject params{{u"textDocument"_qs, QJsonObject{{u"uri"_qs, lsp::uriOfPath(module)}}},
                           {u"options"_qs, QJsonObject{{u"tabSize"_qs, 7}, {u"insertSpaces"_qs, true}}}};
  timed(
      state, 200,
      [&] {
        session.bytes = 0;
        session.send(u"textDocument/formatting"_qs, params);
      },
      [&] { session.server.idle(); });
  state.counters["answer_bytes"] = double(session.bytes);
}
BENCHMARK(BM_FormatModule100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A keystroke in a module of 200,000 code lines, from the message to the server being ready for the next
// one (target: under 10 ms): the edit applied where it falls, the diagnostics left for when typing pauses.
void BM_TypeInModule200k(benchmark::State& state) {
  const gen::TemporaryGroup corpus({200'000, 1, 1, 7});
  const QString module = firstModule(corpus.projectFile());
  Session session;
  session.open(module);
  int version = 1;
  const QJsonObject at{{u"line"_qs, 100'000}, {u"character"_qs, 0}};
  timed(
      state, 10,
      [&] {
        session.send(u"textDocument/didChange"_qs,
                     {{u"textDocument"_qs,
                       QJsonObject{{u"uri"_qs, lsp::uriOfPath(module)}, {u"version"_qs, ++version}}},
                      {u"contentChanges"_qs,
                       QJsonArray{QJsonObject{{u"range"_qs, QJsonObject{{u"start"_qs, at}, {u"end"_qs, at}}},
                                              {u"text"_qs, u" "_qs}}}}},
                     false);
      },
      [] {});
}
BENCHMARK(BM_TypeInModule200k)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WorkspaceSymbols1M(benchmark::State& state) {
  const gen::TemporaryGroup corpus({1'000'000, 200, 4, 7});
  const QString module = firstModule(corpus.projectFile());
  timed(
      state, 1000,
      [&] {
        Session session;  // nothing read yet
        session.open(module);
        session.send(u"workspace/symbol"_qs, {{u"query"_qs, u"Calcular"_qs}});
        state.counters["answer_bytes"] = double(session.bytes);
      },
      [] {});
  state.counters["lines"] = double(corpus.group().codeLines);
}
BENCHMARK(BM_WorkspaceSymbols1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The workspace's symbols with many of the group's modules open in the editor (target: under 300 ms for
// the request, the modules read from disk once before): the open documents must not each cost a look at
// the disk. Also counted: the didOpen messages before it.
void BM_WorkspaceSymbolsOpen(benchmark::State& state) {
  const gen::TemporaryGroup corpus({240'000, 600, 4, 7});
  QStringList modules;
  for (const QString& project : corpus.group().projectFiles)
    for (QDirIterator it(QFileInfo(project).absolutePath(), {u"*.bas"_qs, u"*.cls"_qs, u"*.frm"_qs});
         it.hasNext();)
      modules << it.next();
  modules.sort();
  modules = modules.mid(0, int(state.range(0)));
  Session session;
  const auto opening = std::chrono::steady_clock::now();
  for (const QString& module : modules)
    session.open(module);
  session.send(u"workspace/symbol"_qs, {{u"query"_qs, u"Calcular"_qs}});  // every module read once
  state.counters["open_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opening).count();
  timed(
      state, 300,
      [&] {
        session.send(u"workspace/symbol"_qs, {{u"query"_qs, u"Calcular"_qs}});
      },
      [] {});
  state.counters["open"] = double(modules.size());
}
BENCHMARK(BM_WorkspaceSymbolsOpen)->Arg(50)->Arg(592)->Unit(benchmark::kMillisecond)->Iterations(3);

// Garbage that never ends a header, then one request: the reader must skip the garbage as it comes, never
// scanning what it has skipped again, and still frame the request.
void BM_FramingGarbage(benchmark::State& state) {
  const qsizetype size = state.range(0) << 20;
  const QByteArray chunk(65536, 'x');
  const QByteArray request = lsp::frame(R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})");
  bool framed = true;
  timed(
      state, 100,
      [&] {
        lsp::MessageReader reader;
        QString error;
        int bodies = 0;
        int errors = 0;
        for (qsizetype fed = 0; fed < size; fed += chunk.size()) {
          reader.feed(chunk);
          while (true) {
            const auto body = reader.next(&error);
            errors += !error.isEmpty();
            if (!body && error.isEmpty()) break;
          }
        }
        reader.feed(request);
        while (reader.next(&error))
          ++bodies;
        framed = framed && bodies == 1 && errors == 1;
      },
      [] {});
  state.SetBytesProcessed(state.iterations() * size);
  if (!framed) state.SkipWithError("the request after the garbage was not framed");
}
BENCHMARK(BM_FramingGarbage)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The settings' defaults, not the user's: the editor's options decide the indentation.
  QTemporaryDir config;
  qputenv("QUIMBEL_CONFIG_DIR", config.path().toLocal8Bit());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
