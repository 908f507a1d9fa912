// SPDX-License-Identifier: MIT
// Tests of module files: how standard modules, classes and forms split into header, code and hidden member
// attributes; byte-identical writing; renaming; header attributes; and the errors for malformed headers.
#include "vbfiles/modulefile.h"

#include "testtext.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using namespace testing;  // the sample files and their checks (testtext.h)

// A standard module with no header block. It has one attribute line and then nine code lines up to
// End Sub. Splitting the text on '\n' gives eleven pieces, because the final line end leaves an
// empty last piece.
constexpr const char* kStandardModule = R"(Attribute VB_Name = "modPrincipal"
Option Explicit

' Ponto de entrada: abre a conexão e mostra a janela principal.
Public gUsuario As String

Public Sub Main()
    gUsuario = Environ$("USERNAME")
    frmPrincipal.Show
End Sub
)";

// A class with eight header lines from VERSION to END, then six module attributes, then code.
// Member attribute lines sit right under the member they describe. Counted as split pieces, Option
// Explicit is piece 14 and End Function is piece 31.
constexpr const char* kCollectionClass = R"(VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
  Persistable = 0  'NotPersistable
  DataBindingBehavior = 0  'vbNone
  DataSourceBehavior  = 0  'vbNone
  MTSTransactionMode  = 0  'NotAnMTSObject
END
Attribute VB_Name = "clsPedidos"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = False
Attribute VB_Ext_KEY = "SavedWithClassBuilder6" ,"Yes"
Option Explicit

Private mCol As Collection
Private WithEvents mRelogio As clsRelogio
Attribute mRelogio.VB_VarHelpID = -1

' Item padrão da coleção: Pedidos(1) é o mesmo que Pedidos.Item(1).
Public Property Get Item(ByVal Chave As Variant) As clsPedido
Attribute Item.VB_UserMemId = 0
Attribute Item.VB_Description = "Devolve um pedido pela posição ou pela chave."
    Set Item = mCol(Chave)
End Property

Public Function NewEnum() As IUnknown
Attribute NewEnum.VB_UserMemId = -4
Attribute NewEnum.VB_MemberFlags = "40"
    Set NewEnum = mCol.[_NewEnum]
End Function
)";

// A form with the VERSION line and two Object lines, then a form description from Begin to its
// matching End, then five attributes and code from piece 16. The Begin line ends in a space, which
// the rename test matches on.
constexpr const char* kForm = R"(VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Object = "{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0"; "COMDLG32.OCX"
Begin VB.Form frmSobre 
   BorderStyle     =   3  'Fixed Dialog
   Caption         =   "Sobre a Loja"
   StartUpPosition =   1  'CenterOwner
   Begin VB.Label lblVersao 
      Caption         =   "Versão"
   End
End
Attribute VB_Name = "frmSobre"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub Form_Load()
    lblVersao.Caption = "Versão " & App.Major & "." & App.Minor
End Sub
)";

// Keeps only each line's text and drops its line end, so these comparisons check content and leave
// line ends to the byte-for-byte checks.
QStringList texts(const std::vector<SourceLine>& lines) {
  QStringList result;
  for (const SourceLine& line : lines)
    result << line.text;
  return result;
}

// --- Splitting -------------------------------------------------------------------------------------------

TEST(ModuleFileTest, StandardModuleClassAndFormSplitIntoHeaderCodeAndHiddenAttributes) {
  const QByteArray bytes = windowsFile(kStandardModule);
  const ModuleSource module = parseModule(bytes, u"modPrincipal.bas"_qs);
  // The lone attribute line is a module attribute, not part of a preamble. mid(1, 9) takes pieces
  // 1 to 9, from Option Explicit to End Sub. moduleName gives the VB_Name value without quotes.
  EXPECT_TRUE(module.preamble.empty());
  EXPECT_FALSE(module.form.has_value());
  ASSERT_EQ(module.moduleAttributes.size(), 1u);
  EXPECT_EQ(module.moduleAttributes[0].text, u"Attribute VB_Name = \"modPrincipal\"");
  EXPECT_EQ(texts(module.code), QString::fromUtf8(kStandardModule).split(u'\n').mid(1, 9));
  EXPECT_TRUE(module.memberAttributes.empty());
  EXPECT_EQ(moduleName(module), u"modPrincipal");
  EXPECT_EQ(asText(writeModule(module, u"modPrincipal.bas"_qs)), asText(bytes));

  // An empty file has no parts.
  const ModuleSource empty = parseModule(QByteArrayView(), u"Module1.bas"_qs);
  // With no lines at all, moduleName falls back to an empty string and writing gives no bytes.
  EXPECT_TRUE(empty.preamble.empty() && empty.moduleAttributes.empty() && empty.code.empty());
  EXPECT_EQ(moduleName(empty), u"");
  EXPECT_TRUE(writeModule(empty, u"Module1.bas"_qs).isEmpty());
  // A class keeps its BEGIN block and hides its member attributes.
  const ModuleSource cls = parseModule(windowsFile(kCollectionClass), u"clsPedidos.cls"_qs);
  const QStringList classLines = QString::fromUtf8(kCollectionClass).split(u'\n');
  // The BEGIN block and its END stay in the preamble as the first eight lines, unparsed.
  EXPECT_EQ(texts(cls.preamble), classLines.first(8));
  EXPECT_FALSE(cls.form.has_value());
  ASSERT_EQ(cls.moduleAttributes.size(), 6u);
  // The sixth module attribute has two comma-separated values and is kept as one raw text line.
  EXPECT_EQ(cls.moduleAttributes[5].text, u"Attribute VB_Ext_KEY = \"SavedWithClassBuilder6\" ,\"Yes\"");

  // The code lines are what the code window shows: no attribute lines among them.
  QStringList classCode = classLines.mid(14, 18);
  classCode.removeIf([](const QString& line) { return line.startsWith(u"Attribute "); });
  EXPECT_EQ(texts(cls.code), classCode);
  std::vector<std::pair<int, QString>> attributes;
  for (const MemberAttributeLine& attribute : cls.memberAttributes)
    attributes.emplace_back(attribute.afterCodeLine, attribute.line.text);
  EXPECT_EQ(attributes, (std::vector<std::pair<int, QString>>{
                            {4, "Attribute mRelogio.VB_VarHelpID = -1"},
                            {7, "Attribute Item.VB_UserMemId = 0"},
                            {7, QString::fromUtf8("Attribute Item.VB_Description = \"Devolve um pedido pela "
                                                  "posição ou pela chave.\"")},
                            {11, "Attribute NewEnum.VB_UserMemId = -4"},
                            {11, "Attribute NewEnum.VB_MemberFlags = \"40\""}}));

  // A form has Object lines and a description.
  const ModuleSource frm = parseModule(windowsFile(kForm), u"frmSobre.frm"_qs);
  // A form's preamble ends before Begin. The description goes into frm.form as a control tree
  // instead.
  EXPECT_EQ(texts(frm.preamble),
            (QStringList{"VERSION 5.00",
                         "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"",
                         "Object = \"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0\"; \"COMDLG32.OCX\""}));
  ASSERT_TRUE(frm.form.has_value());
  EXPECT_EQ(frm.form->root().name(), u"frmSobre");
  ASSERT_EQ(frm.form->root().children().size(), 1u);
  // Property values are kept as written, with their quotes.
  EXPECT_EQ(frm.form->root().children()[0]->property(u"Caption"), QString::fromUtf8("\"Versão\""));
  EXPECT_EQ(frm.moduleAttributes.size(), 5u);
  // Pieces 16 to 20 are Option Explicit through End Sub, the lines after the five attributes.
  EXPECT_EQ(texts(frm.code), QString::fromUtf8(kForm).split(u'\n').mid(16, 5));
}

// Each case turns on one rule of where attribute lines belong; every one writes back byte for byte.
TEST(ModuleFileTest, SplitsAttributeLinesByRule) {
  // The rule; the module's name, the code lines before each member attribute, the count of code lines.
  const std::tuple<const char*, const char*, const char*, std::size_t, QByteArray> cases[] = {
      {"Unix line ends and no final line end", "m", "2", 3,
       "Attribute VB_Name = \"m\"\nOption Explicit\nPublic Sub A()\nAttribute A.VB_Description = \"x\"\n"
       "End Sub"},
      {"mixed line ends in a class header", "c", "", 0,
       "VERSION 1.0 CLASS\r\nBEGIN\n  MultiUse = -1  'True\rEND\r\nAttribute VB_Name = \"c\"\n"},
      {"a member attribute as the last line, without its end", "m", "0", 0,
       "Attribute VB_Name = \"m\"\r\nAttribute Foo.VB_UserMemId = 0"},
      {"the word matched case-insensitively and whole", "modX", "1", 3,
       windowsFile("attribute vb_name = \"modX\"\nPublic Sub Total()\n  ATTRIBUTE Total.VB_Description = "
                   "\"soma\"\n    Attributes = 1\nEnd Sub\n")},
      {"continued lines are never attributes", "modApi", "", 5,
       windowsFile(
           "Attribute VB_Name = \"modApi\"\nPrivate Declare Function GetTickCount Lib \"kernel32\" _\n"
           "    Attribute _\n    () As Long\n' comentário que continua _\nAttribute na linha seguinte\n")},
      {"a module attribute after the first code line is a member attribute", "m", "1", 1,
       windowsFile("Attribute VB_Name = \"m\"\nOption Explicit\nAttribute VB_Creatable = False\n")},
      {"a byte-order mark stays in front of the header it does not hide", "modBom", "", 1,
       "\xEF\xBB\xBF" + windowsFile("Attribute VB_Name = \"modBom\"\nOption Explicit\n")},
      {"a Type member named Attribute is code", "m", "", 4,
       windowsFile("Attribute VB_Name = \"m\"\nPrivate Type T\n    Attribute As String\n    attribute(2) As "
                   "Long\nEnd Type\n")},
      {"member attributes before the first code line stay there", "m", "0", 1,
       windowsFile("Attribute VB_Name = \"m\"\nAttribute Foo.VB_UserMemId = 0\nOption Explicit\n")},
  };
  // Each case fixes the module's name, the afterCodeLine values joined by spaces, and the count of
  // code lines. In the case-insensitive case, "attribute vb_name" is the module attribute and the
  // indented "ATTRIBUTE Total" follows one code line. "Attributes = 1" counts as code because the
  // word must match whole, which gives three code lines. In the continued-lines case, the two
  // lines after each "_" are continuations, so all five lines are code.
  for (const auto& [rule, name, memberAttributesAfter, codeLines, bytes] : cases) {
    SCOPED_TRACE(rule);
    // Every case has exactly one module attribute, including the case whose second header-style
    // line appears after Option Explicit and so becomes a member attribute at 1.
    const ModuleSource module = parseModule(bytes, u"m.bas"_qs);
    EXPECT_EQ(moduleName(module), QString::fromLatin1(name));
    EXPECT_EQ(module.moduleAttributes.size(), 1u);
    QStringList after;
    for (const MemberAttributeLine& attribute : module.memberAttributes)
      after << QString::number(attribute.afterCodeLine);
    EXPECT_EQ(after.join(u' '), QLatin1StringView(memberAttributesAfter));
    EXPECT_EQ(module.code.size(), codeLines);
    // Writing must reproduce each case exactly. That means every line keeps its own end, whether
    // "\r\n", "\n" or a lone "\r", and a missing final end or a leading byte-order mark stays as
    // it was.
    EXPECT_EQ(asText(writeModule(module, u"m.bas"_qs)), asText(bytes));
  }
}

// --- Writing after edits ---------------------------------------------------------------------------------

TEST(ModuleFileTest, MemberAttributesFollowTheirCodeLineAndAnUnwritableCharacterIsNamed) {
  const QByteArray bytes = windowsFile(kCollectionClass);
  ModuleSource module = parseModule(bytes, u"clsPedidos.cls"_qs);
  // Insert a line above Item's header and move its attributes down with it, as an editor does.
  module.code.insert(module.code.begin() + 5, SourceLine{u"' Atenção: base 1"_qs, LineEnd::CRLF});
  for (MemberAttributeLine& attribute : module.memberAttributes) {
    if (attribute.afterCodeLine >= 6) ++attribute.afterCodeLine;
  }
  EXPECT_EQ(
      asText(writeModule(module, u"clsPedidos.cls"_qs)),
      asText(replacedOnce(bytes, "' Item padrão da coleção", "' Atenção: base 1\n' Item padrão da coleção")));
  // Writing names the file line of a character without a code.
  ModuleSource unwritable = parseModule(windowsFile(kCollectionClass), u"clsPedidos.cls"_qs);
  unwritable.code[7].text = QString::fromUtf16(u"    Set Item = mCol(\"\u4E2D\")");
  const ide::Error error = expectError([&] { writeModule(unwritable, u"clsPedidos.cls"_qs); });
  EXPECT_EQ(error.number(), ide::err::InvalidFileFormat);
  // 8 preamble lines, 6 header attributes, 7 code lines and 3 member attributes come before it.
  EXPECT_TRUE(error.description().startsWith(u"clsPedidos.cls, line 25: the character U+4E2D in column 22"))
      << error.what();
}

TEST(ModuleFileTest, WritesAttributesAddedOutOfOrderAfterTheirLinesAndEndsALastLineFollowed) {
  ModuleSource module =
      parseModule(windowsFile("Attribute VB_Name = \"m\"\nPublic x\nPublic Sub A()\nEnd Sub\n"), u"m.bas"_qs);
  // The attributes are pushed in the order 2, 1, 9, but each one is written after its own code
  // line. x's attribute follows "Public x" and A's follows "Public Sub A()". Position 9 is past
  // the three code lines, so Z's attribute goes after the last one.
  module.memberAttributes.push_back({2, {u"Attribute A.VB_UserMemId = 0"_qs, LineEnd::CRLF}});
  module.memberAttributes.push_back({1, {u"Attribute x.VB_VarUserMemId = 0"_qs, LineEnd::CRLF}});
  module.memberAttributes.push_back({9, {u"Attribute Z.VB_MemberFlags = \"40\""_qs, LineEnd::CRLF}});
  EXPECT_EQ(asText(writeModule(module, u"m.bas"_qs)),
            asText(windowsFile("Attribute VB_Name = \"m\"\nPublic x\nAttribute x.VB_VarUserMemId = 0\n"
                               "Public Sub A()\nAttribute A.VB_UserMemId = 0\nEnd Sub\n"
                               "Attribute Z.VB_MemberFlags = \"40\"\n")));
  // A last line without an end gets one when lines follow it.
  ModuleSource open = parseModule("Attribute VB_Name = \"m\"\r\nOption Explicit", u"m.bas"_qs);
  // "Option Explicit" had no line end. Once "Dim x" follows it, it gains "\r\n" like the header
  // line, and the new last line keeps LineEnd::None.
  open.code.push_back({u"Dim x"_qs, LineEnd::None});
  EXPECT_EQ(writeModule(open, u"m.bas"_qs),
            QByteArray("Attribute VB_Name = \"m\"\r\nOption Explicit\r\nDim x"));
}

// --- Names and header attributes -------------------------------------------------------------------------

TEST(ModuleFileTest, ReadsAndWritesHeaderAttributesAndRenamingRewritesTheNameLinesOrAddsOne) {
  const QByteArray bytes = windowsFile(kForm);
  ModuleSource module = parseModule(bytes, u"frmSobre.frm"_qs);
  // Names are looked up case-insensitively, as "vb_name" shows. The value comes back as raw text,
  // quotes included. An absent attribute gives no value rather than an empty one.
  EXPECT_EQ(moduleAttribute(module, u"VB_PredeclaredId"), u"True");
  EXPECT_EQ(moduleAttribute(module, u"vb_name"), u"\"frmSobre\"");
  EXPECT_FALSE(moduleAttribute(module, u"VB_Description").has_value());

  // Setting an attribute to the value it already has must not change a byte.
  setModuleAttribute(module, u"VB_Exposed"_qs, u"False"_qs);  // unchanged
  EXPECT_EQ(asText(writeModule(module, u"frmSobre.frm"_qs)), asText(bytes));

  setModuleAttribute(module, u"VB_PredeclaredId"_qs, u"False"_qs);
  // An existing attribute is rewritten in its own line. A new one is appended after the last
  // header attribute, VB_Exposed.
  setModuleAttribute(module, u"VB_Description"_qs, u"\"Janela Sobre\""_qs);
  QByteArray expected =
      replacedOnce(bytes, "Attribute VB_PredeclaredId = True\n", "Attribute VB_PredeclaredId = False\n");
  expected = replacedOnce(expected, "Attribute VB_Exposed = False\n",
                          "Attribute VB_Exposed = False\nAttribute VB_Description = \"Janela Sobre\"\n");
  EXPECT_EQ(asText(writeModule(module, u"frmSobre.frm"_qs)), asText(expected));

  // Renaming rewrites the name lines, or adds one.
  setModuleName(module, u"frmCreditos"_qs);
  EXPECT_EQ(moduleName(module), u"frmCreditos");
  expected = replacedOnce(expected, "Begin VB.Form frmSobre \n", "Begin VB.Form frmCreditos \n");
  expected =
      replacedOnce(expected, "Attribute VB_Name = \"frmSobre\"\n", "Attribute VB_Name = \"frmCreditos\"\n");
  EXPECT_EQ(asText(writeModule(module, u"frmCreditos.frm"_qs)), asText(expected));

  // This module has no name line, and the file name does not supply one. setModuleName adds the
  // line at the top, using the file's "\n" line end.
  ModuleSource withoutName = parseModule("Option Explicit\nDim x\n", u"sem nome.bas"_qs);
  EXPECT_EQ(moduleName(withoutName), u"");
  setModuleName(withoutName, u"modNovo"_qs);
  EXPECT_EQ(writeModule(withoutName, u"modNovo.bas"_qs),
            QByteArray("Attribute VB_Name = \"modNovo\"\nOption Explicit\nDim x\n"));

  // A class's name line goes after its BEGIN block, before the other attributes.
  ModuleSource classWithoutName = parseModule(
      windowsFile("VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nEND\nAttribute VB_Exposed = False\n"),
      u"c.cls"_qs);
  // A quote in the name is doubled inside the written value, so a"b becomes "a""b". moduleName
  // gives back the single quote. The new line goes after the END of the BEGIN block, before the
  // existing attribute.
  setModuleName(classWithoutName, u"a\"b"_qs);
  EXPECT_EQ(moduleName(classWithoutName), u"a\"b");
  EXPECT_EQ(asText(writeModule(classWithoutName, u"c.cls"_qs)),
            asText(windowsFile("VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nEND\n"
                               "Attribute VB_Name = \"a\"\"b\"\nAttribute VB_Exposed = False\n")));
}

// --- Errors ----------------------------------------------------------------------------------------------

TEST(ModuleFileTest, ErrorsNameTheFileAndTheLine) {
  const std::tuple<const char*, QByteArray, const char*> cases[] = {
      {"clsX.cls",
       windowsFile("VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nAttribute VB_Name = \"clsX\"\n"),
       "clsX.cls, line 2: BEGIN without END"},
      // The form description's errors count the lines before it.
      {"frmX.frm",
       windowsFile(
           "VERSION 5.00\nObject = \"{0}#1.0#0\"; \"x.ocx\"\nBegin VB.Form frmX \n   Caption = \"x\"\n"
           "Attribute VB_Name = \"frmX\"\n"),
       "frmX.frm, line 5: unexpected text in the form description: Attribute VB_Name = \"frmX\""},
      {"frmX.frm", windowsFile("VERSION 5.00\nBegin VB.Form frmX \n   ação sem sentido\nEnd\n"),
       "frmX.frm, line 3: unexpected text in the form description: ação sem sentido"},
      {"m.bas", QByteArray("Attribute VB_Name = \"m\"\r\nx\0y\r\n", 30), "m.bas, line 2: not a text file"},
  };
  for (const auto& [fileName, bytes, description] : cases) {
    const ide::Error error = expectError([&] { parseModule(bytes, QString::fromLatin1(fileName)); });
    EXPECT_EQ(error.number(), ide::err::InvalidFileFormat);
    EXPECT_EQ(error.description(), QString::fromUtf8(description));
  }
}

}  // namespace
}  // namespace host
