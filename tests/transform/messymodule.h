// SPDX-License-Identifier: MIT
// Random modules written the way real VB6 code is (see messy_test.cpp), with what their generation knows
// of them: the procedures, where each ends, the level each line should be indented to and whether it takes
// a number. The transform tests check the walks' invariants on them; the Windows tests feed them to both
// builds of the tool.
#pragma once

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

namespace transform::test {

/// A random module, how many procedures it declares (alternative headers of one procedure count once) and
/// where each ends, the level of indentation each line should get and whether numbering gives it a number,
/// known from how it was generated.
class MessyModule {
 public:
  explicit MessyModule(quint32 seed) : m_random(seed) {
    declarations();
    const int count = 1 + below(5);
    for (int i = 0; i < count; ++i)
      procedureShape();
    if (chance(30)) add(u"' fim do módulo"_qs);
  }

  QStringList lines;
  int procedures = 0;
  std::vector<qsizetype> procedureEnds;  // each procedure's End line, or its one line
  static constexpr int kAsWritten = -2, kUnknown = -1;
  std::vector<int> levels;
  std::vector<bool> numbered;

 private:
  bool chance(int percent) { return int(m_random() % 100) < percent; }
  int below(int n) { return int(m_random() % unsigned(n)); }
  template <size_t N>
  QString pick(const char16_t* const (&texts)[N]) {
    return QString::fromUtf16(texts[below(int(N))]);
  }
  void add(const QString& line, int level = kAsWritten, bool takesNumber = false) {
    lines << lettersCased(line);
    levels.push_back(level);
    numbered.push_back(takesNumber);
  }
  // Code edited outside the IDE keeps its keywords (and names) in any letter case.
  QString lettersCased(const QString& line) {
    switch (below(12)) {
      case 0:
        return line.toLower();
      case 1:
        return line.toUpper();
      default:
        return line;
    }
  }
  // A line of a procedure body, carelessly indented (blanks at its end too), `deeper` levels below the
  // current one.
  void code(const QString& text, int deeper = 0, bool takesNumber = true) {
    add(indent() + text + pick({u"", u"", u"", u" ", u"\t", u"  "}),
        m_level < 0 ? kUnknown : m_level + deeper, takesNumber);
  }
  QString indent() { return pick({u"", u"    ", u"\t", u"  \t", u"        "}); }
  QString mark() { return pick({u" _", u"\t_", u"  _", u" \t_"}); }
  QString name() {
    return pick({u"Calcula", u"ModificadorDaño", u"Conecta", u"Render", u"Ação", u"Get_Value"}) +
           QString::number(++m_names);
  }

  void declarations() {
    if (chance(70)) add(u"Option Explicit"_qs);
    if (chance(20)) {
      // An event that a method of the module shares its name with.
      m_eventName = name();
      add(u"Public Event "_qs + m_eventName + u"(ByVal n As Long)"_qs);
    }
    const int count = below(6);
    for (int i = 0; i < count; ++i) {
      switch (below(7)) {
        case 0:
          add(u"Private m_Valor As Long"_qs);
          break;
        case 1:
          add(u"Public Const TAXA = 1 ' taxa _"_qs), add(u"   continua o comentário"_qs, kUnknown);
          break;
        case 2:  // members named like block keywords are members
          add(u"Private Type TPonto"_qs);
          add(u"    "_qs + pick({u"X As Long", u"Type As Byte", u"sUB As Long", u"Enum As Integer",
                                 u"Attribute As String"}),
              1);
          add(u"End Type"_qs);
          break;
        case 3:
          add(u"Public Enum ECor"_qs), add(u"    "_qs + pick({u"corAzul = 1", u"Type = 1"}), 1);
          add(u"End Enum"_qs);
          break;
        case 4:
          add(u"#Const DEPURA = 1"_qs);
          break;
        case 5:
          if (chance(50)) {
            add(u"Private Declare Function GetTickCount Lib \"kernel32\" () As Long"_qs);
            break;
          }
          add(u"#If Win32 Then"_qs);
          add(u"Private Declare Function GetTickCount Lib \"kernel32\" () As Long"_qs, 1);
          add(u"#Else"_qs), add(u"  Private Declare Function Foo Lib \"x\""_qs + mark(), 1);
          add(u"(ByVal a As Long) As Long"_qs, 2), add(u"#End If"_qs);
          break;
        default:
          add(u"Dim sCaminho As String,"_qs + mark()), add(u"\tsNome As String"_qs, 1);
          break;
      }
    }
  }

  void procedureShape() {
    add(QString());
    if (chance(20)) add(u"' procedimento"_qs, kAsWritten);
    const QString procName = m_eventName.isEmpty() ? name() : std::exchange(m_eventName, QString());
    const bool function = chance(40);
    switch (below(6)) {
      case 0:  // one line, as interface classes are written
        add(chance(50) ? u"Public Sub "_qs + procName + u"(ByVal d As Long): End Sub"_qs
                       : u"Public Function "_qs + procName + u"() As Variant: End Function"_qs);
        procedureEnds.push_back(lines.size() - 1);
        ++procedures;
        return;
      case 1:  // the same procedure in two branches, one of them compiled
        add(u"#If DEPURA Then"_qs);
        procedure(procName, function);
        add(u"#Else"_qs);
        procedure(procName, function);
        add(u"#End If"_qs);
        return;
      case 2: {  // one body under alternative headers, some of it between them, which keeps its layout
        add(u"#If Win64 Then"_qs);
        headerLines(procName, function);
        if (chance(50)) add(u"    InIDE = App.IsInIDE()"_qs, kAsWritten, true);
        add(u"#Else"_qs, kUnknown);
        headerLines(procName, function);
        add(u"#End If"_qs, kUnknown);
        body(procName, function, false);
        ++procedures;
        return;
      }
      default:
        procedure(procName, function);
        return;
    }
  }

  void headerLines(const QString& procName, bool function) {
    const QString scope = pick({u"", u"Public ", u"Private "});
    const QString kind = function ? u"Function "_qs : u"Sub "_qs;
    if (chance(30)) {
      add(scope + kind + procName + u"(ByVal a As Long,"_qs + mark());
      add(u"        ByVal b As String)"_qs + (function ? u" As Long"_qs : QString()), m_header);
    } else {
      add(scope + kind + procName + u"(ByVal a As Long)"_qs + (function ? u" As Long"_qs : QString()));
    }
  }

  void procedure(const QString& procName, bool function) {
    m_header = 1;
    m_headerStart = lines.size();
    headerLines(procName, function);
    m_header = kUnknown;
    body(procName, function);
    ++procedures;
  }

  // A numeric label sets a number column for the whole procedure: its levels are not checked.
  void body(const QString& procName, bool function, bool checked = true) {
    m_label = 0;
    m_level = checked ? 1 : kUnknown;
    if (chance(40)) {
      m_label = 100 * (1 + below(9));
      m_level = kUnknown;
      for (qsizetype i = m_headerStart; i < lines.size(); ++i)
        levels[size_t(i)] = std::min(levels[size_t(i)], int(kUnknown));
      code(u"On Error GoTo "_qs + QString::number(m_label));
    }
    block(procName, 0);
    if (m_label) {
      code(u"Exit "_qs + (function ? u"Function"_qs : u"Sub"_qs));
      add(chance(50) ? QString::number(m_label) + u":"_qs : QString::number(m_label) + u" Resume Next"_qs,
          kUnknown);
    }
    if (chance(20)) add(QString());
    add(function ? u"End Function"_qs : u"End Sub"_qs);
    procedureEnds.push_back(lines.size() - 1);
  }

  void block(const QString& procName, int depth) {
    const int count = 1 + below(5);
    for (int i = 0; i < count; ++i)
      (depth < 3 && chance(30)) ? nested(procName, depth + 1) : statement(procName, depth);
  }

  // The body of a block, `deeper` levels below its opener.
  void inner(const QString& procName, int depth, int deeper = 1) {
    const int level = m_level;
    if (m_level >= 0) m_level += deeper;
    block(procName, depth);
    m_level = level;
  }

  void nested(const QString& procName, int depth) {
    switch (below(13)) {
      case 0:
        code(u"If a > 1 Then"_qs);
        inner(procName, depth);
        if (chance(50))
          code(pick({u"ElseIf a = 0 Then", u"ElseIf a = 0 Then x = 0"})), inner(procName, depth);
        if (chance(50)) code(pick({u"Else", u"Else ' resto"})), inner(procName, depth);
        code(u"End If"_qs);
        break;
      case 1:
        code(u"For i = 1 To a"_qs), inner(procName, depth), code(u"Next i"_qs);
        break;
      case 2:
        code(u"Do While a > 0"_qs), inner(procName, depth), code(u"Loop"_qs);
        break;
      case 3:  // Case lines one level in, their bodies (and a Case line's continuation) two
        code(u"Select Case a"_qs);
        chance(50) ? code(u"Case 1, 2"_qs, 1, false)
                   : (code(u"Case 1,"_qs + mark(), 1, false), code(u"2"_qs, 2, false));
        inner(procName, depth, 2);
        code(u"Case Else"_qs, 1, false), inner(procName, depth, 2);
        code(u"End Select"_qs);
        break;
      case 4:
        code(u"With oPedido"_qs), code(u".Print \"a\""_qs, 1), inner(procName, depth);
        code(u"End With"_qs);
        break;
      case 6:
        code(u"Do ' sempre"_qs), inner(procName, depth), code(u"Loop Until b > 5"_qs);
        break;
      case 7:
        code(u"While c"_qs), inner(procName, depth), code(u"Wend\t' fim"_qs);
        break;
      case 8:  // a continued header that ends in Then opens the block
        code(u"If a > 0 And"_qs + mark()), code(u"b > 0 Then"_qs, 1, false), inner(procName, depth);
        code(u"End If"_qs);
        break;
      case 9:  // block statements after a colon: the line stands at the lowest level they reach
        code(u"Do: x = a"_qs), inner(procName, depth), code(u"Loop: Debug.Print x"_qs);
        break;
      case 10:
        code(u"If b Then"_qs), code(u"For j = 1 To 2: i = i + 1"_qs, 1), inner(procName, depth, 2);
        code(u"Next: End If"_qs);
        break;
      case 11:  // one Next for two loops
        code(u"For i = 1 To 2"_qs), code(u"For j = 1 To 3"_qs, 1), inner(procName, depth, 2);
        code(u"Next j, i"_qs);
        break;
      default:
        code(u"#If DEPURA Then"_qs, 0, false), inner(procName, depth);
        if (chance(50)) code(u"#ElseIf TESTE Then"_qs, 0, false), inner(procName, depth);
        if (chance(50)) code(u"#Else"_qs, 0, false), inner(procName, depth);
        code(u"#End If"_qs, 0, false);
        break;
    }
  }

  // Continuation lines one level in; a continued comment goes on as a continued statement does.
  void statement(const QString& procName, int depth) {
    switch (below(15)) {
      case 0:
        code(u"x = a + 1"_qs);
        break;
      case 1:
        code(u"x = a +"_qs + mark()), code(u"2"_qs, 1, false);
        break;
      case 2:
        code(u"y = Soma(1,"_qs + mark()), add(u"20 + a, 3)"_qs, m_level < 0 ? kUnknown : m_level + 1);
        break;
      case 3:
        code(u"' nota _"_qs, 0, false), add(u"   segue a nota"_qs, m_level < 0 ? kUnknown : m_level + 1);
        break;
      case 4:
        code(u"Rem GoTo 10"_qs, 0, false);
        break;
      case 5:
        add(u"Saida:"_qs, m_level);
        break;
      case 6:
        code(u"MsgBox \"a: b ' c _\" & s ' fim"_qs);
        break;
      case 7:
        code(u"If a Then x = 1 Else x = 2"_qs);
        break;
      case 8:
        code(u"oPedido.Name = ModificadorDaño: rs.Close"_qs);
        break;
      case 9:
        code(procName + u" = x"_qs);
        break;
      case 10:
        code(u": x = 1"_qs);
        break;
      case 11:  // a continued header with a statement after Then opens nothing
        code(u"If a > 0 And"_qs + mark()), code(u"b > 0 And"_qs + mark(), 1, false);
        code(u"c > 0 Then d = 1"_qs, 1, false);
        break;
      case 13:  // a merge git could not make, as a checkout writes it
        add(pick({u"<<<<<<< HEAD", u"=======", u">>>>>>> outro"}));
        break;
      case 12:  // closers without their opener do not leave the body
        code(depth == 0 ? pick({u"End If", u"Next", u"End Select"}) : u"x = 2"_qs);
        break;
      default:
        code(u"Debug.Print Err.Number"_qs);
        break;
    }
  }

  std::mt19937 m_random;
  int m_names = 0;
  QString m_eventName;  // the name the next procedure takes
  int m_label = 0;
  int m_level = kUnknown;
  int m_header = kUnknown;  // the level of a header's continuation lines, where known
  qsizetype m_headerStart = 0;
};

}  // namespace transform::test
