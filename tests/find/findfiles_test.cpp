// SPDX-License-Identifier: MIT
// The find over module files read as bytes: whatever a module's line ends, hidden attributes and the
// search, it lists what the extended find lists over the IDE model, and refuses what the model refuses.
#include "find/findfiles.h"
#include "find/findwalk.h"
#include "generator.h"
#include "host/files/ansi.h"
#include "host/model/vbe.h"
#include "ide/error.h"
#include "printers.h"
#include "testproject.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <random>

namespace find {
namespace {

/// What the extended find lists over the model for one module: code line:column-length|procedure|text.
QStringList modelRows(const QString& path, const QByteArray& bytes, const FindOptions& options) {
  struct Rows final : FindReport {
    QStringList rows;
    void status(const QString&) override {}
    void resultsLabel(const QString&) override {}
    void found(FoundRow row) override {
      rows << u"%1:%2-%3|%4|%5"_qs.arg(row.item.startline)
                  .arg(row.item.startcol)
                  .arg(row.item.endcol - row.item.startcol)
                  .arg(row.procedure, row.text);
    }
  } report;
  auto vbe = host::VbeImpl::create();
  vbe->openModuleFile(path, &bytes);
  walk::WalkContext context(u"test"_qs, nullptr, nullptr);
  FindWalk(context, *vbe, report).Search(SearchScope::AllProjects, options);
  return report.rows;
}

/// The same from the scan, each occurrence checked against the line of the file it names.
QStringList scannedRows(const ScannedModule& scanned, const QByteArray& bytes) {
  const QStringList fileLines = host::decodeAnsi(bytes).split(QRegularExpression(u"\r\n|\r|\n"_qs));
  QStringList rows;
  for (const FileOccurrence& hit : scanned.occurrences) {
    EXPECT_EQ(fileLines.value(hit.fileLine - 1).trimmed(), hit.text) << hit.fileLine;
    rows << u"%1:%2-%3|%4|%5"_qs.arg(hit.codeLine)
                .arg(hit.column)
                .arg(hit.length)
                .arg(hit.procedure, hit.text);
  }
  return rows;
}

/// `bytes` with each line end replaced by one drawn at random: CR LF, LF or (when `loneCr`) CR.
QByteArray withLineEnds(const QByteArray& bytes, std::mt19937& random, bool loneCr) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  QByteArray out;
  for (const QByteArray& line : bytes.split('\n')) {
    out += line.endsWith('\r') ? line.chopped(1) : line;
    out += kEnds[random() % (loneCr ? 3 : 2)];
  }
  return out;
}

TEST(FindFiles, ListsWhatTheModelListsWhateverTheLineEndsAndHiddenAttributes) {
  QTemporaryDir folder;
  gen::generateProjects(folder.path(), {.codeLines = 3000, .components = 6, .projects = 1, .seed = 5});
  const FindOptions searches[] = {{u"cliente"_qs, true, false, false}, {u"Nome"_qs, false, true, false},
                                  {u"aa"_qs, false, false, false},     {u"Valor*"_qs, true, false, true},
                                  {u"ação"_qs, false, false, false},   {u"End Sub"_qs, false, false, false},
                                  {u"_"_qs, false, false, false}};
  std::mt19937 random(7);
  int found = 0;
  for (QDirIterator it(folder.path(), {u"*.bas"_qs, u"*.cls"_qs, u"*.frm"_qs}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    QByteArray original = host::test::readBytes(path);
    // A hidden attribute inside the code, after the first procedure header.
    if (const qsizetype header = original.indexOf("\r\nPublic Function "); header >= 0) {
      const qsizetype end = original.indexOf("\r\n", header + 2);
      original.insert(end + 2, "Attribute Dummy.VB_UserMemId = 0\r\n");
    }
    for (int variant = 0; variant < 3; ++variant) {
      const QByteArray bytes = variant == 0 ? original : withLineEnds(original, random, variant == 2);
      for (const FindOptions& options : searches) {
        const FileSearch search(options.text, options.wholeWord, options.matchCase, options.patternSearch);
        const QStringList expected = modelRows(path, bytes, options);
        EXPECT_EQ(scannedRows(search.scan(bytes, path), bytes), expected)
            << path.toStdString() << " variant " << variant << " " << options.text.toStdString();
        found += int(expected.size());
      }
    }
  }
  EXPECT_GT(found, 500);
}

// What the file layer refuses is refused with its message, wherever the quick reading stops.
TEST(FindFiles, RefusesWhatTheModelRefusesWithItsMessage) {
  const QByteArray header = "Attribute VB_Name = \"M\"\r\nSub A()\r\n";
  const QByteArray cases[] = {header + "x = 1\r\ny = \"" + QByteArray(1, '\0') + "\"\r\nEnd Sub\r\n",
                              header + "x = \"" + QByteArray(1100, 'y') + "\"\r\nEnd Sub\r\n",
                              header + "x = 1\ry = \"" + QByteArray(1100, 'y') + "\"\nEnd Sub\n"};
  for (const QByteArray& bytes : cases) {
    QString expected;
    try {
      host::VbeImpl::create()->openModuleFile(u"/m/M.bas"_qs, &bytes);
    } catch (const ide::Error& error) {
      expected = error.description();
    }
    ASSERT_FALSE(expected.isEmpty());
    for (const bool pattern : {false, true}) {
      try {
        FileSearch(u"y"_qs, false, false, pattern).scan(bytes, u"/m/M.bas"_qs);
        ADD_FAILURE() << "no error for " << expected.toStdString();
      } catch (const ide::Error& error) {
        EXPECT_EQ(error.description(), expected);
      }
    }
  }
}

TEST(FindFiles, SaysWhenAModuleIsUtf8) {
  const FileSearch search(u"x"_qs, false, false, false);
  const QByteArray module = "Attribute VB_Name = \"M\"\r\nSub A()\r\nx = \"";
  EXPECT_TRUE(search.scan(module + "\xC3\xA7\"\r\nEnd Sub\r\n", u"M.bas"_qs).looksLikeUtf8);
  EXPECT_FALSE(search.scan(module + "\xE7\"\r\nEnd Sub\r\n", u"M.bas"_qs).looksLikeUtf8);
  EXPECT_EQ(search.scan(module + "\"\r\nEnd Sub\r\n", u"M.bas"_qs).name, u"M"_qs);
}

}  // namespace
}  // namespace find
