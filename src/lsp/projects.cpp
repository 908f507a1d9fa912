// SPDX-License-Identifier: MIT
#include "lsp/projects.h"

#include "fileio/fileio.h"
#include "host/files/ansi.h"
#include "host/files/groupfile.h"
#include "host/files/modulefile.h"
#include "host/files/projectfile.h"
#include "ide/error.h"

#include <QDir>
#include <QFileInfo>

namespace lsp {

namespace {

// How far up from a module's folder its project and group are looked for.
constexpr int kFoldersUp = 4;

}  // namespace

QStringList filesAbove(const QString& folder, const QString& suffix) {
  QStringList found;
  QDir dir(folder);
  for (int up = 0; up <= kFoldersUp; ++up) {
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name))
      if (file.suffix().compare(suffix, Qt::CaseInsensitive) == 0) found << file.absoluteFilePath();
    if (!dir.cdUp()) break;
  }
  return found;
}

// Errors from reading or parsing become a request failure carrying the error's description; no
// partial listing is returned.
std::variant<ListingEntries, Failure> readListingEntries(const QString& path) {
  // Relative entries are resolved against the listing file's own folder, not the current
  // directory.
  const QString folder = QFileInfo(path).absolutePath();
  try {
    const QByteArray bytes = fileio::readFileBytes(path);
    // Only a .vbg extension (any case) selects the group parser; every other extension is parsed
    // as a project.
    if (QFileInfo(path).suffix().compare(QLatin1StringView("vbg"), Qt::CaseInsensitive) == 0) {
      const host::GroupFile group = host::GroupFile::parse(bytes, path);
      ListingEntries listing{path, QFileInfo(path).completeBaseName(), {}};
      const auto projects = group.projects();
      for (size_t i = 0; i < projects.size(); ++i) {
        const QString file = host::resolveProjectPath(folder, projects[i].path);
        const int line = int(group.projectLine(int(i)));
        // An entry resolving to the group file itself is kept out of the files and recorded by
        // line; if several do, the last one's line wins.
        if (QFileInfo(file) == QFileInfo(path))
          listing.listsItselfAt = line;
        else
          listing.files.push_back({file, projects[i].path, line, true});
      }
      return listing;
    }
    const host::ProjectFile project = host::ProjectFile::parse(bytes, path);
    // Group entries are all projects, so they hold code, while a project's components decide it by
    // their kind.
    ListingEntries listing{path, project.name(), {}};
    const auto components = project.components();
    for (size_t i = 0; i < components.size(); ++i)
      listing.files.push_back({host::resolveProjectPath(folder, components[i].path), components[i].path,
                               int(project.componentLine(int(i))), host::holdsCode(components[i].kind)});
    return listing;
  } catch (const ide::Error& error) {
    return Failure{kRequestFailed, error.description()};
  }
}

// Existence is checked at each call, so the same entries read once give a fresh listing whenever
// the disk changes; missing entries are kept whether or not they hold code, present ones only if
// they do.
ProjectListing presentFiles(const ListingEntries& entries) {
  ProjectListing listing{entries.path, entries.name, {}, {}, entries.listsItselfAt};
  for (const ListedFile& file : entries.files)
    if (!QFileInfo::exists(file.path))
      listing.missing.push_back({file.line, file.entry, file.code});
    else if (file.code)
      listing.modules << file.path;
  return listing;
}

std::variant<ModuleText, Failure> readModuleText(const QString& path) {
  try {
    return decodeModule(fileio::readFileBytes(path));
  } catch (const ide::Error& error) {
    return Failure{kRequestFailed, error.description()};
  }
}

// Each line is given a CRLF end because the lines arrive already cut and the parser expects them
// ended.
std::variant<CodeLayout, Failure> codeLayout(const std::vector<QStringView>& lines, const QString& fileName) {
  std::vector<host::SourceLine> source;
  source.reserve(lines.size());
  for (const QStringView line : lines)
    source.push_back({line.toString(), host::LineEnd::CRLF});
  try {
    const host::ModuleSource module = host::parseModuleLines(source, fileName);
    std::vector<host::SourceLine> form;
    if (module.form) module.form->appendLines(form);
    CodeLayout layout;
    layout.firstCodeLine = int(module.preamble.size() + form.size() + module.moduleAttributes.size());
    layout.fileLineOfCode.reserve(module.code.size());
    int fileLine = layout.firstCodeLine;
    auto attribute = module.memberAttributes.begin();
    for (size_t i = 0; i < module.code.size(); ++i) {
      for (; attribute != module.memberAttributes.end() && attribute->afterCodeLine <= int(i); ++attribute)
        ++fileLine;
      layout.fileLineOfCode.push_back(fileLine++);
    }
    return layout;
  } catch (const ide::Error& error) {
    return Failure{kRequestFailed, error.description()};
  }
}

// The views point into `text`, so it must outlive the returned vector.
std::vector<QStringView> splitLines(QStringView text, const LineIndex& index) {
  std::vector<QStringView> lines;
  lines.reserve(size_t(index.count()));
  for (int i = 0; i < index.count(); ++i)
    lines.push_back(index.line(text, i));
  return lines;
}

}  // namespace lsp
