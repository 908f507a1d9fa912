// SPDX-License-Identifier: MIT
#include "textins/dialogs/textswindow.h"

#include "common/errors.h"
#include "common/strings.h"
#include "textins/hotkey.h"
#include "textins/textinsertion.h"
#include "textins/texts.h"

#include <QAction>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace textins {
namespace {

// `key` names the action, its widget and its icon file (lower-cased); `tip` is the action's text.
struct ButtonSpec {
  const char* key;
  const char16_t* tip;
};

// Array order is tool bar order; separators are added before Delete and before Help.
constexpr ButtonSpec kButtons[] = {
    {"Save", u"Salvar"}, {"Undo", u"Desfazer"},  {"Cut", u"Recortar"}, {"Copy", u"Copiar"},
    {"Paste", u"Colar"}, {"Delete", u"Excluir"}, {"Help", u"Ajuda"},
};

bool clipboardHasText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // The clipboard can be null; an empty text counts as nothing to paste.
  return clipboard && !clipboard->text().isEmpty();
}

}  // namespace

TextsWindow::TextsWindow(ide::UserInterface& ui, HelpOpener help, const Layout& layout, QWidget* parent)
    : QDialog(parent),
      m_ui(ui),
      m_help(std::move(help)),
      m_layout(layout),
      m_list(new QListWidget(this)),
      m_text(new QPlainTextEdit(this)),
      m_toolBar(new QToolBar(this)),
      m_toolBars(new QHBoxLayout) {
  setWindowTitle(common::title() + QStringLiteral(" - ") + common::LoadResString(layout.caption));
  m_list->setObjectName(QLatin1StringView(layout.listName));
  m_text->setObjectName(QLatin1StringView(layout.textName));
  m_toolBar->setObjectName(QLatin1StringView(layout.toolBarName));

  // Each action and its tool bar widget get the key as their object name, so that button() can
  // find them by key.
  for (const ButtonSpec& item : kButtons) {
    const QString key = QLatin1StringView(item.key);
    QAction* action = m_toolBar->addAction(
        QIcon(QStringLiteral(":/quimbel/textins/%1.xpm").arg(key.toLower())), QString::fromUtf16(item.tip));
    action->setObjectName(key);
    m_toolBar->widgetForAction(action)->setObjectName(key);
    if (key == QLatin1StringView("Delete") || key == QLatin1StringView("Help")) {
      m_toolBar->insertSeparator(action);
    }
  }
  // These keys must match kButtons, because button() returns null for an unknown key.
  connect(button(QStringLiteral("Save")), &QAction::triggered, this, &TextsWindow::Save_Click);
  connect(button(QStringLiteral("Undo")), &QAction::triggered, this, &TextsWindow::Undo_Click);
  connect(button(QStringLiteral("Cut")), &QAction::triggered, this, &TextsWindow::Cut_Click);
  connect(button(QStringLiteral("Copy")), &QAction::triggered, this, &TextsWindow::Copy_Click);
  connect(button(QStringLiteral("Paste")), &QAction::triggered, this, &TextsWindow::Paste_Click);
  connect(button(QStringLiteral("Delete")), &QAction::triggered, this, &TextsWindow::Delete_Click);
  // The help context is read from m_layout at click time.
  connect(button(QStringLiteral("Help")), &QAction::triggered, this,
          [this] { openHelp(m_layout.helpContext); });

  auto* listLabel = new QLabel(common::LoadResString(layout.listLabel), this);
  auto* textLabel = new QLabel(common::LoadResString(layout.textLabel), this);
  // Buddies let each label's mnemonic move the focus to its control.
  listLabel->setBuddy(m_list);
  textLabel->setBuddy(m_text);
  QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The family is a preference; the style hint lets another monospace font stand in when it is
  // missing.
  code.setFamily(QStringLiteral("DejaVu Sans Mono"));
  code.setStyleHint(QFont::Monospace);
  m_text->setFont(code);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Undo is the window's own (a swap with the text before the last edit), not the box's history.
  m_text->setUndoRedoEnabled(false);
  // The filter tracks focus for the buttons and routes the editing keys through the window's
  // handlers.
  m_text->installEventFilter(this);
  // The list is sized from a sample hotkey text: one and a half times its width, plus 32 pixels.
  m_list->setFixedWidth(m_list->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Shift+W")) * 3 / 2 + 32);

  m_toolBars->addWidget(m_toolBar);
  // The stretch stays last; addToolBarBeside inserts new bars in front of it.
  m_toolBars->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(listLabel);
  left->addWidget(m_list, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(textLabel);
  right->addWidget(m_text, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addLayout(right, 1);
  auto* main = new QVBoxLayout(this);
  main->addLayout(m_toolBars);
  main->addLayout(body, 1);
  resize(640, 400);

  connect(m_list, &QListWidget::currentRowChanged, this, &TextsWindow::showEntry);
  connect(m_list, &QListWidget::itemChanged, this, &TextsWindow::itemChanged);
  connect(m_text, &QPlainTextEdit::textChanged, this, &TextsWindow::textChanged);
  connect(m_text, &QPlainTextEdit::selectionChanged, this, &TextsWindow::followSelection);
  // Clipboard changes update Paste only while the box has focus, as followFocus does.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    connect(clipboard, &QClipboard::dataChanged, this, [this] {
      if (m_text->hasFocus()) button(QStringLiteral("Paste"))->setEnabled(clipboardHasText());
    });
  }
  // The window starts with every editing button disabled, as if the box were unfocused.
  followFocus(false);
}

QAction* TextsWindow::button(const QString& key) const {
  // A linear search by object name; it returns null when the key is missing.
  for (QAction* action : m_toolBar->actions())
    if (action->objectName() == key) return action;
  return nullptr;
}

QToolBar* TextsWindow::addToolBarBeside(const char* name) {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QLatin1StringView(name));
  // count() - 1 is the stretch's index, so each new bar goes after the existing bars and before
  // the stretch.
  m_toolBars->insertWidget(m_toolBars->count() - 1, bar);
  return bar;
}

void TextsWindow::fill(std::vector<TextEntry> entries) {
  // m_loading makes the slots ignore the signals raised while the list and text are rebuilt.
  m_loading = true;
  m_text->clear();
  m_entries = std::move(entries);
  {
    // The blocker keeps clear, the item additions and setCurrentRow from calling showEntry before
    // the entries are complete.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const TextEntry& entry : m_entries) {
      auto* item = new QListWidgetItem(entry.name, m_list);
      item->setData(Qt::UserRole, entry.id);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(*entry.enabled ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(0);
  }
  m_loading = false;
  // The row is shown explicitly because its signal was blocked; an empty list gives row -1 and an
  // empty text.
  showEntry(m_list->currentRow());
  m_changed = false;
  button(QStringLiteral("Save"))->setEnabled(false);
  button(QStringLiteral("Undo"))->setEnabled(false);
}

void TextsWindow::showEntry(int row) {
  if (m_loading) return;
  // An out-of-range row becomes -1, and textChanged then ignores any typing.
  m_current = row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
  // Loading the text must not count as an edit, so textChanged is muted around setPlainText.
  m_loading = true;
  m_text->setUpdatesEnabled(false);
  m_text->setPlainText(m_current >= 0 ? *m_entries[size_t(m_current)].text : QString());
  m_text->setUpdatesEnabled(true);
  m_loading = false;
  // m_shown is the baseline that later edits and the ANSI check compare with; the undo state
  // belongs to one entry only.
  m_shown = m_text->toPlainText();
  m_undo.reset();
  m_typedTo = -1;
  button(QStringLiteral("Undo"))->setEnabled(false);
}

void TextsWindow::itemChanged(QListWidgetItem* item) {
  const int row = m_list->row(item);
  if (m_loading || row < 0 || row >= static_cast<int>(m_entries.size())) return;
  const TextEntry& entry = m_entries[size_t(row)];
  const bool checked = item->checkState() == Qt::Checked;
  // itemChanged also fires for changes other than the check mark; only a real toggle counts.
  if (*entry.enabled == checked) return;
  *entry.enabled = checked;
  // Toggled twice is unchanged again: nothing is written for it.
  *entry.changed ^= HK_CHANGE_STATE;
  setChanged();
}

void TextsWindow::textChanged() {
  if (m_loading || m_current < 0) return;
  const QString text = m_text->toPlainText();
  // An edit that leaves the text unchanged is not recorded.
  if (text == m_shown) return;
  if (const std::optional<char32_t> character = firstNonAnsi(text)) {
    // Typed or pasted, it would go into code that cannot be saved: the text stays as it was.
    const int caret = std::clamp(m_text->textCursor().position() - int(text.size() - m_shown.size()), 0,
                                 int(m_shown.size()));
    // Restoring the text would otherwise call this slot again.
    m_loading = true;
    m_text->setPlainText(m_shown);
    QTextCursor cursor = m_text->textCursor();
    cursor.setPosition(caret);
    m_text->setTextCursor(cursor);
    m_loading = false;
    m_typedTo = -1;
    m_ui.MsgBox(nonAnsiMessage(*character), ide::mb::Exclamation, common::title());
    return;
  }
  // One character typed next to the previous one continues the same edit.
  const int caret = m_text->textCursor().position();
  // Exactly one character was added just before the caret: with "ab" shown and "c" typed at the
  // end, the text is "abc" and the caret 3; "ab" matches "ab", and the empty tails match.
  const bool typedOne = text.size() == m_shown.size() + 1 && caret > 0 &&
                        QStringView(text).left(caret - 1) == QStringView(m_shown).left(caret - 1) &&
                        QStringView(text).mid(caret) == QStringView(m_shown).mid(caret - 1);
  // A new undo snapshot is taken unless this continues the previous run: typing "x" then "y" keeps
  // the snapshot from before "x", so Undo removes the whole run.
  if (!typedOne || caret - 1 != m_typedTo || !m_undo) m_undo = m_shown;
  m_typedTo = typedOne ? caret : -1;
  m_shown = text;
  const TextEntry& entry = m_entries[size_t(m_current)];
  // The box breaks lines with LF; code and copied text have the IDE's CRLF.
  *entry.text = QString(text).replace(u'\n', QStringLiteral("\r\n"));
  *entry.changed |= HK_CHANGE_TEXT;
  setChanged();
  button(QStringLiteral("Undo"))->setEnabled(true);
}

void TextsWindow::setChanged() {
  m_changed = true;
  button(QStringLiteral("Save"))->setEnabled(true);
}

void TextsWindow::followFocus(bool focused) {
  // A selection counts only while the box has focus.
  const bool selected = focused && m_text->textCursor().hasSelection();
  button(QStringLiteral("Undo"))->setEnabled(focused && m_undo.has_value());
  button(QStringLiteral("Cut"))->setEnabled(selected);
  button(QStringLiteral("Copy"))->setEnabled(selected);
  button(QStringLiteral("Delete"))->setEnabled(selected);
  button(QStringLiteral("Paste"))->setEnabled(focused && clipboardHasText());
  // A hook for subclasses; frmMacros uses it to enable its reserved-words button.
  textBoxFocusChanged(focused);
}

void TextsWindow::followSelection() {
  // setPlainText also changes the selection; that is ignored while the box is unfocused.
  if (!m_text->hasFocus()) return;
  const bool selected = m_text->textCursor().hasSelection();
  for (const char* key : {"Cut", "Copy", "Delete"})
    button(QLatin1StringView(key))->setEnabled(selected);
}

bool TextsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_text) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      followFocus(true);
      break;
    case QEvent::FocusOut:
      // A menu opening over the box (the reserved words) leaves the buttons as they are.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) followFocus(false);
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Only these four modifiers are compared, so other modifier flags, such as the keypad flag,
      // do not stop Ctrl+C from matching.
      const auto modifiers =
          key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
      // Ctrl+Z must use the window's undo, because the box's own undo is disabled; Ctrl+V is left
      // to the box, whose paste textChanged still checks.
      if (modifiers == Qt::ControlModifier) {
        switch (key->key()) {
          case Qt::Key_C:
            Copy_Click();
            return true;
          case Qt::Key_X:
            Cut_Click();
            return true;
          case Qt::Key_Z:
            Undo_Click();
            return true;
          default:
            break;
        }
      }
      // With a selection, Delete and Backspace go through Delete_Click, and Shift with either key
      // cuts.
      if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
          m_text->textCursor().hasSelection()) {
        if (modifiers & Qt::ShiftModifier)
          Cut_Click();
        else
          Delete_Click();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void TextsWindow::insertAtCaret(const QString& text) {
  // The insertion goes through textChanged like typing, so the ANSI check and undo apply to it;
  // the focus returns to the box after the menu.
  m_text->insertPlainText(text);
  m_text->setFocus(Qt::OtherFocusReason);
}

void TextsWindow::openHelp(int context) {
  // Help is reported as not found when there is no opener or the opener returns false.
  if (!m_help || !m_help(context))
    m_ui.MsgBox(common::LoadResString(kHelpNotFound), ide::mb::Exclamation, common::title());
}

bool TextsWindow::save() {
  try {
    // If saving throws, the change flags stay set, so Save can be tried again.
    saveWorkingSet();
  } catch (const std::exception& failure) {
    common::recordError(failure, objectName(), QStringLiteral("Save"), __LINE__);
    reportFailure();
    return false;
  }
  // The copy is in step with the owner now: a later toggle is measured from what was saved.
  for (const TextEntry& entry : m_entries)
    *entry.changed = 0;
  m_changed = false;
  button(QStringLiteral("Save"))->setEnabled(false);
  // m_undo is kept, so followFocus enables Undo again the next time the box gets focus.
  button(QStringLiteral("Undo"))->setEnabled(false);
  return true;
}

void TextsWindow::Save_Click() {
  save();
}

void TextsWindow::Undo_Click() {
  if (!m_undo) return;
  // A copy is taken because setPlainText goes through textChanged, which stores the replaced text
  // as the new m_undo; a second Undo therefore swaps the texts back.
  const QString previous = *m_undo;
  // Resetting this keeps the restored text from being taken as continued typing.
  m_typedTo = -1;
  m_text->setPlainText(previous);
  m_text->moveCursor(QTextCursor::End);
}

void TextsWindow::Cut_Click() {
  if (m_text->textCursor().hasSelection()) m_text->cut();
}

void TextsWindow::Copy_Click() {
  if (m_text->textCursor().hasSelection()) m_text->copy();
}

void TextsWindow::Paste_Click() {
  // Pasted text goes through textChanged, which rejects non-ANSI characters.
  m_text->paste();
}

void TextsWindow::Delete_Click() {
  QTextCursor cursor = m_text->textCursor();
  if (!cursor.hasSelection()) return;
  // The removal goes through textChanged like any other edit.
  cursor.removeSelectedText();
  m_text->setTextCursor(cursor);
}

void TextsWindow::done(int result) {
  // The question is asked only when something changed since the last save; answering No closes the
  // window and leaves the owner as it was.
  if (m_changed) {
    const int answer = m_ui.MsgBox(common::LoadResString(m_layout.saveQuestion),
                                   ide::mb::YesNo | ide::mb::Question, m_layout.questionCaption);
    // A save that fails keeps the window open, so that nothing typed is lost.
    if (answer == ide::mb::Yes && !save()) return;
  }
  // Escape and the close box also get here, through QDialog's reject.
  QDialog::done(result);
}

void execTextsWindow(ide::UserInterface& ui, int loadFailed,
                     const std::function<std::unique_ptr<TextsWindow>(QWidget* parent)>& make) {
  std::unique_ptr<TextsWindow> window;
  try {
    // The parent is null when the IDE's dialog parent is not a widget.
    window = make(qobject_cast<QWidget*>(ui.dialogParent()));
  } catch (const std::exception& failure) {
    common::recordError(failure, QStringLiteral("TextsWindow"), QStringLiteral("Form_Load"), __LINE__);
    common::logLastError();
    ui.MsgBox(common::LoadResString(loadFailed), ide::mb::Exclamation, common::title());
    return;
  }
  // Modal; the unique_ptr destroys the window when this function returns.
  window->exec();
}

}  // namespace textins
