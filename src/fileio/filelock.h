// SPDX-License-Identifier: MIT
// An exclusive lock between processes, held through a lock file beside what it guards, that says who holds
// it. POSIX keeps Qt's lock files (the process number, program and host inside, a lock whose process died
// taken over); Windows locks the file with LockFileEx, which the system drops when the holder ends, and
// keeps the holder's description readable beside the locked range.
#pragma once

#include <QString>

#include <memory>

namespace fileio {

class FileLock {
 public:
  /// The lock file at `lockPath`; nothing is taken yet.
  explicit FileLock(QString lockPath);
  /// Releases the lock (and removes the lock file) when it is held.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum class Outcome {
    Taken,        // this object holds the lock
    HeldByOther,  // another process (or another object) holds it; holder() says who, when it can
    Unavailable,  // no lock can be made there (a read-only folder, say)
  };
  /// Takes the lock without waiting.
  Outcome tryLock();
  /// After HeldByOther: "PROGRAM (process N on HOST)", or empty when the holder cannot be told.
  QString holder() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace fileio
