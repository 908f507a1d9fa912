// SPDX-License-Identifier: MIT
#include "transform/lettercase.h"

#include "syntax/line.h"

#include <algorithm>
#include <vector>

namespace transform {
namespace {

// Module line n lands at index n - 1.
std::vector<QString> linesOf(ide::CodeModule& module) {
  std::vector<QString> lines;
  const int count = module.CountOfLines();
  lines.reserve(size_t(count));
  for (int i = 1; i <= count; ++i)
    lines.push_back(module.Lines(i, 1));
  return lines;
}

/// The lines that decide the letter case of lines `first` to `last`: the declarations, every procedure's
/// header and the procedures that hold those lines; the others are left empty. Names are declared nowhere
/// else, and a line typed in a large module is corrected without reading all of it.
std::vector<QString> linesDeciding(ide::CodeModule& module, int first, int last) {
  const int count = module.CountOfLines();
  std::vector<QString> lines(size_t(std::max(count, 0)));
  const auto read = [&](int from, int to) {
    for (int n = std::max(from, 1); n <= std::min(to, count); ++n)
      if (lines[size_t(n - 1)].isNull()) lines[size_t(n - 1)] = module.Lines(n, 1);
  };
  read(1, module.CountOfDeclarationLines());
  read(first, last);
  for (const ide::ProcExtent& procedure : module.Procedures()) {
    const int end = procedure.startLine + procedure.countLines - 1;
    if (end >= first && procedure.startLine <= last)
      read(procedure.startLine, end);
    else
      read(procedure.bodyLine, procedure.headerEnd);
  }
  return lines;
}

syntax::ModuleScopes scopesOf(const std::vector<QString>& lines) {
  const std::vector<QStringView> views(lines.begin(), lines.end());
  return syntax::readScopes(views);
}

}  // namespace

syntax::Spellings ProjectSpellings(ide::VBProject& project, const ide::CodeModule* without) {
  syntax::Spellings spellings;
  const auto components = project.VBComponents();
  for (int i = 1; i <= components->Count(); ++i) {
    const auto component = components->Item(i);
    // Every component's name is declared, including those of components without a code module and
    // of `without`.
    spellings.declare(component->Name());
    if (const auto module = component->CodeModule(); module && module.get() != without)
      syntax::declareVisibleNames(scopesOf(linesOf(*module)), spellings);
  }
  return spellings;
}

int CorrectLetterCase(ide::CodeModule& module, const syntax::Spellings* project, const QStringList& controls,
                      int first, int last) {
  // With the defaults, first 1 and last INT_MAX, every line is read.
  const bool whole = first <= 1 && last >= module.CountOfLines();
  std::vector<QString> lines = whole ? linesOf(module) : linesDeciding(module, first, last);
  const syntax::ModuleScopes scopes = scopesOf(lines);
  syntax::CaseCorrector corrector(scopes, project);
  for (const QString& control : controls)
    corrector.declareInModule(control);
  int changed = 0;
  syntax::Carry carry;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool inComment = carry.inComment;
    // The carry runs over every entry, unread empty ones and lines outside the range included.
    // `inComment` is the state before line i.
    carry = syntax::carryAfter(lines[i], carry);
    // The corrector gets the 0-based index; lines outside first to last are only scanned for the
    // carry.
    if (int(i) + 1 < first || int(i) + 1 > last || !corrector.correct(lines[i], int(i), inComment)) continue;
    module.ReplaceLine(int(i) + 1, lines[i]);
    ++changed;
  }
  return changed;
}

}  // namespace transform
