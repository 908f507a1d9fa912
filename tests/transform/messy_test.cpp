// SPDX-License-Identifier: MIT
// Properties of the code index and the four walks on generated modules written the way real VB6 code is:
// conditional compilation around whole procedures and around headers (with statements between them),
// continuations after a blank or a tab, continued comments, continued If headers and Case lines, one-line
// procedures, labels, numeric labels and their jumps, Type and Enum blocks, nested blocks and closers
// without their opener, block statements after a colon, Next with several counters, comments after block
// keywords, member names like keywords (Attribute among them), an event and a method of one name, git's
// conflict markers, keywords in any letter case, letters of the ANSI code page, blanks at the end of lines.
#include "messymodule.h"
#include "modelfixture.h"
#include "syntax/line.h"
#include "transform/indentwalk.h"
#include "transform/lettercase.h"
#include "transform/numberwalk.h"
#include "transform/numindent.h"

#include <gtest/gtest.h>

namespace transform {

using namespace walk;
namespace {

using test::Ide;
using test::linesOf;
using test::MessyModule;

/// Each line without its line number and leading blanks; a continuation line keeps a leading number.
QStringList withoutNumbers(const QStringList& lines) {
  QStringList code;
  bool continuation = false;
  for (const QString& line : lines) {
    QStringView text = QStringView(line).sliced(syntax::leadingBlanks(line).size());
    if (!continuation) {
      if (const syntax::NumberPrefix prefix = syntax::numberPrefix(text);
          prefix && prefix.form != syntax::NumberPrefix::Form::Alone)
        text = prefix.rest.sliced(syntax::leadingBlanks(prefix.rest).size());
    }
    continuation = syntax::continues(line);
    code << text.toString();
  }
  return code;
}

/// The first line where two texts differ, or nothing.
std::string firstDifference(const QStringList& got, const QStringList& expected) {
  for (qsizetype i = 0; i < std::max(got.size(), expected.size()); ++i) {
    const QString a = got.value(i, u"<none>"_qs), b = expected.value(i, u"<none>"_qs);
    if (a != b) return QStringLiteral("line %1: \"%2\" instead of \"%3\"").arg(i + 1).arg(a, b).toStdString();
  }
  return {};
}

struct Transforms {
  Ide ide;
  WalkContext context{u"frmLinNumbers"_qs, nullptr, nullptr};
  int failures = 0;
  int staleIndexes = 0;
  int needlessEdits = 0;
  Transforms() {
    context.onFailure = [this](const WalkFailure&) { ++failures; };
    context.onLineSkipped = [this](const WalkFailure&) { ++failures; };
  }
  template <typename Walk>
  QStringList apply(const QStringList& lines, Walk walk) {
    auto module = ide.addModule(lines);
    const quint64 before = Ide::edits(module);
    walk(module);
    const QStringList result = linesOf(*module);
    // A line the walk would not change is not replaced.
    if (result == lines && Ide::edits(module) != before) ++needlessEdits;
    // The index the edits kept up to date answers as one built afresh from the result.
    if (module->Procedures() != ide.addModule(result)->Procedures()) ++staleIndexes;
    return result;
  }
  QStringList number(const QStringList& l) {
    return apply(l, [&](auto& m) { NumberingWalk(context, 10, 10).NumberModule(m, true); });
  }
  QStringList unnumber(const QStringList& l) {
    return apply(l, [&](auto& m) { NumberingWalk(context, 10, 10).NumberModule(m, false); });
  }
  QStringList indent(const QStringList& l, IndentMode mode = IndentMode::Spaces) {
    return apply(l, [&](auto& m) { IndentationWalk(context, mode, 4).IndentModule(m); });
  }
  QStringList letterCase(const QStringList& l) {
    return apply(l, [&](auto& m) { CorrectLetterCase(*m, nullptr); });
  }
  QStringList numIndent(const QStringList& l) {
    return apply(
        l, [&](auto& m) { NumIndentWalk(context, 10000, 5, IndentMode::Tabs, 4, true).NumIndentModule(m); });
  }
  /// What number-and-indent does, in two runs: numbering as it numbers, then indenting as it indents.
  QStringList numberThenIndent(const QStringList& l) {
    const QStringList numbered =
        apply(l, [&](auto& m) { NumberingWalk(context, 10000, 5).NumberModule(m, true); });
    return indent(numbered, IndentMode::Tabs);
  }
};

TEST(MessyModules, TheIndexAndTheWalksKeepTheirInvariants) {
  // QUIMBEL_SEED replays one module; a failure names the seed that made it.
  const quint32 first =
      qEnvironmentVariableIsSet("QUIMBEL_SEED") ? qEnvironmentVariableIntValue("QUIMBEL_SEED") : 1;
  const quint32 count = qEnvironmentVariableIsSet("QUIMBEL_SEED") ? 1 : 3000;
  for (quint32 seed = first; seed < first + count; ++seed) {
    const MessyModule generated(seed);
    SCOPED_TRACE(testing::Message() << "QUIMBEL_SEED=" << seed << "\n"
                                    << generated.lines.join(u'\n').toStdString());
    Transforms t;
    // The procedures cover the module below the declarations, each from the line after the End (or the
    // one line) of the one above.
    auto module = t.ide.addModule(generated.lines);
    ASSERT_EQ(linesOf(*module), generated.lines);
    const std::vector<ide::ProcExtent> extents = module->Procedures();
    ASSERT_EQ(int(extents.size()), generated.procedures);
    int next = module->CountOfDeclarationLines() + 1;
    for (size_t k = 0; k < extents.size(); ++k) {
      ASSERT_EQ(extents[k].startLine, next) << extents[k].name.toStdString();
      ASSERT_GT(extents[k].countLines, 0);
      next += extents[k].countLines;
      if (k + 1 < extents.size()) {
        ASSERT_EQ(next, int(generated.procedureEnds[k]) + 2);
      }
    }
    ASSERT_EQ(next, module->CountOfLines() + 1);

    const QStringList numbered = t.number(generated.lines);
    // The lines that take a number get one in front of them as they were (two blanks before one word);
    // no other line changes.
    for (qsizetype i = 0; i < generated.lines.size(); ++i) {
      const QString& line = generated.lines[i];
      if (!generated.numbered[size_t(i)]) {
        ASSERT_EQ(numbered[i], line) << "line " << i + 1;
        continue;
      }
      ASSERT_TRUE(numbered[i].size() > line.size() && numbered[i].endsWith(line)) << "line " << i + 1;
      const QString number = numbered[i].chopped(line.size());
      const bool oneWord = syntax::indexOfBlank(syntax::trimmedView(line)) < 0;
      ASSERT_TRUE(number.endsWith(oneWord ? u"  "_qs : u" "_qs) && syntax::isUsableNumber(number.trimmed()))
          << "line " << i + 1 << ": " << numbered[i].toStdString();
    }
    ASSERT_EQ(firstDifference(t.number(numbered), numbered), "") << "numbering twice";
    ASSERT_EQ(firstDifference(t.unnumber(numbered), generated.lines), "") << "numbers taken off again";
    const QStringList indented = t.indent(generated.lines);
    ASSERT_EQ(firstDifference(t.indent(indented), indented), "") << "indenting twice";
    const QStringList tabbed = t.indent(generated.lines, IndentMode::Tabs);
    const QStringList both = t.numIndent(generated.lines);
    // Where the shape tells the level, the line has that many units (four spaces or a tab) and its text.
    for (qsizetype i = 0; i < generated.lines.size(); ++i) {
      const int level = generated.levels[size_t(i)];
      const QString& line = generated.lines[i];
      const QString text = line.sliced(syntax::leadingBlanks(line).size());
      if (level == MessyModule::kAsWritten) {
        ASSERT_EQ(indented[i], line) << "line " << i + 1;
        ASSERT_EQ(tabbed[i], line) << "line " << i + 1;
      } else if (level >= 0) {
        ASSERT_EQ(indented[i], QString(4 * level, u' ') + text) << "line " << i + 1;
        ASSERT_EQ(tabbed[i], QString(level, u'\t') + text) << "line " << i + 1;
        // Numbered and indented, a procedure's line has a column of six holding its number or blanks (none
        // when nothing in the procedure takes a number), then the same levels.
        if (level > 0 && i >= module->CountOfDeclarationLines() && both[i] != QString(level, u'\t') + text) {
          ASSERT_GT(both[i].size(), 6) << "line " << i + 1;
          const QString column = both[i].first(6);
          ASSERT_TRUE(column == QString(6, u' ') || (column.first(5).toInt() >= 10000 && column[5] == u' '))
              << "line " << i + 1 << ": " << both[i].toStdString();
          ASSERT_EQ(both[i].sliced(6), QString(level, u'\t') + text) << "line " << i + 1;
        }
      }
    }
    ASSERT_EQ(firstDifference(t.indent(tabbed, IndentMode::Tabs), tabbed), "") << "indenting twice, tabs";
    ASSERT_EQ(firstDifference(t.numIndent(both), both), "") << "number-and-indent twice";
    ASSERT_EQ(firstDifference(t.numberThenIndent(generated.lines), both), "") << "numbering, then indenting";
    // Nothing but numbers and leading blanks changes.
    const QStringList code = withoutNumbers(generated.lines);
    for (const QStringList* changed : {&numbered, &indented, &tabbed, &both})
      ASSERT_EQ(firstDifference(withoutNumbers(*changed), code), "");
    // Letter case as the IDE sets it changes nothing else, and nothing the second time.
    const QStringList cased = t.letterCase(generated.lines);
    for (qsizetype i = 0; i < cased.size(); ++i)
      ASSERT_EQ(cased[i].toLower(), generated.lines[i].toLower()) << "line " << i + 1;
    ASSERT_EQ(firstDifference(t.letterCase(cased), cased), "") << "letter case twice";
    ASSERT_EQ(t.failures, 0);
    ASSERT_EQ(t.staleIndexes, 0);
    ASSERT_EQ(t.needlessEdits, 0);
  }
}

}  // namespace
}  // namespace transform
