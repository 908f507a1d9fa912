// SPDX-License-Identifier: MIT
// What the commands take in: the files and folders given on the command line, opened in the IDE model,
// and the files their groups and projects list that are missing.
#include "cli.h"
#include "fileio/paths.h"
#include "host/files/ansi.h"
#include "host/files/modulefile.h"
#include "host/model/vbe.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace cli {

bool isModuleFile(const QString& path) {
  return host::hasModuleExtension(path);
}

namespace {

/// The project and module files under `folder` (its entries first, then its folders', each by name),
/// projects first; hidden files and folders are passed over, and so are links, which could lead out of it
/// or back up: a link among the modules is named.
QStringList filesUnder(const QString& folder) {
  QStringList projects;
  QStringList modules;
  QStringList pending{folder};
  while (!pending.isEmpty()) {
    const QString current = pending.takeFirst();
    std::vector<fileio::FolderEntry> entries = fileio::listFolder(current);
    std::sort(entries.begin(), entries.end(),
              [](const fileio::FolderEntry& a, const fileio::FolderEntry& b) { return a.name < b.name; });
    QStringList folders;
    for (const fileio::FolderEntry& entry : entries) {
      if (entry.name.startsWith(u'.')) continue;
      const QString path = QDir::cleanPath(current + u'/' + entry.name);
      if (entry.kind == fileio::EntryKind::Folder) {
        folders << path;
      } else if (entry.kind == fileio::EntryKind::Link) {
        if (isModuleFile(path)) printError(QStringLiteral("%1: a link, passed over").arg(path));
      } else if (entry.kind == fileio::EntryKind::File) {
        if (isModuleFile(path))
          modules << path;
        else if (QFileInfo(path).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0)
          projects << path;
      }
    }
    pending = folders + pending;
  }
  projects.sort();
  modules.sort();
  return projects + modules;
}

}  // namespace

bool Exclusions::excludes(const QString& path) const {
  if (m_globs.isEmpty()) return false;
  const QString relative =
      QDir::cleanPath(QDir::current().relativeFilePath(QFileInfo(path).absoluteFilePath()));
  QStringList candidates;
  const QStringList parts = relative.split(u'/');
  for (qsizetype i = 0; i < parts.size(); ++i)
    candidates << parts[i] << parts.mid(0, i + 1).join(u'/');
  for (QString glob : m_globs) {
    if (glob.startsWith(QStringLiteral("./"))) glob.remove(0, 2);
    for (const QString& candidate : candidates)
      if (platform::globMatches(glob, candidate)) return true;
  }
  return false;
}

QString fileIdentity(const QString& path) {
  return platform::identityOf(fileio::canonicalPath(path));
}

Reach::Reach(const QStringList& given) {
  for (const QString& file : given) {
    const QString absolute = fileio::absolutePath(file);
    const QString folder = fileio::targetKind(absolute) == fileio::EntryKind::Folder
                               ? absolute
                               : absolute.left(std::max<qsizetype>(1, absolute.lastIndexOf(u'/')));
    m_written << (folder.endsWith(u'/') ? folder : folder + u'/');
    const QString canonical = fileio::canonicalPath(folder);
    m_canonical << (canonical.endsWith(u'/') ? canonical : canonical + u'/');
  }
}

Reach::Standing Reach::of(const QString& path) const {
  const QString canonical = fileio::canonicalPath(path);
  if (std::none_of(m_canonical.begin(), m_canonical.end(),
                   [&](const QString& root) { return canonical.startsWith(root); }))
    return Standing::Outside;
  const QString absolute = fileio::absolutePath(path);
  for (const QString& root : m_written) {
    if (!absolute.startsWith(root)) continue;
    // Each step below the folder, the file itself included.
    for (qsizetype slash = absolute.size(); slash >= root.size();
         slash = absolute.lastIndexOf(u'/', slash - 1))
      if (fileio::entryKind(absolute.left(slash)) == fileio::EntryKind::Link) return Standing::Linked;
    return Standing::Inside;
  }
  return Standing::Linked;  // inside only through a link above the folders as written
}

std::optional<QStringList> expandInputs(const InputOptions& options) {
  QStringList projects;
  QStringList modules;
  QSet<QString> seen;
  bool ok = true;
  const auto add = [&](const QString& file) {
    if (options.exclusions.excludes(file)) return;
    const QString identity = fileIdentity(file);
    if (seen.contains(identity)) return;
    seen.insert(identity);
    (isModuleFile(file) ? modules : projects) << file;
  };
  for (const QString& given : options.files) {
    if (fileio::targetKind(given) != fileio::EntryKind::Folder) {
      add(given);
      continue;
    }
    const QStringList found = filesUnder(given);
    if (found.isEmpty()) {
      printError(QStringLiteral("%1: no project or module files in this folder").arg(given));
      ok = false;
    }
    for (const QString& file : found)
      add(QDir::cleanPath(file));
  }
  if (!ok) return std::nullopt;
  return projects + modules;
}

void useEncoding(const InputOptions& options) {
  host::setSourceEncoding(options.utf8 ? host::SourceEncoding::Utf8 : host::SourceEncoding::Ansi);
}

void warnUtf8(const QString& shownPath) {
  printError(QStringLiteral("%1: warning: this module is UTF-8, but VB6 modules are in the ANSI code page "
                            "(Windows-1252), in which each of its accented letters reads as two characters; "
                            "--encoding utf-8 reads and writes it as UTF-8")
                 .arg(shownPath));
}

QString namingFileOnce(const QString& file, const QString& description) {
  QString text = description;
  const QString absolute = QFileInfo(file).absoluteFilePath();
  if (absolute != file) text.replace(absolute, file);
  if (text.startsWith(file)) return text;
  text.replace(QStringLiteral(": ") + file, QString());  // "File not found: <file>"
  if (text.contains(file)) return text;
  return file + QStringLiteral(": ") + text;
}

bool openInput(host::VbeImpl& vbe, const QString& file, QHash<QString, QString>& givenPaths,
               const QString& shownAs) {
  const QString shown = shownAs.isEmpty() ? file : shownAs;
  try {
    for (const auto& project : vbe.open(file))
      if (project->FileName().isEmpty())
        for (const auto& component : project->components())
          givenPaths.insert(component->filePath(), shown);
    return true;
  } catch (const ide::Error& error) {
    QString description = error.description();
    if (shown != file) description.replace(QFileInfo(file).absoluteFilePath(), shown).replace(file, shown);
    printError(namingFileOnce(shown, description));
    return false;
  }
}

QString styleErrorText(const codestyle::StyleError& error) {
  const QString file =
      error.file.isEmpty() ? QStringLiteral(".editorconfig") : QDir::current().relativeFilePath(error.file);
  return error.line > 0 ? QStringLiteral("%1, line %2: %3").arg(file).arg(error.line).arg(error.message)
                        : QStringLiteral("%1: %2").arg(file, error.message);
}

bool nameMissingFile(const QString& listedIn, int line, const QString& entry, bool code) {
  printError(QStringLiteral("%1, line %2: %3file not found: %4%5")
                 .arg(QDir::current().relativeFilePath(listedIn))
                 .arg(line)
                 .arg(code ? QString() : QStringLiteral("warning: "), entry,
                      code ? QString() : QStringLiteral(" (it holds no code)")));
  return code;
}

int reportMissingFiles(const host::VbeImpl& vbe) {
  int missing = 0;
  for (const host::MissingFile& file : vbe.missingFiles())
    missing += nameMissingFile(file.listedIn, file.line, file.entry, file.code) ? 1 : 0;
  return missing;
}

int withMissingFiles(int code, bool missing) {
  return missing && (code == kSuccess || code == kWouldChange) ? kMissingFiles : code;
}

}  // namespace cli
