// SPDX-License-Identifier: MIT
// What stands at a path, on Windows: names are UTF-16 there, so every name is text and no byte needs
// escaping; a symbolic link or junction is a Link.
#include "fileio/paths.h"
#include "fileio/win32path.h"

#include <windows.h>

namespace fileio {
namespace {

// Any reparse point is a Link, checked before the folder bit, so a junction to a folder is a Link
// and not a Folder.
EntryKind kindOf(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

}  // namespace

EntryKind entryKind(const QString& path) {
  // GetFileAttributesW reports the entry itself without following a reparse point; any failure
  // gives Missing.
  return kindOf(::GetFileAttributesW(win32::longPath(path).c_str()));
}

EntryKind targetKind(const QString& path) {
  const std::wstring name = win32::longPath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  // A path that is not a reparse point, or that failed, needs no second call.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return kindOf(attributes);
  // Opened, the link leads to what it names.
  const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened and access 0 asks only for its information;
  // a link whose target cannot be opened counts as Missing.
  if (handle == INVALID_HANDLE_VALUE) return EntryKind::Missing;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  // The reparse bit is cleared so that the target reads as File or Folder; a target that opened
  // but gave no information is Other, since something is there.
  return known ? kindOf(info.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_REPARSE_POINT)) : EntryKind::Other;
}

std::vector<FolderEntry> listFolder(const QString& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found{};
  // An empty folder stands for the current folder; the pattern is its long path followed by \*.
  const std::wstring pattern = win32::longPath(folder.isEmpty() ? QStringLiteral(".") : folder) + L"\\*";
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const QString name = QString::fromWCharArray(found.cFileName);
    if (name == QLatin1StringView(".") || name == QLatin1StringView("..")) continue;
    // The kind comes from the find data with no call per entry, so a reparse point is a Link as in
    // entryKind().
    entries.push_back({name, kindOf(found.dwFileAttributes)});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

QString canonicalPath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // canonicalFilePath() is empty for a path that does not exist.
  return canonical.isEmpty() ? absolutePath(path) : canonical;
}

QString absolutePath(const QString& path) {
  // absoluteFilePath() may give backslashes; they become forward slashes before cleanPath removes
  // "." and "..".
  return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

}  // namespace fileio
