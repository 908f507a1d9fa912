// SPDX-License-Identifier: MIT
#include "lsp/references.h"

#include "find/findfiles.h"
#include "host/files/ansi.h"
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

std::vector<Location> findReferences(Workspace& workspace, const Document& document, const QString& word,
                                     std::vector<ReadFailure>& failures) {
  const QString project = workspace.projectOf(document.path());
  const QStringList modules = project.isEmpty() ? QStringList{document.path()} : workspace.modulesOf(project);
  const find::FileSearch search(word, true, false, false);
  std::vector<Location> locations;
  for (const QString& path : modules) {
    const Document* open = workspace.documentAt(path);
    find::ScannedModule scanned;
    try {
      if (open) {
        const auto bytes = host::encodeAnsi(open->text());
        if (!bytes) continue;
        scanned = search.scan(*bytes, path);
      } else {
        scanned = search.scanFile(path);
      }
    } catch (const ide::Error& error) {
      failures.push_back({path, error.description()});
      continue;
    }
    const QString uri = open ? open->uri() : uriOfPath(path);
    for (const find::FileOccurrence& hit : scanned.occurrences)
      locations.push_back(
          {uri, {{hit.fileLine - 1, hit.column - 1}, {hit.fileLine - 1, hit.column - 1 + hit.length}}});
  }
  return locations;
}

}  // namespace lsp
