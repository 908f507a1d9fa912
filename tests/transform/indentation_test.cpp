// SPDX-License-Identifier: MIT
// Indentation: the If rules, the level stack, the number column, and whole procedures and declarations
// sections walked as the indentation and number-and-indent commands walk them.
#include "transform/indentation.h"

#include "printers.h"
#include "procedurewalk.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace transform {
namespace {

QStringList indented(QStringList lines, IndentMode mode = IndentMode::Spaces, qint32 spaces = 3) {
  Indenter indenter(mode, spaces);
  indentProcedure(lines, indenter);
  return lines;
}

QStringList declarationsIndented(QStringList lines, IndentMode mode = IndentMode::Spaces, qint32 spaces = 3) {
  Indenter indenter(mode, spaces);
  indentDeclarations(lines, indenter);
  return lines;
}

// --- Block If or single-line If ---

// The plain headers are in BlockRules.EveryKindAloneAndAfterAColon and in the generated modules' code.
TEST(IfRules, IsBlockIfDecidesOnTheCodeBeforeTheComment) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"If a > 0 Then ' comentário", true},
      {u"If a Then\t' c", true},
      {u"If a = ThenValue Then", true},
      {u"If a Then x = 1 + _", true},  // continued: a block until the header ends
      {u"If s = \"'\" Then", true},    // quotes inside string literals are not comment marks
      {u"If s = \"x ' Then y\" Then ' nota", true},
      {u"If s = \"a\"\"'\" Then", true},
      {u"If a Then b = 1 ' nota", false},
      {u"If a ' Then", false},
      {u"If a = ThenValue", false},
      {u"If a Then: b = 1", false},
      {u"If a Then MsgBox \"it's\"", false},
      {u"If a Then s = \"'\"", false},
      {u"If s = \"' Then\" Then b = 1", false},
  };
  for (const auto& [text, block] : cases)
    EXPECT_EQ(IsBlockIf(text), block) << QString::fromUtf16(text).toStdString();
}

TEST(IfRules, IfEndsSingleLineWhenCodeFollowsThenOrThereIsNone) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"Then", false},
      {u"b > 0 Then ' nota", false},
      {u"b Then\t' nota", false},
      {u"s = \"it's\" Then", false},
      {u"b Then c = 1 + _", false},  // itself continued: the header goes on
      {u"b > 0", true},
      {u"Then c = 1", true},
      {u"b Then c = 1 ' nota", true},
      {u"s = \"Then\"", true},
      {u"b Then MsgBox \"it's\"", true},
  };
  for (const auto& [text, single] : cases)
    EXPECT_EQ(IfEndsSingleLine(text), single) << QString::fromUtf16(text).toStdString();
}

// --- The level stack ---

class IndenterStack : public ::testing::Test {
 protected:
  // Opens a For level and a continued statement inside it: body at 3, For body at 6, continuation at 9.
  void openForAndContinuation() {
    indenter.beginProcedure();
    continued = false;
    QString forLine = u"For i = 1 To 2"_qs;
    QString continuedLine = u"x = 1 + _"_qs;
    indenter.IndentLine(forLine, continued);
    indenter.IndentLine(continuedLine, continued);
  }

  Indenter indenter{IndentMode::Spaces, 3};
  bool continued = false;
};

TEST_F(IndenterStack, OpenersAndContinuationsPushLevelsAndPopClosesThemUpToTheFirstOfTheMask) {
  openForAndContinuation();
  ASSERT_EQ(indenter.stack().size(), 2u);
  EXPECT_EQ(indenter.stack()[0].iType, IT_ABSOLUTE);
  EXPECT_EQ(indenter.stack()[0].Indentation, 6);
  EXPECT_EQ(indenter.stack()[1].iType, IT_RELATIVE);
  EXPECT_EQ(indenter.stack()[1].Indentation, 9);
  EXPECT_EQ(indenter.current().Indentation, 9);
  EXPECT_EQ(indenter.current().iType, 0) << "cleared after every line";
  EXPECT_TRUE(continued);

  // The masks popped, the levels left and the indentation.
  const std::tuple<std::vector<qint32>, std::size_t, qint32> cases[] = {
      {{IT_ABSOLUTE}, 0, 3},                // closes the continuation and the block
      {{IT_RELATIVE}, 1, 6},                // stops at the continuation
      {{IT_RELATIVE, IT_RELATIVE}, 0, 3},   // no match: empties the stack
      {{IT_ABSOLUTE | IT_RELATIVE}, 1, 6},  // either bit: one level
      {{IT_ABSOLUTE, IT_ABSOLUTE}, 0, 3},   // nothing left to close: no change
  };
  for (const auto& [masks, levelsLeft, indentation] : cases) {
    SCOPED_TRACE(testing::Message() << masks.size() << " masks, the first " << masks[0]);
    openForAndContinuation();
    for (qint32 mask : masks)
      indenter.PopBlock(mask);
    EXPECT_EQ(indenter.stack().size(), levelsLeft);
    EXPECT_EQ(indenter.current().Indentation, indentation);
  }
}

TEST_F(IndenterStack, IndentationNeverGoesBelowZeroAndTheProcedureEndResetsTheLevelsAndIsLeftAlone) {
  indenter.beginDeclarations();
  QString typeLine = u"Type T"_qs;
  indenter.IndentDeclarationLine(typeLine, continued);
  EXPECT_EQ(indenter.current().Indentation, 3);
  indenter.PopBlock(IT_ABSOLUTE);
  indenter.PopBlock(IT_ABSOLUTE);
  EXPECT_EQ(indenter.current().Indentation, 0);

  indenter.beginProcedure();
  QString ifLine = u"If a Then"_qs;
  QString endLine = u"      End Sub"_qs;
  indenter.IndentLine(ifLine, continued);
  ASSERT_EQ(indenter.current().Indentation, 6);
  EXPECT_FALSE(indenter.IndentLine(endLine, continued));
  EXPECT_EQ(endLine, u"      End Sub"_qs);
  EXPECT_TRUE(indenter.stack().empty());
  EXPECT_EQ(indenter.current().Indentation, 3);
}

TEST_F(IndenterStack, BeginProcedureClearsAPendingHeaderContinuation) {
  indenter.beginProcedure();
  QString ifLine = u"If a And _"_qs;
  indenter.IndentLine(ifLine, continued);
  ASSERT_TRUE(indenter.ifContinued());
  indenter.beginProcedure(u"      "_qs);
  EXPECT_FALSE(indenter.ifContinued());
  EXPECT_TRUE(indenter.stack().empty());
  EXPECT_EQ(indenter.current().Indentation, 3);
  EXPECT_EQ(indenter.numberColumn(), u"      "_qs);
}

TEST(IndenterConstruction, SpaceModeNeedsAtLeastOneSpace) {
  EXPECT_THROW(Indenter(IndentMode::Spaces, 0), ide::Error);
  EXPECT_THROW(Indenter(IndentMode::Spaces, -2), ide::Error);
  EXPECT_EQ(Indenter(IndentMode::Tabs, 0).unit(), 1);
  EXPECT_EQ(Indenter(IndentMode::Spaces, 4).unit(), 4);
}

// --- The number column ---

TEST(NumberColumn, PrefixFormsAreMeasuredAsTheyAreWritten) {
  const std::pair<const char16_t*, qsizetype> cases[] = {
      {u"10: x", 3},
      {u"10 : x", 3},  // the colon begins the code: an empty statement
      {u"10 ' nota", 3},
      {u"10' nota", 3},
      {u"    10 x", 3},
      {u"1.5 x", 4},
      {u"-10 x", 4},
      // Blanks after the number, tabs too, belong to the indentation.
      {u"10000 \t\tx = 1", 6},
      {u"10000\tx = 1", 6},
      {u"30    \t' nota", 3},
      {u"20:   \tz = 1", 3},
      // The ":" and "'" of a string literal are passed over.
      {u"10 MsgBox \"a:b\" ' nota", 3},
      {u"MsgBox \"10: x\"", 0},
      // No usable number.
      {u"", 0},
      {u"x = 1", 0},
      {u"10000", 0},
      {u"10. x", 0},
      {u"Erro: x", 0},
      {u"' 10 x", 0},
  };
  for (const auto& [line, length] : cases)
    EXPECT_EQ(numberPrefixLength(line), length) << QString::fromUtf16(line).toStdString();
}

TEST(NumberColumn, WidestPrefixOfAStatementGivesTheColumn) {
  EXPECT_EQ(NumberColumnWidth(linesOf("10000 x = 1\ny = 2\n10: z = 3")), u"      "_qs);
  EXPECT_EQ(NumberColumnWidth(linesOf("x\ny")), QString());
  // Continuation lines beginning with a number carry an operand, not a label.
  EXPECT_EQ(NumberColumnWidth(linesOf("x = 1 + _\n  200000 + _\n\n300000 * y\nz = 1")), QString());
  EXPECT_EQ(NumberColumnWidth(linesOf("10 x = _\n200000 + 1\n' nota _\n40000 palavras")), u"   "_qs);
}

// Continuation lines beginning with a number, numbered and indented once and twice, are checked on generated
// modules (messy_test.cpp); here, labels and numbers of every form in the column.
TEST(NumberColumn, NumbersAndLabelsOfEveryFormSitInTheColumn) {
  const QStringList aligned = linesOf(R"(Sub Foo()
10000    x = 1
10005    If a Then
10010       b = 1
10015    End If
         Erro:
5        y = 1
20:      z = 1
30       ' nota
10020    MsgBox "a:b"
End Sub)");
  const QStringList input = linesOf(
      "Sub Foo()\n10000 x = 1\n10005 If a Then\n10010 b = 1\n10015 End If\nErro:\n5 y = 1\n20: z = 1\n"
      "30 ' nota\n10020 MsgBox \"a:b\"\nEnd Sub");
  EXPECT_EQ(indented(input), aligned);
}

// --- Several statements on a line ---

// Block statements after a colon, Next with several counters, an ElseIf with code after Then and conflict
// markers are checked on generated modules (messy_test.cpp); an Else with a statement after its colon is the
// one they do not write: it stands where the Else does and its block goes on.
TEST(IndentBlocks, AnElseWithAStatementAfterItsColonIsStillAPartOfItsBlock) {
  const QStringList expected =
      linesOf("Sub T()\n   If a Then\n      d = 2\n   Else: e = 3\n      f = 4\n   End If\nEnd Sub");
  QStringList flat;
  for (const QString& line : expected)
    flat << (line.startsWith(u' ') ? u"\t"_qs + line.trimmed() : line);
  EXPECT_EQ(indented(flat), expected);
}

// --- Declarations ---

// Types, Enums, directives and the block keywords as member names are checked on generated modules
// (messy_test.cpp); this is the margin they do not reach.
TEST(IndentDeclarations, NumbersAreNoColumnAndUnbalancedClosersStayAtTheMargin) {
  EXPECT_EQ(declarationsIndented(linesOf("  End Type\n   10 Dim x\n\tEnd Enum\n Dim y")),
            linesOf("End Type\n10 Dim x\nEnd Enum\nDim y"));
}

// --- Only the blanks before the code change ---

// The blanks that end a line are its own, comments' included; a line number alone gets no padding after it.
TEST(IndentChanges, TrailingBlanksStayAsTheyAre) {
  EXPECT_EQ(
      indented(
          linesOf("Sub T()\n\tx = 1 \t\n' nota  \nIf a Then  \n10:   \n  20:\n30 y = 2  \nEnd If\nEnd Sub")),
      linesOf("Sub T()\n      x = 1 \t\n      ' nota  \n      If a Then  \n10:   \n20:\n30       y = 2  \n"
              "      End If\nEnd Sub"));
  EXPECT_EQ(declarationsIndented(linesOf("Type T  \n a As Long \nEnd Type\t")),
            linesOf("Type T  \n   a As Long \nEnd Type\t"));
}

// --- Only changed lines are reported ---

TEST(IndentChanges, OnlyLinesWhoseTextDiffersAreReported) {
  QStringList lines = linesOf("Sub T()\n   a = 1\n\n   b = 2   \n\tc = 3\n    d = 4\n   e = 5\n   \nEnd Sub");
  Indenter indenter(IndentMode::Spaces, 3);
  EXPECT_EQ(indentProcedure(lines, indenter), 2);
  EXPECT_EQ(lines, linesOf("Sub T()\n   a = 1\n\n   b = 2   \n   c = 3\n   d = 4\n   e = 5\n   \nEnd Sub"));
  EXPECT_EQ(indentProcedure(lines, indenter), 0);

  // The padding of the number column is compared too.
  indenter.beginProcedure(u"      "_qs);
  bool continued = false;
  QString aligned = u"10000    x = 1"_qs;
  QString narrow = u"5 y"_qs;
  QString tabbed = u"      \tz"_qs;
  EXPECT_FALSE(indenter.IndentLine(aligned, continued));
  EXPECT_TRUE(indenter.IndentLine(narrow, continued));
  EXPECT_EQ(narrow, u"5        y"_qs);
  EXPECT_TRUE(indenter.IndentLine(tabbed, continued));
  EXPECT_EQ(tabbed, u"         z"_qs);
}

// A line whose buffer has room is laid out again in that buffer, other lines in a new one: whatever the
// number prefix, the blanks around it and the level, both give the same text and the same answer.
TEST(IndentChanges, LinesWithRoomInTheirBufferAreLaidOutAsOthers) {
  const QStringList prefixes = {u""_qs,     u"10 "_qs,     u"10:"_qs, u"10:  "_qs,
                                u"-5\t"_qs, u"123456 "_qs, u"7'"_qs};
  const QStringList blanks = {u""_qs, u" "_qs, u"\t\t"_qs, u"      "_qs, u" \t "_qs};
  const QStringList code = {u"If x Then"_qs, u"x = 1"_qs,   u"End If"_qs, u"' note"_qs, u"Select Case y"_qs,
                            u"Case 1"_qs,    u"a = b _"_qs, u"c"_qs,      u"Loop"_qs,   u"Else"_qs};
  QRandomGenerator random(5);
  const auto any = [&](const QStringList& list) { return list[random.bounded(list.size())]; };
  for (int round = 0; round < 400; ++round) {
    const IndentMode mode = random.bounded(2) ? IndentMode::Tabs : IndentMode::Spaces;
    Indenter shared(mode, 4);
    Indenter roomy(mode, 4);
    const QString column(random.bounded(8), u' ');
    shared.beginProcedure(column);
    roomy.beginProcedure(column);
    bool sharedContinued = false;
    bool roomyContinued = false;
    for (int n = 0; n < 30; ++n) {
      const QString original = any(blanks) + any(prefixes) + any(blanks) + any(code) + any(blanks);
      QString copy = original;  // shares the original's buffer
      QString own;
      own.reserve(original.size() + random.bounded(40));
      own.append(original);
      const bool sharedChanged = shared.IndentLine(copy, sharedContinued);
      ASSERT_EQ(roomy.IndentLine(own, roomyContinued), sharedChanged) << original.toStdString();
      ASSERT_EQ(own, copy) << original.toStdString();
      ASSERT_EQ(roomyContinued, sharedContinued);
    }
  }
}

}  // namespace
}  // namespace transform
