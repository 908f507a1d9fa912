// SPDX-License-Identifier: MIT
// Diagnostics that protect the code, as the command-line tool would report it: in a module, lines longer
// than the IDE takes (counted as the tool counts them), blocks that do not balance, a UTF-8 module; in a
// project or group file, entries naming missing files and a group that lists itself.
#pragma once

#include "lsp/workspace.h"

#include <QString>

#include <variant>
#include <vector>

namespace lsp {

enum class Severity : int { Error = 1, Warning = 2 };

struct Diagnostic {
  Range range;
  Severity severity = Severity::Error;
  QString message;
};

/// What the command-line tool warns of a module that is UTF-8.
QString utf8Warning();

/// The diagnostics of an open module, read as `reading`.
std::vector<Diagnostic> moduleDiagnostics(const Document& document, const Reading& reading);

/// The diagnostics of the project or group file at `path`, read as `listing`.
std::vector<Diagnostic> listingDiagnostics(const QString& path,
                                           const std::variant<ProjectListing, Failure>& listing);

}  // namespace lsp
