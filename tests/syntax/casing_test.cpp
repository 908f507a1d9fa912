// SPDX-License-Identifier: MIT
// Letter case as the IDE sets it: keywords, library names, names as their scope declares them.
#include "syntax/casing.h"
#include "syntax/line.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace syntax {
namespace {

QStringList corrected(const QStringList& lines, const Spellings* project = nullptr,
                      const QStringList& controls = {}) {
  const std::vector<QStringView> views(lines.begin(), lines.end());
  const ModuleScopes scopes = readScopes(views);
  CaseCorrector corrector(scopes, project);
  for (const QString& control : controls)
    corrector.declareInModule(control);
  QStringList out = lines;
  Carry carry;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const bool inComment = carry.inComment;
    carry = carryAfter(lines[i], carry);
    corrector.correct(out[i], int(i), inComment);
  }
  return out;
}

TEST(LetterCase, KeywordsLibraryNamesAndDeclaredNamesInTheirScopes) {
  // Each pair: a line as edited outside the IDE, and as the IDE writes it.
  const std::pair<const char16_t*, const char16_t*> module[] = {
      {u"option explicit", u"Option Explicit"},
      {u"private COUNT as long, nTotal as long", u"Private COUNT As Long, nTotal As Long"},
      {u"public event mudou(byval n as long)", u"Public Event mudou(ByVal n As Long)"},
      {u"private type tPonto", u"Private Type tPonto"},
      {u"    X as long", u"    X As Long"},
      {u"end type", u"End Type"},
      {u"public function Soma(byval Valor as long, optional Fator as double = 1) as long",
       u"Public Function Soma(ByVal Valor As Long, Optional Fator As Double = 1) As Long"},
      // A local hides the module's name of the same letters; the parameters keep their spelling.
      {u"dim count as integer, p as tPONTO", u"Dim count As Integer, p As tPonto"},
      {u"Count = valor * FATOR: ntotal = NTOTAL + count", u"count = Valor * Fator: nTotal = nTotal + count"},
      // A member after a dot: only a keyword or library name is respelled.
      {u"p.x = len(MID$(s, 1)): debug.print p.x", u"p.x = Len(Mid$(s, 1)): Debug.Print p.x"},
      // Strings and comments as they are; Rem is a keyword.
      {u"if soma > 0 then msgbox \"end if\" ' dim x", u"If Soma > 0 Then MsgBox \"end if\" ' dim x"},
      {u"rem fim do laço _", u"Rem fim do laço _"},
      {u"   next i", u"   next i"},  // the line goes on the comment above
      {u"#if depura then", u"#If depura Then"},
      {u"erro: raiseevent MUDOU(1): goto ERRO", u"erro: RaiseEvent mudou(1): GoTo erro"},
      {u"#end if", u"#End If"},
      {u"end function", u"End Function"},
      {u"Sub B(): count = count + 1: txtNome.text = \"\": End Sub",
       u"Sub B(): COUNT = COUNT + 1: TxtNome.Text = \"\": End Sub"},
  };
  QStringList lines;
  QStringList expected;
  for (const auto& [line, ide] : module) {
    lines << QString::fromUtf16(line);
    expected << QString::fromUtf16(ide);
  }
  const QStringList got = corrected(lines, nullptr, {u"TxtNome"_qs});
  for (qsizetype i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(corrected(got, nullptr, {u"TxtNome"_qs}), got) << "a second time changes nothing";
}

TEST(LetterCase, NamesSpelledTwoWaysOrKnownToTheProjectOnly) {
  // Get and Let of one property spelled two ways: the IDE's choice is unknown, so each use stays.
  const QStringList accessors =
      u"Property Get nome() As String|End Property|Property Let Nome(ByVal v As String)|End Property|"
      u"Sub C()|NOME = \"x\": Total = 1: moduloB.total = 1|End Sub"_qs.split(u'|');
  Spellings project;
  ModuleScopes other;
  other.names.push_back({u"TOTAL"_qs, DeclaredName::Kind::Variable, 0, 0, -1, true});
  other.names.push_back({u"Escondido"_qs, DeclaredName::Kind::Variable, 1, 0, -1, false});
  declareVisibleNames(other, project);
  project.declare(u"ModuloB");
  const QStringList got = corrected(accessors, &project);
  EXPECT_EQ(got[5], u"NOME = \"x\": TOTAL = 1: ModuloB.total = 1"_qs);
  EXPECT_EQ(corrected({u"escondido = 1"_qs}, &project).front(), u"escondido = 1"_qs);
}

}  // namespace
}  // namespace syntax
