// SPDX-License-Identifier: MIT
// The names a module declares and where each is known: its members and module-level declarations, and
// in each procedure its parameters, locals and labels. Letter-case correction and the language server's
// definitions and renames read names here.
#pragma once

#include "ide/types.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace syntax {

/// One declared name.
struct DeclaredName {
  enum class Kind {
    Procedure,  // Sub, Function, Property (each accessor a name of its own)
    Parameter,
    Local,  // Dim, Static or Const in a procedure
    Label,
    Variable,  // module level
    Const,
    Event,
    Declare,
    Type,
    TypeMember,
    Enum,
    EnumMember,
  };
  QString name;  // as spelled where it is declared
  Kind kind = Kind::Variable;
  int line = 0;          // 0-based, of the lines read
  qsizetype column = 0;  // where the name stands on that line
  int procedure = -1;    // its procedure (an index into ModuleScopes::procedures), or -1 at module level
  bool visibleToProject = false;  // Public or Global (or a procedure, Enum or Type without Private)
  ide::ProcKind procKind = ide::ProcKind::Proc;  // for a Procedure
  int block = -1;    // a Type's or Enum's member: the index of the Type or Enum among the names
  QString typeName;  // a variable's, local's or parameter's type as written after As ("TPonto"), if any
};

struct ModuleScopes {
  struct Procedure {
    QString name;
    ide::ProcKind kind = ide::ProcKind::Proc;
    int first = 0;  // its header's first line
    int last = 0;   // its End line (or, without one, the line above the next header or the last line)
  };
  std::vector<Procedure> procedures;
  std::vector<DeclaredName> names;

  /// The procedure that holds `line`, or -1 for the declarations and the lines between procedures.
  int procedureAt(int line) const;
};

/// Reads the declarations of a module's code lines (without the file's header or hidden attributes).
ModuleScopes readScopes(const std::vector<QStringView>& lines);

}  // namespace syntax
