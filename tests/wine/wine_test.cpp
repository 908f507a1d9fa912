// SPDX-License-Identifier: MIT
// quimbel.exe under Wine against this build's quimbel: the same commands on copies of the same files give
// the same bytes (standard output and error, exit code, every file), on the example group and on generated
// modules written as real VB6 code is; standard input and output, the git filter's protocol and the
// language server's keep every byte; paths as VB6 and Windows users write them; and what Windows refuses
// (a file another process holds open, a read-only file) leaves every file as it was.
#include "host/files/ansi.h"
#include "messymodule.h"
#include "testproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using host::test::readBytes;
using host::test::snapshot;
using host::test::writeBytes;

struct Outcome {
  int code = -1;
  QByteArray out;
  QByteArray err;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Outcome& run) {
  return stream << "exit " << run.code << "\n--- out (" << run.out.size() << " bytes)\n"
                << run.out.left(1500).toStdString() << "\n--- err (" << run.err.size() << " bytes)\n"
                << run.err.left(1500).toStdString();
}

/// Where two outputs part, for the failure message.
std::string firstDifference(const QByteArray& a, const QByteArray& b) {
  qsizetype i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  if (i == a.size() && i == b.size()) return "the same";
  return "from byte " + std::to_string(i) + ": \"" + a.mid(i, 80).toPercentEncoding(" ").toStdString() +
         "\" against \"" + b.mid(i, 80).toPercentEncoding(" ").toStdString() + '"';
}

enum class Build { Linux, Windows };

/// The suite's Wine prefix, without debugging output or questions.
void addWineEnvironment(QProcessEnvironment& environment) {
  environment.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(QUIMBEL_WINE_PREFIX));
  environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
  environment.remove(QStringLiteral("DISPLAY"));
}

/// Runs one build of the tool in `directory` with the personal settings of `config` (none).
Outcome runTool(Build build, const QStringList& arguments, const QString& directory, const QString& config,
                const QByteArray& input = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUIMBEL_CONFIG_DIR"), config);
  environment.insert(QStringLiteral("QUIMBEL_DATA_DIR"), config);
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  addWineEnvironment(environment);
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(directory);
  if (build == Build::Linux)
    process.start(QStringLiteral(QUIMBEL_BINARY), arguments);
  else
    process.start(QStringLiteral(QUIMBEL_WINE), QStringList{QStringLiteral(QUIMBEL_WINDOWS_EXE)} + arguments);
  process.write(input);
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(180000));
  Outcome run;
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

/// A module written as real VB6 code is, from the generator the transform tests check the walks with.
QByteArray messyModule(quint32 seed, const QString& name) {
  const transform::test::MessyModule module(seed);
  QString text = QStringLiteral("Attribute VB_Name = \"%1\"\r\n").arg(name);
  for (const QString& line : module.lines)
    text += line + QStringLiteral("\r\n");
  return host::encodeAnsi(text).value_or(QByteArray());
}

/// The two builds side by side: each gets its own copy of the same files and runs the same commands.
class BothBuilds : public ::testing::Test {
 protected:
  QString linuxSide(const QString& relative = {}) const { return m_linux.filePath(relative); }
  QString windowsSide(const QString& relative = {}) const { return m_windows.filePath(relative); }
  void write(const QString& relative, const QByteArray& bytes) {
    writeBytes(linuxSide(relative), bytes);
    writeBytes(windowsSide(relative), bytes);
  }
  void copyExamples() {
    for (const QString& side : {linuxSide(), windowsSide()}) {
      const QString from = QStringLiteral(QUIMBEL_SOURCE_DIR "/examples/demo");
      QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        const QString file = files.next();
        writeBytes(side + u'/' + QDir(from).relativeFilePath(file), readBytes(file));
      }
    }
  }
  /// Modules from the generator, listed by Messy.vbp.
  void writeMessyModules(int count, quint32 firstSeed) {
    QByteArray vbp = "Type=Exe\r\n";
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("Messy%1").arg(i);
      write(QStringLiteral("messy/%1.bas").arg(name), messyModule(firstSeed + quint32(i), name));
      vbp += "Module=" + name.toLatin1() + "; " + name.toLatin1() + ".bas\r\n";
    }
    write(QStringLiteral("messy/Messy.vbp"), vbp + "Name=\"Messy\"\r\n");
  }
  /// Runs `arguments` in both copies: what each printed and returned, and whether the files agree.
  void expectSameRun(const QStringList& arguments, const QByteArray& input = {}) {
    const Outcome linuxRun = runTool(Build::Linux, arguments, linuxSide(), m_config.path(), input);
    const Outcome windowsRun = runTool(Build::Windows, arguments, windowsSide(), m_config.path(), input);
    EXPECT_EQ(windowsRun.code, linuxRun.code) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(windowsRun.out == linuxRun.out) << arguments.join(u' ').toStdString() << ": standard output "
                                                << firstDifference(windowsRun.out, linuxRun.out);
    EXPECT_TRUE(windowsRun.err == linuxRun.err) << arguments.join(u' ').toStdString() << ": standard error "
                                                << firstDifference(windowsRun.err, linuxRun.err);
    EXPECT_EQ(snapshot(windowsSide()), snapshot(linuxSide())) << arguments.join(u' ').toStdString();
  }
  Outcome windows(const QStringList& arguments, const QByteArray& input = {}) {
    return runTool(Build::Windows, arguments, windowsSide(), m_config.path(), input);
  }
  Outcome onLinux(const QStringList& arguments, const QByteArray& input = {}) {
    return runTool(Build::Linux, arguments, linuxSide(), m_config.path(), input);
  }

  QTemporaryDir m_linux;
  QTemporaryDir m_windows;
  QTemporaryDir m_config;
};

// Each command in turn on the same copies, so that a command meets what the ones before it wrote.
const QStringList kCommands[] = {
    {"list"},
    {"list", "--tsv"},
    {"list", "--json"},
    {"find", "-w", "mProduto"},
    {"find", "--tsv", "--pattern", "*Pedido*"},
    {"find", "--json", "-s", "Total"},
    {"number", "--check"},
    {"number", "--diff", "--start", "10", "--interval", "10"},
    {"number"},
    {"indent", "--spaces", "4"},
    {"unnumber"},
    {"numindent", "--tabs", "--file-lines"},
    {"numindent", "--remove", "--spaces", "2"},
    {"indent", "--diff", "--tabs"},
};

TEST_F(BothBuilds, TheCommandsGiveTheSameBytesOnTheExampleGroup) {
  copyExamples();
  for (const QStringList& command : kCommands)
    expectSameRun(command + QStringList{QStringLiteral("Demo.vbg")});
}

TEST_F(BothBuilds, TheCommandsGiveTheSameBytesOnGeneratedModules) {
  // QUIMBEL_SEED replays the modules a failure names.
  const quint32 firstSeed = qEnvironmentVariableIsSet("QUIMBEL_SEED")
                                ? quint32(qEnvironmentVariableIntValue("QUIMBEL_SEED"))
                                : QRandomGenerator::global()->generate() % 100000;
  SCOPED_TRACE(testing::Message() << "QUIMBEL_SEED=" << firstSeed);
  writeMessyModules(40, firstSeed);
  for (const QStringList& command : kCommands) {
    QStringList arguments = command;
    if (arguments.first() == QLatin1StringView("find")) arguments[arguments.size() - 1] = QStringLiteral("i");
    expectSameRun(arguments + QStringList{QStringLiteral("messy/Messy.vbp")});
  }
}

// Standard input carries CR LF, lone CRs, LFs and no final line end; every byte comes back as on Linux,
// and the one-file git filters too.
TEST_F(BothBuilds, StandardInputAndOutputKeepEveryByte) {
  const QByteArray lineEnds[] = {"\r\n", "\n", "\r"};
  for (quint32 seed = 1; seed <= 6; ++seed) {
    QByteArray module = messyModule(seed, QStringLiteral("Entrada"));
    // Mixed line ends, and a module that ends without one.
    QByteArray mixed;
    for (const QByteArray& line : module.split('\n'))
      mixed += line.chopped(line.endsWith('\r') ? 1 : 0) + lineEnds[(mixed.size() + seed) % 3];
    if (seed % 2) mixed.chop(1);
    for (const QByteArray& input : {module, mixed})
      for (const QStringList& command :
           {QStringList{"number", "-"}, QStringList{"indent", "--spaces", "3", "-"},
            QStringList{"filter", "clean", "--stdin-filename", "Pasta/Entrada.bas"},
            QStringList{"filter", "smudge", "--stdin-filename", "Entrada.cls"}})
        expectSameRun(command, input);
  }
}

/// `payload` as one pkt-line.
QByteArray packet(const QByteArray& payload) {
  return QByteArray::number(payload.size() + 4, 16).rightJustified(4, '0') + payload;
}

TEST_F(BothBuilds, TheFilterProcessAnswersGitAsOnLinux) {
  QByteArray session = packet("git-filter-client\n") + packet("version=2\n") + "0000" +
                       packet("capability=clean\n") + packet("capability=smudge\n") + "0000";
  for (quint32 seed = 20; seed < 26; ++seed) {
    const char* command = seed % 2 ? "smudge" : "clean";
    session += packet(QByteArray("command=") + command + '\n') +
               packet("pathname=Pasta/M" + QByteArray::number(seed) + ".bas\n") + "0000" +
               packet(messyModule(seed, QStringLiteral("M%1").arg(seed))) + "0000";
  }
  expectSameRun({QStringLiteral("filter"), QStringLiteral("process")}, session);
}

// Backslashes, another letter case than the disk's, "..", a drive letter and a path longer than Windows
// once allowed: the project is read and rewritten as the Linux build does it.
TEST_F(BothBuilds, PathsAsVb6AndWindowsWriteThem) {
  QString deep = QStringLiteral("fundo");
  while (deep.size() < 280)
    deep += QStringLiteral("/uma pasta de nome comprido");
  for (const QString& side : {linuxSide(deep), windowsSide(deep)})
    host::test::writeMessyProject(side);
  write(deep + QStringLiteral("/Comum/modComum.bas"), messyModule(7, QStringLiteral("modComum")));
  const QString vbp = deep + QStringLiteral("/Entrada.vbp");
  for (const QString& side : {linuxSide(), windowsSide()}) {
    QByteArray text = readBytes(side + u'/' + vbp);
    text.replace("Startup=", "Module=modComum; ..\\" + QFileInfo(deep).fileName().toLatin1() +
                                 "\\COMUM\\MODCOMUM.BAS\r\nStartup=");
    writeBytes(side + u'/' + vbp, text);
  }
  const Outcome linuxRun =
      onLinux({QStringLiteral("indent"), QStringLiteral("--spaces"), QStringLiteral("2"), vbp});
  EXPECT_EQ(linuxRun.code, 5) << linuxRun;  // clsFalta is missing
  // The project named with a drive letter and backslashes, as cmd and PowerShell complete it.
  const QString windowsPath = QStringLiteral("Z:") + QDir::toNativeSeparators(windowsSide(vbp));
  const Outcome windowsRun =
      windows({QStringLiteral("indent"), QStringLiteral("--spaces"), QStringLiteral("2"), windowsPath});
  EXPECT_EQ(windowsRun.code, 5) << windowsRun;
  EXPECT_TRUE(windowsRun.err.contains("file not found: Classes\\clsFalta.cls")) << windowsRun;
  EXPECT_EQ(snapshot(windowsSide()), snapshot(linuxSide()));
  // A module named twice, in two letter cases and with backslashes, is one file.
  const QString module = deep + QStringLiteral("/Fontes/modEntrada.bas");
  const Outcome twice = windows({QStringLiteral("list"), QDir::toNativeSeparators(module), module.toUpper()});
  EXPECT_EQ(twice.code, 0) << twice;
  EXPECT_EQ(twice.out.count("Module modEntrada"), 1) << twice;
}

/// windows_test.exe holding a file open without sharing it, until the object goes.
class HeldOpen {
 public:
  explicit HeldOpen(const QString& path) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    addWineEnvironment(environment);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(QUIMBEL_WINE),
                    {QStringLiteral(QUIMBEL_WINDOWS_TEST), QStringLiteral("--hold"),
                     QStringLiteral("Z:") + QDir::toNativeSeparators(path)});
    m_ready = m_process.waitForReadyRead(60000);
  }
  ~HeldOpen() {
    m_process.closeWriteChannel();
    m_process.waitForFinished(60000);
  }
  bool ready() const { return m_ready; }

 private:
  QProcess m_process;
  bool m_ready = false;
};

TEST_F(BothBuilds, AFileHeldOpenOrReadOnlyIsRefusedAndEveryFileKept) {
  copyExamples();
  const QMap<QString, QByteArray> before = snapshot(windowsSide());
  const QString target = QStringLiteral("Loja/clsPedido.cls");
  {
    HeldOpen held(windowsSide(target));
    ASSERT_TRUE(held.ready());
    const Outcome run = windows({QStringLiteral("number"), QStringLiteral("Demo.vbg")});
    EXPECT_EQ(run.code, 4) << run;
    EXPECT_TRUE(run.err.contains(target.toUtf8()) && run.err.contains("open in another program")) << run;
  }
  EXPECT_EQ(snapshot(windowsSide()), before);
  QFile::setPermissions(windowsSide(target), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  const Outcome run = windows({QStringLiteral("number"), QStringLiteral("Demo.vbg")});
  EXPECT_EQ(run.code, 4) << run;
  EXPECT_TRUE(run.err.contains(target.toUtf8()) && run.err.contains("read-only")) << run;
  EXPECT_EQ(snapshot(windowsSide()), before);
}

// The server answers one conversation as the Linux build does, the Windows side naming its files as
// VS Code does there (file:///z%3A/...) and asking about them under other spellings of the same file.
TEST_F(BothBuilds, TheLanguageServerAnswersAsOnLinux) {
  copyExamples();
  const auto conversation = [](const QString& module, const QString& asked) {
    int id = 0;
    QByteArray bytes;
    const auto send = [&](const QString& method, const QJsonObject& params, bool request = true) {
      QJsonObject message{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
      if (request) message.insert("id", ++id);
      const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
      bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QJsonObject at{{"line", 20}, {"character", 8}};
    send("initialize", {{"capabilities", QJsonObject()}});
    send("initialized", {}, false);
    send("textDocument/didOpen",
         {{"textDocument",
           QJsonObject{{"uri", module},
                       {"languageId", "vb"},
                       {"version", 1},
                       {"text", host::decodeAnsi(readBytes(QStringLiteral(
                                    QUIMBEL_SOURCE_DIR "/examples/demo/Loja/modPrincipal.bas")))}}}},
         false);
    const QJsonObject document{{"uri", asked}};
    send("textDocument/formatting",
         {{"textDocument", document}, {"options", QJsonObject{{"tabSize", 2}, {"insertSpaces", true}}}});
    send("textDocument/documentSymbol", {{"textDocument", document}});
    send("textDocument/foldingRange", {{"textDocument", document}});
    send("textDocument/codeAction", {{"textDocument", document},
                                     {"range", QJsonObject{{"start", at}, {"end", at}}},
                                     {"context", QJsonObject{{"diagnostics", QJsonArray()}}}});
    send("textDocument/references", {{"textDocument", document},
                                     {"position", at},
                                     {"context", QJsonObject{{"includeDeclaration", true}}}});
    send("workspace/symbol", {{"query", "Pedido"}});
    send("shutdown", {});
    send("exit", {}, false);
    return bytes;
  };
  const QString linuxModule = QStringLiteral("file://") + linuxSide(QStringLiteral("Loja/modPrincipal.bas"));
  // Wine's drive Z: is the root of the Linux file system.
  const Outcome onWindows = windows(
      {QStringLiteral("lsp")},
      conversation(QStringLiteral("file:///z%3A") + windowsSide(QStringLiteral("Loja/modPrincipal.bas")),
                   QStringLiteral("file:///Z:") + windowsSide(QStringLiteral("LOJA/MODPRINCIPAL.BAS"))));
  const Outcome linuxRun =
      onLinux({QStringLiteral("lsp"), QStringLiteral("--stdio")}, conversation(linuxModule, linuxModule));
  // The answers, with each side's folder and spelling of it taken out.
  const auto answers = [](QByteArray bytes, const QString& side) {
    std::vector<std::string> messages;
    while (!bytes.isEmpty()) {
      const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
      if (headerEnd < 0) break;
      const qsizetype length = bytes.mid(16, headerEnd - 16).trimmed().toLongLong();
      QString text = QString::fromUtf8(bytes.mid(headerEnd + 4, length));
      bytes.remove(0, headerEnd + 4 + length);
      text.replace(
          QRegularExpression(QStringLiteral("file:///(z%3A|Z:)"), QRegularExpression::CaseInsensitiveOption),
          QStringLiteral("file://"));
      // Paths in the answers' data carry Wine's drive as well.
      text.replace(QStringLiteral("Z:") + side, side, Qt::CaseInsensitive);
      text.replace(side, QStringLiteral("<root>"), Qt::CaseInsensitive);
      messages.push_back(text.toStdString());
    }
    return messages;
  };
  const std::vector<std::string> expected = answers(linuxRun.out, linuxSide());
  ASSERT_GE(expected.size(), 8u) << linuxRun;
  EXPECT_EQ(onWindows.code, linuxRun.code) << onWindows;
  const std::vector<std::string> got = answers(onWindows.out, windowsSide());
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i], expected[i]);
    // No request was answered with an error: every spelling found the open document.
    EXPECT_EQ(expected[i].find("\"error\""), std::string::npos) << expected[i];
  }
}

}  // namespace
