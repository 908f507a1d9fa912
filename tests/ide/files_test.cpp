// SPDX-License-Identifier: MIT
// File and project commands: new, add, remove, save, save as, close with the questions about unsaved
// changes; broken or unreadable input opens nothing and names what failed; a failed save keeps what is on
// disk and says what failed; the Add-In Manager loads and unloads add-ins.
#include "addinmanager.h"
#include "codeeditor.h"
#include "codewindow.h"
#include "fileio/fileio.h"
#include "host/model/addins.h"
#include "idecommands.h"
#include "idefixture.h"
#include "projectexplorer.h"
#include "windowmanager.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>

namespace desktop {
namespace {

using host::test::readBytes;
using host::test::writeBytes;
using test::settle;
using test::waitFor;

// IdeTest supplies the main window, the IDE model, the example copy and the list of shown
// messages; commands() reaches the window's command set.
class FilesTest : public test::IdeTest {
 protected:
  IdeCommands& commands() { return m_window->commands(); }
};

TEST_F(FilesTest, AddModuleAndAddFormAddToTheCurrentProjectAndNewProjectReplacesThemAll) {
  // Selecting a component of Loja makes Loja the project the Add commands work on.
  m_window->explorer().selectComponent(component(u"Loja"_qs, u"modPrincipal"_qs));
  commands().run(host::BuiltinCommand::AddModule);
  // settle() lets queued events run so the new module's pane is active before it is checked.
  settle();
  auto module = component(u"Loja"_qs, u"Module1"_qs);
  ASSERT_TRUE(module);
  EXPECT_EQ(m_ide.vbe->ActiveCodePane(), module->codeModule()->pane());
  commands().run(host::BuiltinCommand::AddForm);
  settle();
  auto form = component(u"Loja"_qs, u"Form1"_qs);
  ASSERT_TRUE(form);
  EXPECT_EQ(m_ide.vbe->ActiveWindow(), form->designerWindow());
  // New Project replaces the projects with a fresh one and its form.
  m_ide.ui->queueAnswer(ide::mb::No);
  // The queued No is the answer to the box New Project raises; afterwards a single Project1 holds
  // only Form1, whose designer is active.
  commands().run(host::BuiltinCommand::NewProject);
  settle();
  ASSERT_EQ(m_ide.vbe->projects().size(), 1u);
  auto project = m_ide.vbe->projects().front();
  EXPECT_EQ(project->Name(), u"Project1"_qs);
  ASSERT_EQ(project->components().size(), 1u);
  EXPECT_EQ(project->components().front()->Name(), u"Form1"_qs);
  EXPECT_EQ(m_ide.vbe->ActiveWindow(), project->components().front()->designerWindow());
}

TEST_F(FilesTest, SaveWritesWhatWasTypedAndSaveAsMovesTheProjectFile) {
  auto principal = component(u"Loja"_qs, u"modPrincipal"_qs);
  openCode(u"Loja"_qs, u"modPrincipal"_qs);
  principal->codeModule()->pane()->SetSelection(1, 1, 1, 1);
  auto* code = m_window->windows().activeCodeWindow();
  ASSERT_NE(code, nullptr);
  QTextCursor cursor = code->editor()->textCursor();
  cursor.insertText(u"' gravado pela IDE\n"_qs);
  ASSERT_TRUE(commands().saveAll());
  EXPECT_TRUE(
      readBytes(m_copy.path(u"Loja/modPrincipal.bas"_qs))
          .contains("Attribute VB_Name = \"modPrincipal\"\r\n' gravado pela IDE\r\nOption Explicit\r\n"));
  EXPECT_FALSE(principal->IsDirty());
  // Save As moves the project file.
  auto project = m_ide.vbe->project(u"Loja"_qs);
  const QString target = m_copy.path(u"Loja/LojaNova.vbp"_qs);
  ASSERT_TRUE(commands().saveProjectAs(project, target));
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(project->FileName(), target);
}

TEST_F(FilesTest, ClosingAProjectOrTheWindowOrRemovingAChangedComponentAsksFirst) {
  auto project = m_ide.vbe->project(u"Utilitarios"_qs);
  project->component(u"modApi"_qs)->codeModule()->InsertLines(1, u"' mudado"_qs);
  // Cancel keeps the project open and shows exactly one message, naming the changed file.
  m_ide.ui->queueAnswer(ide::mb::Cancel);
  EXPECT_FALSE(commands().closeProject(project));
  EXPECT_EQ(m_ide.vbe->projects().size(), 2u);
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages.front().contains(u"modApi.bas"_qs)) << m_messages.front().toStdString();
  const QString file = m_copy.path(u"Utilitarios/modApi.bas"_qs);
  const QByteArray onDisk = readBytes(file);
  // No closes without saving, so the bytes read before the close must still be on disk.
  m_ide.ui->queueAnswer(ide::mb::No);
  EXPECT_TRUE(commands().closeProject(project));
  EXPECT_EQ(m_ide.vbe->projects().size(), 1u);
  EXPECT_EQ(readBytes(file), onDisk) << "No discards the change";

  // The project is reopened so the Yes path can run; Yes saves the change before closing.
  ASSERT_TRUE(commands().open(m_copy.path(u"Utilitarios/Utilitarios.vbp"_qs), false));
  project = m_ide.vbe->project(u"Utilitarios"_qs);
  project->component(u"modApi"_qs)->codeModule()->InsertLines(1, u"' mudado"_qs);
  m_ide.ui->queueAnswer(ide::mb::Yes);
  EXPECT_TRUE(commands().closeProject(project));
  EXPECT_TRUE(readBytes(file).contains("' mudado\r\n"));
  // Removing a changed component asks first, and so does closing the window.
  m_messages.clear();
  auto clientes = component(u"Loja"_qs, u"clsClientes"_qs);
  clientes->codeModule()->InsertLines(1, u"' mudado"_qs);
  m_window->explorer().selectComponent(clientes);
  // Removing a changed component asks the same way: Cancel keeps clsClientes, No removes it.
  m_ide.ui->queueAnswer(ide::mb::Cancel);
  commands().run(host::BuiltinCommand::RemoveComponent);
  EXPECT_TRUE(component(u"Loja"_qs, u"clsClientes"_qs));
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages.front().contains(u"clsClientes"_qs));
  m_ide.ui->queueAnswer(ide::mb::No);
  commands().run(host::BuiltinCommand::RemoveComponent);
  EXPECT_FALSE(component(u"Loja"_qs, u"clsClientes"_qs));
  // Closing the window asks about changes too.
  m_messages.clear();
  // The window is shown so close() goes through its questions; Cancel keeps it visible and close()
  // returns false, No lets it close.
  m_window->show();
  component(u"Loja"_qs, u"modPrincipal"_qs)->codeModule()->InsertLines(1, u"' x"_qs);
  m_ide.ui->queueAnswer(ide::mb::Cancel);
  EXPECT_FALSE(m_window->close());
  EXPECT_TRUE(m_window->isVisible());
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages.front().contains(u"modPrincipal.bas"_qs));
  m_ide.ui->queueAnswer(ide::mb::No);
  EXPECT_TRUE(m_window->close());
}

// ---------------------------------------------------------------------------------------------------
// Bad input

TEST_F(FilesTest, ABrokenOrUnreadableProjectIsNamedWithWhatFailedAndNothingOpens) {
  QTemporaryDir dir;
  writeBytes(dir.filePath(u"Broken.vbp"_qs),
             "Type=Exe\r\nModule=modA; modA.bas\r\nForm=Pasta.frm\r\nName=\"Broken\"\r\n");
  writeBytes(dir.filePath(u"modA.bas"_qs), "Attribute VB_Name = \"modA\"\r\nOption Explicit\r\n");
  QDir(dir.path()).mkdir(u"Pasta.frm"_qs);
  QDir(dir.path()).mkdir(u"Pasta.vbp"_qs);
  const std::pair<QString, QStringList> cases[] = {
      {u"Broken.vbp"_qs, {u"Broken.vbp"_qs, u"line 3"_qs, u"Pasta.frm"_qs}},
      {u"Pasta.vbp"_qs, {u"Pasta.vbp"_qs, u"directory"_qs}},
  };
  for (const auto& [file, named] : cases) {
    m_messages.clear();
    // One OK answers the single box each failed open raises; the group must still hold its two
    // projects.
    m_ide.ui->queueAnswer(ide::mb::OK);
    EXPECT_FALSE(commands().open(dir.filePath(file), false));
    EXPECT_EQ(m_ide.vbe->projects().size(), 2u);
    ASSERT_EQ(m_messages.size(), 1);
    for (const QString& text : named)
      EXPECT_TRUE(m_messages.front().contains(text)) << m_messages.front().toStdString();
  }
}

TEST_F(FilesTest, AFileAnotherProgramChangedIsOverwrittenOnlyWhenTheUserSaysSoAndAFailedSaveKeepsTheFiles) {
  auto api = component(u"Utilitarios"_qs, u"modApi"_qs);
  api->codeModule()->InsertLines(1, u"' mudado"_qs);
  const QByteArray theirs = "Attribute VB_Name = \"modApi\"\r\n' de outro programa\r\n";
  // The change exists only in memory when another program's text is written underneath it.
  writeBytes(api->filePath(), theirs);
  // No refuses to overwrite: saveAll fails, the message names the file with native separators, the
  // other bytes stay and modApi stays dirty; Yes then overwrites.
  m_ide.ui->queueAnswer(ide::mb::No);
  EXPECT_FALSE(commands().saveAll());
  ASSERT_FALSE(m_messages.isEmpty());
  EXPECT_TRUE(m_messages.last().contains(QDir::toNativeSeparators(api->filePath())));
  EXPECT_EQ(readBytes(api->filePath()), theirs);
  EXPECT_TRUE(api->IsDirty());
  m_ide.ui->queueAnswer(ide::mb::Yes);
  EXPECT_TRUE(commands().saveAll());
  EXPECT_TRUE(readBytes(api->filePath()).contains("' mudado\r\n"));
  EXPECT_FALSE(api->IsDirty());
  // A failed save keeps the files on disk and says what failed.
  api->codeModule()->InsertLines(1, u"' mudado"_qs);
  // The file's folder is a plain file: nobody, not even root, can write there.
  writeBytes(m_copy.path(u"bloqueio"_qs), "x");
  // The folder is a plain file, so any write below it fails; the snapshot comparison proves
  // nothing under the copy changed, not even a leftover file.
  api->setFilePath(m_copy.path(u"bloqueio/modApi.bas"_qs));
  const auto before = m_copy.snapshot();
  m_ide.ui->queueAnswer(ide::mb::OK);
  EXPECT_FALSE(commands().saveAll());
  ASSERT_FALSE(m_messages.isEmpty());
  EXPECT_TRUE(m_messages.last().contains(u"bloqueio/modApi.bas"_qs)) << m_messages.last().toStdString();
  EXPECT_EQ(m_copy.snapshot(), before);
  EXPECT_TRUE(api->IsDirty());
}

TEST_F(FilesTest, ASaveThatCannotBeUndoneSaysWhichFileHoldsTheNewText) {
  auto principal = component(u"Loja"_qs, u"modPrincipal"_qs);
  auto api = component(u"Utilitarios"_qs, u"modApi"_qs);
  principal->codeModule()->InsertLines(1, u"' mudado"_qs);
  api->codeModule()->InsertLines(1, u"' mudado"_qs);
  // EIO is returned for replacing modApi's file and for restoring modPrincipal's, 0 for every
  // other step. The test relies on modPrincipal being replaced first, so when modApi fails,
  // restoring modPrincipal fails too and its file keeps the new text.
  fileio::setFileFaultHook([&](fileio::FileStep step, const QString& path) {
    const bool replace = step == fileio::FileStep::Replace && path == api->filePath();
    return replace || (step == fileio::FileStep::Restore && path == principal->filePath()) ? EIO : 0;
  });
  m_ide.ui->queueAnswer(ide::mb::OK);
  EXPECT_FALSE(commands().saveAll());
  // Cleared right after the save so no later file step sees faults.
  fileio::setFileFaultHook({});
  ASSERT_FALSE(m_messages.isEmpty());
  EXPECT_FALSE(m_messages.last().contains(u"unchanged"_qs)) << m_messages.last().toStdString();
  // The message must name modPrincipal's file as holding the new text; that component counts as
  // saved while modApi stays dirty.
  EXPECT_TRUE(m_messages.last().contains(principal->filePath() + u" holds the new text"_qs));
  EXPECT_FALSE(principal->IsDirty());
  EXPECT_TRUE(api->IsDirty());
}

/// A small file system of its own, for a disk that is full; needs the right to mount (root in CI).
struct SmallDisk {
  // Unmounts only what it mounted. Members are built in order, so dir exists before mount runs,
  // and the unmount happens before dir removes the folder.
  ~SmallDisk() {
    if (mounted) QProcess::execute(u"umount"_qs, {dir.path()});
  }
  QTemporaryDir dir;
  // A 64 KB tmpfs on the temporary folder; mounting needs privileges, and mounted is false when
  // mount fails.
  const bool mounted = QProcess::execute(u"mount"_qs, {u"-t"_qs, u"tmpfs"_qs, u"-o"_qs, u"size=64k"_qs,
                                                       u"tmpfs"_qs, dir.path()}) == 0;
};

TEST_F(FilesTest, AWriteToAFullDiskOrAReadOnlyFolderKeepsTheOldFile) {
  // Root may write into any folder whose mode forbids it; a file system mounted read-only stops everyone.
  for (const bool readOnly : {false, true}) {
    // A fresh disk per pass; if it cannot be mounted the whole test is skipped, including the
    // second pass.
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small file system here";
    const QByteArray original = readBytes(m_copy.path(u"Utilitarios/modApi.bas"_qs));
    const QString file = disk.dir.filePath(u"modApi.bas"_qs);
    writeBytes(file, original);
    if (readOnly) {
      // Remounting read-only stops every writer, including root, which could otherwise ignore
      // folder modes.
      ASSERT_EQ(QProcess::execute(u"mount"_qs, {u"-o"_qs, u"remount,ro"_qs, disk.dir.path()}), 0);
    }
    auto api = component(u"Utilitarios"_qs, u"modApi"_qs);
    api->setFilePath(file);
    QStringList lines{u"' mudado"_qs};
    // On the full-disk pass about 2000 lines of roughly 50 bytes add about 100 KB, more than 64 KB
    // holds; the read-only pass writes only the one changed line.
    for (int i = 0; !readOnly && i < 2000; ++i)
      lines << u"' linha de enchimento número %1 para encher o disco"_qs.arg(i);
    api->codeModule()->InsertLines(1, lines.join(u"\r\n"_qs));
    m_ide.ui->queueAnswer(ide::mb::OK);
    EXPECT_FALSE(commands().saveComponent(api, false));
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(m_messages.last().contains(readOnly ? file : u"modApi"_qs))
        << m_messages.last().toStdString();
    // On both passes the old file must stay byte for byte and the component must stay dirty.
    EXPECT_EQ(readBytes(file), original);
    EXPECT_TRUE(api->IsDirty());
  }
}

// ---------------------------------------------------------------------------------------------------
// Add-In Manager

TEST_F(FilesTest, TheAddInManagerLoadsAndUnloadsAnAddIn) {
  auto addIn = m_ide.vbe->addIns().registerLibrary(QStringLiteral(QUIMBEL_TEST_ADDIN), false);
  {
    // Each dialog lives in its own block so it is destroyed before the next step; apply({})
    // commits the checkbox states.
    AddInManagerDialog dialog(m_ide.vbe->addIns(), m_window.get());
    dialog.findChild<QCheckBox*>(u"loadedCheck"_qs)->setChecked(true);
    dialog.findChild<QCheckBox*>(u"startupCheck"_qs)->setChecked(true);
    dialog.apply({});
  }
  EXPECT_TRUE(addIn->Connect());
  EXPECT_TRUE(addIn->loadOnStartup());
  {
    AddInManagerDialog dialog(m_ide.vbe->addIns(), m_window.get());
    // A new dialog reads the loaded state back from the add-in list.
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(u"loadedCheck"_qs)->isChecked());
    dialog.findChild<QCheckBox*>(u"loadedCheck"_qs)->setChecked(false);
    dialog.apply({});
  }
  // The check waits until Connect turns false instead of expecting the unload at once.
  EXPECT_TRUE(waitFor([&] { return !addIn->Connect(); }));
}

}  // namespace
}  // namespace desktop
