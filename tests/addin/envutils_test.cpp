// SPDX-License-Identifier: MIT
// CEnvUtils: the selected text, the kinds of property procedures, menu items and the IDE's mode.
#include "addin/envutils.h"
#include "addinfixture.h"
#include "common/uiutils.h"
#include "host/model/objects.h"

#include <gtest/gtest.h>

#include <QImage>

namespace addin::test {
namespace {

struct ModuleIde {
  ModuleIde() {
    auto project = vbe->newProject();
    component = addModule(project, u"modUm"_qs, 0, 0);
    component->CodeModule()->AddFromString(
        QStringLiteral("Public Property Get Valor() As Long\r\n    Valor = m\r\nEnd Property\r\n\r\n"
                       "Public Property Let Valor(ByVal v As Long)\r\n    m = v\r\nEnd Property\r\n"
                       "Public Property Set Objeto(ByVal o As Object)\r\nEnd Property"));
    // The pane is kept so the tests can set selections on it and close its window.
    pane = showAt(component, 1);
  }
  std::shared_ptr<host::VbeImpl> vbe = host::VbeImpl::create();
  std::shared_ptr<host::ComponentImpl> component;
  ide::Ref<ide::CodePane> pane;
  CEnvUtils utils{*vbe};
};

TEST(GetSelectedTextAndPropertyType, OneLineSeveralLinesNoSelectionAndTheKindWhoseLinesHoldTheLine) {
  ModuleIde ide;
  auto module = ide.component->CodeModule();
  EXPECT_EQ(ide.utils.GetPropertyType(module, u"Valor"_qs, 4), ide::ProcKind::Get);
  EXPECT_EQ(ide.utils.GetPropertyType(module, u"Valor"_qs, 8), ide::ProcKind::Let);
  EXPECT_EQ(ide.utils.GetPropertyType(module, u"Objeto"_qs, 11), ide::ProcKind::Set);
  // A name with no property procedure falls back to Proc rather than failing.
  EXPECT_EQ(ide.utils.GetPropertyType(module, u"Inexistente"_qs, 4), ide::ProcKind::Proc);
  // Line 1 "Option Explicit", line 2 "Private m As Long", line 3 "Public Property Get Valor() As Long".
  ide.pane->SetSelection(1, 8, 1, 16);
  // The arguments are start line, start column, end line, end column, and the end column is
  // exclusive. "Option " takes columns 1–7, so columns 8 to 16 give the eight letters of
  // "Explicit".
  EXPECT_EQ(ide.utils.GetSelectedText(), u"Explicit"_qs);
  ide.pane->SetSelection(1, 8, 3, 7);
  EXPECT_EQ(ide.utils.GetSelectedText(), u"Explicit\r\nPrivate m As Long\r\nPublic"_qs);
  ide.pane->SetSelection(1, 8, 2, 1);
  EXPECT_EQ(ide.utils.GetSelectedText(), u"Explicit\r\n"_qs);
  ide.pane->SetSelection(2, 5, 2, 5);
  // An empty selection, where start equals end, yields a null QString.
  EXPECT_EQ(ide.utils.GetSelectedText(), QString());
  ide.pane->Window()->Close();
  EXPECT_EQ(ide.utils.GetSelectedText(), QString()) << "no code window";
}

TEST(AddMenuItem, AppendsOrInsertsATemporaryButtonWithItsPicture) {
  auto vbe = host::VbeImpl::create();
  CEnvUtils utils(*vbe);
  auto menu = vbe->CommandBars()->Item(u"Add-Ins"_qs);
  const int before = menu->Controls()->Count();
  {
    // By the checks below, the third argument 0 appends, the fourth sets BeginGroup, and the
    // picture index 3 gives a 16×16 face.
    OwnedControl last = utils.AddMenuItem(menu, u"Último"_qs, 0, true, 3);
    // Position 1 inserts at the top of the menu. Picture 0 leaves the face empty and false leaves
    // no group separator.
    OwnedControl first = utils.AddMenuItem(menu, u"Primeiro"_qs, 1, false, 0);
    EXPECT_EQ(menu->Controls()->Count(), before + 2);
    EXPECT_EQ(menu->Controls()->Item(1)->Caption(), u"Primeiro"_qs);
    // Index before + 2 is the last control, so the appended item sits after every existing one.
    EXPECT_EQ(menu->Controls()->Item(before + 2)->Caption(), u"Último"_qs);
    EXPECT_TRUE(last->BeginGroup());
    EXPECT_TRUE(last->Temporary());
    EXPECT_EQ(last->Style(), ide::ButtonStyle::IconAndCaption);
    EXPECT_EQ(QImage::fromData(last->Face()).size(), QSize(16, 16));
    EXPECT_FALSE(first->BeginGroup());
    EXPECT_TRUE(first->Face().isEmpty());
    // Deleted by someone else already: releasing it is no failure.
    first->Delete();
  }
  // Both OwnedControl objects have gone out of scope here, including the one whose control was
  // already deleted.
  EXPECT_EQ(menu->Controls()->Count(), before) << "released items leave the menu";
}

TEST(IdeMode, ReadFromTheStandardBarsContinueAndEnd) {
  auto vbe = host::VbeImpl::create();
  CEnvUtils utils(*vbe);
  // Design is listed twice to show that the mode is read afresh after coming back from Break.
  for (const ide::IdeMode mode :
       {ide::IdeMode::Design, ide::IdeMode::Run, ide::IdeMode::Break, ide::IdeMode::Design}) {
    vbe->setMode(mode);
    EXPECT_EQ(utils.IdeMode(), mode);
  }
  // A "Continue" button put back after being removed is found again.
  auto standard = vbe->CommandBars()->Item(u"Standard"_qs)->Controls();
  standard->Item(u"Continue"_qs)->Delete();
  // Without an enabled "Continue" button on the Standard bar, the mode cannot be read and IdeMode
  // throws.
  EXPECT_THROW(utils.IdeMode(), ide::Error);
  // The new button is found only by its caption, and being enabled is what makes the mode read as
  // Break.
  auto again = standard->Add(ide::ControlType::Button, 1, {}, 0, true);
  again->setCaption(u"Continue"_qs);
  again->setEnabled(true);
  EXPECT_EQ(utils.IdeMode(), ide::IdeMode::Break);
}

TEST(UiHelpers, CursorsWindowLocksAndTheSplashAreRestoredWhenReleased) {
  auto vbe = host::VbeImpl::create();
  host::HeadlessUi& ui = *vbe->headlessUi();
  {
    common::CHourGlass hourglass(ui);
    EXPECT_EQ(ui.cursor(), ide::Cursor::Hourglass);
    {
      // The nested guard restores the hourglass it found on release, not the default cursor.
      common::CArrowHourglass arrow(ui);
      EXPECT_EQ(ui.cursor(), ide::Cursor::ArrowHourglass);
    }
    EXPECT_EQ(ui.cursor(), ide::Cursor::Hourglass);
  }
  EXPECT_EQ(ui.cursor(), ide::Cursor::Default);

  auto& windows = vbe->windowSystem();
  const ide::HWnd main = vbe->MainWindow()->hWnd();
  {
    common::CLockWindowUpdate lock(windows);
    EXPECT_TRUE(lock.LockWindow(main));
    EXPECT_EQ(windows.lockedWindow(), main);
    // A second lock fails while the first is held, and the locked window stays main.
    common::CLockWindowUpdate other(windows);
    EXPECT_FALSE(other.LockWindow(vbe->projectWindow()->hWnd())) << "one window at a time";
  }
  // Releasing the lock that holds the window clears it back to 0.
  EXPECT_EQ(windows.lockedWindow(), 0u);

  {
    common::SplashWindow splash(ui, *vbe->manualLoop(), u"Quimbel 2.2"_qs);
    EXPECT_EQ(ui.splashText(), u"Quimbel 2.2"_qs);
  }
  EXPECT_TRUE(ui.splashText().isEmpty());
  // The history keeps two entries over the splash's life, even though the current text is empty
  // again.
  EXPECT_EQ(ui.splashHistory().size(), 2u);
}

}  // namespace
}  // namespace addin::test
