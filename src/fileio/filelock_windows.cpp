// SPDX-License-Identifier: MIT
// Lock files on Windows: one byte far past the end of the lock file is locked with LockFileEx, so that the
// holder's description at its start stays readable to those it keeps out, and the system drops the lock
// with the process that held it (nothing is ever stale).
#include "fileio/filelock.h"
#include "fileio/win32path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <windows.h>

namespace fileio {

namespace {

// Far past any content, so that reading the holder's description never meets the lock.
constexpr DWORD kLockOffsetHigh = 0x40000000;

}  // namespace

struct FileLock::State {
  std::wstring path;
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool held = false;
  QString holder;

  void close() {
    if (handle == INVALID_HANDLE_VALUE) return;
    if (held) {
      OVERLAPPED at{};
      at.OffsetHigh = kLockOffsetHigh;
      ::UnlockFileEx(handle, 0, 1, 0, &at);
      // Gone once the last handle closes; one that another process opens meanwhile finds it pending
      // deletion and tries again.
      FILE_DISPOSITION_INFO disposition{TRUE};
      ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
      held = false;
    }
    ::CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
  }

  /// The description at the start of the lock file: process, program and host, one a line.
  QString readHolder() const {
    char buffer[1024];
    DWORD got = 0;
    OVERLAPPED at{};
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, &at) || got == 0) return {};
    const QStringList lines = QString::fromUtf8(buffer, got).split(u'\n');
    if (lines.size() < 3) return {};
    return QStringLiteral("%1 (process %2 on %3)").arg(lines[1], lines[0], lines[2]);
  }

  void writeHolder() {
    const QString program = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("quimbel")
                                : QCoreApplication::applicationName();
    const QByteArray text = QByteArray::number(qulonglong(::GetCurrentProcessId())) + '\n' +
                            program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    DWORD written = 0;
    OVERLAPPED at{};
    if (::WriteFile(handle, text.constData(), DWORD(text.size()), &written, &at)) {
      ::SetFilePointer(handle, LONG(text.size()), nullptr, FILE_BEGIN);
      ::SetEndOfFile(handle);
    }
  }
};

FileLock::FileLock(QString lockPath) : m_state(std::make_unique<State>()) {
  m_state->path = win32::longPath(lockPath);
}

FileLock::~FileLock() {
  m_state->close();
}

FileLock::Outcome FileLock::tryLock() {
  State& state = *m_state;
  if (state.held) return Outcome::Taken;
  state.close();
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Hidden: a leading dot hides nothing on Windows.
    state.handle = ::CreateFileW(state.path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (state.handle != INVALID_HANDLE_VALUE) break;
    // Denied while its last holder removes it; a folder that cannot be written denies every time.
    if (::GetLastError() != ERROR_ACCESS_DENIED) return Outcome::Unavailable;
    QThread::msleep(10);
  }
  if (state.handle == INVALID_HANDLE_VALUE) return Outcome::Unavailable;
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (::LockFileEx(state.handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    state.held = true;
    state.writeHolder();
    return Outcome::Taken;
  }
  const DWORD error = ::GetLastError();
  state.holder = state.readHolder();
  state.close();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Outcome::HeldByOther
                                                                    : Outcome::Unavailable;
}

QString FileLock::holder() const {
  return m_state->holder;
}

}  // namespace fileio
