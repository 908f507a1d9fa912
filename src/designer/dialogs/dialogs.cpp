// SPDX-License-Identifier: MIT
#include "designer/dialogs/dialogs.h"

#include "common/errors.h"
#include "designer/dialogs/frmoptions.h"
#include "designer/dialogs/frmprops.h"

#include <optional>

namespace designer {

// The dialog's constructor already fills its boxes from the settings. exec blocks until OK or
// Cancel, and only OK writes the settings and the options.
void showOptionsDialog(common::SettingsStore& settings, common::Options& options, ide::UserInterface& ui,
                       QWidget* parent) {
  frmOptions dialog(settings, options, ui, parent);
  dialog.exec();
}

PropsChoice showPropsDialog(const ide::Ref<ide::VBControl>& control, const common::Options& options,
                            ide::UserInterface& ui, QWidget* parent) {
  // The dialog is held in an optional so that a failure while building it can be recorded and
  // reported here. The caller then gets a value-initialised PropsChoice and no dialog is shown.
  std::optional<frmProps> dialog;
  try {
    dialog.emplace(control, options, ui, parent);
  } catch (const std::exception& failure) {
    common::recordError(failure, QStringLiteral("frmProps"), QStringLiteral("Form_Load"), __LINE__);
    common::ShowErrorReport(ui);
    return {};
  }
  dialog->exec();
  // These are read after exec returns. Cancelled is set by done for any close other than OK, and
  // the other three are copied through the dialog's accessors.
  PropsChoice choice;
  choice.Cancelled = dialog->Cancelled();
  choice.EnterAsTab = dialog->EnterAsTab();
  choice.BackColorOnFocus = dialog->BackColorOnFocus();
  choice.FocusColor = dialog->FocusColor();
  return choice;
}

}  // namespace designer
