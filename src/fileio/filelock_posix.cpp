// SPDX-License-Identifier: MIT
// Lock files on POSIX systems: Qt's, which other Quimbel processes (the IDE, the tool) take the same way.
#include "fileio/filelock.h"

#include <QLockFile>

namespace fileio {

struct FileLock::State {
  explicit State(const QString& path) : file(path) {}
  QLockFile file;
  QString holder;
};

FileLock::FileLock(QString lockPath) : m_state(std::make_unique<State>(lockPath)) {
  // A lock is stale only when its process is gone: an IDE may keep a project open for days.
  m_state->file.setStaleLockTime(0);
}

FileLock::~FileLock() = default;

FileLock::Outcome FileLock::tryLock() {
  if (m_state->file.tryLock(0)) return Outcome::Taken;
  if (m_state->file.error() != QLockFile::LockFailedError) return Outcome::Unavailable;
  qint64 pid = 0;
  QString host, program;
  m_state->holder = m_state->file.getLockInfo(&pid, &host, &program)
                        ? QStringLiteral("%1 (process %2 on %3)").arg(program).arg(pid).arg(host)
                        : QString();
  return Outcome::HeldByOther;
}

QString FileLock::holder() const {
  return m_state->holder;
}

}  // namespace fileio
