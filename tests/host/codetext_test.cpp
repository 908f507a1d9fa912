// SPDX-License-Identifier: MIT
// The code-module engine: procedure extents, members, edits, hidden attributes and Find.
#include "host/code/codetext.h"
#include "ide/error.h"

#include "printers.h"
#include "testproject.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <random>
#include <tuple>

namespace host {
namespace {

using test::errorNumberOf;

std::vector<SourceLine> linesOf(const QStringList& lines) {
  std::vector<SourceLine> result;
  for (const QString& line : lines)
    result.push_back(SourceLine{line, LineEnd::CRLF});
  return result;
}

void loadLines(CodeText& text, const QStringList& lines, std::vector<MemberAttributeLine> attributes = {}) {
  text.load(linesOf(lines), std::move(attributes));
}

/// A procedure's start line, body line and count of lines.
std::array<int, 3> extentOf(CodeText& text, QStringView name, ide::ProcKind kind = ide::ProcKind::Proc) {
  return {text.procStartLine(name, kind), text.procBodyLine(name, kind), text.procCountLines(name, kind)};
}

// The example of the IDE's documentation of procedure extents.
const QStringList kPropertyModule =
    QString::fromUtf16(
        u"Option Explicit|Private m As Long||' about Foo|"                                    // 1-4
        u"Public Sub Foo()|    m = 1|End Sub||"                                               // 5-8
        u"Public Property Get Bar() As Long|    Bar = m|End Property|"                        // 9-11
        u"Public Property Let Bar(ByVal v As Long)|    m = v|End Property||' trailing note")  // 12-16
        .split(u'|');

TEST(ProcedureExtents, FollowTheIdeForPropertiesAndTrailingLinesAndProcOfLineNamesTheOwner) {
  CodeText text;
  loadLines(text, kPropertyModule);
  EXPECT_EQ(text.countOfDeclarationLines(), 2);
  // Name, kind, start, body and count; the last procedure owns the blank and comment lines after its End.
  const std::tuple<const char16_t*, ide::ProcKind, int, int, int> extents[] = {
      {u"Foo", ide::ProcKind::Proc, 3, 5, 5},
      {u"Bar", ide::ProcKind::Get, 8, 9, 4},
      {u"Bar", ide::ProcKind::Let, 12, 12, 5}};
  for (const auto& [name, kind, start, body, count] : extents)
    EXPECT_EQ(extentOf(text, name, kind), (std::array{start, body, count}))
        << QString::fromUtf16(name).toStdString() << int(kind);
  // A line's owner and its kind; the blank above a comment belongs to the first procedure.
  const std::tuple<int, QString, ide::ProcKind> owners[] = {
      {1, {}, ide::ProcKind::Proc},        {3, u"Foo"_qs, ide::ProcKind::Proc},
      {4, u"Foo"_qs, ide::ProcKind::Proc}, {8, u"Bar"_qs, ide::ProcKind::Get},
      {13, u"Bar"_qs, ide::ProcKind::Let}, {16, u"Bar"_qs, ide::ProcKind::Let}};
  for (const auto& [line, name, kind] : owners) {
    ide::ProcKind found = ide::ProcKind::Set;
    EXPECT_EQ(text.procOfLine(line, found), name) << line;
    EXPECT_EQ(found, kind) << line;
  }
  ide::ProcKind kind;
  EXPECT_EQ(errorNumberOf([&] { text.procOfLine(17, kind); }), ide::err::SubscriptOutOfRange);
  // A missing name or kind is error 35; names ignore case.
  EXPECT_EQ(errorNumberOf([&] { text.procStartLine(u"Bar", ide::ProcKind::Set); }), 35);
  EXPECT_EQ(errorNumberOf([&] { text.procBodyLine(u"Foo", ide::ProcKind::Get); }), 35);
  EXPECT_EQ(errorNumberOf([&] { text.procCountLines(u"Nothing", ide::ProcKind::Proc); }), 35);
  EXPECT_EQ(text.procBodyLine(u"fOO", ide::ProcKind::Proc), 5);
  // One member per property whatever its accessors.
  const auto& members = text.members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, u"m"_qs);
  EXPECT_EQ(members[1].name, u"Foo"_qs);
  EXPECT_EQ(members[2].name, u"Bar"_qs);
  EXPECT_EQ(members[2].type, ide::MemberType::Property);
  EXPECT_EQ(members[2].line, 8);  // the first procedure line of its first accessor
}

const QStringList kDeclarationsModule =
    QString::fromUtf16(
        u"Option Explicit|#If Win32 Then|"                                                        // 1-2
        u"Private Declare Function GetTickCount Lib \"kernel32\" () As Long|#Else|"               // 3-4
        u"Private Declare Function GetTickCount Lib \"kernel\" () As Long|#End If|"               // 5-6
        u"Public Declare Sub Sleep Lib \"kernel32\" _|    (ByVal ms As Long)|"                    // 7-8
        u"Private Type Ponto|    X As Long|End Type|Public Enum Cor|    Vermelho = 1|"            // 9-13
        u"End Enum|Private WithEvents mTimer As Timer|"                                           // 14-15
        u"Dim a As Long, b(1 To 3) As String ' dois|Public Const MAXIMO = 10, MINIMO = 1|"        // 16-17
        u"Public Event Mudou(ByVal valor As Long)|' comentário acima do primeiro procedimento||"  // 18-20
        u"Private Static Function Soma( _|    ByVal x As Long, _|    ByVal y As Long) As Long|"   // 21-23
        u"    Soma = x + y|End Function")                                                         // 24-25
        .split(u'|');

TEST(ProcedureExtents, ContinuedHeaderDeclarationsSectionDeclareStatementsAndMembersOncePerName) {
  CodeText text;
  loadLines(text, kDeclarationsModule);
  EXPECT_EQ(text.countOfDeclarationLines(), 18);
  EXPECT_EQ(extentOf(text, u"Soma"), (std::array{19, 21, 7}));
  ide::ProcKind kind;
  EXPECT_EQ(text.procOfLine(22, kind), u"Soma"_qs);
  EXPECT_EQ(text.procOfLine(7, kind), QString());
  ASSERT_EQ(text.procedures().size(), 1u);
  EXPECT_EQ(text.procedures()[0].headerEnd, 23);
  EXPECT_TRUE(text.procedures()[0].isStatic);
  EXPECT_EQ(text.procedures()[0].scope, ide::Scope::Private);
  // Declare statements stand in the declarations section, so walks that skip procedures starting there skip
  // them.
  EXPECT_EQ(extentOf(text, u"Sleep"), (std::array{7, 7, 2}));
  EXPECT_LE(text.procStartLine(u"GetTickCount", ide::ProcKind::Proc), text.countOfDeclarationLines());
  // Members: declarations once per name, in order.
  using enum ide::MemberType;
  using enum ide::Scope;
  const std::tuple<const char*, ide::MemberType, ide::Scope> expected[] = {
      {"GetTickCount", Method, Private}, {"Sleep", Method, Public}, {"mTimer", Variable, Private},
      {"a", Variable, Private},          {"b", Variable, Private},  {"MAXIMO", Const, Public},
      {"MINIMO", Const, Public},         {"Mudou", Event, Public},  {"Soma", Method, Private}};
  const auto& members = text.members();
  ASSERT_EQ(members.size(), std::size(expected));
  for (size_t i = 0; i < members.size(); ++i) {
    const auto& [name, type, scope] = expected[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(members[i].name, QLatin1StringView(name));
    EXPECT_EQ(members[i].type, type);
    EXPECT_EQ(members[i].scope, scope);
  }
}

TEST(ModulesWithoutProcedures, DeclarationsEndAtTheLastLineThatIsNotBlankAndStrayEndsCloseNothing) {
  CodeText text;
  loadLines(text, {u"Option Explicit"_qs, u"Public Total As Long"_qs, u"' fim"_qs, QString(), QString()});
  EXPECT_EQ(text.countOfDeclarationLines(), 3);
  ide::ProcKind kind;
  EXPECT_EQ(text.procOfLine(5, kind), QString());
  ASSERT_EQ(text.members().size(), 1u);

  CodeText empty;
  loadLines(empty, {});
  EXPECT_EQ(empty.countOfLines(), 0);
  EXPECT_EQ(empty.countOfDeclarationLines(), 0);
  EXPECT_TRUE(empty.members().empty());

  // Stray End lines close nothing.
  CodeText stray;
  loadLines(stray,
            {u"End Sub"_qs, u"Sub A()"_qs, u"End Sub"_qs, u"End Function"_qs, u"Sub B()"_qs, u"x = 1"_qs});
  EXPECT_EQ(stray.countOfDeclarationLines(), 1);
  EXPECT_EQ(extentOf(stray, u"A"), (std::array{2, 2, 2}));
  // B has no End line: it runs to the end of the module.
  EXPECT_EQ(extentOf(stray, u"B"), (std::array{4, 5, 3}));
}

// Members of Type and Enum blocks and variables may carry keyword names in any letter case: only a name
// after Sub, Function or Property Get/Let/Set starts a procedure, and a block's lines up to its End are its
// members whatever they look like. Each row: a module, its procedures (name@header line), its
// declarations count and its members.
TEST(ProcedureExtents, KeywordLikeNamesStartNoProcedure) {
  const std::tuple<const char16_t*, const char*, int, const char*> cases[] = {
      {uR"(Option Explicit
Private Type QSStack ' pilha da ordenação
    sUB As Long
    FUNCTION(1 To 2) As Integer
    property As String
    Type As Byte
    Sub Fantasma() ' parece cabeçalho
End Type
Public Enum eTipo
    Sub = 1
    function
    End Sub
End Enum
Private sUB As Long, Function(3) As Long
Public Sub Ordena(v() As Long)
    Dim SUB As QSStack, Property As Long
End Sub
Private Property Get Topo() As Long
End Property)",
       "Ordena@15 Topo@18", 14, "sUB Function Ordena Topo"},
      // A block being typed, without its End line, cannot hide the procedures below it.
      {u"Private Type tNovo\n    Sub As Long\nSub Main()\nEnd Sub", "Main@3", 2, "Main"},
      // An event and a method of one name are two members.
      {u"Public Event Connect()\nPublic Sub Connect()\nEnd Sub", "Connect@2", 1, "Connect Connect"},
  };
  for (const auto& [module, wantedProcedures, declarationLines, wantedMembers] : cases) {
    SCOPED_TRACE(wantedProcedures);
    CodeText text;
    loadLines(text, QString::fromUtf16(module).split(u'\n'));
    QStringList procedures;
    for (const ProcInfo& proc : text.procedures())
      procedures << proc.name + u'@' + QString::number(proc.bodyLine);
    QStringList members;
    for (const MemberInfo& member : text.members())
      members << member.name;
    EXPECT_EQ(procedures.join(u' '), QLatin1StringView(wantedProcedures));
    EXPECT_EQ(text.countOfDeclarationLines(), declarationLines);
    EXPECT_EQ(members.join(u' '), QLatin1StringView(wantedMembers));
  }
}

// ---------------------------------------------------------------------------------------------------
// Editing

TEST(Editing, LinesJoinClampInsertSplitAndEditsCheckTheirLines) {
  CodeText text;
  loadLines(text, {u"a"_qs, u"b"_qs, u"c"_qs});
  EXPECT_EQ(text.lines(2, 2), u"b\r\nc"_qs);
  EXPECT_EQ(text.lines(2, 10), u"b\r\nc"_qs);
  EXPECT_EQ(text.lines(4, 1), QString());
  EXPECT_EQ(text.lines(1, 0), QString());
  EXPECT_EQ(errorNumberOf([&] { text.lines(0, 1); }), ide::err::SubscriptOutOfRange);
  text.replaceLine(2, u"2a\r\n2b");
  EXPECT_EQ(text.lines(1, 4), u"a\r\n2a\r\n2b\r\nc"_qs);
  EXPECT_EQ(errorNumberOf([&] { text.deleteLines(4, 2); }), ide::err::SubscriptOutOfRange);
  text.deleteLines(2, 2);
  EXPECT_EQ(text.lines(1, 4), u"a\r\nc"_qs);
  CodeText empty;
  EXPECT_EQ(errorNumberOf([&] { empty.replaceLine(1, u"x"); }), ide::err::SubscriptOutOfRange);
  empty.addFromString(u"one\r\ntwo\r\nthree");
  EXPECT_EQ(empty.countOfLines(), 3);
  // Inserted text splits into lines, a trailing line end adds an empty line.
  CodeText inserted;
  loadLines(inserted, {u"a"_qs, u"d"_qs});
  inserted.insertLines(2, u"b\r\nc\nx\ry\r\n");
  EXPECT_EQ(inserted.lines(1, 100), u"a\r\nb\r\nc\r\nx\r\ny\r\n\r\nd"_qs);
  inserted.insertLines(inserted.countOfLines() + 1, u"fim");
  EXPECT_EQ(inserted.line(inserted.countOfLines()), u"fim"_qs);
  EXPECT_EQ(errorNumberOf([&] { inserted.insertLines(inserted.countOfLines() + 2, u"x"); }),
            ide::err::SubscriptOutOfRange);
  EXPECT_EQ(errorNumberOf([&] { inserted.insertLines(0, u"x"); }), ide::err::SubscriptOutOfRange);
  // Lines over the IDE's limit are refused with nothing changed.
  CodeText limited;
  loadLines(limited, {u"a"_qs});
  const QString tooLong(kMaxLineLength + 1, u'x');
  EXPECT_EQ(errorNumberOf([&] { limited.replaceLine(1, tooLong); }), ide::err::LineTooLong);
  EXPECT_EQ(errorNumberOf([&] { limited.insertLines(1, u"ok\r\n"_qs + tooLong); }), ide::err::LineTooLong);
  EXPECT_EQ(limited.lines(1, 5), u"a"_qs);
  limited.replaceLine(1, QString(kMaxLineLength, u'y'));
  EXPECT_EQ(limited.line(1).size(), kMaxLineLength);
}

TEST(Editing, AFileWithoutAFinalLineEndKeepsItAndEveryEditCountsAndIsHeard) {
  CodeText text;
  text.load({SourceLine{u"a"_qs, LineEnd::CRLF}, SourceLine{u"b"_qs, LineEnd::None}}, {});
  text.insertLines(3, u"c");
  std::vector<SourceLine> code;
  std::vector<MemberAttributeLine> attributes;
  text.store(code, attributes);
  ASSERT_EQ(code.size(), 3u);
  EXPECT_EQ(code[1].end, LineEnd::CRLF);
  EXPECT_EQ(code[2].end, LineEnd::None);
  text.deleteLines(3, 1);
  text.store(code, attributes);
  EXPECT_EQ(code.back().end, LineEnd::None);
  // The change count grows with every edit and listeners hear of it.
  struct Recorder : CodeText::Listener {
    std::vector<std::tuple<int, int, int>> calls;
    void linesChanged(int first, int removed, int inserted) override {
      calls.emplace_back(first, removed, inserted);
    }
  } recorder;
  CodeText counted;
  loadLines(counted, {u"a"_qs, u"b"_qs});
  counted.addListener(&recorder);
  const quint64 before = counted.changeCount();
  counted.replaceLine(2, u"B");
  counted.insertLines(1, u"x\r\ny");
  counted.deleteLines(2, 1);
  counted.removeListener(&recorder);
  counted.replaceLine(1, u"z");
  EXPECT_EQ(counted.changeCount(), before + 4);
  const std::vector<std::tuple<int, int, int>> expected = {{2, 1, 1}, {1, 0, 2}, {2, 1, 0}};
  EXPECT_EQ(recorder.calls, expected);
}

// Everything the index answers, as text: the declarations count, each procedure's extent, each line's
// owner and each member.
QStringList answers(CodeText& text) {
  QStringList out{QString::number(text.countOfDeclarationLines())};
  for (const ProcInfo& p : text.procedures())
    out << u"%1 %2: body %3, header end %4, end %5, start %6, count %7"_qs.arg(p.name)
               .arg(int(p.kind))
               .arg(p.bodyLine)
               .arg(p.headerEnd)
               .arg(p.endLine)
               .arg(text.procStartLine(p.name, p.kind))
               .arg(text.procCountLines(p.name, p.kind));
  for (int n = 1; n <= text.countOfLines(); ++n) {
    ide::ProcKind kind = ide::ProcKind::Proc;
    const QString owner = text.procOfLine(n, kind);
    out << u"line %1: %2 %3"_qs.arg(n).arg(owner).arg(int(kind));
  }
  for (const MemberInfo& m : text.members())
    out << u"member %1 %2 line %3"_qs.arg(m.name).arg(int(m.type)).arg(m.line);
  return out;
}

// The index after any sequence of edits answers as an index built from scratch over the same text.
void expectSameAnswers(CodeText& edited) {
  CodeText fresh;
  QStringList lines;
  for (int n = 1; n <= edited.countOfLines(); ++n)
    lines << edited.line(n);
  loadLines(fresh, lines);
  ASSERT_EQ(answers(edited), answers(fresh));
}

TEST(Editing, TheIndexStaysRightAfterEveryKindOfEdit) {
  // Lines that make and unmake structure: headers (also continued ones), End lines, one-line procedures,
  // declarations, Type and Enum blocks, comments, blanks, continuation marks; and ordinary statements, which
  // let the index move procedures instead of reading their headers again.
  const QStringList pool =
      QString::fromUtf16(
          u"Public Sub Alfa()|Private Function Beta( _|    ByVal x As Long) As Long|"
          u"Property Get Gama() As Long|Property Let Gama(v As Long)|End Sub|End Function|End Property|"
          u"Dim a As Long|Private b As String, c|Const K = 1|Declare Sub Dorme Lib \"k\" ()|Type T|End Type|"
          u"' comentário||    x = x + 1 _|    + 2|If a Then|Rem nota|Event Aviso()|Sub Delta(): x = 1|"
          u"Public Function Run() As Variant: End Function|Public WithEvents w As C|Enum E|End Enum|"
          u"    sUB As Long|    x = x + 1|    If a Then b = 1|    Dim k As Long")
          .split(u'|');
  const qsizetype ordinary = 3;  // the last lines of the pool
  // A continued header, a one-line procedure with a blank and a comment below it (the next procedure's),
  // and procedures without End lines, in the middle and at the end.
  const QStringList open =
      QString::fromUtf16(
          u"Option Explicit|Dim a As Long|Sub Alfa()|    a = 1|End Sub||Function Beta( _|"
          u"    ByVal x As Long) As Long|    Beta = x|End Function|Function Run() As Variant: End Function||"
          u"' nota|Sub Gama()|    a = 2|' sem fim|Property Get Delta() As Long|    Delta = a|End Property|"
          u"Sub Epsilon()|    a = 3")
          .split(u'|');
  for (const QStringList& start : {kPropertyModule, open}) {
    std::mt19937 random(20261206);
    auto pick = [&](qsizetype from = 0) {
      return pool[from + static_cast<qsizetype>(random() % static_cast<unsigned>(pool.size() - from))];
    };
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    CodeText text;
    loadLines(text, start);
    for (int step = 0; step < 1500; ++step) {
      const int count = text.countOfLines();
      const unsigned op = random() % 6;
      if (op == 0 || count == 0) {
        text.insertLines(1 + below(count + 1), pick() + "\r\n" + pick());
      } else if (op == 1 && count > 3) {
        const int first = 1 + below(count);
        text.deleteLines(first, std::min(1 + below(3), count - first + 1));
      } else if (op == 2) {
        text.replaceLine(1 + below(count), pick() + "\n" + pick());
      } else if (op == 3) {
        text.replaceLine(1 + below(count), pick());
      } else {
        text.insertLines(1 + below(count + 1), pick(pool.size() - ordinary));
      }
      if (step % 5 == 0) {
        SCOPED_TRACE(step);
        expectSameAnswers(text);
        if (HasFatalFailure()) return;
      }
    }
    expectSameAnswers(text);
  }
}

// ---------------------------------------------------------------------------------------------------
// Hidden member attributes

const QStringList kClassCode =
    QString::fromUtf16(
        u"Option Explicit|Private mItens As Collection|"                               // 1-2
        u"Public Property Get Item(ByVal i As Long) As Variant|    Item = mItens(i)|"  // 3-4
        u"End Property|Public Function Count() As Long|    Count = mItens.Count|"      // 5-7
        u"End Function")                                                               // 8
        .split(u'|');

/// The hidden attribute lines the text stores, each after the number of the code line it follows.
QStringList storedAttributes(CodeText& text) {
  std::vector<SourceLine> code;
  std::vector<MemberAttributeLine> attributes;
  text.store(code, attributes);
  QStringList result;
  for (const MemberAttributeLine& attribute : attributes)
    result << u"%1: %2"_qs.arg(attribute.afterCodeLine).arg(attribute.line.text);
  return result;
}

std::vector<MemberAttributeLine> itemIsDefault() {
  return {MemberAttributeLine{3, SourceLine{u"Attribute Item.VB_UserMemId = 0"_qs, LineEnd::CRLF}}};
}

TEST(MemberAttributes, AreKeptSetChangedRemovedAndFollowRenamedOrRewrittenHeaders) {
  CodeText text;
  loadLines(text, kClassCode, itemIsDefault());
  EXPECT_EQ(text.memberAttribute(u"item", u"VB_UserMemId"), u"0"_qs);
  EXPECT_FALSE(text.memberAttribute(u"Count", u"VB_UserMemId"));
  text.insertLines(4, u"    ' novo");
  EXPECT_EQ(storedAttributes(text), QStringList{u"3: Attribute Item.VB_UserMemId = 0"_qs});
  // Set, changed and removed, on the module as read.
  loadLines(text, kClassCode, itemIsDefault());
  text.setMemberAttribute(u"Item", u"VB_UserMemId", u"1234"_qs);
  text.setMemberAttribute(u"Count", u"VB_UserMemId", u"0"_qs);
  EXPECT_EQ(text.memberAttribute(u"Item", u"VB_UserMemId"), u"1234"_qs);
  EXPECT_EQ(storedAttributes(text), (QStringList{u"3: Attribute Item.VB_UserMemId = 1234"_qs,
                                                 u"6: Attribute Count.VB_UserMemId = 0"_qs}));
  text.setMemberAttribute(u"Item", u"VB_UserMemId", std::nullopt);
  EXPECT_FALSE(text.memberAttribute(u"Item", u"VB_UserMemId"));
  EXPECT_EQ(errorNumberOf([&] { text.setMemberAttribute(u"Nada", u"VB_UserMemId", u"0"_qs); }),
            ide::err::SubscriptOutOfRange);
  // They follow a renamed header and a rewritten one.
  loadLines(text, kClassCode, itemIsDefault());
  text.replaceLine(3, u"Public Property Get Elemento(ByVal i As Long) As Variant");
  EXPECT_EQ(storedAttributes(text), QStringList{u"3: Attribute Elemento.VB_UserMemId = 0"_qs});

  // Deleting the header and inserting a new one for the same member keeps the member's attribute.
  loadLines(text, kClassCode, itemIsDefault());
  text.deleteLines(3, 1);
  text.insertLines(3, u"Public Property Get Item(ByVal i As Long) As String");
  EXPECT_EQ(text.memberAttribute(u"Item", u"VB_UserMemId"), u"0"_qs);
  EXPECT_EQ(storedAttributes(text), QStringList{u"3: Attribute Item.VB_UserMemId = 0"_qs});

  // A member that is gone takes its attributes with it.
  loadLines(text, kClassCode, itemIsDefault());
  text.deleteLines(3, 3);
  EXPECT_TRUE(storedAttributes(text).isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Find

struct Range {
  int startLine, startColumn, endLine, endColumn;
  bool operator==(const Range&) const = default;
};

std::optional<Range> find(CodeText& text, const QString& target, Range in, bool wholeWord = false,
                          bool matchCase = false, bool pattern = false) {
  if (!text.find(target, in.startLine, in.startColumn, in.endLine, in.endColumn, wholeWord, matchCase,
                 pattern))
    return std::nullopt;
  return in;
}

const QStringList kFindModule = QString::fromUtf16(
                                    u"Dim Soma As Long, SomaTotal As Long|Sub Calcula()|"  // 1-2
                                    u"    soma = x.Soma + Valor1 + Valor23|"               // 3
                                    u"    SomaTotal = Soma * 2 ' ação|End Sub")            // 4-5
                                    .split(u'|');
constexpr Range kAll{1, 1, -1, -1};

TEST(Find, PlainTextWholeWordsRangesAndPatterns) {
  CodeText text;
  loadLines(text, kFindModule);
  EXPECT_EQ(find(text, u"sub calcula"_qs, kAll), (Range{2, 1, 2, 12}));
  EXPECT_EQ(find(text, u"soma ="_qs, kAll, false, true), (Range{3, 5, 3, 11}));
  EXPECT_EQ(find(text, u"AÇÃO"_qs, kAll), (Range{4, 28, 4, 32}));
  EXPECT_FALSE(find(text, u"AÇÃO"_qs, kAll, false, true));
  EXPECT_FALSE(find(text, QString(), kAll));
  // Whole word skips longer words but not members.
  EXPECT_EQ(find(text, u"Soma"_qs, Range{1, 6, -1, -1}, true), (Range{3, 5, 3, 9}));
  EXPECT_EQ(find(text, u"Soma"_qs, Range{3, 6, -1, -1}, true), (Range{3, 14, 3, 18}));
  EXPECT_EQ(find(text, u".Soma"_qs, kAll, true), (Range{3, 13, 3, 18}));
  EXPECT_EQ(find(text, u"SomaT"_qs, kAll), (Range{1, 19, 1, 24}));
  EXPECT_FALSE(find(text, u"SomaT"_qs, kAll, true));
  // The range is inclusive of its end column.
  // "Calcula" occupies columns 5 to 11 of line 2.
  EXPECT_EQ(find(text, u"Calcula"_qs, Range{1, 1, 2, 11}), (Range{2, 5, 2, 12}));
  EXPECT_FALSE(find(text, u"Calcula"_qs, Range{1, 1, 2, 10}));
  EXPECT_FALSE(find(text, u"End Sub"_qs, Range{1, 1, 4, -1}));
  EXPECT_FALSE(find(text, u"Dim"_qs, Range{1, 2, -1, -1}));
  EXPECT_EQ(errorNumberOf([&] { find(text, u"x"_qs, Range{0, 1, -1, -1}); }), ide::err::InvalidProcedureCall);

  // Patterns use the IDE's wildcards. What each wildcard matches is the matcher's; here, that a match becomes
  // the range found.
  EXPECT_EQ(find(text, u"Valor##"_qs, kAll, false, false, true), (Range{3, 30, 3, 37}));
  // Whole word with a pattern: "Soma*" would end inside "SomaTotal" otherwise.
  EXPECT_EQ(find(text, u"Soma"_qs, Range{4, 1, -1, -1}, true, false, true), (Range{4, 17, 4, 21}));
  // Patterns take no case option.
  EXPECT_EQ(errorNumberOf([&] { find(text, u"Soma"_qs, kAll, false, true, true); }),
            ide::err::InvalidProcedureCall);
}

}  // namespace
}  // namespace host
