// SPDX-License-Identifier: MIT
// The command-line tool end to end: the built binary, run on copies of the example group and on small
// modules, with settings of its own. Bytes on disk, standard output and error, and exit codes.
#include "common/settings.h"
#include "fileio/fileio.h"
#include "fileio/paths.h"
#include "find/findwalk.h"
#include "generator.h"
#include "host/model/vbe.h"
#include "printers.h"
#include "runprogram.h"
#include "testproject.h"
#include "vbfiles/ansi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using host::test::ExampleCopy;
using host::test::readBytes;
using host::test::writeBytes;

struct Result {
  int code = -1;
  QString out;
  QString err;
  QByteArray bytes;  // standard output as written
};

// The tool with a settings directory of its own.
class Tool {
 public:
  Result run(const QStringList& arguments, const QString& directory = {}, const QByteArray& input = {}) {
    return runProgram(QStringLiteral(QUIMBEL_BINARY), arguments, directory, input);
  }

  /// Runs another program with the tool's environment (the built tool first on its path).
  Result runProgram(const QString& program, const QStringList& arguments, const QString& directory = {},
                    const QByteArray& input = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QUIMBEL_CONFIG_DIR"_qs, m_home.filePath(u"config"_qs));
    environment.insert(u"QUIMBEL_DATA_DIR"_qs, m_home.filePath(u"data"_qs));
    environment.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    environment.insert(u"PATH"_qs,
                       QFileInfo(QUIMBEL_BINARY).absolutePath() + u':' + environment.value(u"PATH"_qs));
    const test::ProgramRun run = test::runProgram(program, arguments, {directory, input, environment});
    EXPECT_FALSE(run.timedOut) << program.toStdString() << " did not end";
    return {run.code, QString::fromUtf8(run.out), QString::fromUtf8(run.err), run.out};
  }

  /// Runs the tool through the shell with these arguments, as users type them.
  Result shell(const char* arguments, const QString& directory) {
    return runProgram(u"/bin/sh"_qs, {u"-c"_qs, u"'%1' %2"_qs.arg(QUIMBEL_BINARY, arguments)}, directory);
  }

  /// The settings the dialogs would have left.
  void setSetting(const common::setting::Key& key, const QString& value) {
    common::SettingsStore(m_home.filePath(u"config/Quimbel.ini"_qs)).setValue(key, value);
  }

 private:
  QTemporaryDir m_home;
};

// A small module in Windows-1252 with CRLF line ends (the accents are written as their code-page bytes).
const QByteArray kCalculo =
    "Attribute VB_Name = \"Calculo\"\r\nOption Explicit\r\n' C\xE1lculo de pre\xE7os\r\n"
    "Public Function Preco(ByVal x As Currency) As Currency\r\n    If x > 0 Then\r\n"
    "        Preco = x * 1.1 ' acr\xE9scimo\r\n    Else\r\n        Preco = 0\r\n    End If\r\nEnd "
    "Function\r\n";

// A directory holding Calculo.bas.
struct Workspace {
  QTemporaryDir dir;
  QString file = dir.filePath(u"Calculo.bas"_qs);
  explicit Workspace(const QByteArray& bytes = kCalculo) { writeBytes(file, bytes); }
  QByteArray bytes() const { return readBytes(file); }
};

// ---------------------------------------------------------------------------------------------------
// The command line

TEST(CommandLine, BadCommandLinesAndInputThatCannotBeUsedSayWhyOnceWithTheirCodeAndAreNotWritten) {
  Workspace work;
  const auto at = [&](const QString& name) { return work.dir.filePath(name); };
  // Beside Calculo.bas: a messy project (a file missing), files that are no VB6 code, projects and groups
  // that cannot be used.
  const QString project = host::test::writeMessyProject(work.dir.path());
  const QByteArray before = readBytes(project);
  ASSERT_EQ(::mkfifo(QFile::encodeName(at(u"Fila.bas"_qs)).constData(), 0600), 0);
  ASSERT_TRUE(QDir(work.dir.path()).mkdir(u"Pasta.bas"_qs));
  ASSERT_TRUE(QFile::link(u"/dev/zero"_qs, at(u"Zero.bas"_qs)));
  writeBytes(at(u"Leiame.txt"_qs), "Attribute VB_Name = \"Leiame\"\r\n");
  writeBytes(at(u"Pasta.vbp"_qs), "Type=Exe\r\nModule=modPasta; PASTA.bas\r\n");
  writeBytes(at(u"Grupo.vbg"_qs), "VBGROUP 5.0\r\nStartupProject=Entrada.vbp\r\nProject=grupo.vbg\r\n");
  writeBytes(at(u"Grupos.vbg"_qs), "VBGROUP 5.0\r\nProject=Grupo.vbg\r\n");
  writeBytes(at(u"Nulo.bas"_qs), QByteArray("Attribute VB_Name = \"Nulo\"\r\nx = \"\0\"\r\n", 37));
  writeBytes(at(u"Nulo.vbp"_qs), "Type=Exe\r\nModule=Nulo; Nulo.bas\r\n");
  // Numbering would take a line of Longo.bas past the IDE's 1023 characters.
  const QByteArray longo =
      "Attribute VB_Name = \"Longo\"\r\nSub A()\r\nAttribute A.VB_Description = \"x\"\r\n"
      "x = 1\r\ns = \"" +
      QByteArray(1015, 'a') + "\"\r\nEnd Sub\r\n";
  writeBytes(at(u"Longo.bas"_qs), longo);
  // Outro.bas is not written either when Fixo.bas, given with it, is read-only.
  const auto copyOf = [](const char* name) { return QByteArray(kCalculo).replace("Calculo", name); };
  writeBytes(at(u"Outro.bas"_qs), copyOf("Outro"));
  writeBytes(at(u"Fixo.bas"_qs), copyOf("Fixo"));
  QFile::setPermissions(at(u"Fixo.bas"_qs), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  Tool tool;
  // Through the shell, as users type them. A message ending in a line end is the start of standard
  // error, whole lines; any other is a part of it.
  const std::tuple<const char*, int, const char*> runs[] = {
      {"", 2, ""},
      {"renumber Calculo.bas", 2, ""},
      {"number", 2, ""},
      {"number --bogus Calculo.bas", 2, ""},
      {"number --start dez Calculo.bas", 2, ""},
      {"number --start -5 Calculo.bas", 2, ""},
      {"number --interval 0 Calculo.bas", 2, ""},
      {"number --start 99999999999 Calculo.bas", 2, ""},
      {"number --tabs Calculo.bas", 2, ""},
      {"indent --spaces 0 Calculo.bas", 2, ""},
      {"indent --tabs --spaces 2 Calculo.bas", 2, ""},
      {"indent --remove Calculo.bas", 2, ""},
      {"unnumber --module Calculo --procedure Calculo.Preco Calculo.bas", 2, ""},
      {"number --file-lines --start 5 Calculo.bas", 2, ""},
      // A scope that names nothing.
      {"number --module Nada Calculo.bas", 2, "no module 'Nada'"},
      {"number --procedure Calculo.Nada Calculo.bas", 2, "no procedure 'Calculo.Nada'"},
      {"number --procedure Preco Calculo.bas", 2, "MODULE.NAME"},
      {"filter rinse", 2, ""},
      {"filter process --stdin-filename Calculo.bas", 2, "git names each file"},
      {"frobnicate", 2, "quimbel: unknown command 'frobnicate'\n"},
      {"tasks Calculo.bas", 2,
       "quimbel: Calculo.bas: tasks and favorites belong to a project; give its project file (.vbp)\n"},
      // Searches that cannot run.
      {"find --pattern --match-case 'P*' Calculo.bas", 2, ""},
      {"find '' Calculo.bas", 2, ""},
      {"find --pattern '[abc' Calculo.bas", 2, "Invalid pattern string"},
      {"find --module Nada x Calculo.bas", 2, ""},
      // Input that cannot be read.
      {"list Nada.bas", 3, "quimbel: Nada.bas: File not found\n"},
      {"indent Falta.bas", 3, "Falta.bas"},
      {"number - --stdin-filename Leiame.txt < /dev/null", 3, ""},
      // Code the command cannot rewrite, or numbers past the largest.
      {"number Longo.bas", 3,
       "quimbel: Longo.bas, line 5: Longo, line 3: Line too long\nquimbel: nothing was written\n"},
      {"number --start 2147483647 --interval 1 Calculo.bas", 3,
       "quimbel: Calculo.bas, line 6: Calculo, line 5: line numbers would pass 2147483647\n"
       "quimbel: nothing was written\n"},
      // Output that fails, files that are no VB6 code, projects and groups that cannot be used.
      {"number Outro.bas Fixo.bas", 4, "/Fixo.bas: the file is read-only"},
      {"list Entrada.vbp > /dev/full", 4, "write error: No space left on device"},
      {"indent --diff Entrada.vbp >&-", 4, "write error: Bad file descriptor"},
      {"indent Leiame.txt", 3, "not a project group, project or module file"},
      {"list Fila.bas", 3, "it is a FIFO"},
      {"list Zero.bas", 3, "it is a device"},
      {"list Pasta.bas", 3, "Pasta.bas: no project or module files in this folder"},
      {"number --check Pasta.bas", 3, "Pasta.bas: no project or module files in this folder"},
      {"number Pasta.vbp", 3, "Pasta.vbp, line 2: Cannot read"},
      {"list Entrada.vbp", 5, "Entrada.vbp, line 4: file not found: Classes\\clsFalta.cls"},
      {"number Entrada.vbp", 5, "Entrada.vbp, line 4: file not found: Classes\\clsFalta.cls"},
      {"list Grupo.vbg", 3, "quimbel: Grupo.vbg, line 3: the group lists itself"},
      {"find x Grupo.vbg", 3, "quimbel: Grupo.vbg, line 3: the group lists itself"},
      {"list Grupos.vbg", 3, "Grupo.vbg, line 1: a project group, not a project"},
      {"find x Nulo.bas", 3, "quimbel: Nulo.bas, line 2: "},
      {"find x ./Nulo.vbp", 3, "quimbel: Nulo.bas, line 2: "}};
  for (const auto& [arguments, code, text] : runs) {
    SCOPED_TRACE(arguments);
    const Result result = tool.shell(arguments, work.dir.path());
    const QString message = QString::fromUtf8(text);
    EXPECT_EQ(result.code, code);
    EXPECT_TRUE(result.err.startsWith(u"quimbel: "_qs)) << result.err.toStdString();
    if (message.endsWith(u'\n'))
      EXPECT_EQ(result.err.left(message.size()), message);
    else
      EXPECT_TRUE(result.err.contains(message)) << result.err.toStdString();
  }
  EXPECT_EQ(work.bytes(), kCalculo);
  EXPECT_EQ(readBytes(at(u"Longo.bas"_qs)), longo);
  EXPECT_EQ(readBytes(at(u"Outro.bas"_qs)), copyOf("Outro"));
  EXPECT_EQ(readBytes(at(u"Fixo.bas"_qs)), copyOf("Fixo"));
  EXPECT_EQ(readBytes(project), before);
  // A project with a file missing is still done.
  EXPECT_TRUE(readBytes(at(u"Fontes/modEntrada.bas"_qs)).contains("\r\n10000 "));
  EXPECT_TRUE(tool.run({u"number"_qs, u"--help"_qs}).out.contains(u"Usage: quimbel number"_qs));

  // A good file given with a bad one is not written either.
  const QString binary = at(u"Binario.bas"_qs);
  writeBytes(binary, QByteArray("Attribute VB_Name = \"B\"\r\nSub A()\r\n\0\1\2", 37));
  for (const QStringList& command :
       {QStringList{u"indent"_qs, u"--spaces"_qs, u"2"_qs}, {u"find"_qs, u"Preco"_qs}}) {
    const Result result = tool.run(command + QStringList{work.file, binary});
    EXPECT_EQ(result.code, 3);
    EXPECT_TRUE(result.err.contains(u"Binario.bas, line 3: not a text file"_qs)) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
  }
  EXPECT_EQ(work.bytes(), kCalculo);
}

TEST(CommandLine, HelpListsTheCommandsAndTheirOptions) {
  Tool tool;
  Result result = tool.run({u"--help"_qs});
  EXPECT_EQ(result.code, 0);
  for (const char* command : {"list", "number", "unnumber", "indent", "numindent"})
    EXPECT_TRUE(result.out.contains(QString::fromLatin1(command))) << command;
  result = tool.run({u"numindent"_qs, u"--help"_qs});
  EXPECT_EQ(result.code, 0);
  for (const char* option : {"--module", "--procedure", "--start", "--interval", "--tabs", "--spaces",
                             "--remove", "--check", "--diff"})
    EXPECT_TRUE(result.out.contains(QString::fromLatin1(option))) << option;
}

// ---------------------------------------------------------------------------------------------------
// Rewriting files

TEST(Rewriting, OnlyTheFilesOfTheScopeChangeOnlyInTheirCodeAndWhatAKilledSaveLeftGoes) {
  ExampleCopy copy;
  const auto before = copy.snapshot();
  Tool tool;
  const Result result = tool.run({u"numindent"_qs, u"--module"_qs, u"clsPedido"_qs, copy.groupFile()});
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  const auto after = copy.snapshot();
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    if (it.key() == u"Loja/clsPedido.cls"_qs) continue;
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  }
  const QList<QByteArray> oldLines = before.value(u"Loja/clsPedido.cls"_qs).split('\n');
  const QList<QByteArray> newLines = after.value(u"Loja/clsPedido.cls"_qs).split('\n');
  ASSERT_EQ(newLines.size(), oldLines.size());
  int changed = 0;
  for (qsizetype i = 0; i + 1 < newLines.size(); ++i) {
    EXPECT_TRUE(newLines[i].endsWith('\r')) << "line " << i + 1;
    if (newLines[i] == oldLines[i]) continue;
    ++changed;
    // The class header and its attributes are never touched.
    EXPECT_FALSE(oldLines[i].startsWith("Attribute ")) << "line " << i + 1;
    EXPECT_FALSE(oldLines[i].startsWith("VERSION ")) << "line " << i + 1;
  }
  EXPECT_GT(changed, 10);

  // A save killed after its renames leaves copies of the old files; a run that writes removes them beside
  // every file it reads, even when it changes nothing.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const QStringList stale = {copy.path(u"Loja/.clsPedido.cls.quimbel-%1-AbCdEf"_qs.arg(ended)),
                             copy.path(u"Utilitarios/.Utilitarios.vbp.quimbel-%1-XyZ012"_qs.arg(ended))};
  for (const QString& path : stale)
    writeBytes(path, "old text");
  EXPECT_EQ(tool.run({u"numindent"_qs, u"--module"_qs, u"clsPedido"_qs, copy.groupFile()}).code, 0);
  for (const QString& path : stale)
    EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  EXPECT_EQ(copy.snapshot(), after);
}

TEST(Rewriting, AProcedureScopeTakesEveryKindOfAProperty) {
  const QByteArray module =
      "Attribute VB_Name = \"Prop\"\r\nPrivate mValor As Long\r\nPublic Property Get Valor() As Long\r\n"
      "Valor = mValor\r\nEnd Property\r\nPublic Property Let Valor(ByVal v As Long)\r\nmValor = v\r\n"
      "End Property\r\nPublic Sub Outro()\r\nx = 1\r\nEnd Sub\r\n";
  Workspace work(module);
  const Result result = Tool().run({u"number"_qs, u"--procedure"_qs, u"prop.valor"_qs, work.file});
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(
      work.bytes(),
      QByteArray(module).replace("\nValor =", "\n10000 Valor =").replace("\nmValor =", "\n10000 mValor ="));
}

TEST(Rewriting, OptionsLeftOutComeFromTheDialogsSettings) {
  Tool tool;
  tool.setSetting(common::setting::InitialNumber, u"500"_qs);
  tool.setSetting(common::setting::Interval, u"50"_qs);
  tool.setSetting(common::setting::Indentation, u"2"_qs);
  tool.setSetting(common::setting::UseOption, u"1"_qs);
  // A module of one procedure, Sub A, holding `body`.
  const auto module = [](const QByteArray& body) {
    return "Attribute VB_Name = \"M\"\r\nSub A()\r\n" + body + "End Sub\r\n";
  };
  const QByteArray indented = "  If x Then\r\n    y = 1\r\n  End If\r\n";
  // Each run on the module as written, but the last, which goes on from the one before.
  const std::pair<QStringList, QByteArray> runs[] = {
      {{u"number"_qs}, "500 If x Then\r\n550 y = 1\r\n600 End If\r\n"},
      {{u"indent"_qs}, indented},
      {{u"numindent"_qs}, "500   If x Then\r\n550     y = 1\r\n600   End If\r\n"},
      // Given options win.
      {{u"numindent"_qs, u"--start"_qs, u"1"_qs, u"--tabs"_qs},
       "1   \tIf x Then\r\n51  \t\ty = 1\r\n101 \tEnd If\r\n"},
      // Removing with numindent re-indents with an empty number column.
      {{u"numindent"_qs, u"--remove"_qs}, indented},
  };
  Workspace work;
  for (const auto& [arguments, body] : runs) {
    if (!arguments.contains(u"--remove"_qs))
      writeBytes(work.file, module("If x Then\r\ny = 1\r\nEnd If\r\n"));
    const Result result = tool.run(arguments + QStringList{work.file});
    EXPECT_EQ(result.code, 0) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << "a rewrite prints nothing";
    EXPECT_EQ(work.bytes(), module(body)) << arguments.join(u' ').toStdString();
  }
}

// ---------------------------------------------------------------------------------------------------
// Checking and diffs: nothing is written

TEST(CheckAndDiff, CheckExitsWithOneWhenSomethingWouldChangeAndDiffPrintsItWithThreeLinesOfContextInHunks) {
  Workspace work;
  Tool tool;
  Result result = tool.run({u"number"_qs, u"--check"_qs, u"Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, u"would change Calculo.bas\n"_qs);
  result = tool.run({u"unnumber"_qs, u"--check"_qs, work.file});  // nothing to remove
  EXPECT_EQ(result.code, 0);
  EXPECT_TRUE(result.out.isEmpty());
  result = tool.run(
      {u"number"_qs, u"--start"_qs, u"10"_qs, u"--interval"_qs, u"10"_qs, u"--diff"_qs, u"Calculo.bas"_qs},
      work.dir.path());
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  // The file's own bytes: code page and line ends as they are.
  EXPECT_EQ(result.bytes, QByteArray("--- a/Calculo.bas\n"
                                     "+++ b/Calculo.bas\n@@ -2,9 +2,9 @@\n Option Explicit\r\n"
                                     " ' C\xE1lculo de pre\xE7os\r\n"
                                     " Public Function Preco(ByVal x As Currency) As Currency\r\n"
                                     "-    If x > 0 Then\r\n-        Preco = x * 1.1 ' acr\xE9scimo\r\n"
                                     "-    Else\r\n-        Preco = 0\r\n-    End If\r\n"
                                     "+10     If x > 0 Then\r\n+20         Preco = x * 1.1 ' acr\xE9scimo\r\n"
                                     "+30      Else\r\n+40         Preco = 0\r\n+50     End If\r\n"
                                     " End Function\r\n"));
  EXPECT_EQ(work.bytes(), kCalculo);

  // Distant changes make separate hunks.
  QByteArray module = "Attribute VB_Name = \"Dois\"\nSub A()\nx = 1\nEnd Sub\n";
  for (int i = 1; i <= 8; ++i)
    module += "' " + QByteArray::number(i) + "\n";
  module += "Sub B()\n    y = 2\nz = 3\nEnd Sub";  // no line end after the last line
  writeBytes(work.file, module);
  result =
      tool.run({u"indent"_qs, u"--spaces"_qs, u"4"_qs, u"--diff"_qs, u"Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, QStringLiteral("--- a/Calculo.bas\n"
                                       "+++ b/Calculo.bas\n@@ -1,6 +1,6 @@\n Attribute VB_Name = \"Dois\"\n"
                                       " Sub A()\n-x = 1\n+    x = 1\n End Sub\n ' 1\n ' 2\n"
                                       "@@ -12,5 +12,5 @@\n ' 8\n Sub B()\n     y = 2\n-z = 3\n+    z = 3\n"
                                       " End Sub\n\\ No newline at end of file\n"));
  EXPECT_EQ(work.bytes(), module);
}

// ---------------------------------------------------------------------------------------------------
// The progress bar

TEST(ProgressBar, ALongRunOnATerminalShowsABarOnStandardErrorAndClearsIt) {
  const QString script = QStandardPaths::findExecutable(u"script"_qs);
  if (script.isEmpty()) GTEST_SKIP() << "no script(1) to give the tool a terminal";
  QTemporaryDir dir;
  // Long enough for the bar to be drawn more than once.
  const QString project = gen::generateProjects(dir.path(), {.codeLines = 200'000}).projectFiles.front();
  Tool tool;

  // Without a terminal there is no bar.
  Result result = tool.run({u"indent"_qs, u"--check"_qs, project});
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();

  const QString command = u"QUIMBEL_PROGRESS_AFTER_MS=0 '%1' indent --check '%2' > /dev/null"_qs.arg(
      QStringLiteral(QUIMBEL_BINARY), project);
  result = tool.runProgram(script, {u"-qec"_qs, command, u"/dev/null"_qs});
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.out.contains(u"\rquimbel: ["_qs)) << result.out.toStdString();
  EXPECT_TRUE(result.out.contains(u"%"_qs)) << result.out.toStdString();
  // The last thing written takes the bar off the line again.
  EXPECT_TRUE(result.out.endsWith(u'\r')) << result.out.toStdString();
}

// ---------------------------------------------------------------------------------------------------
// Find

/// What the add-in's search lists over the IDE model, as `find --tsv` rows.
QStringList modelRows(const QString& file, const find::FindOptions& options) {
  struct Rows final : find::FindReport {
    QStringList rows;
    void status(const QString&) override {}
    void resultsLabel(const QString&) override {}
    void found(find::FoundRow row) override {
      rows << u"%1\t%2\t%3\t%4:%5\t%6"_qs.arg(row.project, row.module, row.procedure)
                  .arg(row.item.startline)
                  .arg(row.item.startcol)
                  .arg(row.text.replace(u'\t', u' '));
    }
  } report;
  auto vbe = host::VbeImpl::create();
  vbe->open(file);
  walk::WalkContext context(u"test"_qs, nullptr, nullptr);
  find::FindWalk(context, *vbe, report).Search(find::SearchScope::AllProjects, options);
  return report.rows;
}

QStringList lines(const QString& output) {
  return output.split(u'\n', Qt::SkipEmptyParts);
}

TEST(FindCommand, ListsWhatTheAddInListsInTheSameOrder) {
  ExampleCopy example;
  const find::FindOptions searches[] = {
      {u"cliente"_qs, true, false, false}, {u"Nome"_qs, false, true, false},
      {u"aa"_qs, false, false, false},     {u"Valor*"_qs, true, false, true},
      {u"ação"_qs, false, false, false},   {u"Boolean"_qs, true, false, false},
      {u"End Sub"_qs, false, false, false}};
  // Line feeds, a lone carriage return, a hidden attribute, labels and line numbers.
  const QString mixed = example.path(u"Misto.bas"_qs);
  writeBytes(mixed,
             "Attribute VB_Name = \"Misto\"\nOption Explicit\nPublic Function Nome() As String\r"
             "Attribute Nome.VB_UserMemId = 0\r\n10 Nome = \"A\xE7\xE3o\" ' Nome\n20 GoTo Fim\n"
             "Fim:\nEnd Function\n' Nome no fim");
  Tool tool;
  for (const QString& file : {example.groupFile(), mixed}) {
    for (const find::FindOptions& search : searches) {
      QStringList arguments{u"find"_qs, u"--tsv"_qs, search.text, file};
      if (search.wholeWord) arguments << u"--whole-word"_qs;
      if (search.matchCase) arguments << u"--match-case"_qs;
      if (search.patternSearch) arguments << u"--pattern"_qs;
      const Result result = tool.run(arguments);
      const QStringList expected = modelRows(file, search);
      EXPECT_EQ(lines(result.out), expected) << arguments.join(u' ').toStdString();
      EXPECT_EQ(result.code, expected.isEmpty() ? 1 : 0);
      EXPECT_EQ(result.err,
                u"%1 occurrence%2 found\n"_qs.arg(expected.size()).arg(expected.size() == 1 ? "" : "s"));
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Where VB6 teams keep their code: git, pre-commit, editors, pipelines

/// A git repository over a copy of the example group (Windows-1252, CRLF), everything committed.
struct Repository {
  ExampleCopy copy;
  Tool& tool;
  QString root = copy.path({});

  explicit Repository(Tool& user, const QByteArray& editorConfig = {}) : tool(user) {
    if (!editorConfig.isEmpty()) writeBytes(copy.path(u".editorconfig"_qs), editorConfig);
    for (const QStringList& arguments : {QStringList{u"init"_qs, u"-q"_qs},
                                         {u"config"_qs, u"user.name"_qs, u"Teste"_qs},
                                         {u"config"_qs, u"user.email"_qs, u"teste@example.invalid"_qs},
                                         {u"config"_qs, u"core.autocrlf"_qs, u"false"_qs}})
      git(arguments);
  }
  Result git(const QStringList& arguments, const QByteArray& input = {}) {
    const Result result = tool.runProgram(u"git"_qs, arguments, root, input);
    EXPECT_EQ(result.code, 0) << arguments.join(u' ').toStdString() << result.err.toStdString();
    return result;
  }
  void commitAll() {
    git({u"add"_qs, u"-A"_qs});
    git({u"commit"_qs, u"-qm"_qs, u"fontes"_qs});
  }
};

TEST(Git, DiffsApplyWithGitAndPatch) {
  Tool tool;
  Repository repository(tool);
  // A name with spaces and an accent, which the diff quotes as GNU diff does.
  writeBytes(repository.copy.path(u"Pasta Nova/C\u00e1lculo Um.bas"_qs), kCalculo);
  repository.commitAll();
  QTemporaryDir patches;
  for (const QStringList& command : {QStringList{u"number"_qs, u"--start"_qs, u"10"_qs},
                                     {u"indent"_qs, u"--spaces"_qs, u"2"_qs},
                                     {u"numindent"_qs, u"--file-lines"_qs}}) {
    const QString patch = patches.filePath(command.front());
    const Result diff = tool.run(command + QStringList{u"--diff"_qs, u"."_qs}, repository.root);
    ASSERT_EQ(diff.code, 0) << diff.err.toStdString();
    EXPECT_TRUE(diff.bytes.contains("\r\n")) << "line ends as in the files";
    writeBytes(patch, diff.bytes);
    repository.git({u"apply"_qs, u"--check"_qs, patch});
  }
  // Applied with patch, the diff gives what the command writes.
  const Result applied = tool.runProgram(
      u"patch"_qs, {u"-s"_qs, u"-p1"_qs, u"-i"_qs, patches.filePath(u"number"_qs)}, repository.root);
  ASSERT_EQ(applied.code, 0) << applied.out.toStdString();
  const auto patched = repository.copy.snapshot();
  repository.git({u"checkout"_qs, u"-q"_qs, u"--"_qs, u"."_qs});
  ASSERT_EQ(tool.run({u"number"_qs, u"--start"_qs, u"10"_qs, u"."_qs}, repository.root).code, 0);
  EXPECT_EQ(repository.copy.snapshot(), patched);
  EXPECT_NE(patched.value(u"Pasta Nova/C\u00e1lculo Um.bas"_qs), kCalculo);
}

TEST(Git, TheFilterKeepsNumbersOutOfTheRepositoryAndNeverStopsGit) {
  // One program per file, and one process for the whole git command.
  const QList<QStringList> configurations = {{u"clean"_qs, u"quimbel filter clean --stdin-filename %f"_qs,
                                              u"smudge"_qs, u"quimbel filter smudge --stdin-filename %f"_qs},
                                             {u"process"_qs, u"quimbel filter process"_qs}};
  for (const QStringList& configuration : configurations) {
    SCOPED_TRACE(configuration.join(u' ').toStdString());
    Tool tool;
    // The numbering comes from the project, not from whoever checks it out.
    tool.setSetting(common::setting::InitialNumber, u"7"_qs);
    Repository repository(tool,
                          "root = true\n[*]\nquimbel_number_start = 100\nquimbel_number_interval = 10\n");
    for (qsizetype i = 0; i < configuration.size(); i += 2)
      repository.git({u"config"_qs, u"filter.vbnumbers."_qs + configuration[i], configuration[i + 1]});
    repository.git({u"config"_qs, u"filter.vbnumbers.required"_qs, u"true"_qs});
    QByteArray attributes;
    for (const char* extension : {"bas", "cls", "frm", "ctl", "pag", "dob", "dsr"})
      attributes += "*." + QByteArray(extension) + " filter=vbnumbers -text\n";
    writeBytes(repository.copy.path(u".gitattributes"_qs), attributes);
    ASSERT_EQ(tool.run({u"number"_qs, u"Demo.vbg"_qs}, repository.root).code, 0);
    // What no filter can rewrite: a database table named .frm, a line that numbering would take past
    // 1,023 characters, a module under an .editorconfig that cannot be used.
    const QStringList kept{u"Dados/Tabela.frm"_qs, u"Longo/modLongo.bas"_qs, u"Mau/Calculo.bas"_qs};
    writeBytes(repository.copy.path(kept[0]),
               QByteArray("\xfe\x01\x00\x00\x09\x03", 6) + QByteArray(90, '\0'));
    writeBytes(repository.copy.path(kept[1]), "Attribute VB_Name = \"modLongo\"\r\nSub A()\r\ns = \"" +
                                                  QByteArray(1015, 'a') + "\"\r\nEnd Sub\r\n");
    writeBytes(repository.copy.path(u"Mau/.editorconfig"_qs), "[*]\nquimbel_number_interval = 0\n");
    writeBytes(repository.copy.path(kept[2]), kCalculo);
    const auto numbered = repository.copy.snapshot();

    const Result added = repository.git({u"add"_qs, u"-A"_qs});
    repository.git({u"commit"_qs, u"-qm"_qs, u"fontes"_qs});
    // Stored exactly as `unnumber -` gives it, or as it came where that fails (removing numbers never
    // makes a line longer).
    for (auto file = numbered.begin(); file != numbered.end(); ++file) {
      if (file.key().startsWith(u'.') || file.key().endsWith(u".frx"_qs) || file.key().contains(u".vb"_qs))
        continue;
      const Result unnumbered = tool.run({u"unnumber"_qs, u"--stdin-filename"_qs, file.key(), u"-"_qs},
                                         repository.root, file.value());
      const bool refused = kept.contains(file.key()) && file.key() != kept[1];
      EXPECT_EQ(unnumbered.code, refused ? 3 : 0) << file.key().toStdString();
      EXPECT_EQ(repository.git({u"show"_qs, u"HEAD:"_qs + file.key()}).bytes,
                refused ? file.value() : unnumbered.bytes)
          << file.key().toStdString();
      EXPECT_EQ(added.err.contains(u"quimbel: "_qs + file.key() + u": goes into the repository as it is"_qs),
                refused)
          << added.err.toStdString();
    }
    EXPECT_TRUE(numbered.value(u"Loja/modPrincipal.bas"_qs).contains("\r\n100 "));

    for (const QString& file : numbered.keys())
      if (!file.startsWith(u'.')) QFile::remove(repository.copy.path(file));
    const Result checkout = repository.git({u"checkout"_qs, u"--"_qs, u"."_qs});
    EXPECT_EQ(repository.copy.snapshot(), numbered);
    for (const QString& file : kept)
      EXPECT_TRUE(
          checkout.err.contains(u"quimbel: "_qs + file + u": checked out as the repository holds it"_qs))
          << checkout.err.toStdString();
    EXPECT_EQ(repository.git({u"status"_qs, u"--porcelain"_qs}).out, QString());
  }
}

// Numbering empties a line that holds only a number, which removing numbers keeps: the repository holds
// what a checkout gives back (Solto.bas), so that git sees no change after it.
TEST(Git, AfterRenormalizingAResetNumbersTheWorkingTreeFromTheEditorConfig) {
  Tool tool;
  Repository repository(tool, "root = true\n[*]\nquimbel_number_start = 100\n");
  ASSERT_EQ(tool.run({u"number"_qs, u"--start"_qs, u"5"_qs, u"Demo.vbg"_qs}, repository.root).code, 0);
  writeBytes(repository.copy.path(u"Solto.bas"_qs),
             "Attribute VB_Name = \"Solto\"\r\nSub A()\r\n50120\r\n50125     ' nota\r\nx = 1\r\nEnd Sub\r\n");
  repository.commitAll();
  repository.git({u"config"_qs, u"filter.vbnumbers.process"_qs, u"quimbel filter process"_qs});
  writeBytes(repository.copy.path(u".gitattributes"_qs), "*.bas filter=vbnumbers -text\n");
  // As docs/git-and-ci.md says: renormalize, commit, then check the files out again.
  for (const QString& command :
       {u"add .gitattributes"_qs, u"add --renormalize ."_qs, u"commit -qm sem-numeros"_qs,
        u"rm --cached -r -q ."_qs, u"reset -q --hard"_qs})
    repository.git(command.split(u' '));
  const QString module = u"Loja/modPrincipal.bas"_qs;
  const QByteArray stored = repository.git({u"show"_qs, u"HEAD:"_qs + module}).bytes;
  EXPECT_EQ(stored, tool.run({u"unnumber"_qs, u"-"_qs}, {}, stored).bytes) << "stored without numbers";
  EXPECT_EQ(readBytes(repository.copy.path(module)),
            tool.run({u"number"_qs, u"--stdin-filename"_qs, module, u"-"_qs}, repository.root, stored).bytes);
  EXPECT_EQ(repository.git({u"show"_qs, u"HEAD:Solto.bas"_qs}).bytes,
            "Attribute VB_Name = \"Solto\"\r\nSub A()\r\n\r\n' nota\r\nx = 1\r\nEnd Sub\r\n");
  EXPECT_EQ(repository.git({u"status"_qs, u"--porcelain"_qs}).out, QString());
}

// git's side of the filter process protocol: pkt-lines, and the lists they form between flush packets.
QByteArray packet(const QByteArray& data) {
  return QByteArray::number(data.size() + 4, 16).rightJustified(4, '0') + data;
}
QByteArray lines(std::initializer_list<const char*> texts) {
  QByteArray list;
  for (const char* text : texts)
    list += packet(QByteArray(text) + '\n');
  return list + "0000";
}
const QByteArray kHandshake = lines({"git-filter-client", "version=2"}) +
                              lines({"capability=clean", "capability=smudge", "capability=delay"});
QByteArray request(const char* command, const QString& path, const QByteArray& content,
                   const QByteArray& keys = {}) {
  QByteArray list =
      packet("command=" + QByteArray(command) + '\n') + packet("pathname=" + path.toUtf8() + '\n');
  list += keys + "0000";
  for (qsizetype at = 0; at < content.size(); at += 65516)
    list += packet(content.mid(at, 65516));
  return list + "0000";
}
/// The lists of packets an answer holds, each packet's data; nothing when it is not well framed.
std::optional<QList<QByteArrayList>> answerLists(QByteArray stream) {
  QList<QByteArrayList> lists{{}};
  while (!stream.isEmpty()) {
    bool ok = false;
    const int length = stream.left(4).toInt(&ok, 16);
    if (!ok || length > 65520 || (length > 0 && length < 4) || stream.size() < std::max(4, length))
      return std::nullopt;
    if (length == 0) lists.append(QByteArrayList());
    if (length > 0) lists.last() << stream.mid(4, length - 4);
    stream.remove(0, std::max(4, length));
  }
  lists.removeLast();
  return lists;
}

TEST(GitFilterProcess, AnswersEachFileInPacketsAndFailsOnlyWhenTheProtocolBreaks) {
  Workspace work;
  writeBytes(work.dir.filePath(u"Sub/.editorconfig"_qs), "[*]\nquimbel_number_start = 1\n");
  Tool tool;
  QByteArray large = "Attribute VB_Name = \"Grande\"\r\n";
  for (int i = 0; large.size() < 200000; ++i)
    large += "Sub P" + QByteArray::number(i) + "()\r\n    x = " + QByteArray::number(i) + "\r\nEnd Sub\r\n";
  // Each file and what git should get back: what `number -` and `unnumber -` give, or the file as it is.
  const std::tuple<const char*, QString, QByteArray, QByteArray> files[] = {
      {"smudge", u"Sub/Calculo.bas"_qs, kCalculo, "ref=refs/heads/main\ntreeish=0123\nblob=4567\n"},
      {"smudge", u"Grande.cls"_qs, large, {}},
      {"clean", u"Grande.cls"_qs, large, {}},
      {"smudge", u"Vazio.bas"_qs, {}, {}}};
  QByteArray input = kHandshake;
  for (const auto& [command, path, content, keys] : files) {
    QByteArray keyPackets;
    for (const QByteArray& key : keys.split('\n'))
      if (!key.isEmpty()) keyPackets += packet(key + '\n');
    input += request(command, path, content, keyPackets);
  }
  const Result served = tool.run({u"filter"_qs, u"process"_qs}, work.dir.path(), input);
  EXPECT_EQ(served.code, 0) << served.err.toStdString();
  const auto lists = answerLists(served.bytes);
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 2 + 3 * std::size(files));
  EXPECT_EQ(lists->at(0), (QByteArrayList{"git-filter-server\n", "version=2\n"}));
  EXPECT_EQ(lists->at(1),
            (QByteArrayList{"capability=clean\n", "capability=smudge\n", "capability=delay\n"}));
  for (size_t i = 0; i < std::size(files); ++i) {
    const auto& [command, path, content, keys] = files[i];
    const Result expected =
        tool.run({QString::fromLatin1(command) == u"clean"_qs ? u"unnumber"_qs : u"number"_qs,
                  u"--stdin-filename"_qs, path, u"-"_qs},
                 work.dir.path(), content);
    EXPECT_EQ(lists->at(2 + 3 * i), QByteArrayList{"status=success\n"}) << path.toStdString();
    EXPECT_EQ(lists->at(2 + 3 * i + 1).join(), expected.code == 0 ? expected.bytes : content)
        << path.toStdString();
    EXPECT_EQ(lists->at(2 + 3 * i + 2), QByteArrayList()) << path.toStdString();
  }

  // Files a checkout lets wait are rewritten beside each other, listed when ready (an empty list once all
  // were) and handed back by name, as the ones answered at once.
  QByteArray delayed = kHandshake;
  const QString waiting[] = {u"Sub/Calculo.bas"_qs, u"Grande.cls"_qs};
  const QByteArray contents[] = {kCalculo, large};
  for (size_t i = 0; i < std::size(waiting); ++i)
    delayed += request("smudge", waiting[i], contents[i], packet("can-delay=1\n"));
  for (int i = 0; i < 3; ++i)
    delayed += lines({"command=list_available_blobs"});
  for (const QString& path : waiting)
    delayed += request("smudge", path, {});
  const Result waited = tool.run({u"filter"_qs, u"process"_qs}, work.dir.path(), delayed);
  EXPECT_EQ(waited.code, 0) << waited.err.toStdString();
  const auto answered = answerLists(waited.bytes);
  ASSERT_TRUE(answered);
  ASSERT_EQ(answered->size(), 2 + 2 + 3 * 2 + 2 * 3);
  QByteArrayList listed;
  for (int i = 0; i < 3; ++i) {
    listed += answered->at(4 + 2 * i);
    EXPECT_EQ(answered->at(4 + 2 * i + 1), QByteArrayList{"status=success\n"});
  }
  EXPECT_EQ(answered->at(8), QByteArrayList()) << "all were listed before";
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (QByteArrayList{"pathname=Grande.cls\n", "pathname=Sub/Calculo.bas\n"}));
  for (size_t i = 0; i < std::size(waiting); ++i) {
    EXPECT_EQ(answered->at(2 + i), QByteArrayList{"status=delayed\n"});
    const Result expected =
        tool.run({u"number"_qs, u"--stdin-filename"_qs, waiting[i], u"-"_qs}, work.dir.path(), contents[i]);
    EXPECT_EQ(answered->at(10 + 3 * i + 1).join(), expected.bytes) << waiting[i].toStdString();
  }

  // A stream git would never send ends the process with an error.
  const QByteArray broken[] = {lines({"git-filter-client", "version=3"}),
                               lines({"hello", "version=2"}),
                               kHandshake + "00zz",
                               kHandshake + "0002",
                               kHandshake + "fff1" + QByteArray(65517, 'x'),
                               kHandshake + "0010abc",
                               kHandshake + request("smudge", u"A.bas"_qs, kCalculo).chopped(4),
                               kHandshake + lines({"command=smudge"}) + "0000"};
  for (const QByteArray& stream : broken) {
    const Result result = tool.run({u"filter"_qs, u"process"_qs}, work.dir.path(), stream);
    EXPECT_EQ(result.code, 3) << stream.left(200).toStdString();
    EXPECT_TRUE(result.err.startsWith(u"quimbel: git filter process: "_qs)) << result.err.toStdString();
  }
}

TEST(Git, ThePreCommitHooksCheckFixAndUnnumberTheFilesGiven) {
  // The hooks as the repository offers them: id, entry, and the file pattern.
  QMap<QString, QPair<QString, QRegularExpression>> hooks;
  QString id;
  for (const QByteArray& line : readBytes(QUIMBEL_SOURCE_DIR "/.pre-commit-hooks.yaml").split('\n')) {
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.startsWith(u"- id:"_qs)) id = text.section(u':', 1).trimmed();
    if (text.startsWith(u"entry:"_qs)) hooks[id].first = text.section(u':', 1).trimmed();
    if (text.startsWith(u"files:"_qs))
      hooks[id].second = QRegularExpression(text.section(u':', 1).trimmed().remove(u'\''));
  }
  ASSERT_EQ(hooks.keys(), (QStringList{u"quimbel-indent"_qs, u"quimbel-unnumber"_qs}));
  for (const auto& [entry, files] : hooks) {
    EXPECT_TRUE(files.match(u"Fontes/MODULO.BAS"_qs).hasMatch());
    EXPECT_TRUE(files.match(u"frmA.frm"_qs).hasMatch());
    EXPECT_FALSE(files.match(u"frmA.frx"_qs).hasMatch());
  }

  Tool tool;
  Repository repository(tool);
  const QString file = u"Loja/modPersistencia.bas"_qs;
  repository.commitAll();
  const auto run = [&](const QString& hook, const QStringList& arguments) {
    return tool.runProgram(u"/bin/sh"_qs,
                           QStringList{u"-c"_qs, hooks[hook].first + u" \"$@\""_qs, u"hook"_qs} + arguments,
                           repository.root);
  };
  const QByteArray before = readBytes(repository.copy.path(file));
  EXPECT_EQ(run(u"quimbel-indent"_qs, {u"--check"_qs, file}).code, 1);
  EXPECT_EQ(readBytes(repository.copy.path(file)), before);
  EXPECT_EQ(run(u"quimbel-indent"_qs, {file}).code, 0);
  EXPECT_EQ(run(u"quimbel-indent"_qs, {u"--check"_qs, file}).code, 0);
  EXPECT_EQ(run(u"quimbel-unnumber"_qs, {file}).code, 0);
  EXPECT_FALSE(QRegularExpression(u"\\n\\s*\\d+ "_qs)
                   .match(QString::fromLatin1(readBytes(repository.copy.path(file))))
                   .hasMatch());
  EXPECT_NE(repository.git({u"status"_qs, u"--porcelain"_qs}).out, QString());
}

TEST(Style, AnEditorConfigGivesEveryoneTheSameResultAndConfigSaysWhereEachValueCameFrom) {
  Tool alice;
  Tool bob;
  bob.setSetting(common::setting::InitialNumber, u"100"_qs);
  bob.setSetting(common::setting::UseOption, u"1"_qs);
  const QStringList numIndent{u"numindent"_qs, u"--diff"_qs, u"Calculo.bas"_qs};
  Workspace work;
  EXPECT_NE(alice.run(numIndent, work.dir.path()).out, bob.run(numIndent, work.dir.path()).out);

  writeBytes(work.dir.filePath(u".editorconfig"_qs),
             "root = true\n[*.bas]\nindent_style = space\nindent_size = 4\nquimbel_number_start = 10\n");
  const Result shared = alice.run(numIndent, work.dir.path());
  EXPECT_EQ(bob.run(numIndent, work.dir.path()).out, shared.out);
  EXPECT_TRUE(shared.out.contains(u"+10     If x > 0 Then"_qs)) << shared.out.toStdString();

  const Result config =
      bob.run({u"config"_qs, u"--interval"_qs, u"7"_qs, u"Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(config.code, 0) << config.err.toStdString();
  EXPECT_EQ(config.out.simplified(),
            u"indent_style = space .editorconfig (.editorconfig) "
            "indent_size = 4 .editorconfig (.editorconfig) "
            "quimbel_number_start = 10 .editorconfig (.editorconfig) "
            "quimbel_number_interval = 7 command line quimbel_numindent = false default "
            "quimbel_case = false default"_qs);
  EXPECT_TRUE(bob.run({u"config"_qs, u"Outro.cls"_qs}, work.dir.path())
                  .out.contains(u"quimbel_number_start = 100          personal settings ("_qs));

  // The one-command option: numbering indents too.
  writeBytes(work.dir.filePath(u"Sub/.editorconfig"_qs),
             "[*]\nquimbel_numindent = true\nindent_size = tab\ntab_width = 2\n");
  writeBytes(work.dir.filePath(u"Sub/Calculo.bas"_qs), kCalculo);
  const Result both = alice.run({u"number"_qs, u"--diff"_qs, u"Sub/Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(both.out, alice.run({u"numindent"_qs, u"--diff"_qs, u"Sub/Calculo.bas"_qs}, work.dir.path()).out);
  EXPECT_TRUE(both.out.contains(u"+10   If x > 0 Then"_qs)) << both.out.toStdString();

  // Letter case as the IDE sets it, from the .editorconfig or the command line.
  writeBytes(work.dir.filePath(u"Caso/.editorconfig"_qs), "[*]\nquimbel_case = true\n");
  writeBytes(work.dir.filePath(u"Caso/Calculo.bas"_qs), QByteArray(kCalculo).replace("If x", "if x"));
  const QStringList indent{u"indent"_qs, u"--diff"_qs, u"Caso/Calculo.bas"_qs};
  EXPECT_TRUE(alice.run(indent, work.dir.path()).out.contains(u"+    If x > 0 Then"_qs));
  EXPECT_FALSE(alice.run(indent + QStringList{u"--no-case"_qs}, work.dir.path()).out.contains(u"If x"_qs));

  writeBytes(work.dir.filePath(u"Sub/.editorconfig"_qs), "[*.bas]\nquimbel_number_interval = 0\n");
  const Result bad = alice.run({u"number"_qs, u"Sub/Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(bad.code, 3);
  EXPECT_TRUE(bad.err.startsWith(u"quimbel: Sub/.editorconfig: quimbel_number_interval = 0 is not"_qs))
      << bad.err.toStdString();
  EXPECT_EQ(readBytes(work.dir.filePath(u"Sub/Calculo.bas"_qs)), kCalculo);
}

TEST(StandardInput, OneModuleInTheResultOutNothingWritten) {
  Workspace work;
  writeBytes(work.dir.filePath(u".editorconfig"_qs),
             "[*.frm]\nquimbel_number_start = 1\nquimbel_number_interval = 1\n");
  Tool tool;
  const QStringList form{u"number"_qs, u"--stdin-filename"_qs, u"Telas/frmA.frm"_qs, u"-"_qs};
  Result result = tool.run(form, work.dir.path(), kCalculo);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_TRUE(result.bytes.contains("\r\n1     If x")) << result.bytes.toStdString();
  EXPECT_EQ(tool.run({u"unnumber"_qs, u"-"_qs}, {}, result.bytes).bytes, kCalculo);
  EXPECT_EQ(tool.run({u"unnumber"_qs, u"-"_qs}, {}, kCalculo).bytes, kCalculo) << "unchanged, still written";
  result = tool.run({u"number"_qs, u"--check"_qs, u"-"_qs}, {}, kCalculo);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, u"would change stdin.bas\n"_qs);
  result = tool.run({u"number"_qs, u"--stdin-filename"_qs, u"Mau.bas"_qs, u"-"_qs}, {},
                    QByteArray("Sub A()\r\n\0", 10));
  EXPECT_EQ(result.code, 3);
  EXPECT_TRUE(result.err.startsWith(u"quimbel: Mau.bas, line 2: not a text file"_qs))
      << result.err.toStdString();
  EXPECT_TRUE(result.bytes.isEmpty());
  EXPECT_EQ(work.bytes(), kCalculo);
}

TEST(Json, ListAndFindParseBackWithEveryLineNamedForWhatItCounts) {
  ExampleCopy example;
  Tool tool;
  const QJsonDocument list =
      QJsonDocument::fromJson(tool.run({u"list"_qs, u"--json"_qs, u"Demo.vbg"_qs}, example.path({})).bytes);
  QStringList rows;
  for (const QJsonValue project : list[u"projects"_qs].toArray())
    for (const QJsonValue component : project[u"components"_qs].toArray()) {
      if (!component[u"members"_qs].isArray()) continue;
      const QString path = component[u"file"_qs].toString();
      rows << u"%1\t(declarations)\t0\t0\t0\t%2"_qs.arg(path).arg(component[u"declaration_lines"_qs].toInt());
      for (const QJsonValue member : component[u"members"_qs].toArray())
        for (const QJsonValue procedure : member[u"procedures"_qs].toArray()) {
          const QByteArray line =
              readBytes(example.path(path)).split('\n').value(procedure[u"body_file_line"_qs].toInt() - 1);
          EXPECT_TRUE(line.contains(member[u"name"_qs].toString().toLatin1())) << line.toStdString();
          rows << u"%1\t%2\t%3\t%4"_qs
                      .arg(path, member[u"name"_qs].toString(), procedure[u"kind"_qs].toString())
                      .arg(procedure[u"start_code_line"_qs].toInt());
        }
    }
  EXPECT_GT(rows.size(), 40);
  // Every declarations row of --tsv, in the same order.
  const QStringList tsv = lines(tool.run({u"list"_qs, u"--tsv"_qs, u"Demo.vbg"_qs}, example.path({})).out);
  EXPECT_EQ(rows.filter(u"(declarations)"_qs), tsv.filter(u"(declarations)"_qs));

  const QStringList search{u"find"_qs, u"cliente"_qs, u"Demo.vbg"_qs};
  const QJsonArray found =
      QJsonDocument::fromJson(tool.run(search + QStringList{u"--json"_qs}, example.path({})).bytes).array();
  QStringList tsvRows;
  QStringList plainRows;
  for (const QJsonValue hit : found) {
    tsvRows << u"%1\t%2\t%3\t%4:%5\t%6"_qs
                   .arg(hit[u"project"_qs].toString(), hit[u"module"_qs].toString(),
                        hit[u"procedure"_qs].toString())
                   .arg(hit[u"code_line"_qs].toInt())
                   .arg(hit[u"column"_qs].toInt())
                   .arg(hit[u"text"_qs].toString());
    plainRows << u"%1:%2:%3: %4"_qs.arg(hit[u"path"_qs].toString())
                     .arg(hit[u"file_line"_qs].toInt())
                     .arg(hit[u"column"_qs].toInt())
                     .arg(hit[u"text"_qs].toString());
  }
  EXPECT_TRUE(plainRows.join(u'\n').contains(u"Loja/frmCliente.frm:"_qs));
  EXPECT_EQ(tsvRows, lines(tool.run(search + QStringList{u"--tsv"_qs}, example.path({})).out));
  EXPECT_EQ(plainRows, lines(tool.run(search, example.path({})).out));
  const Result quiet = tool.run(search + QStringList{u"-q"_qs}, example.path({}));
  EXPECT_EQ(quiet.code, 0);
  EXPECT_TRUE(quiet.out.isEmpty() && quiet.err.isEmpty());
}

// Where numbers go is the walks' business (tests/transform); here each number is the line of the file, past
// form descriptions, module attributes and the hidden attributes inside the code.
TEST(FileLines, EachNewNumberIsTheLineOfTheFileThatHoldsIt) {
  ExampleCopy copy;
  Tool tool;
  ASSERT_EQ(tool.run({u"unnumber"_qs, copy.groupFile()}).code, 0);
  const auto before = copy.snapshot();
  for (const QString& command : {u"number"_qs, u"numindent"_qs}) {
    ASSERT_EQ(tool.run({command, u"--file-lines"_qs, copy.groupFile()}).code, 0);
    int numbered = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      const QList<QByteArray> old = it.value().split('\n');
      const QList<QByteArray> now = readBytes(copy.path(it.key())).split('\n');
      ASSERT_EQ(now.size(), old.size()) << it.key().toStdString();
      for (qsizetype i = 0; i < now.size(); ++i) {
        if (now[i] == old[i] || (command != u"number"_qs && !std::isdigit(now[i].front()))) continue;
        bool isNumber = false;
        EXPECT_EQ(now[i].left(now[i].indexOf(' ')).toInt(&isNumber), i + 1) << now[i].toStdString();
        numbered += isNumber;
      }
    }
    EXPECT_GT(numbered, 100) << command.toStdString();
    ASSERT_EQ(tool.run({u"unnumber"_qs, copy.groupFile()}).code, 0);
    if (command == u"number"_qs) {
      EXPECT_EQ(copy.snapshot(), before);
    }
  }
}

TEST(Inputs, FoldersStandForTheirFilesEachFileIsDoneOnceAndMissingFilesLeaveTheResultVisible) {
  ExampleCopy copy;
  Tool tool;
  // A missing document or resource file is a warning and changes no result.
  const QList<QStringList> commands = {{u"list"_qs, u"Demo.vbg"_qs},
                                       {u"indent"_qs, u"--check"_qs, u"Demo.vbg"_qs},
                                       {u"unnumber"_qs, u"--check"_qs, u"Loja/Loja.vbp"_qs},
                                       {u"find"_qs, u"Sub"_qs, u"Loja"_qs}};
  QList<Result> before;
  for (const QStringList& command : commands)
    before << tool.run(command, copy.path({}));
  const QString project = copy.path(u"Loja/Loja.vbp"_qs);
  writeBytes(project, readBytes(project) + "RelatedDoc=..\\Manual.doc\r\nResFile32=\"Loja.RES\"\r\n");
  for (qsizetype i = 0; i < commands.size(); ++i) {
    const Result result = tool.run(commands[i], copy.path({}));
    EXPECT_EQ(result.code, before[i].code) << commands[i].join(u' ').toStdString();
    EXPECT_EQ(result.out, before[i].out) << commands[i].join(u' ').toStdString();
    EXPECT_TRUE(result.err.contains(u"warning: file not found: ..\\Manual.doc (it holds no code)"_qs) &&
                result.err.contains(u"warning: file not found: Loja.RES (it holds no code)"_qs))
        << result.err.toStdString();
  }

  const QStringList named =
      u". Loja/Loja.vbp Loja/modPersistencia.bas Loja/../Loja/clsPedido.cls "
      u"--exclude Utilitarios --exclude frm*.frm"_qs.split(u' ');
  const Result check = tool.run(QStringList{u"number"_qs, u"--check"_qs} + named, copy.path({}));
  EXPECT_EQ(check.code, 1);
  const QStringList changing = lines(check.out);
  EXPECT_EQ(changing.size(), QSet<QString>(changing.begin(), changing.end()).size())
      << check.out.toStdString();
  EXPECT_TRUE(changing.contains(u"would change Loja/clsPedido.cls"_qs)) << check.out.toStdString();
  EXPECT_EQ(changing.filter(u"Utilitarios"_qs).size() + changing.filter(u"/frm"_qs).size(), 0);
  EXPECT_EQ(tool.run(QStringList{u"number"_qs} + named, copy.path({})).code, 0);
  EXPECT_EQ(tool.run(QStringList{u"number"_qs, u"--check"_qs} + named, copy.path({})).code, 0);

  // A module and a project gone as well: each is named with the line that lists it (the document and the
  // resource file are not counted), and the rest is done.
  QFile::remove(copy.path(u"Loja/clsPedido.cls"_qs));
  QFile::remove(copy.path(u"Utilitarios/Utilitarios.vbp"_qs));
  const Result missing =
      tool.run({u"indent"_qs, u"--spaces"_qs, u"8"_qs, u"--check"_qs, u"Demo.vbg"_qs}, copy.path({}));
  EXPECT_EQ(missing.code, 5);
  EXPECT_TRUE(missing.err.endsWith(u"\n%1 files would change, 2 missing\n"_qs.arg(lines(missing.out).size())))
      << missing.err.toStdString();
  const Result found = tool.run({u"find"_qs, u"--tsv"_qs, u"pedido"_qs, u"Demo.vbg"_qs}, copy.path({}));
  const QStringList rows = modelRows(copy.groupFile(), {u"pedido"_qs});
  EXPECT_EQ(found.code, 5);
  EXPECT_EQ(lines(found.out), rows);
  EXPECT_TRUE(found.err.contains(u"Demo.vbg, line 3: file not found: Utilitarios\\Utilitarios.vbp\n"_qs) &&
              found.err.contains(u"Loja/Loja.vbp, line 19: file not found: clsPedido.cls\n"_qs) &&
              found.err.endsWith(u"\n%1 occurrences found, 2 missing\n"_qs.arg(rows.size())))
      << found.err.toStdString();
}

// A clone's project that lists files outside it, or of other kinds, and links planted among its modules:
// nothing but VB6 modules is ever rewritten, and what lies outside or behind a link is named, in every mode.
TEST(Inputs, ARepositoryRewritesOnlyVb6ModulesAndNamesWhatLiesOutsideOrBehindALink) {
  QTemporaryDir dir;
  const auto at = [&](const char* path) { return dir.filePath(QString::fromLatin1(path)); };
  const QByteArray makefile = "all:\n\techo x\n", config = "[core]\n\tbare = false\n";
  writeBytes(at("victim/Makefile"), makefile);
  writeBytes(at("victim/gitconfig"), config);
  writeBytes(at("shared/Comum.bas"), "Attribute VB_Name = \"Comum\"\r\nSub C()\r\nx = 1\r\nEnd Sub\r\n");
  writeBytes(at("repo/modA.bas"), "Attribute VB_Name = \"modA\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n");
  writeBytes(at("repo/Dentro/modC.bas"), "Attribute VB_Name = \"modC\"\r\nSub C()\r\nx = 1\r\nEnd Sub\r\n");
  ASSERT_EQ(::symlink("../victim/gitconfig", at("repo/modB.bas").toLocal8Bit().constData()), 0);
  ASSERT_EQ(::symlink("Dentro", at("repo/Atalho").toLocal8Bit().constData()), 0);
  writeBytes(at("repo/P.vbp"),
             "Type=Exe\r\nModule=evil; ..\\victim\\Makefile\r\nModule=Comum; ..\\shared\\Comum.bas\r\n"
             "Module=modA; modA.bas\r\nModule=modB; modB.bas\r\nModule=modC; Atalho\\modC.bas\r\n");
  Tool tool;
  const QStringList named = {u"../victim/Makefile: not a module file"_qs,
                             u"../shared/Comum.bas: outside the folders given"_qs,
                             u"modB.bas: no Attribute VB_Name line"_qs,
                             u"Atalho/modC.bas: reached through a link, to Dentro/modC.bas"_qs};
  for (const QStringList& mode : {QStringList{u"--check"_qs}, {u"--diff"_qs}, {}}) {
    const Result run = tool.run(
        QStringList{u"number"_qs, u"--start"_qs, u"10"_qs} + mode + QStringList{u"P.vbp"_qs}, at("repo"));
    SCOPED_TRACE(mode.join(u' ').toStdString() + "\n" + run.err.toStdString());
    EXPECT_EQ(run.code, 5);
    for (const QString& message : named)
      EXPECT_TRUE(run.err.contains(message)) << message.toStdString();
    EXPECT_TRUE(run.err.endsWith(u", 2 left alone\n"_qs));
  }
  EXPECT_EQ(readBytes(at("victim/Makefile")), makefile);
  EXPECT_EQ(readBytes(at("victim/gitconfig")), config);
  EXPECT_TRUE(readBytes(at("shared/Comum.bas")).contains("10 x = 1"));  // a shared module is still done
  // A folder is read without following its links; its project still lists what it lists.
  const Result folder = tool.run({u"indent"_qs, u"--check"_qs, u"."_qs}, at("repo"));
  EXPECT_TRUE(folder.err.contains(u"modB.bas: a link, passed over"_qs)) << folder.err.toStdString();
  EXPECT_TRUE(folder.err.contains(named[3])) << folder.err.toStdString();
}

// Names that old Windows archives leave in the code page, not UTF-8: found in a folder, given, and
// through a project that spells them as VB6 does; written back under the same bytes.
TEST(Inputs, ModuleNamesInTheCodePageAreFoundGivenInAFolderAndThroughAProject) {
  QTemporaryDir dir;
  const QByteArray name = "Relat\xf3rio.bas";
  const QString path = dir.path() + u'/' + fileio::decodePath(name);
  fileio::writeFileAtomically(path, "Attribute VB_Name = \"Relatorio\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n");
  writeBytes(dir.filePath(u"P.vbp"_qs), "Type=Exe\r\nModule=Relatorio; RELAT\xd3RIO.bas\r\n");
  Tool tool;
  // The name goes through the shell as bytes: arguments of a QProcess are UTF-8.
  for (const char* input : {".", "\"$(printf 'Relat\\363rio.bas')\"", "P.vbp"}) {
    const Result check = tool.shell(QByteArray("number --check ").append(input).constData(), dir.path());
    EXPECT_EQ(check.code, 1) << input << check.err.toStdString();
    EXPECT_TRUE(check.bytes.contains("would change " + name)) << input << check.bytes.toStdString();
    const Result find = tool.shell(QByteArray("find -w x ").append(input).constData(), dir.path());
    EXPECT_TRUE(find.bytes.startsWith(name + ":3:1: x = 1")) << input << find.err.toStdString();
  }
  EXPECT_EQ(tool.run({u"number"_qs, u"--start"_qs, u"7"_qs, u"P.vbp"_qs}, dir.path()).code, 0);
  EXPECT_TRUE(fileio::readFileBytes(path).contains("7 x = 1"));
  ::unlink((dir.path().toUtf8() + '/' + name).constData());  // a name QTemporaryDir cannot spell
}

TEST(Encoding, AUtf8ModuleIsNamedAndUtf8ReadsAndWritesItByteForByte) {
  const QByteArray utf8 = host::decodeAnsi(kCalculo).toUtf8();
  Workspace work(utf8);
  Tool tool;
  Result result = tool.run({u"find"_qs, u"preços"_qs, u"Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.err.startsWith(u"quimbel: Calculo.bas: warning: this module is UTF-8"_qs))
      << result.err.toStdString();
  for (const QStringList& other : {QStringList{u"list"_qs}, QStringList{u"indent"_qs, u"--check"_qs}})
    EXPECT_EQ(tool.run(other + QStringList{u"Calculo.bas"_qs}, work.dir.path()).err.count(u"is UTF-8"_qs), 1)
        << other.join(u' ').toStdString();
  result =
      tool.run({u"find"_qs, u"--encoding"_qs, u"utf-8"_qs, u"preços"_qs, u"Calculo.bas"_qs}, work.dir.path());
  EXPECT_EQ(result.out, u"Calculo.bas:3:14: ' Cálculo de preços\n"_qs);
  EXPECT_EQ(result.err, u"1 occurrence found\n"_qs);
  // A byte that is not UTF-8 survives as well.
  const QByteArray mixed = QByteArray(utf8).replace("acr", "\xFF\xFE");
  writeBytes(work.file, mixed);
  for (const QString& command : {u"number"_qs, u"unnumber"_qs})
    EXPECT_EQ(tool.run({command, u"--encoding"_qs, u"utf-8"_qs, work.file}).err, QString());
  EXPECT_EQ(work.bytes(), mixed);
}

}  // namespace
