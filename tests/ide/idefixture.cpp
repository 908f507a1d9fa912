// SPDX-License-Identifier: MIT
#include "idefixture.h"

#include "projectexplorer.h"
#include "windowmanager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>
#include <QThread>
#include <QTreeWidgetItem>

namespace desktop::test {

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    // Outside an event loop deleteLater() waits for this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

DesktopVbe::DesktopVbe() {
  auto ownedUi = std::make_unique<QtUserInterface>();
  auto ownedLoop = std::make_unique<QtEventLoop>();
  ui = ownedUi.get();
  loop = ownedLoop.get();
  host::IdeOptions options;
  options.ui = std::move(ownedUi);
  options.loop = std::move(ownedLoop);
  vbe = host::VbeImpl::create(std::move(options));
}

#ifdef QUIMBEL_ADDIN_LIBRARY
AddInEnvironment::AddInEnvironment() {
  QDir(m_dir.path()).mkpath(u"install/help"_qs);
  QFile config(m_dir.filePath(u"quimbel.conf"_qs));
  config.open(QIODevice::WriteOnly);
  config.write("InstallationPath=" + m_dir.filePath(u"install"_qs).toUtf8() + "\n");
  config.close();
  qputenv("QUIMBEL_MACHINE_CONFIG", m_dir.filePath(u"quimbel.conf"_qs).toLocal8Bit());
  qputenv("QUIMBEL_CONFIG_DIR", m_dir.filePath(u"config"_qs).toLocal8Bit());
  qputenv("QUIMBEL_DATA_DIR", m_dir.filePath(u"data"_qs).toLocal8Bit());
}

AddInEnvironment::~AddInEnvironment() {
  qunsetenv("QUIMBEL_MACHINE_CONFIG");
  qunsetenv("QUIMBEL_CONFIG_DIR");
  qunsetenv("QUIMBEL_DATA_DIR");
}

QString AddInEnvironment::settingsFile() const {
  return m_dir.filePath(u"config/Quimbel.ini"_qs);
}
#endif

void IdeTest::SetUp() {
  m_window = std::make_unique<MainWindow>(m_ide.vbe, *m_ide.ui);
  m_ide.ui->setMessageObserver(
      [this](const QString& title, const QString& text) { m_messages << title + u": "_qs + text; });
  m_ide.vbe->open(m_copy.groupFile());
  settle();
}

void IdeTest::TearDown() {
  m_ide.ui->setMessageObserver({});
  m_window->closeWithoutPrompt();
  m_window.reset();
  settle();
}

std::shared_ptr<host::ComponentImpl> IdeTest::component(const QString& project, const QString& name) const {
  auto p = m_ide.vbe->project(project);
  return p ? p->component(name) : nullptr;
}

QMdiSubWindow* IdeTest::openCode(const QString& project, const QString& name) {
  auto c = component(project, name);
  if (!c) return nullptr;
  if (c->hasDesigner()) {
    c->codeModule()->pane()->Show();
  } else {
    m_window->explorer().refresh();
    QTreeWidgetItem* item = m_window->explorer().itemOf(c.get());
    if (!item) return nullptr;
    Q_EMIT m_window->explorer().itemActivated(item, 0);
  }
  settle();
  return m_window->windows().subWindowOf(c->codeModule()->pane()->window().get());
}

void IdeTest::activate() {
  m_window->show();
  m_window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
}

}  // namespace desktop::test
