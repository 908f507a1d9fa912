// SPDX-License-Identifier: MIT
// The machine configuration and the help pages.
#include "addin/help.h"
#include "addin/machineconfig.h"
#include "addinfixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace addin::test {
namespace {

TEST(MachineConfig, TheInstallationPathIsTrimmedAndEndsInASlashAndOnlyReadAccessIsAskedFor) {
  AddInEnvironment environment;
  MachineConfigFile config(environment.machineConfigPath());
  // Lines that are not the key are skipped, and blanks around the key and the value are ignored.
  // The comma is kept, and a trailing slash is added only when one is missing.
  environment.writeMachineConfig(
      u"# Quimbel\n[Quimbel]\nOther=1\n  InstallationPath =  /opt/quim,bel  \n"_qs);
  EXPECT_EQ(installationDirectory(config), u"/opt/quim,bel/"_qs);
  environment.writeMachineConfig(u"InstallationPath=/opt/quimbel/\n"_qs);
  EXPECT_EQ(installationDirectory(config), u"/opt/quimbel/"_qs);
  // An empty value gives an empty path rather than a bare "/".
  environment.writeMachineConfig(u"InstallationPath=\n"_qs);
  EXPECT_EQ(installationDirectory(config), QString());
  EXPECT_TRUE(config.canRead());
  EXPECT_EQ(MachineConfigFile::defaultPath(), environment.machineConfigPath()) << "the variable overrides";

  // Only read access is asked for.
  QFile before(environment.machineConfigPath());
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray contents = before.readAll();
  before.close();
  QFile::setPermissions(environment.machineConfigPath(),
                        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_TRUE(config.canRead());
  QFile after(environment.machineConfigPath());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), contents) << "the check leaves the file as it was";
  MachineConfigFile missing(environment.path(u"nowhere.conf"_qs));
  EXPECT_FALSE(missing.canRead());
  EXPECT_EQ(installationDirectory(missing), QString());
  // Root can read the file whatever its permissions, so the write-only check runs only for other
  // users.
  if (::geteuid() != 0) {
    QFile::setPermissions(environment.machineConfigPath(), QFile::WriteOwner);
    EXPECT_FALSE(config.canRead());
  }
}

// ---------------------------------------------------------------------------------------------------
// Help

TEST(Help, TheBuildHasAPageForEveryHelpContextAndAPageThatCannotBeShownIsReported) {
  const QString share = QStringLiteral(QUIMBEL_BUILD_SHARE_DIR) + u'/';
  // Each of these help contexts has a page in the build's share directory. An unknown context
  // gives an empty path, and the call without a context gives the contents page.
  for (const int context : {0, 4, 5, 11, 16})
    EXPECT_TRUE(QFileInfo(helpPagePath(share, context)).isFile()) << context;
  EXPECT_EQ(helpPagePath(share, 99), QString());
  EXPECT_TRUE(QFileInfo(helpPagePath(share)).isFile());

  // A page that is missing or cannot be opened is reported.
  AddInEnvironment environment;
  host::HeadlessUi ui;
  const QString install = environment.installDir() + u'/';
  // The contents page opens only once the UI can open documents. A missing topic page and an
  // unknown context both fail, so exactly one document is opened.
  EXPECT_FALSE(showHelpContents(ui, install)) << "the desktop cannot open documents";
  ui.setCanOpenDocuments(true);
  EXPECT_TRUE(showHelpContents(ui, install));
  EXPECT_FALSE(showHelpTopic(ui, install, 4)) << "no such page in this installation";
  EXPECT_FALSE(showHelpTopic(ui, install, 3)) << "no such context";
  EXPECT_EQ(ui.openedDocuments().size(), 1u);
}

}  // namespace
}  // namespace addin::test
