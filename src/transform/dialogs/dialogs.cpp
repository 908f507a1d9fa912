// SPDX-License-Identifier: MIT
#include "transform/dialogs/dialogs.h"

#include "common/errors.h"
#include "common/strings.h"
#include "transform/dialogs/frmindenter.h"
#include "transform/dialogs/frmlinnumbers.h"
#include "transform/texts.h"

#include <optional>

namespace transform {

namespace {

// Without a parent of its own a dialog is shown over the IDE's window (none when the IDE runs headless).
QWidget* ownerOf(ide::VBE& vbe, QWidget* parent) {
  // qobject_cast yields null when the IDE's dialog parent is not a QWidget, so the dialog then
  // opens without an owner.
  return parent ? parent : qobject_cast<QWidget*>(vbe.Platform().ui().dialogParent());
}

}  // namespace

void showLineNumberingDialog(const ide::Ref<ide::VBE>& vbe, common::SettingsStore& settings,
                             const common::Options& options, QWidget* parent) {
  // Nothing here catches a throw from the constructor or from exec(); it reaches the caller.
  frmLinNumbers dialog(vbe, settings, options, ownerOf(*vbe, parent));
  dialog.exec();
}

void showIndentationDialog(const ide::Ref<ide::VBE>& vbe, common::SettingsStore& settings,
                           const common::Options& options, QWidget* parent) {
  // The optional lets the construction sit inside the try while exec() stays outside it, so a
  // failure during the dialog's own runs is not reported as a load failure.
  std::optional<frmIndenter> dialog;
  try {
    dialog.emplace(vbe, settings, options, ownerOf(*vbe, parent));
  } catch (const std::exception& failure) {
    common::logFailure(failure, QStringLiteral("frmIndenter"), QStringLiteral("Form_Load"), __LINE__);
    vbe->Platform().ui().MsgBox(common::LoadResString(kIndenterLoadFailed), ide::mb::Exclamation,
                                common::title());
    // After a failed load the user sees the message and no dialog opens.
    return;
  }
  dialog->exec();
}

}  // namespace transform
