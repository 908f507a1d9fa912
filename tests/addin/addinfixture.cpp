// SPDX-License-Identifier: MIT
#include "addinfixture.h"

#include "common/strings.h"
#include "host/model/menumodel.h"
#include "host/model/objects.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace addin::test {

// Builds install/help/index.html so help lookups find a page, then writes the machine
// configuration naming the install directory. Only after that does it point the three variables at
// the temporary directory, so the add-in reads its settings, data and machine configuration from
// here and not from the user's own.
AddInEnvironment::AddInEnvironment() {
  QDir(m_dir.path()).mkpath(u"install/help"_qs);
  QFile index(path(u"install/help/index.html"_qs));
  index.open(QIODevice::WriteOnly);
  index.write("<html></html>");
  index.close();
  writeMachineConfig(u"InstallationPath="_qs + installDir() + u'\n');
  qputenv("QUIMBEL_CONFIG_DIR", path(u"config"_qs).toLocal8Bit());
  qputenv("QUIMBEL_DATA_DIR", path(u"data"_qs).toLocal8Bit());
  qputenv("QUIMBEL_MACHINE_CONFIG", machineConfigPath().toLocal8Bit());
}

AddInEnvironment::~AddInEnvironment() {
  // Removes the three variables instead of restoring any value they held before construction.
  qunsetenv("QUIMBEL_CONFIG_DIR");
  qunsetenv("QUIMBEL_DATA_DIR");
  qunsetenv("QUIMBEL_MACHINE_CONFIG");
}

void AddInEnvironment::writeMachineConfig(const QString& text) const {
  QFile file(machineConfigPath());
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // Truncate throws away the previous text, so every call must pass the whole configuration, not
  // an addition.
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(text.toUtf8());
}

QStringList AddInEnvironment::errorLog() const {
  QFile file(path(u"data/errors.log"_qs));
  // A log file that does not exist means nothing has been logged yet, so the result is an empty
  // list.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // SkipEmptyParts drops the empty piece after the trailing newline, so "a\nb\n" gives two lines,
  // not three.
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString commandBarsSnapshot(ide::CommandBars& bars) {
  QStringList lines;
  // Held in a std::function so the lambda can call itself for popups; each level adds two spaces
  // of indent.
  std::function<void(ide::CommandBar&, const QString&)> dump = [&](ide::CommandBar& bar,
                                                                   const QString& indent) {
    auto controls = bar.Controls();
    // The IDE collections are 1-based, so the index runs from 1 to Count inclusive.
    for (int i = 1; i <= controls->Count(); ++i) {
      auto control = controls->Item(i);
      lines << u"%1%2 [%3] type %4 tag %5 enabled %6"_qs.arg(indent)
                   .arg(i)
                   .arg(control->Caption())
                   .arg(static_cast<int>(control->Type()))
                   .arg(control->Tag())
                   .arg(control->Enabled());
      // A control that owns a popup bar is walked into, so submenu items are listed under their
      // parent item.
      if (auto popup = control->CommandBar()) dump(*popup, indent + u"  "_qs);
    }
  };
  // Each bar gives one header line, and its controls follow with two spaces of indent.
  for (int i = 1; i <= bars.Count(); ++i) {
    auto bar = bars.Item(i);
    lines << u"bar %1 visible %2"_qs.arg(bar->Name()).arg(bar->Visible());
    dump(*bar, u"  "_qs);
  }
  return lines.join(u'\n');
}

int quimbelPopups(ide::VBE& vbe) {
  auto controls = vbe.CommandBars()->Item(u"Menu Bar"_qs)->Controls();
  int count = 0;
  for (int i = 1; i <= controls->Count(); ++i)
    if (controls->Item(i)->Caption() == common::title()) ++count;
  return count;
}

int quimbelToolBars(ide::VBE& vbe) {
  auto bars = vbe.CommandBars();
  int count = 0;
  for (int i = 1; i <= bars->Count(); ++i)
    if (bars->Item(i)->Name() == QLatin1StringView("Quimbel 2.2")) ++count;
  return count;
}

host::AddInImpl& registerRealAddIn(host::VbeImpl& vbe, bool loadAtStartup) {
  // QUIMBEL_ADDIN_LIBRARY is a build-time macro naming the library; the pointer registerLibrary
  // returns is dereferenced without a check.
  return *vbe.addIns().registerLibrary(QStringLiteral(QUIMBEL_ADDIN_LIBRARY), loadAtStartup);
}

void RecordingHotKeyClient::registerHotKeys(ide::HWnd window) {
  for (const TestHotKey& key : m_keys)
    m_windows.RegisterHotKey(window, key.id, key.modifiers, key.virtualKey);
  registeredOn = window;
  log << u"%1 register"_qs.arg(m_name);
}

void RecordingHotKeyClient::unregisterHotKeys(ide::HWnd window) {
  for (const TestHotKey& key : m_keys)
    m_windows.UnregisterHotKey(window, key.id);
  // registeredOn is cleared only when the window matches the one it was registered on;
  // unregistering from another window leaves it set.
  if (registeredOn == window) registeredOn = 0;
  log << u"%1 unregister"_qs.arg(m_name);
}

void RecordingFeatures::addFavorite(const FavoritePlace& place) {
  // A place without a component prints nothing before the dot, for example ".Proc1".
  note(u"favorite %1.%2 kind %3 line %4"_qs
           .arg(place.component ? place.component->Name() : QString(), place.procName)
           .arg(static_cast<int>(place.procKind))
           .arg(place.line));
}

// Only builds the IDE and the add-in object; nothing is connected until connect() is called.
LinkedAddIn::LinkedAddIn(ide::DisplayModel displayModel) {
  host::IdeOptions options;
  options.displayModel = displayModel;
  vbe = host::VbeImpl::create(std::move(options));
  addIn = std::make_shared<FakeAddIn>(vbe);
}

LinkedAddIn::~LinkedAddIn() {
  // Runs in the destructor body, so Connect is torn down while vbe and addIn are still alive.
  disconnect();
}

void LinkedAddIn::connect() {
  Environment environment;
  // The features keep references to featureLog and failingFeature, so a later change to
  // failingFeature takes effect at once. copyBuffers and macros are copied when the features are
  // created, so they must be set before connect().
  environment.createFeatures = [this](const FeatureServices&) {
    auto features = std::make_unique<RecordingFeatures>(featureLog, failingFeature);
    features->copyBuffersClient = copyBuffers;
    features->macrosClient = macros;
    return features;
  };
  connection = std::make_unique<addin::Connect>(std::move(environment));
  QVariantList custom;
  connection->OnConnection(vbe, ide::ConnectMode::AfterStartup, addIn, custom);
}

void LinkedAddIn::disconnect() {
  // Does nothing when not connected, so the destructor is harmless after an explicit disconnect().
  if (!connection) return;
  QVariantList custom;
  connection->OnDisconnection(ide::DisconnectMode::UserClosed, custom);
  connection.reset();
}

namespace {
ide::Ref<ide::CommandBarControl> findControl(const ide::Ref<ide::CommandBar>& bar, const QString& caption) {
  auto controls = bar->Controls();
  for (int i = 1; i <= controls->Count(); ++i) {
    auto control = controls->Item(i);
    // Matches the caption or the tooltip and returns the first match; nullptr when no control
    // matches.
    if (control->Caption() == caption || control->TooltipText() == caption) return control;
  }
  return nullptr;
}
}  // namespace

void LinkedAddIn::clickToolBar(common::CommandId command) {
  auto button = findControl(vbe->CommandBars()->Item(u"Quimbel 2.2"_qs),
                            common::LoadResString(static_cast<int>(command)));
  // A command without a matching button does nothing here, silently.
  if (button) button->Execute();
}

void LinkedAddIn::clickMenu(common::CommandId command) {
  // The popup is found by its caption in "Menu Bar"; its own CommandBar holds the items.
  auto popup = vbe->CommandBars()->Item(u"Menu Bar"_qs)->Controls()->Item(common::title());
  if (auto item = findControl(popup->CommandBar(), common::LoadResString(static_cast<int>(command))))
    item->Execute();
}

QStringList LinkedAddIn::takeFeatureLog() {
  // Returns the log and leaves it empty, so each take sees only the calls made since the previous
  // one.
  return std::exchange(featureLog, {});
}

std::shared_ptr<host::ComponentImpl> addModule(const std::shared_ptr<host::ProjectImpl>& project,
                                               const QString& name, int procedures, int linesEach) {
  auto component =
      std::dynamic_pointer_cast<host::ComponentImpl>(project->Add(ide::ComponentType::StdModule));
  component->setName(name);
  QStringList lines{u"Option Explicit"_qs, u"Private m As Long"_qs};
  for (int p = 1; p <= procedures; ++p) {
    lines << u"Public Sub Proc%1()"_qs.arg(p);
    for (int l = 0; l < linesEach - 2; ++l)
      lines << u"    m = m + %1"_qs.arg(l);
    lines << u"End Sub"_qs;
  }
  // Lines are joined with CRLF and have no trailing line break.
  component->CodeModule()->AddFromString(lines.join(u"\r\n"_qs));
  return component;
}

ide::Ref<ide::CodePane> showAt(const std::shared_ptr<host::ComponentImpl>& component, int topLine) {
  auto pane = component->CodeModule()->CodePane();
  // The pane is shown before its top line is set.
  pane->Show();
  pane->setTopLine(topLine);
  return pane;
}

}  // namespace addin::test
