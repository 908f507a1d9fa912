// SPDX-License-Identifier: MIT
#include "lsp/workspace.h"

#include <QFileInfo>

namespace lsp {

bool isModuleFile(const QString& path) {
  static const QStringList kSuffixes = {QStringLiteral("bas"), QStringLiteral("cls"), QStringLiteral("frm"),
                                        QStringLiteral("ctl"), QStringLiteral("pag"), QStringLiteral("dob"),
                                        QStringLiteral("dsr")};
  return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

bool isListingFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1StringView("vbp") || suffix == QLatin1StringView("vbg");
}

Document& Workspace::open(const QString& uri, QString text, int version) {
  auto document =
      std::make_unique<Document>(uri, pathOfUri(uri).value_or(QString()), std::move(text), version);
  Document& opened = *document;
  m_readings.erase(uri);
  m_documents[uri] = std::move(document);
  return opened;
}

bool Workspace::close(const QString& uri) {
  m_readings.erase(uri);
  return m_documents.erase(uri) > 0;
}

Document* Workspace::document(const QString& uri) {
  const auto found = m_documents.find(uri);
  return found == m_documents.end() ? nullptr : found->second.get();
}

Document* Workspace::documentAt(const QString& path) {
  for (auto& [uri, document] : m_documents)
    if (!document->path().isEmpty() && (document->path() == path || sameFile(document->path(), path)))
      return document.get();
  return nullptr;
}

const Reading& Workspace::readingOf(Document& document) {
  Reading& reading = m_readings[document.uri()];
  if (reading.version == document.version() && !reading.lines.empty()) return reading;
  reading.version = document.version();
  reading.lines = splitLines(document.text(), document.lines());
  reading.layout = codeLayout(reading.lines, QFileInfo(document.path()).fileName());
  const auto* layout = std::get_if<CodeLayout>(&reading.layout);
  reading.outline = layout ? readOutline(reading.lines, layout->firstCodeLine) : Outline{};
  return reading;
}

QString Workspace::projectOf(const QString& modulePath) {
  const auto cached = m_projects.constFind(modulePath);
  if (cached != m_projects.constEnd()) return *cached;
  const QString project = lsp::projectOf(modulePath);
  m_projects.insert(modulePath, project);
  return project;
}

QStringList Workspace::modulesOf(const QString& projectPath) {
  QStringList modules;
  if (const auto listing = readProject(projectPath); std::holds_alternative<ProjectListing>(listing))
    for (const QString& module : std::get<ProjectListing>(listing).modules)
      if (isModuleFile(module)) modules << module;
  return modules;
}

QStringList Workspace::modulesAround(const QString& modulePath) {
  const QString project = projectOf(modulePath);
  if (project.isEmpty()) return {modulePath};
  QStringList projects{project};
  if (const QString group = groupOf(project); !group.isEmpty())
    if (const auto listing = readGroup(group); std::holds_alternative<ProjectListing>(listing))
      projects = std::get<ProjectListing>(listing).modules;
  QStringList modules;
  for (const QString& path : projects)
    modules << modulesOf(path);
  return modules;
}

}  // namespace lsp
