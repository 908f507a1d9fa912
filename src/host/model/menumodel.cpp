// SPDX-License-Identifier: MIT
#include "host/model/menumodel.h"

#include "ide/error.h"

namespace host {

// Compares captions with every '&' accelerator marker removed and case ignored. For example "Sa&ve
// Project" matches "save project", and "&File" matches "FILE".
bool sameCaption(const QString& a, const QString& b) {
  QString left = a;
  QString right = b;
  left.remove(u'&');
  right.remove(u'&');
  return left.compare(right, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------------
// Controls

CommandBarControlImpl::CommandBarControlImpl(CommandBarsImpl& bars, ide::ControlType type, int id,
                                             bool temporary)
    : m_bars(bars), m_type(type), m_id(id), m_temporary(temporary) {}

// Sends no change notice once the control is deleted, or when its parent bar is unset or gone.
// Otherwise the collection is told that the parent bar changed, not the control itself.
void CommandBarControlImpl::changed() {
  if (m_deleted) return;
  if (auto bar = m_parent.lock()) m_bars.notifyChanged(bar.get());
}

void CommandBarControlImpl::setCaption(const QString& caption) {
  m_caption = caption;
  changed();
}
void CommandBarControlImpl::setTag(const QString& tag) {
  m_tag = tag;
  changed();
}
void CommandBarControlImpl::setTooltipText(const QString& text) {
  m_tooltip = text;
  changed();
}
// The parameter is stored without a change notice, unlike the caption, tag and tooltip setters.
void CommandBarControlImpl::setParameter(const QString& parameter) {
  m_parameter = parameter;
}
void CommandBarControlImpl::setEnabled(bool enabled) {
  // Returns early when the value is unchanged, so setting the same state again fires no change
  // event. The begin-group, style and face setters below notify on every call.
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  changed();
}
void CommandBarControlImpl::setVisible(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  changed();
}
void CommandBarControlImpl::setBeginGroup(bool beginGroup) {
  m_beginGroup = beginGroup;
  changed();
}
void CommandBarControlImpl::setStyle(ide::ButtonStyle style) {
  m_style = style;
  changed();
}
void CommandBarControlImpl::setFace(const QByteArray& imageData) {
  m_face = imageData;
  changed();
}

// Gives the control's 1-based position in its parent bar, from indexOf. It is 0 when the parent
// bar is gone or no longer lists this control.
int CommandBarControlImpl::Index() {
  auto bar = m_parent.lock();
  return bar ? bar->indexOf(this) : 0;
}

ide::Ref<ide::CommandBar> CommandBarControlImpl::Parent() {
  return m_parent.lock();
}

// The bar that opens under this control. In this file only Add gives one, to Popup controls.
ide::Ref<ide::CommandBar> CommandBarControlImpl::CommandBar() {
  return m_popup;
}

ide::Ref<ide::CommandBarEventSource> CommandBarControlImpl::clickSource() {
  // The event source is made on first request. Execute fires Click only when a source exists, so a
  // control nobody subscribed to goes straight to its built-in command.
  if (!m_clicks) m_clicks = std::make_shared<ide::CommandBarEventSource>();
  return m_clicks;
}

// Sinks receive the handled and cancelDefault flags by reference. Any sink that sets cancelDefault
// stops the built-in command. A control whose builtin is None only fires Click.
void CommandBarControlImpl::Execute() {
  if (m_deleted) ide::raise(ide::err::ObjectVariableNotSet);
  auto self = shared_from_this();  // a sink may delete the control while we run
  bool handled = false;
  bool cancelDefault = false;
  if (m_clicks) m_clicks->Click.fire(self, handled, cancelDefault);
  if (!cancelDefault && m_builtin != BuiltinCommand::None) m_bars.runCommand(m_builtin);
}

// Deletion cascades through the popup bar, which marks each of its controls. Those in turn mark
// their own popups, so a whole submenu tree becomes unusable at once.
void CommandBarControlImpl::markDeleted() {
  m_deleted = true;
  if (m_popup) m_popup->markDeleted();
}

// The strong self reference keeps the control alive after its parent drops it from the controls
// vector. It is marked deleted last, so later calls raise ObjectVariableNotSet.
void CommandBarControlImpl::Delete() {
  if (m_deleted) ide::raise(ide::err::ObjectVariableNotSet);
  auto self = shared_from_this();
  if (auto bar = m_parent.lock()) bar->removeControl(this);
  markDeleted();
}

// ---------------------------------------------------------------------------------------------------
// Bars

CommandBarImpl::CommandBarImpl(CommandBarsImpl& bars, QString name, ide::BarPosition position, bool builtIn)
    : m_bars(bars), m_name(std::move(name)), m_position(position), m_builtIn(builtIn) {}

// A popup bar owned by a control reports its owner's position in the owner's bar. A top-level bar
// reports its 1-based place in the collection. A popup whose owner is gone is in neither, and
// gives 0.
int CommandBarImpl::Index() {
  if (auto owner = m_owner.lock()) return owner->Index();
  return m_bars.indexOf(this);
}

void CommandBarImpl::setVisible(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  m_bars.notifyChanged(this);
}

// The bar is its own controls collection, so the returned reference shares ownership with the bar.
ide::Ref<ide::CommandBarControls> CommandBarImpl::Controls() {
  if (m_deleted) ide::raise(ide::err::ObjectVariableNotSet);
  return std::static_pointer_cast<ide::CommandBarControls>(shared_from_this());
}

// Built-in bars, and popup bars that a control still owns, raise InvalidProcedureCall. A popup bar
// goes away by deleting its owning control. The self reference keeps the bar alive through
// removeBar.
void CommandBarImpl::Delete() {
  if (m_deleted) ide::raise(ide::err::ObjectVariableNotSet);
  if (m_builtIn || m_owner.lock()) ide::raise(ide::err::InvalidProcedureCall);
  auto self = shared_from_this();
  m_bars.removeBar(this);
  markDeleted();
}

// Marks every control, and through them every nested popup, so the bar's whole subtree raises on
// later use.
void CommandBarImpl::markDeleted() {
  m_deleted = true;
  for (const auto& control : m_controls)
    control->markDeleted();
}

// The index is 1-based: Item(3) returns m_controls[2]. Zero or anything past Count raises
// InvalidProcedureCall.
ide::Ref<ide::CommandBarControl> CommandBarImpl::Item(int index) {
  if (index < 1 || index > Count()) ide::raise(ide::err::InvalidProcedureCall);
  return m_controls[static_cast<size_t>(index - 1)];
}

// Goes through findControl, so the first control whose caption matches, ignoring '&' and case,
// wins. Raises when none matches.
ide::Ref<ide::CommandBarControl> CommandBarImpl::Item(const QString& caption) {
  if (auto control = findControl(caption)) return control;
  ide::raise(ide::err::InvalidProcedureCall);
}

std::shared_ptr<CommandBarControlImpl> CommandBarImpl::findControl(const QString& caption) const {
  for (const auto& control : m_controls)
    if (sameCaption(control->Caption(), caption)) return control;
  return nullptr;
}

ide::Ref<ide::CommandBarControl> CommandBarImpl::Add(ide::ControlType type, int id, const QVariant& parameter,
                                                     int before, bool temporary) {
  if (m_deleted) ide::raise(ide::err::ObjectVariableNotSet);
  // before is 0 to append, or 1 to Count+1 to insert at that position. With three controls, before
  // 4 appends, 1 puts the new control first, and 5 raises.
  if (before < 0 || before > Count() + 1) ide::raise(ide::err::InvalidProcedureCall);
  if (type != ide::ControlType::Button && type != ide::ControlType::Popup && type != ide::ControlType::Edit &&
      type != ide::ControlType::Dropdown && type != ide::ControlType::ComboBox)
    ide::raise(ide::err::InvalidProcedureCall);
  auto control = std::make_shared<CommandBarControlImpl>(m_bars, type, id, temporary);
  control->setParentBar(shared_from_this());
  if (parameter.isValid()) control->setParameter(parameter.toString());
  // The popup bar is unnamed and not built-in. findIn only looks inside built-in popups, so a name
  // lookup never reaches it.
  if (type == ide::ControlType::Popup) {
    // Added popups are the add-ins' own menus: their bars have no name of their own to be found by.
    auto popup = std::make_shared<CommandBarImpl>(m_bars, QString(), ide::BarPosition::Popup, false);
    popup->setOwner(control);
    control->setPopupBar(std::move(popup));
  }
  // before 0 maps to the end. Otherwise the 1-based before becomes a 0-based insert position:
  // before 2 inserts at m_controls[1].
  const size_t at = before == 0 ? m_controls.size() : static_cast<size_t>(before - 1);
  m_controls.insert(m_controls.begin() + static_cast<std::ptrdiff_t>(at), control);
  m_bars.notifyChanged(this);
  return control;
}

std::shared_ptr<CommandBarControlImpl> CommandBarImpl::addBuiltin(ide::ControlType type,
                                                                  const QString& caption,
                                                                  BuiltinCommand command, bool beginGroup) {
  // Appends through Add with id 1. The popup bar is then named from the caption without '&' and
  // marked built-in. That lets CommandBarsImpl::bar("File") find the File menu, and makes Delete
  // on that bar raise.
  auto control = std::static_pointer_cast<CommandBarControlImpl>(Add(type, 1, {}, 0, false));
  control->setCaption(caption);
  control->setBuiltin(command);
  control->setBeginGroup(beginGroup);
  if (auto popup = control->popupBar()) {
    QString name = caption;
    name.remove(u'&');
    popup->m_name = name;
    popup->m_builtIn = true;
  }
  return control;
}

// Linear search by pointer identity. Returns a 1-based position, or 0 when the control is absent.
int CommandBarImpl::indexOf(const CommandBarControlImpl* control) const {
  for (size_t i = 0; i < m_controls.size(); ++i)
    if (m_controls[i].get() == control) return static_cast<int>(i) + 1;
  return 0;
}

// Erases by pointer identity. It notifies even when nothing was removed.
void CommandBarImpl::removeControl(const CommandBarControlImpl* control) {
  std::erase_if(m_controls, [control](const auto& c) { return c.get() == control; });
  m_bars.notifyChanged(this);
}

// ---------------------------------------------------------------------------------------------------
// The collection

CommandBarsImpl::CommandBarsImpl() = default;
CommandBarsImpl::~CommandBarsImpl() = default;

// 1-based over top-level bars only. Popup bars under controls are not in m_bars and cannot be
// reached by number.
ide::Ref<ide::CommandBar> CommandBarsImpl::Item(int index) {
  if (index < 1 || index > Count()) ide::raise(ide::err::InvalidProcedureCall);
  return m_bars[static_cast<size_t>(index - 1)];
}

ide::Ref<ide::CommandBar> CommandBarsImpl::Item(const QString& name) {
  if (auto found = bar(name)) return found;
  ide::raise(ide::err::InvalidProcedureCall);
}

namespace {
// Searches one level at a time. It first checks every non-deleted bar at this level by name,
// ignoring case, and only then descends into each bar's built-in popups in order. So a top-level
// bar shadows a menu of the same name: bar("Edit") returns the hidden Edit toolbar, not the popup
// under "&Edit".
std::shared_ptr<CommandBarImpl> findIn(const std::vector<std::shared_ptr<CommandBarImpl>>& bars,
                                       const QString& name) {
  for (const auto& bar : bars)
    if (!bar->deleted() && bar->Name().compare(name, Qt::CaseInsensitive) == 0) return bar;
  for (const auto& bar : bars) {
    std::vector<std::shared_ptr<CommandBarImpl>> popups;
    for (const auto& control : bar->controls())
      if (auto popup = control->popupBar(); popup && popup->BuiltIn()) popups.push_back(popup);
    if (auto found = findIn(popups, name)) return found;
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<CommandBarImpl> CommandBarsImpl::bar(const QString& name) const {
  return findIn(m_bars, name);
}

// A name already found anywhere, including a built-in menu's popup such as "File", raises. An
// empty name skips that check. menuBar overrides position, and temporary is ignored.
ide::Ref<ide::CommandBar> CommandBarsImpl::Add(const QString& name, ide::BarPosition position, bool menuBar,
                                               bool /*temporary*/) {
  if (!name.isEmpty() && bar(name)) ide::raise(ide::err::InvalidProcedureCall);
  auto created =
      std::make_shared<CommandBarImpl>(*this, name, menuBar ? ide::BarPosition::MenuBar : position, false);
  m_bars.push_back(created);
  notifyChanged(nullptr);
  return created;
}

int CommandBarsImpl::indexOf(const CommandBarImpl* bar) const {
  for (size_t i = 0; i < m_bars.size(); ++i)
    if (m_bars[i].get() == bar) return static_cast<int>(i) + 1;
  return 0;
}

// Removes by pointer identity. The null notice means bars were added or removed, as Add and
// buildStandardBars also send.
void CommandBarsImpl::removeBar(const CommandBarImpl* bar) {
  std::erase_if(m_bars, [bar](const auto& b) { return b.get() == bar; });
  notifyChanged(nullptr);
}

// Subscribers get the bar whose contents or visibility changed, or null for a change to the set of
// bars.
void CommandBarsImpl::notifyChanged(CommandBarImpl* bar) {
  changed.fire(bar);
}

// Without a handler, built-in commands run by Execute do nothing.
void CommandBarsImpl::runCommand(BuiltinCommand command) {
  if (m_handler) m_handler(command);
}

// std::function lets the lambda call itself. The search is depth-first in bar order, and unlike
// findIn it enters every popup, including unnamed add-in ones. The first match wins.
std::shared_ptr<CommandBarControlImpl> CommandBarsImpl::findBuiltin(BuiltinCommand command) const {
  std::function<std::shared_ptr<CommandBarControlImpl>(const CommandBarImpl&)> search =
      [&](const CommandBarImpl& bar) -> std::shared_ptr<CommandBarControlImpl> {
    for (const auto& control : bar.controls()) {
      if (control->builtin() == command) return control;
      if (auto popup = control->popupBar())
        if (auto found = search(*popup)) return found;
    }
    return nullptr;
  };
  for (const auto& bar : m_bars)
    if (auto found = search(*bar)) return found;
  return nullptr;
}

void CommandBarsImpl::buildStandardBars() {
  using ide::ControlType;
  using B = BuiltinCommand;
  // Bars made here are built-in and pushed directly. They bypass Add's duplicate-name check and
  // its per-bar notice, and one null notice at the end covers them all.
  auto addBar = [&](const QString& name, ide::BarPosition position, bool visible) {
    auto bar = std::make_shared<CommandBarImpl>(*this, name, position, true);
    bar->setVisible(visible);
    m_bars.push_back(bar);
    return bar;
  };
  // Adds a built-in Popup control and returns its popup bar, which is named after the caption, so
  // items can go into it.
  auto menu = [](const std::shared_ptr<CommandBarImpl>& bar, const QString& caption) {
    return bar->addBuiltin(ControlType::Popup, caption)->popupBar();
  };
  // Buttons default to no command. Such a button only fires Click for subscribed sinks.
  auto item = [](const std::shared_ptr<CommandBarImpl>& bar, const QString& caption, B command = B::None,
                 bool group = false) {
    return bar->addBuiltin(ControlType::Button, caption, command, group);
  };

  // The menu bar comes first in m_bars. So findBuiltin(B::Cut) returns the Edit menu's "Cu&t", not
  // the Standard toolbar's "Cut", which uses the same command.
  auto menuBar = addBar(QStringLiteral("Menu Bar"), ide::BarPosition::MenuBar, true);
  auto file = menu(menuBar, QStringLiteral("&File"));
  item(file, QStringLiteral("&New Project"), B::NewProject);
  item(file, QStringLiteral("&Open Project..."), B::OpenProject);
  item(file, QStringLiteral("A&dd Project..."), B::AddProject);
  item(file, QStringLiteral("Re&move Project"), B::RemoveProject);
  item(file, QStringLiteral("Sa&ve Project"), B::SaveProject, true);
  item(file, QStringLiteral("Sav&e Project As..."), B::SaveProjectAs);
  item(file, QStringLiteral("&Save File"), B::SaveFile, true);
  item(file, QStringLiteral("Save File &As..."), B::SaveFileAs);
  item(file, QStringLiteral("E&xit"), B::Exit, true);
  auto edit = menu(menuBar, QStringLiteral("&Edit"));
  item(edit, QStringLiteral("&Undo"), B::Undo);
  item(edit, QStringLiteral("&Redo"), B::Redo);
  item(edit, QStringLiteral("Cu&t"), B::Cut, true);
  item(edit, QStringLiteral("&Copy"), B::Copy);
  item(edit, QStringLiteral("&Paste"), B::Paste);
  item(edit, QStringLiteral("&Find..."), B::Find, true);
  auto view = menu(menuBar, QStringLiteral("&View"));
  item(view, QStringLiteral("&Code"), B::ViewCode);
  item(view, QStringLiteral("O&bject"), B::ViewObject);
  item(view, QStringLiteral("Project E&xplorer"), B::ViewProjectExplorer, true);
  item(view, QStringLiteral("Properties &Window"), B::ViewProperties);
  item(view, QStringLiteral("Toolbo&x"), B::ViewToolbox);
  auto project = menu(menuBar, QStringLiteral("&Project"));
  item(project, QStringLiteral("Add &Form"), B::AddForm);
  item(project, QStringLiteral("Add &Module"), B::AddModule);
  item(project, QStringLiteral("Add &Class Module"), B::AddClass);
  item(project, QStringLiteral("&Remove Component"), B::RemoveComponent, true);
  auto format = menu(menuBar, QStringLiteral("F&ormat"));
  // Format and Debug items carry no command and start disabled.
  item(format, QStringLiteral("&Lock Controls"))->setEnabled(false);
  auto debug = menu(menuBar, QStringLiteral("&Debug"));
  item(debug, QStringLiteral("Step &Into"))->setEnabled(false);
  item(debug, QStringLiteral("Toggle &Breakpoint"))->setEnabled(false);
  auto run = menu(menuBar, QStringLiteral("&Run"));
  item(run, QStringLiteral("&Start"), B::Start);
  // Continue, Break and End start disabled.
  item(run, QStringLiteral("&Continue"), B::Continue)->setEnabled(false);
  item(run, QStringLiteral("Brea&k"), B::Break)->setEnabled(false);
  item(run, QStringLiteral("&End"), B::End)->setEnabled(false);
  // Query, Diagram and Window menus stay empty, but are still found by name through their built-in
  // popup bars.
  menu(menuBar, QStringLiteral("&Query"));
  menu(menuBar, QStringLiteral("D&iagram"));
  auto tools = menu(menuBar, QStringLiteral("&Tools"));
  item(tools, QStringLiteral("&Options..."), B::Options);
  auto addIns = menu(menuBar, QStringLiteral("&Add-Ins"));
  item(addIns, QStringLiteral("&Add-In Manager..."), B::AddInManager);
  menu(menuBar, QStringLiteral("&Window"));
  auto help = menu(menuBar, QStringLiteral("&Help"));
  item(help, QStringLiteral("&About Quimbel IDE..."), B::About);

  // Toolbar buttons repeat menu commands under captions with no accelerators.
  auto standard = addBar(QStringLiteral("Standard"), ide::BarPosition::Top, true);
  item(standard, QStringLiteral("Add Project"), B::AddProject);
  item(standard, QStringLiteral("Add Form"), B::AddForm);
  item(standard, QStringLiteral("Open Project"), B::OpenProject);
  item(standard, QStringLiteral("Save Project"), B::SaveProject);
  item(standard, QStringLiteral("Cut"), B::Cut, true);
  item(standard, QStringLiteral("Copy"), B::Copy);
  item(standard, QStringLiteral("Paste"), B::Paste);
  item(standard, QStringLiteral("Find"), B::Find);
  item(standard, QStringLiteral("Undo"), B::Undo, true);
  item(standard, QStringLiteral("Redo"), B::Redo);
  item(standard, QStringLiteral("Start"), B::Start, true);
  // Continue starts both disabled and hidden on the toolbar. In the Run menu above it is only
  // disabled.
  auto continueButton = item(standard, QStringLiteral("Continue"), B::Continue);
  continueButton->setEnabled(false);
  continueButton->setVisible(false);
  item(standard, QStringLiteral("Break"), B::Break)->setEnabled(false);
  item(standard, QStringLiteral("End"), B::End)->setEnabled(false);
  item(standard, QStringLiteral("Project Explorer"), B::ViewProjectExplorer, true);
  item(standard, QStringLiteral("Properties Window"), B::ViewProperties);
  item(standard, QStringLiteral("Toolbox"), B::ViewToolbox);

  // These toolbars start hidden and hold command-less buttons. The "Edit" toolbar shares its name
  // with the Edit menu, and findIn returns the toolbar.
  auto editBar = addBar(QStringLiteral("Edit"), ide::BarPosition::Top, false);
  item(editBar, QStringLiteral("Indent"));
  item(editBar, QStringLiteral("Outdent"));
  auto debugBar = addBar(QStringLiteral("Debug"), ide::BarPosition::Top, false);
  item(debugBar, QStringLiteral("Step Into"));
  auto formEditor = addBar(QStringLiteral("Form Editor"), ide::BarPosition::Top, false);
  item(formEditor, QStringLiteral("Bring to Front"));

  // Context-menu bars are top-level Popup-position bars, hidden, and found by name like any
  // toolbar.
  auto codeWindow = addBar(QStringLiteral("Code Window"), ide::BarPosition::Popup, false);
  item(codeWindow, QStringLiteral("Cu&t"), B::Cut);
  item(codeWindow, QStringLiteral("&Copy"), B::Copy);
  item(codeWindow, QStringLiteral("&Paste"), B::Paste);
  item(codeWindow, QStringLiteral("&Find..."), B::Find, true);
  item(codeWindow, QStringLiteral("View Obj&ect"), B::ViewObject, true);
  auto codeWindowBreak = addBar(QStringLiteral("Code Window (Break)"), ide::BarPosition::Popup, false);
  item(codeWindowBreak, QStringLiteral("Cu&t"), B::Cut);
  item(codeWindowBreak, QStringLiteral("&Copy"), B::Copy);
  item(codeWindowBreak, QStringLiteral("&Paste"), B::Paste);
  // "Add &Watch..." has no command, starts disabled, and begins a group.
  item(codeWindowBreak, QStringLiteral("Add &Watch..."), B::None, true)->setEnabled(false);
  auto projectWindow = addBar(QStringLiteral("Project Window"), ide::BarPosition::Popup, false);
  item(projectWindow, QStringLiteral("View &Code"), B::ViewCode);
  item(projectWindow, QStringLiteral("View &Object"), B::ViewObject);
  item(projectWindow, QStringLiteral("&Remove"), B::RemoveComponent, true);
  // One null notice announces every bar built above.
  notifyChanged(nullptr);
}

}  // namespace host
