// SPDX-License-Identifier: MIT
// The desktop IDE on a module of 100,000 code lines, on the offscreen platform. Targets (a benchmark that
// misses its target ends with an error):
// - opening the module's code window (from the command to the first paint of the editor) takes < 500 ms;
// - a keystroke in that window has updated the module when the key press returns: < 5 ms (for 99 keys
//   of 100 at the start, middle and end of the module, typing a character and pressing Enter);
// - while a 100 ms timer of the model runs (the add-in's, when the add-in is built, else one that does the
//   add-in's sampling), keys typed into the editor are handled within 50 ms of being sent;
// - while a walk rewrites every line of the module and yields on each line, as the add-in's numbering
//   does, keys are still handled within 100 ms;
// - the add-in's extended find over a generated group of 1,000,000 lines shows its first rows within
//   100 ms of the click, and keys typed into a code window meanwhile are handled within 50 ms.
#include "codebinding.h"
#include "codeeditor.h"
#include "codewindow.h"
#include "find/dialogs/frmfind.h"
#include "find/findresults.h"
#include "generator.h"
#include "host/model/addins.h"
#include "host/model/vbe.h"
#include "idecommands.h"
#include "mainwindow.h"
#include "qtplatform.h"
#include "windowmanager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kOpenTargetMs = 500;
constexpr double kKeystrokeTargetMs = 5;
constexpr double kTimerLatencyTargetMs = 50;
constexpr double kWalkLatencyTargetMs = 100;
constexpr double kFirstRowsTargetMs = 100;
constexpr double kFindLatencyTargetMs = 50;

/// Generated once for the whole run.
const gen::TemporaryGroup& corpus() {
  static const gen::TemporaryGroup instance({100'000, 1, 1, 11});
  return instance;
}

/// The IDE with its window, the generated project (or another file) open.
struct Ide {
  explicit Ide(const QString& file = corpus().projectFile()) {
    auto ownedUi = std::make_unique<desktop::QtUserInterface>();
    ui = ownedUi.get();
    host::IdeOptions options;
    options.ui = std::move(ownedUi);
    options.loop = std::make_unique<desktop::QtEventLoop>();
    vbe = host::VbeImpl::create(std::move(options));
    desktop::MainWindowOptions windowOptions;
    windowOptions.fitToScreen = false;
    window = std::make_unique<desktop::MainWindow>(vbe, *ui, windowOptions);
    window->show();
    vbe->open(file);
    QCoreApplication::processEvents();
  }
  ~Ide() {
    window->closeWithoutPrompt();
    window.reset();
  }
  std::shared_ptr<host::ComponentImpl> module() const {
    return vbe->projects().front()->components().front();
  }

  desktop::QtUserInterface* ui = nullptr;
  std::shared_ptr<host::VbeImpl> vbe;
  std::unique_ptr<desktop::MainWindow> window;
};

/// Counts paint events of a widget.
class PaintWatch : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

desktop::CodeWindow* openCodeWindow(Ide& ide) {
  ide.window->commands().show(ide.module(), true);
  return ide.window->windows().activeCodeWindow();
}

void BM_OpenCodeWindowOfLargeModule(benchmark::State& state) {
  Ide ide;
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    desktop::CodeWindow* code = openCodeWindow(ide);
    if (!code) {
      state.SkipWithError("no code window opened");
      return;
    }
    PaintWatch watch;
    code->editor()->viewport()->installEventFilter(&watch);
    while (watch.paints == 0 && clock.elapsed() < 10000)
      QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
    code->editor()->viewport()->removeEventFilter(&watch);
    ide.module()->codeModule()->pane()->window()->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  state.counters["worst_ms"] = worst;
  state.counters["target_ms"] = kOpenTargetMs;
  state.counters["lines"] = ide.module()->codeModule()->CountOfLines();
  if (worst >= kOpenTargetMs) state.SkipWithError("opening the code window missed its target");
}
BENCHMARK(BM_OpenCodeWindowOfLargeModule)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadLargeProject(benchmark::State& state) {
  for (auto _ : state) {
    Ide ide;
    benchmark::DoNotOptimize(ide.module());
  }
}
BENCHMARK(BM_LoadLargeProject)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Keystrokes at the start, the middle and the end of the module; each has updated the module when it
/// returns. `key` is typed and then taken back with `undoKey`. The 99th percentile is held to the target,
/// so that a scheduling hiccup of a busy machine does not decide; the worst is reported beside it.
void typeAndMeasure(benchmark::State& state, Qt::Key key, const QString& text, Qt::Key undoKey) {
  Ide ide;
  desktop::CodeWindow* code = openCodeWindow(ide);
  auto module = ide.module()->codeModule();
  const int lines = module->CountOfLines();
  const int places[] = {2, lines / 2, lines - 1};
  std::vector<double> times;
  int place = 0;
  for (auto _ : state) {
    const int line = places[place++ % 3];
    code->pane()->SetSelection(line, 1, line, 1);
    const int countBefore = module->CountOfLines();
    const QString before = module->Lines(line, 1);
    QElapsedTimer clock;
    clock.start();
    QTest::sendKeyEvent(QTest::Click, code->editor(), key, text, Qt::NoModifier);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (module->Lines(line, 1) == before && module->CountOfLines() == countBefore) {
      state.SkipWithError("the keystroke did not reach the module");
      return;
    }
    times.push_back(ms);
    state.SetIterationTime(ms / 1000);
    QTest::keyClick(code->editor(), undoKey);
  }
  std::sort(times.begin(), times.end());
  const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = p99;
  state.counters["worst_ms"] = times.back();
  state.counters["target_ms"] = kKeystrokeTargetMs;
  if (p99 >= kKeystrokeTargetMs) state.SkipWithError("keystrokes missed their target");
}

void BM_KeystrokeInLargeModule(benchmark::State& state) {
  typeAndMeasure(state, Qt::Key_X, QStringLiteral("x"), Qt::Key_Delete);
}
BENCHMARK(BM_KeystrokeInLargeModule)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_EnterInLargeModule(benchmark::State& state) {
  typeAndMeasure(state, Qt::Key_Return, QStringLiteral("\r"), Qt::Key_Backspace);
}
BENCHMARK(BM_EnterInLargeModule)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

/// Sends a key to the editor every `periodMs` for `durationMs` while the event loop runs, and returns the
/// delays between sending and handling, in ms.
std::vector<double> keyLatencies(desktop::CodeEditor* editor, int periodMs, int durationMs,
                                 const std::function<void()>& during = {}) {
  struct Watch : QObject {
    std::vector<qint64> sent;
    std::vector<double> delays;
    QElapsedTimer clock;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && delays.size() < sent.size())
        delays.push_back((clock.nsecsElapsed() - sent[delays.size()]) / 1e6);
      return false;
    }
  } watch;
  watch.clock.start();
  editor->installEventFilter(&watch);
  QTimer sender;
  QObject::connect(&sender, &QTimer::timeout, [&] {
    watch.sent.push_back(watch.clock.nsecsElapsed());
    QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
  });
  sender.start(periodMs);
  if (during) QTimer::singleShot(0, during);
  QEventLoop loop;
  QTimer::singleShot(durationMs, &loop, &QEventLoop::quit);
  loop.exec();
  sender.stop();
  QCoreApplication::processEvents();
  editor->removeEventFilter(&watch);
  return watch.delays;
}

void reportLatencies(benchmark::State& state, std::vector<double> delays, double target) {
  if (delays.empty()) {
    state.SkipWithError("no key was handled");
    return;
  }
  std::sort(delays.begin(), delays.end());
  const double worst = delays.back();
  state.counters["keys"] = static_cast<double>(delays.size());
  state.counters["median_ms"] = delays[delays.size() / 2];
  state.counters["p99_ms"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
  state.counters["worst_ms"] = worst;
  state.counters["target_ms"] = target;
  if (worst >= target) {
    std::fprintf(stderr, "keys waited up to %.1f ms (p99 %.1f ms)\n", worst,
                 delays[std::min(delays.size() - 1, delays.size() * 99 / 100)]);
    state.SkipWithError("keys waited longer than the target");
  }
}

/// What the add-in's 100 ms timer samples: the active pane, its selection and procedure, the active
/// window, the focus.
void sampleLikeTheAddIn(host::VbeImpl& vbe) {
  if (auto pane = vbe.ActiveCodePane()) {
    int sl = 0, sc = 0, el = 0, ec = 0;
    pane->GetSelection(sl, sc, el, ec);
    ide::ProcKind kind;
    benchmark::DoNotOptimize(pane->CodeModule()->ProcOfLine(sl, kind));
    benchmark::DoNotOptimize(pane->TopLine());
  }
  benchmark::DoNotOptimize(vbe.ActiveWindow()->Type());
  benchmark::DoNotOptimize(vbe.Platform().windows().GetFocus());
}

void BM_KeysWhileTheModelTimerRuns(benchmark::State& state) {
  Ide ide;
  desktop::CodeWindow* code = openCodeWindow(ide);
  code->editor()->setFocus();
  int timer = 0;
#ifdef QUIMBEL_ADDIN_LIBRARY
  QTemporaryDir environment;
  QDir(environment.path()).mkpath(QStringLiteral("install"));
  QFile config(environment.filePath(QStringLiteral("quimbel.conf")));
  config.open(QIODevice::WriteOnly);
  config.write("InstallationPath=" + environment.filePath(QStringLiteral("install")).toUtf8() + "\n");
  config.close();
  qputenv("QUIMBEL_MACHINE_CONFIG", config.fileName().toLocal8Bit());
  qputenv("QUIMBEL_CONFIG_DIR", environment.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("QUIMBEL_DATA_DIR", environment.filePath(QStringLiteral("data")).toLocal8Bit());
  ide.ui->queueAnswer(ide::mb::OK);
  auto addIn = ide.vbe->addIns().registerLibrary(QStringLiteral(QUIMBEL_ADDIN_LIBRARY), false);
  addIn->setConnect(true);
  state.SetLabel(addIn->Connect() ? "the add-in's timer" : "the add-in did not connect; a model timer");
  if (!addIn->Connect())
    timer = ide.vbe->Platform().loop().SetTimer(100, [&] { sampleLikeTheAddIn(*ide.vbe); });
#else
  state.SetLabel("a model timer sampling as the add-in does");
  timer = ide.vbe->Platform().loop().SetTimer(100, [&] { sampleLikeTheAddIn(*ide.vbe); });
#endif
  std::vector<double> delays;
  for (auto _ : state) {
    const auto some = keyLatencies(code->editor(), 10, 2000);
    delays.insert(delays.end(), some.begin(), some.end());
  }
  if (timer) ide.vbe->Platform().loop().KillTimer(timer);
  reportLatencies(state, delays, kTimerLatencyTargetMs);
}
BENCHMARK(BM_KeysWhileTheModelTimerRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeysWhileAWalkRewritesEveryLine(benchmark::State& state) {
  Ide ide;
  desktop::CodeWindow* code = openCodeWindow(ide);
  code->editor()->setFocus();
  auto module = ide.module()->codeModule();
  double walkMs = 0;
  double caughtUpMs = 0;
  std::vector<double> delays;
  for (auto _ : state) {
    bool done = false;
    QElapsedTimer walkClock;
    const auto walk = [&] {
      walkClock.start();
      ide::EventLoop& loop = ide.vbe->Platform().loop();
      const int count = module->CountOfLines();
      for (int line = 1; line <= count; ++line) {
        loop.DoEvents();
        const QString text = module->Lines(line, 1);
        module->ReplaceLine(line, text.isEmpty() ? text : u' ' + text);
      }
      walkMs = walkClock.nsecsElapsed() / 1e6;
      done = true;
      // The editor catches up from the loop, a part per pass, while keys keep coming.
      while (code->binding()->hasPendingEdits())
        QCoreApplication::processEvents();
      caughtUpMs = walkClock.nsecsElapsed() / 1e6;
    };
    const auto some = keyLatencies(code->editor(), 10, 2500, walk);
    delays.insert(delays.end(), some.begin(), some.end());
    if (!done) {
      state.SkipWithError("the walk did not end");
      return;
    }
  }
  state.counters["walk_ms"] = walkMs;
  state.counters["editor_caught_up_ms"] = caughtUpMs;
  if (module->Lines(1, 1) != code->editor()->document()->firstBlock().text())
    state.SkipWithError("the editor does not show the module's text");
  reportLatencies(state, delays, kWalkLatencyTargetMs);
}
BENCHMARK(BM_KeysWhileAWalkRewritesEveryLine)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeysWhileTheExtendedFindSearches(benchmark::State& state) {
  static const gen::TemporaryGroup group({1'000'000, 200, 4, 7});
  Ide ide(group.group().groupFile);
  desktop::CodeWindow* code = openCodeWindow(ide);
  code->editor()->setFocus();
  find::frmFind form(ide.vbe, ide.window.get());
  form.Show();
  form.txtSearch()->setText(QStringLiteral("Boolean"));
  form.ckWholeWd()->setChecked(true);
  QElapsedTimer clock;
  double firstRowMs = -1;
  QObject::connect(&form.results(), &QAbstractItemModel::rowsInserted, [&] {
    if (firstRowMs < 0) firstRowMs = clock.nsecsElapsed() / 1e6;
  });
  double searchMs = 0;
  double worstFirstRowMs = 0;
  std::vector<double> delays;
  for (auto _ : state) {
    firstRowMs = -1;
    const auto search = [&] {
      clock.start();
      form.cmdFind()->click();
      searchMs = clock.nsecsElapsed() / 1e6;
    };
    const auto some = keyLatencies(code->editor(), 10, 4000, search);
    delays.insert(delays.end(), some.begin(), some.end());
    worstFirstRowMs = std::max(worstFirstRowMs, firstRowMs);
  }
  state.counters["rows"] = form.results().rowCount();
  state.counters["search_ms"] = searchMs;
  state.counters["first_rows_ms"] = worstFirstRowMs;
  state.counters["first_rows_target_ms"] = kFirstRowsTargetMs;
  form.close();
  if (form.searching()) {
    state.SkipWithError("the search did not end");
    return;
  }
  if (worstFirstRowMs < 0 || worstFirstRowMs >= kFirstRowsTargetMs) {
    std::fprintf(stderr, "the first rows came after %.1f ms\n", worstFirstRowMs);
    state.SkipWithError("the first rows missed their target");
    return;
  }
  reportLatencies(state, delays, kFindLatencyTargetMs);
}
BENCHMARK(BM_KeysWhileTheExtendedFindSearches)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
