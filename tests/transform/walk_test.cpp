// SPDX-License-Identifier: MIT
// The numbering and indentation walks over the IDE model: which lines they visit and change, yielding,
// cancelling, progress, failures, and the current procedure's bounds on the example group.
#include "host/model/vbe.h"
#include "modelfixture.h"
#include "testproject.h"
#include "transform/indentwalk.h"
#include "transform/numberwalk.h"
#include "transform/numindent.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QTemporaryDir>

#include <chrono>
#include <limits>

namespace transform {

using namespace walk;
namespace {

using test::Ide;
using test::linesOf;

// A module with a continued header, blocks, a continued statement, a label, a comment, directives, a
// blank line before End Sub and a comment after the last procedure. Indented carelessly, tabs included.
// Alpha's header is lines 4 to 6, its End line 25; Beta is lines 27 to 29.
const QStringList kModule =
    QString::fromUtf8(
        "Option Explicit\nPrivate m As Long\n\nPublic Sub Alpha(ByVal a As Long, _\n"
        "        ByVal b As Long, _\n        ByVal c As Long)\nDim x As Long\n\tx = a + _\nb\n"
        "  Select Case x\nCase 1\nx = 2\nEnd Select\nIf x > 1 Then\nx = 3\n      Else\nx = 4\nEnd If\n"
        "Erro:\n' nota\n#If DEPURACAO Then\nDebug.Print x\n#End If\n\nEnd Sub\n\n"
        "Private Function Beta() As Long\n    Beta = 1\nEnd Function\n' fim do módulo")
        .split(u'\n');

struct Failures {
  std::vector<WalkFailure> walks;
  std::vector<WalkFailure> lines;
  void attach(WalkContext& context) {
    context.onFailure = [this](const WalkFailure& failure) { walks.push_back(failure); };
    context.onLineSkipped = [this](const WalkFailure& failure) { lines.push_back(failure); };
  }
};

// A context with a counting loop and a recording bar, failures collected.
struct Walk {
  test::CountingLoop loop;
  test::RecordingBar bar;
  WalkContext context{u"frmLinNumbers"_qs, &loop, &bar};
  Failures failures;
  Walk() { failures.attach(context); }
};

// ---------------------------------------------------------------------------------------------------
// Numbering

// An event and a method of one name, and statements between alternative headers, numbered and unnumbered,
// are in the generated modules of messy_test.cpp.
TEST(NumberingWalk, EachKindOfModuleLineIsNumberedOrLeftAsTheIdeListsIt) {
  // What holds, the module's kind, the first number, adding or removing, the module's lines and the changed
  // lines ("index:new text"), the last two split on '|'.
  using enum ide::ComponentType;
  const std::tuple<const char*, ide::ComponentType, qint32, bool, const char*, const char*> cases[] = {
      // "2 * b" continues a statement: its 2 is an operand. The header's continuation lines are parameters.
      {"continuations keep their leading numbers", StdModule, 10000, false,
       "Function Soma(ByVal a As Long, _|10 ByVal b As Long) As Long|20 Soma = a + _|    2 * b|End Function",
       "2:Soma = a + _"},
      {"a Declare statement listed as a method is never numbered", StdModule, 100, true,
       "Private Declare Function GetTickCount Lib \"kernel32\" _|    () As Long||"
       "Sub Main()|    x = GetTickCount|End Sub",
       "4:100     x = GetTickCount"},
      {"properties are numbered kind by kind", ClassModule, 1, true,
       "Private mNome As String|Public Property Let Nome(ByVal Valor As String)|    mNome = Valor|"
       "End Property|Public Property Get Nome() As String|    Nome = mNome|End Property",
       "2:1     mNome = Valor|5:1     Nome = mNome"},
  };
  for (const auto& [what, type, start, add, code, changed] : cases) {
    const QStringList lines = QString::fromUtf8(code).split(u'|');
    Ide ide;
    auto module = ide.addModule(lines, type);
    Walk run;
    NumberingWalk(run.context, start, 10).NumberModule(module, add);
    QStringList expected = lines;
    for (const QString& change : QString::fromUtf8(changed).split(u'|')) {
      const qsizetype colon = change.indexOf(u':');
      expected[change.left(colon).toInt()] = change.mid(colon + 1);
    }
    EXPECT_EQ(linesOf(*module), expected) << what;
  }
}

TEST(NumberingWalk, TheCurrentProcedureIsTheOneAtTheCaretNoOtherLineChangesAndWithoutACodeWindowItFails) {
  Ide ide;
  Walk alone;
  NumberingWalk(alone.context, 10000, 5).NumberCurrentProcedure(*ide.vbe, true);
  ASSERT_EQ(alone.failures.walks.size(), 1u);
  EXPECT_EQ(alone.failures.walks[0].messageId, 5123);
  EXPECT_EQ(alone.failures.walks[0].operation, u"NumberCurrentProcedure"_qs);
  EXPECT_EQ(alone.failures.walks[0].error.number(), ide::err::ObjectVariableNotSet);

  auto module = ide.addModule(kModule);
  ide.placeCaret(module, 28);  // in Beta
  module->CodePane()->Window()->setWindowState(ide::WindowState::Minimize);
  Walk run;
  NumberingWalk(run.context, 10000, 5).NumberCurrentProcedure(*ide.vbe, true);
  QStringList expected = kModule;
  expected[27] = u"10000     Beta = 1"_qs;
  EXPECT_EQ(linesOf(*module), expected);
  // The user is about to see the procedure change.
  EXPECT_EQ(module->CodePane()->Window()->WindowState(), ide::WindowState::Normal);

  // In the declarations there is no procedure: nothing changes, the bar still moves.
  ide.placeCaret(module, 1);
  run.context.SetProgressRange(1);
  NumberingWalk(run.context, 10000, 5).NumberCurrentProcedure(*ide.vbe, true);
  EXPECT_EQ(linesOf(*module), expected);
  EXPECT_EQ(run.bar.value(), 1);
}

TEST(NumberingWalk, ANumberPastTheLargestStopsTheRunWithTheMessageOfItsScope) {
  const QStringList procedure = u"Sub Um()|a = 1|b = 2|c = 3|d = 4|End Sub"_qs.split(u'|');
  const QStringList lines = procedure + u"Sub Dois()|e = 5|End Sub"_qs.split(u'|');
  constexpr qint32 kMax = std::numeric_limits<qint32>::max();

  // Module scope: 5122, once, and the second procedure is not reached.
  Ide ide;
  auto module = ide.addModule(lines);
  Walk run;
  NumberingWalk(run.context, kMax - 10, 5).NumberModule(module, true);
  QStringList expected = lines;
  expected[1] = u"2147483637 a = 1"_qs;
  expected[2] = u"2147483642 b = 2"_qs;
  expected[3] = u"2147483647 c = 3"_qs;
  EXPECT_EQ(linesOf(*module), expected);
  ASSERT_EQ(run.failures.walks.size(), 1u);
  const WalkFailure& failure = run.failures.walks[0];
  EXPECT_EQ(failure.messageId, 5122);
  EXPECT_EQ(failure.operation, u"NumberModule"_qs);
  EXPECT_TRUE(failure.stopsRun);
  EXPECT_EQ(failure.line, 5);
  EXPECT_EQ(failure.error.number(), 6);
  EXPECT_EQ(failure.error.source(), u"em frmLinNumbers_NumberModule, linha: 5"_qs);
  EXPECT_TRUE(run.context.stopped());

  // Project scope: 5121, once, and the other module is left as it was.
  Ide project;
  auto first = project.addModule(procedure);
  auto second = project.addModule(procedure);
  Walk projectRun;
  NumberingWalk(projectRun.context, kMax, 1).NumberProject(project.project, true);
  ASSERT_EQ(projectRun.failures.walks.size(), 1u);
  EXPECT_EQ(projectRun.failures.walks[0].messageId, 5121);
  EXPECT_EQ(linesOf(*first)[1], u"2147483647 a = 1"_qs);
  EXPECT_EQ(linesOf(*first)[2], procedure[2]);
  EXPECT_EQ(linesOf(*second), procedure);

  // A member run on its own reports with the procedure message.
  Ide single;
  auto alone = single.addModule(procedure);
  Walk memberRun;
  NumberingWalk(memberRun.context, kMax, 1).NumberMember(alone, alone->Members()->Item(u"Um"_qs), true);
  ASSERT_EQ(memberRun.failures.walks.size(), 1u);
  EXPECT_EQ(memberRun.failures.walks[0].messageId, 5123);
}

// ---------------------------------------------------------------------------------------------------
// Indentation

TEST(IndentationWalk, ProgressCountsLinesOutsideTheDeclarationsAndNumIndentPutsAContinuedHeaderInTheColumn) {
  Ide ide;
  auto module = ide.addModule(kModule);
  ide.vbe->selectComponent(std::dynamic_pointer_cast<host::ComponentImpl>(module->Parent()));
  Walk run;
  EXPECT_EQ(CountUnits(run.context, *ide.vbe, PROG_MODULE, ProgressUnit::Lines), 28);
  EXPECT_EQ(run.bar.maximum(), 28);
  EXPECT_TRUE(run.bar.isVisible());
  IndentationWalk(run.context, IndentMode::Tabs, 1).IndentModule(module);
  // Alpha advances by its 23 lines, Beta by 5; the declarations would pass the end, which stops the bar.
  EXPECT_EQ(run.bar.values, (std::vector<int>{0, 23, 28}));

  // Numbered and indented, a continued header sits in the number column.
  NumIndentWalk(run.context, 10000, 5, IndentMode::Tabs, 1, true).NumIndentModule(module);
  const QString column(6, u' ');
  EXPECT_EQ(linesOf(*module).mid(3, 4),
            (QStringList{kModule[3], column + u"\tByVal b As Long, _"_qs, column + u"\tByVal c As Long)"_qs,
                         u"10000 \tDim x As Long"_qs}));
}

// ---------------------------------------------------------------------------------------------------
// What every walk shares

TEST(Walks, YieldBeforeEveryComponentMemberAndLineOnceTheIntervalHasPassed) {
  // With no interval: one component; three members (m, Alpha, Beta); Alpha's 18 lines from Dim to the
  // blank before End Sub; Beta's one line (the walk stops at the End line, short of the comment after it).
  // Within the interval only the first yield of a run lets the loop run.
  for (const auto& [interval, runs] : {std::pair(std::chrono::milliseconds(0), 1 + 3 + 18 + 1),
                                       std::pair(std::chrono::milliseconds(std::chrono::hours(1)), 1)}) {
    Ide ide;
    ide.addModule(kModule);
    Walk run;
    run.context.setYieldInterval(interval);
    NumberingWalk(run.context, 10000, 5).NumberProject(ide.project, true);
    EXPECT_EQ(run.loop.runs, runs);
  }
}

TEST(Walks, ACancelEndsTheWalkAtTheNextYieldAndHidesTheBar) {
  Ide ide;
  auto first = ide.addModule(kModule);
  auto second = ide.addModule(kModule);
  Walk run;
  run.context.setYieldInterval({});
  run.bar.setVisible(true);
  // Cancelled from work the loop runs, as the Cancel button is: in the yield before Alpha's fifth line
  // (one component, two members, five lines).
  run.loop.onRun = [&](int runs) {
    if (runs == 1 + 2 + 5) run.context.Cancel();
  };
  NumberingWalk(run.context, 10000, 5).NumberProject(ide.project, true);
  // Dim, x = a + _, b, Select Case: four lines walked before the cancel.
  QStringList expected = kModule;
  expected[6] = u"10000 Dim x As Long"_qs;
  expected[7] = u"10005 \tx = a + _"_qs;
  expected[9] = u"10010   Select Case x"_qs;
  EXPECT_EQ(linesOf(*first), expected);
  EXPECT_EQ(linesOf(*second), kModule);
  EXPECT_FALSE(run.bar.isVisible());
  EXPECT_TRUE(run.context.cancelled());
}

TEST(Walks, RelatedDocumentsAreSkippedAndCountNothing) {
  QTemporaryDir dir;
  auto vbe = host::VbeImpl::create();
  auto project = test::openWithRelatedDocument(*vbe, dir.path());
  ASSERT_EQ(project->Count(), 2);
  auto document = project->components()[1];
  ASSERT_EQ(document->Type(), ide::ComponentType::RelatedDocument);
  vbe->setActiveVBProject(project);
  Walk run;
  EXPECT_EQ(CountUnits(run.context, *vbe, PROG_PROJECT, ProgressUnit::Members), 1);
  vbe->selectComponent(document);
  EXPECT_EQ(CountUnits(run.context, *vbe, PROG_MODULE, ProgressUnit::Lines), 0);
  NumberingWalk(run.context, 10, 10).NumberProject(project, true);
  EXPECT_EQ(project->components()[0]->CodeModule()->Lines(2, 1), u"10 x = 1"_qs);
  EXPECT_TRUE(run.failures.walks.empty());
}

// A line the walk would take past the IDE's limit is passed over with a line failure; the walk goes on.
TEST(Walks, ALineThatWouldGrowTooLongIsPassedOverAndTheWalkGoesOn) {
  const QString longLine = u"s = \"%1\""_qs.arg(QString(1015, u'a'));
  ASSERT_EQ(longLine.size(), 1021);
  // The operation a failure names, the walk, and the next line as the walk leaves it.
  using ModuleWalk = std::function<void(WalkContext&, const ide::Ref<ide::CodeModule>&)>;
  const std::tuple<const char*, ModuleWalk, const char*> cases[] = {
      {"NumberLine", [](WalkContext& c, auto& m) { NumberingWalk(c, 10, 10).NumberModule(m, true); },
       "20 t = 1"},
      {"IndentLine",
       [](WalkContext& c, auto& m) { IndentationWalk(c, IndentMode::Spaces, 4).IndentModule(m); },
       "    t = 1"},
  };
  for (const auto& [operation, walk, next] : cases) {
    SCOPED_TRACE(operation);
    Ide ide;
    auto module = ide.addModule({u"Sub Longo()"_qs, longLine, u"t = 1"_qs, u"End Sub"_qs});
    Walk run;
    walk(run.context, module);
    EXPECT_EQ(linesOf(*module)[1], longLine);
    EXPECT_EQ(linesOf(*module)[2], QLatin1StringView(next));
    ASSERT_EQ(run.failures.lines.size(), 1u);
    EXPECT_EQ(run.failures.lines[0].operation, QLatin1StringView(operation));
    EXPECT_EQ(run.failures.lines[0].line, 2);
    EXPECT_EQ(run.failures.lines[0].error.number(), ide::err::LineTooLong);
    EXPECT_TRUE(run.failures.walks.empty());
  }
}

// ---------------------------------------------------------------------------------------------------
// Whole projects: the example group

/// Each module's lines by "project.component".
QMap<QString, QStringList> textsOf(const host::VbeImpl& vbe) {
  QMap<QString, QStringList> texts;
  for (const auto& project : vbe.projects())
    for (const auto& component : project->components())
      if (auto module = component->CodeModule())
        texts.insert(project->Name() + u'.' + component->Name(), linesOf(*module));
  return texts;
}

TEST(WholeProjects, LinesOutsideTheCurrentProcedureAreNeverTouched) {
  host::test::ExampleCopy copy;
  const auto walks = std::vector<std::function<void(ide::VBE&, WalkContext&)>>{
      [](ide::VBE& vbe, WalkContext& c) { NumberingWalk(c, 10000, 5).NumberCurrentProcedure(vbe, true); },
      [](ide::VBE& vbe, WalkContext& c) {
        IndentationWalk(c, IndentMode::Tabs, 1).IndentCurrentProcedure(vbe);
      },
      [](ide::VBE& vbe, WalkContext& c) {
        NumIndentWalk(c, 10000, 5, IndentMode::Spaces, 2, true).NumIndentCurrentProcedure(vbe, 1);
      },
  };
  for (size_t w = 0; w < walks.size(); ++w) {
    const auto vbe = host::VbeImpl::create();
    vbe->open(copy.groupFile());
    WalkContext context{u"test"_qs, nullptr, nullptr};
    const auto before = textsOf(*vbe);
    // AdicionarItem's header runs over three lines.
    auto module = vbe->project(u"Loja"_qs)->component(u"clsPedido"_qs)->CodeModule();
    const int body = module->ProcBodyLine(u"AdicionarItem"_qs, ide::ProcKind::Proc);
    const int start = module->ProcStartLine(u"AdicionarItem"_qs, ide::ProcKind::Proc);
    const int count = module->ProcCountLines(u"AdicionarItem"_qs, ide::ProcKind::Proc);
    Ide::placeCaret(module, body + 4);
    walks[w](*vbe, context);
    const auto after = textsOf(*vbe);
    int changed = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      const QStringList& lines = after.value(it.key());
      for (qsizetype i = 0; i < it.value().size(); ++i) {
        if (lines[i] == it.value()[i]) continue;
        ++changed;
        EXPECT_EQ(it.key(), u"Loja.clsPedido"_qs) << "walk " << w;
        EXPECT_GT(i + 1, body) << "walk " << w;  // 1-based line after the header line
        EXPECT_LT(i + 1, start + count - 1) << "walk " << w;
      }
    }
    EXPECT_GT(changed, 0) << "walk " << w;
  }
}

}  // namespace
}  // namespace transform
