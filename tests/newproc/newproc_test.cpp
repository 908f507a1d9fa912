// SPDX-License-Identifier: MIT
// The new-procedure wizard over a saved project (Windows-1252 files with CR LF line ends, named in another
// letter case than the project says): its rules and what it writes as the IDE reads it back, then its dialog
// on the offscreen platform, down to the failures that must leave the user's code as it was.
#include "newproc/dialogs/frmnewproc.h"
#include "newproc/procgen.h"
#include "newproc/procwriter.h"

#include "appdata/appinfofile.h"
#include "common/errors.h"
#include "common/strings.h"
#include "host/model/objects.h"
#include "host/model/vbe.h"
#include "host/platform/headlessui.h"
#include "testproject.h"
#include "textins/textinsertion.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QtWidgets>

namespace newproc::test {
namespace {

using ide::ProcKind;

// A saved project in a temporary directory, opened in a model IDE, with the settings file,
// application data and text insertion the wizard needs; the insertion gets fixed names, a
// Brazilian Portuguese locale and a fixed clock, so doc headers come out the same on every run.
struct Workspace {
  QTemporaryDir dir;
  // fresh holds the IDE that reopened() loads the saved files into; as a member it stays alive
  // after reopened() returns the module.
  std::shared_ptr<host::VbeImpl> vbe = host::VbeImpl::create(), fresh;
  common::SettingsStore settings{dir.filePath(u"Quimbel.ini"_qs)};
  appdata::CAppInfoFile appInfo;
  // Read by the insertion's window-type callback, so a test can change it between writes.
  int lastWindowType = 0;
  // Returned by the services' running check; true makes the wizard refuse with 5100 and
  // CannotEdit.
  bool running = false;
  // Counts the calls of the help callback passed in the services.
  int helpShown = 0;
  // Built from *vbe, so it must be declared after vbe.
  textins::TextInsertion insertion{*vbe,
                                   {u"PC-01"_qs, u"ana"_qs, [this] { return lastWindowType; },
                                    QLocale(QLocale::Portuguese, QLocale::Brazil),
                                    [] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); }}};

  // Engaged only for the example group; reopened() uses it to choose which file to load.
  std::optional<host::test::ExampleCopy> examples;

  /// With `onExamples`, the example group instead of the project below.
  explicit Workspace(bool onExamples = false) {
    if (onExamples) {
      // The first project of the opened group becomes the active one.
      vbe->setActiveVBProject(vbe->open(examples.emplace().groupFile()).front());
      appInfo.OpenFile(dir.path());
      return;
    }
    // clang-format off
    host::test::writeBytes(dir.filePath(u"VENDAS.BAS"_qs), QStringEncoder("Windows-1252")(
        u"Attribute VB_Name = \"modVendas\"\r\nOption Explicit\r\n' Módulo de vendas: preços em R$\r\n"
        u"Private Const TAXA As Double = 0.1\r\nPublic Name As String\r\n\r\n"
        u"Public Function Total(ByVal Valor As Currency) As Currency\r\n10      Total = Valor * (1 + TAXA)\r\n"
        u"20      If Total < 0 Then GoTo 40\r\n30      Exit Function\r\n40      Total = 0\r\nEnd Function\r\n\r\n\r\n"_qs));
    // Plain ASCII, so the bytes are written as they are, without the encoder the module file
    // needs.
    host::test::writeBytes(dir.filePath(u"Clientes.cls"_qs),
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Clientes\"\r\n"
        "Attribute VB_Exposed = False\r\nOption Explicit\r\nPrivate mCol As Collection\r\n\r\n"
        "Public Property Get Item(ByVal Index As Variant) As Object\r\nAttribute Item.VB_UserMemId = 0\r\n"
        "    Set Item = mCol(Index)\r\nEnd Property\r\n\r\nPublic Function Count() As Long\r\n"
        "Attribute Count.VB_UserMemId = 1\r\n    Count = mCol.Count\r\nEnd Function\r\n");
    host::test::writeBytes(dir.filePath(u"Loja.vbp"_qs),
        "Type=Exe\r\nModule=modVendas; vendas.bas\r\nClass=Clientes; CLIENTES.CLS\r\nName=\"Loja\"\r\n");
    // clang-format on
    vbe->setActiveVBProject(vbe->open(dir.filePath(u"Loja.vbp"_qs)).front());
    // The application data lives in the same temporary directory and goes away with it.
    appInfo.OpenFile(dir.path());
  }
  /// The component's code window, opened, active and selected.
  ide::Ref<ide::CodeModule> open(const QString& component) {
    auto found = vbe->ActiveVBProject()->VBComponents()->Item(component);
    found->CodeModule()->CodePane()->Show();
    // Selecting the component in the Project window is separate from showing its pane; the
    // examples test makes the two differ.
    vbe->selectComponent(std::dynamic_pointer_cast<host::ComponentImpl>(found));
    return found->CodeModule();
  }
  /// The component as saved, opened in a fresh IDE.
  ide::Ref<ide::CodeModule> reopened(const QString& component) {
    // Saving first means the fresh IDE reads what reached the disk, not the code in memory.
    vbe->saveAll();
    fresh = host::VbeImpl::create();
    const QString file = examples ? examples->groupFile() : dir.filePath(u"Loja.vbp"_qs);
    return fresh->open(file).front()->VBComponents()->Item(component)->CodeModule();
  }
  QString file(const QString& name) const {
    // The files are Windows-1252, so accented text such as "Módulo" compares right only after this
    // decoding.
    return QStringDecoder("Windows-1252")(host::test::readBytes(dir.filePath(name)));
  }
  NewProcServices services() {
    return {vbe, settings, &appInfo, {}, insertion, [this] { return running; }, [this] { ++helpShown; }};
  }
  /// The message boxes shown since the last call.
  QStringList prompts() {
    // Clearing after reading means each call returns only the boxes shown since the previous one.
    QStringList shown;
    for (const auto& box : vbe->headlessUi()->messageBoxes())
      shown << box.prompt;
    vbe->headlessUi()->clearMessageBoxes();
    return shown;
  }
};

/// The lines of a module from `from` on, joined by "|".
QString linesFrom(ide::CodeModule& module, int from) {
  // From `from` to the last line: with 37 lines and `from` 14 that is 24 lines, and "|" replaces
  // CR LF so expectations fit on one line.
  return module.Lines(from, module.CountOfLines() - from + 1).replace(u"\r\n"_qs, u"|"_qs);
}

NewProcChoices property(const QString& name, const QString& type) {
  // Private and not Static, with the given type; the member variable is m_ plus the name, and Get
  // and Let are ticked.
  NewProcChoices choices{name, ProcType::Property, ProcScope::Private, false, type};
  choices.memberVariable = u"m_"_qs + name;
  choices.get = choices.let = true;
  return choices;
}

TEST(NewProcNames, AreVbIdentifiersAndTypesAreVbTypes) {
  // Exactly the maximum length is accepted; one character more is refused below.
  const QString longest(kMaxIdentifierLength, u'a');
  for (const QString& name : {u"Teste"_qs, u"Ação_2"_qs, u"Name"_qs, u"Print_"_qs, longest})
    EXPECT_TRUE(IsVbIdentifier(name) && IsVbTypeName(name)) << name.toStdString();
  // The first character must be an ASCII letter (accented letters may follow, as in "Ação_2"),
  // keywords are refused in any letter case, and Decimal is refused even as a type.
  for (const QString& name : {longest + u'a', u"1Total"_qs, u"_x"_qs, u"a-b"_qs, u"x$y"_qs, u"a b"_qs, u""_qs,
                              u"Éxito"_qs, u"Sub"_qs, u"nOTHING"_qs, u"Decimal"_qs, u"A.B.C"_qs})
    EXPECT_FALSE(IsVbIdentifier(name) || IsVbTypeName(name)) << name.toStdString();
  // Keyword types in any case and a single dotted qualification are type names but not
  // identifiers; "A.B.C" above, with two dots, is refused.
  for (const QString& type : {u"m.x"_qs, u"Long"_qs, u"object"_qs, u"ADODB.Recordset"_qs})
    EXPECT_TRUE(IsVbTypeName(type) && !IsVbIdentifier(type)) << type.toStdString();
}

TEST(NewProcValidation, ChecksInTheirOrderAndSaysWhereTheFocusGoes) {
  // Each case changes one thing in an otherwise valid Private property, so its message is the
  // first check that fails; message 0 means Validate accepts, and a template of only whitespace
  // counts as empty.
  const struct {
    std::function<void(NewProcChoices&)> change;
    QString errorHandler;
    int message;  // 0: none
    Field field = Field::Name;
  } cases[] = {
      // clang-format off
      {[](auto&) {}, u"  \r\n"_qs, 5102, Field::ErrorHandler},
      {[](auto& c) { c.docHeader = true; }, u"x"_qs, 5104, Field::DocHeader},
      {[](auto& c) { c.name = u"Sub"_qs; }, u"x"_qs, 5105},
      {[](auto& c) { c.type = ProcType::Function, c.name = u"Ret"_qs; }, u"x"_qs, 5105},
      {[](auto& c) { c.dataType = u"  "_qs; }, u"x"_qs, 5106, Field::DataType},
      {[](auto& c) { c.type = ProcType::Function, c.dataType = u"Long Long"_qs; }, u"x"_qs, 5106, Field::DataType},
      {[](auto& c) { c.type = ProcType::Function, c.dataType = u" "_qs; }, u"x"_qs, 0},
      {[](auto& c) { c.type = ProcType::Sub, c.dataType = u"?"_qs; }, u"x"_qs, 0},
      {[](auto& c) { c.memberVariable = u"preço"_qs; }, u"x"_qs, 5107, Field::MemberVariable},
      {[](auto& c) { c.memberVariable = u"newvalue"_qs; }, u"x"_qs, 5107, Field::MemberVariable},
      {[](auto& c) { c.get = c.let = false; }, u"x"_qs, 5108, Field::PropertyProcs},
      {[](auto& c) { c.dataType = u"Variant"_qs, c.isObject = true; }, u"x"_qs, 5109, Field::PropertyProcs},
      {[](auto& c) { c.dataType = u"variant "_qs, c.isObject = c.set = true; }, u"x"_qs, 0},
      // clang-format on
  };
  // "Ret" is refused for a Function, whose generated body declares ret; "newvalue" is the Let and
  // Set parameter; "preço" differs from the name only in letter case; a blank type passes for a
  // Function, where it becomes Variant, and any type for a Sub.
  for (const auto& c : cases) {
    NewProcChoices choices = property(u"Preço"_qs, u"Currency"_qs);
    // The padded name passes in the accepting cases, so the spaces alone never cause a refusal.
    choices.name = u" Preço "_qs;
    // With the handler ticked, the template text passed to Validate must not be blank.
    choices.errorHandler = true;
    c.change(choices);
    const auto refusal = Validate(choices, c.errorHandler, u"\r\n"_qs);
    ASSERT_EQ(refusal.has_value(), c.message != 0) << c.message;
    if (!refusal) continue;
    EXPECT_TRUE(refusal->message.endsWith(common::LoadResString(c.message))) << c.message;
    EXPECT_EQ(refusal->field, c.field) << c.message;
  }
  // A Sub needs neither a type nor a member variable; an empty handler template gives exactly this
  // message.
  EXPECT_EQ(Validate({u"A"_qs, ProcType::Sub, {}, {}, {}, {}, {}, {}, {}, {}, true}, {}, {})->message,
            u"\"Tratar Erro\" foi selecionado, mas nenhum código de tratamento foi informado."_qs);
}

// Each kind, written into the class with an error-handler template and read back from the saved file.
TEST(NewProcWriter, EachKindLineForLineAndLoadedBackWithTheIdesExtents) {
  // Each tuple holds the choices, the procedure kind the IDE reports for them, and the expected
  // text with "|" for CR LF.
  const std::tuple<NewProcChoices, ProcKind, const char16_t*> cases[] = {
      // clang-format off
      {{u"Limpar"_qs, ProcType::Sub, ProcScope::Private, true}, ProcKind::Proc,
       u"Private Static Sub Limpar()||\t' Entre com o código aqui ||End Sub"},
      {{u"Teste"_qs, ProcType::Sub, ProcScope::Public, false, {}, false, false, false, false, {}, true}, ProcKind::Proc,
       u"Public Sub Teste()||\tOn Error GoTo ErrorHandler||\t' Entre com o código aqui ||\tExit Sub|ErrorHandler:|End Sub"},
      {{u"Abrir"_qs, ProcType::Function, ProcScope::Friend, false, u"Object"_qs, true, false, false, false, {}, true},
       ProcKind::Proc,
       u"Friend Function Abrir() As Object||\tOn Error GoTo ErrorHandler||\tDim ret As Object||"
       u"\t' Entre com o código aqui ||\tSet Abrir= ret||\tExit Function|ErrorHandler:|End Function"},
      {{u"Soma"_qs, ProcType::Function, ProcScope::Private, false, u" "_qs}, ProcKind::Proc,
       u"Private Function Soma() As Variant||\tDim ret As Variant||\t' Entre com o código aqui ||\tSoma= ret||End Function"},
      {{u"Cliente"_qs, ProcType::Property, ProcScope::Public, false, u"Object"_qs, false, true, false, false,
        u"m_Cliente"_qs, true}, ProcKind::Get,
       u"Public Property Get Cliente() As Object||\tOn Error GoTo ErrorHandler||\tSet Cliente = m_Cliente||"
       u"\tExit Property|ErrorHandler:|End Property"},
      {{u"Nome"_qs, ProcType::Property, ProcScope::Private, true, u"String"_qs, false, false, true, false, u"mNome"_qs},
       ProcKind::Let, u"Private Static Property Let Nome(NewValue As String)||\tmNome = newValue||End Property"},
      {{u"Pedido"_qs, ProcType::Property, ProcScope::Friend, false, u"Cliente"_qs, true, false, false, true,
        u"m_Pedido"_qs, true}, ProcKind::Set,
       u"Friend Property Set Pedido(NewValue As Cliente)||\tOn Error GoTo ErrorHandler||\tSet m_Pedido = newValue||"
       u"\tExit Property|ErrorHandler:|End Property"},
      // clang-format on
  };
  Workspace work;
  const auto pane = work.open(u"Clientes"_qs)->CodePane();
  int top = 0;
  for (const auto& [choices, kind, lines] : cases) {
    // GenerateProcedure gives the text without templates; WriteProcedures writes it with the
    // "\tResume Next" handler template and an empty second template, and returns the TopLine it
    // leaves.
    EXPECT_EQ(GenerateProcedure(choices, kind), QString::fromUtf16(lines).replace(u'|', u"\r\n"_qs));
    top = WriteProcedures(*work.vbe, pane, choices, {u"\tResume Next"_qs, {}}, work.insertion);
  }
  EXPECT_EQ(pane->TopLine(), top);  // the last procedure written

  const auto saved = work.reopened(u"Clientes"_qs);
  // Each property's member variable is declared after mCol, in the order the cases were written.
  EXPECT_EQ(saved->Lines(2, 4),
            u"Private mCol As Collection\r\nPrivate m_Cliente As Object\r\n"
            u"Private mNome As String\r\nPrivate m_Pedido As Cliente"_qs);
  int line = 14;  // after the class's own procedures
  for (const auto& [choices, kind, lines] : cases) {
    const QString name = choices.name;
    const QString text =
        QString::fromUtf16(lines).replace(u"ErrorHandler:"_qs, u"ErrorHandler:|\tResume Next"_qs);
    const int count = int(text.count(u'|')) + 1;
    // No doc header or blank line comes before any of these procedures, so each one's start and
    // body lines coincide.
    EXPECT_EQ(saved->ProcStartLine(name, kind), line) << name.toStdString();
    EXPECT_EQ(saved->ProcBodyLine(name, kind), line) << name.toStdString();
    EXPECT_EQ(saved->ProcCountLines(name, kind), count) << name.toStdString();
    EXPECT_EQ(saved->Lines(line, count), QString(text).replace(u'|', u"\r\n"_qs));
    line += count;
  }
  // The last case, Set Pedido, spans ten lines with its handler line, so top is that procedure's
  // first line.
  EXPECT_EQ(top, line - 10);
}

TEST(NewProcWriter, RefusesNamesTheModuleUsesAndMakesAFreshDefault) {
  Workspace work;
  auto sales = work.open(u"modVendas"_qs);
  NewProcChoices juros = property(u"Juros"_qs, u"Double"_qs);
  // TAXA is already the module's Private Const.
  juros.memberVariable = u"TAXA"_qs;
  // Function Total exists, so "total" clashes despite the letter case.
  EXPECT_EQ(CheckNamesFree(*sales, {u"total"_qs, ProcType::Sub})->message, common::LoadResString(5117));
  // Name clashes with the module's Public Name variable.
  EXPECT_EQ(CheckNamesFree(*sales, property(u"Name"_qs, u"String"_qs))->field, Field::Name);
  EXPECT_EQ(CheckNamesFree(*sales, juros)->message, common::LoadResString(5118));

  auto customers = work.open(u"Clientes"_qs);
  NewProcChoices item = property(u"Item"_qs, u"Object"_qs);
  item.get = item.let = false;
  item.set = true;
  EXPECT_FALSE(CheckNamesFree(*customers, item));  // the Set the property lacks
  // Item has only a Property Get, so Set alone added the missing procedure; ticking Get as well
  // clashes.
  item.get = true;
  EXPECT_EQ(CheckNamesFree(*customers, item)->field, Field::Name);

  NewProcChoices imprimir{u"Imprimir"_qs, ProcType::Sub};
  imprimir.isDefault = true;
  // isDefault makes Imprimir the class's default member.
  WriteProcedures(*work.vbe, customers->CodePane(), imprimir, {}, work.insertion);
  work.reopened(u"Clientes"_qs);
  const QString text = work.file(u"Clientes.cls"_qs);
  // Item held VB_UserMemId 0; it moves to 2, Count keeps 1 and the new Sub takes 0.
  EXPECT_TRUE(text.contains(u"Attribute Item.VB_UserMemId = 2\r\n"_qs)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Attribute Count.VB_UserMemId = 1\r\n"_qs));
  EXPECT_TRUE(text.contains(u"Private Sub Imprimir()\r\nAttribute Imprimir.VB_UserMemId = 0\r\n"_qs));
}

// The question asked after each procedure written.
const QString kCreated = u"O procedimento foi criado.\nDeseja criar mais algum?"_qs;

// OK, answering the question that follows a procedure written; the message boxes it brought.
QStringList ok(Workspace& work, frmNewProc& dialog, int answer = ide::mb::No) {
  // The answer is queued before the click because the question is asked while the click is
  // handled; the boxes returned include any refusal shown first.
  work.vbe->headlessUi()->queueAnswer(answer);
  dialog.cmdOk()->click();
  return work.prompts();
}

// Enabled (e/d) and ticked (+/-) of the object box, Let and Set; "r" while the object reminder shows.
QString state(const frmNewProc& d) {
  // For example "e+ e- e+" is the object box enabled and ticked, Let enabled but unticked, and Set
  // enabled and ticked.
  const auto box = [](const QCheckBox* b) {
    return QString(b->isEnabled() ? u'e' : u'd') + (b->isChecked() ? u'+' : u'-');
  };
  return box(d.ckIsObject()) + (d.objectReminderShown() ? u"r "_qs : u" "_qs) + box(d.ckPropLet()) + u' ' +
         box(d.ckPropSet());
}

TEST(NewProcDialog, OpensOnFunctionAndPrivateWithTheStoredOptionsThenItsRulesEnableTheControls) {
  Workspace work;
  work.open(u"modVendas"_qs);
  // "0" turns the doc header option off; the handler option, not set here, opens ticked.
  work.settings.setValue(common::setting::ErrorDocHeaderOnNewProc, u"0"_qs);
  frmNewProc d(work.services());
  EXPECT_EQ(d.lblType()->text(), common::LoadResString(5049));
  EXPECT_EQ(d.cboDataType()->currentText(), u"String"_qs);
  // opType(1) is Function and opScope(0) Private; opScope(2), Friend, is disabled while a standard
  // module receives the code.
  EXPECT_TRUE(d.opType(1)->isChecked() && d.opScope(0)->isChecked() && !d.opScope(2)->isEnabled());
  EXPECT_TRUE(!d.frPropProcs()->isEnabled() && d.txtVariable()->isEnabled() && d.ckDefault()->isEnabled());
  EXPECT_TRUE(d.ckErrHandler()->isChecked() && !d.ckDocHeader()->isChecked());
  EXPECT_EQ(d.txtErrCode()->toPlainText(), appdata::CAppInfoFile::DefaultErrorHandler());

  const auto type = [&](const char16_t* text) { d.cboDataType()->setEditText(QString::fromUtf16(text)); };
  // Property enables Let; Object ticks and locks the object box and trades Let for Set; Variant
  // unlocks the box and ticks Set; unticking the box drops Set; a class name shows the reminder;
  // ticking the box then disables Let.
  const std::pair<std::function<void()>, const char16_t*> steps[] = {
      // clang-format off
      {[] {}, u"d- d- d-"},
      {[&] { d.opType(2)->click(); }, u"d- e- d-"}, {[&] { d.txtName()->setText(u"Cliente"_qs); }, u"d- e- d-"},
      {[&] { type(u"Object"); }, u"d+ d- e-"}, {[&] { type(u"variant"); }, u"e+ e- e+"},
      {[&] { d.ckIsObject()->click(); }, u"e- e- d-"}, {[&] { type(u"Cliente"); }, u"e-r e- e-"},
      {[&] { d.ckIsObject()->click(); }, u"e+ d- e-"}, {[&] { d.opType(1)->click(); }, u"e+ d- d-"},
      {[&] { type(u"Long"); }, u"d- d- d-"}, {[&] { d.opType(1)->click(); }, u"d-r d- d-"},
      {[&] { d.opType(0)->click(); }, u"d-r d- d-"},
      // clang-format on
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].first();
    EXPECT_EQ(state(d), QString::fromUtf16(steps[i].second)) << "step " << i;
  }
  // The member variable follows the name typed for the property.
  EXPECT_EQ(d.txtVariable()->text(), u"m_Cliente"_qs);
  // The last step chose Sub, which takes neither a type nor a member variable.
  EXPECT_FALSE(d.cboDataType()->isEnabled() || d.txtVariable()->isEnabled());
  d.opType(1)->click();
  EXPECT_EQ(d.lblType()->text(), common::LoadResString(5137));

  d.cmdHelp()->click();
  EXPECT_EQ(work.helpShown, 1);
  d.ckErrHandler()->click();
  // Cancel still stores the unticked handler option as "0".
  d.cmdCancel()->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(work.settings.value(common::setting::ErrorHandlerOnNewProc), u"0"_qs);
}

// Friend is offered by the module that receives the code, whichever component the Project window selects;
// the names of a form's controls and of a module's Enums, their members and Types are names in use.
TEST(NewProcDialog, OnTheExamplesFriendFollowsTheReceivingModuleAndNamesInUseAreRefused) {
  // Opens the example group instead of the project written by the constructor.
  Workspace work(true);
  const auto select = [&](const char16_t* name) {
    work.vbe->selectComponent(std::dynamic_pointer_cast<host::ComponentImpl>(
        work.vbe->ActiveVBProject()->VBComponents()->Item(QString::fromUtf16(name))));
  };
  work.open(u"frmCliente"_qs);
  // The pane shows a form while the Project window selects a module, and Friend is offered.
  select(u"modConstantes");
  EXPECT_TRUE(frmNewProc(work.services()).opScope(2)->isEnabled());
  work.open(u"modConstantes"_qs);
  // The reverse: a standard module receives the code, so Friend is off although a class is
  // selected.
  select(u"clsCliente");
  frmNewProc d(work.services());
  EXPECT_FALSE(d.opScope(2)->isEnabled());
  d.opType(2)->click();
  d.ckPropGet()->setChecked(true);
  // Enum names, Enum members, Types and a form's controls are refused as procedure names (5117),
  // constants and controls as member variables (5118); 0 means the procedure is written.
  const std::tuple<const char16_t*, const char16_t*, const char16_t*, int> cases[] = {
      // clang-format off
      {u"modConstantes", u"SituacaoPedido", u"mX", 5117}, {u"modConstantes", u"spCancelado", u"mX", 5117},
      {u"modConstantes", u"registroCliente", u"mX", 5117}, {u"modConstantes", u"Tipo", u"TPFISICA", 5118},
      {u"modConstantes", u"Tipo", u"mTipo", 0}, {u"frmCliente", u"txtNome", u"mX", 5117},
      {u"frmCliente", u"Nome", u"cboUF", 5118}, {u"frmCliente", u"Nome", u"mNome", 0}};
  // clang-format on
  for (const auto& [module, name, member, message] : cases) {
    work.open(QString::fromUtf16(module));
    d.txtName()->setText(QString::fromUtf16(name));
    d.txtVariable()->setText(QString::fromUtf16(member));
    // Yes keeps the dialog open for the next case; the single box is either the refusal or the
    // question after writing.
    EXPECT_EQ(ok(work, d, ide::mb::Yes), QStringList{message ? common::LoadResString(message) : kCreated})
        << QString::fromUtf16(name).toStdString();
  }
  // The procedures written must leave both modules compilable.
  for (const QString& module : {u"modConstantes"_qs, u"frmCliente"_qs})
    EXPECT_EQ(host::test::uncompilableLines(*work.reopened(module)->Parent()), QStringList());
  // What the checker refuses: Friend in a standard module, and an Enum member's name.
  const auto constants = work.reopened(u"modConstantes"_qs);
  constants->AddFromString(u"Friend Sub spAberto()\r\nEnd Sub"_qs);
  EXPECT_EQ(host::test::uncompilableLines(*constants->Parent()).size(), 2);
}

TEST(NewProcDialog, PublicSubTesteWithBothTemplatesThenYesKeepsTheChoices) {
  Workspace work;
  auto sales = work.open(u"modVendas"_qs);
  frmNewProc d(work.services());
  // Sub, Public, Static, default, named Teste; tab 2 is left current so the check below shows Yes
  // returning to the first tab.
  d.opType(0)->click();
  d.opScope(1)->click();
  d.ckStatic()->setChecked(true);
  d.ckDefault()->setChecked(true);
  d.txtName()->setText(u"Teste"_qs);
  d.tabNewProc()->setCurrentIndex(2);
  EXPECT_EQ(ok(work, d, ide::mb::Yes), QStringList{kCreated});
  const NewProcChoices kept = d.choices();
  // Yes clears the name and the default option but keeps the kind, scope, Static and both template
  // options.
  EXPECT_TRUE(kept.name.isEmpty() && !kept.isDefault && kept.isStatic && kept.errorHandler && kept.docHeader);
  EXPECT_TRUE(kept.type == ProcType::Sub && kept.scope == ProcScope::Public &&
              d.tabNewProc()->currentIndex() == 0);
  EXPECT_EQ(linesFrom(*sales, 14),
            u"' *****************************************************|' Módulo: modVendas  |"
            u"' Procedimento: Teste |' Criado por: ana |' Em 07/03/2024 14:05:09|' Propósito: |"
            u"' *****************************************************|Public Static Sub Teste()||"
            u"\tOn Error GoTo ErrorHandler||\t' Entre com o código aqui ||\tExit Sub|ErrorHandler:|"
            u"\tDim errnum as Long|\terrnum = Err.Number|\tErr.Clear|\t' Abaixo, use a numeração de linhas "
            u"do Quimbel para|"
            u"\t' tirar proveito do valor retornado  por  Erl. Sem |\t' numerar as linhas, 0 será retornado.|"
            u"\tMsgBox errnum & \" \" & Error$(errnum) & vbLf & _|\t\t\"Erro em \" & \"modVendas_Teste, "
            u"Linha: \" & Erl|"
            u"End Sub"_qs);
  // The boxes give the templates back with CR LF, so both are written back.
  EXPECT_EQ(work.appInfo.GetProcDocHeader(),
            appdata::CAppInfoFile::DefaultProcDocHeader().replace(u"\n"_qs, u"\r\n"_qs));
  // The blank lines the module ended with are the new procedure's.
  const auto saved = work.reopened(u"modVendas"_qs);
  // Start 12 takes in the two trailing blank lines and the body starts at 21 after the header; 12
  // to 37 is 26 lines: two blank, seven header and 17 of procedure.
  EXPECT_EQ(saved->ProcStartLine(u"Teste"_qs, ide::ProcKind::Proc), 12);
  EXPECT_EQ(saved->ProcBodyLine(u"Teste"_qs, ide::ProcKind::Proc), 21);
  EXPECT_EQ(saved->ProcCountLines(u"Teste"_qs, ide::ProcKind::Proc), 26);
  // Read from disk through the Windows-1252 decoding, so the header's accents and trailing spaces
  // reached the file.
  EXPECT_TRUE(
      work.file(u"VENDAS.BAS"_qs).contains(u"' Módulo: modVendas  \r\n' Procedimento: Teste \r\n"_qs));
}

TEST(NewProcDialog, RefusedNamesAnObjectPropertyWithGetAndSetAndAVariantOneWithLetAndSet) {
  Workspace work;
  auto sales = work.open(u"modVendas"_qs);
  frmNewProc d(work.services());
  // The window has to be active for hasFocus below to report the name box.
  d.show();
  QApplication::setActiveWindow(&d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  const QString before = linesFrom(*sales, 1);
  // Empty and "a-b" are not identifiers (5105); "TOTAL" matches Function Total in another letter
  // case (5117).
  for (const QString& name : {u""_qs, u"a-b"_qs, u"TOTAL"_qs}) {  // the last one names Total
    d.txtName()->setText(name);
    d.tabNewProc()->setCurrentIndex(1);
    // Tab 1 is current when OK is pressed, so the check below shows the dialog switching back to
    // the first tab.
    d.cmdOk()->click();
    EXPECT_EQ(work.prompts(), QStringList{common::LoadResString(name == u"TOTAL"_qs ? 5117 : 5105)});
    EXPECT_TRUE(d.tabNewProc()->currentIndex() == 0 && d.txtName()->hasFocus());
  }
  // No refused attempt changed the module.
  EXPECT_EQ(linesFrom(*sales, 1), before);

  d.ckErrHandler()->setChecked(false);
  d.ckDocHeader()->setChecked(false);
  d.opType(2)->click();
  d.txtName()->setText(u"X"_qs);
  d.cboDataType()->setEditText(u"Object"_qs);
  d.ckPropGet()->setChecked(true);
  d.ckPropSet()->setChecked(true);
  EXPECT_EQ(ok(work, d, ide::mb::Yes), QStringList{kCreated});
  EXPECT_EQ(sales->Lines(5, 1), u"Private m_X As Object"_qs);
  EXPECT_EQ(linesFrom(*sales, 15),
            u"Private Property Get X() As Object||\tSet X = m_X||End Property|"
            u"Private Property Set X(NewValue As Object)||\tSet m_X = newValue||End Property"_qs);

  const QString written = linesFrom(*sales, 1);
  d.txtName()->setText(u"V"_qs);
  // Variant ticks the object box, so with Let instead of Set the choices fail check 5109 from the
  // validation table.
  d.cboDataType()->setEditText(u"Variant"_qs);
  d.ckPropSet()->setChecked(false);
  d.ckPropLet()->setChecked(true);
  d.cmdOk()->click();
  EXPECT_EQ(work.prompts(), QStringList{common::LoadResString(5109)});
  EXPECT_EQ(linesFrom(*sales, 1), written);
  d.ckPropSet()->setChecked(true);
  EXPECT_EQ(ok(work, d), QStringList{kCreated});
  // Set is written last and spans five lines: its header, a blank, the assignment, a blank and End
  // Property.
  EXPECT_EQ(sales->ProcBodyLine(u"V"_qs, ide::ProcKind::Set), sales->CountOfLines() - 4);
  EXPECT_EQ(d.result(), QDialog::Accepted);  // No closes the dialog
}

TEST(NewProcDialog, NoPaneRunningProgramAndDatabaseFailuresLeaveTheCode) {
  Workspace work;
  // With no code pane open exec ends Rejected, and the free function shows no box.
  EXPECT_EQ(frmNewProc(work.services()).exec(), QDialog::Rejected);
  showNewProcedureDialog(work.services());
  EXPECT_TRUE(work.prompts().isEmpty());

  auto sales = work.open(u"modVendas"_qs);
  const QString before = linesFrom(*sales, 1);
  // A running program makes the wizard refuse with 5100 and leave CannotEdit as the last error.
  work.running = true;
  showNewProcedureDialog(work.services());
  EXPECT_EQ(work.prompts(), QStringList{common::LoadResString(5100)});
  EXPECT_EQ(common::lastError().number, ide::err::CannotEdit);

  frmNewProc d(work.services());
  d.opType(0)->click();
  d.txtName()->setText(u"Gravar"_qs);
  d.txtErrCode()->setPlainText(u"\tResume Next"_qs);
  // Closing the application data makes the next OK fail with the same message but kAppDataError.
  work.appInfo.CloseFileInfo();
  d.cmdOk()->click();
  EXPECT_EQ(work.prompts(), QStringList{common::LoadResString(5100)});
  EXPECT_EQ(common::lastError().number, appdata::kAppDataError);
  EXPECT_EQ(linesFrom(*sales, 1), before);
  // Told once: the next OK writes the procedure with the templates as edited.
  EXPECT_EQ(ok(work, d, ide::mb::Yes), QStringList{kCreated});
  // The last three lines carry the handler template as typed in the dialog.
  EXPECT_EQ(linesFrom(*sales, sales->CountOfLines() - 2), u"ErrorHandler:|\tResume Next|End Sub"_qs);

  // Templates that cannot go in leave the procedure whole: a line past the IDE's limit is refused as the
  // text insertion reports; a marker that goes away leaves its line break.
  work.appInfo.OpenFile(work.dir.path());
  // With the application data open again, each tuple holds the handler template, the window type,
  // the boxes expected and the last three lines.
  const std::tuple<QString, int, QStringList, QString> cases[] = {
      // clang-format off
      {u"{ModuleName}"_qs + QString(1015, u'x'), 0, {common::LoadResString(5096), kCreated},
       u"\tExit Sub|ErrorHandler:|End Sub"_qs},
      {u"{C}"_qs, -1, {kCreated}, u"ErrorHandler:||End Sub"_qs}};
  // clang-format on
  for (const auto& [handler, lastWindowType, prompts, lines] : cases) {
    // Feeds the insertion's window-type callback; the suffix gives the two procedures different
    // names.
    work.lastWindowType = lastWindowType;
    d.txtName()->setText(u"Salvar"_qs + QString::number(lastWindowType + 1));
    d.txtErrCode()->setPlainText(handler);
    // In the first case 5096 comes before the question and the procedure is written with an empty
    // handler section; in the second, the {C} line comes out blank.
    EXPECT_EQ(ok(work, d, ide::mb::Yes), prompts);
    EXPECT_EQ(linesFrom(*sales, sales->CountOfLines() - 2), lines);
  }
}

}  // namespace
}  // namespace newproc::test
