// SPDX-License-Identifier: MIT
// The code window's Object and Procedure boxes: the module's objects and their events, existing procedures
// in bold, the empty procedure an event without one gets, and the boxes following the caret; what a line
// typed in becomes as the caret leaves it.
#include "codewindow.h"
#include "codebinding.h"
#include "codeeditor.h"
#include "idefixture.h"
#include "printers.h"
#include "windowmanager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBlock>

namespace desktop {
namespace {

QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i) + (box->itemData(i, Qt::FontRole).value<QFont>().bold() ? u"*"_qs : QString());
  return items;
}

class CodeWindowTest : public test::IdeTest {
 protected:
  CodeWindow* open(const char* name) {
    QMdiSubWindow* sub = openCode(u"Loja"_qs, QString::fromLatin1(name));
    return sub ? qobject_cast<CodeWindow*>(sub->widget()) : nullptr;
  }
  QString line(CodeWindow* window, int n) { return window->binding()->module()->Lines(n, 1); }
};

TEST_F(CodeWindowTest, TheBoxesListObjectsAndEventsAndProceduresOfOneNameInBranchesAreTwoEntries) {
  CodeWindow* window = open("frmSobre");
  ASSERT_NE(window, nullptr);
  window->fillLists();
  EXPECT_EQ(itemsOf(window->objectList()),
            (QStringList{"(General)", "Form", "cboIdioma", "chkDicas", "cmdOk", "cmdSistema", "ctlPainel1",
                         "imgLogo", "lblIdioma", "lblTitulo", "lblVersao", "txtLicenca"}));
  window->chooseObject(u"cmdOk"_qs);
  EXPECT_EQ(window->objectList()->currentText(), u"cmdOk"_qs);
  EXPECT_EQ(window->procedureList()->currentText(), u"Click"_qs);
  EXPECT_EQ(line(window, window->pane()->selection().startLine), u"Private Sub cmdOk_Click()"_qs);
  const QStringList events = itemsOf(window->procedureList());
  EXPECT_TRUE(events.contains(u"Click*"_qs));
  EXPECT_TRUE(events.contains(u"KeyPress"_qs));
  EXPECT_FALSE(events.contains(u"Change"_qs));

  // A class: its own object; a module: only (General), with its procedures and the declarations.
  CodeWindow* classWindow = open("clsPedido");
  classWindow->fillLists();
  EXPECT_EQ(itemsOf(classWindow->objectList()), (QStringList{"(General)", "Class"}));
  CodeWindow* module = open("modPrincipal");
  module->fillLists();
  EXPECT_EQ(itemsOf(module->objectList()), QStringList{"(General)"});
  EXPECT_EQ(itemsOf(module->procedureList()).first(), u"(Declarations)"_qs);
  EXPECT_TRUE(itemsOf(module->procedureList()).contains(u"Main"_qs));
  // Two procedures of one name in conditional branches are two entries.
  auto code = module->binding()->module();
  code->InsertLines(code->CountOfLines() + 1,
                    u"#If DEBUG Then\r\nSub Conecta()\r\n    x = 1\r\nEnd Sub\r\n#Else\r\nSub Conecta()\r\n"
                    "    x = 2\r\nEnd Sub\r\n#End If"_qs);
  module->fillLists();
  const QStringList items = itemsOf(module->procedureList());
  ASSERT_EQ(items.count(u"Conecta"_qs), 2) << items.join(u',').toStdString();
  module->chooseProcedure(u"Conecta"_qs, int(items.lastIndexOf(u"Conecta"_qs)));
  EXPECT_EQ(line(module, module->pane()->selection().startLine + 1), u"    x = 2"_qs);
  module->chooseProcedure(u"Conecta"_qs, int(items.indexOf(u"Conecta"_qs)));
  EXPECT_EQ(line(module, module->pane()->selection().startLine + 1), u"    x = 1"_qs);
}

TEST_F(CodeWindowTest, ChoosingAnEventWithoutAProcedureWritesItAndPutsTheCaretInIt) {
  CodeWindow* window = open("frmSobre");
  ASSERT_NE(window, nullptr);
  auto module = window->binding()->module();
  const int before = module->CountOfLines();
  window->fillLists();
  window->chooseObject(u"txtLicenca"_qs);  // no procedure yet: its default event, Change
  window->chooseProcedure(u"KeyPress"_qs);
  EXPECT_EQ(module->Lines(before + 1, 8).split(u"\r\n"_qs),
            (QStringList{"", "Private Sub txtLicenca_Change()", "", "End Sub", "",
                         "Private Sub txtLicenca_KeyPress(KeyAscii As Integer)", "", "End Sub"}))
      << module->Lines(before + 1, module->CountOfLines() - before).toStdString();
  const auto caret = window->pane()->selection();
  EXPECT_EQ(caret.startLine, before + 7);
  EXPECT_EQ(caret.startColumn, 1);
  EXPECT_EQ(window->procedureList()->currentText(), u"KeyPress"_qs);
  EXPECT_TRUE(itemsOf(window->procedureList()).contains(u"KeyPress*"_qs));
  // An element of a control array takes its Index first.
  CodeWindow* cliente = open("frmCliente");
  cliente->fillLists();
  cliente->chooseObject(u"cmdAcao"_qs);
  cliente->chooseProcedure(u"MouseUp"_qs);
  EXPECT_EQ(
      cliente->binding()->module()->Lines(cliente->pane()->selection().startLine - 1, 1),
      QStringLiteral("Private Sub cmdAcao_MouseUp(Index As Integer, Button As Integer, Shift As Integer, "
                     "X As Single, Y As Single)"));
}

TEST_F(CodeWindowTest, ALineTypedInTakesTheIdesLetterCaseAndANewHeaderItsEndWhenTheCaretLeavesIt) {
  CodeWindow* window = open("modPrincipal");
  ASSERT_NE(window, nullptr);
  auto module = window->binding()->module();
  CodeEditor* editor = window->editor();
  const int count = module->CountOfLines();
  // Each row is typed on a new line at the end of the module and left with a key; then the lines from there
  // on hold `lines`. Names are spelled as declared (gPastaDados in the module, clsClientes in the project); a
  // new header gets its parentheses and, with no End line below it, its End.
  struct Row {
    const char* typed;
    Qt::Key leave;
    QStringList lines;
  };
  const Row rows[] = {
      {"dim strx as string", Qt::Key_Return, {"Dim strx As String", ""}},
      {"if x = \"a\" then gpastadados = ucase$(gpastadados) ' dim",
       Qt::Key_Up,
       {"If x = \"a\" Then gPastaDados = UCase$(gPastaDados) ' dim"}},
      {"private function soma(a as long) as long",
       Qt::Key_Return,
       {"Private Function soma(a As Long) As Long", "", "End Function"}},
      {"sub limpar", Qt::Key_Return, {"Sub limpar()", "", "End Sub"}},
      {"property get lista as clsclientes",
       Qt::Key_Up,
       {"Property Get lista() As clsClientes", "", "End Property"}},
      {"sub um(): end sub", Qt::Key_Return, {"Sub um(): End Sub", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    const int end = int(module->Lines(count, 1).size()) + 1;
    module->CodePane()->SetSelection(count, end, count, end);
    window->binding()->flush();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QString::fromLatin1(row.typed));
    EXPECT_EQ(module->Lines(count + 1, 1), QString::fromLatin1(row.typed))
        << "as typed while the caret is on it";
    QTest::keyClick(editor, row.leave);
    EXPECT_EQ(module->Lines(count + 1, module->CountOfLines() - count).split(u"\r\n"_qs), row.lines);
    window->binding()->flush();
    EXPECT_EQ(editor->document()->findBlockByNumber(count).text(), row.lines.front()) << "the editor follows";
    if (row.leave == Qt::Key_Return) {
      QTest::keyClicks(editor, u"x"_qs);
      EXPECT_EQ(module->Lines(count + 2, 1), u"x"_qs) << "typing goes on below the line left";
    }
    module->DeleteLines(count + 1, module->CountOfLines() - count);
  }
  // Lines the object model inserts above the line being typed move it down.
  module->CodePane()->SetSelection(count, 1, count, 1);
  window->binding()->flush();
  QTest::keyClicks(editor, u"dim y as long "_qs);
  module->InsertLines(1, u"' um\r\n' dois"_qs);
  window->binding()->flush();
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_EQ(module->Lines(count + 2, 1), u"Dim y As Long "_qs);
}

TEST_F(CodeWindowTest, APasteTakesTheIdesLetterCaseAtOnceButForItsLastLineWhichWaitsForTheCaretToLeave) {
  CodeWindow* window = open("modPrincipal");
  ASSERT_NE(window, nullptr);
  auto module = window->binding()->module();
  const int count = module->CountOfLines();
  const QString last = module->Lines(count, 1);
  module->CodePane()->SetSelection(count, int(last.size()) + 1, count, int(last.size()) + 1);
  window->binding()->flush();
  window->editor()->insertPlainText(
      u"\ndim a as long\nif a then\ngpastadados = ucase$(a)\nend if\nsub limpar"_qs);
  const auto linesFrom = [&](int line) { return module->Lines(line, module->CountOfLines() - line + 1); };
  EXPECT_EQ(linesFrom(count), last +
                                  u"\r\nDim a As Long\r\nIf a Then\r\ngPastaDados = UCase$(a)\r\nEnd If\r\n"
                                  u"sub limpar"_qs);
  window->binding()->flush();
  EXPECT_EQ(window->editor()->document()->findBlockByNumber(count).text(), u"Dim a As Long"_qs);
  QTest::keyClick(window->editor(), Qt::Key_Up);
  EXPECT_EQ(linesFrom(count + 5), u"Sub limpar()\r\n\r\nEnd Sub"_qs);
}

}  // namespace
}  // namespace desktop
