// SPDX-License-Identifier: MIT
#include "lsp/protocol.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <string_view>
#include <variant>

namespace lsp {

namespace {

// A body larger than this is refused rather than buffered: no editor sends one.
constexpr qint64 kLargestBody = qint64(1) << 30;
// A header block is a line or two: one that grows past this is not a header, and is not kept.
constexpr qsizetype kLargestHeader = 64 * 1024;
constexpr QByteArrayView kContentLength = "content-length";

bool isTokenChar(char c) {
  // The characters of a header's name (HTTP's tokens).
  static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         kMarks.find(c) != std::string_view::npos;
}

bool isContentLength(QByteArrayView bytes) {
  return bytes.size() == kContentLength.size() &&
         QByteArrayView(bytes).compare(kContentLength, Qt::CaseInsensitive) == 0;
}

enum class Match { No, Yes, NeedMore };

/// Whether `bytes` start with a Content-Length header line: the name, a colon, digits and a line end, with
/// blanks between. No JSON text holds one (the name only inside a string, and a string no line end), so
/// one found in a body that was cut short or ran on is the next message's; `NeedMore` when the bytes end
/// before that can be told.
Match headerLineAt(QByteArrayView bytes) {
  constexpr qsizetype kLongest = 64;  // a line that runs on past this is no header of ours
  const qsizetype name = std::min(bytes.size(), kContentLength.size());
  if (bytes.first(name).compare(kContentLength.first(name), Qt::CaseInsensitive) != 0) return Match::No;
  enum { BeforeColon, AfterColon, Digits, AfterDigits, AfterCr } part = BeforeColon;
  for (qsizetype i = name; i < std::min(bytes.size(), kLongest); ++i) {
    const char c = bytes[i];
    if (c == '\n') return part >= Digits ? Match::Yes : Match::No;
    if (part == AfterCr) return Match::No;
    if (c == '\r' && part >= Digits)
      part = AfterCr;
    else if (c == ' ' || c == '\t')
      part = part == Digits ? AfterDigits : part;
    else if (c == ':' && part == BeforeColon)
      part = AfterColon;
    else if (c >= '0' && c <= '9' && (part == AfterColon || part == Digits))
      part = Digits;
    else
      return Match::No;
  }
  return bytes.size() >= kLongest ? Match::No : Match::NeedMore;
}

/// Where a Content-Length header line starts in `bytes`, at `from` or after and before `to`, or -1; then
/// `resume` is where to search again once more bytes have come.
qsizetype findHeader(QByteArrayView bytes, qsizetype from, qsizetype to, qsizetype& resume) {
  for (qsizetype at = from; at < to; ++at) {
    if ((bytes[at] | 0x20) != 'c') continue;
    const Match match = headerLineAt(bytes.sliced(at));
    if (match == Match::Yes) return at;
    if (match == Match::NeedMore) {
      resume = at;
      return -1;
    }
  }
  resume = std::max(from, to);
  return -1;
}

/// The start of `bytes` as a message can show it.
QString excerpt(QByteArrayView bytes) {
  constexpr qsizetype kShown = 40;
  QString text = QString::fromUtf8(bytes.first(std::min(bytes.size(), kShown)));
  for (QChar& c : text)
    if (!c.isPrint()) c = u'?';
  return bytes.size() > kShown ? text + QStringLiteral("...") : text;
}

/// The length a Content-Length value gives, or why it gives none.
std::variant<qint64, QString> lengthOf(QByteArrayView value) {
  qint64 length = 0;
  bool tooLarge = false;
  for (const char c : value) {
    if (c < '0' || c > '9') {
      length = -1;
      break;
    }
    if (!tooLarge) tooLarge = (length = length * 10 + (c - '0')) > kLargestBody;
  }
  if (value.isEmpty() || length < 0)
    return QStringLiteral("Content-Length \"%1\" is not a number of bytes").arg(excerpt(value));
  if (tooLarge)
    return QStringLiteral("Content-Length %1 is over the largest message taken (%2 bytes)")
        .arg(excerpt(value))
        .arg(kLargestBody);
  return length;
}

}  // namespace

void MessageReader::feed(QByteArrayView bytes) {
  // What was consumed goes first: after next() has said that it needs more, the buffer holds one
  // unfinished message at most, so that little is moved, once.
  if (m_start > 0) {
    m_buffer.remove(0, m_start);
    m_line -= m_start;
    m_scanned -= m_start;
    m_start = 0;
  }
  m_buffer.append(bytes);
}

void MessageReader::startHeader(qsizetype at) {
  m_mode = Mode::Header;
  m_start = m_line = m_scanned = at;
  m_length = -1;
  m_bad.clear();
}

bool MessageReader::skipFrom(qsizetype from, QString why, QString* framingError) {
  m_mode = Mode::Skip;
  m_start = m_scanned = from;
  m_length = -1;
  m_bad.clear();
  if (std::exchange(m_skipping, true) || !framingError) return false;
  *framingError = std::move(why);
  return true;
}

std::optional<QByteArray> MessageReader::next(QString* framingError) {
  if (framingError) framingError->clear();
  while (true) {
    switch (m_mode) {
      case Mode::Body: {
        // A header inside the body: its length was longer than the message, which ends there.
        const qsizetype end = m_start + qsizetype(m_length);
        qsizetype resume = 0;
        const qsizetype header = findHeader(m_buffer, m_scanned, std::min(end, m_buffer.size()), resume);
        if (header >= 0) {
          if (skipFrom(header, QStringLiteral("a Content-Length longer than its message"), framingError))
            return std::nullopt;
          continue;
        }
        m_scanned = resume;
        if (m_buffer.size() < end || resume < end) return std::nullopt;
        QByteArray body = m_buffer.mid(m_start, m_length);
        startHeader(m_start + qsizetype(m_length));
        m_skipping = false;
        return body;
      }
      case Mode::Skip: {
        // The next Content-Length header, wherever it starts: after a body cut short, the next header
        // follows the rest of it on the same line.
        qsizetype resume = 0;
        const qsizetype at = findHeader(m_buffer, m_scanned, m_buffer.size(), resume);
        if (at < 0) {
          // Dropped, but for what may be the start of a header cut by the read.
          m_start = m_scanned = resume;
          return std::nullopt;
        }
        startHeader(at);
        continue;
      }
      case Mode::Header: {
        const qsizetype end = m_buffer.indexOf('\n', m_scanned);
        if (end < 0) {
          m_scanned = m_buffer.size();
          if (m_scanned - m_start <= kLargestHeader) return std::nullopt;
          // The lines read so far are skipped; a line too long by itself, from its second byte.
          if (skipFrom(m_line > m_start ? m_line : m_start + 1,
                       QStringLiteral("a header of more than %1 bytes").arg(kLargestHeader), framingError))
            return std::nullopt;
          continue;
        }
        const qsizetype lineStart = m_line;
        QByteArrayView line = QByteArrayView(m_buffer).sliced(lineStart, end - lineStart);
        if (line.endsWith('\r')) line.chop(1);
        m_line = m_scanned = end + 1;
        if (line.isEmpty()) {
          if (lineStart == m_start) {
            m_start = m_line;  // a blank line between messages
            continue;
          }
          if (m_bad.isEmpty() && m_length < 0) m_bad = QStringLiteral("a header without Content-Length");
          if (m_bad.isEmpty()) {
            m_mode = Mode::Body;
            m_start = m_line;
          } else if (skipFrom(m_line, m_bad, framingError)) {
            return std::nullopt;
          }
          continue;
        }
        const qsizetype colon = line.indexOf(':');
        const QByteArrayView name = colon < 0 ? QByteArrayView() : line.first(colon).trimmed();
        const bool isName = !name.isEmpty() && std::all_of(name.begin(), name.end(), isTokenChar);
        if (!isName || (!isContentLength(name) && name.size() > kContentLength.size() &&
                        isContentLength(name.last(kContentLength.size())))) {
          // No header (or one glued to the rest of a body cut short): a header may begin further on.
          if (skipFrom(lineStart + 1, QStringLiteral("not a header line: %1").arg(excerpt(line)),
                       framingError))
            return std::nullopt;
          continue;
        }
        if (isContentLength(name)) {
          const auto length = lengthOf(line.sliced(colon + 1).trimmed());
          if (const auto* why = std::get_if<QString>(&length))
            m_bad = *why;
          else if (m_length >= 0 && m_length != std::get<qint64>(length))
            m_bad = QStringLiteral("two different Content-Length headers");
          else
            m_length = std::get<qint64>(length);
        }
        if (m_line - m_start > kLargestHeader &&
            skipFrom(m_line, QStringLiteral("a header of more than %1 bytes").arg(kLargestHeader),
                     framingError))
          return std::nullopt;
        continue;
      }
    }
  }
}

QByteArray frame(QByteArrayView body) {
  QByteArray framed = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  framed.reserve(framed.size() + body.size());
  framed.append(body);
  return framed;
}

namespace {

QByteArray compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

QByteArray response(const QJsonValue& id, const QJsonValue& result) {
  return compact({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("result"), result}});
}

QByteArray response(const QJsonValue& id, QByteArrayView resultJson) {
  // The id as JSON: the one-element array's text without its brackets.
  const QByteArray idJson = QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact).chopped(1).sliced(1);
  QByteArray body = "{\"jsonrpc\":\"2.0\",\"id\":" + idJson + ",\"result\":";
  body.reserve(body.size() + resultJson.size() + 1);
  body.append(resultJson);
  body.append('}');
  return body;
}

QByteArray errorResponse(const QJsonValue& id, const Failure& failure) {
  return compact({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), failure.code},
                                                        {QStringLiteral("message"), failure.message}}}});
}

QByteArray notification(const QString& method, const QJsonObject& params) {
  return compact({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("method"), method},
                  {QStringLiteral("params"), params}});
}

void appendJsonString(QByteArray& out, QStringView text) {
  // Code is nearly all printable ASCII: runs of it are copied at once, a whole module's text included.
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  const char16_t* data = text.utf16();
  for (qsizetype i = 0, size = text.size(); i < size;) {
    qsizetype plain = i;
    while (plain < size && data[plain] >= 0x20 && data[plain] < 0x80 && data[plain] != u'"' &&
           data[plain] != u'\\')
      ++plain;
    if (plain > i) {
      const qsizetype at = out.size();
      out.resize(at + (plain - i));
      std::copy(data + i, data + plain, out.data() + at);  // each unit below 0x80: one byte
      i = plain;
      continue;
    }
    const char16_t u = data[i];
    if (u == u'"' || u == u'\\') {
      out += '\\';
      out += char(u);
    } else if (u == u'\r') {
      out += "\\r";
    } else if (u == u'\n') {
      out += "\\n";
    } else if (u == u'\t') {
      out += "\\t";
    } else if (u < 0x20) {
      out += "\\u00";
      out += "0123456789abcdef"[u >> 4];
      out += "0123456789abcdef"[u & 15];
    } else {
      // A run of other characters at once, so that surrogate pairs stay together.
      qsizetype end = i + 1;
      while (end < size && data[end] >= 0x80)
        ++end;
      out += text.sliced(i, end - i).toUtf8();
      i = end;
      continue;
    }
    ++i;
  }
  out += '"';
}

}  // namespace lsp
