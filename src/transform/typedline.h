// SPDX-License-Identifier: MIT
// What the IDE does to a line of code once the caret leaves it after it was typed in: the line takes the
// IDE's letter case (CorrectLetterCase's rules, the ones the command-line tool and the language server
// apply), and a new procedure header gets its parentheses ("Sub Gravar" becomes "Sub Gravar()") and, when
// no End line closes it yet, an empty line and its End Sub, End Function or End Property below.
#pragma once

#include "ide/vbide.h"
#include "syntax/casing.h"

#include <QStringList>

namespace transform {

/// Finishes line `line` of `module` as the caret leaves it: `project` is the module's (its modules' names
/// count), `controls` the names of the controls on its form.
void FinishTypedLine(ide::CodeModule& module, ide::VBProject* project, const QStringList& controls, int line);

/// Sets lines `first` to `last` of `module`, which arrived whole (pasted or dropped), in the IDE's letter
/// case at once, as the IDE does with every line of a paste but the one the caret is left on. Nothing
/// else of a typed line's finish applies: a pasted header keeps its text and gets no End line.
void FinishPastedLines(ide::CodeModule& module, ide::VBProject* project, const QStringList& controls,
                       int first, int last);

/// The header line with "()" after the name of the procedure it declares when it has no parameter list;
/// the line as it is otherwise.
QString WithParameterList(const QString& header);

}  // namespace transform
