// SPDX-License-Identifier: MIT
#include "lsp/references.h"

#include "fileio/fileio.h"
#include "find/findfiles.h"
#include "ide/error.h"

namespace lsp {

QString identifierAt(const Document& document, const Position& position) {
  const QStringView line = document.line(position.line);
  const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  qsizetype from = std::min<qsizetype>(position.character, line.size());
  qsizetype to = from;
  while (from > 0 && isWordChar(line[from - 1]))
    --from;
  while (to < line.size() && isWordChar(line[to]))
    ++to;
  return line.mid(from, to - from).toString();
}

namespace {

/// Where each line of a file's bytes begins, cut as the protocol cuts lines.
std::vector<qsizetype> lineStarts(QByteArrayView bytes) {
  std::vector<qsizetype> starts{0};
  for (qsizetype i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
      starts.push_back(i + 1);
  return starts;
}

}  // namespace

std::vector<Location> findReferences(Workspace& workspace, const Document& document, const QString& word,
                                     std::vector<ReadFailure>& failures) {
  const QString project = workspace.projectOf(document.path());
  const QStringList modules = project.isEmpty() ? QStringList{document.path()} : workspace.modulesOf(project);
  const find::FileSearch search(word, true, false, false);
  std::vector<Location> locations;
  for (const QString& path : modules) {
    // The bytes the command-line tool would search: the open text as the editor writes it, else the file.
    const Document* open = workspace.documentAt(path);
    QByteArray bytes;
    find::ScannedModule scanned;
    try {
      bytes = open ? encodeModule(open->text(), open->encoding()).value_or(QByteArray())
                   : fileio::readFileBytes(path);
      scanned = search.scan(bytes, path);
    } catch (const ide::Error& error) {
      failures.push_back({path, error.description()});
      continue;
    }
    // The search counts a byte a character; the editor shows a UTF-8 module's letters as one each.
    const bool utf8 = open ? open->encoding() == TextEncoding::Utf8 : scanned.looksLikeUtf8;
    const std::vector<qsizetype> starts =
        utf8 && !scanned.occurrences.empty() ? lineStarts(bytes) : std::vector<qsizetype>{};
    const auto column = [&](int line, int byteColumn) {
      if (!utf8) return byteColumn;
      return int(QString::fromUtf8(QByteArrayView(bytes).sliced(starts[size_t(line)], byteColumn)).size());
    };
    const QString uri = open ? open->uri() : uriOfPath(path);
    for (const find::FileOccurrence& hit : scanned.occurrences) {
      const int line = hit.fileLine - 1;
      locations.push_back(
          {uri, {{line, column(line, hit.column - 1)}, {line, column(line, hit.column - 1 + hit.length)}}});
    }
  }
  return locations;
}

}  // namespace lsp
