// SPDX-License-Identifier: MIT
// Letter case as the IDE writes it when the caret leaves a line: keywords and the names of the language's
// own library in their own spelling, declared names as they are declared. Code edited outside the IDE
// keeps "end if" and "dim x as long"; the next time the IDE loads it, it would change every such line.
// Only letter case changes, never inside string literals or comments; a word after a dot (a member of
// some object, whose declaration is not here) only where it is a keyword or a name of the library.
#pragma once

#include "syntax/scopes.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace syntax {

/// The spellings names are declared with in one scope. A name declared twice in two spellings keeps the
/// spelling each of its uses has: which one the IDE would take is not known.
class Spellings {
 public:
  void declare(QStringView name);
  enum class Found { No, Ambiguous, Yes };
  /// Whether the scope declares `name`, and if so how it spells it.
  Found find(QStringView name, QStringView& spelling) const;

 private:
  QHash<QString, QString> m_byName;  // folded name -> spelling; empty when spelled two ways
};

/// The names of a module that the other modules of its project see (Public and Global declarations,
/// procedures and Enums and their members that are not Private), declared into `project`.
void declareVisibleNames(const ModuleScopes& scopes, Spellings& project);

/// Sets the letter case of a module's lines.
class CaseCorrector {
 public:
  /// `scopes` read from the module's lines; `project`, when given, the names the project's modules make
  /// visible (it must outlive the corrector).
  explicit CaseCorrector(const ModuleScopes& scopes, const Spellings* project = nullptr);

  /// A name the module knows besides its declarations: a control on its form.
  void declareInModule(QStringView name) { m_module.declare(name); }

  /// Sets the letter case of line `index` of the module: reserved words in the IDE's spelling; a name as
  /// its procedure, its module or the project declares it (the first that declares it decides); another
  /// keyword or library name as the language spells it. `inComment`: the line goes on a comment from the
  /// line above. True when the line changed.
  bool correct(QString& line, int index, bool inComment = false) const;

 private:
  const ModuleScopes& m_scopes;
  const Spellings* m_project;
  Spellings m_module;
  std::vector<Spellings> m_procedures;
};

}  // namespace syntax
