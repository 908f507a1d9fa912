// SPDX-License-Identifier: MIT
// The files around a module as the disk has them: project and group files and their entries, the
// candidates for a module's project and group (from the module's folder up), and module files read in the
// code page VB6 writes them in.
#pragma once

#include "lsp/documents.h"
#include "lsp/protocol.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace lsp {

/// A file a project or group file names.
struct ListedFile {
  QString path;   // absolute
  QString entry;  // as written
  int line = 0;   // 0-based
  /// A module or a project, as opposed to a related document or a resource file, which hold no code.
  bool code = true;
};

/// What a project or group file lists, as it is written (read once for each state of the file).
struct ListingEntries {
  QString path;
  QString name;
  std::vector<ListedFile> files;
  /// A group's entry naming the group itself (0-based line), or -1: the command-line tool refuses such a
  /// group; the server leaves the entry out and says so.
  int listsItselfAt = -1;
};

/// Reads a project (.vbp) or group (.vbg) file's entries, by its extension. A file that cannot be read or
/// parsed is a failure.
std::variant<ListingEntries, Failure> readListingEntries(const QString& path);

/// An entry whose file is missing.
struct MissingEntry {
  int line = 0;  // 0-based
  QString entry;
  bool code = true;
};

struct ProjectListing {
  QString path;
  QString name;
  /// The files with code it lists (modules, or a group's projects) that exist, in file order.
  QStringList modules;
  std::vector<MissingEntry> missing;
  int listsItselfAt = -1;
};

/// The listing of what exists of the entries now.
ProjectListing presentFiles(const ListingEntries& entries);

/// The files named *.<suffix> (any letter case) in `folder` and the four folders above it, nearest first:
/// where a module's project, and a project's group, are looked for.
QStringList filesAbove(const QString& folder, const QString& suffix);

/// A module file's text, as decodeModule() reads it.
std::variant<ModuleText, Failure> readModuleText(const QString& path);

/// Where a module's code begins and which file line (0-based) holds each code line (the header and the
/// hidden attribute lines left out), read as the file layer reads a module.
struct CodeLayout {
  int firstCodeLine = 0;
  std::vector<int> fileLineOfCode;
};
std::variant<CodeLayout, Failure> codeLayout(const std::vector<QStringView>& lines, const QString& fileName);

/// The lines of a text, cut as the protocol cuts them.
std::vector<QStringView> splitLines(QStringView text, const LineIndex& index);

}  // namespace lsp
