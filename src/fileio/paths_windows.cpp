// SPDX-License-Identifier: MIT
// What stands at a path, on Windows: names are UTF-16 there, so every name is text and no byte needs
// escaping; a symbolic link or junction is a Link.
#include "fileio/paths.h"
#include "fileio/win32path.h"

#include <windows.h>

namespace fileio {
namespace {

EntryKind kindOf(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

}  // namespace

EntryKind entryKind(const QString& path) {
  return kindOf(::GetFileAttributesW(win32::longPath(path).c_str()));
}

EntryKind targetKind(const QString& path) {
  const std::wstring name = win32::longPath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return kindOf(attributes);
  // Opened, the link leads to what it names.
  const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return EntryKind::Missing;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  return known ? kindOf(info.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_REPARSE_POINT)) : EntryKind::Other;
}

std::vector<FolderEntry> listFolder(const QString& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = win32::longPath(folder.isEmpty() ? QStringLiteral(".") : folder) + L"\\*";
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const QString name = QString::fromWCharArray(found.cFileName);
    if (name == QLatin1StringView(".") || name == QLatin1StringView("..")) continue;
    entries.push_back({name, kindOf(found.dwFileAttributes)});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

QString diskSpelling(const QString& path) {
  // The root stays as written: a drive ("C:/") or a share ("//server/share/").
  const qsizetype rootEnd = path.startsWith(QLatin1StringView("//"))
                                ? path.indexOf(u'/', path.indexOf(u'/', 2) + 1)
                                : path.indexOf(u'/');
  if (rootEnd < 0) return path;
  QString current = path.left(rootEnd + 1);
  for (const QString& step : path.mid(rootEnd + 1).split(u'/', Qt::SkipEmptyParts)) {
    if (!current.endsWith(u'/')) current += u'/';
    // Asked for by name, not by pattern: FindFirstFileW gives the entry's own spelling. A name with a
    // wildcard names no file on Windows and stays as written.
    WIN32_FIND_DATAW found{};
    const HANDLE search = step.contains(u'*') || step.contains(u'?')
                              ? INVALID_HANDLE_VALUE
                              : ::FindFirstFileW(win32::longPath(current + step).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      current += step;
      continue;
    }
    ::FindClose(search);
    const QString name = QString::fromWCharArray(found.cFileName);
    current += name.compare(step, Qt::CaseInsensitive) == 0 ? name : step;
  }
  return current;
}

QString canonicalPath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? absolutePath(path) : canonical;
}

QString absolutePath(const QString& path) {
  return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

}  // namespace fileio
