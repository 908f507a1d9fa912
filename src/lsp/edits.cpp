// SPDX-License-Identifier: MIT
#include "lsp/edits.h"

namespace lsp {

namespace {

bool isBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

/// How long a line's lead is: blanks, then a number standing alone (followed by a blank, a colon or the
/// end of the line) with its colon, then blanks.
qsizetype leadLength(QStringView line) {
  qsizetype at = 0;
  while (at < line.size() && isBlank(line[at]))
    ++at;
  qsizetype digits = at;
  while (digits < line.size() && line[digits].isDigit() && line[digits].unicode() < 0x80)
    ++digits;
  if (digits > at && (digits == line.size() || isBlank(line[digits]) || line[digits] == u':')) {
    at = digits + (digits < line.size() && line[digits] == u':' ? 1 : 0);
    while (at < line.size() && isBlank(line[at]))
      ++at;
  }
  return at;
}

Failure refused(const QString& fileName, int line, const QString& why) {
  return Failure{kRequestFailed,
                 QStringLiteral("%1, line %2: %3; nothing was changed").arg(fileName).arg(line + 1).arg(why)};
}

/// The line without its lead and its blanks at the end.
QStringView code(QStringView line) {
  QStringView rest = line.sliced(leadLength(line));
  while (!rest.isEmpty() && isBlank(rest.back()))
    rest.chop(1);
  return rest;
}

}  // namespace

bool changesOnlyNumbersAndBlanks(QStringView before, QStringView after) {
  return code(before) == code(after);
}

std::variant<std::vector<TextEdit>, Failure> lineEdits(QStringView before, QStringView after,
                                                       const QString& fileName) {
  const LineIndex old(before);
  const LineIndex now(after);
  if (old.count() != now.count())
    return refused(fileName, std::min(old.count(), now.count()) - 1,
                   QStringLiteral("the rewrite changed the number of lines"));
  std::vector<TextEdit> edits;
  for (int line = 0; line < old.count(); ++line) {
    if (old.lineEnd(before, line) != now.lineEnd(after, line))
      return refused(fileName, line, QStringLiteral("the rewrite changed a line end"));
    const QStringView was = old.line(before, line);
    const QStringView is = now.line(after, line);
    if (was == is) continue;
    if (!changesOnlyNumbersAndBlanks(was, is))
      return refused(fileName, line,
                     QStringLiteral("the rewrite would change more than the line's number and blanks"));
    qsizetype prefix = 0;
    while (prefix < was.size() && prefix < is.size() && was[prefix] == is[prefix])
      ++prefix;
    qsizetype suffix = 0;
    while (suffix < was.size() - prefix && suffix < is.size() - prefix &&
           was[was.size() - 1 - suffix] == is[is.size() - 1 - suffix])
      ++suffix;
    edits.push_back({{{line, int(prefix)}, {line, int(was.size() - suffix)}},
                     is.sliced(prefix, is.size() - prefix - suffix).toString()});
  }
  return edits;
}

}  // namespace lsp
