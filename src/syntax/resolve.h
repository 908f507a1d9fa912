// SPDX-License-Identifier: MIT
// Which declaration a name means, over the modules of a project group: a procedure's parameters, locals and
// labels hide the module's names, which hide the names the project's other modules make visible; a name
// after "Me.", after a module's or form's name, after an Enum's name or after a variable of a Type is looked
// for there. Going to a definition, highlighting and renaming all ask here.
#pragma once

#include "syntax/scopes.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace syntax {

/// A module as the resolver reads it: its file's lines as an editor holds them.
struct ModuleText {
  /// Standard modules make their Public names visible to the project; classes, forms and the other
  /// designers only their Enums and Types (their members belong to their objects).
  enum class Kind { Standard, Class, Form };
  QString name;     // the module's name (its VB_Name)
  QString project;  // the name of its project
  Kind kind = Kind::Standard;
  std::vector<QStringView> lines;
  int firstCodeLine = 0;  // the code starts after the file's header and form description
  /// The controls on its form, with where each name stands on its Begin line.
  struct Control {
    QString name;
    int line = 0;
    qsizetype column = 0;
  };
  std::vector<Control> controls;
};

/// A name at its place: a module, a line of its file, the name's columns.
struct NamePlace {
  int module = -1;
  int line = 0;
  qsizetype column = 0;
  qsizetype length = 0;
  friend bool operator==(const NamePlace&, const NamePlace&) = default;
};

/// One thing a name can mean: a declared name, a control, or a module itself.
struct Meaning {
  enum class Kind { Declared, Control, Module };
  Kind kind = Kind::Declared;
  int module = -1;
  int index = -1;  // into the module's scopes' names, or its controls
  friend bool operator==(const Meaning&, const Meaning&) = default;
};

class NameResolver {
 public:
  explicit NameResolver(std::vector<ModuleText> modules);

  int moduleCount() const { return int(m_modules.size()); }
  const ModuleText& module(int i) const { return m_modules[size_t(i)]; }
  const ModuleScopes& scopes(int i) const { return m_scopes[size_t(i)]; }

  /// The name at (module, line, column) of a file, where one stands there outside strings and comments.
  std::optional<NamePlace> nameAt(int module, int line, qsizetype column) const;
  /// What the name at that place means: none for a keyword or what is not declared in the group (a
  /// member of an object of an unknown class); each accessor of a property, where it names a property.
  std::vector<Meaning> meaningsAt(int module, int line, qsizetype column) const;

  /// Where a meaning is declared, and the name it declares.
  NamePlace placeOf(const Meaning& meaning) const;
  QString nameOf(const Meaning& meaning) const;
  /// The declaration's statement, its continued lines joined with line ends, and the comment lines written
  /// directly above it.
  struct Declaration {
    QStringList statement;
    QStringList comment;
  };
  Declaration declarationOf(const Meaning& meaning) const;

  /// Every place that names one of `meanings`, declarations included, in module and line order: the whole
  /// name, and for a control also its part of the event procedures' names (Command1 of Command1_Click).
  std::vector<NamePlace> uses(const std::vector<Meaning>& meanings) const;

 private:
  std::vector<Meaning> resolve(int module, int line, QStringView text, qsizetype start, qsizetype length,
                               bool afterDot) const;
  std::vector<Meaning> unqualified(int module, int line, QStringView name) const;
  std::vector<Meaning> inModule(int module, QStringView name, bool visibleOnly) const;
  std::vector<Meaning> visibleFrom(int module, QStringView name, bool sameProject) const;

  std::vector<ModuleText> m_modules;
  std::vector<ModuleScopes> m_scopes;
};

}  // namespace syntax
