// SPDX-License-Identifier: MIT
// Paths for the Win32 calls of the file layer on Windows: absolute, clean, with backslashes and \\?\ in
// front (\\?\UNC\server\share\... for a share), so that no 260-character limit applies. Only the Windows
// implementation files include it.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <string>

namespace fileio::win32 {

inline std::wstring longPath(const QString& path) {
  const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  if (absolute.startsWith(QLatin1StringView("\\\\?\\"))) return absolute.toStdWString();
  if (absolute.startsWith(QLatin1StringView("\\\\")))
    return (QLatin1StringView("\\\\?\\UNC\\") + absolute.mid(2)).toStdWString();
  return (QLatin1StringView("\\\\?\\") + absolute).toStdWString();
}

}  // namespace fileio::win32
