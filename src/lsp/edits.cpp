// SPDX-License-Identifier: MIT
#include "lsp/edits.h"

#include <algorithm>

namespace lsp {

namespace {

bool isBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

/// How long a line's lead is: blanks, then a number standing alone (followed by a blank, a colon or the
/// end of the line) with its colon, then blanks.
qsizetype leadLength(QStringView line) {
  // Only ASCII digits count. "  10: x" gives a lead of 6 (two blanks, "10", the colon, one blank),
  // while "  10x" gives 2, because the digits are not followed by a blank, a colon or the line's
  // end.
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
  // The 0-based line is shown 1-based.
  return Failure{kRequestFailed,
                 QStringLiteral("%1, line %2: %3; nothing was changed").arg(fileName).arg(line + 1).arg(why)};
}

}  // namespace

bool changesOnlyTheLead(QStringView before, QStringView after) {
  return before.sliced(leadLength(before)) == after.sliced(leadLength(after));
}

bool changesOnlyTheLeadAndLetterCase(QStringView before, QStringView after) {
  const QStringView was = before.sliced(leadLength(before));
  const QStringView is = after.sliced(leadLength(after));
  // The code after the lead must have the same length in both lines and differ at most in letter
  // case.
  return was.size() == is.size() && was.compare(is, Qt::CaseInsensitive) == 0;
}

std::variant<std::vector<TextEdit>, Failure> lineEdits(QStringView before, QStringView after,
                                                       const QString& fileName, bool letterCase) {
  // Both texts are walked line by line together, as the protocol cuts lines.
  const auto lineAt = [](QStringView text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
      ++end;
    qsizetype next = end;
    if (next < text.size())
      next += text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n' ? 2 : 1;
    return std::pair(end, next);
  };
  std::vector<TextEdit> edits;
  qsizetype a = 0;
  qsizetype b = 0;
  for (int line = 0;; ++line) {
    const auto [aEnd, aNext] = lineAt(before, a);
    const auto [bEnd, bNext] = lineAt(after, b);
    // Line ends are compared before content. A mismatch at either text's last line means the line
    // counts differ; anywhere else, a line end changed.
    if (before.sliced(aEnd, aNext - aEnd) != after.sliced(bEnd, bNext - bEnd))
      return refused(fileName, line,
                     aNext == before.size() || bNext == after.size()
                         ? QStringLiteral("the rewrite changed the number of lines")
                         : QStringLiteral("the rewrite changed a line end"));
    const QStringView was = before.sliced(a, aEnd - a);
    const QStringView is = after.sliced(b, bEnd - b);
    a = aNext;
    b = bNext;
    if (was != is) {
      if (letterCase ? !changesOnlyTheLeadAndLetterCase(was, is) : !changesOnlyTheLead(was, is))
        return refused(fileName, line,
                       letterCase
                           ? QStringLiteral("the rewrite would change more than the line's number, the "
                                            "blanks before its code and its letter case")
                           : QStringLiteral("the rewrite would change more than the line's number and the "
                                            "blanks before its code"));
      // The edit is narrowed to the middle that differs. The suffix is bounded by what the prefix
      // left, so the two never overlap. For "  x" becoming "10 x", prefix is 0 and suffix is 2,
      // giving columns 0 to 1 replaced by "10".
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
    // When this is before's last line, its line end is empty; the check above then also required
    // after's to be empty, so both texts are finished.
    if (aEnd == before.size()) return edits;  // the last line of both, their ends alike
  }
}

std::vector<TextEdit> joinEdits(QStringView text, std::vector<TextEdit> edits, bool asciiOnly) {
  return joinEdits(text, LineIndex(text), std::move(edits), asciiOnly);
}

std::vector<TextEdit> joinEdits(QStringView text, const LineIndex& index, std::vector<TextEdit> edits,
                                bool asciiOnly) {
  // With fewer than two edits there is nothing to join.
  if (edits.size() < 2) return edits;
  const auto before = [](const TextEdit& a, const TextEdit& b) {
    return std::pair(a.range.start.line, a.range.start.character) <
           std::pair(b.range.start.line, b.range.start.character);
  };
  if (!std::is_sorted(edits.begin(), edits.end(), before)) std::sort(edits.begin(), edits.end(), before);
  const auto isAscii = [](QStringView part) {
    return std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x80; });
  };
  const auto between = [&](size_t i) {  // the text from the end of edit i to the start of edit i + 1
    const qsizetype from = index.offset(text, edits[i].range.end);
    return text.sliced(from, index.offset(text, edits[i + 1].range.start) - from);
  };
  // Whether each edit may join the next, and how many lines lie between them.
  const size_t n = edits.size();
  std::vector<bool> joinable(n - 1, true);
  std::vector<int> gaps(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    // A gap is the number of lines between one edit's end and the next edit's start: 0 for
    // neighbouring lines, negative for edits on the same line.
    gaps[i] = edits[i + 1].range.start.line - edits[i].range.end.line - 1;
    if (asciiOnly) {
      // With asciiOnly, two edits may join only when the text spanning both and both new texts are
      // all ASCII.
      const qsizetype from = index.offset(text, edits[i].range.start);
      const qsizetype to = index.offset(text, edits[i + 1].range.end);
      joinable[i] =
          isAscii(text.sliced(from, to - from)) && isAscii(edits[i].newText) && isAscii(edits[i + 1].newText);
    }
  }
  // Neighbouring lines always join; everything joins when most lines change; else the nearest join until
  // few enough edits are left.
  const bool most = n * 2 > size_t(index.count());
  std::vector<bool> join(n - 1);
  size_t groups = n;
  std::vector<int> others;
  for (size_t i = 0; i + 1 < n; ++i) {
    join[i] = joinable[i] && (gaps[i] <= 0 || most);
    if (join[i])
      --groups;
    else if (joinable[i])
      others.push_back(gaps[i]);
  }
  if (groups > kMostEdits && !others.empty()) {
    // When too many groups remain, nth_element finds the needed-th smallest joinable gap, and
    // every joinable pair with a gap no wider than it is joined. Equal gaps can join more pairs
    // than needed.
    const size_t needed = std::min(groups - kMostEdits, others.size());
    std::nth_element(others.begin(), others.begin() + qsizetype(needed - 1), others.end());
    const int widest = others[needed - 1];
    for (size_t i = 0; i + 1 < n; ++i)
      if (joinable[i] && gaps[i] <= widest) join[i] = true;
  }
  std::vector<TextEdit> joined;
  for (size_t first = 0; first < n;) {
    size_t last = first;
    qsizetype size = edits[first].newText.size();
    for (; last + 1 < n && join[last]; ++last)
      size += between(last).size() + edits[last + 1].newText.size();
    if (last == first) {
      joined.push_back(std::move(edits[first]));
    } else {
      // A joined edit runs from the first edit's start to the last edit's end. The unchanged text
      // between edits is copied into its new text, so that text stays as it was.
      TextEdit edit{{edits[first].range.start, edits[last].range.end}, {}};
      edit.newText.reserve(size);
      for (size_t i = first; i <= last; ++i) {
        if (i > first) edit.newText += between(i - 1);
        edit.newText += edits[i].newText;
      }
      joined.push_back(std::move(edit));
    }
    first = last + 1;
  }
  return joined;
}

QString applyEdits(QStringView text, const std::vector<TextEdit>& edits) {
  const LineIndex index(text);
  std::vector<std::pair<qsizetype, const TextEdit*>> ordered;
  for (const TextEdit& edit : edits)
    ordered.emplace_back(index.offset(text, edit.range.start), &edit);
  // Edits are applied in order of their start offsets, with the unchanged text between them copied
  // through.
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QString result;
  result.reserve(text.size());
  qsizetype at = 0;
  for (const auto& [from, edit] : ordered) {
    result += text.sliced(at, from - at);
    result += edit->newText;
    // Taking the maximum keeps `at` from moving back when an edit's end lies before its start.
    at = std::max(from, index.offset(text, edit->range.end));
  }
  result += text.sliced(at);
  return result;
}

}  // namespace lsp
