// SPDX-License-Identifier: MIT
// The block rules: every kind of block statement, alone and after colons, in any letter case.
#include "syntax/blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace syntax {
namespace {

using R = BlockRole;

struct Step {
  Kind kind;
  BlockRole role;
  Kind block;
  int closes = 1;
};

struct Case {
  const char16_t* code;
  std::vector<Step> steps;
};

const Case kCases[] = {
    // Openers.
    {u"If a Then", {{Kind::If, R::Open, Kind::If}}},
    {u"if a > 0 then ' nota", {{Kind::If, R::Open, Kind::If}}},
    {u"If a And _", {{Kind::If, R::Open, Kind::If}}},  // the header's last line decides
    {u"Select Case x", {{Kind::SelectCase, R::Open, Kind::SelectCase}}},
    {u"With rs", {{Kind::With, R::Open, Kind::With}}},
    {u"For Each c In col", {{Kind::For, R::Open, Kind::For}}},
    {u"DO WHILE x", {{Kind::Do, R::Open, Kind::Do}}},
    {u"While x", {{Kind::While, R::Open, Kind::While}}},
    {u"#if DEBUG then", {{Kind::DirectiveIf, R::Open, Kind::DirectiveIf}}},
    {u"Private Type T", {{Kind::TypeBegin, R::Open, Kind::TypeBegin}}},
    {u"Public Enum E", {{Kind::EnumBegin, R::Open, Kind::EnumBegin}}},
    // The parts of a block.
    {u"ElseIf b Then", {{Kind::ElseIf, R::Middle, Kind::If}}},
    {u"ElseIf b Then c = 1", {{Kind::ElseIf, R::Middle, Kind::If}}},  // still a part of its block
    {u"Else", {{Kind::Else, R::Middle, Kind::If}}},
    {u"Case Is > 2, 5", {{Kind::Case, R::Middle, Kind::SelectCase}}},
    {u"#ElseIf X Then", {{Kind::DirectiveElseIf, R::Middle, Kind::DirectiveIf}}},
    {u"#Else", {{Kind::DirectiveElse, R::Middle, Kind::DirectiveIf}}},
    // Closers.
    {u"end if", {{Kind::EndIf, R::Close, Kind::If}}},
    {u"End Select", {{Kind::EndSelect, R::Close, Kind::SelectCase}}},
    {u"End With", {{Kind::EndWith, R::Close, Kind::With}}},
    {u"Next", {{Kind::Next, R::Close, Kind::For}}},
    {u"Next j, i ' both", {{Kind::Next, R::Close, Kind::For, 2}}},
    {u"Loop Until x", {{Kind::Loop, R::Close, Kind::Do}}},
    {u"Wend", {{Kind::Wend, R::Close, Kind::While}}},
    {u"#End If", {{Kind::DirectiveEndIf, R::Close, Kind::DirectiveIf}}},
    {u"End Type", {{Kind::TypeEnd, R::Close, Kind::TypeBegin}}},
    {u"End Enum", {{Kind::EnumEnd, R::Close, Kind::EnumBegin}}},
    // Statements after a colon.
    {u"Do: x = 1", {{Kind::Do, R::Open, Kind::Do}}},
    {u"Loop: Debug.Print x", {{Kind::Loop, R::Close, Kind::Do}}},
    {u"End If: Next", {{Kind::EndIf, R::Close, Kind::If}, {Kind::Next, R::Close, Kind::For}}},
    {u"Next: end if", {{Kind::Next, R::Close, Kind::For}, {Kind::EndIf, R::Close, Kind::If}}},
    {u"For j = 1 To 2: i = i + 1", {{Kind::For, R::Open, Kind::For}}},
    {u"x = 1: If a Then", {{Kind::If, R::Open, Kind::If}}},
    {u"Next i, j: For k = 1 To 2", {{Kind::Next, R::Close, Kind::For, 2}, {Kind::For, R::Open, Kind::For}}},
    {u"Else: e = 3", {{Kind::Else, R::Middle, Kind::If}}},
    {u"Saida: Do", {{Kind::Do, R::Open, Kind::Do}}},
    // Nothing: a single-line If owns the rest, strings and comments hold no statements, words that only
    // begin like keywords, a directive after a colon.
    {u"If a Then x = 1: Loop", {}},
    {u"If a Then Do: Loop", {}},
    {u"MsgBox \"a: Do\"", {}},
    {u"x = 1 ' : Loop", {}},
    {u"DoEvents: Nextx = 1: Wend_ = 2", {}},
    {u"x = 1: #If A Then", {}},
    {u"Sub A(): End Sub", {}},
    {u"Foo a:=1", {}},
};

TEST(BlockRules, EveryKindAloneAndAfterAColon) {
  for (const Case& sample : kCases) {
    const QStringView code(sample.code);
    SCOPED_TRACE(code.toString().toStdString());
    const BlockStatements got = blockStatements(code);
    ASSERT_EQ(size_t(got.size()), sample.steps.size());
    for (size_t i = 0; i < sample.steps.size(); ++i) {
      const Step& expected = sample.steps[i];
      EXPECT_EQ(got[qsizetype(i)].kind, expected.kind);
      EXPECT_EQ(got[qsizetype(i)].rule.role, expected.role);
      EXPECT_EQ(got[qsizetype(i)].rule.block, expected.block);
      EXPECT_EQ(got[qsizetype(i)].closes, expected.closes);
      // A statement starts where its keyword does.
      EXPECT_EQ(classify(code.sliced(got[qsizetype(i)].start)).kind, expected.kind);
    }
  }
}

TEST(BlockRules, EachRoleBelongsToTheBlockItsOpenerOpens) {
  // Every closer and middle part names an opener whose rule opens that very block.
  for (int k = 0; k <= int(Kind::ConflictMarker); ++k) {
    const BlockRule rule = blockRule(Kind(k));
    if (rule.role == BlockRole::None) continue;
    const BlockRule opener = blockRule(rule.block);
    EXPECT_EQ(opener.role, BlockRole::Open) << k;
    EXPECT_EQ(opener.block, rule.block) << k;
  }
}

}  // namespace
}  // namespace syntax
