// SPDX-License-Identifier: MIT
// The control property defaults dialog.
#include "designer/dialogs/frmprops.h"

#include "common/errors.h"
#include "common/strings.h"
#include "designer/texts.h"
#include "designer/values.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace designer {
namespace {

// This is the module name under which this dialog's failures are recorded and logged.
const QString kModule = QStringLiteral("frmProps");
// The drop-down list grows to at most six rows; longer lists scroll.
constexpr int kVisibleListItems = 6;
constexpr long kInvalidValue = 380;  // "Invalid property value"

/// Letters typed or pasted into the colour box become capitals.
class UpperCaseValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  // The result is always Acceptable, so any text may be typed; whether it is a colour is checked
  // only by OK.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// Both the main Return key and the keypad Enter count.
bool isEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The property name matches without regard to case, so index or INDEX also count.
bool isIndex(const CVBCTProperty& row) {
  return row.PropertyName.compare(QLatin1StringView("Index"), Qt::CaseInsensitive) == 0;
}

/// Name and Index are written together (writeIdentity).
bool isIdentity(const CVBCTProperty& row) {
  return isIndex(row) || row.PropertyName.compare(QLatin1StringView("Name"), Qt::CaseInsensitive) == 0;
}

/// What a row writes: its value, -1 for an emptied Index.
QVariant valueToWrite(const CVBCTProperty& row) {
  // An Index row whose value text is empty becomes -1. Every other row gives its value as it
  // stands, which may be an invalid QVariant that writeRow then skips.
  if (isIndex(row) && syntax::valueText(row.SelectedValue.Value).isEmpty()) return -1;
  return row.SelectedValue.Value;
}

/// Focus that leaves or comes back with the whole window (a message box, another application) is no
/// move between the dialog's fields.
bool isWindowFocusChange(QEvent* event) {
  // This is only called for FocusIn and FocusOut events. Without it, the message box that report
  // opens would take the focus out of a row box and run txtValor_LostFocus again while the first
  // failure is still being shown.
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

/// The model's failure to write a property, whose texts are the IDE's English ones, in the dialog's
/// language: the numbers writing a typed value can meet. `text` is what was typed (for Name and Index,
/// the name with the index of an array element).
ide::Error inDialogLanguage(const std::exception& failure, const QString& property, const QString& text) {
  // Anything other than an ide::Error becomes InvalidProcedureCall, carrying the exception's text.
  // Overflow, type mismatch and kInvalidValue get the invalid-value text, filled with the property
  // and the typed text. A name conflict or an invalid name gets its own text, filled with the
  // typed name. Any other number is passed on unchanged.
  const auto* error = dynamic_cast<const ide::Error*>(&failure);
  if (!error) return ide::Error(ide::err::InvalidProcedureCall, QString::fromLocal8Bit(failure.what()));
  switch (error->number()) {
    case syntax::kOverflow:
    case syntax::kTypeMismatch:
    case kInvalidValue:
      return ide::Error(error->number(), QString::fromUtf16(kInvalidPropertyValue).arg(property, text));
    case ide::err::NameConflict:
      return ide::Error(error->number(), QString::fromUtf16(kControlNameInUse).arg(text));
    case ide::err::InvalidName:
      return ide::Error(error->number(), QString::fromUtf16(kInvalidControlName).arg(text));
    default:
      return *error;
  }
}

// Base is the palette role for an edit field's background. It is used here to mark the colour box
// while it has the focus.
void setBase(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

}  // namespace

// Builds one label and edit box per row, the arrow button and list that serve list rows, and the
// options below them. No property is read from the control until the dialog is first shown.
frmProps::frmProps(ide::Ref<ide::VBControl> control, const common::Options& options, ide::UserInterface& ui,
                   QWidget* parent)
    : QDialog(parent),
      m_control(std::move(control)),
      m_options(options),
      m_ui(ui),
      m_cmdSeta(new QToolButton(this)),
      m_lstColeta(new QListWidget(this)),
      m_ckEnterTab(new QCheckBox(this)),
      m_ckBackColor(new QCheckBox(this)),
      m_txtCor(new QLineEdit(this)),
      m_cmdCor(new QPushButton(QString::fromUtf16(kColourButton), this)),
      m_cmdOK(new QPushButton(QString::fromUtf16(kOK), this)),
      m_cmdCancel(new QPushButton(QString::fromUtf16(kCancel), this)) {
  setWindowTitle(common::title() + QString::fromUtf16(kPropsCaptionSuffix));
  setObjectName(QStringLiteral("frmProps"));
  auto* rows = new QGridLayout;
  rows->setColumnMinimumWidth(0, 90);
  rows->setColumnStretch(1, 1);
  rows->setVerticalSpacing(3);
  // Row i is named lblProp i and txtValor i, as in lblProp0 and txtValor0. Every box is filtered
  // so that its focus changes and its Enter and Down keys reach eventFilter.
  for (int i = 0; i < kRows; ++i) {
    auto* label = new QLabel(this);
    auto* box = new QLineEdit(this);
    label->setObjectName(QStringLiteral("lblProp%1").arg(i));
    box->setObjectName(QStringLiteral("txtValor%1").arg(i));
    label->setBuddy(box);
    box->installEventFilter(this);
    rows->addWidget(label, i, 0);
    rows->addWidget(box, i, 1);
    m_lblProp[size_t(i)] = label;
    m_txtValor[size_t(i)] = box;
  }
  m_cmdSeta->setObjectName(QStringLiteral("cmdSeta"));
  m_cmdSeta->setArrowType(Qt::DownArrow);
  m_cmdSeta->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus in the box until the list takes it
  m_cmdSeta->hide();
  m_lstColeta->setObjectName(QStringLiteral("lstColeta"));
  m_lstColeta->hide();
  // Keys arrive at the list itself but mouse releases arrive at its viewport, so both are
  // filtered.
  m_lstColeta->installEventFilter(this);
  m_lstColeta->viewport()->installEventFilter(this);

  m_ckEnterTab->setObjectName(QStringLiteral("ckEnterTab"));
  m_ckBackColor->setObjectName(QStringLiteral("ckBackColor"));
  auto* lblEnterTab = new ToggleLabel(QString::fromUtf16(kEnterTabLabel), m_ckEnterTab, this);
  lblEnterTab->setObjectName(QStringLiteral("lblEnterTab"));
  auto* lblBackColor = new ToggleLabel(QString::fromUtf16(kBackColorLabel), m_ckBackColor, this);
  lblBackColor->setObjectName(QStringLiteral("lblBackColor"));
  m_txtCor->setObjectName(QStringLiteral("txtCor"));
  m_txtCor->setValidator(new UpperCaseValidator(m_txtCor));
  m_txtCor->setMaximumWidth(110);
  m_cmdCor->setObjectName(QStringLiteral("cmdCor"));
  m_cmdCor->setFixedWidth(m_cmdCor->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // These three get Enter-as-Tab in eventFilter, and the colour box also gets its focus highlight
  // there.
  for (QObject* field : {static_cast<QObject*>(m_ckEnterTab), static_cast<QObject*>(m_ckBackColor),
                         static_cast<QObject*>(m_txtCor)})
    field->installEventFilter(this);

  auto* enterTab = new QHBoxLayout;
  enterTab->addWidget(m_ckEnterTab);
  enterTab->addWidget(lblEnterTab, 1);
  auto* backColor = new QHBoxLayout;
  backColor->addWidget(m_ckBackColor);
  backColor->addWidget(lblBackColor);
  backColor->addWidget(m_txtCor);
  backColor->addWidget(m_cmdCor);
  backColor->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cmdOK);
  buttons->addWidget(m_cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addSpacing(6);
  layout->addLayout(enterTab);
  layout->addLayout(backColor);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(m_cmdSeta, &QToolButton::clicked, this, [this] { cmdSeta_Click(); });
  // currentRowChanged also fires when the list is cleared or its current item is set in code;
  // lstColeta_Click ignores those through m_filling.
  connect(m_lstColeta, &QListWidget::currentRowChanged, this, [this](int item) { lstColeta_Click(item); });
  // The two check boxes update the choice fields at once, and the caller reads those fields after
  // exec returns.
  connect(m_ckEnterTab, &QCheckBox::toggled, this, [this](bool on) { m_enterAsTab = on; });
  connect(m_ckBackColor, &QCheckBox::toggled, this, [this](bool on) { m_backColorOnFocus = on; });
  connect(m_cmdCor, &QPushButton::clicked, this, [this] { cmdCor_Click(); });
  connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Records the failure under this module with the procedure name and line, then shows the error
// report through the IDE interface.
void frmProps::report(const std::exception& failure, const char* procedure, int line) {
  common::recordError(failure, kModule, QString::fromLatin1(procedure), line);
  common::ShowErrorReport(m_ui);
}

// Returns the index of the row whose edit box is box, or -1 for any other object.
int frmProps::rowOf(QObject* box) const {
  for (int i = 0; i < kRows; ++i)
    if (m_txtValor[size_t(i)] == box) return i;
  return -1;
}

bool frmProps::isListRow(int row) const {
  // Rows are zero-based and the property collection is one-based, so row 0 is Item(1). A row past
  // the collection's count is never a list row.
  return row >= 0 && row < m_properties.Count() && m_properties.Item(row + 1).PropertyType == kChooseFromList;
}

// ---------------------------------------------------------------------------------------------------
// Activation

void frmProps::showEvent(QShowEvent* event) {
  // m_built makes the properties load only on the first show, so showing the dialog again keeps
  // what has been edited.
  QDialog::showEvent(event);
  if (m_built) return;
  m_built = true;
  Form_Activate();
}

// A failure to build the property collection is reported, and the rows are then filled from
// whatever m_properties holds. Only the first kRows properties get a row: with 3 properties, rows
// 0 to 2 are shown and the rest are hidden.
void frmProps::Form_Activate() {
  try {
    m_properties = CriarPropriedades(*m_control);
  } catch (const std::exception& failure) {
    report(failure, "Form_Activate", __LINE__);
  }
  const int count = std::min(m_properties.Count(), int(kRows));
  for (int i = 0; i < kRows; ++i) {
    const bool used = i < count;
    m_lblProp[size_t(i)]->setVisible(used);
    m_txtValor[size_t(i)]->setVisible(used);
    if (!used) continue;
    const CVBCTProperty& row = m_properties.Item(i + 1);
    m_lblProp[size_t(i)]->setText(row.PropertyName);
    m_txtValor[size_t(i)]->setText(row.shownText());
    // A list row takes its value from the list only.
    m_txtValor[size_t(i)]->setReadOnly(row.PropertyType == kChooseFromList);
  }
  // The field is set directly as well, because setChecked on a box that is already unchecked emits
  // no toggled signal.
  m_enterAsTab = false;
  m_ckEnterTab->setChecked(false);
  if (count > 0) m_txtValor[0]->setFocus();
  m_focusColor = m_options.ColorOnFocus;
  m_txtCor->setText(m_focusColor);
  // The dialog is resized to fit now that unused rows are hidden.
  adjustSize();
}

// ---------------------------------------------------------------------------------------------------
// The rows

bool frmProps::eventFilter(QObject* watched, QEvent* event) {
  // Row boxes are handled first. Focus that moves with the whole window is ignored. Enter moves
  // the focus as Tab does and is consumed. Down opens the list only on the row the arrow currently
  // serves.
  if (const int row = rowOf(watched); row >= 0) {
    switch (event->type()) {
      case QEvent::FocusIn:
        if (!isWindowFocusChange(event)) txtValor_GotFocus(row);
        break;
      case QEvent::FocusOut:
        if (!isWindowFocusChange(event)) txtValor_LostFocus(row);
        break;
      case QEvent::KeyPress:
        if (isEnter(event)) {
          focusNextChild();  // Enter moves on as Tab does
          return true;
        }
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_cmdSeta->isVisible() &&
            m_listRow == row) {
          // While m_arrowKey is set, the focus leaving the box for the list runs neither
          // txtValor_LostFocus nor txtValor_GotFocus. The list is therefore not hidden or
          // refilled, and the row is not committed.
          m_arrowKey = true;
          cmdSeta_Click();
          m_arrowKey = false;
          return true;
        }
        break;
      default:
        break;
    }
    return QDialog::eventFilter(watched, event);
  }
  if (watched == m_ckEnterTab || watched == m_ckBackColor || watched == m_txtCor) {
    if (isEnter(event)) {
      focusNextChild();
      return true;
    }
    // The colour box is yellow while it has the focus and white after it loses it.
    if (watched == m_txtCor && event->type() == QEvent::FocusIn) setBase(m_txtCor, QColor(255, 255, 0));
    if (watched == m_txtCor && event->type() == QEvent::FocusOut) setBase(m_txtCor, Qt::white);
  } else if (watched == m_lstColeta && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter or Escape closes the list and returns the focus to its row. Escape is consumed so that
    // it does not reach the dialog and cancel it.
    if (isEnter(event) || key == Qt::Key_Escape) {
      closeList();
      return true;
    }
  } else if (watched == m_lstColeta->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // After the list has taken the click.
    QMetaObject::invokeMethod(
        this, [this] { closeList(); }, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

// m_filling is held while the list is cleared and refilled, so the row changes this causes select
// nothing. Each item stores its value as a qint32 under Qt::UserRole, which lstColeta_Click reads
// back.
void frmProps::EncheLista(const CVBCTProperty& row) {
  try {
    m_filling = true;
    m_lstColeta->clear();
    for (const CPropValue& value : row.Values) {
      auto* item = new QListWidgetItem(value.ValueName, m_lstColeta);
      item->setData(Qt::UserRole, QVariant::fromValue(value.Value.value<qint32>()));
    }
    m_filling = false;
  } catch (const std::exception& failure) {
    m_filling = false;
    report(failure, "EncheLista", __LINE__);
  }
}

// Each row that takes the focus hides the list and the arrow and disarms them. For a list row it
// then fills the list, places it under the box and shows the arrow. m_listRow is set last, so a
// failure leaves no row armed.
void frmProps::txtValor_GotFocus(int row) {
  if (m_arrowKey) return;
  try {
    m_editingRow = row;
    m_lstColeta->hide();
    m_cmdSeta->hide();
    m_listRow = -1;
    if (!isListRow(row)) return;
    const CVBCTProperty& property = m_properties.Item(row + 1);
    EncheLista(property);
    QLineEdit* box = m_txtValor[size_t(row)];
    const QRect frame = box->geometry();
    const int items = std::min(m_lstColeta->count(), kVisibleListItems);
    const int itemHeight =
        m_lstColeta->sizeHintForRow(0) > 0 ? m_lstColeta->sizeHintForRow(0) : frame.height();
    // The height is the visible items times one item's height, plus the frame on both sides. For
    // example, 10 values, 16-pixel items and a 1-pixel frame give 6 × 16 + 2 = 98.
    m_lstColeta->setGeometry(frame.left(), frame.bottom() + 1, frame.width(),
                             items * itemHeight + 2 * m_lstColeta->frameWidth());
    m_filling = true;
    // The item whose text equals the box's text exactly becomes current. This happens under
    // m_filling so the selection is not written back; with no match, no item is current.
    const QList<QListWidgetItem*> same =
        m_lstColeta->findItems(box->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_lstColeta->setCurrentItem(same.isEmpty() ? nullptr : same.front());
    m_filling = false;
    // The arrow is a square button, two pixels smaller than the box's height, drawn inside the
    // box's right end.
    m_cmdSeta->setGeometry(frame.right() - frame.height() + 2, frame.top() + 1, frame.height() - 2,
                           frame.height() - 2);
    m_cmdSeta->setProperty("row", row);
    m_cmdSeta->show();
    m_cmdSeta->raise();
    m_listRow = row;
  } catch (const std::exception& failure) {
    m_filling = false;
    report(failure, "txtValor_GotFocus", __LINE__);
  }
}

// Leaving the row being edited commits a free-text row; list rows take their value in
// lstColeta_Click instead. A refused value puts the focus back and selects the text, queued
// because a focus change is still under way. The list and the arrow stay shown only when the focus
// went to one of them.
void frmProps::txtValor_LostFocus(int row) {
  if (m_arrowKey) return;
  if (m_editingRow == row) {
    m_editingRow = -1;
    if (!isListRow(row) && !commitRow(row)) {
      QLineEdit* box = m_txtValor[size_t(row)];
      QMetaObject::invokeMethod(
          this,
          [box] {
            box->setFocus();
            box->selectAll();
          },
          Qt::QueuedConnection);
    }
  }
  QWidget* next = QApplication::focusWidget();
  if (next != m_lstColeta && next != m_cmdSeta) {
    m_lstColeta->hide();
    m_cmdSeta->hide();
    m_listRow = -1;
  }
}

// Trimmed text is converted to the type of the property's current value on the control; empty text
// takes the row's default, or an empty value when it has none. The row is then written to the
// control at once. A refused conversion or write restores the row's previous value and text,
// reports the failure and returns false.
bool frmProps::commitRow(int row) {
  CVBCTProperty& property = m_properties.Item(row + 1);
  QLineEdit* box = m_txtValor[size_t(row)];
  const QString text = box->text().trimmed();
  box->setText(text);
  const CPropValue before = property.SelectedValue;
  const auto refuse = [&](const std::exception& failure) {
    property.SelectedValue = before;
    box->setText(property.shownText());
    report(failure, "txtValor_LostFocus", __LINE__);
    return false;
  };
  try {
    if (!text.isEmpty()) {
      const QVariant current = m_control->Properties()->Item(property.PropertyName)->Value();
      property.SelectedValue = {text, syntax::ToValueType(text, current)};
    } else {
      property.SelectedValue = property.DefaultValue.value_or(CPropValue{});
    }
  } catch (const std::exception& failure) {
    return refuse(inDialogLanguage(failure, property.PropertyName, text));
  }
  try {
    if (!isIdentity(property)) {
      writeRow(property);
    } else {
      try {
        writeIdentity();
      } catch (const ide::Error& error) {
        // A name in use waits for OK: the other of the two boxes may be about to make the control an
        // element of that control array.
        if (error.number() != ide::err::NameConflict) throw;
      }
    }
    return true;
  } catch (const std::exception& failure) {
    return refuse(failure);
  }
}

// Failures come back in the dialog's language, naming the property and the row's shown text.
void frmProps::writeRow(const CVBCTProperty& row) {
  // A row whose property could not be read holds nothing to write.
  const QVariant value = valueToWrite(row);
  if (!value.isValid()) return;
  try {
    writeProperty(row.PropertyName, value);
  } catch (const std::exception& failure) {
    throw inDialogLanguage(failure, row.PropertyName, row.shownText());
  }
}

// Name and Index are written as one change. When either is not among the rows, each identity row
// present is written alone. Otherwise the old values are read first so a failure can put both
// back, and failing names the property being written, for the message.
void frmProps::writeIdentity() {
  const QString name = QStringLiteral("Name");
  const QString index = QStringLiteral("Index");
  if (!m_properties.contains(name) || !m_properties.contains(index)) {
    for (const auto& row : m_properties)
      if (isIdentity(*row)) writeRow(*row);
    return;
  }
  const QVariant newName = valueToWrite(m_properties.Item(name));
  const QVariant newIndex = valueToWrite(m_properties.Item(index));
  const auto properties = m_control->Properties();
  const QVariant oldName = properties->Item(name)->Value();
  const QVariant oldIndex = properties->Item(index)->Value();
  QString failing = index;
  try {
    // Index first: the control becomes an element of an array under its old name, then takes the
    // array's name, which Name first would find in use. Name first when the new index is one the old
    // name's array has already.
    bool indexWritten = true;
    try {
      // A name conflict here means the index is taken under the old name, so Name is written first
      // and Index after it.
      writeProperty(index, newIndex);
    } catch (const ide::Error& error) {
      if (error.number() != ide::err::NameConflict) throw;
      indexWritten = false;
    }
    failing = name;
    writeProperty(name, newName);
    failing = index;
    if (!indexWritten) writeProperty(index, newIndex);
  } catch (const std::exception& failure) {
    // Half written is neither what the control was nor what was asked: back to what it was.
    for (const auto& [property, value] : {std::pair(index, oldIndex), std::pair(name, oldName)}) {
      // Index is restored before Name. A failure to restore is only logged, so the original
      // failure is the one reported.
      try {
        writeProperty(property, value);
      } catch (const std::exception& restoring) {
        common::logFailure(restoring, kModule, QStringLiteral("writeIdentity"), __LINE__);
      }
    }
    const auto* error = dynamic_cast<const ide::Error*>(&failure);
    if (error && error->number() == ide::err::NameConflict) {
      // A name conflict names the requested control: name Text1 with index 2 reads Text1(2), and a
      // negative index leaves the name alone.
      const int element = newIndex.toInt();
      throw inDialogLanguage(
          failure, name,
          syntax::valueText(newName) + (element >= 0 ? QStringLiteral("(%1)").arg(element) : QString()));
    }
    throw inDialogLanguage(failure, failing, m_properties.Item(failing).shownText());
  }
}

// Any failure to look up the property or to set it reaches the caller.
void frmProps::writeProperty(const QString& name, const QVariant& value) {
  const auto property = m_control->Properties()->Item(name);
  // A value the control holds already is not written again: the form would record a default it leaves out.
  try {
    if (const QVariant current = property->Value(); current.isValid() && syntax::sameValue(current, value))
      return;
  } catch (const std::exception& failure) {
    // A value that cannot be read is written all the same.
    common::logFailure(failure, kModule, QStringLiteral("writeProperty"), __LINE__);
  }
  property->setValue(value);
}

// Does nothing unless txtValor_GotFocus has armed a list row.
void frmProps::cmdSeta_Click() {
  if (m_listRow < 0) return;
  m_lstColeta->show();
  m_lstColeta->raise();
  m_lstColeta->setFocus();
}

void frmProps::lstColeta_Click(int item) {
  // Changes made while filling, changes with no armed row, and changes to no item (-1, as when the
  // list is cleared) are all ignored.
  if (m_filling || m_listRow < 0 || item < 0) return;
  try {
    CVBCTProperty& property = m_properties.Item(m_listRow + 1);
    const QListWidgetItem* entry = m_lstColeta->item(item);
    // Only the row's box and selected value change here; the control gets the value when OK writes
    // every row.
    m_txtValor[size_t(m_listRow)]->setText(entry->text());
    property.SelectedValue = {entry->text(), QVariant::fromValue(entry->data(Qt::UserRole).value<qint32>())};
  } catch (const std::exception& failure) {
    report(failure, "lstColeta_Click", __LINE__);
  }
}

// Returning the focus to the row runs txtValor_GotFocus, which rebuilds the list and the arrow for
// that row.
void frmProps::closeList() {
  m_lstColeta->hide();
  if (m_listRow >= 0) m_txtValor[size_t(m_listRow)]->setFocus();
}

// ---------------------------------------------------------------------------------------------------
// Colour, OK and Cancel

void frmProps::cmdCor_Click() {
  // Cancelling the colour dialog changes nothing.
  if (const std::optional<QColor> chosen = m_chooseColour(this, colourOf(m_txtCor->text()))) {
    m_txtCor->setText(colourLiteral(*chosen));
    // The focus goes back to the colour box, which turns it yellow again.
    m_txtCor->setFocus();
  }
}

// The steps run in order, and any refusal stops OK with the dialog still open. Pending free-text
// rows are committed, the colour is checked, Name and Index are written together, then every other
// row, and only then does the dialog accept. writeProperty skips any value the control already
// holds.
void frmProps::cmdOk_Click() {
  try {
    // The box still being edited is left first, and so is any other free-text box whose text is not its
    // row's value (text put there without the box having had the focus): nothing typed is lost.
    m_editingRow = -1;
    // m_editingRow was cleared so that moving the focus to OK does not commit the edited box a
    // second time. A row whose trimmed text already equals its shown value is skipped, and the
    // first refused row takes the focus back.
    for (int row = 0; row < std::min(m_properties.Count(), int(kRows)); ++row) {
      if (isListRow(row)) continue;
      if (m_txtValor[size_t(row)]->text().trimmed() == m_properties.Item(row + 1).shownText()) continue;
      if (!commitRow(row)) {
        m_txtValor[size_t(row)]->setFocus();
        return;
      }
    }
    m_cmdOK->setFocus();
    const QString colour = m_txtCor->text().trimmed();
    if (!syntax::isColourText(colour)) {
      m_ui.MsgBox(QString::fromUtf16(kPropsColourNotNumeric), ide::mb::OKOnly, common::title());
      m_txtCor->setFocus();
      m_txtCor->selectAll();
      return;
    }
    if (!colour.isEmpty()) m_focusColor = colour;  // an empty box keeps the previous colour
    try {
      // This runs even when commitRow passed over a name conflict, so a conflict that still stands
      // is reported now.
      writeIdentity();
    } catch (const std::exception& failure) {
      report(failure, "cmdOk_Click", __LINE__);
      m_txtValor[0]->setFocus();  // the Name row
      return;
    }
    // A failure here reaches the outer handler, which reports it and leaves the dialog open with
    // earlier writes kept.
    for (const auto& row : m_properties)
      if (!isIdentity(*row)) writeRow(*row);
    accept();
  } catch (const std::exception& failure) {
    report(failure, "cmdOk_Click", __LINE__);
  }
}

// Cancel, Escape and the close box all arrive here with a result other than Accepted and mark the
// dialog cancelled; accept from OK does not.
void frmProps::done(int result) {
  if (result != QDialog::Accepted) m_cancelled = true;
  QDialog::done(result);
}

}  // namespace designer
