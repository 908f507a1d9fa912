// SPDX-License-Identifier: MIT
// Tests of project files: byte-identical writing, keys and values, the component entries and references with
// their edits, [Section] parts, malformed lines, and the conversion of written paths to local paths.
#include "vbfiles/projectfile.h"

#include "testtext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <span>

namespace host {
namespace {

using namespace testing;  // the sample files and their checks (testtext.h)

// The main part has 19 Key=value lines followed by a blank line, then two [Section] parts, for 25
// lines in total. Module and Class entries hold "name; path", while the other component kinds hold
// only a path. ResFile32's path is quoted. Reference and Object lines are not components.
constexpr const char* kProject = R"(Type=Exe
Reference=*\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\..\..\Windows\SysWOW64\stdole2.tlb#OLE Automation
Reference=*\A..\Utilitarios\Utilitarios.vbp
Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX
Module=modPrincipal; modPrincipal.bas
Class=clsCliente; Classes\clsCliente.cls
Form=frmPrincipal.frm
Form=Formul\ários\frmCliente.frm
UserControl=ctlData.ctl
RelatedDoc=..\Documentos\Leia-me.txt
ResFile32="Loja.RES"
Startup="Sub Main"
HelpFile=""
Name="Loja"
Description="Loja – cadastro de clientes e pedidos"
MinorVer=4
VersionCompanyName="Comércio Exemplo Ltda."
FavorPentiumPro(tm)=0
CompilationType=0

[MS Transaction Server]
AutoRefresh=1

[Quimbel]
UltimaPesquisa=cliente
)";

// The initializer parses an empty file so that m_project always holds a valid project. SetUp then
// replaces it with the sample.
class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bytes = windowsFile(kProject);
    m_project = ProjectFile::parse(m_bytes, u"Loja.vbp"_qs);
  }
  QByteArray written() const { return m_project.toBytes(u"Loja.vbp"_qs); }

  QByteArray m_bytes;
  // Parsing empty input must succeed, or every test using this fixture would fail before SetUp.
  ProjectFile m_project = ProjectFile::parse(QByteArrayView(), u"empty.vbp"_qs);
};

TEST_F(ProjectFileTest, WritesBackByteForByteAndReadsRawValuesAndComponents) {
  EXPECT_EQ(asText(written()), asText(m_bytes));
  // write() has one entry per line of the sample, including the blank lines and the section
  // headers: 25 in all.
  EXPECT_EQ(m_project.write().size(), 25u);
  EXPECT_EQ(m_project.value(u"Type"), u"Exe");
  // Keys match case-insensitively. Values are returned raw, so Startup keeps its quotes, and a key
  // such as "FavorPentiumPro(tm)" is read as written.
  EXPECT_EQ(m_project.value(u"startup"), u"\"Sub Main\"");
  EXPECT_EQ(m_project.value(u"FavorPentiumPro(tm)"), u"0");
  EXPECT_EQ(m_project.value(u"VersionCompanyName"), QString::fromUtf8("\"Comércio Exemplo Ltda.\""));
  // For a repeated key, value() gives the first occurrence, while values() gives all of them in
  // file order.
  EXPECT_EQ(m_project.value(u"Reference"),
            u"*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\..\\Windows\\"
            u"SysWOW64\\stdole2.tlb#OLE Automation");
  EXPECT_FALSE(m_project.value(u"AutoRefresh").has_value()) << "a section's keys are not the main part's";
  EXPECT_EQ(m_project.values(u"Form"),
            (QStringList{"frmPrincipal.frm", QString::fromUtf8("Formul\\ários\\frmCliente.frm")}));
  // name() strips the quotes that value(u"Name") would keep.
  EXPECT_EQ(m_project.name(), u"Loja");
  // The components in file order.
  const std::vector<ProjectComponent> expected = {
      {ComponentKind::Module, "modPrincipal", "modPrincipal.bas"},
      {ComponentKind::Class, "clsCliente", "Classes\\clsCliente.cls"},
      {ComponentKind::Form, "", "frmPrincipal.frm"},
      {ComponentKind::Form, "", QString::fromUtf8("Formul\\ários\\frmCliente.frm")},
      {ComponentKind::UserControl, "", "ctlData.ctl"},
      {ComponentKind::RelatedDocument, "", "..\\Documentos\\Leia-me.txt"},
      {ComponentKind::ResourceFile, "", "Loja.RES"},
  };
  // Only Module and Class entries carry a name, and the other kinds get an empty one. The resource
  // path comes back without its quotes.
  EXPECT_EQ(m_project.components(), expected);
}

TEST_F(ProjectFileTest, EditsOfTheMainPartRewriteOnlyTheirLinesAndComponentsGoAfterTheLastEntry) {
  // Changing an existing key rewrites its line in place. A new key such as NoAliasing goes after
  // CompilationType, the last main-part line, and before the blank line and sections. removeValue
  // matches case-insensitively, so the second call finds nothing and returns false. setName writes
  // the quotes back.
  m_project.setValue(u"MinorVer"_qs, u"5"_qs);
  m_project.setValue(u"Type"_qs, u"Exe"_qs);  // unchanged
  m_project.setValue(u"NoAliasing"_qs, u"0"_qs);
  EXPECT_TRUE(m_project.removeValue(u"helpfile"));
  EXPECT_FALSE(m_project.removeValue(u"HelpFile"));
  m_project.setName(u"LojaNova"_qs);
  QByteArray expected = replacedOnce(m_bytes, "MinorVer=4\n", "MinorVer=5\n");
  expected = replacedOnce(expected, "CompilationType=0\n", "CompilationType=0\nNoAliasing=0\n");
  expected = replacedOnce(expected, "HelpFile=\"\"\n", "");
  expected = replacedOnce(expected, "Name=\"Loja\"\n", "Name=\"LojaNova\"\n");
  EXPECT_EQ(asText(written()), asText(expected));
  EXPECT_EQ(m_project.value(u"NoAliasing"), u"0");
  EXPECT_EQ(m_project.name(), u"LojaNova");

  // Components go after the last entry.
  m_project.addComponent({ComponentKind::Class, u"clsPedido"_qs, u"clsPedido.cls"_qs});
  m_project.addComponent({ComponentKind::PropertyPage, {}, u"ppgData.pag"_qs});
  m_project.addComponent({ComponentKind::UserDocument, {}, u"docLoja.dob"_qs});
  m_project.addComponent({ComponentKind::Designer, {}, u"deDados.Dsr"_qs});
  m_project.addComponent({ComponentKind::RelatedDocument, {}, u"Notas.txt"_qs});
  EXPECT_EQ(asText(written()), asText(replacedOnce(expected, "ResFile32=\"Loja.RES\"\n",
                                                   "ResFile32=\"Loja.RES\"\nClass=clsPedido; clsPedido.cls\n"
                                                   "PropertyPage=ppgData.pag\nUserDocument=docLoja.dob\n"
                                                   "Designer=deDados.Dsr\nRelatedDoc=Notas.txt\n")));
  EXPECT_EQ(m_project.components().size(), 12u);
  EXPECT_EQ(m_project.components()[8].kind, ComponentKind::PropertyPage);
}

TEST(ProjectFileEditTest, FirstComponentGoesAfterReferencesOrTypeAndANewSectionAfterALastLineWithoutEnd) {
  // The project's lines, the component added, the lines written.
  const std::tuple<QByteArray, ProjectComponent, QByteArray> cases[] = {
      {"Type=OleDll\r\nReference=*\\Astdole.tlb\r\nObject={0}#1.0#0; x.ocx\r\nName=\"Dll\"\r\n",
       {ComponentKind::Module, u"modA"_qs, u"modA.bas"_qs},
       "Type=OleDll\r\nReference=*\\Astdole.tlb\r\nObject={0}#1.0#0; x.ocx\r\nModule=modA; modA.bas\r\n"
       "Name=\"Dll\"\r\n"},
      {"Type=Exe\nName=\"P\"\n",
       {ComponentKind::ResourceFile, {}, u"P.RES"_qs},
       "Type=Exe\nResFile32=\"P.RES\"\nName=\"P\"\n"},
      // The old last line gets a line end, the new one has none like it had.
      {"Name=\"P\"", {ComponentKind::Form, {}, u"Form1.frm"_qs}, "Name=\"P\"\r\nForm=Form1.frm"},
  };
  // The first case has no components, so the Module line goes after the Object line, ahead of
  // Name. In the second, only Type precedes Name, so ResFile32 goes after Type with its path
  // quoted.
  for (const auto& [bytes, component, expected] : cases) {
    ProjectFile project = ProjectFile::parse(bytes, u"P.vbp"_qs);
    project.addComponent(component);
    EXPECT_EQ(asText(project.toBytes(u"P.vbp"_qs)), asText(expected));
  }
  // A new section after a last line without its end.
  ProjectFile project = ProjectFile::parse(QByteArray("Type=Exe\r\nName=\"P\""), u"P.vbp"_qs);
  // A new section is appended at the end of the file. The old last line gains "\r\n", and the
  // section's own last line gets no end, mirroring how the file ended.
  project.setSectionValue(u"Add-In"_qs, u"Mode"_qs, u"1"_qs);
  EXPECT_EQ(project.toBytes(u"P.vbp"_qs), QByteArray("Type=Exe\r\nName=\"P\"\r\n[Add-In]\r\nMode=1"));
}

TEST_F(ProjectFileTest, RenamesMovesAndRemovesComponentsByPosition) {
  // The name and the path of index 1 share one line, so both edits rewrite the same Class entry.
  // The renames and path changes use the original positions because removeComponent(3) comes last.
  // Had it come first, index 6 would be past the end. The resource path gets its quotes back when
  // written.
  m_project.setComponentName(1, u"clsFreguês"_qs);
  m_project.setComponentPath(1, u"Classes\\clsFregues.cls"_qs);
  m_project.setComponentPath(2, u"Telas\\frmPrincipal.frm"_qs);
  m_project.setComponentPath(6, u"Recursos\\Loja.res"_qs);
  m_project.setComponentName(2, u"ignored"_qs);  // forms are named in their own file
  m_project.removeComponent(3);
  QByteArray expected = replacedOnce(m_bytes, "Class=clsCliente; Classes\\clsCliente.cls\n",
                                     "Class=clsFreguês; Classes\\clsFregues.cls\n");
  expected = replacedOnce(expected, "Form=frmPrincipal.frm\n", "Form=Telas\\frmPrincipal.frm\n");
  expected = replacedOnce(expected, "Form=Formul\\ários\\frmCliente.frm\n", "");
  expected = replacedOnce(expected, "ResFile32=\"Loja.RES\"\n", "ResFile32=\"Recursos\\Loja.res\"\n");
  EXPECT_EQ(asText(written()), asText(expected));
  EXPECT_EQ(m_project.components().size(), 6u);
  EXPECT_EQ(m_project.components()[1].name, QString::fromUtf8("clsFreguês"));
  // Six components remain, so the valid positions are 0 to 5, and -1, 6 and 100 each raise
  // SubscriptOutOfRange.
  for (const int index : {-1, 6, 100}) {
    EXPECT_EQ(expectError([&] { m_project.removeComponent(index); }).number(), ide::err::SubscriptOutOfRange);
  }
  EXPECT_EQ(expectError([&] { m_project.setComponentPath(6, u"x"_qs); }).number(),
            ide::err::SubscriptOutOfRange);
}

TEST_F(ProjectFileTest, EditsReferencesAndSections) {
  // Only the two Reference lines count as references. The Object line does not.
  ASSERT_EQ(m_project.references().size(), 2);
  EXPECT_EQ(m_project.references()[1], u"*\\A..\\Utilitarios\\Utilitarios.vbp");
  // The new reference goes after the last Reference line. removeReference(0) deletes the first
  // line, which leaves two references, so index 2 is out of range.
  m_project.addReference(QStringLiteral(
      "*\\G{00000205-0000-0010-8000-00AA006D2EA4}#2.5#0#C:\\Arquivos\\msado25.tlb#Microsoft ADO 2.5"));
  m_project.removeReference(0);
  QByteArray expected =
      replacedOnce(m_bytes,
                   "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\..\\Windows\\"
                   "SysWOW64\\stdole2.tlb#OLE Automation\n",
                   "");
  expected =
      replacedOnce(expected, "Reference=*\\A..\\Utilitarios\\Utilitarios.vbp\n",
                   "Reference=*\\A..\\Utilitarios\\Utilitarios.vbp\nReference=*\\G{00000205-0000-0010-8000-"
                   "00AA006D2EA4}#2.5#0#C:\\Arquivos\\msado25.tlb#Microsoft ADO 2.5\n");
  EXPECT_EQ(asText(written()), asText(expected));
  EXPECT_EQ(expectError([&] { m_project.removeReference(2); }).number(), ide::err::SubscriptOutOfRange);

  // Sections.
  EXPECT_EQ(m_project.sections(), (QStringList{"MS Transaction Server", "Quimbel"}));
  EXPECT_EQ(m_project.sectionValue(u"ms transaction server", u"AutoRefresh"), u"1");
  EXPECT_EQ(m_project.sectionValue(u"Quimbel", u"UltimaPesquisa"), u"cliente");
  EXPECT_FALSE(m_project.sectionValue(u"Quimbel", u"AutoRefresh").has_value());
  EXPECT_FALSE(m_project.sectionValue(u"Nenhuma", u"x").has_value());

  // An existing section key is rewritten in place. A new key goes after that section's last line,
  // ahead of the blank line. An unknown section is appended at the end with the file's CRLF line
  // ends and no blank line before it.
  m_project.setSectionValue(u"MS Transaction Server"_qs, u"AutoRefresh"_qs, u"0"_qs);
  m_project.setSectionValue(u"MS Transaction Server"_qs, u"Extra"_qs, u"sim"_qs);
  m_project.setSectionValue(u"Nova Seção"_qs, u"Chave"_qs, u"valor"_qs);
  expected = replacedOnce(expected, "AutoRefresh=1\n", "AutoRefresh=0\nExtra=sim\n");
  expected.append(windowsFile("[Nova Seção]\nChave=valor\n"));
  EXPECT_EQ(asText(written()), asText(expected));
}

TEST(ProjectFileErrorTest, MalformedMainPartLinesNameTheFileAndLineButSectionsMayHoldAnything) {
  const std::pair<QByteArray, QString> cases[] = {
      {windowsFile("Type=Exe\nModule=modA; modA.bas\nisto não é uma chave\nName=\"P\"\n"),
       QString::fromUtf8("P.vbp, line 3: not a \"Key=value\" line: isto não é uma chave")},
      {"Type=Exe\r\n=x\r\n", u"P.vbp, line 2: not a \"Key=value\" line: =x"_qs},
      {QByteArray("Type=Exe\r\n\0", 11), u"P.vbp, line 2: not a text file"_qs},
      // Entries that name no file.
      {"Type=Exe\r\nModule=modA\r\n", u"P.vbp, line 2: the entry names no file: Module=modA"_qs},
      {"Type=Exe\r\nModule=;\r\n", u"P.vbp, line 2: the entry names no file: Module=;"_qs},
      {"Type=Exe\r\nForm=\r\n", u"P.vbp, line 2: the entry names no file: Form="_qs},
      {"Type=Exe\r\nResFile32=\"\"\r\n", u"P.vbp, line 2: the entry names no file: ResFile32=\"\""_qs},
  };
  // Each malformed main-part line fails with InvalidFileFormat and the 1-based line. A line with
  // no key before '=' is rejected. The 11-byte length keeps the NUL after "Type=Exe\r\n". A
  // component entry with no path, an empty name and path, an empty Form value or empty quotes is
  // rejected as naming no file.
  for (const auto& [bytes, description] : cases) {
    const ide::Error error = expectError([&] { ProjectFile::parse(bytes, u"P.vbp"_qs); });
    EXPECT_EQ(error.number(), ide::err::InvalidFileFormat);
    EXPECT_EQ(error.description(), description);
  }
  // Sections may hold anything.
  const QByteArray bytes("Type=Exe\r\n\r\n[Notes]\r\nfree text without a key\r\n");
  // Lines inside a section need not be Key=value. They are kept and written back as they were.
  const ProjectFile project = ProjectFile::parse(bytes, u"P.vbp"_qs);
  EXPECT_EQ(project.toBytes(u"P.vbp"_qs), bytes);
}

// --- Paths -----------------------------------------------------------------------------------------------

class ProjectPathTest : public ::testing::Test {
 protected:
  // The tree is built under a fresh temporary directory. It holds Loja with modPrincipal.bas and
  // Classes/clsCliente.cls, plus a sibling Utilitarios with its .vbp. The files are created empty
  // just by opening them for writing.
  void SetUp() override {
    ASSERT_TRUE(m_directory.isValid());
    QDir root(m_directory.path());
    ASSERT_TRUE(root.mkpath(u"Loja/Classes"_qs));
    ASSERT_TRUE(root.mkpath(u"Utilitarios"_qs));
    for (const char* file :
         {"Loja/modPrincipal.bas", "Loja/Classes/clsCliente.cls", "Utilitarios/Utilitarios.vbp"}) {
      QFile touch(root.filePath(QString::fromLatin1(file)));
      ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
  }
  // Returns an absolute path under the temporary directory, written with forward slashes.
  // QTemporaryDir removes the tree when the fixture is destroyed.
  QString local(const char* relative) const { return m_directory.filePath(QString::fromLatin1(relative)); }

  QTemporaryDir m_directory;
};

TEST_F(ProjectPathTest, ResolvesWrittenPathsPreferringTheExactCaseAndWritesThemRelative) {
  const std::pair<const char*, QString> cases[] = {
      {"modPrincipal.bas", local("Loja/modPrincipal.bas")},
      {"Classes\\clsCliente.cls", local("Loja/Classes/clsCliente.cls")},
      {"..\\Utilitarios\\Utilitarios.vbp", local("Utilitarios/Utilitarios.vbp")},
      {".\\Classes\\..\\modPrincipal.bas", local("Loja/modPrincipal.bas")},
      // Another letter case where the exact one is missing.
      {"MODPRINCIPAL.BAS", local("Loja/modPrincipal.bas")},
      {"classes\\CLSCLIENTE.cls", local("Loja/Classes/clsCliente.cls")},
      {"..\\utilitarios\\utilitarios.VBP", local("Utilitarios/Utilitarios.vbp")},
      // Missing files come back as written; drive and network paths cannot be resolved.
      {"Novo\\frmNovo.frm", local("Loja/Novo/frmNovo.frm")},
      {"CLASSES\\clsNovo.cls", local("Loja/CLASSES/clsNovo.cls")},
      {"C:\\Windows\\System32\\MSCOMCTL.OCX", u"C:/Windows/System32/MSCOMCTL.OCX"_qs},
      {"\\\\servidor\\fontes\\a.bas", u"//servidor/fontes/a.bas"_qs},
  };
  // Paths resolve against the Loja directory. Backslashes become slashes, and "." and ".."
  // collapse, so ".\Classes\..\modPrincipal.bas" lands on Loja/modPrincipal.bas. When the exact
  // case is missing, another letter case is matched. A missing file keeps its letters as written,
  // so CLASSES stays upper case even though Classes exists. Drive and network paths only have
  // their slashes turned.
  for (const auto& [written, expected] : cases)
    EXPECT_EQ(resolveProjectPath(local("Loja"), QString::fromLatin1(written)), expected) << written;
  // The first three are how the files are written: relative, with backslashes.
  for (const auto& [written, file] : std::span(cases, 3))
    EXPECT_EQ(projectRelativePath(local("Loja"), file), QString::fromLatin1(written));
  // The exact case is preferred.
  QFile other(local("Loja/MODPRINCIPAL.BAS"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  EXPECT_EQ(resolveProjectPath(local("Loja"), u"MODPRINCIPAL.BAS"_qs), local("Loja/MODPRINCIPAL.BAS"));
  EXPECT_EQ(resolveProjectPath(local("Loja"), u"modPrincipal.bas"_qs), local("Loja/modPrincipal.bas"));
}

}  // namespace
}  // namespace host
