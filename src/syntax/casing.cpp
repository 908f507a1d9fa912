// SPDX-License-Identifier: MIT
#include "syntax/casing.h"

#include "syntax/keywords.h"
#include "syntax/line.h"

namespace syntax {
namespace {

/// Writes `spelling` over the word at `start` of `line` when only letter case differs.
bool respell(QString& line, qsizetype start, QStringView spelling) {
  const QStringView word = QStringView(line).sliced(start, spelling.size());
  if (word == spelling) return false;
  std::copy(spelling.begin(), spelling.end(), line.begin() + start);
  return true;
}

}  // namespace

void Spellings::declare(QStringView name) {
  const QString key = foldedName(name);
  const auto found = m_byName.constFind(key);
  if (found == m_byName.cend())
    m_byName.insert(key, name.toString());
  else if (!found->isEmpty() && *found != name)
    m_byName[key] = QString();
}

Spellings::Found Spellings::find(QStringView name, QStringView& spelling) const {
  const auto found = m_byName.constFind(foldedName(name));
  if (found == m_byName.cend()) return Found::No;
  if (found->isEmpty()) return Found::Ambiguous;
  spelling = *found;
  return Found::Yes;
}

void declareVisibleNames(const ModuleScopes& scopes, Spellings& project) {
  for (const DeclaredName& name : scopes.names)
    if (name.visibleToProject && name.kind != DeclaredName::Kind::TypeMember) project.declare(name.name);
}

CaseCorrector::CaseCorrector(const ModuleScopes& scopes, const Spellings* project)
    : m_scopes(scopes), m_project(project), m_procedures(scopes.procedures.size()) {
  for (const DeclaredName& name : scopes.names)
    (name.procedure >= 0 ? m_procedures[size_t(name.procedure)] : m_module).declare(name.name);
}

bool CaseCorrector::correct(QString& line, int index, bool inComment) const {
  const int procedure = m_scopes.procedureAt(index);
  bool changed = false;
  // The tokens are read from a copy: respelling never moves a word, but it writes into the line.
  const QString text = line;
  Tokenizer tokens(text, inComment);
  Token token;
  while (tokens.next(token)) {
    const QStringView word = QStringView(text).sliced(token.start, token.length);
    if (token.type == Token::Type::Comment) {
      // The comment statement Rem is a keyword; what follows it is the comment's own.
      if (!inComment && word.size() >= 3 && isKeyword(word.first(3), u"Rem"))
        changed |= respell(line, token.start, u"Rem");
      break;
    }
    if (token.type == Token::Type::Directive) {
      if (const QStringView spelling = keywordSpelling(word.sliced(1)); !spelling.isEmpty())
        changed |= respell(line, token.start + 1, spelling);
      continue;
    }
    if (token.type != Token::Type::Word) continue;
    // A member after a dot is declared by its object's class, unknown here; one named like a keyword
    // (.Print, .Open, .Text) takes the keyword's spelling, as the IDE gives it.
    QStringView spelling = isReservedWord(word) || token.afterDot ? keywordSpelling(word) : QStringView();
    if (token.afterDot) {
      if (!spelling.isEmpty()) changed |= respell(line, token.start, spelling);
      continue;
    }
    if (spelling.isEmpty()) {
      Spellings::Found found = Spellings::Found::No;
      for (const Spellings* scope :
           {procedure >= 0 ? &m_procedures[size_t(procedure)] : nullptr, &m_module, m_project}) {
        if (scope && (found = scope->find(word, spelling)) != Spellings::Found::No) break;
      }
      if (found == Spellings::Found::Ambiguous) continue;
      if (found == Spellings::Found::No) spelling = keywordSpelling(word);
    }
    if (!spelling.isEmpty() && spelling.size() == word.size())
      changed |= respell(line, token.start, spelling);
  }
  return changed;
}

}  // namespace syntax
