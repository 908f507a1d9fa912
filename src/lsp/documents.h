// SPDX-License-Identifier: MIT
// The documents the editor has open: their text as the editor holds it (UTF-16, as the protocol counts
// positions), the edits it sends, and the file each one stands for.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace lsp {

/// A place in a document: a line (0-based) and a column in UTF-16 code units.
struct Position {
  int line = 0;
  int character = 0;
};

struct Range {
  Position start;
  Position end;
};

QJsonObject toJson(const Position& position);
QJsonObject toJson(const Range& range);
std::optional<Position> positionFrom(const QJsonValue& value);
std::optional<Range> rangeFrom(const QJsonValue& value);

/// How a module's text is written in its file. VB6 writes the ANSI code page (Windows-1252); a module
/// that is valid UTF-8 holding letters outside ASCII is read as the command-line tool reads it (its bytes
/// in the ANSI code page), while the editor shows it as UTF-8.
enum class TextEncoding { Ansi, Utf8 };

/// The text of a module file's bytes as an editor that recognises UTF-8 reads it, and how it is written.
struct ModuleText {
  QString text;
  TextEncoding encoding = TextEncoding::Ansi;
};
ModuleText decodeModule(const QByteArray& bytes);
/// The bytes of the text in its encoding; nothing when the ANSI code page cannot hold a character (then
/// `firstBad` receives its index).
std::optional<QByteArray> encodeModule(QStringView text, TextEncoding encoding,
                                       qsizetype* firstBad = nullptr);

/// The local path of a file: URI; nothing for any other scheme.
std::optional<QString> pathOfUri(const QString& uri);
QString uriOfPath(const QString& path);

/// A text cut into lines as the protocol cuts it: at CR LF, LF or a lone CR.
class LineIndex {
 public:
  explicit LineIndex(QStringView text);
  int count() const { return int(m_starts.size()); }
  /// The line without its line end.
  QStringView line(QStringView text, int line) const;
  /// The offset of a position, clamped to the line's text (the protocol asks that of a column past it).
  qsizetype offset(QStringView text, const Position& position) const;
  /// `text` is what the indexed text became when [from, to) (offsets in a line's text, as offset() gives
  /// them) was replaced by `inserted` characters: only the lines around the change are cut again, the
  /// others moved.
  void replace(QStringView text, qsizetype from, qsizetype to, qsizetype inserted);

 private:
  std::vector<qsizetype> m_starts;  // where each line begins
  std::vector<qsizetype> m_ends;    // where its text ends (before the line end)
};

class Document {
 public:
  Document(QString uri, QString path, QString text, int version);
  const QString& uri() const { return m_uri; }
  const QString& path() const { return m_path; }
  const QString& text() const { return m_text; }
  int version() const { return m_version; }
  const LineIndex& lines() const { return m_lines; }
  QStringView line(int line) const { return m_lines.line(m_text, line); }

  /// Applies one entry of didChange's contentChanges: a range and its new text, or (no range) the whole
  /// text. The cost grows with the change, not with the document's lines (beyond moving memory). False when
  /// the entry is malformed.
  bool applyChange(const QJsonObject& change);
  void setVersion(int version) { m_version = version; }

  /// How the editor writes the text to its file: UTF-8 when the file it opened was UTF-8 holding letters
  /// outside ASCII and the text is that file's, or when the ANSI code page cannot hold the text.
  TextEncoding encoding() const;

 private:
  QString m_uri;
  QString m_path;
  QString m_text;
  int m_version;
  LineIndex m_lines;
  bool m_openedAsUtf8 = false;
};

}  // namespace lsp
