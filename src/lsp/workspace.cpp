// SPDX-License-Identifier: MIT
#include "lsp/workspace.h"

#include "lsp/documentkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDateTime>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace lsp {

bool isModuleFile(const QString& path) {
  // The list is built once; the suffix is lowercased first, so "Main.BAS" counts as a module.
  static const QStringList kSuffixes = {QStringLiteral("bas"), QStringLiteral("cls"), QStringLiteral("frm"),
                                        QStringLiteral("ctl"), QStringLiteral("pag"), QStringLiteral("dob"),
                                        QStringLiteral("dsr")};
  return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

bool isListingFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1StringView("vbp") || suffix == QLatin1StringView("vbg");
}

bool isGroupFile(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1StringView("vbg"), Qt::CaseInsensitive) == 0;
}

// Device, inode, size and modification time tell two states of a file apart without reading it.
std::optional<FileStamp> stampOf(const QString& path) {
#ifdef Q_OS_WIN
  // Windows has no inodes to ask stat() for; Qt's times are to the millisecond there.
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  // Device and inode stay 0 here, so only size and time differ; milliseconds times 1,000,000 give
  // nanoseconds.
  return FileStamp{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000};
#else
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
  return FileStamp{qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                   qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
#endif
}

Document& Workspace::open(const QString& uri, QString text, int version) {
  // Closing first drops the old document, its reading and its identity entry, so reopening a URI
  // leaves no pointer to the replaced document.
  close(uri);
  auto document =
      std::make_unique<Document>(uri, pathOfUri(uri).value_or(QString()), std::move(text), version);
  Document& opened = *document;
  m_documents[documentKey(uri)] = std::move(document);
  if (!opened.path().isEmpty()) {
    // Insert overwrites, so the document opened last holds its file's identity.
    m_byIdentity.insert(identity(opened.path()), &opened);
    // A project written since the module was last looked at is found.
    m_projects.remove(opened.path());
  }
  return opened;
}

bool Workspace::close(const QString& uri) {
  const auto found = m_documents.find(documentKey(uri));
  if (found == m_documents.end()) return false;
  // The reading goes before the document, since its lines are views into the document's text.
  m_readings.erase(documentKey(uri));
  const Document* closing = found->second.get();
  // The moved-out pointer keeps the document alive until return, so `closing` can still be
  // compared below.
  std::unique_ptr<Document> closed = std::move(found->second);
  m_documents.erase(found);
  if (closing->path().isEmpty()) return true;
  // Another URI may name the same file.
  const QString key = identity(closing->path());
  // Another open document holds this identity's slot; it stays.
  if (m_byIdentity.value(key) != closing) return true;
  m_byIdentity.remove(key);
  // Another open document naming the same file takes the slot; with several, the last one in the
  // map's unordered iteration wins.
  for (const auto& [other, document] : m_documents)
    if (!document->path().isEmpty() && identity(document->path()) == key)
      m_byIdentity.insert(key, document.get());
  return true;
}

Document* Workspace::document(const QString& uri) {
  const auto found = m_documents.find(documentKey(uri));
  return found == m_documents.end() ? nullptr : found->second.get();
}

Document* Workspace::documentAt(const QString& path) {
  // With nothing open, no identity is computed, which would touch the file system.
  return m_byIdentity.isEmpty() ? nullptr : m_byIdentity.value(identity(path));
}

void Workspace::forgetReading(const Document& document) {
  m_readings.erase(documentKey(document.uri()));
}

const Reading& Workspace::readingOf(Document& document) {
  Reading& reading = m_readings[documentKey(document.uri())];
  // A cached reading is reused only at the same version and when it has lines; a reading with no
  // lines is always redone.
  if (reading.version == document.version() && !reading.lines.empty()) return reading;
  reading.version = document.version();
  reading.lines = splitLines(document.text(), document.lines());
  reading.layout = codeLayout(reading.lines, QFileInfo(document.path()).fileName());
  const auto* layout = std::get_if<CodeLayout>(&reading.layout);
  // A layout failure leaves an empty outline.
  reading.outline = layout ? readOutline(reading.lines, layout->firstCodeLine) : Outline{};
  return reading;
}

QString Workspace::identity(const QString& path) {
  const auto cached = m_identities.constFind(path);
  if (cached != m_identities.constEnd()) return *cached;
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  // Not cached, so once the file appears its links are resolved.
  if (canonical.isEmpty()) return QDir::cleanPath(file.absoluteFilePath());  // may exist later
  m_identities.insert(path, canonical);
  return canonical;
}

const Workspace::Listing& Workspace::readListing(const QString& path) {
  const std::optional<FileStamp> stamp = stampOf(path);
  const auto cached = m_listings.find(path);
  if (cached != m_listings.end()) {
    // Reused only when the file could be stamped and the stamp is unchanged. Otherwise every
    // cached project and group lookup is cleared, since membership may have changed.
    if (stamp && cached->second.stamp == stamp) return cached->second;
    // What lists what may have changed: every module's project and group is looked for again.
    m_projects.clear();
    m_groups.clear();
  }
  // A file without a stamp (gone, or not to be looked at) is read again each time.
  Listing& read = m_listings[path];
  read.stamp = stamp;
  read.entries = readListingEntries(path);
  read.identities.clear();
  if (const auto* entries = std::get_if<ListingEntries>(&read.entries))
    for (const ListedFile& file : entries->files)
      if (file.code) read.identities.insert(identity(file.path));
  return read;
}

std::variant<ProjectListing, Failure> Workspace::listing(const QString& path) {
  const auto& entries = readListing(path).entries;
  if (const auto* failure = std::get_if<Failure>(&entries)) return *failure;
  return presentFiles(std::get<ListingEntries>(entries));
}

QString Workspace::listedIn(const QStringList& candidates, const QString& path) {
  const QString wanted = identity(path);
  // Candidates are tried in the order filesAbove gives them; the first that lists the file wins.
  for (const QString& candidate : candidates)
    if (readListing(candidate).identities.contains(wanted)) return candidate;
  return {};
}

QString Workspace::projectOf(const QString& modulePath) {
  const auto cached = m_projects.constFind(modulePath);
  if (cached != m_projects.constEnd()) return *cached;
  const QString project =
      listedIn(filesAbove(QFileInfo(modulePath).absolutePath(), QStringLiteral("vbp")), modulePath);
  m_projects.insert(modulePath, project);
  return project;
}

QString Workspace::groupOf(const QString& projectPath) {
  const auto cached = m_groups.constFind(projectPath);
  if (cached != m_groups.constEnd()) return *cached;
  const QString group =
      listedIn(filesAbove(QFileInfo(projectPath).absolutePath(), QStringLiteral("vbg")), projectPath);
  m_groups.insert(projectPath, group);
  return group;
}

QString Workspace::rootOf(const QString& modulePath) {
  const QString project = projectOf(modulePath);
  // A module in no project is its own root; a project in no group is the root.
  if (project.isEmpty()) return modulePath;
  const QString group = groupOf(project);
  return group.isEmpty() ? project : group;
}

QStringList Workspace::modulesOf(const QString& root) {
  if (!isListingFile(root)) return {root};
  QStringList projects{root};
  if (isGroupFile(root)) {
    const auto group = listing(root);
    // An unreadable group yields no modules.
    if (!std::holds_alternative<ProjectListing>(group)) return {};
    projects = std::get<ProjectListing>(group).modules;
  }
  QStringList modules;
  for (const QString& project : projects) {
    const auto* entries = std::get_if<ListingEntries>(&readListing(project).entries);
    if (!entries) continue;
    // A module the editor holds but has not saved yet counts, where its project lists it.
    for (const ListedFile& file : entries->files)
      if (file.code && isModuleFile(file.path) && (QFileInfo::exists(file.path) || documentAt(file.path)))
        modules << file.path;
  }
  return modules;
}

}  // namespace lsp
