// SPDX-License-Identifier: MIT
// Subclassing, the hotkey procedure's routing, and the procedure following the focus between code windows
// and other windows, through the timer and the component events.
#include "addin/hotkeys.h"
#include "addin/subclass.h"
#include "addinfixture.h"
#include "host/model/objects.h"

#include <gtest/gtest.h>

namespace addin::test {
namespace {

// The modifier masks are combined with | to form the second argument of routeHotKey.
constexpr unsigned kCtrl = ide::mod::Control;
constexpr unsigned kAlt = ide::mod::Alt;
constexpr unsigned kShift = ide::mod::Shift;

TEST(HotKeyRouting, DigitsWithCtrlOrCtrlShiftGoToTheCopyBuffersLettersToTheMacros) {
  // Digits route to the copy buffers only with exactly Ctrl or Ctrl+Shift. Any Alt, or a missing
  // Ctrl, passes the key on.
  for (unsigned key = '0'; key <= '9'; ++key) {
    EXPECT_EQ(routeHotKey(key, kCtrl), HotKeyRoute::CopyBuffers) << key;
    EXPECT_EQ(routeHotKey(key, kCtrl | kShift), HotKeyRoute::CopyBuffers) << key;
    EXPECT_EQ(routeHotKey(key, kCtrl | kAlt), HotKeyRoute::PassOn) << key;
    EXPECT_EQ(routeHotKey(key, kShift), HotKeyRoute::PassOn) << key;
    EXPECT_EQ(routeHotKey(key, kCtrl | kAlt | kShift), HotKeyRoute::PassOn) << key;
  }
  // Letters go to the macros, except the editor's own combinations.
  const QString ctrlAltExcluded = u"ICJVX"_qs;
  const QString ctrlShiftExcluded = u"FCIJVX"_qs;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto key = static_cast<unsigned>(letter);
    EXPECT_EQ(routeHotKey(key, kCtrl | kAlt),
              ctrlAltExcluded.contains(QChar(letter)) ? HotKeyRoute::PassOn : HotKeyRoute::Macros)
        << letter;
    EXPECT_EQ(routeHotKey(key, kCtrl | kShift),
              ctrlShiftExcluded.contains(QChar(letter)) ? HotKeyRoute::PassOn : HotKeyRoute::Macros)
        << letter;
    // Letters with Ctrl alone, or with Alt+Shift and no Ctrl, are never routed to the macros.
    EXPECT_EQ(routeHotKey(key, kCtrl), HotKeyRoute::PassOn) << letter;
    EXPECT_EQ(routeHotKey(key, kAlt | kShift), HotKeyRoute::PassOn) << letter;
  }
  // Keys that are neither digits nor letters.
  EXPECT_EQ(routeHotKey(0x70 /* F1 */, kCtrl), HotKeyRoute::PassOn);
  // Lowercase 'a' passes on even with Ctrl+Alt, so only the uppercase codes 'A' to 'Z' reach the
  // macros.
  EXPECT_EQ(routeHotKey('a', kCtrl | kAlt), HotKeyRoute::PassOn);
}

TEST(Subclassing, TheOldProcedureIsKeptOnTheWindowAndPutBack) {
  auto vbe = host::VbeImpl::create();
  auto& windows = vbe->windowSystem();
  const ide::HWnd main = vbe->MainWindow()->hWnd();
  // The original procedure is kept so the test can check it is put back by UnSubClass and by the
  // scoped install.
  const ide::WndProcRef original = windows.GetWindowProc(main);
  QStringList seen;
  // The test procedure records each message number and forwards it through callOldWindowProc. That
  // call reaches the procedure saved on the window, so the window keeps working while subclassed.
  auto proc = std::make_shared<const ide::WndProc>([&](ide::HWnd w, unsigned m, quintptr wp, qintptr lp) {
    seen << QString::number(m);
    return callOldWindowProc(windows, w, m, wp, lp);
  });
  int object = 7;
  // Subclassing stores the previous procedure as the window's "OldWndProc" property and the object
  // pointer as "ObjectPtr".
  EXPECT_TRUE(SubClass(windows, main, proc, &object));
  EXPECT_EQ(windows.GetWindowProc(main), proc);
  EXPECT_EQ(std::any_cast<ide::WndProcRef>(windows.GetProp(main, u"OldWndProc"_qs)), original);
  EXPECT_EQ(std::any_cast<int*>(windows.GetProp(main, u"ObjectPtr"_qs)), &object);
  // A message sent to the window now passes through proc first, so exactly one entry is seen.
  windows.SendMessage(main, ide::msg::User, 0, 0);
  EXPECT_EQ(seen, QStringList{QString::number(ide::msg::User)});

  // A second subclassing of the same window changes nothing and reports success.
  auto other = std::make_shared<const ide::WndProc>([](ide::HWnd, unsigned, quintptr, qintptr) { return 0; });
  // A window that is already subclassed keeps its first procedure. subClassWindow reports
  // AlreadySubclassed, SubClass still returns true, and install returns no owner.
  EXPECT_EQ(subClassWindow(windows, main, other), SubClassResult::AlreadySubclassed);
  EXPECT_TRUE(SubClass(windows, main, other));
  EXPECT_EQ(windows.GetWindowProc(main), proc);
  EXPECT_EQ(SubclassedWindow::install(windows, main, other), nullptr);

  // Unsubclassing restores the saved procedure and removes both properties, so a second call has
  // nothing to restore and fails.
  EXPECT_TRUE(UnSubClass(windows, main));
  EXPECT_EQ(windows.GetWindowProc(main), original);
  EXPECT_FALSE(windows.GetProp(main, u"OldWndProc"_qs).has_value());
  EXPECT_FALSE(windows.GetProp(main, u"ObjectPtr"_qs).has_value());
  EXPECT_FALSE(UnSubClass(windows, main)) << "nothing left to put back";
  EXPECT_FALSE(SubClass(windows, 0x1, proc)) << "no such window";

  {
    // install returns an owner that restores the original procedure when it is destroyed at the
    // end of this scope.
    auto scoped = SubclassedWindow::install(windows, main, proc);
    ASSERT_NE(scoped, nullptr);
    EXPECT_EQ(windows.GetWindowProc(main), proc);
  }
  EXPECT_EQ(windows.GetWindowProc(main), original);
}

/// An IDE with two code windows and the hotkey procedure's keeper, with recording clients.
struct HotKeyIde {
  // vbe is initialized here before the default initializers of copyBuffers and macros, which call
  // vbe->windowSystem(). The keeper is built last, in the body, with pointers to both clients and
  // a callback that counts destroyed.
  explicit HotKeyIde(ide::DisplayModel model = ide::DisplayModel::MDI)
      : vbe(host::VbeImpl::create({.displayModel = model})) {
    auto project = vbe->newProject();
    one = addModule(project, u"modUm"_qs, 1, 10);
    two = addModule(project, u"modDois"_qs, 1, 10);
    keeper = std::make_unique<HotKeyWindow>(*vbe, model, &copyBuffers, &macros, [this] { ++destroyed; });
  }
  ide::HWnd show(const std::shared_ptr<host::ComponentImpl>& component) {
    return showAt(component, 1)->Window()->hWnd();
  }
  host::WindowSystemImpl& windows() { return vbe->windowSystem(); }

  std::shared_ptr<host::VbeImpl> vbe;
  std::shared_ptr<host::ComponentImpl> one;
  std::shared_ptr<host::ComponentImpl> two;
  // The copy client holds ids 1–2 and the macros client holds ids 10–12. Together that makes the 5
  // hotkeys counted on the subclassed window.
  RecordingHotKeyClient copyBuffers{
      vbe->windowSystem(), u"copy"_qs, {{1, kCtrl, '1'}, {2, kCtrl | kShift, '2'}}};
  RecordingHotKeyClient macros{vbe->windowSystem(),
                               u"macro"_qs,
                               {{10, kCtrl | kAlt, 'A'}, {11, kCtrl | kShift, 'B'}, {12, kCtrl | kAlt, 'C'}}};
  std::unique_ptr<HotKeyWindow> keeper;
  int destroyed = 0;
};

TEST(HotKeyWindow, TheProcedureAndTheHotKeysFollowTheFocusInAndOutOfCodeWindowsAndReachTheirClients) {
  HotKeyIde ide;
  ide.keeper->followFocus();
  // With no code window open, following the focus subclasses nothing.
  EXPECT_EQ(ide.keeper->SubclassedWnd(), 0u) << "no code window";

  const ide::HWnd first = ide.show(ide.one);
  ide.keeper->followFocus();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), first);
  EXPECT_TRUE(ide.keeper->IsSubclassed());
  EXPECT_EQ(ide.windows().GetWindowProc(first), ide.keeper->OwnProcAddress());
  EXPECT_EQ(ide.copyBuffers.registeredOn, first);
  EXPECT_EQ(ide.macros.registeredOn, first);
  // All five hotkeys of both clients are registered on the window that carries the procedure.
  EXPECT_EQ(ide.windows().hotKeyCount(first), 5);

  // Into the properties window: everything off; back: on again.
  ide.windows().setFocus(ide.vbe->propertiesWindow()->hWnd());
  ide.keeper->followFocus();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), 0u);
  EXPECT_EQ(ide.windows().hotKeyCount(first), 0);
  EXPECT_NE(ide.windows().GetWindowProc(first), ide.keeper->OwnProcAddress());
  EXPECT_FALSE(ide.windows().GetProp(first, u"OldWndProc"_qs).has_value());
  EXPECT_TRUE(ide.keeper->IsSubclassed()) << "cleared only when the window is destroyed";
  ide.windows().setFocus(first);
  ide.keeper->followFocus();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), first);
  EXPECT_EQ(ide.windows().hotKeyCount(first), 5);

  // Another code window.
  const ide::HWnd second = ide.show(ide.two);
  ide.keeper->followFocus();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), second);
  EXPECT_EQ(ide.windows().hotKeyCount(first), 0);
  EXPECT_EQ(ide.windows().hotKeyCount(second), 5);
  // The five entries are: register on first, unregister when leaving for the properties window,
  // register on coming back, unregister when moving, and register on second.
  EXPECT_EQ(ide.copyBuffers.log, (QStringList{u"copy register"_qs, u"copy unregister"_qs, u"copy register"_qs,
                                              u"copy unregister"_qs, u"copy register"_qs}));
  // Its hotkeys reach their clients; Ctrl+Alt+C is registered, but the editor's: the window's own
  // procedure gets it.
  EXPECT_TRUE(ide.windows().deliverHotKey(second, kCtrl, '1'));
  EXPECT_TRUE(ide.windows().deliverHotKey(second, kCtrl | kShift, '2'));
  EXPECT_TRUE(ide.windows().deliverHotKey(second, kCtrl | kAlt, 'A'));
  EXPECT_TRUE(ide.windows().deliverHotKey(second, kCtrl | kShift, 'B'));
  // Ctrl+Alt+C is registered as macro id 12, but C is in the Ctrl+Alt exclusions. It is therefore
  // not delivered to a client and the macros log shows only 10 and 11.
  EXPECT_FALSE(ide.windows().deliverHotKey(second, kCtrl | kAlt, 'C'));
  EXPECT_EQ(ide.copyBuffers.log.filter(u"hotkey"_qs),
            (QStringList{u"copy hotkey 1"_qs, u"copy hotkey 2"_qs}));
  EXPECT_EQ(ide.macros.log.filter(u"hotkey"_qs), (QStringList{u"macro hotkey 10"_qs, u"macro hotkey 11"_qs}));

  // A focused window that is not the active code pane's gets nothing.
  ide.windows().setFocus(first);
  ide.keeper->followFocus();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), 0u);
  EXPECT_EQ(ide.windows().hotKeyCount(first), 0);
}

TEST(HotKeyWindow,
     TheComponentRuleMovesTheProcedureOntoTheFocusedCodeWindowOrTakesItOffClosingItUnregisters) {
  HotKeyIde ide;
  const ide::HWnd first = ide.show(ide.one);
  ide.keeper->moveToFocusedCodeWindow();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), first);
  // Always moved, even onto the same window: unregistered first.
  ide.keeper->moveToFocusedCodeWindow();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), first);
  EXPECT_EQ(ide.macros.log,
            (QStringList{u"macro register"_qs, u"macro unregister"_qs, u"macro register"_qs}));
  // The project window is not a code window, so the procedure comes off and the hotkeys are
  // unregistered.
  ide.windows().setFocus(ide.vbe->projectWindow()->hWnd());
  ide.keeper->moveToFocusedCodeWindow();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), 0u);
  EXPECT_EQ(ide.windows().hotKeyCount(first), 0);

  // Closing the code window that carries the procedure unregisters the hotkeys.
  ide.windows().setFocus(first);
  ide.keeper->moveToFocusedCodeWindow();
  ASSERT_EQ(ide.keeper->SubclassedWnd(), first);
  // Destroying the subclassed window clears the keeper's state and calls the destroyed callback
  // once. It also leaves both clients unregistered.
  ide.one->CodeModule()->CodePane()->Window()->Close();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), 0u);
  EXPECT_FALSE(ide.keeper->IsSubclassed());
  EXPECT_EQ(ide.destroyed, 1);
  EXPECT_EQ(ide.copyBuffers.registeredOn, 0u);
  EXPECT_EQ(ide.macros.registeredOn, 0u);
  EXPECT_EQ(ide.copyBuffers.log.back(), u"copy unregister"_qs);
}

TEST(HotKeyWindow, InSdiDisplayCodeWindowsAreFoundAtTheTopLevel) {
  HotKeyIde ide(ide::DisplayModel::SDI);
  const ide::HWnd window = ide.show(ide.two);
  // In SDI the code window is found among the top-level windows.
  EXPECT_EQ(FindActiveCodeWindow(*ide.vbe, ide::DisplayModel::SDI), window);
  // Searched as MDI, the window is not among the MDI client's children.
  EXPECT_EQ(FindActiveCodeWindow(*ide.vbe, ide::DisplayModel::MDI), 0u);
  ide.keeper->followFocus();
  EXPECT_EQ(ide.keeper->SubclassedWnd(), window);
}

TEST(HotKeyWindow, TheAddInsTimerAndComponentEventsKeepTheProcedureOnTheFocusedCodeWindow) {
  AddInEnvironment environment;
  LinkedAddIn addIn;
  // The clients are handed to the add-in before connect so that it registers them.
  RecordingHotKeyClient copyBuffers{addIn.vbe->windowSystem(), u"copy"_qs, {{1, kCtrl, '1'}}};
  RecordingHotKeyClient macros{addIn.vbe->windowSystem(), u"macro"_qs, {{10, kCtrl | kAlt, 'A'}}};
  addIn.copyBuffers = &copyBuffers;
  addIn.macros = &macros;
  addIn.connect();
  auto project = addIn.vbe->newProject();
  auto one = addModule(project, u"modUm"_qs, 1, 10);
  // Pending component events are processed before the code window is shown.
  addIn.loop().DoEvents();
  const ide::HWnd window = showAt(one, 1)->Window()->hWnd();
  auto& keeper = addIn.globals().hotKeyWindow();
  EXPECT_EQ(keeper.SubclassedWnd(), 0u) << "the component events arrive before the window has the focus";
  // Advancing the loop lets the add-in's timer run, and the timer puts the procedure on the
  // focused code window.
  addIn.loop().advance(100);
  EXPECT_EQ(keeper.SubclassedWnd(), window);

  addIn.vbe->activateWindow(addIn.vbe->propertiesWindow());
  addIn.loop().advance(100);
  EXPECT_EQ(keeper.SubclassedWnd(), 0u);
  EXPECT_EQ(addIn.vbe->windowSystem().hotKeyCount(window), 0);

  // Selecting the module (the focus still on its window) moves the procedure at once.
  addIn.vbe->windowSystem().setFocus(window);
  // Selecting nothing and then the module raises a component event. That event moves the procedure
  // without waiting for the timer.
  addIn.vbe->selectComponent(nullptr);
  addIn.vbe->selectComponent(one);
  EXPECT_EQ(keeper.SubclassedWnd(), window);

  // Unloading takes the procedure off and unregisters before the clients go.
  addIn.disconnect();
  EXPECT_EQ(addIn.vbe->windowSystem().hotKeyCount(window), 0);
  EXPECT_FALSE(addIn.vbe->windowSystem().GetProp(window, u"OldWndProc"_qs).has_value());
  EXPECT_EQ(macros.log.back(), u"macro unregister"_qs);
}

}  // namespace
}  // namespace addin::test
