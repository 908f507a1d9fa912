// SPDX-License-Identifier: MIT
// The file layer on Windows: saves that replace all files or none with the Win32 calls, files that another
// process holds open or that are read-only refused and kept, long paths, stale copies, and the lock file
// between processes. Other processes are this program started again: `--hold FILE` keeps FILE open
// without sharing, `--lock FILE` holds the lock file FILE, each until its standard input ends.
#include "fileio/fileio.h"
#include "fileio/filelock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>

#include <windows.h>

namespace {

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

LPCWSTR wide(const QString& path) {
  return reinterpret_cast<LPCWSTR>(path.utf16());
}

/// The names in `folder`, hidden ones included.
QStringList namesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

/// This program started again as a helper that does `what` with `path` and waits.
struct Helper {
  Helper(const char* what, const QString& path) {
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what), path});
    ready = process.waitForReadyRead(30000);
  }
  ~Helper() {
    process.closeWriteChannel();
    process.waitForFinished(30000);
  }
  QProcess process;
  bool ready = false;
};

class WindowsFiles : public ::testing::Test {
 protected:
  void TearDown() override { fileio::setFileFaultHook(nullptr); }
  QString path(const QString& name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};

TEST_F(WindowsFiles, ABatchReplacesItsFilesKeepingTheirAttributesAndLeavesNothingBeside) {
  put(path("Module1.bas"), "old 1\r\n");
  put(path("Module2.bas"), "old 2\r\n");
  ASSERT_TRUE(
      ::SetFileAttributesW(wide(path("Module2.bas")), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  fileio::FileWriteBatch batch;
  batch.add({path("Module1.bas"), "new 1\r\n", fileio::FileStamp::of(path("Module1.bas"))});
  batch.add({path("Module2.bas"), "new 2\r\n", fileio::FileStamp::of(path("Module2.bas"))});
  batch.add({path("Novo.bas"), "created\r\n", std::nullopt});
  batch.commit();
  EXPECT_EQ(contentOf(path("Module1.bas")), "new 1\r\n");
  EXPECT_EQ(contentOf(path("Module2.bas")), "new 2\r\n");
  EXPECT_EQ(contentOf(path("Novo.bas")), "created\r\n");
  EXPECT_TRUE(::GetFileAttributesW(wide(path("Module2.bas"))) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(::GetFileAttributesW(wide(path("Novo.bas"))) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(namesIn(m_dir.path()), (QStringList{"Module1.bas", "Module2.bas", "Novo.bas"}));
}

// Whatever step fails, every file holds its old text and no hidden file is left; a failure to put one
// back names the file that keeps the new text.
TEST_F(WindowsFiles, AFailedStepLeavesEveryFileAsItWas) {
  // The step that fails, on which file, and whether putting back fails too.
  const std::tuple<fileio::FileStep, const char*, bool> cases[] = {
      {fileio::FileStep::Write, "B.bas", false},
      {fileio::FileStep::Replace, "B.bas", false},
      {fileio::FileStep::Replace, "C.bas", false},
      {fileio::FileStep::Restore, "A.bas", true},
  };
  for (const auto& [failAt, failing, leftHalfDone] : cases) {
    QTemporaryDir dir;
    const QStringList names{"A.bas", "B.bas", "C.bas"};
    for (const QString& name : names)
      put(dir.filePath(name), "old " + name.toLatin1());
    fileio::setFileFaultHook([&](fileio::FileStep step, const QString& file) {
      if (step == failAt && file.endsWith(QLatin1StringView(failing))) return int(ERROR_ACCESS_DENIED);
      // Putting back only fails once a later file has failed.
      if (failAt == fileio::FileStep::Restore && step == fileio::FileStep::Replace && file.endsWith("C.bas"))
        return int(ERROR_DISK_FULL);
      return 0;
    });
    bool halfDone = false;
    try {
      fileio::FileWriteBatch batch;
      for (const QString& name : names)
        batch.add({dir.filePath(name), "new " + name.toLatin1(), fileio::FileStamp::of(dir.filePath(name))});
      batch.commit();
      ADD_FAILURE() << "the batch should fail at " << failing;
    } catch (const fileio::SaveHalfDone& failure) {
      halfDone = true;
      EXPECT_EQ(failure.newText, QStringList{dir.filePath(failing)});
    } catch (const ide::Error&) {
    }
    fileio::setFileFaultHook(nullptr);
    EXPECT_EQ(halfDone, leftHalfDone) << failing;
    for (const QString& name : names) {
      const bool keepsNew = leftHalfDone && name == QLatin1StringView(failing);
      EXPECT_EQ(contentOf(dir.filePath(name)), (keepsNew ? "new " : "old ") + name.toLatin1()) << failing;
    }
    if (!leftHalfDone) {
      EXPECT_EQ(namesIn(dir.path()), names) << failing;
    }
  }
}

TEST_F(WindowsFiles, AReadOnlyFileOrOneChangedSinceItWasReadIsRefusedAndKept) {
  put(path("Fixo.bas"), "kept\r\n");
  ASSERT_TRUE(::SetFileAttributesW(wide(path("Fixo.bas")), FILE_ATTRIBUTE_READONLY));
  try {
    fileio::writeFileAtomically(path("Fixo.bas"), "lost\r\n");
    ADD_FAILURE() << "a read-only file was written";
  } catch (const ide::Error& error) {
    EXPECT_EQ(error.number(), ide::err::PermissionDenied);
    EXPECT_TRUE(error.description().contains("Fixo.bas")) << error.description().toStdString();
  }
  ::SetFileAttributesW(wide(path("Fixo.bas")), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(contentOf(path("Fixo.bas")), "kept\r\n");
  // Changed by another program after it was read.
  put(path("Outro.bas"), "read");
  const fileio::FileStamp stamp = fileio::FileStamp::of(path("Outro.bas"));
  put(path("Outro.bas"), "theirs");
  fileio::FileWriteBatch batch;
  batch.add({path("Outro.bas"), "ours", stamp});
  EXPECT_THROW(batch.commit(), fileio::FilesChangedOnDisk);
  EXPECT_EQ(contentOf(path("Outro.bas")), "theirs");
  EXPECT_EQ(namesIn(m_dir.path()), (QStringList{"Fixo.bas", "Outro.bas"}));
}

// Held before the batch: refused when it is added. Held after it was added: the replace fails, and the
// file replaced before it is put back.
TEST_F(WindowsFiles, AFileAnotherProcessHoldsOpenIsRefusedAndNothingIsLost) {
  for (const bool heldEarly : {true, false}) {
    QTemporaryDir dir;
    put(dir.filePath("A.bas"), "old A");
    put(dir.filePath("B.bas"), "old B");
    std::optional<Helper> holder;
    if (heldEarly) holder.emplace("--hold", dir.filePath("B.bas"));
    try {
      fileio::FileWriteBatch batch;
      batch.add({dir.filePath("A.bas"), "new A", fileio::FileStamp::of(dir.filePath("A.bas"))});
      batch.add({dir.filePath("B.bas"), "new B", fileio::FileStamp::of(dir.filePath("B.bas"))});
      if (!heldEarly) holder.emplace("--hold", dir.filePath("B.bas"));
      ASSERT_TRUE(holder->ready);
      batch.commit();
      ADD_FAILURE() << "a file held open was replaced";
    } catch (const ide::Error& error) {
      EXPECT_TRUE(error.description().contains("B.bas")) << error.description().toStdString();
    }
    holder.reset();
    EXPECT_EQ(contentOf(dir.filePath("A.bas")), "old A") << heldEarly;
    EXPECT_EQ(contentOf(dir.filePath("B.bas")), "old B") << heldEarly;
    EXPECT_EQ(namesIn(dir.path()), (QStringList{"A.bas", "B.bas"})) << heldEarly;
  }
}

TEST_F(WindowsFiles, PathsPastTwoHundredSixtyCharactersAreReadAndWritten) {
  QString folder = m_dir.path();
  while (folder.size() < 300) {
    folder += QStringLiteral("/Uma pasta com um nome longo");
    const std::wstring longForm = L"\\\\?\\" + QDir::toNativeSeparators(folder).toStdWString();
    ASSERT_TRUE(::CreateDirectoryW(longForm.c_str(), nullptr)) << folder.size();
  }
  const QString file = folder + QStringLiteral("/Cálculo.bas");
  fileio::writeFileAtomically(file, "Attribute VB_Name = \"C\xE1lculo\"\r\n");
  EXPECT_EQ(fileio::readFileBytes(file), "Attribute VB_Name = \"C\xE1lculo\"\r\n");
  fileio::FileWriteBatch batch;
  batch.add({file, "again\r\n", fileio::FileStamp::of(file)});
  batch.commit();
  EXPECT_EQ(fileio::readFileBytes(file), "again\r\n");
}

TEST_F(WindowsFiles, CopiesLeftByAnEndedProcessAreRemovedAndThoseOfARunningOneKept) {
  put(path("M.bas"), "m");
  // Process numbers on Windows are multiples of four: this one is never given out.
  const QString ended = QStringLiteral(".M.bas.quimbel-4294967-AbCdEf");
  const QString running = QStringLiteral(".M.bas.quimbel-%1-AbCdEf").arg(::GetCurrentProcessId());
  put(path(ended), "stale");
  put(path(running), "ours");
  EXPECT_TRUE(fileio::removeStaleCopies({path("M.bas")}).isEmpty());
  EXPECT_EQ(namesIn(m_dir.path()), (QStringList{running, "M.bas"}));
}

TEST_F(WindowsFiles, TheLockKeepsOtherProcessesOutUntilItsHolderEnds) {
  const QString lockPath = path(".qm000101.qmi.lock");
  {
    Helper holder("--lock", lockPath);
    ASSERT_TRUE(holder.ready);
    fileio::FileLock lock(lockPath);
    ASSERT_EQ(lock.tryLock(), fileio::FileLock::Outcome::HeldByOther);
    EXPECT_TRUE(lock.holder().contains(QStringLiteral("process %1 ").arg(holder.process.processId())))
        << lock.holder().toStdString();
  }
  fileio::FileLock lock(lockPath);
  EXPECT_EQ(lock.tryLock(), fileio::FileLock::Outcome::Taken);
  // A second object of the same process is kept out as well.
  fileio::FileLock second(lockPath);
  EXPECT_EQ(second.tryLock(), fileio::FileLock::Outcome::HeldByOther);
}

/// The helper's side: does what it was asked, says so, and waits for its standard input to end.
int runHelper(const QString& what, const QString& path) {
  std::optional<fileio::FileLock> lock;
  HANDLE held = INVALID_HANDLE_VALUE;
  if (what == QLatin1StringView("--hold")) {
    // Others may read it, as an editor that has the file open lets them, but not write or delete it.
    held = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
  } else {
    lock.emplace(path);
    if (lock->tryLock() != fileio::FileLock::Outcome::Taken) return 1;
  }
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3) return runHelper(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
