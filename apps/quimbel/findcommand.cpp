// SPDX-License-Identifier: MIT
// `quimbel find`: every occurrence of a text in the code of groups, projects or modules, as the add-in's
// extended find lists them, with the place in the file for editors to jump to. The search itself is
// find::FileSearch (src/find/findfiles.h); this file reads the command line's files and prints the rows.
#include "cli.h"
#include "fileio/fileio.h"
#include "fileio/parallel.h"
#include "fileio/paths.h"
#include "find/findfiles.h"
#include "host/files/groupfile.h"
#include "host/files/modulefile.h"
#include "host/files/projectfile.h"
#include "ide/error.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringBuilder>

#include <optional>

namespace cli {
namespace {

/// A module file of an opened project.
struct ModuleEntry {
  QString project;
  QString path;       // absolute
  QString shownPath;  // as given for module files, else relative to the current directory
};

/// The module files of the files given, in the order the IDE lists them once it has opened the files.
struct Inputs {
  std::vector<ModuleEntry> modules;
  QStringList projectNames;
  /// Files a group or project lists that are missing (named on standard error as they were met).
  int missing = 0;
  /// Module files left out (--exclude).
  Exclusions exclusions;

  /// Reads a group, project or module file given on the command line; throws what cannot be read.
  void add(const QString& file) {
    const QString absolute = fileio::absolutePath(file);
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1StringView("vbg")) {
      const host::GroupFile group = host::GroupFile::parse(fileio::readFileBytes(absolute), file);
      const QString directory = QFileInfo(absolute).absolutePath();
      const std::vector<host::GroupProject> projects = group.projects();
      for (size_t i = 0; i < projects.size(); ++i) {
        const QString projectFile = host::resolveProjectPath(directory, projects[i].path);
        // As in the IDE, the group opens without a project that is missing.
        if (!fileio::exists(projectFile)) {
          nameMissing(absolute, group.projectLine(int(i)), projects[i].path, true);
          continue;
        }
        if (fileio::canonicalPath(projectFile) == fileio::canonicalPath(absolute))
          ide::raise(ide::err::InvalidFileFormat,
                     host::groupListsItself(file, int(group.projectLine(int(i))) + 1));
        addProject(projectFile);
      }
      return;
    }
    if (suffix == QLatin1StringView("vbp")) return addProject(absolute);
    static const QStringList kModuleSuffixes = {
        QStringLiteral("bas"), QStringLiteral("cls"), QStringLiteral("frm"), QStringLiteral("ctl"),
        QStringLiteral("pag"), QStringLiteral("dob"), QStringLiteral("dsr")};
    if (!kModuleSuffixes.contains(suffix))
      ide::raise(ide::err::InvalidFileFormat,
                 QStringLiteral("not a project group, project or module file (.vbg, .vbp, .%1)")
                     .arg(kModuleSuffixes.join(QStringLiteral(", ."))));
    if (!fileio::exists(absolute)) ide::raise(ide::err::FileNotFound, QStringLiteral("file not found"));
    // A module file on its own goes into a new project, named as the IDE names new projects.
    QString name = QStringLiteral("Project1");
    for (int n = 2; projectNames.contains(name, Qt::CaseInsensitive); ++n)
      name = QStringLiteral("Project%1").arg(n);
    projectNames << name;
    addModule({name, absolute, file});
  }

 private:
  void addProject(const QString& projectFile) {
    const host::ProjectFile project =
        host::ProjectFile::parse(fileio::readFileBytes(projectFile), projectFile);
    QString name = project.name();
    if (name.isEmpty()) name = QFileInfo(projectFile).completeBaseName();
    projectNames << name;
    const QString directory = QFileInfo(projectFile).absolutePath();
    const QDir here = QDir::current();
    const std::vector<host::ProjectComponent> components = project.components();
    for (size_t i = 0; i < components.size(); ++i) {
      const QString path = host::resolveProjectPath(directory, components[i].path);
      // As in the IDE, the project opens without a file that is missing; its entry stays.
      if (!fileio::exists(path)) {
        nameMissing(projectFile, project.componentLine(int(i)), components[i].path,
                    host::holdsCode(components[i].kind));
        continue;
      }
      if (!host::holdsCode(components[i].kind)) continue;
      addModule({name, path, here.relativeFilePath(path)});
    }
  }

  /// As the other commands name a missing file: the group or project file from here, the entry's line.
  void nameMissing(const QString& listedIn, size_t lineIndex, const QString& entry, bool code) {
    if (nameMissingFile(listedIn, int(lineIndex + 1), entry, code)) ++missing;
  }

  /// Each module file once, however often it was named.
  void addModule(ModuleEntry module) {
    if (exclusions.excludes(module.path)) return;
    const QString identity = fileIdentity(module.path);
    if (m_seen.contains(identity)) return;
    m_seen.insert(identity);
    modules.push_back(std::move(module));
  }

  QSet<QString> m_seen;
};

/// The module's rows, as they are printed: "path:line:column: text", or tab-separated (project, module,
/// procedure, line:column in the code module, text without tabs).
QByteArray formatRows(const ModuleEntry& module, const find::ScannedModule& scanned, bool tsv) {
  QString rows;
  for (const find::FileOccurrence& hit : scanned.occurrences) {
    if (tsv) {
      rows += module.project % u'\t' % scanned.name % u'\t' % hit.procedure % u'\t' %
              QString::number(hit.codeLine) % u':' % QString::number(hit.column) % u'\t' %
              QString(hit.text).replace(u'\t', u' ') % u'\n';
    } else {
      rows += module.shownPath % u':' % QString::number(hit.fileLine) % u':' % QString::number(hit.column) %
              QLatin1StringView(": ") % hit.text % u'\n';
    }
  }
  return fileio::encodePath(rows);
}

/// The module's occurrences as JSON objects, each line named for what it counts.
void appendJson(QJsonArray& out, const ModuleEntry& module, const find::ScannedModule& scanned) {
  for (const find::FileOccurrence& hit : scanned.occurrences)
    out.append(QJsonObject{{QStringLiteral("path"), module.shownPath},
                           {QStringLiteral("project"), module.project},
                           {QStringLiteral("module"), scanned.name},
                           {QStringLiteral("procedure"), hit.procedure},
                           {QStringLiteral("file_line"), hit.fileLine},
                           {QStringLiteral("code_line"), hit.codeLine},
                           {QStringLiteral("column"), hit.column},
                           {QStringLiteral("text"), hit.text}});
}

}  // namespace

int runFind(const FindCommandOptions& options) {
  if (options.text.isEmpty()) {
    printError(QStringLiteral("the search text is empty"));
    return kUsageError;
  }
  useEncoding(options.input);
  std::optional<find::FileSearch> search;
  try {
    search.emplace(options.text, options.wholeWord, options.matchCase, options.pattern);
  } catch (const ide::Error& error) {
    printError(QStringLiteral("not a valid pattern: %1 (%2)").arg(options.text, error.description()));
    return kUsageError;
  }

  const auto files = expandInputs(options.input);
  if (!files) return kInputError;
  Inputs inputs;
  inputs.exclusions = options.input.exclusions;
  for (const QString& file : *files) {
    try {
      inputs.add(file);
    } catch (const ide::Error& error) {
      printError(namingFileOnce(file, error.description()));
      return kInputError;
    }
  }
  const std::vector<ModuleEntry>& modules = inputs.modules;
  std::vector<find::ScannedModule> scanned(modules.size());
  std::vector<QByteArray> printed(modules.size());
  std::vector<std::exception_ptr> failures;
  fileio::parallelFor(
      modules.size(),
      [&](size_t i) {
        scanned[i] = search->scanFile(modules[i].path);
        if (!options.json) printed[i] = formatRows(modules[i], scanned[i], options.tsv);
      },
      failures);
  for (size_t i = 0; i < failures.size(); ++i) {
    if (!failures[i]) continue;
    try {
      std::rethrow_exception(failures[i]);
    } catch (const ide::Error& error) {
      // It names the file, and the line where there is one: the file as the other commands name it.
      printError(QString(error.description()).replace(modules[i].path, modules[i].shownPath));
      return kInputError;
    }
  }

  bool moduleFound = options.module.isEmpty();
  int rows = 0;
  QByteArray out;
  QJsonArray json;
  for (size_t i = 0; i < modules.size(); ++i) {
    if (!options.module.isEmpty()) {
      if (scanned[i].name.compare(options.module, Qt::CaseInsensitive) != 0) continue;
      moduleFound = true;
    }
    if (scanned[i].looksLikeUtf8) warnUtf8(modules[i].shownPath);
    if (options.json)
      appendJson(json, modules[i], scanned[i]);
    else
      out += printed[i];
    rows += int(scanned[i].occurrences.size());
  }
  if (!moduleFound) {
    printError(QStringLiteral("no module '%1' in the files given").arg(options.module));
    return kUsageError;
  }
  if (!options.quiet) {
    printBytes(options.json ? jsonText(QJsonDocument(json)) : out);
    std::fflush(stdout);
    // What the add-in's window says when a search ends, and what the run left out.
    printSummary(QStringLiteral("%1 %2 found%3")
                     .arg(rows)
                     .arg(rows == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"))
                     .arg(inputs.missing ? QStringLiteral(", %1 missing").arg(inputs.missing) : QString()));
  }
  return withMissingFiles(rows > 0 ? kSuccess : kNothingFound, inputs.missing > 0);
}

}  // namespace cli
