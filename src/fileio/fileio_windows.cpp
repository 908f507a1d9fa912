// SPDX-License-Identifier: MIT
// Whole-file reads and batches of writes on the Win32 calls: temporary files beside their targets,
// FlushFileBuffers, ReplaceFileW (which keeps the replaced file's attributes and security and hands its
// old content over under a backup name) and MoveFileExW with write-through. Paths go to Windows in their
// long form (\\?\C:\..., \\?\UNC\server\share\...), so that no 260-character limit applies.
#include "fileio/fileio.h"

#include "fileio/parallel.h"
#include "fileio/win32path.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <atomic>
#include <mutex>
#include <set>

#include <windows.h>

namespace fileio {

namespace {

constexpr qint64 kSecond = 1'000'000'000;
// Between 1601-01-01, where FILETIME counts from, and 1970-01-01, in 100 ns.
constexpr qint64 kEpochOffset = 116444736000000000LL;

qint64 nanoseconds(qint64 fileTime) {
  return (fileTime - kEpochOffset) * 100;
}

qint64 nanoseconds(const FILETIME& time) {
  return nanoseconds(qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime));
}

qint64 now() {
  FILETIME time{};
  ::GetSystemTimePreciseAsFileTime(&time);
  return nanoseconds(time);
}

size_t hashOf(const QByteArray& bytes) {
  return qHash(bytes, 0);
}

/// The path of a long-form name, for messages.
QString shownPath(const std::wstring& path) {
  QString shown = QString::fromStdWString(path);
  if (shown.startsWith(QLatin1StringView("\\\\?\\UNC\\")))
    shown = QLatin1StringView("\\\\") + shown.mid(8);
  else if (shown.startsWith(QLatin1StringView("\\\\?\\")))
    shown = shown.mid(4);
  return QDir::fromNativeSeparators(shown);
}

std::wstring directoryOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(0, slash);
}

QString reasonOf(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return QStringLiteral("it is open in another program");
    case ERROR_ACCESS_DENIED:
      return QStringLiteral("access denied");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return QStringLiteral("the disk is full");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return QStringLiteral("no such file or folder");
    case ERROR_WRITE_PROTECT:
      return QStringLiteral("the disk is write-protected");
    default:
      return qt_error_string(int(error));
  }
}

[[noreturn]] void failWrite(const QString& path, DWORD error) {
  throw ide::Error(ide::err::PathFileAccessError,
                   QStringLiteral("Cannot write %1: %2").arg(path, reasonOf(error)));
}

/// A handle that closes itself.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : m_handle(handle) {}
  ~Handle() { close(); }
  Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
  HANDLE get() const { return m_handle; }
  void close() {
    if (valid()) ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Handle openForReading(const std::wstring& path) {
  return Handle(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

/// What a stamp and the checks compare: size, identity and times of an open file.
struct Identity {
  qint64 size = 0;
  quint64 volume = 0;
  quint64 index = 0;
  qint64 modified = 0;
  qint64 changed = 0;
  DWORD links = 1;
  DWORD attributes = 0;

  bool sameFile(const Identity& other) const {
    return volume == other.volume && index == other.index && size == other.size && modified == other.modified;
  }
};

bool identify(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandle(handle, &info) ||
      !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
    return false;
  identity.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.modified = nanoseconds(basic.LastWriteTime.QuadPart);
  identity.changed = nanoseconds(basic.ChangeTime.QuadPart);
  identity.links = info.nNumberOfLinks;
  identity.attributes = info.dwFileAttributes;
  return true;
}

/// The identity of the file at `path`; false with the error when it cannot be opened.
bool identifyPath(const std::wstring& path, Identity& identity, DWORD& error) {
  // No access asked for: this opens even a file that another program holds without sharing.
  Handle handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) {
    error = ::GetLastError();
    return false;
  }
  if (!identify(handle.get(), identity)) {
    error = ::GetLastError();
    return false;
  }
  return true;
}

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void setFrom(FileStamp& stamp, const Identity& identity) {
  stamp.exists = true;
  stamp.size = identity.size;
  stamp.modified = identity.modified;
  stamp.device = identity.volume;
  stamp.inode = identity.index;
}

bool writeAll(HANDLE handle, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
    if (!::WriteFile(handle, data, chunk, &written, nullptr)) return false;
    data += written;
    left -= written;
  }
  return true;
}

bool readAll(HANDLE handle, QByteArray& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

bool readPath(const std::wstring& path, QByteArray& bytes) {
  Handle handle = openForReading(path);
  return handle.valid() && readAll(handle.get(), bytes);
}

// ---------------------------------------------------------------------------------------------------
// Test seam

std::function<int(FileStep, const QString&)>& faultHook() {
  static std::function<int(FileStep, const QString&)> hook;
  return hook;
}

DWORD injected(FileStep step, const QString& path) {
  const auto& hook = faultHook();
  return hook ? DWORD(hook(step, path)) : 0;
}

// ---------------------------------------------------------------------------------------------------
// Ctrl+C, Ctrl+Break and closing the console: while a batch is under way they are only noted; the batch
// removes what it wrote (or, once it is replacing files, finishes) and then the program ends as the
// event would have ended it.

std::atomic<DWORD> g_caughtEvent{0};
std::atomic<bool> g_caught{false};
std::mutex g_eventMutex;
int g_batchesUnderWay = 0;

BOOL WINAPI noteEvent(DWORD event) {
  bool none = false;
  if (g_caught.compare_exchange_strong(none, true)) g_caughtEvent = event;
  return TRUE;
}

void holdSignals() {
  const std::lock_guard lock(g_eventMutex);
  if (g_batchesUnderWay++ == 0) ::SetConsoleCtrlHandler(noteEvent, TRUE);
}

void releaseSignals() {
  bool caught = false;
  {
    const std::lock_guard lock(g_eventMutex);
    if (--g_batchesUnderWay > 0) return;
    ::SetConsoleCtrlHandler(noteEvent, FALSE);
    caught = g_caught.exchange(false);
  }
  // The exit code of a console program that Ctrl+C ended.
  if (caught) ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

bool interrupted() {
  return g_caught.load(std::memory_order_relaxed);
}

[[noreturn]] void failInterrupted() {
  throw ide::Error(ide::err::PathFileAccessError,
                   QStringLiteral("Saving was interrupted; no file was changed"));
}

// ---------------------------------------------------------------------------------------------------
// Hidden names beside a target: .NAME.quimbel-PID-XXXXXX, with the hidden attribute as well, since a
// leading dot hides nothing on Windows.

std::wstring hiddenPrefix(const std::wstring& target) {
  const size_t slash = target.find_last_of(L'\\');
  const std::wstring name = target.substr(slash + 1).substr(0, 200);
  return directoryOf(target) + L"\\." + name + L".quimbel-" + std::to_wstring(::GetCurrentProcessId()) + L'-';
}

std::wstring randomSuffix() {
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring suffix(6, L'0');
  for (wchar_t& letter : suffix)
    letter = kLetters[QRandomGenerator::global()->bounded(int(std::size(kLetters) - 1))];
  return suffix;
}

/// Removes a hidden file of ours; 0 or the error. One that is gone already is no failure.
DWORD removeHidden(const std::wstring& path) {
  if (const DWORD error = injected(FileStep::Remove, shownPath(path))) return error;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (::DeleteFileW(path.c_str())) return 0;
  const DWORD error = ::GetLastError();
  return isMissing(error) ? 0 : error;
}

QString cannotRemove(const std::wstring& path, DWORD error) {
  return QStringLiteral("Cannot remove %1: %2").arg(shownPath(path), reasonOf(error));
}

/// Whether the process numbered `pid`, which named a hidden file at `named`, has ended: no process has the
/// number, or the one that has it started after the file was named (a second's margin).
bool ownerEnded(DWORD pid, qint64 named) {
  if (pid == 0 || pid == ::GetCurrentProcessId()) return false;
  Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.valid()) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  if (::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) return true;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return false;
  return nanoseconds(created) > named + kSecond;
}

bool parseDigits(std::wstring_view text, DWORD& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + DWORD(c - L'0');
  }
  return true;
}

/// Removes our hidden files in `directory` that a process which has ended left behind.
void removeStaleIn(const std::wstring& directory, QStringList& notRemoved) {
  WIN32_FIND_DATAW found{};
  const HANDLE first = ::FindFirstFileW((directory + L"\\.*.quimbel-*").c_str(), &found);
  if (first == INVALID_HANDLE_VALUE) return;
  const qint64 hourAgo = now() - 3600 * kSecond;
  do {
    const std::wstring_view name(found.cFileName);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (name.size() < 17 || name.front() != L'.' || name[name.size() - 7] != L'-') continue;
    const std::wstring_view head = name.substr(0, name.size() - 7);
    const size_t mark = head.rfind(L".quimbel");
    if (mark == std::wstring_view::npos || mark == 0) continue;
    const std::wstring_view rest = head.substr(mark + 8);
    const std::wstring path = directory + L'\\' + std::wstring(name);
    Identity identity;
    DWORD error = 0;
    if (!identifyPath(path, identity, error)) continue;
    DWORD pid = 0;
    const bool stale = rest.empty() ? identity.modified < hourAgo
                                    : rest.front() == L'-' && parseDigits(rest.substr(1), pid) &&
                                          ownerEnded(pid, std::max(identity.changed, identity.modified));
    if (!stale) continue;
    if (const DWORD failed = removeHidden(path)) notRemoved << cannotRemove(path, failed);
  } while (::FindNextFileW(first, &found));
  ::FindClose(first);
}

/// The file a symbolic link or junction finally names; the path itself for any other.
std::wstring finalTarget(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  Handle handle(
      ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return path;
  std::wstring final(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), final.data(), DWORD(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= final.size()) return path;
  final.resize(length);
  return final;
}

/// Writes `bytes` over the content of the existing file, keeping the file itself (its links); `stamp`, when
/// given, gets what the file is then. 0 or the error.
DWORD rewriteInPlace(const std::wstring& path, const QByteArray& bytes, FileStamp* stamp) {
  Handle handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!handle.valid()) return ::GetLastError();
  Identity identity;
  if (!writeAll(handle.get(), bytes) || !::SetEndOfFile(handle.get()) || !::FlushFileBuffers(handle.get()) ||
      !identify(handle.get(), identity))
    return ::GetLastError();
  if (stamp) setFrom(*stamp, identity);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Stamps and reading

FileStamp FileStamp::of(const QString& path) {
  FileStamp stamp;
  stamp.path = path;
  stamp.taken = now();
  const std::wstring name = win32::longPath(path);
  Identity identity;
  Handle handle = openForReading(name);
  if (!handle.valid()) {
    // Unreadable: its size and times alone tell whether it changes again.
    DWORD error = 0;
    if (identifyPath(name, identity, error)) setFrom(stamp, identity);
    return stamp;
  }
  QByteArray bytes;
  if (identify(handle.get(), identity) && readAll(handle.get(), bytes)) {
    setFrom(stamp, identity);
    stamp.hash = hashOf(bytes);
  }
  return stamp;
}

QByteArray readFileBytes(const QString& path, FileStamp* stamp) {
  const std::wstring name = win32::longPath(path);
  const auto cannotRead = [&](const QString& reason) {
    return ide::Error(ide::err::PathFileAccessError, QStringLiteral("Cannot read %1: %2").arg(path, reason));
  };
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (isMissing(error) || error == ERROR_INVALID_NAME)
      throw ide::Error(ide::err::FileNotFound, QStringLiteral("File not found: %1").arg(path));
    throw cannotRead(reasonOf(error));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw cannotRead(QStringLiteral("it is a directory"));
  const qint64 taken = now();
  Handle handle = openForReading(name);
  if (!handle.valid()) throw cannotRead(reasonOf(::GetLastError()));
  // Checked before reading: a console, a serial port or a pipe may never end.
  switch (::GetFileType(handle.get())) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      throw cannotRead(QStringLiteral("it is a FIFO"));
    case FILE_TYPE_CHAR:
      throw cannotRead(QStringLiteral("it is a device"));
    default:
      throw cannotRead(QStringLiteral("it is not a regular file"));
  }
  QByteArray bytes;
  if (!readAll(handle.get(), bytes)) throw cannotRead(reasonOf(::GetLastError()));
  if (stamp) {
    *stamp = FileStamp();
    stamp->path = path;
    stamp->taken = taken;
    Identity identity;
    if (identify(handle.get(), identity)) setFrom(*stamp, identity);
    stamp->hash = hashOf(bytes);
  }
  return bytes;
}

namespace {

enum class OnDisk { AsRead, Changed, Deleted };

/// Whether `target` still is the file `expected` describes (see the POSIX implementation: size, identity
/// and modification time answer when they can, the content when they cannot). `seen` is what was found.
OnDisk compareWithDisk(const FileStamp& expected, const std::wstring& target, Identity& seen,
                       bool& seenExists) {
  DWORD error = 0;
  seenExists = identifyPath(target, seen, error);
  if (!seenExists) return isMissing(error) && expected.exists ? OnDisk::Deleted : OnDisk::AsRead;
  if (!expected.exists || seen.size != expected.size) return OnDisk::Changed;
  // FAT keeps times to two seconds; NTFS to 100 ns.
  const qint64 tick = expected.modified % kSecond == 0 ? 2 * kSecond : 20'000'000;
  if (seen.volume == expected.device && seen.index == expected.inode && seen.modified == expected.modified &&
      expected.taken - expected.modified > tick)
    return OnDisk::AsRead;
  QByteArray bytes;
  if (!readPath(target, bytes)) return OnDisk::AsRead;  // the write tells what is wrong
  return hashOf(bytes) == expected.hash ? OnDisk::AsRead : OnDisk::Changed;
}

}  // namespace

FilesChangedOnDisk::FilesChangedOnDisk(QStringList changedFiles, QStringList deletedFiles)
    : ide::Error(ide::err::PathFileAccessError,
                 QStringLiteral("Not saved: changed by another program since it was read: %1")
                     .arg((changedFiles + deletedFiles).join(QStringLiteral(", ")))),
      changed(std::move(changedFiles)),
      deleted(std::move(deletedFiles)) {}

SaveHalfDone::SaveHalfDone(const QString& description, QStringList files)
    : ide::Error(ide::err::PathFileAccessError, description), newText(std::move(files)) {}

void setFileFaultHook(std::function<int(FileStep, const QString&)> hook) {
  faultHook() = std::move(hook);
}

QStringList removeStaleCopies(const QStringList& files) {
  std::set<std::wstring> directories;
  for (const QString& file : files)
    directories.insert(directoryOf(finalTarget(win32::longPath(file))));
  QStringList notRemoved;
  for (const std::wstring& directory : directories)
    removeStaleIn(directory, notRemoved);
  return notRemoved;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  FileWriteBatch batch;
  batch.add({path, bytes, std::nullopt});
  batch.commit();
}

// ---------------------------------------------------------------------------------------------------
// Batches

namespace {

struct Pending {
  QString path;
  QByteArray bytes;  // the new content, until it is written (for a file rewritten in place, until then)
  std::optional<FileStamp> expected;
  std::wstring target;  // the file that gets the content
  bool existed = false;
  bool inPlace = false;
  QByteArray oldBytes;     // what a file rewritten in place had
  std::wstring temporary;  // the new content's hidden name
  std::wstring backup;     // the old file under a hidden name while the batch replaces
  Handle handle;           // the temporary file, until it is flushed
  bool replaced = false;   // holds its new content
  FileStamp stamp;         // of the new content
  bool checked = false;    // found as read by commit(), which saw `seen` there (when `seenExists`)
  bool seenExists = false;
  Identity seen;
  QStringList notRemoved;  // hidden files of its own that could not be removed
};

constexpr DWORD kChangedSinceCheck = 0xE0000001;
constexpr DWORD kDeletedSinceCheck = 0xE0000002;

/// 0 when the target is still what commit() checked, else kChangedSinceCheck or kDeletedSinceCheck. Its
/// change time counts too: a write that puts the modification time back sets it.
DWORD changedSinceCheck(const Pending& file) {
  if (!file.checked) return 0;
  Identity now;
  DWORD error = 0;
  if (!identifyPath(file.target, now, error))
    return isMissing(error) && file.seenExists ? kDeletedSinceCheck : 0;
  return file.seenExists && now.sameFile(file.seen) && now.changed == file.seen.changed ? 0
                                                                                        : kChangedSinceCheck;
}

void dropBackup(Pending& file) {
  if (file.backup.empty()) return;
  const std::wstring backup = std::exchange(file.backup, {});
  if (const DWORD error = removeHidden(backup)) file.notRemoved << cannotRemove(backup, error);
}

void closeTemporary(Pending& file) {
  file.handle.close();
  if (file.temporary.empty()) return;
  const std::wstring temporary = std::exchange(file.temporary, {});
  if (const DWORD error = removeHidden(temporary)) file.notRemoved << cannotRemove(temporary, error);
}

/// Writes the new content of `file` to a temporary file beside its target (or, for a file rewritten in
/// place, takes the copy of the old one). Throws ide::Error.
void stage(Pending& file) {
  if (interrupted()) failInterrupted();
  if (const DWORD error = injected(FileStep::Write, file.path)) failWrite(file.path, error);
  file.target = finalTarget(win32::longPath(file.path));
  const DWORD attributes = ::GetFileAttributesW(file.target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      throw ide::Error(ide::err::PathFileAccessError,
                       QStringLiteral("Cannot write %1: it is a directory").arg(file.path));
    if (attributes & FILE_ATTRIBUTE_READONLY)
      throw ide::Error(ide::err::PermissionDenied,
                       QStringLiteral("Cannot write %1: the file is read-only").arg(file.path));
    // What replacing it takes, asked now: a file that another program holds open without letting others
    // write or delete it is refused before anything of the batch is replaced.
    Handle probe(::CreateFileW(file.target.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_ACCESS_DENIED)
        throw ide::Error(ide::err::PermissionDenied,
                         QStringLiteral("Cannot write %1: %2").arg(file.path, reasonOf(error)));
      failWrite(file.path, error);
    }
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK)
      throw ide::Error(ide::err::PathFileAccessError,
                       QStringLiteral("Cannot write %1: it is not a regular file").arg(file.path));
    Identity old;
    if (!identify(probe.get(), old)) failWrite(file.path, ::GetLastError());
    // Replaced under the name it has on disk: a path in another letter case (as a project lists it) must
    // not rename the file.
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(file.target.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      ::FindClose(search);
      file.target = directoryOf(file.target) + L'\\' + found.cFileName;
    }
    file.existed = true;
    // Replacing the file would split it from its other links.
    file.inPlace = old.links > 1;
  } else if (const DWORD error = ::GetLastError(); !isMissing(error)) {
    failWrite(file.path, error);
  }
  file.stamp.path = file.path;
  file.stamp.hash = hashOf(file.bytes);
  if (file.inPlace) {
    if (!readPath(file.target, file.oldBytes)) failWrite(file.path, ::GetLastError());
    return;
  }
  for (int attempt = 0; attempt < 100 && !file.handle.valid(); ++attempt) {
    file.temporary = hiddenPrefix(file.target) + randomSuffix();
    file.handle = Handle(::CreateFileW(file.temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.handle.valid() && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.handle.valid()) {
    const DWORD error = ::GetLastError();
    file.temporary.clear();
    failWrite(file.path, error);
  }
  file.stamp.taken = now();
  if (!writeAll(file.handle.get(), file.bytes)) failWrite(file.path, ::GetLastError());
  // Freed at once, so that the next file's content is put together in memory already in use.
  file.bytes = QByteArray();
}

/// Puts the new content of `file` in place. 0, the error, or kChangedSinceCheck or kDeletedSinceCheck.
DWORD replace(Pending& file) {
  if (const DWORD error = injected(FileStep::Replace, file.path)) return error;
  // Checked again at the last moment: the check of the whole batch was some renames ago.
  if (const DWORD changed = changedSinceCheck(file)) return changed;
  file.stamp.taken = now();
  if (file.inPlace) {
    // Even a rewrite that fails may have written part of it: it is put back too.
    file.replaced = true;
    return rewriteInPlace(file.target, file.bytes, &file.stamp);
  }
  if (file.existed) {
    // The old file stays reachable under a hidden name until the whole batch is in place.
    const std::wstring backup = hiddenPrefix(file.target) + randomSuffix();
    if (::ReplaceFileW(file.target.c_str(), file.temporary.c_str(), backup.c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      file.backup = backup;
      file.temporary.clear();
      file.replaced = true;
      ::SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_HIDDEN);
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // The old file went to the backup name, the new one stayed where it was: the target is missing
      // until the old file is put back.
      file.backup = backup;
      file.replaced = true;
    }
    return error;
  }
  // A new file that another program creates meanwhile is not replaced.
  if (!::MoveFileExW(file.temporary.c_str(), file.target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? kChangedSinceCheck : error;
  }
  // Shown like any other file, not as the hidden temporary it was.
  ::SetFileAttributesW(file.target.c_str(), FILE_ATTRIBUTE_NORMAL);
  file.temporary.clear();
  file.replaced = true;
  return 0;
}

/// Puts the old content of a replaced file back. 0 or the error.
DWORD restore(Pending& file) {
  if (const DWORD error = injected(FileStep::Restore, file.path)) return error;
  if (!file.existed) return ::DeleteFileW(file.target.c_str()) ? 0 : ::GetLastError();
  if (file.inPlace) return rewriteInPlace(file.target, file.oldBytes, nullptr);
  if (!::MoveFileExW(file.backup.c_str(), file.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ::GetLastError();
  ::SetFileAttributesW(file.target.c_str(),
                       ::GetFileAttributesW(file.target.c_str()) & ~FILE_ATTRIBUTE_HIDDEN);
  file.backup.clear();
  return 0;
}

}  // namespace

struct FileWriteBatch::State {
  std::vector<Pending> files;
  QStringList notRemoved;  // hidden files of other processes that could not be removed
  size_t staged = 0;       // files before this one are written to their temporary files
  size_t flushed = 0;      // files before this one are on disk and closed
  bool underWay = false;
  bool finished = false;

  void begin() {
    if (underWay) return;
    underWay = true;
    holdSignals();
  }
  void end() {
    finished = true;
    if (std::exchange(underWay, false)) releaseSignals();
  }
  void abandon() {
    for (Pending& file : files)
      closeTemporary(file);
    end();
  }
  [[noreturn]] void fail(const std::exception_ptr& failure) {
    abandon();
    std::rethrow_exception(failure);
  }
  void stopIfInterrupted() {
    if (!interrupted()) return;
    abandon();
    failInterrupted();
  }

  /// Flushes the temporary files written so far, side by side, and closes them.
  void flush() {
    stopIfInterrupted();
    const size_t first = flushed;
    std::vector<std::exception_ptr> failures;
    parallelFor(
        staged - first,
        [&](size_t i) {
          Pending& file = files[first + i];
          if (!file.handle.valid()) return;
          Identity identity;
          if (!::FlushFileBuffers(file.handle.get()) || !identify(file.handle.get(), identity))
            failWrite(file.path, ::GetLastError());
          setFrom(file.stamp, identity);
          file.handle.close();
        },
        failures, 16);
    flushed = staged;
    for (const std::exception_ptr& failure : failures)
      if (failure) fail(failure);
  }

  /// Writes the files added but not written yet, in groups that are flushed before the next.
  void stageRest() {
    constexpr size_t kGroup = 256;
    while (staged < files.size()) {
      const size_t count = std::min(kGroup, files.size() - staged);
      if (staged - flushed + count > kGroup) flush();
      std::vector<std::exception_ptr> failures;
      const size_t first = staged;
      parallelFor(
          count, [&](size_t i) { stage(files[first + i]); }, failures);
      staged += count;
      for (const std::exception_ptr& failure : failures)
        if (failure) fail(failure);
    }
  }

  void replaceAll();
};

FileWriteBatch::FileWriteBatch() : m_state(std::make_unique<State>()) {}

FileWriteBatch::~FileWriteBatch() {
  m_state->abandon();
}

bool FileWriteBatch::empty() const {
  return m_state->finished || m_state->files.empty();
}

QStringList FileWriteBatch::leftBehind() const {
  QStringList all = m_state->notRemoved;
  for (const Pending& file : m_state->files)
    all += file.notRemoved;
  return all;
}

const FileStamp* FileWriteBatch::written(size_t i) const {
  return i < m_state->files.size() && m_state->files[i].replaced ? &m_state->files[i].stamp : nullptr;
}

void FileWriteBatch::add(File file) {
  std::vector<File> files;
  files.push_back(std::move(file));
  addAll(std::move(files));
}

void FileWriteBatch::addAll(std::vector<File> files) {
  State& state = *m_state;
  if (state.finished) state = State();
  state.begin();
  for (File& file : files) {
    Pending pending;
    pending.path = std::move(file.path);
    pending.bytes = std::move(file.bytes);
    pending.expected = std::move(file.expected);
    state.files.push_back(std::move(pending));
  }
  state.stageRest();
}

void FileWriteBatch::commit() {
  State& state = *m_state;
  if (state.files.empty() || state.finished) return;
  state.flush();
  std::vector<Pending>& files = state.files;

  // Nothing is replaced while a file is not what was read.
  std::vector<OnDisk> onDisk(files.size(), OnDisk::AsRead);
  std::vector<std::exception_ptr> failures;
  parallelFor(
      files.size(),
      [&](size_t i) {
        Pending& file = files[i];
        if (!file.expected) return;
        onDisk[i] = compareWithDisk(*file.expected, file.target, file.seen, file.seenExists);
        file.checked = true;
      },
      failures);
  QStringList changed;
  QStringList deleted;
  for (size_t i = 0; i < files.size(); ++i) {
    if (onDisk[i] == OnDisk::Changed) changed << files[i].path;
    if (onDisk[i] == OnDisk::Deleted) deleted << files[i].path;
  }
  if (!changed.isEmpty() || !deleted.isEmpty()) {
    state.abandon();
    throw FilesChangedOnDisk(changed, deleted);
  }

  std::set<std::wstring> directories;
  for (const Pending& file : files)
    directories.insert(directoryOf(file.target));
  for (const std::wstring& directory : directories)
    removeStaleIn(directory, state.notRemoved);
  // From here on Ctrl+C waits until every file is in place: that takes no longer than a few renames.
  state.stopIfInterrupted();
  state.replaceAll();
  state.end();
}

void FileWriteBatch::State::replaceAll() {
  for (size_t i = 0; i < files.size(); ++i) {
    const DWORD error = replace(files[i]);
    if (!error) continue;
    const bool meddled = error == kChangedSinceCheck || error == kDeletedSinceCheck;
    const QString failure =
        meddled ? QStringLiteral("%1 was %2 by another program while it was being saved")
                      .arg(files[i].path, error == kDeletedSinceCheck ? QStringLiteral("deleted")
                                                                      : QStringLiteral("changed"))
                : QStringLiteral("Cannot write %1: %2").arg(files[i].path, reasonOf(error));
    QStringList newText;
    QStringList where;
    for (size_t j = i + 1; j-- > 0;) {
      Pending& file = files[j];
      if (!file.replaced) continue;
      if (restore(file) == 0) {
        file.replaced = false;
        continue;
      }
      newText.prepend(file.path);
      if (!file.backup.empty())
        where.prepend(QStringLiteral("the old text of %1 is in %2")
                          .arg(file.path, shownPath(std::exchange(file.backup, {}))));
    }
    for (Pending& file : files)
      dropBackup(file);
    abandon();
    if (newText.isEmpty() && meddled)
      throw FilesChangedOnDisk(error == kChangedSinceCheck ? QStringList{files[i].path} : QStringList(),
                               error == kDeletedSinceCheck ? QStringList{files[i].path} : QStringList());
    const ide::Error plain(
        error == ERROR_ACCESS_DENIED ? ide::err::PermissionDenied : ide::err::PathFileAccessError, failure);
    if (newText.isEmpty()) throw plain;
    QString description = failure +
                          QStringLiteral(". The files replaced before it could not all be put back: ") +
                          newText.join(QStringLiteral(", ")) +
                          (newText.size() == 1 ? QStringLiteral(" holds") : QStringLiteral(" hold")) +
                          QStringLiteral(" the new text; every other file holds its old text");
    if (!where.isEmpty()) description += QStringLiteral(" (") + where.join(QStringLiteral("; ")) + u')';
    throw SaveHalfDone(description + u'.', newText);
  }
  for (Pending& file : files)
    dropBackup(file);
}

}  // namespace fileio
