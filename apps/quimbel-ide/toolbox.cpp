// SPDX-License-Identifier: MIT
#include "toolbox.h"

#include "icons.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

namespace desktop {
namespace {

// Each button stores its class name under this key; the pointer stores an empty string, which is
// why tool() returns an empty string for it.
constexpr const char* kClassProperty = "toolClass";

}  // namespace

const QStringList& Toolbox::controlClasses() {
  // Built once on first call. The order sets each button's place in the toolbox grid, two buttons
  // to a row after the pointer.
  static const QStringList classes = {QStringLiteral("PictureBox"),    QStringLiteral("Label"),
                                      QStringLiteral("TextBox"),       QStringLiteral("Frame"),
                                      QStringLiteral("CommandButton"), QStringLiteral("CheckBox"),
                                      QStringLiteral("OptionButton"),  QStringLiteral("ComboBox"),
                                      QStringLiteral("ListBox"),       QStringLiteral("HScrollBar"),
                                      QStringLiteral("VScrollBar"),    QStringLiteral("Timer"),
                                      QStringLiteral("DriveListBox"),  QStringLiteral("DirListBox"),
                                      QStringLiteral("FileListBox"),   QStringLiteral("Shape"),
                                      QStringLiteral("Line"),          QStringLiteral("Image"),
                                      QStringLiteral("Data"),          QStringLiteral("OLE")};
  return classes;
}

// A QButtonGroup is exclusive by default, so checking one tool unchecks the one chosen before.
Toolbox::Toolbox(QWidget* parent) : QWidget(parent), m_tools(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("toolbox"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(1);
  const auto addButton = [&](const QString& className, const QString& tip, int index) {
    auto* button = new QToolButton(this);
    // The "tool_" object name is how buttonOf() finds a button again. The empty class of the
    // pointer is named "Pointer" here, but the button's class property stays empty.
    button->setObjectName(QStringLiteral("tool_") +
                          (className.isEmpty() ? QStringLiteral("Pointer") : className));
    button->setIcon(controlIcon(className.isEmpty() ? QStringLiteral("Pointer") : className));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setProperty(kClassProperty, className);
    // Routes every double click on a button through Toolbox::eventFilter.
    button->installEventFilter(this);
    m_tools->addButton(button);
    // Buttons are laid out two to a row: the pointer (index 0) goes to row 0, column 0; PictureBox
    // (1) goes to row 0, column 1; Label (2) goes to row 1, column 0.
    layout->addWidget(button, index / 2, index % 2);
  };
  addButton(QString(), QStringLiteral("Pointer"), 0);
  int index = 1;
  for (const QString& className : controlClasses())
    addButton(className, className, index++);
  // The pointer was added first, so front() is the pointer.
  m_tools->buttons().front()->setChecked(true);
  // With 20 classes the index ends at 21, and the last button (index 20) sits in row 10. The
  // stretch goes on the empty row 11, which keeps the buttons packed at the top.
  layout->setRowStretch(index / 2 + 1, 1);
}

QString Toolbox::tool() const {
  const QAbstractButton* checked = m_tools->checkedButton();
  return checked ? checked->property(kClassProperty).toString() : QString();
}

void Toolbox::resetTool() {
  m_tools->buttons().front()->setChecked(true);
}

bool Toolbox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QString className = watched->property(kClassProperty).toString();
    // The press and release that come before the double click have already chosen this tool. Going
    // back to the pointer undoes that, and returning true keeps the double click from reaching the
    // button.
    resetTool();
    if (!className.isEmpty()) Q_EMIT controlWanted(className);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QToolButton* Toolbox::buttonOf(const QString& className) const {
  // The match ignores case and returns the button of the listed spelling, so "label" finds
  // "tool_Label". "Pointer" is not in the list, so it gives nullptr.
  for (const QString& known : controlClasses())
    if (known.compare(className, Qt::CaseInsensitive) == 0)
      return findChild<QToolButton*>(QStringLiteral("tool_") + known);
  return nullptr;
}

bool Toolbox::click(const QString& className) {
  QToolButton* button = buttonOf(className);
  if (button) button->click();
  return button;
}

bool Toolbox::doubleClick(const QString& className) {
  QToolButton* button = buttonOf(className);
  // The press, release and double click a mouse sends.
  if (button) QTest::mouseDClick(button, Qt::LeftButton);
  return button;
}

}  // namespace desktop
