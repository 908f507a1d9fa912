// SPDX-License-Identifier: MIT
// The common ActiveX controls, and the Data and OLE controls, as the designer draws them: frmEstoque of
// the example group holds one of each, and every part the designer draws is found where the control's
// properties and its form's binary file put it.
#include "designerview.h"
#include "idefixture.h"
#include "propertiesview.h"
#include "vbfonts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRegularExpression>
#include <QTableWidget>

namespace desktop {
namespace {

using Kind = ControlPart::Kind;

class CommonControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ide.vbe->open(m_copy.groupFile());
    auto component = m_ide.vbe->project(u"Loja"_qs)->component(u"frmEstoque"_qs);
    ASSERT_TRUE(component && component->form());
    m_canvas = std::make_unique<FormCanvas>(component->form());
  }
  std::shared_ptr<host::ControlImpl> control(const QString& name) const {
    return m_canvas->form()->findControl(name);
  }
  std::vector<ControlPart> parts(const QString& name, Kind kind) const {
    std::vector<ControlPart> found;
    for (const ControlPart& part : m_canvas->partsOf(control(name)))
      if (part.kind == kind) found.push_back(part);
    return found;
  }
  static QStringList textsOf(const std::vector<ControlPart>& parts) {
    QStringList texts;
    for (const ControlPart& part : parts)
      texts << part.text;
    return texts;
  }

  host::test::ExampleCopy m_copy;
  test::DesktopVbe m_ide;
  std::unique_ptr<FormCanvas> m_canvas;
};

TEST_F(CommonControlsTest, EveryControlIsDrawnInItsPartsWithinItsRectangle) {
  // The tabs, panels, list headers and tree nodes are counted below, where their texts are checked.
  const std::tuple<const char*, Kind, int> table[] = {
      {"tlbFerramentas", Kind::Button, 6}, {"tlbFerramentas", Kind::Separator, 2},
      {"tabEstoque", Kind::Page, 1},       {"prgCarga", Kind::Track, 1},
      {"sldDesconto", Kind::Thumb, 1},     {"sldDesconto", Kind::Line, 11},
      {"updQuantidade", Kind::Button, 2},  {"grdMovimento", Kind::Header, 8},
      {"grdMovimento", Kind::Cell, 12},    {"rtbObservacoes", Kind::Text, 1},
      {"mvwCalendario", Kind::Day, 42},    {"mvwCalendario", Kind::Button, 2},
      {"dtpEntrega", Kind::Button, 1},     {"dtpEntrega", Kind::Text, 1},
      {"aniCopia", Kind::Icon, 1},         {"cbrFerramentas", Kind::Band, 2},
      {"datProdutos", Kind::Button, 4},    {"datProdutos", Kind::Text, 1},
      {"imlIcones", Kind::Icon, 1},        {"dlgArquivo", Kind::Icon, 1},
      {"sckServidor", Kind::Icon, 1},      {"inetPrecos", Kind::Icon, 1},
      {"comBalanca", Kind::Icon, 1},
  };
  for (const auto& [control, kind, count] : table)
    EXPECT_EQ(int(parts(QString::fromLatin1(control), kind).size()), count) << control;
  // Whatever is drawn stays inside its control (the current tab stands two pixels out, as it is raised).
  for (const auto& drawn : m_canvas->form()->controls()) {
    const QRect bounds = m_canvas->rectOf(drawn).adjusted(-2, -2, 2, 2);
    for (const ControlPart& part : m_canvas->partsOf(drawn))
      EXPECT_TRUE(bounds.contains(part.rect)) << drawn->name().toStdString() << " " << int(part.kind);
  }
  // A control the designer does not know stays a box naming its class: no parts.
  EXPECT_FALSE(isCommonControl(u"Threed.SSPanel"_qs));
  EXPECT_FALSE(isCommonControl(u"Loja.Toolbar"_qs)) << "a user control of that name is its project's";
  EXPECT_TRUE(isCommonControl(u"ComctlLib.Toolbar"_qs)) << "the version 5 library";
}

TEST_F(CommonControlsTest, TabsShowTheirCaptionsAndTheCurrentTabsControls) {
  const QRect tab = m_canvas->rectOf(control(u"tabEstoque"_qs));
  const auto tabs = parts(u"tabEstoque"_qs, Kind::Tab);
  // The current tab is drawn last, raised; a tabbed dialog's tabs share the width.
  EXPECT_EQ(textsOf(tabs), (QStringList{u"&Fornecedores"_qs, u"&Observações"_qs, u"&Produtos"_qs}));
  EXPECT_TRUE(tabs.back().active && (tabs.back().flags & kTextBold));
  EXPECT_EQ(tabs[0].rect.width(), tab.width() / 3);
  EXPECT_EQ(tabs.back().rect.width(), tab.width() / 3 + 4);
  const QRect page = parts(u"tabEstoque"_qs, Kind::Page).front().rect;
  EXPECT_EQ(page.top(), tabs[0].rect.bottom() + 1);
  // The controls of the current tab stand on its page; the others' are far to the left, out of sight.
  EXPECT_TRUE(page.contains(m_canvas->rectOf(control(u"lvwProdutos"_qs))));
  EXPECT_FALSE(tab.intersects(m_canvas->rectOf(control(u"txtFornecedor"_qs))));

  // A tab strip's tabs are as wide as their captions, the first one selected.
  const auto strip = parts(u"tbsRelatorio"_qs, Kind::Tab);
  ASSERT_EQ(strip.size(), 3u);
  EXPECT_EQ(strip.back().text, u"Resumo"_qs);
  EXPECT_TRUE(strip.back().active);
  const QFontMetrics metrics(vbFont(control(u"tbsRelatorio"_qs)->font()));
  EXPECT_EQ(strip[0].rect.width(), metrics.horizontalAdvance(u"Detalhes"_qs) + 12);
}

TEST_F(CommonControlsTest, BarsHoldTheirButtonsPanelsAndValues) {
  // The toolbar's buttons, 609 by 582 HIMETRIC, in a row; each picture is the image list's it names.
  const auto buttons = parts(u"tlbFerramentas"_qs, Kind::Button);
  const std::vector<QByteArray> images = imageListPictures(*m_canvas->form(), u"imlIcones"_qs);
  ASSERT_EQ(images.size(), 5u);
  const int imageOfButton[] = {0, 1, 2, 3, 4, 4};
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].rect.size(), QSize(23, 22));
    EXPECT_EQ(buttons[i].picture, images[size_t(imageOfButton[i])]) << i;
    EXPECT_TRUE(buttons[i].flags & kFlat) << "a flat toolbar";
    EXPECT_EQ(buttons[i].rect.top(), buttons[0].rect.top());
  }
  EXPECT_TRUE(buttons.back().active) << "the check button is down";
  EXPECT_EQ(buttons[3].rect.left(), buttons[2].rect.right() + 1 + 8) << "after a separator";

  // The status bar: a spring panel takes what the others leave; a key panel that is off is grey.
  const QRect bar = m_canvas->rectOf(control(u"stbStatus"_qs));
  const auto panels = parts(u"stbStatus"_qs, Kind::Panel);
  EXPECT_EQ(textsOf(panels),
            (QStringList{u"Pronto"_qs, u"42 produtos"_qs, u"15/3/2024"_qs, u"10:30"_qs, u"CAPS"_qs}));
  EXPECT_EQ(panels.back().rect.right() + 1, bar.right()) << "the spring panel filled the bar";
  EXPECT_TRUE(panels.back().flags & kTextGrey);
  EXPECT_TRUE(panels[2].flags & Qt::AlignHCenter);

  // The progress bar is 60 % full, in blocks; the slider's thumb is at 3 of 0 to 10.
  const QRect trough = parts(u"prgCarga"_qs, Kind::Track).front().rect.adjusted(3, 3, -3, -3);
  const auto blocks = parts(u"prgCarga"_qs, Kind::Bar);
  ASSERT_GT(blocks.size(), 3u);
  EXPECT_NEAR(blocks.back().rect.right() - trough.left() + 1, trough.width() * 0.6, 1.0);
  const auto ticks = parts(u"sldDesconto"_qs, Kind::Line);
  const QRect thumb = parts(u"sldDesconto"_qs, Kind::Thumb).front().rect;
  EXPECT_EQ(thumb.center().x(), ticks[3].rect.left());

  // The up-down's two arrows; the cool bar's bands, the first as wide as it was left.
  const auto arrows = parts(u"updQuantidade"_qs, Kind::Button);
  EXPECT_EQ(arrows[0].style, ArrowUp);
  EXPECT_EQ(arrows[1].style, ArrowDown);
  EXPECT_EQ(arrows[0].rect.bottom() + 1, arrows[1].rect.top());
  const auto bands = parts(u"cbrFerramentas"_qs, Kind::Band);
  EXPECT_EQ(bands[0].rect.width(), 320);
  EXPECT_EQ(bands[1].text, u"Busca"_qs);
  EXPECT_EQ(bands[1].rect.right(), m_canvas->rectOf(control(u"cbrFerramentas"_qs)).right());

  // The Data control: first and previous at the left, next and last at the right, the caption between.
  const auto data = parts(u"datProdutos"_qs, Kind::Button);
  EXPECT_EQ((std::vector<int>{data[0].style, data[1].style, data[2].style, data[3].style}),
            (std::vector<int>{ArrowFirst, ArrowLeft, ArrowRight, ArrowLast}));
  const ControlPart caption = parts(u"datProdutos"_qs, Kind::Text).front();
  EXPECT_EQ(caption.text, u"Produtos"_qs);
  EXPECT_GT(caption.rect.left(), data[1].rect.right());
  EXPECT_LT(caption.rect.right(), data[2].rect.left());
}

TEST_F(CommonControlsTest, ListsGridsAndDatesShowWhatTheirPropertiesSay) {
  // The list view's report columns, 900, 2400 and 1200 twips, then an empty header to the end.
  const auto headers = parts(u"lvwProdutos"_qs, Kind::Header);
  EXPECT_EQ(textsOf(headers), (QStringList{u"Código"_qs, u"Descrição"_qs, u"Preço"_qs, QString()}));
  EXPECT_EQ(headers[1].rect.width(), 160);
  EXPECT_TRUE(headers[2].flags & Qt::AlignRight);
  // The flex grid: its fixed row and column from FormatString, the other cells white.
  const auto fixed = parts(u"grdMovimento"_qs, Kind::Header);
  EXPECT_EQ(textsOf(fixed).mid(0, 5),
            (QStringList{u"Dia"_qs, u"Produto"_qs, u"Qtd"_qs, u"Valor"_qs, u"02"_qs}));
  EXPECT_TRUE(fixed[3].flags & Qt::AlignRight);
  const auto cells = parts(u"grdMovimento"_qs, Kind::Cell);
  EXPECT_EQ(cells.front().rect.topLeft(), QPoint(fixed[1].rect.left(), fixed[4].rect.top()));
  // The tree's sample nodes; the rich text box's text without its RTF.
  EXPECT_EQ(textsOf(parts(u"tvwCategorias"_qs, Kind::Text)), QStringList(6, u"Sample Node"_qs));
  const QString rich = parts(u"rtbObservacoes"_qs, Kind::Text).front().text;
  EXPECT_TRUE(rich.startsWith(u"Observações do estoque\nConferir os preços"_qs)) << rich.toStdString();
  // The month view: March 2024 from Sunday, its 15th selected; the date picker's custom format.
  const auto days = parts(u"mvwCalendario"_qs, Kind::Day);
  EXPECT_EQ(days.front().text, u"25"_qs) << "Sunday 25 February";
  EXPECT_TRUE(days.front().flags & kTextGrey);
  const auto selected =
      std::find_if(days.begin(), days.end(), [](const ControlPart& day) { return day.active; });
  ASSERT_NE(selected, days.end());
  EXPECT_EQ(selected->text, u"15"_qs);
  EXPECT_EQ(textsOf(parts(u"mvwCalendario"_qs, Kind::Text)).front(), u"March 2024"_qs);
  EXPECT_EQ(parts(u"dtpEntrega"_qs, Kind::Text).front().text, u"15/03/2024"_qs);
}

TEST_F(CommonControlsTest, ThePropertiesWindowListsTheControlsPropertiesNotWhatItsFileKeeps) {
  PropertiesView view;
  view.showControl(control(u"tabEstoque"_qs));
  EXPECT_EQ(view.shownValue(u"TabsPerRow"_qs), u"3"_qs);
  QStringList listed;
  for (int row = 0; row < view.table()->rowCount(); ++row)
    if (const QTableWidgetItem* item = view.table()->item(row, 0)) listed << item->text();
  EXPECT_TRUE(listed.filter(QRegularExpression(u"^_|.\\("_qs)).isEmpty())
      << listed.join(u", "_qs).toStdString();
}

TEST(RichText, ThePlainTextOfRtfSource) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 Ol\'e1\par mundo\par })", "Olá\nmundo"},
      {R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 Vermelho\cf0  e preto})", "Vermelho e preto"},
      {R"({\rtf1{\*\generator Msftedit;}Chaves \{ e \}\tab fim})", "Chaves { e }\tfim"},
      {R"({\rtf1\uc1 Caf\u233?!})", "Café!"},
  };
  for (const auto& [rtf, text] : cases)
    EXPECT_EQ(plainTextOfRtf(QString::fromLatin1(rtf)), QString::fromUtf8(text)) << rtf;
}

}  // namespace
}  // namespace desktop
