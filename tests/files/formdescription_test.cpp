// SPDX-License-Identifier: MIT
// Tests of form descriptions: the tree read from a realistic form, values as written, edits that change
// only the lines they touch and write new lines in the IDE's layout, moves of control blocks, deep copies,
// and every malformed-input error with its line number.
#include "vbfiles/formdescription.h"

#include "testtext.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using namespace testing;  // the sample files and their checks (testtext.h)

// A customer form: a Font group, a frame holding a control array, a ListView with column groups, a
// multi-line text kept in the .frx, and a menu. Line 3 is the Begin line.
constexpr const char* kCustomerForm = R"(VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmCliente 
   BorderStyle     =   3  'Fixed Dialog
   Caption         =   "Cadastro de clientes – edição"
   ClientHeight    =   4530
   BeginProperty Font 
      Name            =   "Tahoma"
      Size            =   8.25
      Italic          =   0   'False
   EndProperty
   Icon            =   "frmCliente.frx":0000
   KeyPreview      =   -1  'True
   MaxButton       =   0   'False
   StartUpPosition =   1  'CenterOwner
   Begin VB.Frame fraEndereco 
      Caption         =   "Endereço"
      Height          =   1575
      Left            =   120
      TabIndex        =   4
      Top             =   1320
      Width           =   6615
      Begin VB.TextBox txtCampo 
         Height          =   315
         Index           =   1
         Left            =   1320
         MaxLength       =   60
         TabIndex        =   6
         Text            =   "Rua ""Principal"""
         Top             =   720
         Width           =   5055
      End
      Begin VB.TextBox txtCampo 
         Height          =   315
         Index           =   0
         Left            =   1320
         TabIndex        =   5
         Top             =   300
         Width           =   5055
      End
      Begin VB.Label lblCidade 
         Alignment       =   1  'Right Justify
         BackStyle       =   0  'Transparent
         Caption         =   "Cidade:"
         Height          =   255
         Left            =   120
         TabIndex        =   7
         Top             =   780
         Width           =   1095
      End
   End
   Begin MSComctlLib.ListView lvwContatos 
      Height          =   1215
      Left            =   120
      TabIndex        =   3
      Tag             =   "Don't sort"
      Top             =   3000
      Width           =   6615
      _ExtentX        =   11668
      HideColumnHeaders=   -1  'True
      BeginProperty ColumnHeader(1) {BDD1F052-858B-11D1-B16A-00C0F0283628} 
         Text            =   "Nome"
         Object.Width           =   2540
      EndProperty
      BeginProperty ColumnHeader(2) {BDD1F052-858B-11D1-B16A-00C0F0283628} 
         SubItemIndex    =   1
         Text            =   "Telefone"
         Object.Tag             =   "fone"
         Object.Width           =   2540
      EndProperty
   End
   Begin VB.TextBox txtObservacao 
      Height          =   735
      Left            =   120
      MultiLine       =   -1  'True
      ScrollBars      =   2  'Vertical
      TabIndex        =   2
      Text            =   $"frmCliente.frx":0442
      Top             =   480
      Width           =   6615
   End
   Begin VB.CommandButton cmdOk 
      Caption         =   "OK"
      Default         =   -1  'True
      Height          =   375
      Left            =   5520
      TabIndex        =   0
      Top             =   4080
      Width           =   1215
   End
   Begin VB.Menu mnuArquivo 
      Caption         =   "&Arquivo"
      Begin VB.Menu mnuSair 
         Caption         =   "&Sair"
         Shortcut        =   ^Q
      End
   End
End
Attribute VB_Name = "frmCliente"
)";

// Zero-based index of the form's Begin line within the lines that readSourceLines returns; the
// VERSION and Object lines before it, at 0 and 1, stay outside the description and are copied back
// unchanged by writtenFile.
constexpr std::size_t kBeginIndex = 2;

// Each test starts from a freshly parsed customer form, and keeps the file's full line list so
// that an edited description can be spliced back between the lines before and after it.
class FormDescriptionTest : public ::testing::Test {
 protected:
  // Runs the parse before every test; tests that try several edits in a loop call read() again so
  // that each case starts from the unedited form.
  void SetUp() override { read(); }

  // Parses kCustomerForm from its Begin line; parse moves `position` past the root's End, and that
  // value is kept as the start of the tail that follows the description.
  void read() {
    // The bytes end their lines in CR LF, which the byte searches further down depend on, for
    // instance the "      End\r\n" search in the block-removal test.
    m_bytes = windowsFile(kCustomerForm);
    m_lines = readSourceLines(m_bytes, u"frmCliente.frm"_qs);
    std::size_t position = kBeginIndex;
    // The optional lets every call to read() replace the description parsed before.
    m_form.emplace(FormDescription::parse(m_lines, position, u"frmCliente.frm"_qs));
    m_afterEnd = position;
  }

  /// The whole file again, with the (possibly edited) description in place of the original one.
  QByteArray writtenFile() const {
    // Rebuilds the file in three parts: lines before kBeginIndex (VERSION, Object), the
    // description's own lines from appendLines, then everything from m_afterEnd on (the Attribute
    // line). Any edit made through m_form therefore shows up only in the middle part.
    std::vector<SourceLine> lines(m_lines.begin(), m_lines.begin() + kBeginIndex);
    m_form->appendLines(lines);
    // m_afterEnd is a size_t; the cast gives the signed offset that iterator arithmetic takes.
    lines.insert(lines.end(), m_lines.begin() + static_cast<std::ptrdiff_t>(m_afterEnd), m_lines.end());
    return writeSourceLines(lines, u"frmCliente.frm"_qs);
  }

  // Finds a control by name anywhere below the root. An index of -1 is what the tests pass for
  // controls without an Index property; a failed lookup is reported with the name.
  FormNode& node(const char* name, int index = -1) {
    FormNode* found = m_form->root().findNode(QString::fromLatin1(name), index);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // The original file's bytes, the reference against which every written file is compared.
  QByteArray m_bytes;
  // All lines of the file, including those outside the description.
  std::vector<SourceLine> m_lines;
  // The parsed description; the edits under test go through it.
  std::optional<FormDescription> m_form;
  // Index of the first line after the root's End, where the unchanged tail of the file begins.
  std::size_t m_afterEnd = 0;
};

// --- Reading ---------------------------------------------------------------------------------------------

/// The tree below `node` as "class name[index] (children)", checking each child's parent on the way.
QString outline(const FormNode& node) {
  // Builds "class name", adds "[index]" only when the index is 0 or more, then the children's
  // outlines in parentheses. For example, the menu gives "VB.Menu mnuArquivo (VB.Menu mnuSair)".
  QString text = node.className() + u' ' + node.name();
  if (node.index() >= 0) text += u"[%1]"_qs.arg(node.index());
  QStringList children;
  for (const auto& child : node.children()) {
    // Every child must point back to this node as its parent; the move and copy tests rely on this
    // check to show that links are rewired.
    EXPECT_EQ(child->parent(), &node) << child->name().toStdString();
    children << outline(*child);
  }
  return children.isEmpty() ? text : text + u" ("_qs + children.join(u", "_qs) + u')';
}

// Reads the whole customer form and checks that, with no edits, writing it back reproduces the
// original bytes.
TEST_F(FormDescriptionTest, ReadsTheTreePropertiesAndGroupsAndWritesThemBackByteForByte) {
  // The root's End is the last line of the description, so only the Attribute line remains after
  // it.
  EXPECT_EQ(m_afterEnd, m_lines.size() - 1) << "parsing stops after the root's End";
  EXPECT_EQ(asText(writtenFile()), asText(m_bytes));
  EXPECT_EQ(m_form->root().parent(), nullptr);
  // Children appear in file order, not index order, so txtCampo[1] comes before txtCampo[0].
  EXPECT_EQ(outline(m_form->root()),
            u"VB.Form frmCliente (VB.Frame fraEndereco (VB.TextBox txtCampo[1], VB.TextBox txtCampo[0], "
            u"VB.Label lblCidade), MSComctlLib.ListView lvwContatos, VB.TextBox txtObservacao, "
            u"VB.CommandButton cmdOk, VB.Menu mnuArquivo (VB.Menu mnuSair))"_qs);
  // Properties in file order, as written, without their comments.
  EXPECT_EQ(node("txtCampo", 1).propertyNames(),
            (QStringList{"Height", "Index", "Left", "MaxLength", "TabIndex", "Text", "Top", "Width"}));
  // Value and comment apart; the Font group is not a property line.
  const FormNode& root = m_form->root();
  // Builds "name=value|comment" for each root property. Value and comment come back separately,
  // and the Font group's lines do not appear as properties.
  QStringList values;
  for (const QString& name : root.propertyNames())
    values << name + u'=' + *root.property(name) + u'|' + root.propertyComment(name);
  EXPECT_EQ(values, (QStringList{"BorderStyle=3|'Fixed Dialog",
                                 QString::fromUtf8("Caption=\"Cadastro de clientes – edição\"|"),
                                 "ClientHeight=4530|", "Icon=\"frmCliente.frx\":0000|", "KeyPreview=-1|'True",
                                 "MaxButton=0|'False", "StartUpPosition=1|'CenterOwner"}));
  // An absent property gives an empty optional, not an empty string.
  EXPECT_FALSE(root.property(u"WindowState").has_value());

  // Doubled quotes inside a value are returned as written, not unescaped.
  EXPECT_EQ(node("txtCampo", 1).property(u"Text"), u"\"Rua \"\"Principal\"\"\"");
  // A $-prefixed .frx reference is returned as raw text, and so is the ^Q shortcut below.
  EXPECT_EQ(node("txtObservacao").property(u"Text"), u"$\"frmCliente.frx\":0442");
  EXPECT_EQ(node("mnuSair").property(u"Shortcut"), u"^Q");
  // An apostrophe inside quotes is text, not a comment.
  EXPECT_EQ(node("lvwContatos").property(u"Tag"), u"\"Don't sort\"");
  EXPECT_EQ(node("lvwContatos").propertyComment(u"Tag"), u"");
  // Names that are followed directly by '=' without padding (HideColumnHeaders) or that start with
  // an underscore still parse as properties.
  EXPECT_EQ(node("lvwContatos").property(u"HideColumnHeaders"), u"-1");
  EXPECT_EQ(node("lvwContatos").property(u"_ExtentX"), u"11668");
  // Names compare without regard to case.
  EXPECT_EQ(root.property(u"caption"), root.property(u"Caption"));
  // The lookup ignores case, but name() gives the spelling the file uses.
  EXPECT_EQ(node("TXTCAMPO", 0).name(), u"txtCampo");
  // Property groups.
  const std::vector<PropertyBlock*> fonts = m_form->root().propertyBlocks();
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0]->name(), u"Font");
  // A BeginProperty line without a GUID gives an empty guid.
  EXPECT_EQ(fonts[0]->guid(), u"");
  EXPECT_EQ(fonts[0]->property(u"Name"), u"\"Tahoma\"");
  EXPECT_EQ(fonts[0]->property(u"Size"), u"8.25");
  EXPECT_EQ(fonts[0]->propertyComment(u"Italic"), u"'False");

  const std::vector<PropertyBlock*> columns = node("lvwContatos").propertyBlocks();
  ASSERT_EQ(columns.size(), 2u);
  // The block name keeps its parenthesised number; the GUID is the text after it on the
  // BeginProperty line.
  EXPECT_EQ(columns[1]->name(), u"ColumnHeader(2)");
  EXPECT_EQ(columns[1]->guid(), u"{BDD1F052-858B-11D1-B16A-00C0F0283628}");
  EXPECT_EQ(columns[1]->propertyNames(), (QStringList{"SubItemIndex", "Text", "Object.Tag", "Object.Width"}));
  EXPECT_EQ(columns[1]->property(u"Object.Tag"), u"\"fone\"");
  // Looking up a block by name ignores case and returns the same pointer that propertyBlocks
  // listed.
  EXPECT_EQ(node("lvwContatos").propertyBlock(u"columnheader(1)"), columns[0]);
  EXPECT_EQ(node("lvwContatos").propertyBlock(u"Font"), nullptr);
}

// Writes only the description's lines, with no VERSION line and no tail, as one file.
QByteArray written(const FormDescription& form, const QString& file) {
  std::vector<SourceLine> lines;
  form.appendLines(lines);
  return writeSourceLines(lines, file);
}

/// A description that is the whole file, read; it writes back byte for byte.
FormDescription readAlone(const QByteArray& bytes, const QString& file) {
  const std::vector<SourceLine> lines = readSourceLines(bytes, file);
  std::size_t position = 0;
  FormDescription form = FormDescription::parse(lines, position, file);
  EXPECT_EQ(position, lines.size());
  EXPECT_EQ(asText(written(form, file)), asText(bytes));
  return form;
}

// A designer file whose class is a braced GUID, with one BeginProperty group nested inside
// another.
TEST(FormDescriptionReadTest, NestedPropertyGroupsDesignerClassesBlankLinesAndUnusualSpacing) {
  const QByteArray bytes = windowsFile(R"(Begin {C0E45035-5775-11D0-B388-00A0C9055D8E} deDados 
   ClientHeight    =   5760
   _ExtentX        =   12700
   FolderFlags     =   1
   NumConnections  =   1
   BeginProperty Connection1 
      ConnectionName  =   "conLoja"
      BeginProperty Attributes {0BE35203-8F91-11CE-9DE3-00AA004BB851} 
         Prompt          =   0
      EndProperty
   EndProperty
End
)");
  const FormDescription form = readAlone(bytes, u"deDados.Dsr"_qs);
  // The braced GUID on the Begin line is taken as the class name.
  EXPECT_EQ(form.root().className(), u"{C0E45035-5775-11D0-B388-00A0C9055D8E}");
  EXPECT_EQ(form.root().name(), u"deDados");
  PropertyBlock* connection = form.root().propertyBlock(u"Connection1");
  ASSERT_NE(connection, nullptr);
  // The Attributes group is found only through its parent Connection1 group, not on the root.
  ASSERT_EQ(connection->propertyBlocks().size(), 1u);
  EXPECT_EQ(connection->propertyBlocks()[0]->property(u"Prompt"), u"0");
  // Blank lines and unusual spacing are kept.
  const QByteArray spaced(
      "Begin VB.Form Form1\n\tCaption=\"x\"   \n\n   Begin VB.Timer Timer1\n      Interval"
      "   =   500 ' half a second\n   End\nEnd");
  const FormDescription timer = readAlone(spaced, u"Form1.frm"_qs);
  EXPECT_EQ(timer.root().name(), u"Form1");
  EXPECT_EQ(timer.root().property(u"Caption"), u"\"x\"");
  // The value is trimmed to "500", and the comment keeps its apostrophe and the text after it.
  EXPECT_EQ(timer.root().children()[0]->property(u"Interval"), u"500");
  EXPECT_EQ(timer.root().children()[0]->propertyComment(u"Interval"), u"' half a second");
}

// --- Property edits --------------------------------------------------------------------------------------

// One property set on a freshly read form: only its line changes (or one is inserted), in the IDE's layout.
TEST_F(FormDescriptionTest, SettingAPropertyRewritesOnlyItsLine) {
  // The control (null: the form) and its index, the property, value and comment; the text that changes (null:
  // none) and what it becomes.
  using Text = const char*;
  // Twelve edits. The StartUpPosition and caption cases set the value already in the file, so the
  // file must not change at all. The ScrollBars case passes "Both" without an apostrophe, and the
  // written line gets "'Both". The BorderStyle case, with an empty comment, drops the old comment.
  const std::tuple<Text, int, Text, Text, Text, Text, Text> cases[] = {
      {"txtCampo", 1, "MaxLength", "80", "", "         MaxLength       =   60\n",
       "         MaxLength       =   80\n"},
      {nullptr, -1, "StartUpPosition", "1", "'CenterOwner", nullptr, nullptr},
      {nullptr, -1, "caption", "\"Cadastro de clientes – edição\"", "", nullptr, nullptr},
      // The file's spelling of the name stays.
      {nullptr, -1, "startupposition", "2", "'CenterScreen", "   StartUpPosition =   1  'CenterOwner\n",
       "   StartUpPosition =   2  'CenterScreen\n"},
      // Boolean comments line up one column further than enumerated ones.
      {nullptr, -1, "KeyPreview", "0", "'False", "   KeyPreview      =   -1  'True\n",
       "   KeyPreview      =   0   'False\n"},
      {nullptr, -1, "MaxButton", "-1", "'True", "   MaxButton       =   0   'False\n",
       "   MaxButton       =   -1  'True\n"},
      {nullptr, -1, "BorderStyle", "1", "", "   BorderStyle     =   3  'Fixed Dialog\n",
       "   BorderStyle     =   1\n"},
      {"txtObservacao", -1, "ScrollBars", "3", "Both", "      ScrollBars      =   2  'Vertical\n",
       "      ScrollBars      =   3  'Both\n"},
      {"lvwContatos", -1, "HideColumnHeaders", "0", "'False", "      HideColumnHeaders=   -1  'True\n",
       "      HideColumnHeaders=   0   'False\n"},
      // A new property goes in alphabetical order counting the Font group ("ForeColor" follows it)...
      {nullptr, -1, "ForeColor", "&H00FF0000&", "", "   EndProperty\n   Icon ",
       "   EndProperty\n   ForeColor       =   &H00FF0000&\n   Icon "},
      // ... one before the first goes first, at its control's depth...
      {"txtCampo", 0, "Alignment", "2", "'Center",
       "         Height          =   315\n         Index           =   0\n",
       "         Alignment       =   2  'Center\n         Height          =   315\n"
       "         Index           =   0\n"},
      // ... and one after the last goes before the first control.
      {nullptr, -1, "WindowState", "2", "'Maximized",
       "   StartUpPosition =   1  'CenterOwner\n   Begin VB.Frame",
       "   StartUpPosition =   1  'CenterOwner\n   WindowState     =   2  'Maximized\n   Begin VB.Frame"},
  };
  // read() restores the original description, so each case's expected file differs from m_bytes
  // only by its own change.
  for (const auto& [control, index, property, value, comment, from, to] : cases) {
    SCOPED_TRACE(property);
    read();
    FormNode& target = control ? node(control, index) : m_form->root();
    target.setProperty(QString::fromUtf8(property), QString::fromUtf8(value), QString::fromUtf8(comment));
    // A null `from` means the file must come out identical to the original; otherwise exactly one
    // occurrence of `from` is replaced by `to`.
    EXPECT_EQ(asText(writtenFile()), asText(from ? replacedOnce(m_bytes, from, to) : m_bytes));
    EXPECT_EQ(target.property(QString::fromUtf8(property)), QString::fromUtf8(value));
  }
  // The last case added WindowState after StartUpPosition, so it is now the last property name.
  EXPECT_EQ(m_form->root().propertyNames().last(), u"WindowState");
}

TEST_F(FormDescriptionTest, RefusesValuesThatWouldNotReadBackAndRemovesPropertiesAndPadsObjectNames) {
  // A line break, an unbalanced quote that would swallow the comment, blanks the reader would trim; names
  // that are empty or not one word.
  const std::pair<QString, QString> refused[] = {
      {u"Caption"_qs, u"\"a\nb\""_qs}, {u"Caption"_qs, u"\"open"_qs},
      {u"Caption"_qs, u"x  "_qs},      {QString(), u"1"_qs},
      {u"Two Words"_qs, u"1"_qs},      {u"A=B"_qs, u"1"_qs}};
  // Every refused name or value must throw InvalidProcedureCall, whatever the comment passed.
  for (const auto& [name, value] : refused)
    EXPECT_EQ(expectError([&] { node("cmdOk").setProperty(name, value, u"'note"_qs); }).number(),
              ide::err::InvalidProcedureCall)
        << name.toStdString() << value.toStdString();
  // Each refused edit above threw before changing anything, so the file still writes back
  // unchanged.
  EXPECT_EQ(asText(writtenFile()), asText(m_bytes)) << "a refused edit leaves the description alone";
  // Removing a property takes its line.
  EXPECT_TRUE(node("cmdOk").removeProperty(u"default"));
  EXPECT_FALSE(node("cmdOk").removeProperty(u"Default"));
  // The expected file is the original minus the Default line, with nothing else touched.
  const QByteArray removed = replacedOnce(m_bytes, "      Default         =   -1  'True\n", "");
  EXPECT_EQ(asText(writtenFile()), asText(removed));
  // Object names in property groups use the IDE's padding.
  node("lvwContatos").propertyBlock(u"ColumnHeader(1)")->setProperty(u"Object.Tag"_qs, u"\"nome\""_qs);
  // The control's own order is not alphabetical; a new line still goes before the first name after it.
  EXPECT_EQ(asText(writtenFile()),
            asText(replacedOnce(
                removed, "         Text            =   \"Nome\"\n",
                "         Object.Tag             =   \"nome\"\n         Text            =   \"Nome\"\n")));
}

// setIndex(3) on a control without an index inserts an Index line in alphabetical place, between
// Height and Left. setIndex(-1) removes the line, and setting the value already present writes
// nothing.
TEST_F(FormDescriptionTest, SetsAndRemovesTheIndexAndRenames) {
  node("lblCidade").setIndex(3);
  node("txtCampo", 1).setIndex(-1);
  node("txtCampo", 0).setIndex(0);  // unchanged
  QByteArray expected =
      replacedOnce(m_bytes, "         Height          =   255\n         Left            =   120\n",
                   "         Height          =   255\n         Index           =   3\n"
                   "         Left            =   120\n");
  expected = replacedOnce(expected, "         Index           =   1\n", "");
  EXPECT_EQ(asText(writtenFile()), asText(expected));
  // Renaming rewrites only the name on the Begin line.
  node("cmdOk").setName(u"cmdConfirmar"_qs);
  // Only the name on the Begin line changes; the trailing blank after it stays.
  EXPECT_EQ(asText(writtenFile()), asText(replacedOnce(expected, "   Begin VB.CommandButton cmdOk \n",
                                                       "   Begin VB.CommandButton cmdConfirmar \n")));
  // A name that is not one word is refused with the same error number as a refused property.
  EXPECT_EQ(expectError([&] { node("cmdConfirmar").setName(u"two words"_qs); }).number(),
            ide::err::InvalidProcedureCall);
}

// The new group is placed alphabetically among the control's properties, Font after Default and
// before Height, and written at the control's depth plus one level.
TEST_F(FormDescriptionTest, AddsAndRemovesPropertyGroups) {
  PropertyBlock& font = node("cmdOk").addPropertyBlock(u"Font"_qs);
  font.setProperty(u"Name"_qs, u"\"Arial\""_qs);
  font.setProperty(u"Size"_qs, u"9.75"_qs);
  EXPECT_EQ(asText(writtenFile()),
            asText(replacedOnce(m_bytes, "      Default         =   -1  'True\n      Height",
                                R"(      Default         =   -1  'True
      BeginProperty Font 
         Name            =   "Arial"
         Size            =   9.75
      EndProperty
      Height)")));
  // Removal ignores case and returns false the second time; once the group is gone the file is
  // byte-identical to the original again.
  EXPECT_TRUE(node("cmdOk").removePropertyBlock(u"font"));
  EXPECT_FALSE(node("cmdOk").removePropertyBlock(u"Font"));
  EXPECT_EQ(asText(writtenFile()), asText(m_bytes));

  // The optional second argument becomes the group's GUID; the ListView now has three column
  // groups.
  PropertyBlock& column =
      node("lvwContatos")
          .addPropertyBlock(u"ColumnHeader(3)"_qs, u"{BDD1F052-858B-11D1-B16A-00C0F0283628}"_qs);
  EXPECT_EQ(column.guid(), u"{BDD1F052-858B-11D1-B16A-00C0F0283628}");
  EXPECT_EQ(node("lvwContatos").propertyBlocks().size(), 3u);
}

// --- Control edits ---------------------------------------------------------------------------------------

TEST_F(FormDescriptionTest, AddsControlsAsTheIdeWritesThemInPlaceOrAfterTheLastOne) {
  // Position 1 puts the new control second among the frame's children, just before txtCampo[0];
  // its block is written between the neighbouring End and Begin lines, at the frame's child depth.
  FormNode& added = node("fraEndereco").addChild(u"VB.TextBox"_qs, u"txtCep"_qs, 1);
  added.setProperty(u"Height"_qs, u"315"_qs);
  added.setProperty(u"Left"_qs, u"1320"_qs);
  EXPECT_EQ(outline(node("fraEndereco")),
            u"VB.Frame fraEndereco (VB.TextBox txtCampo[1], VB.TextBox txtCep, "
            u"VB.TextBox txtCampo[0], VB.Label lblCidade)"_qs);
  const QByteArray expected = replacedOnce(m_bytes, R"(         Width           =   5055
      End
      Begin VB.TextBox txtCampo 
         Height          =   315
         Index           =   0
)",
                                           R"(         Width           =   5055
      End
      Begin VB.TextBox txtCep 
         Height          =   315
         Left            =   1320
      End
      Begin VB.TextBox txtCampo 
         Height          =   315
         Index           =   0
)");
  EXPECT_EQ(asText(writtenFile()), asText(expected));

  // After the last one.
  m_form->root().addChild(u"VB.Timer"_qs, u"tmrRelogio"_qs);
  // mnuSair has no children, so position 7 lies past the end and the menu is appended. The Timer,
  // added without a position, goes after the root's last control.
  node("mnuSair").addChild(u"VB.Menu"_qs, u"mnuSub"_qs, 7);
  EXPECT_EQ(
      asText(writtenFile()),
      asText(replacedOnce(expected, "         Shortcut        =   ^Q\n      End\n   End\nEnd\n",
                          "         Shortcut        =   ^Q\n         Begin VB.Menu mnuSub \n         End\n"
                          "      End\n   End\n   Begin VB.Timer tmrRelogio \n   End\nEnd\n")));
}

// takeChild hands over ownership of the control and clears its parent. It returns null for a node
// that is not a direct child, including one already taken.
TEST_F(FormDescriptionTest, TakesAControlWithItsWholeBlockAndMovingItReindentsItsLines) {
  FormNode& frame = node("fraEndereco");
  std::unique_ptr<FormNode> label = frame.takeChild(node("lblCidade"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->parent(), nullptr);
  EXPECT_EQ(frame.children().size(), 2u);
  EXPECT_EQ(frame.takeChild(*label), nullptr) << "no longer a child";
  EXPECT_EQ(frame.takeChild(node("cmdOk")), nullptr) << "not a child of the frame";
  // Its lines, from its Begin line to its End line, go.
  QByteArray expected = m_bytes;
  // The expected file removes everything from the label's Begin line through the first following "
  // End" line, CR LF included.
  const QByteArray end = "      End\r\n";
  const qsizetype begin = expected.indexOf("      Begin VB.Label lblCidade");
  // The length runs from the Begin line's offset to the end of its End line: the End's offset plus
  // its size, minus the start offset.
  expected.remove(begin, expected.indexOf(end, begin) + end.size() - begin);
  EXPECT_EQ(asText(writtenFile()), asText(expected));
  // Moving a control reindents its lines.
  label->setName(u"lblMovido"_qs);
  // Position 0 makes the moved label the root's first child; its lines are now indented for depth
  // one.
  FormNode& moved = m_form->root().insertChild(std::move(label), 0);
  EXPECT_EQ(moved.parent(), &m_form->root());
  EXPECT_EQ(m_form->root().children()[0], &moved);
  moved.setProperty(u"Top"_qs, u"60"_qs);
  EXPECT_EQ(moved.name(), u"lblMovido");
  EXPECT_EQ(moved.property(u"Caption"), u"\"Cidade:\"");

  std::vector<SourceLine> lines;
  moved.appendLines(lines);
  // Begin line, eight properties (Alignment through Width), End line; Top at index 7 shows the
  // edit made after the move.
  ASSERT_EQ(lines.size(), 10u);
  // A child of the root gets three spaces before Begin and six before its properties; the property
  // padding inside the line is kept.
  EXPECT_EQ(lines[0].text, u"   Begin VB.Label lblMovido ");
  EXPECT_EQ(lines[1].text, u"      Alignment       =   1  'Right Justify");
  EXPECT_EQ(lines[7].text, u"      Top             =   60");
  EXPECT_EQ(lines[9].text, u"   End");

  // Back into the frame, deeper again.
  std::unique_ptr<FormNode> again = m_form->root().takeChild(moved);
  // insertChild without a position appends to the frame, so the lines are indented one level
  // deeper again: six spaces and nine.
  FormNode& deeper = node("fraEndereco").insertChild(std::move(again));
  lines.clear();
  deeper.appendLines(lines);
  EXPECT_EQ(lines[0].text, u"      Begin VB.Label lblMovido ");
  EXPECT_EQ(lines[4].text, u"         Height          =   255");
  EXPECT_EQ(lines[9].text, u"      End");
}

// Edits to a copy must leave the original's written file unchanged, and every parent pointer in
// the copy must point into the copy.
TEST_F(FormDescriptionTest, CopiesAreDeepAndIndependent) {
  FormDescription copy = *m_form;
  copy.root().findNode(u"cmdOk")->setProperty(u"Caption"_qs, u"\"Sim\""_qs);
  copy.root().findNode(u"fraEndereco")->addChild(u"VB.Label"_qs, u"lblNovo"_qs);
  EXPECT_EQ(asText(writtenFile()), asText(m_bytes)) << "the original is untouched";
  // The frame's three controls plus the new lblNovo.
  EXPECT_EQ(copy.root().children()[0]->children().size(), 4u);
  EXPECT_EQ(copy.root().children()[0]->children()[3]->parent(), copy.root().children()[0]);
  EXPECT_EQ(copy.root().children()[0]->children()[0]->parent(), copy.root().children()[0]);

  // Constructed from a class and name alone; assignment then replaces the whole tree with the
  // copy's.
  FormDescription assigned(u"VB.Form"_qs, u"Other"_qs);
  assigned = copy;
  EXPECT_EQ(assigned.root().findNode(u"cmdOk")->property(u"Caption"), u"\"Sim\"");
  FormDescription moved = std::move(assigned);
  EXPECT_EQ(moved.root().name(), u"frmCliente");
}

// A description built from scratch with LF line ends. Properties come out in alphabetical order
// whatever order they were set in, and each Begin line gets a trailing blank.
TEST(FormDescriptionCreateTest, NewLinesAreWrittenAsTheIdeWritesThem) {
  FormDescription form(u"VB.UserControl"_qs, u"ctlData"_qs, LineEnd::LF);
  form.root().setProperty(u"ScaleHeight"_qs, u"3600"_qs);
  form.root().setProperty(u"ClientHeight"_qs, u"3600"_qs);
  FormNode& box = form.root().addChild(u"VB.TextBox"_qs, u"txtData"_qs);
  box.setProperty(u"Text"_qs, u"\"\""_qs);
  EXPECT_EQ(written(form, u"ctlData.ctl"_qs), QByteArray("Begin VB.UserControl ctlData \n"
                                                         "   ClientHeight    =   3600\n"
                                                         "   ScaleHeight     =   3600\n"
                                                         "   Begin VB.TextBox txtData \n"
                                                         "      Text            =   \"\"\n   End\nEnd\n"));

  // Generated lines end like their block's Begin line.
  const QByteArray bytes("Begin VB.Form Form1 \n   Begin VB.Frame Frame1 \r\n   End\nEnd\n");
  // The Frame's Begin line ends in CR LF while the rest end in LF.
  FormDescription read = readAlone(bytes, u"Form1.frm"_qs);
  read.root().setProperty(u"Caption"_qs, u"\"x\""_qs);
  read.root().children()[0]->setProperty(u"Caption"_qs, u"\"y\""_qs);
  // The root's new Caption line ends in LF like the root's Begin line, and the Frame's ends in CR
  // LF like the Frame's.
  EXPECT_EQ(written(read, u"Form1.frm"_qs),
            QByteArray("Begin VB.Form Form1 \n   Caption         =   \"x\"\n   Begin VB.Frame Frame1 \r\n"
                       "      Caption         =   \"y\"\r\n   End\nEnd\n"));
}

// --- Errors ----------------------------------------------------------------------------------------------

TEST(FormDescriptionErrorTest, MalformedDescriptionsNameTheFileAndTheLine) {
  // Each text follows a VERSION line.
  const std::pair<QByteArray, const char*> cases[] = {
      {"Begin VB.Form Form1 \n   Caption = \"x\"\n",
       "Form1.frm, line 2: Begin VB.Form Form1 has no matching End"},
      {"Begin VB.Form Form1 \n   Begin VB.Frame Frame1 \n   End\n   Begin VB.Label L \nEnd\n",
       "Form1.frm, line 2: Begin VB.Form Form1 has no matching End"},
      {"Begin VB.Form Form1 \n   BeginProperty Font \n      Size = 8\nEnd\n",
       "Form1.frm, line 5: End where EndProperty was expected"},
      {"Begin VB.Form Form1 \n   BeginProperty Font \n      Size = 8\n",
       "Form1.frm, line 3: BeginProperty Font has no matching EndProperty"},
      {"Begin VB.Form Form1 \n   EndProperty\nEnd\n", "Form1.frm, line 3: EndProperty without BeginProperty"},
      {"Begin VB.Form Form1 \n   Caption = \"ação\"\n   garbage here\nEnd\n",
       "Form1.frm, line 4: unexpected text in the form description: garbage here"},
      {"Begin VB.Form Form1 \n   Private Sub Form_Load()\nEnd\n",
       "Form1.frm, line 3: unexpected text in the form description: Private Sub Form_Load()"},
      {"Begin VB.Form Form1 \n   = 5\nEnd\n",
       "Form1.frm, line 3: unexpected text in the form description: = 5"},
      {"Begin VB.Form\nEnd\n", "Form1.frm, line 2: Begin without a class and a name"},
      {"Begin VB.Form Form1 \n   BeginProperty \n   EndProperty\nEnd\n",
       "Form1.frm, line 3: BeginProperty without a name"},
      {"Begin VB.Form Form1 \n   BeginProperty Font \n      Begin VB.Label L \n"
       "      End\n   EndProperty\nEnd\n",
       "Form1.frm, line 4: Begin inside a BeginProperty group"},
      {"Attribute VB_Name = \"Form1\"\n", "Form1.frm, line 2: a form description must start with Begin"},
      {"", "Form1.frm, line 2: a form description must start with Begin"},
      // Nesting deeper than the reader allows, refused rather than risking the stack.
      {QByteArray("Begin VB.Frame F \n").repeated(500) + QByteArray("End\n").repeated(500),
       "Form1.frm, line 203: controls nested too deeply"},
  };
  for (const auto& [text, description] : cases) {
    const std::vector<SourceLine> lines =
        readSourceLines(windowsFile("VERSION 5.00\n") + windowsFile(text.constData()), u"Form1.frm"_qs);
    // Index 1 is the line after VERSION; parsing starts at the Begin line, or at whatever stands
    // there instead.
    std::size_t position = 1;  // after the VERSION line
    const ide::Error error = expectError([&] { FormDescription::parse(lines, position, u"Form1.frm"_qs); });
    // Every malformed description gives InvalidFileFormat; the cases differ only in the
    // description text.
    EXPECT_EQ(error.number(), ide::err::InvalidFileFormat);
    EXPECT_EQ(error.description(), QString::fromUtf8(description));
  }
}

}  // namespace
}  // namespace host
