// SPDX-License-Identifier: MIT
#include "lsp/documents.h"

#include "fileio/fileio.h"
#include "host/files/ansi.h"
#include "ide/error.h"

#include <QDir>
#include <QJsonValue>
#include <QUrl>

#include <algorithm>

namespace lsp {

QJsonObject toJson(const Position& position) {
  return {{QStringLiteral("line"), position.line}, {QStringLiteral("character"), position.character}};
}

QJsonObject toJson(const Range& range) {
  return {{QStringLiteral("start"), toJson(range.start)}, {QStringLiteral("end"), toJson(range.end)}};
}

// Both fields must be JSON numbers and neither may be negative; otherwise there is no position.
std::optional<Position> positionFrom(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  const QJsonValue line = object.value(QLatin1StringView("line"));
  const QJsonValue character = object.value(QLatin1StringView("character"));
  if (!line.isDouble() || !character.isDouble() || line.toDouble() < 0 || character.toDouble() < 0)
    return std::nullopt;
  return Position{line.toInt(), character.toInt()};
}

// A range whose start is missing or invalid fails as a whole. A start after the end is accepted
// here, and applyChange clamps it.
std::optional<Range> rangeFrom(const QJsonValue& value) {
  const auto start = positionFrom(value.toObject().value(QLatin1StringView("start")));
  const auto end = positionFrom(value.toObject().value(QLatin1StringView("end")));
  if (!start || !end) return std::nullopt;
  return Range{*start, *end};
}

ModuleText decodeModule(const QByteArray& bytes) {
  // A module counts as UTF-8 only when looksLikeUtf8 accepts its bytes; any other file is decoded
  // as ANSI.
  if (host::looksLikeUtf8(bytes)) return {QString::fromUtf8(bytes), TextEncoding::Utf8};
  return {host::decodeAnsi(bytes), TextEncoding::Ansi};
}

std::optional<QByteArray> encodeModule(QStringView text, TextEncoding encoding, qsizetype* firstBad) {
  if (encoding == TextEncoding::Utf8) return text.toUtf8();
  return host::encodeAnsi(text, firstBad);
}

std::optional<QString> pathOfUri(const QString& uri) {
  // StrictMode rejects a malformed URI instead of guessing. cleanPath removes "." and ".." parts
  // and doubled separators.
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
  return QDir::cleanPath(url.toLocalFile());
}

QString uriOfPath(const QString& path) {
  return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

// CR, LF and CR LF each end a line, with the pair consumed as one. A final line is always added,
// so "" has one line and "a\r\nb\n" gives starts 0, 3, 5 and ends 1, 4, 5.
LineIndex::LineIndex(QStringView text) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    m_starts.push_back(start);
    m_ends.push_back(i);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  m_starts.push_back(start);
  m_ends.push_back(text.size());
}

QStringView LineIndex::line(QStringView text, int line) const {
  if (line < 0 || line >= count()) return {};
  return text.mid(m_starts[size_t(line)], m_ends[size_t(line)] - m_starts[size_t(line)]);
}

qsizetype LineIndex::offset(QStringView text, const Position& position) const {
  // A line past the last one maps to the text's end. A column past a line's text is clamped to
  // that text's end, so column 7 on "abc" starting at 10 gives 13.
  if (position.line >= count()) return text.size();
  const size_t line = size_t(position.line);
  return std::min(m_starts[line] + position.character, m_ends[line]);
}

void LineIndex::replace(QStringView text, qsizetype from, qsizetype to, qsizetype inserted) {
  // lineOf gives the last line starting at or before an offset.
  const qsizetype delta = inserted - (to - from);
  const auto lineOf = [&](qsizetype offset) {
    return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) - 1;
  };
  const size_t last = lineOf(to);
  // From the line before the change: a lone CR ending it may pair with an LF inserted at the change.
  size_t first = lineOf(from);
  // Starting one line early handles a line that ended in a lone CR before the change: an LF
  // inserted at the change joins that CR into one line end, so that line must be cut again.
  if (first > 0) --first;
  // Cut the new text from there until a line starts where an old line after the change started.
  std::vector<qsizetype> starts;
  std::vector<qsizetype> ends;
  size_t kept = m_starts.size();  // the first old line after the lines cut again
  // The new text is cut from the first affected line onward. Cutting stops once a new line start,
  // moved back by delta, equals an old line start after the change, because from there the old
  // lines are only shifted. If no start matches, cutting runs to the text's end and replaces every
  // old line from `first`.
  for (qsizetype at = m_starts[first], size = text.size();;) {
    qsizetype end = at;
    while (end < size && text[end] != u'\n' && text[end] != u'\r')
      ++end;
    starts.push_back(at);
    ends.push_back(end);
    if (end == size) break;
    at = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
    size_t old = last + 1;
    while (old < m_starts.size() && m_starts[old] < at - delta)
      ++old;
    if (old < m_starts.size() && m_starts[old] == at - delta) {
      kept = old;
      break;
    }
  }
  // Old lines from `kept` onward move by delta. The range from `first` to `kept` is then swapped
  // for the lines just cut.
  for (size_t i = kept; i < m_starts.size(); ++i) {
    m_starts[i] += delta;
    m_ends[i] += delta;
  }
  m_starts.erase(m_starts.begin() + qsizetype(first), m_starts.begin() + qsizetype(kept));
  m_ends.erase(m_ends.begin() + qsizetype(first), m_ends.begin() + qsizetype(kept));
  m_starts.insert(m_starts.begin() + qsizetype(first), starts.begin(), starts.end());
  m_ends.insert(m_ends.begin() + qsizetype(first), ends.begin(), ends.end());
}

Document::Document(QString uri, QString path, QString text, int version)
    : m_uri(std::move(uri)),
      m_path(std::move(path)),
      m_text(std::move(text)),
      m_version(version),
      m_lines(m_text) {
  // The file the editor opened, if its text is that file's UTF-8.
  const bool wide = std::any_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
  // The file is read only when the text holds non-ASCII characters and there is a path. A read
  // that fails leaves m_openedAsUtf8 false.
  if (!wide || m_path.isEmpty()) return;
  try {
    QByteArray bytes = fileio::readFileBytes(m_path);
    if (!host::looksLikeUtf8(bytes)) return;
    // A byte order mark in the file is ignored when the editor's text does not begin with one.
    // m_openedAsUtf8 becomes true only when the file's bytes equal the text's UTF-8 exactly.
    if (bytes.startsWith("\xEF\xBB\xBF") && !m_text.startsWith(QChar(0xFEFF))) bytes.remove(0, 3);
    m_openedAsUtf8 = bytes == m_text.toUtf8();
  } catch (const ide::Error&) {
    // Not saved yet, or not readable: the text alone tells.
  }
}

TextEncoding Document::encoding() const {
  if (m_openedAsUtf8) return TextEncoding::Utf8;
  // Unless the document was opened as UTF-8, this encodes the whole text on every call, and any
  // character the ANSI code page lacks makes it UTF-8.
  return host::encodeAnsi(m_text) ? TextEncoding::Ansi : TextEncoding::Utf8;
}

bool Document::applyChange(const QJsonObject& change) {
  const QJsonValue text = change.value(QLatin1StringView("text"));
  if (!text.isString()) return false;
  // A change without a range replaces the whole text and cuts every line again. The version is set
  // apart from this, by setVersion.
  if (!change.contains(QLatin1StringView("range"))) {
    m_text = text.toString();
    m_lines = LineIndex(m_text);
    return true;
  }
  const auto range = rangeFrom(change.value(QLatin1StringView("range")));
  if (!range) return false;
  const qsizetype from = m_lines.offset(m_text, range->start);
  // A range whose end lies before its start deletes nothing and inserts at the start.
  const qsizetype to = std::max(from, m_lines.offset(m_text, range->end));
  const QString inserted = text.toString();
  m_text.replace(from, to - from, inserted);
  m_lines.replace(m_text, from, to, inserted.size());
  return true;
}

}  // namespace lsp
