// SPDX-License-Identifier: MIT
// Form-designer assistance over a headless IDE: the values typed into the dialogs, the renaming of a control
// in its form's code, the actions on new forms and controls with the procedures they write, and the options
// and property defaults dialogs offscreen.
#include "common/errors.h"
#include "designer/actions.h"
#include "designer/dialogs/frmoptions.h"
#include "designer/dialogs/frmprops.h"
#include "designer/values.h"
#include "host/model/vbe.h"
#include "host/platform/headlessui.h"
#include "printers.h"
#include "testproject.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace designer {
namespace {

QStringList linesOf(ide::CodeModule& module) {
  QStringList lines;
  for (int i = 1; i <= module.CountOfLines(); ++i)
    lines << module.Lines(i, 1);
  return lines;
}

/// A new form in an unsaved project, the actions over it, and a property defaults dialog that records
/// the controls it was shown for and gives `choice`.
struct Scene {
  // Holds the saved project in FormAdded and the settings file in OptionsDialog. Both are removed
  // when the Scene goes.
  QTemporaryDir dir;
  // Members initialize in declaration order. The IDE therefore exists before `project` asks it for
  // a project, `form` is added to that project, and `ui` binds to the IDE's headless interface.
  std::shared_ptr<host::VbeImpl> vbe = host::VbeImpl::create();
  std::shared_ptr<host::ProjectImpl> project = vbe->newProject();
  ide::Ref<ide::VBComponent> form = project->Add(ide::ComponentType::VBForm);
  host::HeadlessUi& ui = *vbe->headlessUi();
  // Only the focus colour is set here. Every other option keeps its default, which is what
  // ANewTextBoxWithTheDefaultOptions relies on to get the selection and upper-case procedures.
  common::Options options{.ColorOnFocus = u"&HFFFF&"_qs};
  // Returned by the callback each time it runs. It is read through `this` at call time, so a test
  // can reassign it between ControlAdded calls.
  PropsChoice choice{.Cancelled = false};
  // Collects the name of each control the defaults dialog was asked for, in call order.
  QStringList shownFor;
  // `ui` and `options` are declared above, so they are already initialized when passed here. The
  // callback stands in for the property defaults dialog.
  DesignerActions actions{ui, options, [this](const ide::Ref<ide::VBControl>& control) {
                            shownFor << control->name();
                            return choice;
                          }};

  // Adds the control and then reports it, as the IDE's add event would. Tests that must set Name
  // or Index before ControlAdded sees the control call Add and ControlAdded separately.
  ide::Ref<ide::VBControl> add(const QString& className) {
    auto control = form->Designer()->VBControls()->Add(className);
    actions.ControlAdded(control);
    return control;
  }
  QStringList code() { return linesOf(*form->CodeModule()); }
};

// Looks the property up by its Latin-1 name and returns its current value.
QVariant propertyOf(const ide::Ref<ide::VBControl>& control, const char* name) {
  return control->Properties()->Item(QString::fromLatin1(name))->Value();
}

// ---------------------------------------------------------------------------------------------------

TEST(Values, TheFocusColourAsALiteralAndBack) {
  // Colour literals put blue in the high byte and red in the low byte, and drop leading zeros. Red
  // 255, green 255, blue 0 gives 0x00FFFF, written &HFFFF&, and black gives &H0&.
  EXPECT_EQ(colourLiteral(QColor(255, 255, 0)), u"&HFFFF&"_qs);
  EXPECT_EQ(colourLiteral(Qt::black), u"&H0&"_qs);
  EXPECT_EQ(colourOf(u"&HFFFF&"), QColor(255, 255, 0));
  // &H80000005& has its top bit set, so colourOf returns an invalid QColor.
  EXPECT_FALSE(colourOf(u"&H80000005&").isValid()) << "a system colour is no RGB value";
}

TEST(RenameInCode, OnlyTheControlsOwnReferencesOutsideStringsChange) {
  // Each pair is a line before and after. Text1 changes only as a whole identifier, with exact
  // case: text1 stays. It changes after Me. and as the prefix of Text1_Foo, but not inside Text10,
  // MyText1, Text1x, a bare Text1_ or a string literal. Doubled quotes do not end a literal. Text
  // after ' or Rem counts as comment and is renamed, even after an unmatched quote.
  const std::pair<const char*, const char*> cases[] = {
      {"Text1.Text = \"Text1\" & Text10", "txtName.Text = \"Text1\" & Text10"},
      {"Private Sub Text1_Change()", "Private Sub txtName_Change()"},
      {"10 MsgBox \"Diga \"\"Text1\"\"\", , Text1.Text ' Text1 e MyText1",
       "10 MsgBox \"Diga \"\"Text1\"\"\", , txtName.Text ' txtName e MyText1"},
      {"   Rem Text1 \"Text1", "   Rem txtName \"txtName"},
      {"Set c = Me.Text1: text1.SetFocus", "Set c = Me.txtName: text1.SetFocus"},
      {"Text1_Foo = Text1_ + Text1x", "txtName_Foo = Text1_ + Text1x"},
  };
  for (const auto& [before, after] : cases)
    EXPECT_EQ(renameControlInLine(QString::fromUtf8(before), u"Text1", u"txtName"), QString::fromUtf8(after));
}

// ---------------------------------------------------------------------------------------------------

TEST(ControlAdded, ANewTextBoxWithTheDefaultOptionsIsEmptiedAndGetsItsProcedures) {
  // With only Cancelled set in the choice, the new TextBox gets the selection and upper-case
  // procedures and nothing for Enter or the focus colour.
  Scene scene;
  auto text = scene.add(u"TextBox"_qs);
  // The dialog was asked for once, for the control's generated name.
  EXPECT_EQ(scene.shownFor, QStringList{u"Text1"_qs});
  EXPECT_EQ(propertyOf(text, "Text"), QString());
  const QStringList written =
      u"Private Sub Text1_GotFocus()|   On Error Resume Next|   Text1.SelStart = 0|"
      u"   Text1.SelLength = Len(Text1.Text)|End Sub|Private Sub Text1_KeyPress(KeyAscii As Integer)|"
      u"   KeyAscii = Asc(UCase(Chr(KeyAscii)))|End Sub"_qs.split(u'|');
  // Only the module's tail is compared, so whatever the new form's module already held stays out
  // of the check.
  EXPECT_EQ(scene.code().mid(scene.code().size() - written.size()), written);

  // A label turns transparent and gets no code; a button gets none either.
  const QStringList before = scene.code();
  // The label's BackStyle 0 is the transparent setting, and neither a label nor a button adds
  // lines to the module.
  auto label = scene.add(u"Label"_qs);
  scene.add(u"CommandButton"_qs);
  EXPECT_EQ(propertyOf(label, "BackStyle"), 0);
  EXPECT_EQ(scene.code(), before);
}

TEST(ControlAdded, ControlArraysGetIndexedProceduresOnceAndCancelChoosesNothing) {
  Scene scene;
  // Both extras are chosen here, so all four event procedures appear, in the order KeyDown,
  // GotFocus, LostFocus, KeyPress.
  scene.choice = {
      .Cancelled = false, .EnterAsTab = true, .BackColorOnFocus = true, .FocusColor = u"&HC0FFFF&"_qs};
  // The control is added directly so it can become txtItem(0) before ControlAdded sees it. Because
  // of that index, every procedure takes an Index parameter and refers to txtItem(Index).
  auto first = scene.form->Designer()->VBControls()->Add(u"TextBox"_qs);
  first->Properties()->Item(u"Name"_qs)->setValue(u"txtItem"_qs);
  first->Properties()->Item(u"Index"_qs)->setValue(0);
  scene.actions.ControlAdded(first);
  // LostFocus puts back &H80000005&, the BackColor the TextBox had, rather than a fixed colour.
  EXPECT_EQ(
      scene.code(),
      u"Private Sub txtItem_KeyDown(Index As Integer, KeyCode As Integer, Shift As Integer)|"
      u"   If (KeyCode = vbKeyReturn) Then|       KeyCode = 0|       SendKeys \"{Tab}\", False|   End If|"
      u"End Sub|Private Sub txtItem_GotFocus(Index as Integer)|   On Error Resume Next|"
      u"   txtItem(Index).BackColor = &HC0FFFF&|   txtItem(Index).SelStart = 0|"
      u"   txtItem(Index).SelLength = Len(txtItem(Index).Text)|End Sub|"
      u"Private Sub txtItem_LostFocus(Index As Integer)|   txtItem(Index).BackColor = &H80000005&|End Sub|"
      u"Private Sub txtItem_KeyPress(Index As Integer, KeyAscii As Integer)|"
      u"   KeyAscii = Asc(UCase(Chr(KeyAscii)))|End Sub"_qs.split(u'|'));

  // The second element of the array finds every procedure there already.
  const QStringList before = scene.code();
  // The second element sets Index before Name, the reverse of the first. ControlAdded finds every
  // txtItem procedure already present and writes none.
  auto second = scene.form->Designer()->VBControls()->Add(u"TextBox"_qs);
  second->Properties()->Item(u"Index"_qs)->setValue(1);
  second->Properties()->Item(u"Name"_qs)->setValue(u"txtItem"_qs);
  scene.actions.ControlAdded(second);
  EXPECT_EQ(scene.code(), before);

  // Cancelled: neither Enter as Tab nor the colour.
  scene.choice = {.Cancelled = true, .EnterAsTab = true, .BackColorOnFocus = true};
  scene.options.SelectTextBoxOnFocus = false;
  scene.options.TextBoxUpperCase = false;
  scene.add(u"TextBox"_qs);
  EXPECT_EQ(scene.code(), before);
  // A three-line LostFocus is the header, the one BackColor line and End Sub, so nothing was added
  // inside it either.
  EXPECT_EQ(scene.form->CodeModule()->ProcCountLines(u"txtItem_LostFocus"_qs, ide::ProcKind::Proc), 3);
}

TEST(FormAdded, OnlyNewFormsThatAreNoMdiChildrenAreCentredWithAFixedBorder) {
  Scene scene;
  auto properties = scene.form->Properties();
  // The new plain form gets StartUpPosition 2 (centred) and BorderStyle 1 (a fixed border).
  scene.actions.FormAdded(scene.form);
  EXPECT_EQ(properties->Item(u"StartUpPosition"_qs)->Value(), 2);
  EXPECT_EQ(properties->Item(u"BorderStyle"_qs)->Value(), 1);

  // An MDI child keeps 3 and 2, the values the messages name.
  auto child = scene.project->Add(ide::ComponentType::VBForm);
  child->Properties()->Item(u"MDIChild"_qs)->setValue(true);
  scene.actions.FormAdded(child);
  EXPECT_EQ(child->Properties()->Item(u"StartUpPosition"_qs)->Value(), 3) << "Windows Default";
  EXPECT_EQ(child->Properties()->Item(u"BorderStyle"_qs)->Value(), 2) << "Sizable";

  // A form added from its file keeps its layout.
  scene.project->SaveAs(scene.dir.filePath(u"Projeto.vbp"_qs));
  auto other = host::VbeImpl::create()->newProject();
  // FileNames(1) is the path SaveAs gave the child's file. AddFile reads it into a project of a
  // second IDE, and FormAdded leaves that form's StartUpPosition at 3.
  auto existing = other->AddFile(child->FileNames(1));
  child->Properties()->Item(u"MDIChild"_qs)->setValue(false);
  scene.actions.FormAdded(existing);
  EXPECT_EQ(existing->Properties()->Item(u"StartUpPosition"_qs)->Value(), 3);
}

TEST(ControlRenamed, TheOldNameIsReplacedAsAnIdentifierOrTheModuleStaysAsItWas) {
  Scene scene;
  // This option turns on the rewriting of the form's code. The module's three CRLF-separated lines
  // become three module lines.
  scene.options.RenameInCodeOnControlRenamed = true;
  auto module = scene.form->CodeModule();
  module->AddFromString(
      u"Private Sub Text1_Change()\r\n   Text10.Text = Text1.Text & \"Text1\"\r\nEnd Sub"_qs);
  auto text = scene.form->Designer()->VBControls()->Add(u"TextBox"_qs);
  text->Properties()->Item(u"Name"_qs)->setValue(u"txtName"_qs);
  // The control already carries its new name. The old name is passed in, and -1 is the same value
  // an Index property has outside a control array.
  scene.actions.ControlRenamed(text, u"Text1"_qs, -1);
  const QStringList renamed = {u"Private Sub txtName_Change()"_qs,
                               u"   Text10.Text = txtName.Text & \"Text1\""_qs, u"End Sub"_qs};
  // Text10 and the string "Text1" stay as they are, following the same identifier rules as
  // renameControlInLine.
  EXPECT_EQ(scene.code(), renamed);

  // While the program runs the code cannot be edited: nothing changes, and the handler hears why.
  scene.vbe->setMode(ide::IdeMode::Run);
  text->Properties()->Item(u"Name"_qs)->setValue(u"txtNome"_qs);
  EXPECT_EQ(host::test::errorNumberOf([&] { scene.actions.ControlRenamed(text, u"txtName"_qs, -1); }),
            ide::err::CannotEdit);
  EXPECT_EQ(scene.code(), renamed);
}

// ---------------------------------------------------------------------------------------------------
// The dialogs

void showActive(QWidget& widget) {
  // The dialogs validate a box when focus leaves it. The tests drive that with setFocus, which
  // only moves focus inside the active window, so the helper waits until the dialog is active.
  widget.show();
  QApplication::setActiveWindow(&widget);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
}

// The dialog has kRows fixed row slots and shows only as many as the class has. isVisibleTo counts
// a row whatever the dialog's own visibility, and each row yields "label=value".
QStringList rowsOf(const frmProps& dialog) {
  QStringList rows;
  for (int i = 0; i < frmProps::kRows; ++i)
    if (dialog.txtValor(i)->isVisibleTo(&dialog))
      rows << dialog.lblProp(i)->text() + u'=' + dialog.txtValor(i)->text();
  return rows;
}

TEST(PropertyDialog, OffersTheClassRowsAndWritesTypedValuesInTheirTypes) {
  Scene scene;
  auto text = scene.form->Designer()->VBControls()->Add(u"TextBox"_qs);
  frmProps dialog(text, scene.options, scene.ui);
  showActive(dialog);
  // A TextBox offers seven rows. The focus colour box starts with the options' ColorOnFocus.
  EXPECT_EQ(rowsOf(dialog),
            (QStringList{u"Name=Text1"_qs, u"Index="_qs, u"Locked=False"_qs, u"MaxLength=0"_qs,
                         u"Multiline=False"_qs, u"ScrollBars=0 - None"_qs, u"ToolTipText="_qs}));
  EXPECT_EQ(dialog.txtCor()->text(), u"&HFFFF&"_qs);

  // Letters in MaxLength are refused with a message naming it; the row keeps its value.
  dialog.txtValor(3)->setFocus();
  dialog.txtValor(3)->setText(u"cinco"_qs);
  dialog.txtValor(4)->setFocus();
  ASSERT_EQ(scene.ui.messageBoxes().size(), 1u);
  EXPECT_EQ(scene.ui.messageBoxes()[0].prompt, u"13 Valor inválido para MaxLength: \"cinco\"."_qs);
  EXPECT_EQ(dialog.txtValor(3)->text(), u"0"_qs);

  // ScrollBars from its list with the Down key, then Enter.
  dialog.txtValor(5)->setFocus();
  ASSERT_TRUE(dialog.cmdSeta()->isVisible());
  QTest::keyClick(dialog.txtValor(5), Qt::Key_Down);
  ASSERT_TRUE(dialog.lstColeta()->isVisible());
  QTest::keyClick(dialog.lstColeta(), Qt::Key_Down);
  QTest::keyClick(dialog.lstColeta(), Qt::Key_Down);
  QTest::keyClick(dialog.lstColeta(), Qt::Key_Return);
  EXPECT_FALSE(dialog.lstColeta()->isVisible());
  EXPECT_EQ(dialog.txtValor(5)->text(), u"2 - Vertical"_qs);

  dialog.txtValor(3)->setFocus();
  // The spaces are trimmed, and MaxLength stores 5 as a 32-bit Long. The EnterAsTab click turns
  // that choice on, while BackColorOnFocus stays off.
  dialog.txtValor(3)->setText(u" 5 "_qs);
  dialog.ckEnterTab()->click();
  dialog.txtCor()->setText(u"&hc0ffff"_qs);
  // The colour is kept as typed apart from capitals, without a closing &.
  EXPECT_EQ(dialog.txtCor()->text(), u"&HC0FFFF"_qs) << "typed letters turn into capitals";
  dialog.cmdOK()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_TRUE(dialog.EnterAsTab());
  EXPECT_FALSE(dialog.BackColorOnFocus());
  EXPECT_EQ(dialog.FocusColor(), u"&HC0FFFF"_qs);
  EXPECT_EQ(propertyOf(text, "MaxLength"), QVariant::fromValue<qint32>(5));
  EXPECT_EQ(propertyOf(text, "ScrollBars"), 2);
  // The empty Index box leaves the control outside any array, as a 16-bit -1.
  EXPECT_EQ(propertyOf(text, "Index"), QVariant::fromValue<qint16>(-1));
}

TEST(PropertyDialog, OtherClassesOfferTheirCommonPropertiesAndClosingOtherwiseCancels) {
  Scene scene;
  // An HScrollBar shows four rows and a Shape only Name and Index. Closing by the close box counts
  // as cancelling.
  const std::pair<const char*, QStringList> cases[] = {
      {"HScrollBar", {u"Name=HScroll1"_qs, u"Index="_qs, u"Enabled=True"_qs, u"ToolTipText="_qs}},
      {"Shape", {u"Name=Shape1"_qs, u"Index="_qs}},
  };
  for (const auto& [className, rows] : cases) {
    frmProps dialog(scene.form->Designer()->VBControls()->Add(QString::fromLatin1(className)), scene.options,
                    scene.ui);
    showActive(dialog);
    EXPECT_EQ(rowsOf(dialog), rows);
    dialog.close();  // the close box
    EXPECT_TRUE(dialog.Cancelled());
  }
  frmProps dialog(scene.form->Designer()->VBControls()->Add(u"Label"_qs), scene.options, scene.ui);
  showActive(dialog);
  // On OK a non-numeric colour is refused with a message, and the dialog stays open. Only Cancel
  // then closes it, cancelled.
  dialog.txtCor()->setText(u"amarelo"_qs);
  dialog.cmdOK()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(scene.ui.messageBoxes().back().prompt,
            u"Erro: valor não numérico informado para a cor do controle no ganho do foco."_qs);
  dialog.cmdCancel()->click();
  EXPECT_TRUE(dialog.Cancelled());
}

TEST(PropertyDialog, EmptiedBoxesTakeTheirDefaults) {
  Scene scene;
  auto button = scene.form->Designer()->VBControls()->Add(u"CommandButton"_qs);
  // With Index 0 the button starts as element 0 of an array, so its Index row shows 0.
  button->Properties()->Item(u"Index"_qs)->setValue(0);
  frmProps dialog(button, scene.options, scene.ui);
  showActive(dialog);
  EXPECT_EQ(rowsOf(dialog).mid(0, 3),
            (QStringList{u"Name=Command1"_qs, u"Index=0"_qs, u"Caption=Command1"_qs}));
  // Name, Index and Caption are emptied. An empty Name keeps the current name, an empty Index
  // means no array (-1), and an empty Caption stores an empty string. None of these produces a
  // message.
  for (int row : {0, 1, 2})
    dialog.txtValor(row)->clear();
  dialog.cmdOK()->click();
  ASSERT_FALSE(dialog.isVisible());
  EXPECT_EQ(propertyOf(button, "Name"), u"Command1"_qs) << "an empty name is the current one";
  EXPECT_EQ(propertyOf(button, "Index"), QVariant::fromValue<qint16>(-1));
  EXPECT_EQ(propertyOf(button, "Caption"), QString());
  EXPECT_TRUE(scene.ui.messageBoxes().empty());
}

// On the example group's frmCliente, through the dialog: the focus colour goes only to controls with a
// BackColor and focus events, and comes back as the control had it; a new button joins the cmdAcao array
// by its boxes filled one by one; a name in use is refused in the dialog's language. The form compiles.
TEST(PropertyDialog, OnTheExampleFormWritesWhatCompiles) {
  // The example group is opened from a copy, so saveAll at the end writes only to that copy.
  host::test::ExampleCopy copy;
  const auto vbe = host::VbeImpl::create();
  const auto form = vbe->open(copy.groupFile()).front()->VBComponents()->Item(u"frmCliente"_qs);
  const common::Options options{.ColorOnFocus = u"&HFFFF&"_qs};
  ide::UserInterface& ui = *vbe->headlessUi();
  // The callback fills the boxes with setFocus and setText row by row, so each box is validated as
  // the next one takes focus. It is empty for the first four controls.
  QStringList typed;  // the Name and Index boxes, filled in one by one
  DesignerActions actions(ui, options, [&](const ide::Ref<ide::VBControl>& control) {
    frmProps d(control, options, ui);
    showActive(d);
    for (int row = 0; row < typed.size(); ++row) {
      d.txtValor(row)->setFocus();
      d.txtValor(row)->setText(typed[row]);
    }
    // Each control is accepted with BackColorOnFocus switched on, which is off when the dialog
    // opens.
    d.ckBackColor()->click();
    d.cmdOK()->click();
    return PropsChoice{d.Cancelled(), d.EnterAsTab(), d.BackColorOnFocus(), d.FocusColor()};
  });
  for (const char16_t* className : {u"Timer", u"Image", u"CommandButton", u"TextBox"})
    actions.ControlAdded(form->Designer()->VBControls()->Add(QString::fromUtf16(className)));
  // The fifth control is typed as Name cmdAcao and Index 3, which puts it into the cmdAcao array.
  typed = QStringList{u"cmdAcao"_qs, u"3"_qs};
  actions.ControlAdded(form->Designer()->VBControls()->Add(u"CommandButton"_qs));
  EXPECT_TRUE(vbe->headlessUi()->messageBoxes().empty());
  const QStringList code = linesOf(*form->CodeModule());
  // Each restore line puts back that control's own BackColor: the button's &H8000000F& and the
  // TextBox's &H80000005&. The array element is written as cmdAcao(Index).
  for (const QString& line :
       {u"   Command1.BackColor = &H8000000F&"_qs, u"   Text1.BackColor = &H80000005&"_qs,
        u"   cmdAcao(Index).BackColor = &H8000000F&"_qs})
    EXPECT_TRUE(code.contains(line)) << line.toStdString();

  frmProps d(form->Designer()->VBControls()->Add(u"CommandButton"_qs), options, ui);
  showActive(d);
  // Here the boxes are set without moving focus, so the name and index are checked together on OK.
  // The refusal keeps the dialog open, and Cancel then drops the typed values.
  d.txtValor(0)->setText(u"txtNome"_qs);
  d.txtValor(1)->setText(u"1"_qs);
  d.cmdOK()->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(vbe->headlessUi()->messageBoxes().back().prompt,
            u"35010 Já existe neste formulário um controle chamado \"txtNome(1)\"."_qs);
  d.cmdCancel()->click();

  // The copy is saved and read into a fresh IDE, so both checks see the files as written. Command2
  // reads back outside any array.
  vbe->saveAll();
  const auto other = host::VbeImpl::create();
  const auto saved = other->open(copy.groupFile()).front()->VBComponents()->Item(u"frmCliente"_qs);
  EXPECT_EQ(host::test::uncompilableLines(*saved), QStringList());
  EXPECT_EQ(propertyOf(saved->Designer()->VBControls()->Item(u"Command2"_qs), "Index"),
            QVariant::fromValue<qint16>(-1));
}

TEST(OptionsDialog, ShowsTheSettingsAndOkSavesThemIntoTheGlobals) {
  Scene scene;
  // The settings live in an ini file inside the scene's temporary directory. FormsBorder is stored
  // off before the dialog reads the settings.
  common::SettingsStore settings(scene.dir.filePath(u"Quimbel.ini"_qs));
  settings.setFlag(common::setting::FormsBorder, false);
  frmOptions dialog(settings, scene.options, scene.ui);
  showActive(dialog);
  // The boxes show what is stored: BorderStyle is off because of the setting above, and the other
  // two show their values with nothing stored.
  EXPECT_FALSE(dialog.checkBox(frmOptions::BorderStyle)->isChecked());
  EXPECT_FALSE(dialog.checkBox(frmOptions::ControlRenamed)->isChecked());
  EXPECT_TRUE(dialog.checkBox(frmOptions::NumIndent)->isChecked());
  // Clicking the label toggles its box, just as clicking the box itself does for NumIndent.
  QTest::mouseClick(dialog.label(frmOptions::ControlRenamed), Qt::LeftButton);
  dialog.checkBox(frmOptions::NumIndent)->click();
  // The colour picker is replaced by a function that always answers green. Green 255 in the middle
  // byte is written &HFF00&.
  dialog.setColourChooser([](QWidget*, const QColor&) { return QColor(0, 255, 0); });
  dialog.cmdCor()->click();
  EXPECT_EQ(dialog.txtCor()->text(), u"&HFF00&"_qs);

  // Without the &H prefix the text is refused as non-numeric, the dialog stays open, and neither
  // the options nor the settings change.
  dialog.txtCor()->setText(u"FFFF"_qs);
  dialog.cmdOK()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(scene.ui.messageBoxes().back().prompt,
            u"Erro: valor não numérico informado para a cor dos TextBoxes no ganho do foco."_qs);
  EXPECT_TRUE(scene.options.OneCommandNumIndent) << "nothing saved yet";

  // A colour box holding only spaces keeps the stored colour, and OK then closes the dialog and
  // saves everything.
  dialog.txtCor()->setText(u"  "_qs);  // empty: the stored colour stays
  dialog.cmdOK()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(scene.options.RenameInCodeOnControlRenamed);
  EXPECT_FALSE(scene.options.OneCommandNumIndent);
  EXPECT_FALSE(scene.options.FormsBorder);
  EXPECT_EQ(scene.options.ColorOnFocus, u"&HFFFF&"_qs);
  // The rename option is stored in the settings file as "1".
  EXPECT_EQ(settings.value(common::setting::RenameInCodeOnControlRenamed), u"1"_qs);
}

}  // namespace
}  // namespace designer
