// SPDX-License-Identifier: MIT
// Script mode inside the test process: the language is checked before anything runs (with the script line
// in every error), and a running script drives the IDE, dialogs included.
#include "codebinding.h"
#include "codewindow.h"
#include "host/model/addins.h"
#include "host/model/menumodel.h"
#include "idefixture.h"
#include "scriptrunner.h"
#include "windowmanager.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace desktop {
namespace {

using test::waitFor;

// Fixture whose helpers feed script text to a ScriptRunner bound to the fixture's window and UI;
// m_error keeps the message of the last run, whether parsing or a step failed.
class ScriptTest : public test::IdeTest {
 protected:
  /// Runs a script to its end; returns its exit code (-1 when it did not end).
  int run(const QString& text, int patienceMs = 3000) {
    activate();
    ScriptRunner runner(*m_window, *m_ide.ui);
    // run() returns 2 when parsing fails (nothing started), -1 when the script does not finish
    // within 20 s, and otherwise the exit code the runner reports through finished.
    runner.setExitOnFinish(false);
    runner.setPatience(patienceMs);
    QString error;
    if (!runner.parse(text, u"test.qis"_qs, &error)) {
      m_error = error;
      return 2;
    }
    // The -1 start value is what the wait below polls; the finished handler replaces it with the
    // real code, so a script that never finishes leaves it at -1.
    int code = -1;
    QObject::connect(&runner, &ScriptRunner::finished, [&](int exitCode) { code = exitCode; });
    runner.start();
    // This 20 s bound is separate from patienceMs; on timeout m_error is left as the previous run
    // set it.
    if (!waitFor([&] { return code >= 0; }, 20000)) return -1;
    // Taken even for exit code 0, so a passing run clears any earlier message.
    m_error = runner.error();
    return code;
  }
  // Only parses, with "s.qis" as the name prefixed to every message; the string starts empty and
  // holds whatever parse wrote into it.
  QString parseError(const QString& text) {
    ScriptRunner runner(*m_window, *m_ide.ui);
    QString error;
    runner.parse(text, u"s.qis"_qs, &error);
    return error;
  }
  QString m_error;
};

TEST_F(ScriptTest, MistakesAreFoundBeforeRunningAndAFailingStepEndsTheScript) {
  EXPECT_EQ(parseError(u"# comment\n\nclik Standard Save\n"_qs), u"s.qis:3: unknown command \"clik\""_qs);
  EXPECT_EQ(parseError(u"caret 1\n"_qs), u"s.qis:1: \"caret\" takes 2 arguments, not 1"_qs);
  EXPECT_EQ(parseError(u"save\ntype \"abc\n"_qs), u"s.qis:2: unclosed quote"_qs);
  EXPECT_EQ(parseError(u"open ${NO_SUCH_VARIABLE_HERE}/x.vbp\n"_qs),
            u"s.qis:1: unknown variable ${NO_SUCH_VARIABLE_HERE}"_qs);
  EXPECT_EQ(parseError(u"answer Maybe\n"_qs),
            u"s.qis:1: \"Maybe\" is not an answer (OK, Cancel, Yes, No, Abort, Retry, Ignore)"_qs);
  // The value holds a space, checking that ${...} expands into a single argument; the variable is
  // removed right after parse, and steps() still shows the expanded path, so expansion happens
  // while parsing.
  qputenv("QUIMBEL_SCRIPT_TEST_DIR", "/tmp/x y");
  ScriptRunner runner(*m_window, *m_ide.ui);
  QString error;
  ASSERT_TRUE(runner.parse(
      QStringLiteral("type \"a \\\"b\\\"\\nc\" # comment\nopen ${QUIMBEL_SCRIPT_TEST_DIR}/p.vbp\n"
                     "click \"Menu Bar\" \"&File\" Save#1\n"),
      u"s"_qs, &error))
      << error.toStdString();
  qunsetenv("QUIMBEL_SCRIPT_TEST_DIR");
  ASSERT_EQ(runner.steps().size(), 3u);
  // Inside quotes \" and \n are decoded and a trailing # comment is dropped, while the unquoted
  // Save#1 keeps its '#'.
  EXPECT_EQ(runner.steps()[0].arguments, QStringList{u"a \"b\"\nc"_qs});
  EXPECT_EQ(runner.steps()[1].arguments, QStringList{u"/tmp/x y/p.vbp"_qs});
  EXPECT_EQ(runner.steps()[2].arguments, (QStringList{u"Menu Bar"_qs, u"&File"_qs, u"Save#1"_qs}));
  // Each step remembers its script line, which later error messages are prefixed with.
  EXPECT_EQ(runner.steps()[2].line, 3);
  // A failing step, or a dialog left open, ends the script with its line.
  EXPECT_EQ(run(u"echo one\nselect Loja.naoExiste\necho never\n"_qs), 1);
  EXPECT_EQ(m_error, u"test.qis:2: no component \"Loja.naoExiste\" is open"_qs);
  EXPECT_EQ(run(u"code Loja.modPrincipal\nexpect line 1 \"Outra coisa\"\n"_qs), 1);
  EXPECT_EQ(m_error, u"test.qis:2: line 1 is \"Option Explicit\", not \"Outra coisa\""_qs);
  // A script that leaves a dialog open fails.
  EXPECT_EQ(run(u"click \"Menu Bar\" \"Add-Ins\" \"Add-In Manager...\"\n"_qs), 1);
  EXPECT_TRUE(m_error.contains(u"Add-In Manager"_qs)) << m_error.toStdString();
}

TEST_F(ScriptTest, WaitingForAWindowLastsUntilItComesOrGoesHoweverLongTheIdeIsBusy) {
  // The script may not wait for a widget at all; its waits are woken by the window itself.
  QDialog late(m_window.get());
  late.setWindowModality(Qt::ApplicationModal);
  QTimer::singleShot(300, &late, [&late] {
    late.show();
    QTimer::singleShot(300, &late, &QDialog::accept);
  });
  EXPECT_EQ(run(u"wait dialog\nwait closed\n"_qs, 0), 0) << m_error.toStdString();
  EXPECT_FALSE(late.isVisible());
}

#ifdef QUIMBEL_ADDIN_LIBRARY
TEST_F(ScriptTest, UnloadingTheAddInFromInsideItsDialogClosesTheDialogBeforeTheAddInGoes) {
  test::AddInEnvironment environment;
  // Connect() is checked after setConnect(true), with the fixture's messages printed if loading
  // fails.
  auto addIn = m_ide.vbe->addIns().registerLibrary(QStringLiteral(QUIMBEL_ADDIN_LIBRARY), false);
  addIn->setConnect(true);
  ASSERT_TRUE(addIn->Connect()) << m_messages.join(u'\n').toStdString();
  // The add-in's toolbar opens its dialog, txtInitial is set, the Add-In Manager is opened over it
  // and the add-in unloaded; the final wait closed needs the add-in's dialog gone too.
  const int code =
      run(QStringLiteral("click \"Quimbel 2.2\" \"Numerar Linhas\"\n"
                         "wait dialog\nset txtInitial 123\nclick \"Menu Bar\" Add-Ins \"Add-In Manager...\"\n"
                         "set addInList \"Quimbel 2.2 Add-In\"\nset loadedCheck false\npress okButton\n"
                         "wait closed\n"));
  EXPECT_EQ(code, 0) << m_error.toStdString();
  EXPECT_FALSE(addIn->Connect());
  // The toolbar goes once the command that opened the dialog has returned.
  EXPECT_TRUE(waitFor([&] { return m_ide.vbe->commandBars()->bar(u"Quimbel 2.2"_qs) == nullptr; }));
  // The dialog kept its start number: it closed while the add-in's settings were still there.
  EXPECT_EQ(
      QSettings(environment.settingsFile(), QSettings::IniFormat).value(u"LinesNumbering/InitialNumber"_qs),
      u"123"_qs);
}
#endif

TEST_F(ScriptTest, AScriptEditsCodeThroughTheEditorAndTheFindDialogSelectsWhatItFinds) {
  const int code =
      run(QStringLiteral("code Loja.modPrincipal\n"
                         "caret 1 1\ntype \"' primeira\\n\"\nexpect line 1 \"' primeira\"\n"
                         "expect line 2 \"Option Explicit\"\nkey Ctrl+Z\n"
                         "expect line 1 \"' primeiraOption Explicit\"\nkey Ctrl+Z\n"
                         "expect line 1 \"Option Explicit\"\nexpect line 2 \"\"\n"));
  EXPECT_EQ(code, 0) << m_error.toStdString();
  // The Find dialog selects what it finds.
  const int found =
      run(QStringLiteral("code Loja.modPrincipal\n"
                         "caret 1 1\nclick \"Menu Bar\" Edit Find...\nset findWhat gettickcount\n"
                         "set wholeWord true\npress findNextButton\nwait closed\n"));
  ASSERT_EQ(found, 0) << m_error.toStdString();
  auto pane = component(u"Loja"_qs, u"modPrincipal"_qs)->codeModule()->pane();
  const auto& s = pane->selection();
  auto module = component(u"Loja"_qs, u"modPrincipal"_qs)->codeModule();
  EXPECT_EQ(s.startLine, s.endLine);
  // Selection columns are 1-based, hence startColumn - 1 for mid; the length is endColumn -
  // startColumn on the single selected line.
  EXPECT_EQ(module->Lines(s.startLine, 1).mid(s.startColumn - 1, s.endColumn - s.startColumn),
            u"GetTickCount"_qs);
}

TEST_F(ScriptTest, TheBoxesAreFilledBeforeUseAndAMessyProjectKeepsItsLineEnds) {
  // Two code windows: the boxes are the active one's, and an event not yet listed can be chosen.
  const int code =
      run(QStringLiteral("code Loja.modPrincipal\n"
                         "code Loja.frmSobre\nexpect value objectList (General)\nset objectList cmdOk\n"
                         "expect value procedureList Click\nset procedureList KeyPress\n"
                         "expect value procedureList KeyPress\nexpect value objectList cmdOk\n"));
  EXPECT_EQ(code, 0) << m_error.toStdString();
  auto module = component(u"Loja"_qs, u"frmSobre"_qs)->codeModule();
  // Choosing the new event writes its handler near the end of the module, two lines before the
  // last.
  EXPECT_EQ(module->Lines(module->CountOfLines() - 2, 1),
            u"Private Sub cmdOk_KeyPress(KeyAscii As Integer)"_qs);
  // A messy project opens without its missing file and keeps its line ends.
  QTemporaryDir dir;
  const QString project = host::test::writeMessyProject(dir.path());
  const QByteArray before = host::test::readBytes(project);
  // answer OK comes before open so the missing-file message is answered; the two edits insert
  // Return at line ends, and save runs twice.
  const int messy = run(QStringLiteral("answer OK\nopen \"%1\"\nexpect message \"Classes\\\\clsFalta.cls    "
                                       "(Entrada.vbp, line 4)\"\ncode Entrada.modMisto\ncaret 4 1\n"
                                       "key End Return\ncaret 8 1\nkey End Return\nsave\nsave\n")
                            .arg(project));
  EXPECT_EQ(messy, 0) << m_error.toStdString();
  // The project file is byte-for-byte unchanged, and the module keeps its mixed LF and CR line
  // ends, the inserted lines included.
  EXPECT_EQ(host::test::readBytes(project), before);
  EXPECT_EQ(host::test::readBytes(dir.filePath(u"Fontes/modMisto.bas"_qs)),
            QByteArray("Attribute VB_Name = \"modMisto\"\nOption Explicit\n' Vers\xE3o antiga\rSub Velha()\r"
                       "    x = 1\r\r\r    y = 2\rEnd Sub\n\n"));
}

TEST_F(ScriptTest, MessageBoxesAreAnsweredAndRememberedAndAModalDialogIsDrivenWhileOpen) {
  // The answer is set before the click, so the About box is answered as soon as it appears and
  // recorded in m_messages.
  const int code =
      run(QStringLiteral("answer OK\n"
                         "click \"Menu Bar\" Help \"About Quimbel IDE...\"\n"
                         "expect message \"Quimbel IDE\"\n"));
  EXPECT_EQ(code, 0) << m_error.toStdString();
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages.front().startsWith(u"About Quimbel IDE: Quimbel IDE "_qs));
  // A modal dialog is driven while it is open.
  auto addIn = m_ide.vbe->addIns().registerLibrary(QStringLiteral(QUIMBEL_TEST_ADDIN), false);
  QTemporaryDir dir;
  const QString shot = dir.filePath(u"manager.png"_qs);
  // The screenshot is taken while the manager is still open; after OK the add-in's control must
  // exist in the Add-Ins menu.
  const int driven = run(QStringLiteral("click \"Menu Bar\" \"Add-Ins\" \"Add-In Manager...\"\n"
                                        "set addInList \"Add-in of the IDE model's tests\"\n"
                                        "set loadedCheck true\nscreenshot dialog \"%1\"\npress OK\n"
                                        "expect control \"Add-Ins\" \"Test Add-In\"\n")
                             .arg(shot));
  EXPECT_EQ(driven, 0) << m_error.toStdString();
  EXPECT_TRUE(addIn->Connect());
  QImage image(shot);
  EXPECT_FALSE(image.isNull());
  // A width over 300 shows a real image of the dialog was written, not an empty one.
  EXPECT_GT(image.width(), 300);
  // The add-in is disconnected again, and the test waits until Connect() reports false.
  addIn->setConnect(false);
  waitFor([&] { return !addIn->Connect(); });
}

}  // namespace
}  // namespace desktop
