// SPDX-License-Identifier: MIT
// The letter case the IDE gives code, set over a whole module through the code module: keywords and the
// language's library names in their spelling, declared names as declared (see syntax/casing.h).
#pragma once

#include "ide/vbide.h"
#include "syntax/casing.h"

#include <QStringList>

#include <limits>

namespace transform {

/// The names the modules of `project` make visible to each other: their names, and their Public and
/// Global declarations. The code of `without` is not read: a module corrected on its own finds its
/// declarations in its own scope first, so that reading it again would change nothing.
syntax::Spellings ProjectSpellings(ide::VBProject& project, const ide::CodeModule* without = nullptr);

/// Sets the letter case of the lines `first` to `last` of `module` (every line by default), replacing the
/// lines that change; `controls` are the names of its form's controls. Returns how many lines changed.
int CorrectLetterCase(ide::CodeModule& module, const syntax::Spellings* project,
                      const QStringList& controls = {}, int first = 1,
                      int last = std::numeric_limits<int>::max());

}  // namespace transform
