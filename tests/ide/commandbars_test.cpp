// SPDX-License-Identifier: MIT
// The command bars drawn live: the menu bar and the toolbars follow every change of the model, clicks go
// to Execute(), faces become icons, and an add-in's menus and toolbar appear when it connects and vanish
// when it disconnects.
#include "commandbarview.h"
#include "host/model/addins.h"
#include "icons.h"
#include "idefixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace desktop {
namespace {

using test::settle;
using test::waitFor;

// Fixture on the IDE test base, which provides the model as m_ide and the drawn IDE as m_window;
// the helpers read what the window shows, not the model, so each check sees the view only after
// settle() has let it catch up.
class CommandBarsTest : public test::IdeTest {
 protected:
  host::CommandBarsImpl& bars() { return *m_ide.vbe->commandBars(); }
  // Titles keep their mnemonic ampersands and come in menu bar order, so expectations are written
  // as "&File" rather than "File".
  QStringList menuTitles() const {
    QStringList titles;
    for (QAction* action : m_window->menuBar()->actions())
      titles << action->text();
    return titles;
  }
  // Gives an empty list when no toolbar is drawn for the name, so a hidden or deleted bar reads as
  // empty. Separators are skipped, so sizes count buttons only.
  QStringList toolBarTexts(const QString& name) {
    QStringList texts;
    if (QToolBar* bar = m_window->commandBars().toolBarOf(name))
      for (QAction* action : bar->actions())
        if (!action->isSeparator()) texts << action->text();
    return texts;
  }
};

TEST_F(CommandBarsTest, TheMenuBarShowsTheMenusOfTheModelAndTheStandardToolbarItsButtons) {
  EXPECT_EQ(menuTitles(), (QStringList{u"&File"_qs, u"&Edit"_qs, u"&View"_qs, u"&Project"_qs, u"F&ormat"_qs,
                                       u"&Debug"_qs, u"&Run"_qs, u"&Query"_qs, u"D&iagram"_qs, u"&Tools"_qs,
                                       u"&Add-Ins"_qs, u"&Window"_qs, u"&Help"_qs}));
  // Index 6 is the seventh title of the list just checked, "&Run".
  QMenu* run = m_window->menuBar()->actions().at(6)->menu();
  ASSERT_NE(run, nullptr);
  QStringList items;
  for (QAction* action : run->actions())
    items << action->text() + (action->isEnabled() ? QString() : u" (off)"_qs);
  EXPECT_EQ(items, (QStringList{u"&Start"_qs, u"&Continue (off)"_qs, u"Brea&k (off)"_qs, u"&End (off)"_qs}));
  // The Standard toolbar has the visible buttons, with pictures.
  const QStringList texts = toolBarTexts(u"Standard"_qs);
  // Sixteen buttons, separators not counted; the later checks after deletions compare against this
  // same number.
  EXPECT_EQ(texts.size(), 16) << "Continue stays hidden in design mode";
  EXPECT_FALSE(texts.contains(u"Continue"_qs));
  EXPECT_EQ(texts.first(), u"Add Project"_qs);
  for (QAction* action : m_window->commandBars().toolBarOf(u"Standard"_qs)->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
  }
  // A bar whose model is not visible gets no QToolBar at all, so toolBarOf returns null rather
  // than a hidden toolbar.
  EXPECT_EQ(m_window->commandBars().toolBarOf(u"Edit"_qs), nullptr) << "an invisible bar is not drawn";
}

TEST_F(CommandBarsTest, ControlsFollowTheirChangesShowTheirFacesAndExecuteAndNewBarsAreToolbars) {
  auto standard = bars().bar(u"Standard"_qs);
  // With 1 as the fourth argument the new button comes first on the bar, which the check after
  // settle() relies on.
  auto control = std::static_pointer_cast<host::CommandBarControlImpl>(
      standard->Add(ide::ControlType::Button, 1, {}, 1, true));
  control->setCaption(u"First"_qs);
  // The view follows model changes only after settle() runs pending events, so each change is
  // followed by it before the window is read.
  settle();
  EXPECT_EQ(toolBarTexts(u"Standard"_qs).first(), u"First"_qs);
  QAction* action = m_window->commandBars().actionOf(control.get());
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isEnabled());

  control->setEnabled(false);
  control->setCaption(u"Renamed"_qs);
  settle();
  // The same QAction pointer proves the view updates the existing action in place, so the pointer
  // taken earlier stays valid for the later checks.
  EXPECT_EQ(m_window->commandBars().actionOf(control.get()), action) << "the action is kept, not rebuilt";
  EXPECT_FALSE(action->isEnabled());
  EXPECT_EQ(action->text(), u"Renamed"_qs);

  control->setVisible(false);
  settle();
  EXPECT_FALSE(toolBarTexts(u"Standard"_qs).contains(u"Renamed"_qs));
  // Made visible again before Delete, so its absence afterwards comes from the deletion and not
  // from hiding.
  control->setVisible(true);
  control->Delete();
  settle();
  EXPECT_EQ(m_window->commandBars().actionOf(control.get()), nullptr);
  // Back to sixteen: the added button is gone and the standard buttons are untouched.
  EXPECT_EQ(toolBarTexts(u"Standard"_qs).size(), 16);
  // A new bar is a toolbar until it is deleted.
  auto bar = bars().Add(u"Mine"_qs, ide::BarPosition::Top, false, true);
  bar->Controls()->Add(ide::ControlType::Button, 1, {}, 0, true)->setCaption(u"One"_qs);
  settle();
  ASSERT_NE(m_window->commandBars().toolBarOf(u"Mine"_qs), nullptr);
  EXPECT_EQ(toolBarTexts(u"Mine"_qs), QStringList{u"One"_qs});
  // Hiding the bar removes its toolbar entirely, and showing it creates a new one, as the null and
  // non-null checks show.
  bar->setVisible(false);
  settle();
  EXPECT_EQ(m_window->commandBars().toolBarOf(u"Mine"_qs), nullptr);
  bar->setVisible(true);
  settle();
  EXPECT_NE(m_window->commandBars().toolBarOf(u"Mine"_qs), nullptr);
  bar->Delete();
  settle();
  EXPECT_EQ(m_window->commandBars().toolBarOf(u"Mine"_qs), nullptr);
  // A face becomes the icon, and a click executes the control.
  auto pictured = std::static_pointer_cast<host::CommandBarControlImpl>(
      standard->Add(ide::ControlType::Button, 1, {}, 0, true));
  pictured->setTooltipText(u"Pictured"_qs);
  pictured->setFace(glyphPng(Glyph::Find));
  auto broken = std::static_pointer_cast<host::CommandBarControlImpl>(
      standard->Add(ide::ControlType::Button, 1, {}, 0, true));
  broken->setTooltipText(u"Broken"_qs);
  // Bytes that are no image leave the action without an icon rather than failing the update.
  broken->setFace(QByteArray("not a picture"));
  settle();
  QAction* withFace = m_window->commandBars().actionOf(pictured.get());
  QAction* withoutFace = m_window->commandBars().actionOf(broken.get());
  ASSERT_TRUE(withFace && withoutFace);
  EXPECT_FALSE(withFace->icon().isNull());
  EXPECT_TRUE(withoutFace->icon().isNull());
  // Neither button was given a caption, so its text falls back to the tooltip.
  EXPECT_EQ(withFace->text(), u"Pictured"_qs) << "a button without caption is named by its tooltip";
  // A click executes the control.
  auto addIns = bars().bar(u"Add-Ins"_qs);
  auto counter = std::static_pointer_cast<host::CommandBarControlImpl>(
      addIns->Add(ide::ControlType::Button, 1, {}, 0, true));
  counter->setCaption(u"Count"_qs);
  int clicks = 0;
  auto sink = m_ide.vbe->Events()->CommandBarEvents(counter)->Click.connect(
      [&](const ide::Ref<ide::CommandBarControl>&, bool&, bool&) { ++clicks; });
  settle();
  QAction* counting = m_window->commandBars().actionOf(counter.get());
  ASSERT_NE(counting, nullptr);
  // trigger() acts like a click and reaches the Click handler at once, so the count is read
  // without settle().
  counting->trigger();
  EXPECT_EQ(clicks, 1);
  counter->setEnabled(false);
  // settle() carries the disabled state to the action before the second trigger, which must then
  // not add a click.
  settle();
  counting->trigger();
  EXPECT_EQ(clicks, 1) << "a disabled counter is not clicked";
}

// ---------------------------------------------------------------------------------------------------
// Add-ins

#ifdef QUIMBEL_ADDIN_LIBRARY
TEST_F(CommandBarsTest, TheQuimbelAddInsMenusAndToolbarComeAndGoWithIt) {
  test::AddInEnvironment environment;
  auto addIn = m_ide.vbe->addIns().registerLibrary(QStringLiteral(QUIMBEL_ADDIN_LIBRARY), false);
  // The queued answer is consumed only if a message box appears, so a start-up failure cannot hang
  // the test.
  m_ide.ui->queueAnswer(ide::mb::OK);  // a start-up failure would show one box; it must not block the test
  addIn->setConnect(true);
  settle();
  // On failure, the messages collected during connection are printed to show why.
  ASSERT_TRUE(addIn->Connect()) << m_messages.join(u'\n').toStdString();

  QToolBar* toolBar = m_window->commandBars().toolBarOf(u"Quimbel 2.2"_qs);
  ASSERT_NE(toolBar, nullptr);
  int buttons = 0;
  for (QAction* action : toolBar->actions()) {
    if (action->isSeparator()) continue;
    ++buttons;
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
  }
  EXPECT_EQ(buttons, 12);
  // The add-in's popup takes index 10, pushing "&Add-Ins" and the menus after it one place to the
  // right.
  EXPECT_EQ(menuTitles().at(10), u"Quimbel"_qs) << "the popup stands before the Add-Ins menu";
  QMenu context;
  // fillMenu builds a QMenu from a model bar that is not drawn as a toolbar, so the context bar's
  // first entry can be checked.
  m_window->commandBars().fillMenu(&context, bars().bar(u"Code Window"_qs));
  EXPECT_EQ(context.actions().first()->text(), u"Adicionar aos Favoritos"_qs);

  addIn->setConnect(false);
  // Disconnecting completes later, so the state is polled with waitFor before settling the view.
  ASSERT_TRUE(waitFor([&] { return !addIn->Connect(); }));
  settle();
  EXPECT_EQ(m_window->commandBars().toolBarOf(u"Quimbel 2.2"_qs), nullptr);
  EXPECT_FALSE(menuTitles().contains(u"Quimbel"_qs));
  // Thirteen menus, the same count as the model's menus in the first test, so nothing of the
  // add-in remains.
  EXPECT_EQ(menuTitles().size(), 13);
}
#endif

}  // namespace
}  // namespace desktop
