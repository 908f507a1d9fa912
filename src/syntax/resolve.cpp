// SPDX-License-Identifier: MIT
#include "syntax/resolve.h"

#include "syntax/keywords.h"
#include "syntax/line.h"

#include <QStringList>

#include <algorithm>

namespace syntax {
namespace {

using Declared = DeclaredName::Kind;

// Letter case never tells names apart, so every comparison of names, module names and project
// names in this file goes through here.
bool sameName(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// The first line of the statement that line `line` belongs to.
int statementStart(const std::vector<QStringView>& lines, int line, int first) {
  while (line > first && continues(lines[size_t(line - 1)]))
    --line;
  return line;
}

/// Whether line `line` goes on a comment of the lines above it.
bool continuesComment(const std::vector<QStringView>& lines, int line, int first) {
  // Replays the carry from the statement's first line up to, but not including, `line`, so the
  // answer holds only when a comment above ends with the continuation mark.
  Carry carry;
  for (int i = statementStart(lines, line, first); i < line; ++i)
    carry = carryAfter(lines[size_t(i)], carry);
  return carry.inComment;
}

/// The word that stands right before the dot at `dot`, when it is a plain name ("Me", "Form1", "x"); empty
/// after a call or an index ("a(1).x"), a chain ("a.b.c") or nothing (a With block's ".x").
QStringView qualifierBefore(QStringView text, qsizetype dot) {
  // Scans back from the dot over identifier characters; "Form1.Caption" with the dot at 5 gives
  // start 0 and "Form1".
  qsizetype start = dot;
  while (start > 0 && isIdentifierChar(text[start - 1]))
    --start;
  // Nothing before the dot, as in ").x" or a leading ".x", or a run that does not begin like an
  // identifier: no plain name to qualify with.
  if (start == dot || !isIdentifierStart(text[start].unicode())) return {};
  if (start > 0 && text[start - 1] == u'.') return {};
  return text.sliced(start, dot - start);
}

}  // namespace

// m_scopes is filled in the same order as m_modules, so an index into one is an index into the
// other for every method below.
NameResolver::NameResolver(std::vector<ModuleText> modules) : m_modules(std::move(modules)) {
  for (const ModuleText& module : m_modules) {
    // The scopes are read from the code lines alone, so the line numbers that come back count from
    // `first` until they are shifted below.
    const int first = std::clamp(module.firstCodeLine, 0, int(module.lines.size()));
    const std::vector<QStringView> code(module.lines.begin() + first, module.lines.end());
    ModuleScopes scopes = readScopes(code);
    // Counted in the file's lines, as the editor counts them.
    for (ModuleScopes::Procedure& procedure : scopes.procedures) {
      procedure.first += first;
      procedure.last += first;
    }
    for (DeclaredName& name : scopes.names)
      name.line += first;
    m_scopes.push_back(std::move(scopes));
  }
}

// A column at a name's last character or just after it counts as on the name, for controls and
// tokens alike.
std::optional<NamePlace> NameResolver::nameAt(int module, int line, qsizetype column) const {
  const ModuleText& text = m_modules[size_t(module)];
  // A control's name on its Begin line in the form's description.
  for (const ModuleText::Control& control : text.controls)
    if (control.line == line && column >= control.column && column <= control.column + control.name.size())
      return NamePlace{module, line, control.column, control.name.size()};
  // Control names are checked first because they need not lie in the code lines that this range
  // check admits.
  if (line < text.firstCodeLine || line >= int(text.lines.size())) return std::nullopt;
  const QStringView lineText = text.lines[size_t(line)];
  // A line that goes on a comment from above yields only a Comment token, so no word in it is
  // taken for a name.
  Tokenizer tokens(lineText, continuesComment(text.lines, line, text.firstCodeLine));
  Token token;
  while (tokens.next(token)) {
    // Tokens come in order of their start, so once one starts past the column no later token can
    // hold it.
    if (token.start > column) break;
    if (column > token.start + token.length || token.type != Token::Type::Word) continue;
    if (isReservedWord(lineText.sliced(token.start, token.length))) return std::nullopt;
    return NamePlace{module, line, token.start, token.length};
  }
  return std::nullopt;
}

std::vector<Meaning> NameResolver::meaningsAt(int module, int line, qsizetype column) const {
  const auto place = nameAt(module, line, column);
  if (!place) return {};
  const auto& controls = m_modules[size_t(module)].controls;
  // A place that is exactly a control's name on its Begin line means that control, found by its
  // index.
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].line == line && controls[i].column == place->column)
      return {{Meaning::Kind::Control, module, int(i)}};
  const QStringView text = m_modules[size_t(module)].lines[size_t(line)];
  // Whether the name is a member is read from the character right before it, the dot being at
  // column - 1.
  const bool afterDot = place->column > 0 && text[place->column - 1] == u'.';
  return resolve(module, line, text, place->column, place->length, afterDot);
}

std::vector<Meaning> NameResolver::resolve(int module, int line, QStringView text, qsizetype start,
                                           qsizetype length, bool afterDot) const {
  const QStringView name = text.sliced(start, length);
  // A qualified name has its dot at start - 1; an empty qualifier (a With block's ".x", a call, an
  // index or a chain) resolves to nothing.
  if (!afterDot) return unqualified(module, line, name);
  const QStringView qualifier = qualifierBefore(text, start - 1);
  if (qualifier.isEmpty()) return {};
  // Me reaches every module-level name of its own module, Private ones included; another module's
  // name reaches only its project-visible names.
  if (isKeyword(qualifier, u"Me")) return inModule(module, name, false);
  std::vector<Meaning> members;
  for (const Meaning& owner : unqualified(module, line, qualifier)) {
    if (owner.kind == Meaning::Kind::Module) {
      const std::vector<Meaning> found = inModule(owner.module, name, true);
      members.insert(members.end(), found.begin(), found.end());
      continue;
    }
    if (owner.kind != Meaning::Kind::Declared) continue;
    const DeclaredName& declared = m_scopes[size_t(owner.module)].names[size_t(owner.index)];
    // An Enum's members after its name; a Type's after a variable of it.
    Meaning block = owner;
    // Controls and other kinds of owner add nothing. An Enum owner is itself the block; any other
    // declared owner leads, through its type name looked up from the line it was declared on, to
    // the first Type among the results.
    if (declared.kind != Declared::Enum) {
      if (declared.typeName.isEmpty()) continue;
      const auto types = unqualified(owner.module, declared.line, declared.typeName);
      const auto type = std::find_if(types.begin(), types.end(), [&](const Meaning& m) {
        return m.kind == Meaning::Kind::Declared &&
               m_scopes[size_t(m.module)].names[size_t(m.index)].kind == Declared::Type;
      });
      if (type == types.end()) continue;
      block = *type;
    }
    const std::vector<DeclaredName>& names = m_scopes[size_t(block.module)].names;
    // Members are the names whose block is the Type or Enum's index, read in the block's own
    // module, which may differ from the owner's.
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].block == block.index && sameName(names[i].name, name))
        members.push_back({Meaning::Kind::Declared, block.module, int(i)});
  }
  return members;
}

// Each step runs only when the ones before it found nothing, so nearer names shadow farther ones:
// locals of the procedure holding `line`, then the module's own names, then the module's own name,
// then other modules of the same project, then those of other projects.
std::vector<Meaning> NameResolver::unqualified(int module, int line, QStringView name) const {
  const ModuleScopes& scopes = m_scopes[size_t(module)];
  std::vector<Meaning> found;
  if (const int procedure = scopes.procedureAt(line); procedure >= 0) {
    for (size_t i = 0; i < scopes.names.size(); ++i)
      if (scopes.names[i].procedure == procedure && sameName(scopes.names[i].name, name))
        found.push_back({Meaning::Kind::Declared, module, int(i)});
    if (!found.empty()) return found;
  }
  found = inModule(module, name, false);
  if (found.empty() && sameName(m_modules[size_t(module)].name, name))
    found.push_back({Meaning::Kind::Module, module, -1});
  if (found.empty()) found = visibleFrom(module, name, true);
  if (found.empty()) found = visibleFrom(module, name, false);
  return found;
}

std::vector<Meaning> NameResolver::inModule(int module, QStringView name, bool visibleOnly) const {
  std::vector<Meaning> found;
  const std::vector<DeclaredName>& names = m_scopes[size_t(module)].names;
  for (size_t i = 0; i < names.size(); ++i) {
    const DeclaredName& declared = names[i];
    // A Type's members are named only after a variable of the Type.
    if (declared.procedure >= 0 || declared.kind == Declared::TypeMember || !sameName(declared.name, name))
      continue;
    if (!visibleOnly || declared.visibleToProject) found.push_back({Meaning::Kind::Declared, module, int(i)});
  }
  const auto& controls = m_modules[size_t(module)].controls;
  // Controls are added whatever `visibleOnly` says.
  for (size_t i = 0; i < controls.size(); ++i)
    if (sameName(controls[i].name, name)) found.push_back({Meaning::Kind::Control, module, int(i)});
  return found;
}

std::vector<Meaning> NameResolver::visibleFrom(int module, QStringView name, bool sameProject) const {
  std::vector<Meaning> found;
  const QString& project = m_modules[size_t(module)].project;
  for (int other = 0; other < int(m_modules.size()); ++other) {
    const ModuleText& text = m_modules[size_t(other)];
    // Project names are compared without letter case; `sameProject` picks either the modules of
    // this project or all the others, never both.
    if (other == module || sameName(text.project, project) != sameProject) continue;
    if (sameName(text.name, name)) found.push_back({Meaning::Kind::Module, other, -1});
    const std::vector<DeclaredName>& names = m_scopes[size_t(other)].names;
    for (size_t i = 0; i < names.size(); ++i) {
      const DeclaredName& declared = names[i];
      if (declared.procedure >= 0 || !declared.visibleToProject || declared.kind == Declared::TypeMember ||
          !sameName(declared.name, name))
        continue;
      // From a Standard module every project-visible module-level name is reached; from a module
      // of any other kind only Enum, Enum member and Type names are.
      const bool everywhere = declared.kind == Declared::Enum || declared.kind == Declared::EnumMember ||
                              declared.kind == Declared::Type;
      if (text.kind == ModuleText::Kind::Standard || everywhere)
        found.push_back({Meaning::Kind::Declared, other, int(i)});
    }
  }
  return found;
}

NamePlace NameResolver::placeOf(const Meaning& meaning) const {
  switch (meaning.kind) {
    case Meaning::Kind::Declared: {
      const DeclaredName& declared = m_scopes[size_t(meaning.module)].names[size_t(meaning.index)];
      return {meaning.module, declared.line, declared.column, declared.name.size()};
    }
    case Meaning::Kind::Control: {
      const ModuleText::Control& control = m_modules[size_t(meaning.module)].controls[size_t(meaning.index)];
      return {meaning.module, control.line, control.column, control.name.size()};
    }
    case Meaning::Kind::Module:
      break;
  }
  return {meaning.module, 0, 0, 0};
}

QString NameResolver::nameOf(const Meaning& meaning) const {
  switch (meaning.kind) {
    case Meaning::Kind::Declared:
      return m_scopes[size_t(meaning.module)].names[size_t(meaning.index)].name;
    case Meaning::Kind::Control:
      return m_modules[size_t(meaning.module)].controls[size_t(meaning.index)].name;
    case Meaning::Kind::Module:
      break;
  }
  return m_modules[size_t(meaning.module)].name;
}

NameResolver::Declaration NameResolver::declarationOf(const Meaning& meaning) const {
  Declaration declaration;
  const NamePlace place = placeOf(meaning);
  const ModuleText& text = m_modules[size_t(place.module)];
  // A module, or a place past the module's last line, gives an empty declaration.
  if (meaning.kind == Meaning::Kind::Module || place.line >= int(text.lines.size())) return declaration;
  // A control is its one Begin line; a declared name takes its whole statement, from the first
  // line of the continued statement down through every line ending with the continuation mark.
  const int first = meaning.kind == Meaning::Kind::Control
                        ? place.line
                        : statementStart(text.lines, place.line, text.firstCodeLine);
  int last = first;
  while (meaning.kind != Meaning::Kind::Control && last + 1 < int(text.lines.size()) &&
         continues(text.lines[size_t(last)]))
    ++last;
  for (int i = first; i <= last; ++i)
    declaration.statement << trimmedView(text.lines[size_t(i)]).toString();
  // Gathers the comment lines directly above, nearest last after prepending; a blank line or code
  // stops it, and nothing is gathered above firstCodeLine.
  for (int i = first - 1; i >= text.firstCodeLine; --i) {
    if (classify(text.lines[size_t(i)]).kind != syntax::Kind::Comment) break;
    declaration.comment.prepend(trimmedView(text.lines[size_t(i)]).toString());
  }
  return declaration;
}

std::vector<NamePlace> NameResolver::uses(const std::vector<Meaning>& meanings) const {
  std::vector<NamePlace> places;
  if (meanings.empty()) return places;
  const QString name = nameOf(meanings.front());
  // A local is used in its procedure only, a Private name in its module only.
  int onlyModule = -1;
  int onlyProcedure = -1;
  const Meaning& first = meanings.front();
  if (first.kind == Meaning::Kind::Declared) {
    const DeclaredName& declared = m_scopes[size_t(first.module)].names[size_t(first.index)];
    // Whenever onlyProcedure is set onlyModule is too, so the procedure index below is read in the
    // declaring module.
    if (declared.procedure >= 0 || !declared.visibleToProject) onlyModule = first.module;
    onlyProcedure = declared.procedure;
  }
  // A word is a use when it resolves, at its own place, to any of the given meanings.
  const auto means = [&](const std::vector<Meaning>& found) {
    return std::any_of(found.begin(), found.end(), [&](const Meaning& m) {
      return std::find(meanings.begin(), meanings.end(), m) != meanings.end();
    });
  };
  for (int module = 0; module < int(m_modules.size()); ++module) {
    if (onlyModule >= 0 && module != onlyModule) continue;
    const ModuleText& text = m_modules[size_t(module)];
    int from = text.firstCodeLine;
    int to = int(text.lines.size()) - 1;
    if (onlyProcedure >= 0) {
      from = m_scopes[size_t(module)].procedures[size_t(onlyProcedure)].first;
      to = m_scopes[size_t(module)].procedures[size_t(onlyProcedure)].last;
    }
    Carry carry;
    for (int line = from; line <= to; ++line) {
      const QStringView lineText = text.lines[size_t(line)];
      // The carry is taken before this line updates it: a line is skipped when the line above left
      // a comment going on.
      const bool inComment = carry.inComment;
      carry = carryAfter(lineText, carry);
      // A substring test, case-insensitive, cheaply skips lines that cannot hold the name before
      // any tokenizing.
      if (inComment || !lineText.contains(name, Qt::CaseInsensitive)) continue;
      Tokenizer tokens(lineText);
      Token token;
      while (tokens.next(token)) {
        if (token.type != Token::Type::Word) continue;
        const QStringView word = lineText.sliced(token.start, token.length);
        if (sameName(word, name)) {
          // Strings and comments are not Word tokens, so the name inside them is never counted.
          if (means(resolve(module, line, lineText, token.start, token.length, token.afterDot)))
            places.push_back({module, line, token.start, token.length});
        } else if (first.kind == Meaning::Kind::Control && module == first.module &&
                   word.size() > name.size() && word[name.size()] == u'_' &&
                   sameName(word.first(name.size()), name) &&
                   classify(lineText).kind == syntax::Kind::ProcHeader) {
          // Covers only the control-name prefix of an event handler's name, and only on a
          // procedure header in the control's own module.
          places.push_back({module, line, token.start, name.size()});  // Command1 of Command1_Click
        }
      }
    }
  }
  // The control's own Begin line is added here, since the scan starts at firstCodeLine.
  for (const Meaning& meaning : meanings)
    if (meaning.kind == Meaning::Kind::Control) places.push_back(placeOf(meaning));
  std::sort(places.begin(), places.end(), [](const NamePlace& a, const NamePlace& b) {
    return std::tie(a.module, a.line, a.column) < std::tie(b.module, b.line, b.column);
  });
  // Resolving may reach one place twice; sorting by module, line and column puts equal places
  // together so that unique drops the repeats.
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

}  // namespace syntax
