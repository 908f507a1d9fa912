// SPDX-License-Identifier: MIT
#include "host/model/vbe.h"

#include "fileio/fileio.h"
#include "fileio/paths.h"
#include "host/model/addins.h"
#include "host/model/designer.h"
#include "host/model/events.h"
#include "host/model/menumodel.h"
#include "host/platform/headlessui.h"
#include "host/platform/manualloop.h"
#include "vbfiles/groupfile.h"
#include "vbfiles/projectfile.h"
#include "vbfiles/sourcelines.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace host {

using namespace fileio;
namespace {

// A read-only collection over a vector that is fixed when it is built. Indexes are 1-based, and
// anything outside 1..Count raises SubscriptOutOfRange. For example, with three items Item(1)
// returns m_items[0] and Item(3) returns m_items[2], while Item(0) and Item(4) both raise.
template <class T>
class ListCollection : public ide::Collection<T> {
 public:
  explicit ListCollection(std::vector<ide::Ref<T>> items) : m_items(std::move(items)) {}
  int Count() override { return static_cast<int>(m_items.size()); }
  ide::Ref<T> Item(int index) override {
    if (index < 1 || index > Count()) ide::raise(ide::err::SubscriptOutOfRange);
    return m_items[static_cast<size_t>(index - 1)];
  }

 protected:
  // This is a snapshot taken at construction, so windows or panes that open or close later do not
  // show up in it.
  std::vector<ide::Ref<T>> m_items;
};

// Wraps the snapshot that VbeImpl::Windows builds from openWindows and passes every call on to the
// list.
class WindowsImpl final : public ide::Windows {
 public:
  explicit WindowsImpl(std::vector<ide::Ref<ide::Window>> items) : m_list(std::move(items)) {}
  int Count() override { return m_list.Count(); }
  ide::Ref<ide::Window> Item(int index) override { return m_list.Item(index); }

 private:
  ListCollection<ide::Window> m_list;
};

// Wraps the snapshot that VbeImpl::CodePanes builds and passes every call on to the list.
class CodePanesImpl final : public ide::CodePanes {
 public:
  explicit CodePanesImpl(std::vector<ide::Ref<ide::CodePane>> items) : m_list(std::move(items)) {}
  int Count() override { return m_list.Count(); }
  ide::Ref<ide::CodePane> Item(int index) override { return m_list.Item(index); }

 private:
  ListCollection<ide::CodePane> m_list;
};

// Unlike the window and pane collections, this one is live. Count and Item read m_vbe->projects()
// on every call, so projects added or removed after the collection was handed out are seen.
// Holding the shared_ptr keeps the IDE alive for as long as a caller keeps the collection.
class ProjectsImpl final : public ide::VBProjects {
 public:
  explicit ProjectsImpl(std::shared_ptr<VbeImpl> vbe) : m_vbe(std::move(vbe)) {}
  int Count() override { return static_cast<int>(m_vbe->projects().size()); }
  ide::Ref<ide::VBProject> Item(int index) override {
    // 1-based, like ListCollection: Item(1) is the first project in the order the projects were
    // added.
    if (index < 1 || index > Count()) ide::raise(ide::err::SubscriptOutOfRange);
    return m_vbe->projects()[static_cast<size_t>(index - 1)];
  }
  ide::Ref<ide::VBProject> Item(const QString& name) override {
    // The lookup goes through VbeImpl::project, so the name matches without regard to case.
    if (auto project = m_vbe->project(name)) return project;
    ide::raise(ide::err::SubscriptOutOfRange);
  }
  ide::Ref<ide::VBProject> AddFromFile(const QString& fileName) override {
    // openProject raises NameConflict when a project of the same name is already open, and in that
    // case nothing is added.
    return m_vbe->openProject(fileName);
  }
  ide::Ref<ide::VBProject> Add(ide::ProjectType type) override { return m_vbe->newProject(type); }
  void Remove(const ide::Ref<ide::VBProject>& project) override {
    // Only projects made by this host can be removed. Any other implementation raises
    // InvalidProcedureCall, and removeProject raises the same error for a ProjectImpl that is not
    // in the list.
    auto impl = std::dynamic_pointer_cast<ProjectImpl>(project);
    if (!impl) ide::raise(ide::err::InvalidProcedureCall);
    m_vbe->removeProject(impl);
  }

 private:
  std::shared_ptr<VbeImpl> m_vbe;
};

// Code windows and designers are the child windows. Only they are kept in m_childWindows and
// parented to the MDI client. Tool windows and the main window are not.
bool isChildWindow(WindowImpl& window) {
  return window.Type() == ide::WindowType::CodeWindow || window.Type() == ide::WindowType::Designer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Event sources

EventsImpl::EventsImpl()
    : projects(std::make_shared<ide::ProjectsEventSource>()),
      components(std::make_shared<ide::ComponentsEventSource>()),
      references(std::make_shared<ide::ReferencesEventSource>()),
      files(std::make_shared<ide::FileControlEventSource>()),
      controls(std::make_shared<ide::ControlsEventSource>()),
      selectedControls(std::make_shared<ide::SelectedControlsEventSource>()) {}

ide::Ref<ide::ComponentsEventSource> EventsImpl::VBComponentsEvents(const ide::Ref<ide::VBProject>& project) {
  // A project made by this host gets its own source. Any other argument, null included, gets the
  // global source, which each fire helper below also fires. Subscribing with null therefore hears
  // events from every project.
  if (auto impl = std::dynamic_pointer_cast<ProjectImpl>(project)) return impl->componentEvents;
  return components;
}

ide::Ref<ide::ReferencesEventSource> EventsImpl::ReferencesEvents(const ide::Ref<ide::VBProject>& project) {
  if (auto impl = std::dynamic_pointer_cast<ProjectImpl>(project)) return impl->referenceEvents;
  return references;
}

ide::Ref<ide::FileControlEventSource> EventsImpl::FileControlEvents(const ide::Ref<ide::VBProject>& project) {
  if (auto impl = std::dynamic_pointer_cast<ProjectImpl>(project)) return impl->fileEvents;
  return files;
}

ide::Ref<ide::ControlsEventSource> EventsImpl::VBControlsEvents(const ide::Ref<ide::VBProject>& project,
                                                                const ide::Ref<ide::VBForm>& form) {
  // A form takes precedence over the project. Its sources are made lazily by formControlEvents.
  if (auto formImpl = std::dynamic_pointer_cast<FormImpl>(form)) return formControlEvents(formImpl.get());
  if (auto impl = std::dynamic_pointer_cast<ProjectImpl>(project)) return impl->controlEvents;
  return controls;
}

ide::Ref<ide::SelectedControlsEventSource> EventsImpl::SelectedVBControlsEvents(
    const ide::Ref<ide::VBProject>& project, const ide::Ref<ide::VBForm>& form) {
  if (auto formImpl = std::dynamic_pointer_cast<FormImpl>(form))
    return formSelectedControlEvents(formImpl.get());
  if (auto impl = std::dynamic_pointer_cast<ProjectImpl>(project)) return impl->selectedControlEvents;
  return selectedControls;
}

ide::Ref<ide::CommandBarEventSource> EventsImpl::CommandBarEvents(
    const ide::Ref<ide::CommandBarControl>& control) {
  // Only controls made by this host carry a click source, so any other control raises
  // InvalidProcedureCall.
  auto impl = std::dynamic_pointer_cast<CommandBarControlImpl>(control);
  if (!impl) ide::raise(ide::err::InvalidProcedureCall);
  return impl->clickSource();
}

std::shared_ptr<ide::ControlsEventSource> EventsImpl::formControlEvents(const FormImpl* form) {
  // The map is keyed by raw pointer. The slot is filled on the first request and reused
  // afterwards, so every subscriber and every fire helper for one form share the same source.
  auto& slot = m_formControls[form];
  if (!slot) slot = std::make_shared<ide::ControlsEventSource>();
  return slot;
}

std::shared_ptr<ide::SelectedControlsEventSource> EventsImpl::formSelectedControlEvents(
    const FormImpl* form) {
  auto& slot = m_formSelected[form];
  if (!slot) slot = std::make_shared<ide::SelectedControlsEventSource>();
  return slot;
}

// Drops both of the form's sources. Without this, a later form at the same address would receive
// the old source and its handlers. Erasing a key that is not present does nothing.
void EventsImpl::forgetForm(const FormImpl* form) {
  m_formControls.erase(form);
  m_formSelected.erase(form);
}

// Gives the lowercase word shown in the main window title. Design breaks out to the return after
// the switch, so it yields "design".
QLatin1StringView modeName(ide::IdeMode mode) {
  switch (mode) {
    case ide::IdeMode::Run:
      return QLatin1StringView("run");
    case ide::IdeMode::Break:
      return QLatin1StringView("break");
    case ide::IdeMode::Design:
      break;
  }
  return QLatin1StringView("design");
}

// ---------------------------------------------------------------------------------------------------
// Construction

std::shared_ptr<VbeImpl> VbeImpl::create(IdeOptions options) {
  // Construction has two steps because init calls shared_from_this, which only works once a
  // shared_ptr owns the object. Callers must therefore go through create.
  std::shared_ptr<VbeImpl> vbe(new VbeImpl(options));
  vbe->init();
  return vbe;
}

// Options is taken by reference so that the loop and UI can be moved out of it. A missing loop or
// UI is replaced by a manual loop or a headless UI, and a raw pointer to it is kept. Those
// pointers stay null when the caller supplied its own. PlatformImpl owns both, so the raw pointers
// are valid only while m_platform lives.
VbeImpl::VbeImpl(IdeOptions& options) : m_displayModel(options.displayModel) {
  if (!options.loop) {
    auto loop = std::make_unique<ManualEventLoop>();
    m_manualLoop = loop.get();
    options.loop = std::move(loop);
  }
  if (!options.ui) {
    auto ui = std::make_unique<HeadlessUi>();
    m_headlessUi = ui.get();
    options.ui = std::move(ui);
  }
  m_platform = std::make_unique<PlatformImpl>(std::move(options.loop), std::move(options.ui));
}

namespace {
// How many IDEs are in run mode.
std::atomic<int> g_running{0};
}  // namespace

VbeImpl::~VbeImpl() {
  // An IDE destroyed in run mode gives back its count, so anyRunning does not stay true for it.
  // Relaxed ordering is enough because the counter publishes no other data.
  if (m_mode == ide::IdeMode::Run) g_running.fetch_sub(1, std::memory_order_relaxed);
}

bool VbeImpl::anyRunning() {
  // True while any IDE in the process is in run mode.
  return g_running.load(std::memory_order_relaxed) > 0;
}

// Windows must be built in order. The main window is opened before the MDI client is made, because
// its hWnd is that client's parent.
void VbeImpl::init() {
  auto self = shared_from_this();
  m_commandBars = std::make_shared<CommandBarsImpl>();
  m_commandBars->buildStandardBars();
  // Every lambda stored in a member captures this weak pointer. A strong one would form a cycle
  // from VbeImpl through the member back to itself, and the IDE would never be freed.
  std::weak_ptr<VbeImpl> weak = self;
  m_commandBars->setCommandHandler([weak](BuiltinCommand command) {
    // runCommand takes an int, so the builtin command is cast to it. Once the IDE is gone the
    // command is dropped.
    if (auto vbe = weak.lock()) vbe->runCommand(static_cast<int>(command));
  });
  m_events = std::make_shared<EventsImpl>();
  m_addIns = std::make_shared<AddInsImpl>(self);

  m_mainWindow = std::make_shared<WindowImpl>(
      self, ide::WindowType::MainWindow,
      [weak] {
        auto vbe = weak.lock();
        if (!vbe) return QString();
        auto project = vbe->m_activeProject.lock();
        // The title is rebuilt on each request. With Project1 active in run mode it reads
        // "Project1 - Quimbel IDE [run]"; with no active project it reads "Quimbel IDE [design]".
        const QString title = QStringLiteral("Quimbel IDE [%1]").arg(modeName(vbe->m_mode));
        return project ? project->Name() + QStringLiteral(" - ") + title : title;
      },
      QStringLiteral("QuimbelIdeMainWindow"));
  m_mainWindow->open();
  // The MDI client is a child of the main window. In the MDI display model it is the parent of
  // code windows and designers, as childWindowParent returns.
  m_mdiClient = windowSystem().createWindow(QStringLiteral("MDIClient"), {}, m_mainWindow->hWnd(), {});

  // Captures by reference, which is fine because it is only called inside init. Each window keeps
  // its own copy of the caption, so these captions never change.
  auto toolWindow = [&](ide::WindowType type, const QString& caption, const QString& className) {
    auto window = std::make_shared<WindowImpl>(
        self, type, [caption] { return caption; }, className);
    window->open();
    return window;
  };
  m_projectWindow = std::make_shared<WindowImpl>(
      self, ide::WindowType::ProjectWindow,
      [weak] {
        auto vbe = weak.lock();
        auto project = vbe ? vbe->m_activeProject.lock() : nullptr;
        // This caption follows the active project, for example "Project - Project1", and falls
        // back to "Project".
        return project ? QStringLiteral("Project - ") + project->Name() : QStringLiteral("Project");
      },
      QStringLiteral("PROJECT"));
  m_projectWindow->open();
  m_propertiesWindow =
      toolWindow(ide::WindowType::PropertyWindow, QStringLiteral("Properties"), QStringLiteral("PROPERTIES"));
  m_toolboxWindow =
      toolWindow(ide::WindowType::Toolbox, QStringLiteral("General"), QStringLiteral("TOOLBOX"));
  m_immediateWindow =
      toolWindow(ide::WindowType::Immediate, QStringLiteral("Immediate"), QStringLiteral("IMMEDIATE"));
  // The Immediate window is opened like the others but starts hidden.
  m_immediateWindow->setVisible(false);

  // When the window system reports that a handle was activated, the matching open window becomes
  // active. The main window is checked last because openWindows leaves it out. A handle that
  // matches no window is ignored.
  windowSystem().setActivateHandler([weak](ide::HWnd hwnd) {
    auto vbe = weak.lock();
    if (!vbe) return;
    for (const auto& window : vbe->openWindows())
      if (window->hWnd() == hwnd) return vbe->activateWindow(window);
    if (vbe->m_mainWindow->hWnd() == hwnd) vbe->activateWindow(vbe->m_mainWindow);
  });
}

// ---------------------------------------------------------------------------------------------------
// The object model

ide::Ref<ide::VBProjects> VbeImpl::VBProjects() {
  // A new collection is made on each call, but it reads the project list live.
  return std::make_shared<ProjectsImpl>(shared_from_this());
}
ide::Ref<ide::CommandBars> VbeImpl::CommandBars() {
  return m_commandBars;
}
ide::Ref<ide::Events> VbeImpl::Events() {
  return m_events;
}
ide::Ref<ide::AddIns> VbeImpl::Addins() {
  return m_addIns;
}

// Lists the open tool windows in a fixed order, skipping any that are null. Then it lists the open
// child windows in activation order, from the oldest to the most recently activated. The main
// window is never included.
std::vector<std::shared_ptr<WindowImpl>> VbeImpl::openWindows() const {
  std::vector<std::shared_ptr<WindowImpl>> windows;
  for (const auto& tool : {m_projectWindow, m_propertiesWindow, m_toolboxWindow, m_immediateWindow})
    if (tool && tool->isOpen()) windows.push_back(tool);
  for (const auto& child : m_childWindows)
    if (child->isOpen()) windows.push_back(child);
  return windows;
}

ide::Ref<ide::Windows> VbeImpl::Windows() {
  const auto windows = openWindows();
  // The result is a snapshot: windows that open or close afterwards are not reflected in the
  // returned collection.
  std::vector<ide::Ref<ide::Window>> items(windows.begin(), windows.end());
  return std::make_shared<WindowsImpl>(std::move(items));
}

ide::Ref<ide::CodePanes> VbeImpl::CodePanes() {
  std::vector<ide::Ref<ide::CodePane>> panes;
  // Only open child windows that have a pane contribute, so a window whose pane() is null is
  // skipped.
  for (const auto& child : m_childWindows)
    if (child->isOpen())
      if (auto pane = child->pane()) panes.push_back(pane);
  return std::make_shared<CodePanesImpl>(std::move(panes));
}

void VbeImpl::setActiveVBProject(const ide::Ref<ide::VBProject>& project) {
  // Passing null clears the active project without firing anything. A project not made by this
  // host raises InvalidProcedureCall. Setting the project that is already active fires nothing
  // either.
  auto impl = std::dynamic_pointer_cast<ProjectImpl>(project);
  if (project && !impl) ide::raise(ide::err::InvalidProcedureCall);
  if (impl == m_activeProject.lock()) return;
  m_activeProject = impl;
  if (impl) m_events->projects->ItemActivated.fire(impl);
}

ide::Ref<ide::VBComponent> VbeImpl::SelectedVBComponent() {
  // The selection is held weakly and reported only while the component is still attached, so a
  // removed component reads as null.
  auto component = m_selectedComponent.lock();
  return component && component->attached() ? component : nullptr;
}

ide::Ref<ide::Window> VbeImpl::ActiveWindow() {
  auto window = m_activeWindow.lock();
  // Never returns null: when there is no active window, or it is closed or hidden, the main window
  // is returned instead.
  return window && window->isOpen() && window->Visible() ? window : m_mainWindow;
}

ide::Ref<ide::CodePane> VbeImpl::ActiveCodePane() {
  // Returns null when there is no remembered pane or when that pane's window has been closed.
  auto pane = m_activePane.lock();
  if (!pane) return nullptr;
  auto window = pane->window();
  return window && window->isOpen() ? pane : nullptr;
}

// Assigning the active pane works only by showing it. m_activePane is not set here.
void VbeImpl::setActiveCodePane(const ide::Ref<ide::CodePane>& pane) {
  if (!pane) ide::raise(ide::err::InvalidProcedureCall);
  pane->Show();
}

ide::HWnd VbeImpl::childWindowParent() const {
  // In the SDI display model, 0 makes child windows top-level.
  return m_displayModel == ide::DisplayModel::MDI ? m_mdiClient : 0;
}

// ---------------------------------------------------------------------------------------------------
// Windows

void VbeImpl::windowOpened(const std::shared_ptr<WindowImpl>& window) {
  // Only child windows are tracked. A window that opens again is not added a second time, but
  // childWindowOpened fires on every call.
  if (!isChildWindow(*window)) return;
  if (std::find(m_childWindows.begin(), m_childWindows.end(), window) == m_childWindows.end())
    m_childWindows.push_back(window);
  childWindowOpened.fire(window.get());
}

void VbeImpl::windowClosed(WindowImpl& window) {
  // Whether the window was active must be read before it is erased from the list.
  const bool wasActive = m_activeWindow.lock().get() == &window;
  std::erase_if(m_childWindows, [&](const auto& w) { return w.get() == &window; });
  // Clears the remembered pane if it belongs to the closed window, so ActiveCodePane cannot return
  // it.
  if (auto pane = m_activePane.lock(); pane && window.pane() == pane) m_activePane.reset();
  if (!wasActive) return;
  m_activeWindow.reset();
  // The next window in line becomes active, as in an MDI frame.
  for (auto it = m_childWindows.rbegin(); it != m_childWindows.rend(); ++it) {
    if ((*it)->isOpen() && (*it)->WindowState() != ide::WindowState::Minimize) {
      activateWindow(*it);
      return;
    }
  }
  windowSystem().setFocus(m_mainWindow->hWnd());
}

// A null window is ignored. Otherwise the window is opened if needed.
void VbeImpl::activateWindow(const std::shared_ptr<WindowImpl>& window) {
  if (!window) return;
  window->open();
  if (isChildWindow(*window)) {
    // Moving the window to the end keeps m_childWindows in activation order, which windowClosed
    // relies on to pick the next window.
    std::erase(m_childWindows, window);
    m_childWindows.push_back(window);
  }
  const auto previous = m_activeWindow.lock();
  m_activeWindow = window;
  // Only code windows update the remembered pane, so activating a designer keeps the last code
  // pane as ActiveCodePane.
  if (window->Type() == ide::WindowType::CodeWindow) m_activePane = window->pane();
  if (auto component = window->component()) {
    if (auto project = component->project()) setActiveVBProject(project);
    selectComponent(component);
    // ItemActivated fires only when the component changes. Going from a component's designer to
    // its code window, for example, fires nothing.
    if (!previous || previous->component() != component) {
      m_events->components->ItemActivated.fire(component);
      if (auto project = component->project()) project->componentEvents->ItemActivated.fire(component);
    }
  }
  // Focus is set before windowActivated fires, so handlers see the new window already focused.
  windowSystem().setFocus(window->hWnd());
  windowActivated.fire(window.get());
}

void VbeImpl::selectComponent(const std::shared_ptr<ComponentImpl>& component) {
  // Selecting the same component again does nothing. Null clears the selection without firing any
  // events.
  if (m_selectedComponent.lock() == component) return;
  m_selectedComponent = component;
  if (!component) return;
  // The project is activated first, so selection handlers already see it as the active project.
  // The global source fires before the project's own source.
  if (auto project = component->project()) setActiveVBProject(project);
  m_events->components->ItemSelected.fire(component);
  if (auto project = component->project()) project->componentEvents->ItemSelected.fire(component);
}

// ---------------------------------------------------------------------------------------------------
// Mode and commands

void VbeImpl::setMode(ide::IdeMode mode) {
  // The running count changes only when the mode crosses into or out of Run. Break to Run adds 1,
  // Run to Break subtracts 1, and Run to Run changes nothing.
  if ((m_mode == ide::IdeMode::Run) != (mode == ide::IdeMode::Run))
    g_running.fetch_add(mode == ide::IdeMode::Run ? 1 : -1, std::memory_order_relaxed);
  m_mode = mode;
  const bool design = mode == ide::IdeMode::Design;
  const bool run = mode == ide::IdeMode::Run;
  const bool brk = mode == ide::IdeMode::Break;
  // The lambda is held in a std::function because it calls itself to walk popup sub-bars. It
  // captures the function and the three flags by reference.
  std::function<void(CommandBarImpl&)> update = [&](CommandBarImpl& bar) {
    for (const auto& control : bar.controls()) {
      switch (control->builtin()) {
        // Start and Continue share one place on toolbars. Start is shown outside break mode and
        // Continue only in break mode. On popup bars both stay visible, and only their enabled
        // state follows the mode. Design enables only Start, run enables Break and End, and break
        // enables Continue and End.
        case BuiltinCommand::Start:
          control->setEnabled(design);
          if (bar.Position() != ide::BarPosition::Popup) control->setVisible(!brk);
          break;
        case BuiltinCommand::Continue:
          control->setEnabled(brk);
          if (bar.Position() != ide::BarPosition::Popup) control->setVisible(brk);
          break;
        case BuiltinCommand::Break:
          control->setEnabled(run);
          break;
        case BuiltinCommand::End:
          control->setEnabled(run || brk);
          break;
        default:
          break;
      }
      if (auto popup = control->popupBar()) update(*popup);
    }
  };
  for (const auto& bar : m_commandBars->bars())
    update(*bar);
  // The main window's title contains the mode, so it is told that it changed.
  m_mainWindow->changed.fire(m_mainWindow.get());
}

void VbeImpl::runCommand(int command) {
  // Continue is handled exactly like Start. Every other command goes to m_commandHandler and is
  // dropped when no handler is set.
  switch (static_cast<BuiltinCommand>(command)) {
    case BuiltinCommand::Start:
    case BuiltinCommand::Continue:
      setMode(ide::IdeMode::Run);
      break;
    case BuiltinCommand::Break:
      setMode(ide::IdeMode::Break);
      break;
    case BuiltinCommand::End:
      setMode(ide::IdeMode::Design);
      break;
    default:
      if (m_commandHandler) m_commandHandler(command);
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Files

std::vector<MissingFile> VbeImpl::missingFiles() const {
  // The group's missing project entries come first, followed by each project's missing files in
  // project order.
  std::vector<MissingFile> all = m_missingProjects;
  for (const auto& project : m_projects)
    all.insert(all.end(), project->missingFiles().begin(), project->missingFiles().end());
  return all;
}

std::shared_ptr<ProjectImpl> VbeImpl::project(const QString& name) const {
  // Returns the first project whose name matches without regard to case, or null. Name-conflict
  // checks and new-name picking rely on it.
  for (const auto& project : m_projects)
    if (project->Name().compare(name, Qt::CaseInsensitive) == 0) return project;
  return nullptr;
}

void VbeImpl::addProject(const std::shared_ptr<ProjectImpl>& project) {
  // ItemAdded fires before setActiveVBProject, so handlers see ItemAdded before ItemActivated.
  m_projects.push_back(project);
  fireProjectAdded(project);
  setActiveVBProject(project);
}

std::vector<std::shared_ptr<ProjectImpl>> VbeImpl::open(const QString& path) {
  // The suffix is lowercased before it is compared, so "A.VBG" opens as a group.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1StringView("vbg")) return openGroup(path);
  if (suffix == QLatin1StringView("vbp")) return {openProject(path)};
  static const QStringList kModuleSuffixes = {
      QStringLiteral("bas"), QStringLiteral("cls"), QStringLiteral("frm"), QStringLiteral("ctl"),
      QStringLiteral("pag"), QStringLiteral("dob"), QStringLiteral("dsr")};
  // Anything else would become a related document of a new project: a folder, a FIFO, a device.
  if (!kModuleSuffixes.contains(suffix))
    ide::raise(ide::err::InvalidFileFormat,
               QStringLiteral("%1: not a project group, project or module file (.vbg, .vbp, .%2)")
                   .arg(path, kModuleSuffixes.join(QStringLiteral(", ."))));
  // A module file opens inside a new project made for it.
  return {openModuleFile(path)};
}

std::shared_ptr<ProjectImpl> VbeImpl::openProject(const QString& path) {
  auto project = std::make_shared<ProjectImpl>(shared_from_this());
  // The project is loaded before its name is checked. A project whose name is taken is dropped
  // without being added or firing any event.
  project->load(fileio::absolutePath(path));
  if (this->project(project->Name()))
    ide::raise(ide::err::NameConflict,
               QStringLiteral("%1: a project named %2 is open already").arg(path, project->Name()));
  addProject(project);
  return project;
}

std::vector<std::shared_ptr<ProjectImpl>> VbeImpl::openGroup(const QString& path) {
  // The encoding used to parse the group and the file stamp taken on read are stored below, so
  // that saveAll can write the group back in the same encoding.
  const QString absolute = fileio::absolutePath(path);
  FileStamp stamp;
  const SourceEncoding encoding = m_sourceEncoding;
  auto group = std::make_unique<GroupFile>(GroupFile::parse(readFileBytes(absolute, &stamp), path, encoding));
  const QString directory = QFileInfo(absolute).absolutePath();
  // The line of each project entry, for messages.
  std::vector<int> entryLines;
  // Records the 1-based line of each Project= or StartupProject= line. The i-th such line is
  // paired with the i-th entry from projects(). For example, lines "Type=..." then
  // "StartupProject=a.vbp" then "Project=b.vbp" give [2, 3].
  for (size_t i = 0; i < group->write().size(); ++i) {
    const QString& text = group->write()[i].text;
    if (text.startsWith(QLatin1StringView("Project="), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1StringView("StartupProject="), Qt::CaseInsensitive))
      entryLines.push_back(static_cast<int>(i) + 1);
  }
  // Everything is read before anything is added, so that a failure leaves the IDE as it was.
  std::vector<std::shared_ptr<ProjectImpl>> loaded;
  std::vector<MissingFile> missing;
  const auto entries = group->projects();
  for (size_t i = 0; i < entries.size(); ++i) {
    const int line = i < entryLines.size() ? entryLines[i] : 0;
    const QString projectPath = resolveProjectPath(directory, entries[i].path);
    // The other projects open without a missing one; the group keeps its line.
    if (!fileio::exists(projectPath)) {
      // Each missing project is recorded with the group's path, its line and the entry text as
      // written in the group.
      missing.push_back({absolute, line, entries[i].path});
      continue;
    }
    // A group that lists itself raises instead of loading.
    if (QFileInfo(projectPath) == QFileInfo(absolute))
      ide::raise(ide::err::InvalidFileFormat, groupListsItself(path, line));
    auto project = std::make_shared<ProjectImpl>(shared_from_this());
    project->load(projectPath);
    // A name is checked against the projects loaded earlier from this group and then against the
    // projects already open. Any raise comes before anything is added, so the IDE is left
    // unchanged.
    for (const auto& other : loaded)
      if (other->Name().compare(project->Name(), Qt::CaseInsensitive) == 0)
        ide::raise(ide::err::NameConflict,
                   QStringLiteral("%1, line %2: a project named %3 is in the group already")
                       .arg(path)
                       .arg(line)
                       .arg(project->Name()));
    if (this->project(project->Name()))
      ide::raise(ide::err::NameConflict, QStringLiteral("%1, line %2: a project named %3 is open already")
                                             .arg(path)
                                             .arg(line)
                                             .arg(project->Name()));
    loaded.push_back(project);
  }
  // Only when every entry has loaded are the projects added. The new group state then replaces any
  // earlier group and its missing list. The group is marked unchanged because it matches the file
  // on disk.
  for (const auto& project : loaded)
    addProject(project);
  m_groupPath = absolute;
  m_group = std::move(group);
  m_groupEncoding = encoding;
  m_groupStamp = std::move(stamp);
  m_groupChanged = false;
  m_missingProjects = std::move(missing);
  return loaded;
}

std::shared_ptr<ProjectImpl> VbeImpl::openModuleFile(const QString& path, const QByteArray* contents) {
  auto project = std::make_shared<ProjectImpl>(shared_from_this());
  // Picks the first free ProjectN name, compared without regard to case. With Project1 and
  // Project2 open, the loop yields Project3.
  QString name = QStringLiteral("Project1");
  for (int n = 2; this->project(name); ++n)
    name = QStringLiteral("Project%1").arg(n);
  project->create(ide::ProjectType::StandardExe, name);
  project->addExistingFile(fileio::absolutePath(path), false, contents);
  addProject(project);
  return project;
}

std::shared_ptr<ProjectImpl> VbeImpl::newProject(ide::ProjectType type) {
  // Uses the same naming as openModuleFile: Project1, then Project2, and so on, until a name is
  // free.
  auto project = std::make_shared<ProjectImpl>(shared_from_this());
  QString name = QStringLiteral("Project1");
  for (int n = 2; this->project(name); ++n)
    name = QStringLiteral("Project%1").arg(n);
  project->create(type, name);
  addProject(project);
  return project;
}

void VbeImpl::removeProject(const std::shared_ptr<ProjectImpl>& project) {
  // A project that is not in the list raises InvalidProcedureCall before anything changes.
  if (std::find(m_projects.begin(), m_projects.end(), project) == m_projects.end())
    ide::raise(ide::err::InvalidProcedureCall);
  // ItemRemoved fires while the project is still listed. The dirty state is read before any
  // windows close, so AfterCloseFile reports how things stood when removal began.
  fireProjectRemoved(project);
  const bool wasDirty = !project->Saved();
  for (const auto& component : project->components())
    component->closeWindows();
  std::erase(m_projects, project);
  if (auto selected = m_selectedComponent.lock(); selected && selected->project() == project)
    m_selectedComponent.reset();
  // AfterCloseFile fires only for a project that has a file name.
  if (!project->FileName().isEmpty())
    fireFileClosed(project, ide::FileType::Project, project->FileName(), wasDirty);
  project->detach();
  // The first remaining project becomes active, or none if the list is empty. This also happens
  // when the active project had already expired.
  if (m_activeProject.lock() == project || m_activeProject.expired()) {
    m_activeProject.reset();
    if (!m_projects.empty()) setActiveVBProject(m_projects.front());
  }
  // The group's entry is removed by comparing the resolved entry path with the project file
  // through QFileInfo. Only the first matching entry is removed, and the group is marked changed
  // so saveAll writes it.
  if (m_group) {
    const QString directory = QFileInfo(m_groupPath).absolutePath();
    const auto entries = m_group->projects();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (QFileInfo(resolveProjectPath(directory, entries[i].path)) != QFileInfo(project->FileName()))
        continue;
      m_group->removeProject(static_cast<int>(i));
      m_groupChanged = true;
      break;
    }
  }
}

void VbeImpl::saveAll() {
  // One batch: every file is replaced only once all of them are written and on disk.
  SaveBatch batch;
  // Each project adds its own files to the same batch.
  for (const auto& project : m_projects)
    project->addToBatch(batch);
  // The group is written only if removing a project changed it.
  if (m_group && m_groupChanged) {
    batch.add(
        {m_groupPath, m_group->toBytes(m_groupPath, m_groupEncoding), stampFor(m_groupStamp, m_groupPath)},
        [this](const FileStamp* written) {
          // The callback receives null when the write fails. The changed flag then stays set, and
          // the next saveAll writes the group again. On success the new stamp is kept.
          if (!written) return;
          m_groupChanged = false;
          m_groupStamp = *written;
        });
  }
  batch.commit();
}

void VbeImpl::acceptFilesOnDisk(const QStringList& paths) {
  // The list of paths goes both to the group's stamp and to each project.
  restampIfListed(m_groupStamp, paths);
  for (const auto& project : m_projects)
    project->acceptFilesOnDisk(paths);
}

// ---------------------------------------------------------------------------------------------------
// Add-ins

void VbeImpl::startup() {
  // Each loop walks a copy of the add-in list, so handlers that add or remove add-ins do not
  // disturb it. An add-in that fails to connect shows its error in a message box, and the loop
  // moves on to the rest.
  for (const auto& addIn : std::vector(m_addIns->addIns())) {
    if (!addIn->loadOnStartup()) continue;
    try {
      addIn->connect(ide::ConnectMode::Startup);
    } catch (const ide::Error& error) {
      m_platform->ui().MsgBox(error.description(), ide::mb::Exclamation, QStringLiteral("Quimbel IDE"));
    }
  }
  // startupComplete goes to every add-in, including those that do not load on startup and those
  // whose connect failed.
  for (const auto& addIn : std::vector(m_addIns->addIns()))
    addIn->startupComplete();
}

void VbeImpl::shutdown() {
  // Add-ins are disconnected before any window closes. The windows are closed from a copy, since
  // closing may change m_childWindows.
  for (const auto& addIn : std::vector(m_addIns->addIns()))
    addIn->disconnect(ide::DisconnectMode::HostShutdown);
  for (const auto& window : std::vector(m_childWindows))
    window->Close();
}

// ---------------------------------------------------------------------------------------------------
// Events

void VbeImpl::fireProjectAdded(const std::shared_ptr<ProjectImpl>& project) {
  // Projects have no per-project source for these events, so only the global one fires.
  m_events->projects->ItemAdded.fire(project);
}

void VbeImpl::fireProjectRemoved(const std::shared_ptr<ProjectImpl>& project) {
  m_events->projects->ItemRemoved.fire(project);
}

void VbeImpl::fireProjectRenamed(const std::shared_ptr<ProjectImpl>& project, const QString& oldName) {
  m_events->projects->ItemRenamed.fire(project, oldName);
}

void VbeImpl::fireComponentAdded(const std::shared_ptr<ComponentImpl>& component) {
  // The global source fires first, then the source of the component's project, if the component
  // has one.
  m_events->components->ItemAdded.fire(component);
  if (auto project = component->project()) project->componentEvents->ItemAdded.fire(component);
}

void VbeImpl::fireComponentRemoved(const std::shared_ptr<ComponentImpl>& component) {
  m_events->components->ItemRemoved.fire(component);
  if (auto project = component->project()) project->componentEvents->ItemRemoved.fire(component);
}

void VbeImpl::fireComponentRenamed(const std::shared_ptr<ComponentImpl>& component, const QString& oldName) {
  m_events->components->ItemRenamed.fire(component, oldName);
  if (auto project = component->project()) project->componentEvents->ItemRenamed.fire(component, oldName);
}

void VbeImpl::fireFileNameChanged(const std::shared_ptr<ProjectImpl>& project, ide::FileType type,
                                  const QString& newName, const QString& oldName) {
  // The global file source fires before the project's own source. The project must be non-null
  // here.
  m_events->files->AfterChangeFileName.fire(project, type, newName, oldName);
  project->fileEvents->AfterChangeFileName.fire(project, type, newName, oldName);
}

void VbeImpl::fireSelectedControl(const std::shared_ptr<ControlImpl>& control, bool added) {
  // A control's events reach up to three sources: the global one, the project's one when the form
  // belongs to a component with a project, and the form's own, made on demand. The added flag
  // chooses between ItemAdded and ItemRemoved.
  auto form = control->form();
  auto project = form && form->component() ? form->component()->project() : nullptr;
  auto fire = [&](ide::SelectedControlsEventSource& source) {
    if (added)
      source.ItemAdded.fire(control);
    else
      source.ItemRemoved.fire(control);
  };
  fire(*m_events->selectedControls);
  if (project) fire(*project->selectedControlEvents);
  if (form) fire(*m_events->formSelectedControlEvents(form.get()));
}

void VbeImpl::fireFileAdded(const std::shared_ptr<ProjectImpl>& project, ide::FileType type,
                            const QString& fileName) {
  m_events->files->AfterAddFile.fire(project, type, fileName);
  project->fileEvents->AfterAddFile.fire(project, type, fileName);
}

void VbeImpl::fireFileRemoved(const std::shared_ptr<ProjectImpl>& project, ide::FileType type,
                              const QString& fileName) {
  m_events->files->AfterRemoveFile.fire(project, type, fileName);
  project->fileEvents->AfterRemoveFile.fire(project, type, fileName);
}

void VbeImpl::fireFileClosed(const std::shared_ptr<ProjectImpl>& project, ide::FileType type,
                             const QString& fileName, bool wasDirty) {
  m_events->files->AfterCloseFile.fire(project, type, fileName, wasDirty);
  project->fileEvents->AfterCloseFile.fire(project, type, fileName, wasDirty);
}

void VbeImpl::fireFileWritten(const std::shared_ptr<ProjectImpl>& project, ide::FileType type,
                              const QString& fileName, int result) {
  m_events->files->AfterWriteFile.fire(project, type, fileName, result);
  project->fileEvents->AfterWriteFile.fire(project, type, fileName, result);
}

void VbeImpl::fireControlAdded(const std::shared_ptr<ControlImpl>& control) {
  // Uses the same three levels as fireSelectedControl: global, then project, then form.
  auto form = control->form();
  auto project = form && form->component() ? form->component()->project() : nullptr;
  m_events->controls->ItemAdded.fire(control);
  if (project) project->controlEvents->ItemAdded.fire(control);
  if (form) m_events->formControlEvents(form.get())->ItemAdded.fire(control);
}

void VbeImpl::fireControlRemoved(const std::shared_ptr<ControlImpl>& control) {
  auto form = control->form();
  auto project = form && form->component() ? form->component()->project() : nullptr;
  m_events->controls->ItemRemoved.fire(control);
  if (project) project->controlEvents->ItemRemoved.fire(control);
  if (form) m_events->formControlEvents(form.get())->ItemRemoved.fire(control);
}

void VbeImpl::fireControlRenamed(const std::shared_ptr<ControlImpl>& control, const QString& oldName,
                                 int oldIndex) {
  auto form = control->form();
  auto project = form && form->component() ? form->component()->project() : nullptr;
  m_events->controls->ItemRenamed.fire(control, oldName, oldIndex);
  if (project) project->controlEvents->ItemRenamed.fire(control, oldName, oldIndex);
  if (form) m_events->formControlEvents(form.get())->ItemRenamed.fire(control, oldName, oldIndex);
}

}  // namespace host
