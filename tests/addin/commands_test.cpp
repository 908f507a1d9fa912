// SPDX-License-Identifier: MIT
// Commands and IDE events through the linked add-in core with recording feature areas: the command-state
// gate, menu items doing what their buttons do, the IDE-mode rule, the enabling rules, closing windows,
// help and the idle notification after a project is added.
#include "addin/texts.h"
#include "addinfixture.h"
#include "common/errors.h"
#include "host/model/designer.h"
#include "host/model/menumodel.h"
#include "host/model/objects.h"

#include <gtest/gtest.h>

namespace addin::test {
namespace {

using common::CommandId;

// The commands from favourites to options and what the recording features note for each (close windows
// acts itself).
const std::map<CommandId, QString>& featureOfCommand() {
  // A std::map is ordered by CommandId value, so clickAll clicks the commands in that order and
  // every expected list follows it. CloseWindows is left out.
  static const std::map<CommandId, QString> map{
      {CommandId::Favorites, u"favorites"_qs},      {CommandId::Macros, u"macros"_qs},
      {CommandId::CopyBuffers, u"copy buffers"_qs}, {CommandId::LinesNumbering, u"numbering"_qs},
      {CommandId::Indentation, u"indentation"_qs},  {CommandId::ExtendedFind, u"find"_qs},
      {CommandId::TaskList, u"tasks"_qs},           {CommandId::NewProcedure, u"new procedure"_qs},
      {CommandId::Options, u"options"_qs}};
  return map;
}

/// The linked add-in, connected, in an environment of its own.
class ConnectedAddIn : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the environment's variables are set before addIn
  // exists and connects.
  ConnectedAddIn() { addIn.connect(); }
  AddInEnvironment environment;
  LinkedAddIn addIn;
};
// The four fixtures share one setup and differ only so that test names group by subject.
class CommandState : public ConnectedAddIn {};
class Commands : public ConnectedAddIn {};
class Connection : public ConnectedAddIn {};
class IdeEvents : public ConnectedAddIn {};

/// Clicks the toolbar buttons of those commands and returns what reached the feature areas.
QStringList clickAll(LinkedAddIn& addIn) {
  // Drops earlier entries so the result holds only what these clicks caused.
  addIn.takeFeatureLog();
  for (const auto& [number, feature] : featureOfCommand())
    addIn.clickToolBar(number);
  return addIn.takeFeatureLog();
}

bool contextItemsEnabled(ide::VBE& vbe) {
  bool enabled = true;
  // Checks the first item of both code-window context menus; && stops reading after the first
  // disabled one.
  for (const char* name : {"Code Window", "Code Window (Break)"})
    enabled = enabled && vbe.CommandBars()->Item(QLatin1StringView(name))->Controls()->Item(1)->Enabled();
  return enabled;
}

TEST_F(CommandState, WithNoProjectOnlyBackForwardOptionsAndHelpCanRun) {
  auto& state = addIn.globals().CommandState();
  // The first pass checks right after connecting; the second pass runs after the 100 ms advance at
  // the loop's end lets the timer tick.
  for (const char* moment : {"as the start-up ends", "after the timer's first tick"}) {
    SCOPED_TRACE(moment);
    EXPECT_EQ(clickAll(addIn), QStringList{u"options"_qs});
    EXPECT_FALSE(contextItemsEnabled(*addIn.vbe));
    // Walks Favorites..NewProcedure by integer, which relies on those enum values being
    // contiguous.
    for (int command = int(CommandId::Favorites); command <= int(CommandId::NewProcedure); ++command)
      EXPECT_FALSE(state[CommandId(command)]) << command;
    EXPECT_TRUE(state[CommandId::Options]);
    EXPECT_TRUE(state[CommandId::Help]);
    // Moves the manual loop's clock forward so the add-in's timer fires.
    addIn.loop().advance(100);
  }
  // Back and forward with an empty history do nothing (and fail nothing).
  addIn.clickToolBar(CommandId::BrowseBackward);
  addIn.clickToolBar(CommandId::BrowseForward);
  // No message box means both clicks completed quietly.
  EXPECT_TRUE(addIn.ui().messageBoxes().empty());
}

TEST_F(CommandState, AfterTheFirstProjectTheProjectCommandsWorkAtOnceAndNewProcedureWithACodeWindow) {
  // The first tick has already passed, so any change after the project is added comes from the
  // project event itself.
  addIn.loop().advance(100);
  auto project = addIn.vbe->newProject();
  auto module = addModule(project, u"modUm"_qs, 2, 10);
  QStringList expected{u"favorites"_qs,   u"macros"_qs, u"copy buffers"_qs, u"numbering"_qs,
                       u"indentation"_qs, u"find"_qs,   u"tasks"_qs,        u"options"_qs};
  // Before any tick the project commands already run; new procedure does not.
  EXPECT_EQ(clickAll(addIn), expected) << "before any tick";
  EXPECT_TRUE(contextItemsEnabled(*addIn.vbe));

  addIn.loop().advance(100);
  EXPECT_EQ(clickAll(addIn), expected) << "no code window: no new procedure";
  // After a tick with no code window, the context items turn off again.
  EXPECT_FALSE(contextItemsEnabled(*addIn.vbe));

  showAt(module, 1);
  addIn.loop().advance(100);
  // Index 7 puts "new procedure" just before "options", matching the map's order.
  expected.insert(7, u"new procedure"_qs);
  EXPECT_EQ(clickAll(addIn), expected);
  EXPECT_TRUE(contextItemsEnabled(*addIn.vbe));

  // A minimised code window does not count.
  addIn.vbe->ActiveWindow()->setWindowState(ide::WindowState::Minimize);
  addIn.loop().advance(100);
  EXPECT_FALSE(addIn.globals().CommandState()[CommandId::NewProcedure]);
  addIn.vbe->ActiveWindow()->setWindowState(ide::WindowState::Normal);

  // A tool window in front: no code window.
  addIn.vbe->activateWindow(addIn.vbe->projectWindow());
  addIn.loop().advance(100);
  EXPECT_FALSE(addIn.globals().CommandState()[CommandId::NewProcedure]);
  EXPECT_FALSE(contextItemsEnabled(*addIn.vbe));
  // The last window type records the project window that is now in front.
  EXPECT_EQ(addIn.globals().LastWindowType(), static_cast<int>(ide::WindowType::ProjectWindow));

  // The last project closing disables the project commands again at once.
  addIn.vbe->removeProject(project);
  // Checked before any tick: the removal alone has already shut the commands.
  EXPECT_EQ(clickAll(addIn), QStringList{u"options"_qs});
  EXPECT_FALSE(contextItemsEnabled(*addIn.vbe));
  addIn.loop().advance(100);
  // After a tick with no project the value is back to -1, as it is right after connecting.
  EXPECT_EQ(addIn.globals().LastWindowType(), -1);
}

TEST_F(Connection, TheStartUpReadsTheNamesAndTheIdleMessage) {
  Globals& globals = addIn.globals();
  // Both names are cut to at most 255 characters.
  EXPECT_EQ(globals.ComputerName(), addIn.vbe->Platform().computerName().left(255));
  EXPECT_EQ(globals.UserName(), addIn.vbe->Platform().userName().left(255));
  EXPECT_FALSE(globals.UserName().isEmpty());
  // The idle message must equal what the window system returns when the same message name is
  // registered.
  EXPECT_EQ(globals.IdleMessage(), addIn.vbe->windowSystem().RegisterWindowMessage(u"QM_ONIDLE_MSG"_qs));
  // The stored InstallDir ends with "/", while installDir() has none.
  EXPECT_EQ(globals.values().InstallDir, environment.installDir() + u'/');
  EXPECT_EQ(globals.LastWindowType(), -1);
  EXPECT_NE(globals.TimerId(), 0);
  EXPECT_EQ(addIn.ui().messageBoxes().size(), 0u);
}

TEST_F(CommandState, AMenuItemDoesWhatItsToolBarButtonDoesAndClicksLeaveTheIdesFlags) {
  auto project = addIn.vbe->newProject();
  showAt(addModule(project, u"modUm"_qs, 1, 10), 1);
  addIn.loop().advance(100);
  addIn.takeFeatureLog();
  for (const auto& [number, feature] : featureOfCommand()) {
    addIn.clickMenu(number);
    EXPECT_EQ(addIn.takeFeatureLog(), QStringList{feature}) << int(number);
  }
  // Clicking leaves the IDE's click flags as they are.
  auto button = addIn.vbe->CommandBars()->Item(u"Quimbel 2.2"_qs)->Controls()->Item(12);
  bool handled = false;
  bool cancel = false;
  auto source = addIn.vbe->Events()->CommandBarEvents(button);
  // Fires Click directly with both flags false; afterwards they must still be false.
  source->Click.fire(button, handled, cancel);
  EXPECT_EQ(addIn.takeFeatureLog(), QStringList{u"options"_qs});
  EXPECT_FALSE(handled);
  EXPECT_FALSE(cancel);
}

TEST_F(Commands, CloseWindowsClosesCodeAndDesignerWindowsAndLeavesToolWindows) {
  auto project = addIn.vbe->newProject();
  showAt(addModule(project, u"modUm"_qs, 1, 10), 1);
  showAt(addModule(project, u"modDois"_qs, 1, 10), 1);
  auto form = std::dynamic_pointer_cast<host::ComponentImpl>(
      project->VBComponents()->Add(ide::ComponentType::VBForm));
  form->designerWindow()->SetFocus();
  auto countOf = [&](ide::WindowType type) {
    int count = 0;
    for (const auto& window : addIn.vbe->Windows()->items())
      if (window->Type() == type) ++count;
    return count;
  };
  ASSERT_EQ(countOf(ide::WindowType::CodeWindow), 2);
  ASSERT_EQ(countOf(ide::WindowType::Designer), 1);
  // Everything except the two code windows and the designer counts as a tool window and must
  // survive.
  const int tools = addIn.vbe->Windows()->Count() - 3;
  // The tick lets the command state enable close windows before it is clicked.
  addIn.loop().advance(100);
  addIn.clickToolBar(CommandId::CloseWindows);
  EXPECT_EQ(countOf(ide::WindowType::CodeWindow), 0);
  EXPECT_EQ(countOf(ide::WindowType::Designer), 0);
  EXPECT_EQ(addIn.vbe->Windows()->Count(), tools);
  EXPECT_EQ(countOf(ide::WindowType::ProjectWindow), 1);
  EXPECT_EQ(countOf(ide::WindowType::PropertyWindow), 1);
}

TEST(Help, TheMenuItemOpensTheContentsPageOrSaysItCannot) {
  AddInEnvironment environment;
  // Spaces around "=" are written here and help still opens, so the reader must accept them.
  environment.writeMachineConfig(u"InstallationPath = "_qs + environment.installDir() + u'\n');
  LinkedAddIn addIn;
  // Set before connect() so the headless UI records the opened page instead of refusing it.
  addIn.ui().setCanOpenDocuments(true);
  addIn.connect();
  addIn.clickMenu(CommandId::Help);
  ASSERT_EQ(addIn.ui().openedDocuments().size(), 1u);
  EXPECT_EQ(addIn.ui().openedDocuments().front(), environment.installDir() + u"/help/index.html"_qs);
  EXPECT_TRUE(addIn.ui().messageBoxes().empty());

  // With the page gone, the second click shows an information box and opens nothing more; the
  // count stays at 1.
  QFile::remove(environment.installDir() + u"/help/index.html"_qs);
  addIn.clickMenu(CommandId::Help);
  ASSERT_EQ(addIn.ui().messageBoxes().size(), 1u);
  EXPECT_EQ(addIn.ui().messageBoxes().front().prompt, QString::fromUtf16(kHelpNotFound));
  EXPECT_EQ(ide::mb::iconOf(addIn.ui().messageBoxes().front().style), ide::mb::Information);
  EXPECT_EQ(addIn.ui().openedDocuments().size(), 1u);
}

TEST_F(Commands, AddToFavoritesHandsTheProcedureAtTheCaretToTheFavorites) {
  auto project = addIn.vbe->newProject();
  auto module = addModule(project, u"modUm"_qs, 2, 10);
  module->CodeModule()->AddFromString(
      QStringLiteral("Public Property Get Valor() As Long\r\n    Valor = m\r\nEnd Property\r\n"
                     "Public Property Let Valor(ByVal v As Long)\r\n    m = v\r\nEnd Property"));
  auto pane = showAt(module, 1);
  auto favoriteAt = [&](int line) {
    pane->SetSelection(line, 1, line, 1);
    addIn.takeFeatureLog();
    // The first item of the code-window context menu adds to favorites.
    addIn.vbe->CommandBars()->Item(u"Code Window"_qs)->Controls()->Item(1)->Execute();
    return addIn.takeFeatureLog();
  };
  EXPECT_EQ(favoriteAt(1), QStringList{u"favorite modUm.General Declarations kind 0 line 1"_qs});
  EXPECT_EQ(favoriteAt(15), QStringList{u"favorite modUm.Proc2 kind 0 line 15"_qs});
  EXPECT_EQ(favoriteAt(24), QStringList{u"favorite modUm.Valor kind 3 line 24"_qs});
  EXPECT_EQ(favoriteAt(26), QStringList{u"favorite modUm.Valor kind 1 line 26"_qs});
  // The break-mode menu's item does the same.
  pane->SetSelection(15, 1, 15, 1);
  addIn.vbe->CommandBars()->Item(u"Code Window (Break)"_qs)->Controls()->Item(1)->Execute();
  EXPECT_EQ(addIn.takeFeatureLog(), QStringList{u"favorite modUm.Proc2 kind 0 line 15"_qs});
}

TEST_F(Commands, FailuresTheHandlersEndOnSilentlyAreLoggedOnceWithTheirPlace) {
  auto project = addIn.vbe->newProject();
  // Lets the idle handling of the new project finish before the error record is cleared.
  addIn.loop().DoEvents();
  // Cleared so the final check sees 0 only if the handlers left the record alone.
  common::lastError() = {};
  const struct {
    const char* failing;
    std::function<void()> act;
    const char* location;
  } cases[] = {
      {"options", [&] { addIn.clickToolBar(CommandId::Options); }, "em CVBEvents_runCommand, linha: "},
      {"options", [&] { addIn.clickMenu(CommandId::Options); }, nullptr},  // the same again: no new line
      {"project renamed", [&] { project->setName(u"Vendas"_qs); },
       "em CVBEvents_EvProjectsHandler_ItemRenamed"},
  };
  int lines = 0;
  for (const auto& c : cases) {
    // The features hold a reference to this string, so setting it here makes the next matching
    // call fail.
    addIn.failingFeature = QString::fromLatin1(c.failing);
    c.act();
    const QStringList log = environment.errorLog();
    // The expected count rises only for cases that name a location; the repeated options failure
    // must add no line.
    ASSERT_EQ(log.size(), c.location ? ++lines : lines) << c.failing;
    if (c.location) {
      EXPECT_TRUE(log.back().contains(QLatin1StringView(c.location))) << log.back().toStdString();
    }
  }
  EXPECT_TRUE(addIn.ui().messageBoxes().empty());
  EXPECT_EQ(common::lastError().number, 0) << "the record of reported failures is left alone";
}

// ---------------------------------------------------------------------------------------------------
// IDE events

TEST_F(IdeEvents, WhileTheProgramRunsComponentsAndControlsAreLeftAloneExceptForRenames) {
  auto project = addIn.vbe->newProject();
  addIn.loop().DoEvents();
  auto form = std::dynamic_pointer_cast<host::ComponentImpl>(
      project->VBComponents()->Add(ide::ComponentType::VBForm));
  form->designerWindow()->SetFocus();
  addIn.takeFeatureLog();

  // In Run mode, adds and removals must not reach the features, but renames still do.
  addIn.vbe->setMode(ide::IdeMode::Run);
  auto module = project->VBComponents()->Add(ide::ComponentType::StdModule);
  module->setName(u"modNovo"_qs);
  auto label = form->Designer()->VBControls()->Add(u"VB.Label"_qs);
  label->Properties()->Item(u"Name"_qs)->setValue(u"lblNome"_qs);
  project->VBComponents()->Remove(module);
  EXPECT_EQ(addIn.takeFeatureLog(),
            (QStringList{u"component renamed Module1 modNovo"_qs, u"control renamed Label1 lblNome"_qs}));

  addIn.vbe->setMode(ide::IdeMode::Design);
  // The default name is Module1 again because modNovo was removed.
  auto second = project->VBComponents()->Add(ide::ComponentType::StdModule);
  auto box = form->Designer()->VBControls()->Add(u"VB.TextBox"_qs);
  project->VBComponents()->Remove(second);
  EXPECT_EQ(addIn.takeFeatureLog(), (QStringList{u"component added Module1"_qs, u"control added Text1"_qs,
                                                 u"component removed Module1"_qs}));
}

TEST_F(IdeEvents, ProjectsAreAnnouncedAndTheComponentEventsFollowTheActiveProject) {
  auto& windows = addIn.vbe->windowSystem();
  const ide::HWnd main = addIn.vbe->MainWindow()->hWnd();
  // Kept so the test can check that the idle procedure restores the main window's own procedure.
  const ide::WndProcRef ownProc = windows.GetWindowProc(main);

  auto first = addIn.vbe->newProject();
  // The idle procedure waits on the main window until the IDE is idle, then takes itself off.
  EXPECT_TRUE(windows.GetProp(main, u"OldWndProc"_qs).has_value());
  EXPECT_NE(windows.GetWindowProc(main), ownProc);
  // Letting the loop run makes the IDE idle, so the property is removed and the procedure is put
  // back.
  addIn.loop().DoEvents();
  EXPECT_FALSE(windows.GetProp(main, u"OldWndProc"_qs).has_value());
  EXPECT_EQ(windows.GetWindowProc(main), ownProc);

  auto second = addIn.vbe->newProject();
  addIn.loop().DoEvents();
  EXPECT_EQ(addIn.takeFeatureLog(),
            (QStringList{u"project added Project1"_qs, u"project added Project2"_qs}));
  // The newest project is the active one, so only its Module1 is reported. first gets a Module1
  // too, unreported.
  second->VBComponents()->Add(ide::ComponentType::StdModule);
  first->VBComponents()->Add(ide::ComponentType::StdModule);
  EXPECT_EQ(addIn.takeFeatureLog(), QStringList{u"component added Module1"_qs})
      << "only the active project's";

  addIn.vbe->setActiveVBProject(first);
  // first already has Module1, so this one is Module2.
  first->VBComponents()->Add(ide::ComponentType::StdModule);
  EXPECT_EQ(addIn.takeFeatureLog(), QStringList{u"component added Module2"_qs});

  second->setName(u"Biblioteca"_qs);
  addIn.vbe->removeProject(second);
  EXPECT_EQ(addIn.takeFeatureLog(),
            (QStringList{u"project renamed Project2 Biblioteca"_qs, u"project removed Biblioteca"_qs}));
  // A remaining project keeps the context items on; removing the last one turns them off.
  EXPECT_TRUE(contextItemsEnabled(*addIn.vbe)) << "a project is left";
  addIn.vbe->removeProject(first);
  EXPECT_FALSE(contextItemsEnabled(*addIn.vbe));
}

TEST_F(IdeEvents, AFailingProjectHandlerShowsTheUndeterminedErrorMessage) {
  auto project = addIn.vbe->newProject();
  addIn.loop().DoEvents();
  // The removal handler reads the IDE's mode; without "Continue" on the "Standard" bar that fails.
  auto module = addModule(project, u"modUm"_qs, 1, 5);
  addIn.vbe->CommandBars()->Item(u"Standard"_qs)->Controls()->Item(u"Continue"_qs)->Delete();
  // Cleared right before the removal so the single box counted comes from the handler.
  addIn.ui().clearMessageBoxes();
  project->VBComponents()->Remove(module);
  ASSERT_EQ(addIn.ui().messageBoxes().size(), 1u);
  EXPECT_EQ(addIn.ui().messageBoxes().front().prompt, QString::fromUtf16(kUndeterminedError));
  EXPECT_EQ(ide::mb::iconOf(addIn.ui().messageBoxes().front().style), ide::mb::Critical);
  EXPECT_EQ(addIn.ui().messageBoxes().front().title, u"Quimbel"_qs);
}

TEST_F(IdeEvents, AProjectFileMovingToAnotherDirectoryIsAnnounced) {
  auto project = addIn.vbe->newProject();
  addIn.loop().DoEvents();
  addIn.takeFeatureLog();
  // Of these three renames, only the first moves a project file to another directory; the second
  // stays in "a" and the third is a module, so neither is reported.
  addIn.vbe->fireFileNameChanged(project, ide::FileType::Project, environment.path(u"a/P.vbp"_qs),
                                 environment.path(u"b/P.vbp"_qs));
  addIn.vbe->fireFileNameChanged(project, ide::FileType::Project, environment.path(u"a/Q.vbp"_qs),
                                 environment.path(u"a/P.vbp"_qs));
  addIn.vbe->fireFileNameChanged(project, ide::FileType::Module, environment.path(u"c/M.bas"_qs),
                                 environment.path(u"a/M.bas"_qs));
  EXPECT_EQ(addIn.takeFeatureLog(), QStringList{u"project moved Project1"_qs});
}

}  // namespace
}  // namespace addin::test
