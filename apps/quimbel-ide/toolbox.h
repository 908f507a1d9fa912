// SPDX-License-Identifier: MIT
// The toolbox: the pointer and one button per intrinsic control. As in the IDE, a click chooses a tool,
// which then draws its control on a form designer; a double click adds the control at the centre of the
// active form (or of the container selected there) and goes back to the pointer.
#pragma once

#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace desktop {

class Toolbox final : public QWidget {
  Q_OBJECT

 public:
  explicit Toolbox(QWidget* parent = nullptr);

  /// The classes offered, in the IDE's order ("PictureBox", "Label" ...).
  static const QStringList& controlClasses();
  /// The class of the chosen tool; empty for the pointer.
  QString tool() const;
  /// Chooses the pointer again (after a control was drawn).
  void resetTool();
  /// Clicks the button of a class, choosing its tool; false when there is none.
  bool click(const QString& className);
  /// Double-clicks the button of a class, as a mouse does; false when there is none.
  bool doubleClick(const QString& className);

 Q_SIGNALS:
  /// A double click wants a control of the class at the centre of the active form.
  void controlWanted(const QString& className);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* buttonOf(const QString& className) const;
  QButtonGroup* m_tools;
};

}  // namespace desktop
