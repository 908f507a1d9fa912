// SPDX-License-Identifier: MIT
// Name resolution over a small group: locals that hide module names, names other modules make visible,
// qualified names, Types, Enums, properties and controls.
#include "syntax/resolve.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace syntax {
namespace {

const QStringList kModA = QString::fromUtf8(R"(Attribute VB_Name = "modA"
Option Explicit
Public Total As Long
Private Contagem As Long
Public Enum ECor
    corAzul = 1
End Enum
Public Type TPonto
    X As Long
End Type
' Soma os valores.
Public Function Soma(ByVal a As Long, _
                     ByVal b As Long) As Long
    Dim Total As Long
    Total = a + b
    Soma = Total
End Function
Public Sub Usa()
    Dim p As TPonto
    p.X = corAzul + ECor.corAzul
    Total = Soma(1, 2)
    Contagem = modA.Total
End Sub)")
                              .split(u'\n');

const QStringList kClsB = QString::fromUtf8(R"(Attribute VB_Name = "clsB"
Private mNome As String
Public Property Get Nome() As String
    Nome = mNome
End Property
Public Property Let Nome(ByVal v As String)
    mNome = v
End Property
Public Sub Teste()
    Total = 3
    Me.Nome = "x"
End Sub)")
                              .split(u'\n');

const QStringList kFrmC = QString::fromUtf8(R"(VERSION 5.00
Begin VB.Form frmC
   Begin VB.CommandButton Command1
   End
End
Attribute VB_Name = "frmC"
Private Sub Command1_Click()
    Command1.Caption = "ok"
    Me.Command1.Enabled = False
    Total = 1
End Sub)")
                              .split(u'\n');

struct Group {
  NameResolver resolver;
  Group() : resolver(modules()) {}
  static std::vector<ModuleText> modules() {
    const auto viewsOf = [](const QStringList& lines) {
      return std::vector<QStringView>(lines.begin(), lines.end());
    };
    ModuleText a{u"modA"_qs, u"P"_qs, ModuleText::Kind::Standard, viewsOf(kModA), 1, {}};
    ModuleText b{u"clsB"_qs, u"P"_qs, ModuleText::Kind::Class, viewsOf(kClsB), 1, {}};
    ModuleText c{u"frmC"_qs, u"P"_qs, ModuleText::Kind::Form, viewsOf(kFrmC), 6, {{u"Command1"_qs, 2, 26}}};
    return {a, b, c};
  }
  /// A place as "module:line:column".
  static QString at(int module, int line, qsizetype column) {
    return u"%1:%2:%3"_qs.arg(module).arg(line).arg(column);
  }
  QStringList definitions(int module, int line, const QString& word) const {
    const QStringList& lines = module == 0 ? kModA : module == 1 ? kClsB : kFrmC;
    QStringList places;
    for (const Meaning& meaning : resolver.meaningsAt(module, line, lines[line].indexOf(word))) {
      const NamePlace place = resolver.placeOf(meaning);
      places << at(place.module, place.line, place.column);
    }
    return places;
  }
  QStringList uses(int module, int line, const QString& word) const {
    const QStringList& lines = module == 0 ? kModA : module == 1 ? kClsB : kFrmC;
    QStringList places;
    for (const NamePlace& place : resolver.uses(resolver.meaningsAt(module, line, lines[line].indexOf(word))))
      places << at(place.module, place.line, place.column) + u'+' + QString::number(place.length);
    return places;
  }
};

TEST(NameResolution, EachNameGoesToTheDeclarationItsScopeGivesIt) {
  const Group group;
  // Module, line, the word there (its first occurrence on the line), and where it is declared.
  const struct {
    int module;
    int line;
    const char16_t* word;
    const char* declared;
  } cases[] = {
      {0, 14, u"Total", "0:13:8"},  // the local hides the module's name
      {0, 20, u"Total", "0:2:7"},   // the module's
      {1, 9, u"Total", "0:2:7"},    // another module's Public name
      {2, 9, u"Total", "0:2:7"},
      {0, 21, u"Total", "0:2:7"},    // modA.Total
      {0, 19, u"X", "0:8:4"},        // a member of the Type p is declared as
      {0, 19, u"corAzul", "0:5:4"},  // an Enum's member, plain and after the Enum's name
      {0, 18, u"TPonto", "0:7:12"},
      {0, 20, u"Soma", "0:11:16"},
      {0, 15, u"Total", "0:13:8"},
      {1, 10, u"Nome", "1:2:20 1:5:20"},  // Me.Nome: both accessors
      {1, 3, u"Nome", "1:2:20 1:5:20"},   // the function's name in its body
      {2, 7, u"Command1", "2:2:26"},      // a control on the form
      {2, 8, u"Command1", "2:2:26"},
      {2, 7, u"Caption", ""},       // a member of a control's class, not declared here
      {0, 13, u"Dim", ""},          // a keyword
      {0, 11, u"a As", "0:11:27"},  // a parameter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.word).toStdString() + " at " + std::to_string(c.line));
    EXPECT_EQ(group.definitions(c.module, c.line, QString::fromUtf16(c.word)).join(u' '),
              QLatin1StringView(c.declared));
  }
}

TEST(NameResolution, UsesOfANameAreThoseThatMeanIt) {
  const Group group;
  // The module's Total everywhere but where the local hides it; the local only in its procedure.
  EXPECT_EQ(group.uses(0, 2, u"Total"_qs).join(u' '), u"0:2:7+5 0:20:4+5 0:21:20+5 1:9:4+5 2:9:4+5"_qs);
  EXPECT_EQ(group.uses(0, 13, u"Total"_qs).join(u' '), u"0:13:8+5 0:14:4+5 0:15:11+5"_qs);
  // A property's accessors together; a control with its event procedure's name and its Begin line.
  EXPECT_EQ(group.uses(1, 2, u"Nome"_qs).join(u' '), u"1:2:20+4 1:3:4+4 1:5:20+4 1:10:7+4"_qs);
  EXPECT_EQ(group.uses(2, 7, u"Command1"_qs).join(u' '), u"2:2:26+8 2:6:12+8 2:7:4+8 2:8:7+8"_qs);
}

TEST(NameResolution, ADeclarationComesWithItsContinuedLinesAndTheCommentAboveIt) {
  const Group group;
  const auto meanings = group.resolver.meaningsAt(0, 20, kModA[20].indexOf(u"Soma"));
  ASSERT_EQ(meanings.size(), 1u);
  const NameResolver::Declaration declaration = group.resolver.declarationOf(meanings.front());
  EXPECT_EQ(declaration.statement,
            (QStringList{u"Public Function Soma(ByVal a As Long, _"_qs, u"ByVal b As Long) As Long"_qs}));
  EXPECT_EQ(declaration.comment, QStringList{u"' Soma os valores."_qs});
}

}  // namespace
}  // namespace syntax
