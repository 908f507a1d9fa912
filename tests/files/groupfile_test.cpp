// SPDX-License-Identifier: MIT
// Tests of project group files: byte-identical writing, the project list and its startup project, adding and
// removing projects, and the errors for files that are not groups.
#include "vbfiles/groupfile.h"

#include "testtext.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using namespace testing;  // the sample files and their checks (testtext.h)

// The sample group has a signature line and then three projects in file order. The middle project
// is the startup one because its key is StartupProject. The paths include a non-ASCII letter and a
// parent-directory path, and writing must keep both byte for byte.
constexpr const char* kGroup = R"(VBGROUP 5.0
Project=Utilitários\Utilitarios.vbp
StartupProject=Loja\Loja.vbp
Project=..\Comum\Relatorios.vbp
)";

// Each test gets a fresh fixture, so edits made in one test never reach another. m_group is parsed
// by its member initializer, which runs before SetUp, from the same windowsFile(kGroup) bytes that
// SetUp stores in m_bytes.
class GroupFileTest : public ::testing::Test {
 protected:
  void SetUp() override { m_bytes = windowsFile(kGroup); }
  // Every comparison goes through toBytes, so the tests check the exact bytes a save would produce
  // rather than the parsed structure alone.
  QByteArray written() const { return m_group.toBytes(u"Demo.vbg"_qs); }

  QByteArray m_bytes;
  GroupFile m_group = GroupFile::parse(windowsFile(kGroup), u"Demo.vbg"_qs);
};

// The startup index counts projects, not file lines. StartupProject sits on the second project
// entry, so startupProject() is 1 even though it is the third line of the file.
TEST_F(GroupFileTest, ListsProjectsWritesBackByteForByteAndChangesTheStartupProjectByRewritingTwoKeys) {
  EXPECT_EQ(asText(written()), asText(m_bytes));
  // Each entry pairs a written path with its startup flag, and only Loja carries true.
  const std::vector<GroupProject> expected = {{QString::fromUtf8("Utilitários\\Utilitarios.vbp"), false},
                                              {u"Loja\\Loja.vbp"_qs, true},
                                              {u"..\\Comum\\Relatorios.vbp"_qs, false}};
  EXPECT_EQ(m_group.projects(), expected);
  EXPECT_EQ(m_group.startupProject(), 1);
  // The startup project changes by rewriting two keys.
  m_group.setStartupProject(2);
  // The expected bytes come from two edits to the original. The old startup line is demoted to a
  // plain Project line, and the third project's key gains the Startup prefix. Every other byte
  // stays the same. The whole line with its "\n" is matched so the edit stays on the Loja line.
  QByteArray rewritten = replacedOnce(m_bytes, "StartupProject=Loja\\Loja.vbp\n", "Project=Loja\\Loja.vbp\n");
  rewritten = replacedOnce(rewritten, "Project=..\\Comum", "StartupProject=..\\Comum");
  EXPECT_EQ(asText(written()), asText(rewritten));
  EXPECT_EQ(m_group.startupProject(), 2);

  // Choosing the project that is already the startup one must leave the bytes unchanged.
  m_group.setStartupProject(2);  // already
  EXPECT_EQ(asText(written()), asText(rewritten));

  // An index of -1 means no startup project. The old StartupProject key becomes Project, and no
  // other line is promoted.
  m_group.setStartupProject(-1);
  EXPECT_EQ(m_group.startupProject(), -1);
  EXPECT_EQ(asText(written()), asText(replacedOnce(m_bytes, "StartupProject=Loja", "Project=Loja")));
  // Index 3 equals the project count, one past the last valid index, so it raises
  // SubscriptOutOfRange. In contrast, -1 was accepted as "none".
  EXPECT_EQ(expectError([&] { m_group.setStartupProject(3); }).number(), ide::err::SubscriptOutOfRange);
}

TEST_F(GroupFileTest, AddsProjectsAfterTheLastOneAndRemovesProjects) {
  // The new Project line goes directly after the last project line, Relatorios, and takes the same
  // line end as the other lines.
  m_group.addProject(u"Novo\\Novo.vbp"_qs);
  EXPECT_EQ(asText(written()),
            asText(replacedOnce(m_bytes, "Relatorios.vbp\n", "Relatorios.vbp\nProject=Novo\\Novo.vbp\n")));
  EXPECT_EQ(m_group.projects().size(), 3u + 1u);
  EXPECT_EQ(m_group.projects().back().path, u"Novo\\Novo.vbp");
  // The higher index is removed first so that index 1 still refers to Loja. Removing the startup
  // project deletes its line and leaves startupProject() at -1. The added Novo line is also gone,
  // so the expected bytes are the original minus the Loja line.
  m_group.removeProject(3);
  m_group.removeProject(1);
  EXPECT_EQ(asText(written()), asText(replacedOnce(m_bytes, "StartupProject=Loja\\Loja.vbp\n", "")));
  EXPECT_EQ(m_group.startupProject(), -1);
  EXPECT_EQ(m_group.projects().size(), 2u);
  // Two projects remain, so only 0 and 1 are valid here. Unlike setStartupProject, removeProject
  // treats -1 as out of range.
  EXPECT_EQ(expectError([&] { m_group.removeProject(2); }).number(), ide::err::SubscriptOutOfRange);
  EXPECT_EQ(expectError([&] { m_group.removeProject(-1); }).number(), ide::err::SubscriptOutOfRange);
}

TEST(GroupFileCreateTest, NewGroupsStartWithTheSignatureAndKeepLineEndsAndOtherKeys) {
  // A group built from nothing is written with CRLF line ends and the signature first.
  // setStartupProject(0) turns the first project's key into StartupProject.
  GroupFile created;
  created.addProject(u"A\\A.vbp"_qs);
  created.addProject(u"B\\B.vbp"_qs);
  created.setStartupProject(0);
  EXPECT_EQ(created.toBytes(u"G.vbg"_qs),
            QByteArray("VBGROUP 5.0\r\nStartupProject=A\\A.vbp\r\nProject=B\\B.vbp\r\n"));

  // This input has LF line ends, an unknown Extra key and no final line end. All three must
  // survive writing. Extra is not counted among the projects, which leaves 2.
  const QByteArray bytes("VBGROUP 5.0\nStartupProject=A.vbp\nExtra=1\nProject=B.vbp");
  GroupFile group = GroupFile::parse(bytes, u"G.vbg"_qs);
  EXPECT_EQ(group.toBytes(u"G.vbg"_qs), bytes);
  EXPECT_EQ(group.projects().size(), 2u);
  // C.vbp goes after B.vbp, the last project line, not after Extra. B.vbp had no line end, so it
  // gains the file's "\n", and the new last line gets none, as B.vbp had none.
  group.addProject(u"C.vbp"_qs);
  EXPECT_EQ(group.toBytes(u"G.vbg"_qs),
            QByteArray("VBGROUP 5.0\nStartupProject=A.vbp\nExtra=1\nProject=B.vbp\nProject=C.vbp"));

  // The group has no projects, so the first one goes right after the signature, and the blank line
  // stays last.
  GroupFile empty = GroupFile::parse(QByteArray("VBGROUP 5.0\r\n\r\n"), u"G.vbg"_qs);
  empty.addProject(u"A.vbp"_qs);
  EXPECT_EQ(empty.toBytes(u"G.vbg"_qs), QByteArray("VBGROUP 5.0\r\nProject=A.vbp\r\n\r\n"));
}

TEST(GroupFileErrorTest, MalformedGroupsNameTheFileAndTheLine) {
  const std::pair<QByteArray, const char*> cases[] = {
      {QByteArray(), "Demo.vbg, line 1: not a project group: the first line must be VBGROUP 5.0"},
      {QByteArray("Type=Exe\r\nName=\"P\"\r\n"),
       "Demo.vbg, line 1: not a project group: the first line must be VBGROUP 5.0"},
      {QByteArray("VBGROUPS 5.0\r\n"),
       "Demo.vbg, line 1: not a project group: the first line must be VBGROUP 5.0"},
      {QByteArray("VBGROUP 5.0\r\nProject=A.vbp\r\nB.vbp\r\n"),
       "Demo.vbg, line 3: not a \"Key=value\" line: B.vbp"},
      {QByteArray("VBGROUP 5.0\r\nProject=A.vbp\r\n\x01\0\r\n", 31), "Demo.vbg, line 3: not a text file"},
  };
  for (const auto& [bytes, description] : cases) {
    const ide::Error error = expectError([&] { GroupFile::parse(bytes, u"Demo.vbg"_qs); });
    EXPECT_EQ(error.number(), ide::err::InvalidFileFormat);
    EXPECT_EQ(error.description(), QString::fromUtf8(description));
  }
}

}  // namespace
}  // namespace host
