// SPDX-License-Identifier: MIT
#include "find/findfiles.h"

#include "fileio/fileio.h"
#include "fileio/paths.h"
#include "host/code/codetext.h"
#include "host/files/ansi.h"
#include "host/files/modulefile.h"
#include "ide/error.h"
#include "syntax/line.h"
#include "walk/walk.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace find {

/// The search text as Windows-1252 bytes, each standing for every byte of the same letter in the other
/// case (unless case matters): the lines that can hold an occurrence are found without decoding the file.
class FileSearch::ByteNeedle {
 public:
  ByteNeedle(QStringView text, bool matchCase) {
    QHash<char16_t, quint8> byKey;
    for (int b = 0; b < 256; ++b) {
      const char byte = char(b);
      const QChar c = host::decodeAnsi(QByteArrayView(&byte, 1)).front();
      const char16_t key = (matchCase ? c : c.toCaseFolded()).unicode();
      m_canon[size_t(b)] = byKey.value(key, quint8(b));
      byKey.insert(key, m_canon[size_t(b)]);
    }
    // Find matches inside one line: a text holding a line end never matches.
    m_never = text.isEmpty() || text.contains(u'\r') || text.contains(u'\n');
    for (const QChar c : text) {
      const auto found = byKey.constFind((matchCase ? c : c.toCaseFolded()).unicode());
      if (found == byKey.constEnd()) {
        m_never = true;  // a character no byte of the code page stands for
        break;
      }
      m_needle.push_back(char(*found));
    }
    // Horspool's shifts, by raw byte: the bytes that stand for the needle's last character shift by 0, so
    // that the skip loop stops on them without a second lookup.
    const qsizetype m = m_needle.size();
    std::array<qsizetype, 256> shift;
    shift.fill(m);
    for (qsizetype i = 0; i + 1 < m; ++i)
      shift[quint8(m_needle[i])] = m - 1 - i;
    for (int b = 0; b < 256; ++b)
      m_skip[size_t(b)] =
          m > 0 && m_canon[size_t(b)] == quint8(m_needle[m - 1]) ? 0 : shift[m_canon[size_t(b)]];
    if (m > 0) m_lastShift = shift[quint8(m_needle[m - 1])];
  }

  /// The first occurrence in bytes[from, size), or -1.
  qsizetype indexIn(const char* bytes, qsizetype size, qsizetype from) const {
    if (m_never) return -1;
    const qsizetype m = m_needle.size();
    for (qsizetype i = from + m - 1; i < size; i += m_lastShift) {
      for (qsizetype skip = m_skip[quint8(bytes[i])]; skip != 0; skip = m_skip[quint8(bytes[i])]) {
        i += skip;
        if (i >= size) return -1;
      }
      qsizetype k = m - 2;
      while (k >= 0 && m_canon[quint8(bytes[i - (m - 1) + k])] == quint8(m_needle[k]))
        --k;
      if (k < 0) return i - (m - 1);
    }
    return -1;
  }

 private:
  std::array<quint8, 256> m_canon{};
  std::array<qsizetype, 256> m_skip{};
  qsizetype m_lastShift = 1;
  QByteArray m_needle;
  bool m_never = false;
};

namespace {

/// One line of a file: where its text's bytes are (without the line end), the line end, its number.
struct LineSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  host::LineEnd end = host::LineEnd::None;
  int number = 0;
};

/// Splits a file into lines as the file layer does, refusing what it refuses: a NUL byte (not a text file)
/// and a line longer than the IDE allows. The quick way looks for line feeds only and leaves lone carriage
/// returns to the exact way (see crlfCount()); met with a problem, it stops and says so (gaveUp()) for the
/// exact way to report it with its line number.
class LineSplitter {
 public:
  LineSplitter(const QByteArray& bytes, const QString& path, bool exact)
      : m_data(bytes.constData()), m_size(bytes.size()), m_path(path), m_exact(exact) {
    m_nul = static_cast<const char*>(std::memchr(m_data, '\0', size_t(m_size)));
  }

  bool next(LineSpan& span) {
    if (m_position >= m_size || m_gaveUp) return false;
    const char* begin = m_data + m_position;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', size_t(m_size - m_position)));
    const char* stop = newline ? newline : m_data + m_size;
    const char* cr = nullptr;
    if (m_exact) {
      cr = static_cast<const char*>(std::memchr(begin, '\r', size_t(stop - begin)));
    } else if (newline && newline > begin && newline[-1] == '\r') {
      cr = newline - 1;
      ++m_crlf;
    }
    span = LineSpan{m_position, (cr ? cr : stop) - begin, host::LineEnd::None, ++m_line};
    if (m_nul && m_nul < begin + span.length) return fail(QStringLiteral("not a text file"));
    if (span.length > host::kMaxLineLength)
      return fail(QStringLiteral("line longer than %1 characters").arg(host::kMaxLineLength));
    if (cr) {
      const bool crlf = cr + 1 < m_data + m_size && cr[1] == '\n';
      span.end = crlf ? host::LineEnd::CRLF : host::LineEnd::CR;
      m_position = (cr - m_data) + (crlf ? 2 : 1);
    } else if (newline) {
      span.end = host::LineEnd::LF;
      m_position = (newline - m_data) + 1;
    } else {
      m_position = m_size;
    }
    return true;
  }

  /// Carriage returns the quick way took as part of a CR LF: when the file holds others, it splits
  /// differently and must be read exactly.
  qsizetype crlfCount() const { return m_crlf; }
  /// The quick way met a problem: the file must be read exactly for it to be reported.
  bool gaveUp() const { return m_gaveUp; }
  bool exact() const { return m_exact; }

 private:
  bool fail(const QString& problem) {
    m_gaveUp = true;
    if (!m_exact) return false;
    throw ide::Error(ide::err::InvalidFileFormat,
                     QStringLiteral("%1, line %2: %3").arg(m_path).arg(m_line).arg(problem));
  }

  const char* m_data;
  qsizetype m_size;
  const QString& m_path;
  bool m_exact;
  const char* m_nul = nullptr;
  qsizetype m_position = 0;
  qsizetype m_crlf = 0;
  int m_line = 0;
  bool m_gaveUp = false;
};

/// The lines of a module file that reach the parser, with their line numbers in the file.
struct KeptLines {
  std::vector<host::SourceLine> lines;
  std::vector<int> fileLines;
  std::vector<bool> candidates;
  /// The carriage returns the split took as parts of CR LF line ends.
  qsizetype crlfCount = 0;
  /// The quick split stopped at a problem; the lines are incomplete.
  bool splitGaveUp = false;
  void add(QString text, host::LineEnd end, int fileLine, bool candidate) {
    lines.push_back({std::move(text), end});
    fileLines.push_back(fileLine);
    candidates.push_back(candidate);
  }
};

/// Whether a statement's first line may make the module's structure (a procedure header or end, a Type
/// or Enum block, a directive of conditional compilation) or is a hidden attribute line. Lines that are not
/// are never told apart from blank lines past the declarations section.
bool mayBeStructural(const char* text, qsizetype length) {
  const syntax::Kind kind = syntax::classify(QByteArrayView(text, length)).kind;
  return syntax::isStructural(kind) || kind == syntax::Kind::Attribute;
}

bool continuesBytes(const char* text, qsizetype length) {
  return syntax::continues(QByteArrayView(text, length));
}

bool isModuleAttribute(const char* text, qsizetype length) {
  return syntax::isModuleAttribute(QByteArrayView(text, length));
}

/// The lines of a module that decide where occurrences are: every line when the search uses wildcards
/// or the header is not recognised, else the header, the declarations section, the statements that may
/// open or close a procedure and the statements holding a candidate (continued statements whole).
KeptLines keptLines(const QByteArray& bytes, const QString& path, const FileSearch::ByteNeedle* needle,
                    bool exact) {
  KeptLines kept;
  const char* data = bytes.constData();
  const auto decode = [&](const LineSpan& span) {
    return host::decodeAnsi(QByteArrayView(data + span.start, span.length));
  };
  LineSplitter splitter(bytes, path, exact);
  LineSpan span;
  if (!needle) {
    while (splitter.next(span))
      kept.add(decode(span), span.end, span.number, true);
    kept.crlfCount = splitter.crlfCount();
    kept.splitGaveUp = splitter.gaveUp();
    return kept;
  }

  // The header: up to the end of the first run of "Attribute VB_" lines, provided the parser reads
  // exactly those lines as the header.
  std::vector<LineSpan> start;
  bool inAttributes = false;
  while (splitter.next(span)) {
    start.push_back(span);
    const bool attribute = isModuleAttribute(data + span.start, span.length);
    if (inAttributes && !attribute) break;
    inAttributes = attribute;
  }
  size_t headerEnd = start.size();
  if (!start.empty() && !isModuleAttribute(data + start.back().start, start.back().length)) --headerEnd;
  for (size_t i = 0; i < headerEnd; ++i)
    kept.add(decode(start[i]), start[i].end, start[i].number, false);
  bool recognised = headerEnd > 0;
  if (recognised) {
    try {
      const host::ModuleSource header = host::parseModuleLines(kept.lines, path);
      recognised = header.code.empty() && header.memberAttributes.empty();
    } catch (const ide::Error&) {
      recognised = false;  // read whole, the file gives its own error
    }
  }
  if (!recognised) {
    KeptLines whole;
    LineSplitter again(bytes, path, exact);
    while (again.next(span))
      whole.add(decode(span), span.end, span.number, true);
    whole.crlfCount = again.crlfCount();
    whole.splitGaveUp = again.gaveUp();
    return whole;
  }

  qsizetype candidate =
      headerEnd < start.size() ? needle->indexIn(data, bytes.size(), start[headerEnd].start) : -1;
  bool declarations = true;  // every statement up to the first procedure header is kept
  std::vector<LineSpan> statement;
  std::vector<bool> statementCandidates;
  bool structural = false;
  bool anyCandidate = false;
  const auto keep = [&](const LineSpan& line, bool holdsCandidate, bool first) {
    QString text = decode(line);
    if (first && declarations && syntax::classify(text).kind == syntax::Kind::ProcHeader)
      declarations = false;
    kept.add(std::move(text), line.end, line.number, holdsCandidate);
  };
  const auto take = [&](const LineSpan& line) {
    bool holdsCandidate = false;
    if (candidate >= 0 && candidate < line.start + line.length) {
      holdsCandidate = true;
      candidate = needle->indexIn(data, bytes.size(), line.start + line.length);
    }
    const bool continues = continuesBytes(data + line.start, line.length);
    if (statement.empty()) {
      structural = mayBeStructural(data + line.start, line.length);
      if (!continues) {  // a statement of one line, as nearly all are
        if (declarations || structural || holdsCandidate) keep(line, holdsCandidate, true);
        return;
      }
    }
    statement.push_back(line);
    statementCandidates.push_back(holdsCandidate);
    anyCandidate = anyCandidate || holdsCandidate;
    if (continues) return;
    if (declarations || structural || anyCandidate)
      for (size_t i = 0; i < statement.size(); ++i)
        keep(statement[i], statementCandidates[i], i == 0);
    statement.clear();
    statementCandidates.clear();
    anyCandidate = false;
  };
  for (size_t i = headerEnd; i < start.size(); ++i)
    take(start[i]);
  while (splitter.next(span))
    take(span);
  // A statement still continued at the end of the file.
  for (size_t i = 0; i < statement.size(); ++i)
    kept.add(decode(statement[i]), statement[i].end, statement[i].number, true);
  kept.crlfCount = splitter.crlfCount();
  kept.splitGaveUp = splitter.gaveUp();
  return kept;
}

/// How many bytes of `bytes` are `value`, eight at a time.
qsizetype countByte(QByteArrayView bytes, char value) {
  constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const quint64 pattern = 0x0101010101010101ULL * quint8(value);
  qsizetype count = 0;
  qsizetype i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    quint64 word;
    std::memcpy(&word, bytes.data() + i, 8);
    const quint64 x = word ^ pattern;  // a zero byte where `value` was
    // 0x80 where a byte of x is zero; the bytes' low bits added up by one multiplication.
    const quint64 zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += qsizetype(((zeros >> 7) * 0x0101010101010101ULL) >> 56);
  }
  for (; i < bytes.size(); ++i)
    count += bytes[i] == value;
  return count;
}

KeptLines keptLines(const QByteArray& bytes, const QString& path, const FileSearch::ByteNeedle* needle) {
  KeptLines kept = keptLines(bytes, path, needle, false);
  if (!kept.splitGaveUp && countByte(bytes, '\r') == kept.crlfCount) return kept;
  return keptLines(bytes, path, needle, true);
}

/// The file's bytes in `buffer`. POSIX: opened once, without the checks the file layer makes first, which
/// it makes when this fails. Windows: the file layer's own read is as quick.
const QByteArray& readInto(QByteArray& buffer, const QString& path) {
#ifndef Q_OS_WIN
  QFile file;
  const int descriptor = fileio::targetKind(path) == fileio::EntryKind::File
                             ? ::open(fileio::encodePath(path).constData(), O_RDONLY | O_CLOEXEC)
                             : -1;
  if (descriptor >= 0 &&
      file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    const qint64 size = file.size();
    buffer.resize(size);
    if (file.read(buffer.data(), size) == size) return buffer;
  } else if (descriptor >= 0) {
    ::close(descriptor);
  }
#endif
  buffer = fileio::readFileBytes(path);  // which says what failed
  return buffer;
}

}  // namespace

FileSearch::FileSearch(const QString& text, bool wholeWord, bool matchCase, bool pattern)
    : m_matcher(text, wholeWord, matchCase, pattern) {
  // The quick scan compares code-page bytes; UTF-8 files are read whole.
  if (!pattern && host::sourceEncoding() == host::SourceEncoding::Ansi)
    m_needle = std::make_unique<const ByteNeedle>(text, matchCase);
}

FileSearch::~FileSearch() = default;
FileSearch::FileSearch(FileSearch&&) noexcept = default;
FileSearch& FileSearch::operator=(FileSearch&&) noexcept = default;

ScannedModule FileSearch::scanFile(const QString& path) const {
  // Not thread_local: MinGW's thread-local objects with destructors corrupt the heap when their threads
  // end (quimbel.exe crashed at exit after a find with many hits).
  QByteArray buffer;
  return scan(readInto(buffer, path), path);
}

ScannedModule FileSearch::scan(const QByteArray& bytes, const QString& path) const {
  const KeptLines kept = keptLines(bytes, path, m_needle.get());
  host::ModuleSource source = host::parseModuleLines(kept.lines, path);
  ScannedModule result;
  result.looksLikeUtf8 = host::sourceEncoding() == host::SourceEncoding::Ansi && host::looksLikeUtf8(bytes);
  result.name = host::moduleName(source);
  if (result.name.isEmpty()) result.name = QFileInfo(path).completeBaseName();
  const size_t codeCount = source.code.size();
  const auto& attributes = source.memberAttributes;
  const size_t headerCount = kept.lines.size() - codeCount - attributes.size();
  host::CodeText code;
  code.load(std::move(source.code), attributes);

  // The kept lines after the header are code lines and hidden attribute lines, in file order; the
  // attributes are the ones the parser put after as many code lines as have been passed.
  size_t attribute = 0;
  size_t codeIndex = 0;
  for (size_t k = headerCount; k < kept.lines.size(); ++k) {
    if (attribute < attributes.size() && size_t(attributes[attribute].afterCodeLine) == codeIndex) {
      ++attribute;
      continue;
    }
    const int line = int(++codeIndex);
    if (!kept.candidates[k]) continue;
    const QString& text = code.line(line);
    for (qsizetype from = 0;;) {
      const auto match = m_matcher.findIn(text, from, text.size());
      if (!match) break;
      ide::ProcKind kind = ide::ProcKind::Proc;
      QString procedure = code.procOfLine(line, kind);
      // Every file line above this one is a header line, a hidden attribute line or a code line.
      const int codeLine = kept.fileLines[k] - int(headerCount) - int(attribute);
      result.occurrences.push_back(
          {codeLine, kept.fileLines[k], int(match->first) + 1, int(match->second - match->first),
           procedure.isEmpty() ? walk::declarationsText() : procedure, syntax::trimmedView(text).toString()});
      from = match->first + 1;
    }
  }
  return result;
}

}  // namespace find
