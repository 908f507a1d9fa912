// SPDX-License-Identifier: MIT
// Form designers and the properties window: controls drawn at their twips positions, added from the toolbox,
// moved with the mouse, removed with Delete, renamed and made array elements in the grid; every change goes
// through the form and fires the control events.
#include "designerview.h"
#include "host/model/events.h"
#include "idefixture.h"
#include "propertiesview.h"
#include "toolbox.h"
#include "vbfonts.h"
#include "windowmanager.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

namespace desktop {
namespace {

using test::settle;

class DesignerTest : public test::IdeTest {
 protected:
  /// The example form whose designer is active in the test.
  virtual QString formName() const { return u"frmPrincipal"_qs; }
  void SetUp() override {
    IdeTest::SetUp();
    m_form = component(u"Loja"_qs, formName());
    ASSERT_TRUE(m_form);
    m_ide.vbe->activateWindow(m_form->designerWindow());
    settle();
    m_designer = m_window->windows().activeDesigner();
    ASSERT_NE(m_designer, nullptr);
    m_events.push_back(m_ide.vbe->events().controls->ItemAdded.connect(
        [this](const ide::Ref<ide::VBControl>& c) { m_log << u"added "_qs + c->name(); }));
    m_events.push_back(m_ide.vbe->events().controls->ItemRemoved.connect(
        [this](const ide::Ref<ide::VBControl>& c) { m_log << u"removed "_qs + c->name(); }));
    m_events.push_back(m_ide.vbe->events().controls->ItemRenamed.connect(
        [this](const ide::Ref<ide::VBControl>& c, const QString& oldName, int oldIndex) {
          m_log << u"renamed %1 from %2 (%3)"_qs.arg(c->name(), oldName).arg(oldIndex);
        }));
  }
  std::shared_ptr<host::ControlImpl> control(const QString& name) const {
    return m_designer->form()->findControl(name);
  }
  /// Checks the values the properties window shows, given as "Name=value|Name=value".
  void expectShown(const QString& rows) {
    for (const QString& row : rows.split(u'|'))
      EXPECT_EQ(m_window->properties().shownValue(row.section(u'=', 0, 0)), row.section(u'=', 1))
          << row.toStdString();
  }

  std::shared_ptr<host::ComponentImpl> m_form;
  DesignerWindow* m_designer = nullptr;
  std::vector<ide::Connection> m_events;
  QStringList m_log;
};

TEST_F(DesignerTest, TheActiveWindowDrawsTheControlsAtTheirPlacesAndTheGridShowsValueNames) {
  EXPECT_EQ(m_ide.vbe->ActiveWindow(), m_form->designerWindow());
  EXPECT_EQ(m_window->mdiArea()->activeSubWindow()->windowTitle(), u"Loja - frmPrincipal (Form)"_qs);
  FormCanvas* canvas = m_designer->canvas();
  const QPoint origin = canvas->clientOrigin();
  // cmdNovoPedido: Left 6240, Top 1440, Width 1455, Height 375 twips.
  EXPECT_EQ(canvas->rectOf(control(u"cmdNovoPedido"_qs)), QRect(origin + QPoint(416, 96), QSize(97, 25)));
  // txtPesquisa: Left 120, Top 480, Width 5895, Height 315 twips.
  EXPECT_EQ(canvas->rectOf(control(u"txtPesquisa"_qs)), QRect(origin + QPoint(8, 32), QSize(393, 21)));
  EXPECT_TRUE(canvas->rectOf(control(u"mnuArquivo"_qs)).isEmpty()) << "menus are not controls on the form";
  // The client area is ClientWidth 7800 by ClientHeight 5430 twips.
  EXPECT_GE(canvas->sizeHint().width(), origin.x() + 520);
  EXPECT_GE(canvas->sizeHint().height(), origin.y() + 362);
  // The grid shows value names and changes properties.
  m_designer->selectControl(nullptr);
  settle();
  PropertiesView& grid = m_window->properties();
  expectShown(u"StartUpPosition=2 - CenterScreen|BackColor=Button Face"_qs);
  ASSERT_TRUE(grid.applyEdit(u"BackColor"_qs, u"&H00C0FFFF&"_qs));
  EXPECT_EQ(grid.shownValue(u"BackColor"_qs), u"&H00C0FFFF&"_qs);
  ASSERT_TRUE(grid.applyEdit(u"BackColor"_qs, u"window background"_qs));
  EXPECT_EQ(grid.shownValue(u"BackColor"_qs), u"Window Background"_qs);
  // The form's place and size are its window's: the client area (165, 735; 7800 by 5430) with the sizable
  // frame of 4 pixels, the title bar and the menu bar of 19 around it. The client area's rows are the file's.
  expectShown(u"Left=105|Top=105|Width=7920|Height=6120|ClientWidth="_qs);
  ASSERT_TRUE(grid.applyEdit(u"Width"_qs, u"8000"_qs));
  ASSERT_TRUE(grid.applyEdit(u"Top"_qs, u"0"_qs));
  auto form = std::static_pointer_cast<host::ControlImpl>(m_form->form()->Root());
  EXPECT_EQ(form->property(u"ClientWidth"_qs).toInt(), 7880);
  EXPECT_EQ(form->property(u"ScaleWidth"_qs).toInt(), 7880) << "the scale is in twips";
  EXPECT_EQ(form->property(u"ClientTop"_qs).toInt(), 630);
  m_ide.ui->queueAnswer(ide::mb::OK);
  EXPECT_FALSE(grid.applyEdit(u"Height"_qs, u"alto"_qs));
  ASSERT_TRUE(grid.applyEdit(u"Caption"_qs, u"Loja"_qs));
  EXPECT_EQ(form->property(u"Caption"_qs).toString(), u"Loja"_qs);
  ASSERT_TRUE(grid.applyEdit(u"StartUpPosition"_qs, u"CenterOwner"_qs));
  EXPECT_EQ(grid.shownValue(u"StartUpPosition"_qs), u"1 - CenterOwner"_qs);
  m_ide.ui->queueAnswer(ide::mb::OK);
  EXPECT_FALSE(grid.applyEdit(u"StartUpPosition"_qs, u"Centre"_qs));

  // A user control lists every property of its class, at its default where the file has none.
  grid.showComponent(component(u"Loja"_qs, u"ctlPainel"_qs));
  expectShown(
      u"BackColor=&H00F4ECE2&|BorderStyle=0 - None|ScaleMode=1 - Twip|ControlContainer=True|"
      u"Alignable=False|ForeColor=Button Text|DrawMode=13 - Copy Pen"_qs);

  // A new form and a new MDI form alike: the client area (60, 450; 4680 by 3090) in a sizable frame with a
  // title bar and no menu bar.
  for (const ide::ComponentType type : {ide::ComponentType::VBForm, ide::ComponentType::VBMDIForm}) {
    SCOPED_TRACE(int(type));
    grid.showComponent(
        std::static_pointer_cast<host::ComponentImpl>(m_ide.vbe->project(u"Loja"_qs)->Add(type)));
    expectShown(u"Left=0|Top=105|Width=4800|Height=3495"_qs);
  }
}

TEST_F(DesignerTest, TheToolboxAddsEachIntrinsicControlAndTheGridRenamesOrRefuses) {
  // A double click puts the control at the centre of the form (7800 by 5430 twips), in its class's size.
  ASSERT_TRUE(m_window->toolbox().doubleClick(u"TextBox"_qs));
  ASSERT_TRUE(control(u"Text1"_qs));
  EXPECT_EQ(m_log, QStringList{u"added Text1"_qs});
  EXPECT_EQ(m_designer->selectedControl(), control(u"Text1"_qs));
  EXPECT_EQ(m_window->properties().shownValue(u"Name"_qs), u"Text1"_qs);
  EXPECT_TRUE(m_form->IsDirty());
  EXPECT_EQ(m_window->toolbox().tool(), QString()) << "back to the pointer";
  const QRect client(m_designer->canvas()->clientOrigin(), m_designer->canvas()->geometry().clientSize());
  // Every other intrinsic class too, each centred (a line lies across the centre).
  for (const QString& className : Toolbox::controlClasses()) {
    m_designer->selectControl(nullptr);  // a frame selected would take it in
    ASSERT_TRUE(m_window->toolbox().doubleClick(className)) << className.toStdString();
    const QRect added = m_designer->canvas()->rectOf(m_designer->selectedControl());
    EXPECT_LE((added.center() - client.center()).manhattanLength(), 3) << className.toStdString();
  }
  EXPECT_EQ(m_log.size(), Toolbox::controlClasses().size() + 1);
  EXPECT_TRUE(control(u"Command1"_qs));
  EXPECT_TRUE(control(u"Timer1"_qs));
  EXPECT_EQ(control(u"Data1"_qs)->property(u"Width"_qs).toInt(), 1140);
  EXPECT_TRUE(control(u"OLE1"_qs));

  // A click chooses a tool, which draws its control where the mouse goes, on the grid, and is put back.
  m_window->show();
  FormCanvas* canvas = m_designer->canvas();
  m_designer->selectControl(nullptr);
  ASSERT_TRUE(m_window->toolbox().click(u"CommandButton"_qs));
  EXPECT_EQ(m_window->toolbox().tool(), u"CommandButton"_qs);
  const QPoint from = canvas->clientOrigin() + QPoint(19, 43);
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas, from + QPoint(100, 30));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(100, 30));
  auto drawn = control(u"Command2"_qs);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(canvas->rectOf(drawn), QRect(canvas->clientOrigin() + QPoint(16, 40), QSize(104, 32)));
  EXPECT_EQ(m_window->toolbox().tool(), QString());
  // Changing Name in the grid renames the control.
  m_log.clear();
  m_designer->selectControl(control(u"cmdEditar"_qs));
  settle();
  ASSERT_TRUE(m_window->properties().applyEdit(u"Name"_qs, u"cmdAlterar"_qs));
  EXPECT_TRUE(control(u"cmdAlterar"_qs));
  EXPECT_FALSE(control(u"cmdEditar"_qs));
  EXPECT_EQ(m_log, QStringList{u"renamed cmdAlterar from cmdEditar (-1)"_qs});
  // A refused value is reported and the grid shows the value again.
  m_ide.ui->queueAnswer(ide::mb::OK);
  EXPECT_FALSE(m_window->properties().applyEdit(u"Name"_qs, u"cmdNovoPedido"_qs));
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages.front().contains(u"Name"_qs)) << m_messages.front().toStdString();
  EXPECT_EQ(m_window->properties().shownValue(u"Name"_qs), u"cmdAlterar"_qs);
}

TEST_F(DesignerTest, DraggingMovesTheControlOnTheGridAndDeleteRemovesIt) {
  m_window->show();
  FormCanvas* canvas = m_designer->canvas();
  auto button = control(u"cmdEditar"_qs);  // Left 6240, Top 960
  const QPoint start = canvas->rectOf(button).center();
  QTest::mousePress(canvas, Qt::LeftButton, {}, start);
  QTest::mouseMove(canvas, start + QPoint(-21, 19));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(-21, 19));
  // Whole grid steps of 8 pixels (120 twips): -16 and +16 pixels.
  EXPECT_EQ(button->property(u"Left"_qs).toInt(), 6240 - 240);
  EXPECT_EQ(button->property(u"Top"_qs).toInt(), 960 + 240);
  // Delete removes the selected control and the event fires.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->rectOf(button).center());
  ASSERT_EQ(m_designer->selectedControl(), button);
  QTest::keyClick(canvas, Qt::Key_Delete);
  EXPECT_FALSE(control(u"cmdEditar"_qs));
  EXPECT_EQ(m_log, QStringList{u"removed cmdEditar"_qs});
  EXPECT_EQ(m_designer->selectedControl(), nullptr);
}

/// frmSobre: a Fixed Dialog with a user control holding controls, an AutoSize label aligned right, values
/// of its binary file, and a label with a font of its own.
class SobreTest : public DesignerTest {
 protected:
  QString formName() const override { return u"frmSobre"_qs; }
};

TEST_F(SobreTest, ControlsInsideAUserControlOrOnItsOwnDesignerAndWordWrapScrollBarsAndFlatBorders) {
  FormCanvas* canvas = m_designer->canvas();
  const QPoint origin = canvas->clientOrigin();
  // ctlPainel1 has no Width or Height: _ExtentX 7832, _ExtentY 2752 HIMETRIC are 4440 by 1560 twips.
  const QRect panel = canvas->rectOf(control(u"ctlPainel1"_qs));
  EXPECT_EQ(panel, QRect(origin + QPoint(8, 192), QSize(296, 104)));
  // cboIdioma at Left 120, Top 480 inside it.
  const QRect combo = canvas->rectOf(control(u"cboIdioma"_qs));
  EXPECT_EQ(combo, QRect(panel.topLeft() + QPoint(8, 32), QSize(153, 21)));
  m_window->show();
  QTest::mouseClick(canvas, Qt::LeftButton, {}, combo.center());
  EXPECT_EQ(m_designer->selectedControl(), control(u"cboIdioma"_qs));
  QTest::keyClick(canvas, Qt::Key_Escape);
  EXPECT_EQ(m_designer->selectedControl(), control(u"ctlPainel1"_qs)) << "Escape selects the container";
  // A control added while the user control is selected goes inside it.
  ASSERT_TRUE(m_window->toolbox().doubleClick(u"OptionButton"_qs));
  EXPECT_EQ(control(u"Option1"_qs)->liveNode().parent(), &control(u"ctlPainel1"_qs)->liveNode());
  EXPECT_EQ(canvas->rectOf(control(u"Option1"_qs)).center(), panel.center()) << "at the container's centre";
  // Word wrap, scroll bars and flat borders.
  // An AutoSize label with WordWrap keeps its width and grows downwards.
  auto version = control(u"lblVersao"_qs);
  version->setProperty(u"WordWrap"_qs, true);
  version->setProperty(u"Caption"_qs, u"Versão 1.4.12 de março"_qs);
  const QRect wrapped = canvas->rectOf(version);
  EXPECT_EQ(wrapped.width(), 65);
  EXPECT_GE(wrapped.height(), 2 * QFontMetrics(vbFont(version->font())).height());

  const auto pixels = [&](const QRect& area, auto&& predicate) {
    const QImage image = canvas->grab().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        count += predicate(image.pixelColor(x, y)) ? 1 : 0;
    return count;
  };
  const auto black = [](const QColor& c) { return c == Qt::black; };
  // txtLicenca (ScrollBars 2) has its up arrow inside its 3-D border; without scroll bars that corner is
  // text.
  auto licence = control(u"txtLicenca"_qs);
  const QRect box = canvas->rectOf(licence).adjusted(2, 2, -2, -2);
  const QRect upButton(box.right() - 15, box.top(), 16, 16);
  EXPECT_GT(pixels(upButton.adjusted(4, 4, -4, -4), black), 3);
  licence->setProperty(u"ScrollBars"_qs, 0);
  EXPECT_EQ(pixels(upButton.adjusted(4, 4, -4, -4), black), 0);
  // chkDicas is flat (a black square); at Appearance 1 its box is sunken (grey above, white at the right).
  auto tips = control(u"chkDicas"_qs);
  const QRect check = canvas->rectOf(tips);
  const QRect indicator(check.left(), check.center().y() - 6, 13, 13);
  const auto grey = [](const QColor& c) { return c == QColor(0x80, 0x80, 0x80); };
  EXPECT_EQ(pixels(QRect(indicator.topLeft(), QSize(13, 1)), black), 13);
  tips->setProperty(u"Appearance"_qs, 1);
  EXPECT_EQ(pixels(QRect(indicator.topLeft(), QSize(12, 1)), grey), 12);

  // A timer and a hidden button on the user control's own designer are not there while it runs.
  auto painel = component(u"Loja"_qs, u"ctlPainel"_qs)->form();
  const QImage before = canvas->grab().toImage();
  painel->addControl(u"VB.Timer"_qs, nullptr);
  auto button = painel->addControl(u"VB.CommandButton"_qs, nullptr);
  button->setProperty(u"Visible"_qs, false);
  EXPECT_EQ(canvas->grab().toImage(), before);
  button->setProperty(u"Visible"_qs, true);
  EXPECT_NE(canvas->grab().toImage(), before) << "a visible button is drawn in the instance";
}

TEST_F(SobreTest, FontsAutoSizeLabelsAndBinaryValuesInThePropertiesWindow) {
  // Each control's own font, else its container's: lblTitulo is Tahoma 12 bold, cmdOk the form's Tahoma 8.25.
  const QFont title = vbFont(control(u"lblTitulo"_qs)->font());
  EXPECT_EQ(title.pixelSize(), 16);
  EXPECT_TRUE(title.bold());
  EXPECT_EQ(vbFont(control(u"cmdOk"_qs)->font()).pixelSize(), 11);
  EXPECT_EQ(control(u"cmdOk"_qs)->font().name, u"Tahoma"_qs);
  // Stand-ins of the classic fonts (fonts-wine and fonts-liberation are installed with the IDE).
  const std::pair<const char*, const char*> families[] = {{"MS Sans Serif", "Tahoma"},
                                                          {"Tahoma", "Tahoma"},
                                                          {"Arial", "Liberation Sans"},
                                                          {"Courier New", "Liberation Mono"},
                                                          {"Fonte Inexistente", "DejaVu Sans"}};
  for (const auto& [name, family] : families)
    EXPECT_EQ(fontFamilyFor(QString::fromLatin1(name)), QLatin1StringView(family)) << name;
  // An AutoSize label aligned right keeps its right edge (Left 4920 + Width 975 twips) and grows to the left.
  const QRect version = m_designer->canvas()->rectOf(control(u"lblVersao"_qs));
  EXPECT_EQ(version.right() + 1, m_designer->canvas()->clientOrigin().x() + 393);
  const int text =
      QFontMetrics(vbFont(control(u"lblVersao"_qs)->font())).horizontalAdvance(u"Versão 1.4.12"_qs);
  EXPECT_GE(version.width(), text);
  EXPECT_LE(version.width(), text + 2);
  // The properties window names binary values by their kind.
  m_designer->selectControl(nullptr);
  settle();
  expectShown(u"Icon=(Icon)|Picture=(None)"_qs);
  for (const auto& [name, row] :
       {std::pair{u"imgLogo", u"Picture=(Bitmap)"}, {u"cboIdioma", u"List=(List)"}}) {
    m_designer->selectControl(control(QString::fromUtf16(name)));
    settle();
    expectShown(QString::fromUtf16(row));
  }
  m_designer->selectControl(control(u"txtLicenca"_qs));
  settle();
  EXPECT_TRUE(
      m_window->properties().shownValue(u"Text"_qs).startsWith(u"Loja - Gestão de Pedidos¶Copyright"_qs));
}

TEST_F(SobreTest, TheFrameFollowsBorderStyleControlBoxMinButtonAndMaxButton) {
  // BorderStyle, ControlBox, MinButton, MaxButton and Caption; then the title bar's height, whether it shows
  // the icon, the close button and the minimize and maximize buttons.
  const std::tuple<int, bool, bool, bool, const char*, int, bool, bool, bool> cases[] = {
      {2, true, true, true, "Sobre", 19, true, true, true},
      {1, true, false, true, "Sobre", 19, true, true, true},
      {3, true, false, false, "Sobre", 19, false, true, false},
      {3, true, true, false, "Sobre", 19, false, true, true},
      {4, true, true, true, "Sobre", 16, false, true, false},
      {5, true, true, true, "Sobre", 16, false, true, false},
      {2, false, true, true, "Sobre", 19, false, false, false},
      {2, true, true, true, "", 19, true, true, true},
      {3, false, false, false, "", 0, false, false, false},  // nothing to show: no title bar
      {0, true, true, true, "Sobre", 0, false, false, false},
  };
  auto root = std::static_pointer_cast<host::ControlImpl>(m_designer->form()->Root());
  for (const auto& [style, controlBox, minButton, maxButton, caption, height, icon, close, minMax] : cases) {
    root->setProperty(u"Caption"_qs, QString::fromLatin1(caption));
    root->setProperty(u"BorderStyle"_qs, style);
    root->setProperty(u"ControlBox"_qs, controlBox);
    root->setProperty(u"MinButton"_qs, minButton);
    root->setProperty(u"MaxButton"_qs, maxButton);
    const FormFrame frame = m_designer->canvas()->geometry().frame();
    EXPECT_EQ(
        std::tuple(frame.titleHeight, frame.icon, frame.closeButton, frame.minMaxButtons, frame.minEnabled),
        std::tuple(height, icon, close, minMax, minButton))
        << "BorderStyle " << style << ", ControlBox " << controlBox << ", MinButton " << minButton
        << ", MaxButton " << maxButton << ", Caption \"" << caption << '"';
  }
}

}  // namespace
}  // namespace desktop
