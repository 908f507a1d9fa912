// SPDX-License-Identifier: MIT
#include "transform/lettercase.h"

#include "syntax/line.h"

#include <vector>

namespace transform {
namespace {

std::vector<QString> linesOf(ide::CodeModule& module) {
  std::vector<QString> lines;
  const int count = module.CountOfLines();
  lines.reserve(size_t(count));
  for (int i = 1; i <= count; ++i)
    lines.push_back(module.Lines(i, 1));
  return lines;
}

syntax::ModuleScopes scopesOf(const std::vector<QString>& lines) {
  const std::vector<QStringView> views(lines.begin(), lines.end());
  return syntax::readScopes(views);
}

}  // namespace

syntax::Spellings ProjectSpellings(ide::VBProject& project) {
  syntax::Spellings spellings;
  const auto components = project.VBComponents();
  for (int i = 1; i <= components->Count(); ++i) {
    const auto component = components->Item(i);
    spellings.declare(component->Name());
    if (const auto module = component->CodeModule())
      syntax::declareVisibleNames(scopesOf(linesOf(*module)), spellings);
  }
  return spellings;
}

int CorrectLetterCase(ide::CodeModule& module, const syntax::Spellings* project, const QStringList& controls,
                      int first, int last) {
  std::vector<QString> lines = linesOf(module);
  const syntax::ModuleScopes scopes = scopesOf(lines);
  syntax::CaseCorrector corrector(scopes, project);
  for (const QString& control : controls)
    corrector.declareInModule(control);
  int changed = 0;
  syntax::Carry carry;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool inComment = carry.inComment;
    carry = syntax::carryAfter(lines[i], carry);
    if (int(i) + 1 < first || int(i) + 1 > last || !corrector.correct(lines[i], int(i), inComment)) continue;
    module.ReplaceLine(int(i) + 1, lines[i]);
    ++changed;
  }
  return changed;
}

}  // namespace transform
