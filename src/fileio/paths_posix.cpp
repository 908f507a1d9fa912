// SPDX-License-Identifier: MIT
// What stands at a path, on POSIX systems: names are bytes, passed as encodePath() gives them.
#include "fileio/paths.h"

#include <QDir>

#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {
namespace {

// Sockets, pipes and devices are Other; Link only comes from calls that do not follow links.
EntryKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

}  // namespace

EntryKind entryKind(const QString& path) {
  struct stat status {};
  // lstat does not follow a link, so a link that leads nowhere is still a Link here.
  return ::lstat(encodePath(path).constData(), &status) == 0 ? kindOf(status.st_mode) : EntryKind::Missing;
}

EntryKind targetKind(const QString& path) {
  struct stat status {};
  // stat follows links: a link that leads nowhere, like any other failure to stat, gives Missing.
  return ::stat(encodePath(path).constData(), &status) == 0 ? kindOf(status.st_mode) : EntryKind::Missing;
}

std::vector<FolderEntry> listFolder(const QString& folder) {
  std::vector<FolderEntry> entries;
  // An empty folder stands for the current folder.
  const QByteArray native = encodePath(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* directory = ::opendir(native.constData());
  if (!directory) return entries;
  while (const dirent* entry = ::readdir(directory)) {
    const QByteArrayView name(entry->d_name);
    if (name == "." || name == "..") continue;
    // The kind stays Other when fstatat fails, for instance for an entry removed after readdir
    // named it; fstatat takes the bare name relative to the open folder, so no path is joined or
    // encoded again.
    FolderEntry found{decodePath(name), EntryKind::Other};
    struct stat status {};
    if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
      found.kind = kindOf(status.st_mode);
    entries.push_back(std::move(found));
  }
  ::closedir(directory);
  return entries;
}

QString canonicalPath(const QString& path) {
  char resolved[PATH_MAX];
  // realpath fails for a path that does not exist, which then comes back absolute and clean, with
  // its links left as they were.
  if (::realpath(encodePath(path).constData(), resolved)) return decodePath(resolved);
  return absolutePath(path);
}

QString absolutePath(const QString& path) {
  if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
  char current[PATH_MAX];
  // The current folder's bytes are decoded with escapes; Qt's own answer is used only when getcwd
  // fails.
  const QString folder = ::getcwd(current, sizeof current) ? decodePath(current) : QDir::currentPath();
  return QDir::cleanPath(folder + u'/' + path);
}

}  // namespace fileio
