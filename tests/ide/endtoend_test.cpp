// SPDX-License-Identifier: MIT
// The program itself in script mode, as a user would run it: under Xvfb when it is installed (else on the
// offscreen platform), on a copy of the example group. The session opens the group, is refused a broken
// project, adds and types a module, uses the add-in's toolbar and popup menu (numbering, indentation, the
// extended find, a form designed with its help) when the add-in is built, and saves; the test then reads
// the files.
#include "runprogram.h"
#include "testproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using host::test::ExampleCopy;
using host::test::readBytes;
using host::test::writeBytes;

// Outcome of one IDE run; platform holds the label of the display that was used, so a failed
// assertion can say whether the session ran under Xvfb or offscreen.
struct Session {
  int exitCode = -1;
  QString out;
  QString err;
  QString platform;
};

/// Runs quimbel-ide on a script with the given environment additions.
Session runIde(const QString& script, const QProcessEnvironment& extra, const QStringList& options) {
  // Starts from the whole system environment so PATH and the rest still reach the program; each
  // key in extra then overrides a same-named system value.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& key : extra.keys())
    environment.insert(key, extra.value(key));
  QString program = QStringLiteral(QUIMBEL_IDE_PROGRAM);
  QStringList arguments = options;
  arguments << u"--script"_qs << script;
  Session session;
  const QString xvfb = QStandardPaths::findExecutable(u"xvfb-run"_qs);
  // Xvfb is used when xvfb-run is on PATH, unless QUIMBEL_E2E_PLATFORM is exactly "offscreen",
  // which forces the offscreen platform even where Xvfb exists.
  if (!xvfb.isEmpty() && qEnvironmentVariable("QUIMBEL_E2E_PLATFORM") != QLatin1StringView("offscreen")) {
    arguments.prepend(program);
    arguments.prepend(u"-a"_qs);
    program = xvfb;
    // QT_QPA_PLATFORM is set in both branches, so a value inherited from the system environment
    // cannot choose another platform.
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    session.platform = u"xcb (Xvfb)"_qs;
  } else {
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    session.platform = u"offscreen"_qs;
  }
  const test::ProgramRun run = test::runProgram(program, arguments, {{}, {}, environment, 180000});
  // A run that does not end is only a non-fatal failure, so the exit code and output gathered so
  // far still come back for the caller's own checks.
  EXPECT_FALSE(run.timedOut) << "quimbel-ide did not end";
  session.exitCode = run.code;
  // Both streams are decoded as UTF-8, which lets the accented Portuguese message texts match the
  // u"" literals the tests search for.
  session.out = QString::fromUtf8(run.out);
  session.err = QString::fromUtf8(run.err);
  return session;
}

// True only when the build defined the add-in library path and that file exists when the test
// runs; a configured path that was never built counts as no add-in.
bool hasAddIn() {
#ifdef QUIMBEL_ADDIN_LIBRARY
  return QFileInfo::exists(QStringLiteral(QUIMBEL_ADDIN_LIBRARY));
#else
  return false;
#endif
}

/// The environment of a session with the add-in on the example copy: settings, data and installation in
/// `work`.
QProcessEnvironment addInEnvironment(ExampleCopy& copy, QTemporaryDir& work) {
  // Starts empty because runIde lays these entries over the system environment. DEMO is the copy's
  // absolute root, used by scripts as ${DEMO}; configuration, data and temporary files all go
  // under work.
  QProcessEnvironment environment;
  environment.insert(u"DEMO"_qs, QDir(copy.path(u"."_qs)).absolutePath());
  environment.insert(u"QUIMBEL_CONFIG_DIR"_qs, work.filePath(u"config"_qs));
  environment.insert(u"QUIMBEL_DATA_DIR"_qs, work.filePath(u"data"_qs));
  environment.insert(u"TMPDIR"_qs, work.path());
  QDir(work.path()).mkpath(u"install/help"_qs);
  // The machine configuration is one line, "InstallationPath=<work>/install", and
  // QUIMBEL_MACHINE_CONFIG below points the program at it; the folder was created just before so
  // that path exists at start-up.
  writeBytes(work.filePath(u"quimbel.conf"_qs),
             "InstallationPath=" + work.filePath(u"install"_qs).toUtf8() + "\n");
  environment.insert(u"QUIMBEL_MACHINE_CONFIG"_qs, work.filePath(u"quimbel.conf"_qs));
  return environment;
}

// The two cases differ only in whether the script answers the box: answered and expected, the run
// exits 0; left open while the script only echoes, it exits 1 and stderr names the open box.
// Either way stdout logs it as a "msgbox: " line.
TEST(EndToEnd, AMessageBoxTheAddInShowsAtStartUpIsTheScriptsToAnswer) {
#ifdef QUIMBEL_ADDIN_LIBRARY
  // A database the add-in cannot use: it says so in a box as it starts.
  ExampleCopy copy;
  QTemporaryDir work;
  const QProcessEnvironment environment = addInEnvironment(copy, work);
  // Text that is not a database, placed in the installation folder the machine configuration
  // names, makes the add-in fail as it starts.
  writeBytes(work.filePath(u"install/Quimbel.inf"_qs), "não é um banco de dados");
  const struct {
    const char* script;
    int exitCode;
    const char* told;
  } kCases[] = {
      {"answer OK\nexpect message \"banco de dados\"\n", 0, ""},
      {"echo sem resposta\n", 1, "a message box is open: Quimbel: Não foi possível abrir o banco de dados"},
  };
  for (const auto& c : kCases) {
    writeBytes(work.filePath(u"s.qis"_qs), c.script);
    const Session session = runIde(work.filePath(u"s.qis"_qs), environment,
                                   {u"--addin"_qs, QStringLiteral(QUIMBEL_ADDIN_LIBRARY)});
    EXPECT_EQ(session.exitCode, c.exitCode) << c.script << session.err.toStdString();
    EXPECT_TRUE(session.out.contains(u"msgbox: Quimbel: Não foi possível abrir o banco de dados"_qs))
        << session.out.toStdString();
    // For the first case told is empty, and every string contains the empty string, so stderr is
    // really checked only in the second case.
    EXPECT_TRUE(session.err.contains(QString::fromUtf8(c.told))) << session.err.toStdString();
  }
#else
  GTEST_SKIP() << "the add-in is not built";
#endif
}

TEST(EndToEnd, AScriptedSessionWorksOnTheExampleGroupAndSavesIt) {
  ExampleCopy copy;
  QTemporaryDir work;
  // The snapshot is taken before Broken.vbp is written; because the comparison below walks only
  // the keys of before, files that appear during the session never count as changed.
  const auto before = copy.snapshot();
  writeBytes(copy.path(u"Broken.vbp"_qs), "Type=Exe\r\nName=\"Broken\"\r\nForm=\r\n");

  QString script = QStringLiteral(
      "# The example group, a broken project, a new module typed in, saved.\nopen \"${DEMO}/Demo.vbg\"\n"
      "expect projects 2\nanswer OK\nopen \"${DEMO}/Broken.vbp\"\nexpect message \"line 3\"\n"
      "expect projects 2\nselect Loja.modPrincipal\nclick \"Menu Bar\" Project \"Add Module\"\n"
      "# The header's Enter writes its End line, as the IDE does.\n"
      "type \"public function Dobro(byval n as long) as long\\n    Dobro = n * 2\"\n"
      "expect line 1 \"Public Function Dobro(ByVal n As Long) As Long\"\nexpect line 3 \"End Function\"\n"
      "screenshot \"${OUT}/typed.png\"\n");
  // With the add-in the script drives its numbering, indentation, macro, extended find, options
  // and form dialogs; without it the script checks only that no Quimbel menu exists. Both branches
  // end in the same save.
  if (hasAddIn())
    script += QStringLiteral(
        "# The add-in's toolbar numbers the module, its popup menu indents it.\ncode Loja.modPrincipal\n"
        "click \"Quimbel 2.2\" \"Numerar Linhas\"\nwait dialog\nset opNumbers1 true\nset txtInitial 100\n"
        "set txtInterval 10\nscreenshot dialog \"${OUT}/numbering.png\"\npress cmdAdd\nwait closed\n"
        "click \"Menu Bar\" Quimbel \"Indentar Código\"\nwait dialog\nset opIndent1 true\npress cmdIndent\n"
        "wait closed\n"
        "# A macro written in its editor, then its key pressed in the code window.\n"
        "click \"Menu Bar\" Quimbel \"Definir Macros de Teclado\"\nwait dialog\nset lstMacros Ctrl+Alt+D\n"
        "set txtTexto \"' {ModuleName}: {C}\\n\"\npress Save\nkey Escape\nwait closed\ncaret 1 1\nwait 300\n"
        "key Ctrl+Alt+D\ntype Revisado\nexpect line 1 \"' modPrincipal: Revisado\"\n"

        "# Its extended find lists the new module's lines too, and opens the code window at one of them.\n"
        "click \"Menu Bar\" Quimbel \"Localizar Estendido\"\nwait dialog\nset txtSearch Dobro\n"
        "press cmdFind\nwait 300\nscreenshot dialog \"${OUT}/find.png\"\n"
        "doubleclick lvList \"Dobro = n * 2\"\nexpect line 2 \"    Dobro = n * 2\"\npress cmdClose\n"
        "# A new form: a text box from the toolbox with its property dialog, a label, a rename in the\n"
        "# properties window (carried into the code once the option is on).\n"
        "click \"Menu Bar\" Quimbel Opções\nset ckControlRenamed true\npress cmdOK\nwait closed\n"
        "click \"Menu Bar\" Project \"Add Form\"\nexpect property StartUpPosition \"2 - CenterScreen\"\n"
        "tool TextBox\nwait dialog\nset txtValor0 txtNome\nset txtValor3 30\nset ckBackColor true\n"
        "set txtCor &HC0FFFF&\npress cmdOK\nwait closed\nexpect property MaxLength 30\n"
        "expect property Text \"\"\ntool Label\nwait dialog\nkey Escape\nwait closed\n"
        "expect property BackStyle \"0 - Transparent\"\ncontrol txtNome\nproperty Name txtCliente\n");
  else
    script += u"expect no-control \"Menu Bar\" Quimbel\n"_qs;
  script += QStringLiteral("save\nscreenshot main \"${OUT}/saved.png\"\n");
  const QString scriptPath = work.filePath(u"session.qis"_qs);
  writeBytes(scriptPath, script.toUtf8());

  QProcessEnvironment environment = addInEnvironment(copy, work);
  environment.insert(u"OUT"_qs, work.filePath(u"shots"_qs));
  QStringList options{u"--no-addin"_qs};
#ifdef QUIMBEL_ADDIN_LIBRARY
  // The #ifdef is needed because the library macro does not exist in builds without the add-in,
  // even though hasAddIn() then returns false.
  if (hasAddIn()) options = QStringList{u"--addin"_qs, QStringLiteral(QUIMBEL_ADDIN_LIBRARY)};
#endif
  const Session session = runIde(scriptPath, environment, options);
  // Fatal, since reading the saved files after a failed run would only add noise; the message
  // carries the platform and both streams.
  ASSERT_EQ(session.exitCode, 0) << "platform " << session.platform.toStdString() << "\nstdout:\n"
                                 << session.out.toStdString() << "\nstderr:\n"
                                 << session.err.toStdString();

  // The refused project was told once, with its file and line, and nothing else was.
  const QStringList boxes = session.out.split(u'\n').filter(u"msgbox: "_qs);
  // Exactly one box is allowed, the Broken.vbp refusal; a box from the add-in or from saving would
  // raise the count.
  ASSERT_EQ(boxes.size(), 1) << session.out.toStdString();
  EXPECT_TRUE(boxes.front().contains(u"Broken.vbp"_qs)) << boxes.front().toStdString();
  EXPECT_TRUE(boxes.front().contains(u"line 3"_qs)) << boxes.front().toStdString();

  // The new module and its entry in the project.
  EXPECT_EQ(
      readBytes(copy.path(u"Loja/Module1.bas"_qs)),
      QByteArray("Attribute VB_Name = \"Module1\"\r\n"
                 "Public Function Dobro(ByVal n As Long) As Long\r\n    Dobro = n * 2\r\nEnd Function\r\n"));
  // Module1.bas must match byte for byte, with CRLF line ends and its Attribute line first, and
  // the project file must gain the matching Module entry.
  EXPECT_TRUE(readBytes(copy.path(u"Loja/Loja.vbp"_qs)).contains("Module=Module1; Module1.bas\r\n"));

  const auto after = copy.snapshot();
  QStringList changed;
  // changed follows the snapshot's iteration order, the order in which the expected lists below
  // are written.
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (after.value(it.key()) != it.value()) changed << it.key();
  if (hasAddIn()) {
    // The add-in gave each project its identifier module, saved with it.
    EXPECT_EQ(changed, (QStringList{u"Loja/Loja.vbp"_qs, u"Loja/modPrincipal.bas"_qs,
                                    u"Utilitarios/Utilitarios.vbp"_qs}));
    EXPECT_TRUE(after.contains(u"Loja/basQMInf000001.bas"_qs));
    EXPECT_TRUE(after.contains(u"Utilitarios/basQMInf000002.bas"_qs));
    const QStringList lines = QString::fromLatin1(after.value(u"Loja/modPrincipal.bas"_qs)).split(u"\r\n"_qs);
    // Indenting renumbers too (numbering and indenting run as one command by default), from 10000 in steps
    // of 5, and indents with tabs.
    EXPECT_FALSE(lines.filter(QRegularExpression(u"^10000 \\t\\S"_qs)).isEmpty());
    // The script asked for numbering from 100 in steps of 10, but indenting renumbers afterwards,
    // so lines begin 10000 and 10005, then a space, a tab and code.
    EXPECT_FALSE(lines.filter(QRegularExpression(u"^10005 \\t\\S"_qs)).isEmpty());
    EXPECT_EQ(lines[1], u"' modPrincipal: Revisado"_qs);
    EXPECT_TRUE(QFileInfo::exists(work.filePath(u"shots/numbering.png"_qs)));
    EXPECT_TRUE(QFileInfo::exists(work.filePath(u"shots/find.png"_qs)));
    const QString form = QString::fromLatin1(after.value(u"Loja/Form1.frm"_qs));
    // The text box carries its new name, the MaxLength and Text set in the dialog, and focus
    // handlers whose GotFocus colour is the one typed into txtCor.
    for (const char* line :
         {"   BorderStyle     =   1  'Fixed Single\r\n", "   StartUpPosition =   2  'CenterScreen\r\n",
          "   Begin VB.TextBox txtCliente \r\n", "      MaxLength       =   30\r\n",
          "      Text            =   \"\"\r\n", "      BackStyle       =   0  'Transparent\r\n",
          "Private Sub txtCliente_GotFocus()\r\n   On Error Resume Next\r\n   txtCliente.BackColor = "
          "&HC0FFFF&\r\n"
          "   txtCliente.SelStart = 0\r\n   txtCliente.SelLength = Len(txtCliente.Text)\r\nEnd Sub\r\n"
          "Private Sub txtCliente_LostFocus()\r\n   txtCliente.BackColor = &H80000005&\r\nEnd Sub\r\n"
          "Private Sub txtCliente_KeyPress(KeyAscii As Integer)\r\n"})
      EXPECT_TRUE(form.contains(QString::fromLatin1(line))) << line << "\n" << form.toStdString();
    // The rename in the properties window must have reached the code too, so the old name appears
    // nowhere in the file.
    EXPECT_FALSE(form.contains(u"txtNome"_qs));
    EXPECT_FALSE(form.contains(u"ToolTipText"_qs)) << "the dialog wrote only what changed";
  } else {
    // Without the add-in only the Loja project file changes, gaining its Module entry.
    EXPECT_EQ(changed, QStringList{u"Loja/Loja.vbp"_qs});
  }
  // A missing screenshot loads as a null image of width 0, so it fails these size checks as well.
  for (const char* shot : {"shots/typed.png", "shots/saved.png"}) {
    const QImage image(work.filePath(QLatin1StringView(shot)));
    EXPECT_GE(image.width(), 1000) << shot;
    EXPECT_GE(image.height(), 600) << shot;
  }
}

// The add-in path points nowhere; the program must still start and exit 0, report it in the status
// bar instead of a box, leave out the Quimbel menu and keep the Add-In Manager item.
TEST(EndToEnd, WithoutItsAddInTheIdeStartsAndSaysSo) {
  QTemporaryDir work;
  const QString scriptPath = work.filePath(u"noaddin.qis"_qs);
  writeBytes(scriptPath,
             "expect status \"add-in was not found at /nonexistent/libquimbel-addin.so\"\n"
             "expect no-control \"Menu Bar\" Quimbel\n"
             "expect control \"Menu Bar\" \"Add-Ins\" \"Add-In Manager...\"\n");
  QProcessEnvironment environment;
  environment.insert(u"QUIMBEL_CONFIG_DIR"_qs, work.filePath(u"config"_qs));
  const Session session =
      runIde(scriptPath, environment, {u"--addin"_qs, u"/nonexistent/libquimbel-addin.so"_qs});
  EXPECT_EQ(session.exitCode, 0) << session.err.toStdString();
  EXPECT_FALSE(session.out.contains(u"msgbox:"_qs)) << "said in the status bar, not in a box";
}

TEST(EndToEnd, AScriptMistakeIsReportedWithItsLineBeforeAnythingRuns) {
  QTemporaryDir work;
  const QString scriptPath = work.filePath(u"bad.qis"_qs);
  writeBytes(scriptPath, "open x.vbp\npress\n");
  const Session session = runIde(scriptPath, {}, {u"--no-addin"_qs});
  EXPECT_EQ(session.exitCode, 2);
  EXPECT_TRUE(session.err.contains(scriptPath + u":2: \"press\" takes 1 argument, not 0"_qs))
      << session.err.toStdString();
}

}  // namespace
