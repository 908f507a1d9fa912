// SPDX-License-Identifier: MIT
#include "find/dialogs/frmfind.h"

#include "common/errors.h"
#include "common/strings.h"
#include "find/navigate.h"
#include "find/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace find {

// Held by the window and, through a copy, by a running cmdFind_Click, so it outlives a window
// destroyed during a search; the search reads the flags after each yield.
struct frmFind::Run {
  explicit Run(ide::EventLoop& loop) : context(QStringLiteral("frmFind"), &loop, nullptr) {
    // The IDE's loop decides how often it runs: every yield is offered to it.
    context.setYieldInterval({});
  }
  walk::WalkContext context;
  /// The window was destroyed: the search must not touch it again.
  bool windowGone = false;
  /// "&Fechar" was pressed during the search: the window was emptied and hidden.
  bool closed = false;
};

// Visibility is read before the flag changes, so a hidden window stays hidden and a shown one
// comes back.
void SetTopMost(QWidget& window, bool topmost) {
  const bool shown = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  // Changing a window's flags hides it.
  if (shown) window.show();
}

// Every widget has this window as parent and goes with it; m_run is made from m_vbe, which member
// order sets first.
frmFind::frmFind(ide::Ref<ide::VBE> vbe, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_vbe(std::move(vbe)),
      m_txtSearch(new QLineEdit(this)),
      m_ckWholeWd(new QCheckBox(common::LoadResString(kWholeWords), this)),
      m_ckMatchCase(new QCheckBox(common::LoadResString(kMatchCase), this)),
      m_ckPattern(new QCheckBox(common::LoadResString(kUsePattern), this)),
      m_cmdCancel(new QPushButton(common::LoadResString(kStopSearch), this)),
      m_cmdFind(new QPushButton(common::LoadResString(kFindButton), this)),
      m_cmdClose(new QPushButton(common::LoadResString(kFindClose), this)),
      m_lblResults(new QLabel(common::LoadResString(kResults), this)),
      m_lvList(new QTreeView(this)),
      m_sbStatus(new QStatusBar(this)),
      m_statusPanel(new QLabel(m_sbStatus)),
      m_results(new FindResults(this)),
      m_run(std::make_shared<Run>(m_vbe->Platform().loop())) {
  setObjectName(QStringLiteral("frmFind"));
  setWindowTitle(common::title() + QStringLiteral(" - ") + common::LoadResString(kFindCaption));
  m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
  m_ckWholeWd->setObjectName(QStringLiteral("ckWholeWd"));
  m_ckMatchCase->setObjectName(QStringLiteral("ckMatchCase"));
  m_ckPattern->setObjectName(QStringLiteral("ckPattern"));
  m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
  m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
  m_lblResults->setObjectName(QStringLiteral("lblResults"));
  m_lvList->setObjectName(QStringLiteral("lvList"));
  m_sbStatus->setObjectName(QStringLiteral("sbStatus"));

  auto* where = new QGroupBox(common::LoadResString(kFindWhereFrame), this);
  auto* options = new QVBoxLayout(where);
  // The three scope captions are consecutive resource ids from kFindScopeFirst, and the buttons
  // are named OpSearch1 to OpSearch3 as OpSearch() numbers them.
  for (int i = 0; i < 3; ++i) {
    m_opSearch[size_t(i)] = new QRadioButton(common::LoadResString(kFindScopeFirst + i), where);
    m_opSearch[size_t(i)]->setObjectName(QStringLiteral("OpSearch%1").arg(i + 1));
    options->addWidget(m_opSearch[size_t(i)]);
  }
  m_opSearch[0]->setChecked(true);
  auto* searchLabel = new QLabel(common::LoadResString(kFindTextLabel), this);
  searchLabel->setBuddy(m_txtSearch);

  auto* left = new QVBoxLayout;
  left->addWidget(searchLabel);
  left->addWidget(m_txtSearch);
  left->addWidget(m_ckWholeWd);
  left->addWidget(m_ckMatchCase);
  left->addWidget(m_ckPattern);
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  // With auto-default off, Enter presses only the default Find button, whichever button has focus.
  for (QPushButton* button : {m_cmdFind, m_cmdCancel, m_cmdClose}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  m_cmdFind->setDefault(true);
  m_cmdCancel->setEnabled(false);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(where);
  top->addLayout(buttons);

  m_lvList->setModel(m_results);
  m_lvList->setRootIsDecorated(false);
  m_lvList->setUniformRowHeights(true);
  m_lvList->setAlternatingRowColors(true);
  m_lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_lvList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lvList->setAllColumnsShowFocus(true);
  m_lvList->header()->setStretchLastSection(true);
  m_lvList->setColumnWidth(0, 100);
  m_lvList->setColumnWidth(1, 120);
  m_lvList->setColumnWidth(2, 140);
  // The filter records where the mouse was pressed, which lvList_DblClick uses to find the row.
  m_lvList->viewport()->installEventFilter(this);
  m_sbStatus->setSizeGripEnabled(false);
  m_sbStatus->addWidget(m_statusPanel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_lblResults);
  layout->addWidget(m_lvList, 1);
  layout->addWidget(m_sbStatus);
  resize(880, 480);
  SetTopMost(*this, true);

  connect(m_cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
  connect(m_cmdCancel, &QPushButton::clicked, this, &frmFind::cmdCancel_Click);
  connect(m_cmdClose, &QPushButton::clicked, this, &frmFind::cmdClose_Click);
  connect(m_ckPattern, &QCheckBox::toggled, this, &frmFind::ckPattern_Click);
  connect(m_lvList, &QTreeView::doubleClicked, this, &frmFind::lvList_DblClick);
}

frmFind::~frmFind() {
  // A search yielding to the loop that destroyed the window ends at its next check, without the window.
  m_run->windowGone = true;
  m_run->context.Cancel();
}

void frmFind::Show(const QString& searchText) {
  // An empty or multi-line text keeps the previous search text.
  if (!searchText.isEmpty() && !searchText.contains(u'\r') && !searchText.contains(u'\n'))
    m_txtSearch->setText(searchText);
  // Restored first, since deactivated() may have minimised the window.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  m_txtSearch->setFocus();
  m_txtSearch->selectAll();
}

QString frmFind::statusText() const {
  return m_statusPanel->text();
}

bool frmFind::cancelled() const {
  return m_run->context.cancelled();
}

SearchScope frmFind::scope() const {
  // The second and third buttons; with neither checked the scope is all projects.
  if (m_opSearch[1]->isChecked()) return SearchScope::ActiveProject;
  if (m_opSearch[2]->isChecked()) return SearchScope::ActiveModule;
  return SearchScope::AllProjects;
}

void frmFind::cmdFind_Click() {
  // A second click that arrives while the search yields returns here.
  if (m_searching) return;
  // Wildcard matching ignores letter case, and Find refuses match case together with it: the greyed box
  // must not turn every wildcard search into a failure.
  const FindOptions options{m_txtSearch->text(), m_ckWholeWd->isChecked(),
                            m_ckMatchCase->isChecked() && !m_ckPattern->isChecked(),
                            m_ckPattern->isChecked()};
  // With no text nothing is reset and the previous rows stay.
  if (options.text.isEmpty()) return;
  // Held here: the window may be destroyed while the search yields.
  const std::shared_ptr<Run> run = m_run;
  const ide::Ref<ide::VBE> vbe = m_vbe;
  // From here each return on windowGone leaves m_searching and the buttons as they are, since the
  // window no longer exists.
  m_searching = true;
  run->closed = false;
  m_results->clear();
  m_cmdCancel->setEnabled(true);
  m_cmdFind->setEnabled(false);
  status(common::LoadResString(kSearching));
  // Paints the status before the search starts; the window may be destroyed meanwhile.
  vbe->Platform().loop().DoEvents();
  if (run->windowGone) return;
  // Clears the cancel left by the previous search, or every new search would stop at once.
  run->context.reset();

  FindWalk walk(run->context, *vbe, *this);
  try {
    walk.Search(scope(), options);
  } catch (const std::exception& failure) {
    // With the window gone, the failure is dropped without a message.
    if (run->windowGone) return;
    const ide::Error error =
        common::recordError(failure, QStringLiteral("frmFind"), QStringLiteral("cmdFind_Click"), 0);
    common::logLastError();
    // The fixed message, and below it what failed (an invalid pattern ...), so that the user can act on it.
    vbe->Platform().ui().MsgBox(common::LoadResString(kSearchFailed) + u'\n' +
                                    QString::number(error.number()) + u' ' + error.description(),
                                ide::mb::Exclamation, common::title());
  }
  if (run->windowGone) return;
  m_cmdCancel->setEnabled(false);
  m_cmdFind->setEnabled(true);
  // Close during the search emptied the status bar; the completion count would fill it again.
  if (!run->closed)
    status(common::LoadResString(kCompleted) + u' ' + QString::number(m_results->rowCount()) + u' ' +
           common::LoadResString(kLinesFound));
  // Cleared last, so double-clicks stay ignored until the buttons are back.
  m_searching = false;
}

void frmFind::cmdCancel_Click() {
  // Only raises the flag: the search stops at its next check and cmdFind_Click restores the
  // buttons.
  m_run->context.Cancel();
}

void frmFind::cmdClose_Click() {
  m_run->context.Cancel();
  // Set only during a search, where cmdFind_Click reads it after the walk returns; cmdFind_Click
  // clears it at the next start.
  if (m_searching) m_run->closed = true;
  QPointer<frmFind> self(this);
  // Pending events run here, so the window may be destroyed before the reset; the QPointer tells.
  m_vbe->Platform().loop().DoEvents();
  if (!self) return;
  m_txtSearch->clear();
  m_results->clear();
  m_lblResults->setText(common::LoadResString(kResults));
  status(QString());
  m_cmdFind->setEnabled(true);
  m_cmdCancel->setEnabled(false);
  // Hidden, not closed: the check boxes and scope are kept for the next Show.
  hide();
}

void frmFind::ckPattern_Click() {
  // Greyed while wildcards are on; cmdFind_Click also ignores the box then.
  m_ckMatchCase->setEnabled(!m_ckPattern->isChecked());
}

void frmFind::lvList_DblClick() {
  // Ignored during a search, while rows are still being added.
  if (m_searching) return;
  // The row under the last press in the viewport, as the event filter recorded it; a press outside
  // any row gives an invalid index.
  const QModelIndex index = m_lvList->indexAt(m_mouse);
  if (!index.isValid()) return;
  const CItemFound* item = m_results->item(m_results->keyOf(index.row()));
  if (!item) return;
  const CItemFound occurrence = *item;  // the list may change while the code window opens
  QPointer<frmFind> self(this);
  try {
    // The callback minimises the find window, if it still exists, when ShowItemFound calls it.
    ShowItemFound(*m_vbe, occurrence, [self] {
      if (self) self->showMinimized();
    });
  } catch (const std::exception& failure) {
    // The error is recorded and shown as a report; the window stays as it was.
    common::recordError(failure, QStringLiteral("frmFind"), QStringLiteral("lvList_DblClick"), 0);
    common::ShowErrorReport(m_vbe->Platform().ui());
  }
}

void frmFind::closeEvent(QCloseEvent* event) {
  // Ignored so that Qt does not close the window; cmdClose_Click hides it instead.
  event->ignore();
  cmdClose_Click();
}

void frmFind::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only the loss of activation by a visible window that is not minimised is acted on.
  if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || isMinimized()) return;
  // Acted on once the activation has settled, from the IDE's loop.
  QPointer<frmFind> self(this);
  // Posted rather than done here, with a QPointer because the window may be gone when the loop
  // runs it.
  m_vbe->Platform().loop().post([self] {
    if (self) self->deactivated();
  });
}

void frmFind::deactivated() {
  // Checked again: by the time the post runs, the window may have been hidden, minimised or
  // activated again.
  if (!isVisible() || isMinimized() || isActiveWindow()) return;
  // A message box about the window's own search takes the activation too: the window stays behind it.
  if (QApplication::activeModalWidget()) return;
  showMinimized();
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
  // Viewport coordinates, which indexAt() takes.
  if (watched == m_lvList->viewport() && event->type() == QEvent::MouseButtonPress)
    m_mouse = static_cast<QMouseEvent*>(event)->position().toPoint();
  // The event is not consumed, so the view still handles the press.
  return QWidget::eventFilter(watched, event);
}

void frmFind::status(const QString& text) {
  m_statusPanel->setText(text);
}

void frmFind::resultsLabel(const QString& text) {
  m_lblResults->setText(text);
}

// Each row joins the model as soon as the walk reports it.
void frmFind::found(FoundRow row) {
  m_results->add(std::move(row));
}

}  // namespace find
