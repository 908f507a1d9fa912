// SPDX-License-Identifier: MIT
// Tests of whole-file reads and atomic writes in a temporary directory: the error numbers and descriptions
// of each failure, and that a failed write leaves the old file as it was.
#include "fileio/fileio.h"
#include "fileio/paths.h"

#include "testtext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fileio {
namespace {

using host::testing::expectError;

void writePlainFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readPlainFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

/// Whether permission bits bind this process (they do not for root).
bool permissionsApply(const QString& unreadablePath) {
  QFile probe(unreadablePath);
  return !probe.open(QIODevice::ReadOnly);
}

/// Expects `action` to throw an access error whose description starts with `start` and gives the reason.
void expectAccessError(const std::function<void()>& action, const QString& start) {
  const ide::Error error = expectError(action);
  EXPECT_EQ(error.number(), ide::err::PathFileAccessError);
  EXPECT_TRUE(error.description().startsWith(start)) << error.what();
  EXPECT_GT(error.description().size(), start.size()) << "the reason is given";
}

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_directory.isValid()); }
  QString path(const QString& name) const { return m_directory.filePath(name); }

  QTemporaryDir m_directory;
};

TEST_F(FileIoTest, ReadsAndWritesFilesAndFailuresNameThePathAndTheReason) {
  const QByteArray bytes("Attribute VB_Name = \"Module1\"\r\n\xE7\xE3o\r\n\x81\x00\xFF", 39);
  writePlainFile(path("Module1.bas"), bytes);
  EXPECT_EQ(readFileBytes(path("Module1.bas")), bytes);
  writePlainFile(path("empty.bas"), {});
  EXPECT_TRUE(readFileBytes(path("empty.bas")).isEmpty());
  writeFileAtomically(path("New.bas"), "Attribute VB_Name = \"New\"\r\n");
  EXPECT_EQ(readPlainFile(path("New.bas")), QByteArray("Attribute VB_Name = \"New\"\r\n"));
  writePlainFile(path("Class1.cls"), "old content that is longer than the new one\r\n");
  writeFileAtomically(path("Class1.cls"), "new\r\n");
  EXPECT_EQ(readPlainFile(path("Class1.cls")), QByteArray("new\r\n"));
  EXPECT_EQ(QDir(m_directory.path()).entryList(QDir::Files),
            (QStringList{u"Class1.cls"_qs, u"empty.bas"_qs, u"Module1.bas"_qs, u"New.bas"_qs}));
  // Failures name the path and the reason.
  ASSERT_TRUE(QDir(m_directory.path()).mkdir(u"Forms"_qs));
  const QString missing = path("Missing.bas");
  ide::Error error = expectError([&] { readFileBytes(missing); });
  EXPECT_EQ(error.number(), ide::err::FileNotFound);
  EXPECT_EQ(error.description(), u"File not found: "_qs + missing);

  // A folder read as a file, a file written into a folder that is not there.
  expectAccessError([&] { readFileBytes(path("Forms")); }, u"Cannot read %1: "_qs.arg(path("Forms")));
  const QString target = path("NoSuchFolder/Module1.bas");
  expectAccessError([&] { writeFileAtomically(target, "x"); }, u"Cannot write %1: "_qs.arg(target));
}

TEST_F(FileIoTest, AnUnreadableFileAndAFolderThatMayNotBeWrittenIntoFailAndKeepTheOldFile) {
  const QString locked = path("Locked.frm");
  const QString readOnly = path("Forms/Form1.frm");
  ASSERT_TRUE(QDir(m_directory.path()).mkdir(u"Forms"_qs));
  writePlainFile(locked, "VERSION 5.00\r\n");
  writePlainFile(readOnly, "old\r\n");
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  if (!permissionsApply(locked)) GTEST_SKIP() << "permission bits do not apply to this user (root)";
  expectAccessError([&] { readFileBytes(locked); }, u"Cannot read %1: "_qs.arg(locked));
  ASSERT_TRUE(QFile::setPermissions(path("Forms"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  expectAccessError([&] { writeFileAtomically(readOnly, "new\r\n"); }, u"Cannot write %1: "_qs.arg(readOnly));
  QFile::setPermissions(path("Forms"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(readPlainFile(readOnly), QByteArray("old\r\n"));
  EXPECT_EQ(QDir(path("Forms")).entryList(QDir::Files), QStringList{u"Form1.frm"_qs});
}

// Any name the system gives comes back as the same bytes, and names a file that opens: UTF-8 ones read as
// UTF-8, the bytes of others as characters of their own.
TEST(Paths, EveryNameSurvivesAsItsBytesAndOpens) {
  QRandomGenerator random(11);
  for (int round = 0; round < 3000; ++round) {
    QByteArray name(1 + random.bounded(10), '\0');
    for (char& byte : name)  // mostly high bytes, so that valid UTF-8 and stray bytes both come
      byte = char(random.bounded(3) ? 0x80 + random.bounded(0x80) : 'a' + random.bounded(26));
    const QString decoded = fileio::decodePath(name);
    ASSERT_EQ(fileio::encodePath(decoded), name) << name.toHex().toStdString();
    if (QUtf8StringView(name).isValidUtf8()) {
      ASSERT_EQ(decoded, QString::fromUtf8(name));
    }
  }
  const QChar lone(char16_t(0xD800));  // stands for no byte
  EXPECT_EQ(fileio::encodePath(u"a"_qs + lone + u"b"_qs), QByteArray("a\xEF\xBF\xBD"
                                                                     "b"));

  QTemporaryDir dir;
  const QString path = dir.path() + u'/' + fileio::decodePath("Relat\xf3rio.bas");
  fileio::writeFileAtomically(path, "x");
  EXPECT_EQ(fileio::readFileBytes(path), "x");
  EXPECT_EQ(fileio::targetKind(path), fileio::EntryKind::File);
  const std::vector<fileio::FolderEntry> entries = fileio::listFolder(dir.path());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(dir.path() + u'/' + entries[0].name, path);
  EXPECT_EQ(fileio::canonicalPath(path), fileio::canonicalPath(dir.path()) + u'/' + entries[0].name);
  EXPECT_EQ(::unlink(fileio::encodePath(path).constData()), 0);
}

TEST(FileWriteBatchTest, FilesAddedTogetherAreAllOrNothing) {
  QTemporaryDir dir;
  std::vector<FileWriteBatch::File> files;
  for (int i = 0; i < 12; ++i) {
    const QString path = dir.filePath(u"m%1.bas"_qs.arg(i));
    if (i > 0) writePlainFile(path, "old");  // m0.bas is new
    files.push_back({path, QByteArray("new ") + QByteArray::number(i), {}});
  }
  const auto expectOld = [&](const char* when) {
    EXPECT_FALSE(QFile::exists(files[0].path)) << when;
    for (std::size_t i = 1; i < files.size(); ++i)
      EXPECT_EQ(readPlainFile(files[i].path), QByteArray("old")) << when;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 11) << "a temporary is left";
  };
  ASSERT_TRUE(QDir().mkpath(dir.filePath(u"in-the-way.bas"_qs)));
  std::vector<FileWriteBatch::File> withDirectory = files;
  withDirectory.insert(withDirectory.begin() + 5, {dir.filePath(u"in-the-way.bas"_qs), "x", {}});
  FileWriteBatch failing;
  const ide::Error error = expectError([&] { failing.addAll(withDirectory); });
  EXPECT_TRUE(error.description().contains(u"in-the-way.bas"_qs));
  EXPECT_TRUE(failing.empty());
  expectOld("after a failed add");
  {
    FileWriteBatch abandoned;
    abandoned.addAll(files);
  }
  expectOld("after an abandoned batch");

  FileWriteBatch batch;
  batch.addAll(files);
  expectOld("before the commit");
  batch.commit();
  for (const FileWriteBatch::File& file : files)
    EXPECT_EQ(readPlainFile(file.path), file.bytes);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 12);
}

QStringList hiddenFiles(const QString& directory) {
  return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(u".quimbel-"_qs);
}

TEST(FileWriteBatchTest, KeepsModeOwnerLinksAndRefusesAReadOnlyFile) {
  QTemporaryDir dir;
  const QString real = dir.filePath(u"Real.bas"_qs);
  const QString chain = dir.filePath(u"l1.bas"_qs);  // l1.bas -> sub/l2.bas -> ../Real.bas
  writePlainFile(real, "old");
  ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_qs));
  ASSERT_EQ(::symlink("../Real.bas", QFile::encodeName(dir.filePath(u"sub/l2.bas"_qs))), 0);
  ASSERT_EQ(::symlink("sub/l2.bas", QFile::encodeName(chain)), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(real), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(QFile::encodeName(real), 4321, 4322), 0);
  }
  const QString linked = dir.filePath(u"Linked.cls"_qs);
  const QString other = dir.filePath(u"Other.cls"_qs);
  writePlainFile(linked, "old");
  ASSERT_EQ(::link(QFile::encodeName(linked), QFile::encodeName(other)), 0);
  struct stat before {};
  ::stat(QFile::encodeName(linked), &before);

  FileWriteBatch batch;
  batch.addAll({{chain, "new real", {}}, {linked, "new linked", {}}});
  batch.commit();
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(real), &after), 0);
  EXPECT_EQ(readPlainFile(real), QByteArray("new real"));
  EXPECT_TRUE(QFileInfo(chain).isSymLink() && QFileInfo(dir.filePath(u"sub/l2.bas"_qs)).isSymLink());
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(std::pair(after.st_uid, after.st_gid), std::pair(4321u, 4322u));
  }
  ASSERT_EQ(::stat(QFile::encodeName(other), &after), 0);
  EXPECT_EQ(readPlainFile(other), QByteArray("new linked"));  // still one file under two names
  EXPECT_EQ(after.st_ino, before.st_ino);

  // A read-only file is refused (even for root), and nothing of the batch is written.
  ASSERT_EQ(::chmod(QFile::encodeName(linked), 0444), 0);
  FileWriteBatch refused;
  const ide::Error error = expectError([&] { refused.addAll({{real, "x", {}}, {linked, "y", {}}}); });
  EXPECT_EQ(error.number(), ide::err::PermissionDenied);
  EXPECT_EQ(error.description(), u"Cannot write %1: the file is read-only"_qs.arg(linked));
  EXPECT_EQ(readPlainFile(real), QByteArray("new real"));
  EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());
}

TEST(FileWriteBatchTest, AFailedRenamePutsBackWhatWasReplacedOrSaysWhichFilesHoldTheNewText) {
  for (const bool restoreFails : {false, true}) {
    QTemporaryDir dir;
    std::vector<FileWriteBatch::File> files;
    for (int i = 0; i < 6; ++i) {
      const QString path = dir.filePath(u"Mod%1.bas"_qs.arg(i));
      if (i != 1) writePlainFile(path, "old");  // Mod1.bas is new
      files.push_back({path, QByteArray("new ") + QByteArray::number(i), {}});
    }
    // Hard-linked: rewritten in place.
    ASSERT_EQ(::link(QFile::encodeName(files[2].path), QFile::encodeName(dir.filePath(u"x"_qs))), 0);
    setFileFaultHook([&](FileStep step, const QString& path) {
      if (step == FileStep::Replace && path.endsWith(u"Mod4.bas"_qs)) return EIO;
      return step == FileStep::Restore && restoreFails && path.endsWith(u"Mod0.bas"_qs) ? EIO : 0;
    });
    FileWriteBatch batch;
    batch.addAll(files);
    const QString description = expectError([&] { batch.commit(); }).description();
    setFileFaultHook({});
    EXPECT_TRUE(description.startsWith(u"Cannot write %1: "_qs.arg(files[4].path))) << restoreFails;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(readPlainFile(files[size_t(i)].path), i == 0 && restoreFails ? QByteArray("new 0")
                                                      : i == 1               ? QByteArray("<unreadable>")
                                                                             : QByteArray("old"))
          << i;
    EXPECT_EQ(batch.written(0) != nullptr, restoreFails);
    // The backup that holds the old text is the one file left, and the message names it.
    EXPECT_EQ(hiddenFiles(dir.path()).size(), restoreFails ? 1 : 0);
    EXPECT_EQ(description.contains(u"%1 holds the new text"_qs.arg(files[0].path)) &&
                  description.contains(hiddenFiles(dir.path()).value(0, u"?"_qs)),
              restoreFails)
        << description.toStdString();
  }
}

TEST(FileWriteBatchTest, AFileChangedOrDeletedSinceItWasReadIsNotReplaced) {
  const timespec future{::time(nullptr) + 5, 123456789};
  const auto setTime = [](const QString& path, timespec time) {
    const timespec times[2] = {time, time};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
  };
  struct Case {
    const char* what;
    int expected;  // 0 as read, 1 changed, 2 deleted
    std::function<void(const QString&)> meddle;
  } cases[] = {
      {"untouched", 0, [](const QString&) {}},
      {"touched only", 0,
       [&](const QString& path) {
         setTime(path, {::time(nullptr) + 60, 0});
       }},
      {"rewritten in the tick it was read in, time put back", 1,
       [&](const QString& path) {
         writePlainFile(path, "OLD");
         setTime(path, future);
       }},
      {"deleted", 2, [](const QString& path) { QFile::remove(path); }},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Form1.frm"_qs);
    writePlainFile(path, "old");
    setTime(path, future);
    FileStamp stamp;
    readFileBytes(path, &stamp);
    c.meddle(path);
    const QByteArray before = readPlainFile(path);
    FileWriteBatch batch;
    batch.add({path, "new", stamp});
    if (c.expected == 0) {
      batch.commit();
      EXPECT_EQ(readPlainFile(path), QByteArray("new")) << c.what;
      continue;
    }
    try {
      batch.commit();
      ADD_FAILURE() << c.what << ": replaced";
    } catch (const FilesChangedOnDisk& error) {
      EXPECT_EQ(error.changed, c.expected == 1 ? QStringList{path} : QStringList()) << c.what;
      EXPECT_EQ(error.deleted, c.expected == 2 ? QStringList{path} : QStringList()) << c.what;
    }
    EXPECT_EQ(readPlainFile(path), before) << c.what;
    EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty()) << c.what;
  }
}

// Another program writes a file after the batch has checked it, just before its rename (where the fault
// hook runs): that program's file is kept, and the files replaced before it are put back.
TEST(FileWriteBatchTest, AFileChangedJustBeforeItsRenameIsKeptAndTheRestPutBack) {
  struct Case {
    const char* what;
    std::function<void(const QString&)> meddle;
    QByteArray left;
  } cases[] = {
      {"rewritten, its time put back",
       [](const QString& path) {
         struct stat before {};
         ::stat(QFile::encodeName(path), &before);
         writePlainFile(path, "OLD");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
       },
       "OLD"},
      {"created", [](const QString& path) { writePlainFile(path, "theirs"); }, "theirs"},
      {"deleted", [](const QString& path) { QFile::remove(path); }, "<unreadable>"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    std::vector<FileWriteBatch::File> files;
    for (int i = 0; i < 4; ++i) {
      const QString path = dir.filePath(u"Mod%1.bas"_qs.arg(i));
      if (i != 2 || c.left != "theirs") writePlainFile(path, "old");  // else new to the batch
      files.push_back({path, "new", FileStamp::of(path)});
    }
    setFileFaultHook([&](FileStep step, const QString& path) {
      if (step == FileStep::Replace && path == files[2].path) c.meddle(path);
      return 0;
    });
    FileWriteBatch batch;
    batch.addAll(files);
    try {
      batch.commit();
      ADD_FAILURE() << c.what << ": replaced";
    } catch (const FilesChangedOnDisk& error) {
      EXPECT_EQ(c.left == "<unreadable>" ? error.deleted : error.changed, QStringList{files[2].path})
          << c.what;
    }
    setFileFaultHook({});
    for (const FileWriteBatch::File& file : files)
      EXPECT_EQ(readPlainFile(file.path), &file == &files[2] ? c.left : QByteArray("old")) << c.what;
    EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty()) << c.what;
  }
}

// Child processes: a low limit of open files, and signals that arrive while a batch writes.
int g_ready = -1;  // the child's end of the pipe that tells the parent to act
int g_acted = -1;  // the child's end of the pipe on which the parent says it has acted

/// Runs `body` in a child process and returns its wait status. When the child writes to g_ready, the
/// parent runs `whenReady` and then writes to g_acted, so that the child can wait for it however slowly a
/// busy machine lets the parent run.
int inChild(const std::function<void()>& body, const std::function<void(pid_t)>& whenReady = {}) {
  int ready[2];
  int acted[2];
  if (::pipe(ready) != 0 || ::pipe(acted) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(acted[1]);
    g_ready = ready[1];
    g_acted = acted[0];
    try {
      body();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(acted[0]);
  char byte = 0;
  if (::read(ready[0], &byte, 1) == 1) {
    if (whenReady) whenReady(child);
    EXPECT_EQ(::write(acted[1], &byte, 1), 1);
  }
  ::close(ready[0]);
  ::close(acted[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

std::vector<FileWriteBatch::File> manyFiles(const QTemporaryDir& dir, int count) {
  std::vector<FileWriteBatch::File> files;
  for (int i = 0; i < count; ++i)
    files.push_back({dir.filePath(u"Mod%1.bas"_qs.arg(i)), QByteArray(300, 'x'), {}});
  return files;
}

TEST(FileWriteBatchTest, ABatchOfMoreFilesThanMayBeOpenAtOnceIsWritten) {
  // In memory where it can be: 1,500 flushes to a disk take seconds.
  const bool shm = QFileInfo(u"/dev/shm"_qs).isWritable();
  QTemporaryDir dir(shm ? u"/dev/shm/quimbel-XXXXXX"_qs : QDir::tempPath() + u"/q-XXXXXX"_qs);
  const int status = inChild([&] {
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    FileWriteBatch batch;
    batch.addAll(manyFiles(dir, 1500));
    batch.commit();
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1500);
}

// Hidden copies that saves left beside a file: those of a process that ended go, those of one that runs
// stay; a removal that fails is told, by removeStaleCopies and by a batch that could not remove its own.
TEST(FileWriteBatchTest, StaleCopiesAreRemovedAndAFailedRemovalIsTold) {
  QTemporaryDir dir;
  const QString module = dir.filePath(u"Mod.bas"_qs);
  writePlainFile(module, "old");
  const pid_t ended = ::fork();  // no process has its number once it is reaped
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const auto copy = [&](const QString& tail) { return dir.filePath(u".Mod.bas.quimbel-"_qs + tail); };
  // Of a process that ended, unnumbered and old; of running processes (this one, the first), unnumbered new.
  const QStringList gone = {copy(u"%1-AAAAAA"_qs.arg(ended)), copy(u"BBBBBB"_qs)};
  const QStringList kept = {copy(u"%1-CCCCCC"_qs.arg(::getpid())), copy(u"1-DDDDDD"_qs), copy(u"EEEEEE"_qs)};
  for (const QString& path : gone + kept)
    writePlainFile(path, "x");
  const timespec hoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(gone[1]).constData(), hoursAgo, 0);
  const auto cannotRemove = [](const QString& path, int error) {
    return u"Cannot remove %1: %2"_qs.arg(path, QString::fromLocal8Bit(std::strerror(error)));
  };
  setFileFaultHook([](FileStep step, const QString&) { return step == FileStep::Remove ? EPERM : 0; });
  QStringList failed = removeStaleCopies({module});
  failed.sort();
  EXPECT_EQ(failed, (QStringList{cannotRemove(gone[0], EPERM), cannotRemove(gone[1], EPERM)}));
  setFileFaultHook({});
  EXPECT_TRUE(removeStaleCopies({module}).isEmpty());
  for (const QString& path : gone)
    EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  EXPECT_EQ(hiddenFiles(dir.path()).size(), kept.size());

  // A batch whose link to the old file cannot be removed has saved all the same, and says what is left.
  for (const QString& path : kept)
    QFile::remove(path);
  setFileFaultHook([](FileStep step, const QString&) { return step == FileStep::Remove ? EBUSY : 0; });
  FileWriteBatch batch;
  batch.add({module, "new", FileStamp::of(module)});
  batch.commit();
  setFileFaultHook({});
  EXPECT_EQ(readPlainFile(module), QByteArray("new"));
  EXPECT_EQ(batch.leftBehind(),
            QStringList{cannotRemove(dir.filePath(hiddenFiles(dir.path()).value(0)), EBUSY)});
}

TEST(FileWriteBatchTest, ASignalWhileWritingLeavesNothingBehindAndAKilledSaveIsSweptNextTime) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    QTemporaryDir dir;
    writePlainFile(dir.filePath(u"Mod0.bas"_qs), "old");
    const int status = inChild(
        [&] {
          const rlimit limit{64, 64};  // flushed and named in groups of 16
          ::setrlimit(RLIMIT_NOFILE, &limit);
          setFileFaultHook([](FileStep, const QString& path) {
            static bool signalled = false;
            if (path.endsWith(u"Mod60.bas"_qs) && !std::exchange(signalled, true)) {
              // The signal arrives while this file is being written.
              char byte = 0;
              if (::write(g_ready, "!", 1) != 1 || ::read(g_acted, &byte, 1) != 1) ::_exit(3);
              ::usleep(50000);  // the handler may run on another thread
            }
            return 0;
          });
          FileWriteBatch batch;
          batch.addAll(manyFiles(dir, 100));
          batch.commit();
        },
        [&](pid_t child) { ::kill(child, signal); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
    EXPECT_EQ(readPlainFile(dir.filePath(u"Mod0.bas"_qs)), QByteArray("old")) << signal;
    EXPECT_EQ(hiddenFiles(dir.path()).isEmpty(), signal != SIGKILL) << signal;
    writeFileAtomically(dir.filePath(u"Mod0.bas"_qs), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Mod0.bas"_qs});
  }
}

}  // namespace
}  // namespace fileio
