// SPDX-License-Identifier: MIT
#include "textins/dialogs/frmcopybuf.h"

#include "common/errors.h"
#include "common/strings.h"
#include "textins/texts.h"

namespace textins {

// The owner is held by reference and must outlive the window; the Layout values are passed through
// unchanged to TextsWindow.
frmCopyBuf::frmCopyBuf(CCopyBuffers& owner, ide::UserInterface& ui, HelpOpener help, QWidget* parent)
    : TextsWindow(ui, std::move(help),
                  Layout{5000, 5001, 5002, 5090, common::title(), 5, "lstBuffers", "txtBuffer", "Tb"},
                  parent),
      m_owner(owner) {
  setObjectName(QStringLiteral("frmCopyBuf"));
}

void frmCopyBuf::InitWindow() {
  // Edits go into this copy through the TextEntry pointers, and reach the owner only through
  // saveWorkingSet.
  m_working = m_owner.CopyCol();
  std::vector<TextEntry> entries;
  // The pointers address elements of m_working, so the vector must not be resized while the
  // entries are shown.
  for (CBuffer& buffer : m_working)
    entries.push_back(
        {buffer.IdBuffer, buffer.HotKeyPaste.Id, &buffer.Text, &buffer.Enabled, &buffer.Changed});
  fill(std::move(entries));
}

void frmCopyBuf::reportFailure() {
  common::logLastError();
  // The details go to the log only; the user sees the undetermined-error text.
  ui().MsgBox(common::LoadResString(kUndeterminedError), ide::mb::Exclamation, common::title());
}

void showCopyBuffersWindow(CCopyBuffers& buffers, ide::UserInterface& ui, const HelpOpener& help) {
  // Building the window and InitWindow both run inside the factory, so an exception in either
  // shows the load-failure message instead of the window.
  execTextsWindow(ui, kCopyBuffersLoadFailed, [&](QWidget* parent) {
    auto window = std::make_unique<frmCopyBuf>(buffers, ui, help, parent);
    window->InitWindow();
    return window;
  });
}

}  // namespace textins
