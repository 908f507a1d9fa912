// SPDX-License-Identifier: MIT
// The options dialog.
#include "designer/dialogs/frmoptions.h"

#include "common/errors.h"
#include "common/strings.h"
#include "designer/texts.h"
#include "designer/values.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace designer {
namespace {

// One check box row holds the box's object name, its label text and the setting key it reads and
// saves. The label's object name drops the box name's first two letters and starts with lbl, so
// ckFormPos gives lblFormPos.
struct OptionRow {
  const char* box;
  const char16_t* label;
  const common::setting::Key& key;
};

// In the order of frmOptions::Option.
const OptionRow kRows[] = {
    {"ckShowProperties", kShowPropertiesLabel, common::setting::ShowProperties},
    {"ckNumIndent", kNumIndentLabel, common::setting::OneCommandNumIndent},
    {"ckLabelTransp", kLabelTranspLabel, common::setting::LabelsTransparent},
    {"ckTextBox1", kTextBox1Label, common::setting::ClearTextProperty},
    {"ckFormPos", kFormPosLabel, common::setting::FormsPosition},
    {"ckBorderStyle", kBorderStyleLabel, common::setting::FormsBorder},
    {"ckSelTextBox", kSelTextBoxLabel, common::setting::SelectTextBoxOnFocus},
    {"ckTextUcase", kTextUcaseLabel, common::setting::TextBoxUpperCase},
    {"ckControlRenamed", kControlRenamedLabel, common::setting::RenameInCodeOnControlRenamed},
};
// There is one row per Option member, so kRows, m_boxes and m_labels can all be indexed by an
// Option value.
static_assert(std::size(kRows) == frmOptions::OptionCount);

// The order OK saves them in.
constexpr frmOptions::Option kSaveOrder[] = {
    frmOptions::NumIndent,  frmOptions::ShowProperties, frmOptions::LabelTransp,
    frmOptions::TextBox1,   frmOptions::FormPos,        frmOptions::BorderStyle,
    frmOptions::SelTextBox, frmOptions::TextUcase,      frmOptions::ControlRenamed};

}  // namespace

// Every widget is a child of the dialog. The constructor ends by loading the stored values, so the
// boxes show the settings before exec. Cancel only rejects, so it writes nothing.
frmOptions::frmOptions(common::SettingsStore& settings, common::Options& options, ide::UserInterface& ui,
                       QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_options(options),
      m_ui(ui),
      m_txtCor(new QLineEdit(this)),
      m_cmdCor(new QPushButton(QString::fromUtf16(kColourButton), this)),
      m_cmdOK(new QPushButton(QString::fromUtf16(kOK), this)),
      m_cmdCancel(new QPushButton(QString::fromUtf16(kCancel), this)) {
  setWindowTitle(QString::fromUtf16(kOptionsCaption));
  setObjectName(QStringLiteral("frmOptions"));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setColumnStretch(1, 1);
  for (int i = 0; i < OptionCount; ++i) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QString::fromLatin1(kRows[i].box));
    auto* label = new ToggleLabel(QString::fromUtf16(kRows[i].label), box, this);
    label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(kRows[i].box).mid(2));
    label->setWordWrap(true);
    // The box is top-aligned so it stays beside the first line when its label wraps.
    grid->addWidget(box, i, 0, Qt::AlignTop);
    grid->addWidget(label, i, 1);
    m_boxes[size_t(i)] = box;
    m_labels[size_t(i)] = label;
  }
  m_txtCor->setObjectName(QStringLiteral("txtCor"));
  m_cmdCor->setObjectName(QStringLiteral("cmdCor"));
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // The button is wide enough for four dots in the current font, plus 16 pixels of margin.
  m_cmdCor->setFixedWidth(m_cmdCor->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  m_txtCor->setMaximumWidth(120);

  auto* lblCor = new QLabel(QString::fromUtf16(kOptionsColourLabel), this);
  lblCor->setObjectName(QStringLiteral("lblCor"));
  lblCor->setBuddy(m_txtCor);
  auto* colour = new QHBoxLayout;
  colour->addWidget(lblCor);
  colour->addWidget(m_txtCor);
  colour->addWidget(m_cmdCor);
  colour->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cmdOK);
  buttons->addWidget(m_cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(colour);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setMinimumWidth(480);

  connect(m_cmdCor, &QPushButton::clicked, this, [this] { cmdCor_Click(); });
  connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  Form_Activate();
}

// Each box is checked from its row's flag, and the colour box gets the stored focus colour text as
// it stands.
void frmOptions::Form_Activate() {
  for (int i = 0; i < OptionCount; ++i)
    m_boxes[size_t(i)]->setChecked(m_settings.flag(kRows[i].key));
  m_txtCor->setText(m_settings.value(common::setting::ColorOnFocus));
}

// The colour dialog opens at the colour the box's text describes, and a chosen colour replaces the
// text with its literal form. m_chooseColour is the system dialog unless setColourChooser replaced
// it.
void frmOptions::cmdCor_Click() {
  // Cancelling the colour dialog changes nothing.
  if (const std::optional<QColor> chosen = m_chooseColour(this, colourOf(m_txtCor->text())))
    m_txtCor->setText(colourLiteral(*chosen));
}

// Text that fails isColourText keeps the dialog open with the box selected and nothing saved.
// Otherwise the colour and every flag are written, the option globals are read back from the
// settings and the dialog closes. A failure part way through is reported and leaves the dialog
// open, and writes made before it stay in the settings.
void frmOptions::cmdOK_Click() {
  try {
    const QString colour = m_txtCor->text().trimmed();
    if (!syntax::isColourText(colour)) {
      m_ui.MsgBox(QString::fromUtf16(kOptionsColourNotNumeric), ide::mb::OKOnly, common::title());
      m_txtCor->setFocus();
      m_txtCor->selectAll();
      return;
    }
    // An empty colour box keeps the stored colour.
    if (!colour.isEmpty()) m_settings.setValue(common::setting::ColorOnFocus, colour);
    // kSaveOrder writes NumIndent before ShowProperties, unlike the display order. kRows[option]
    // still finds the right key because kRows follows the enum.
    for (const Option option : kSaveOrder)
      m_settings.setFlag(kRows[option].key, m_boxes[size_t(option)]->isChecked());
    // The globals are read back only after every write, so m_options matches what the store now
    // holds.
    m_options = common::GetOptionsFromRegistry(m_settings);
    accept();
  } catch (const std::exception& failure) {
    common::recordError(failure, QStringLiteral("frmOptions"), QStringLiteral("cmdOK_Click"), __LINE__);
    common::ShowErrorReport(m_ui);
  }
}

}  // namespace designer
