// SPDX-License-Identifier: MIT
#include "lsp/symbols.h"

#include "fileio/parallel.h"
#include "ide/error.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

namespace lsp {

namespace {

/// What an exception thrown while reading a file says.
QString messageOf(const std::exception_ptr& failure) {
  // Rethrowing the stored exception is how its type is looked at: an ide::Error gives its
  // description, any other std::exception its what() decoded from the local 8-bit encoding, and
  // anything else a fixed text.
  try {
    std::rethrow_exception(failure);
  } catch (const ide::Error& error) {
    return error.description();
  } catch (const std::exception& error) {
    return QString::fromLocal8Bit(error.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

}  // namespace

// Collects the roots of the open modules, then each root's modules, refreshes the cached outlines
// of the modules that are not open, and only then matches names, so the answer follows the
// projects' order. A failure is reported only in the call that read the file, since the failed
// entry is cached with its stamp.
QJsonArray SymbolIndex::search(Workspace& workspace, const QString& query,
                               std::vector<ReadFailure>& failures) {
  // The groups and projects of the open modules, each once, and their modules, each once.
  QStringList roots;
  QSet<QString> seen;
  for (const auto& [uri, document] : workspace.documents()) {
    // Documents with no local path or without a module extension add no root; two open modules of
    // one group add it once.
    if (document->path().isEmpty() || !isModuleFile(document->path())) continue;
    const QString root = workspace.rootOf(document->path());
    if (!seen.contains(root)) {
      seen.insert(root);
      roots << root;
    }
  }
  QStringList modules;
  // The set is reused for modules, so a module listed by two roots keeps only its first place.
  seen.clear();
  for (const QString& root : roots)
    for (const QString& module : workspace.modulesOf(root))
      if (!seen.contains(module)) {
        seen.insert(module);
        modules << module;
      }
  // Modules not open are read from their files, on every core, once until they change.
  std::vector<QString> stale;
  for (const QString& path : modules) {
    // An open module is answered from the editor's text through the workspace and never from the
    // index.
    if (workspace.documentAt(path)) continue;
    const auto cached = m_index.constFind(path);
    // Stale when never indexed, when its file could not be stamped (read again at every search),
    // or when the stamp differs.
    if (cached == m_index.constEnd() || !cached->stamp || cached->stamp != stampOf(path))
      stale.push_back(path);
  }
  // One slot per stale path, so each worker writes only its own element.
  std::vector<Indexed> read(stale.size());
  std::vector<std::exception_ptr> thrown;
  fileio::parallelFor(
      stale.size(),
      [&](size_t i) {
        // The stamp is taken before the text: a file written during the read gets a newer stamp,
        // which differs at the next search and causes another read.
        read[i].stamp = stampOf(stale[i]);
        const auto text = readModuleText(stale[i]);
        if (const auto* failure = std::get_if<Failure>(&text)) {
          read[i].failure = failure->message;
          return;
        }
        const QString& content = std::get<ModuleText>(text).text;
        const LineIndex index(content);
        const auto lines = splitLines(content, index);
        const auto layout = codeLayout(lines, QFileInfo(stale[i]).fileName());
        if (const auto* failure = std::get_if<Failure>(&layout))
          read[i].failure = failure->message;
        else
          read[i].symbols = readOutline(lines, std::get<CodeLayout>(layout).firstCodeLine).symbols;
      },
      thrown);
  for (size_t i = 0; i < stale.size(); ++i) {
    // An exception thrown while reading item i becomes its failure text, like a failure returned
    // by the reader.
    if (i < thrown.size() && thrown[i]) read[i].failure = messageOf(thrown[i]);
    if (!read[i].failure.isEmpty()) failures.push_back({stale[i], read[i].failure});
    // Failed reads are stored too, so the same broken file is neither read nor reported again
    // until its stamp changes.
    m_index.insert(stale[i], std::move(read[i]));
  }

  QJsonArray found;
  const auto add = [&](const Symbol& symbol, const QString& uri, const QString& container) {
    // The limit counts only matching symbols; once it is reached, every later symbol is dropped.
    if (found.size() >= kMostSymbols ||
        (!query.isEmpty() && !symbol.name.contains(query, Qt::CaseInsensitive)))
      return;
    found.append(
        QJsonObject{{QStringLiteral("name"), symbol.name},
                    {QStringLiteral("kind"), int(symbol.kind)},
                    {QStringLiteral("containerName"), container},
                    {QStringLiteral("location"),
                     QJsonObject{{QStringLiteral("uri"), uri},
                                 {QStringLiteral("range"),
                                  toJson(Range{{symbol.line, symbol.nameColumn},
                                               {symbol.line, symbol.nameColumn + symbol.nameLength}})}}}});
  };
  for (const QString& path : modules) {
    Document* open = workspace.documentAt(path);
    const std::vector<Symbol>& symbols =
        open ? workspace.readingOf(*open).outline.symbols : m_index[path].symbols;
    const QString uri = open ? open->uri() : uriOfPath(path);
    // Top-level symbols are contained by the module's base name, their children by the parent's
    // name; deeper levels are not listed.
    const QString module = QFileInfo(path).completeBaseName();
    for (const Symbol& symbol : symbols) {
      add(symbol, uri, module);
      for (const Symbol& child : symbol.children)
        add(child, uri, symbol.name);
    }
  }
  return found;
}

}  // namespace lsp
