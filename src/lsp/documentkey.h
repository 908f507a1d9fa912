// SPDX-License-Identifier: MIT
// Which open document a URI names. Clients spell one file in several ways: VS Code on Windows sends
// file:///c%3A/Projeto/Module1.bas, others file:///C:/Projeto/Module1.bas, and Windows file names ignore
// letter case, so MODULE1.BAS is the same file. The server keeps its documents under this key.
#pragma once

#include <QString>

namespace lsp {

/// The key of the document that `uri` names: for a local file its clean path (folded to one letter case
/// where file names ignore it), so that every spelling of the file gives one key; any other URI as it is.
QString documentKey(const QString& uri);

}  // namespace lsp
