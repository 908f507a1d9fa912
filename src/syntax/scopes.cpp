// SPDX-License-Identifier: MIT
// One pass over a module's statements, continued lines joined, as the outline reads them.
#include "syntax/scopes.h"

#include "syntax/declarations.h"
#include "syntax/keywords.h"
#include "syntax/line.h"

#include <algorithm>

namespace syntax {
namespace {

using Kind = DeclaredName::Kind;
using LineKind = syntax::Kind;

/// The physical lines of one statement, where names are looked for in order.
class StatementLines {
 public:
  // Keeps a reference to the lines, so the vector must outlive the object; `first` and `last`
  // bound the statement's physical lines, both inclusive.
  StatementLines(const std::vector<QStringView>& lines, int first, int last)
      : m_lines(lines), m_line(first), m_last(last) {}

  /// Finds `name` as a word of its own at or after the place the last name was found.
  bool find(QStringView name, int& line, qsizetype& column) {
    // The line and the column after the last match persist between calls, so successive finds for
    // "Dim a, b" land on a and then on b rather than twice on a. Moving to the next line resets
    // the column to 0.
    for (; m_line <= m_last; ++m_line, m_from = 0) {
      Tokenizer tokens(m_lines[size_t(m_line)]);
      Token token;
      while (tokens.next(token)) {
        // Words before the last match are skipped, and so are words after a dot, so "x.a" does not
        // count as a place that declares a.
        if (token.start < m_from || token.type != Token::Type::Word || token.afterDot) continue;
        if (m_lines[size_t(m_line)].sliced(token.start, token.length).compare(name, Qt::CaseInsensitive) != 0)
          continue;
        line = m_line;
        column = token.start;
        m_from = token.start + token.length;
        return true;
      }
    }
    // On failure the caller's line and column are left as they were, and the scan stays past the
    // last line, so every later find fails too.
    return false;
  }

 private:
  const std::vector<QStringView>& m_lines;
  int m_line;
  int m_last;
  qsizetype m_from = 0;
};

/// The parameters of a header statement: the first word of each part of its parameter list.
std::vector<QString> parameterNames(QStringView header) {
  std::vector<QString> names;
  Tokenizer tokens(header);
  Token token;
  int depth = 0;
  bool expectName = false;
  while (tokens.next(token)) {
    const QStringView text = header.sliced(token.start, token.length);
    if (token.type == Token::Type::Other && text == u"(") {
      if (++depth == 1) expectName = true;
    } else if (token.type == Token::Type::Other && text == u")") {
      if (--depth == 0) break;
    } else if (token.type == Token::Type::Comma) {
      expectName = depth == 1;
    } else if (token.type == Token::Type::Word && expectName && depth == 1) {
      // Modifiers are skipped without clearing `expectName`, so the word after them is taken as
      // the name.
      if (isKeyword(text, u"Optional") || isKeyword(text, u"ByVal") || isKeyword(text, u"ByRef") ||
          isKeyword(text, u"ParamArray"))
        continue;
      names.push_back(text.toString());
      expectName = false;
    }
  }
  return names;
}

/// The type written after `name` in a declaring statement: "x As Long", "v() As String", "c As New cls".
QString typeAfter(QStringView text, QStringView name) {
  Tokenizer tokens(text);
  Token token;
  bool named = false;
  int depth = 0;
  bool as = false;
  while (tokens.next(token)) {
    const QStringView word = text.sliced(token.start, token.length);
    if (!named) {
      named =
          token.type == Token::Type::Word && !token.afterDot && word.compare(name, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (token.type == Token::Type::Other && (word == u"(" || word == u")")) {
      depth += word == u"(" ? 1 : -1;
      continue;
    }
    if (depth > 0) continue;
    if (token.type != Token::Type::Word) return {};
    if (!as) {
      if (!isKeyword(word, u"As")) return {};
      as = true;
    } else if (!isKeyword(word, u"New")) {
      return word.toString();
    }
  }
  return {};
}

/// The first word of a statement, or the word after `skip` words.
QStringView wordAfter(QStringView text, int skip) {
  Tokenizer tokens(text);
  Token token;
  while (tokens.next(token)) {
    if (token.type != Token::Type::Word) return {};
    if (skip-- == 0) return text.sliced(token.start, token.length);
  }
  return {};
}

// Statements must arrive in line order. The reader tracks the open procedure and any open Type or
// Enum block between calls.
class Reader {
 public:
  explicit Reader(const std::vector<QStringView>& lines) : m_lines(lines) {}

  void statement(int first, int last, QStringView text);
  // A procedure still open at the end runs to the last line. Call this once, after the last
  // statement, since it moves the scopes out.
  ModuleScopes finish() {
    closeProcedure(int(m_lines.size()) - 1);
    return std::move(m_scopes);
  }

 private:
  void add(QStringView name, Kind kind, int first, int last, bool visible, ide::ProcKind procKind = {},
           QString typeName = {}) {
    if (name.isEmpty()) return;
    // The line and column start at the statement's first line and column 0, which remain when the
    // name cannot be found in the text.
    DeclaredName declared{name.toString(),    kind, first, 0, m_procedure, visible, procKind, -1,
                          std::move(typeName)};
    StatementLines(m_lines, first, last).find(name, declared.line, declared.column);
    if (kind == Kind::Procedure) declared.procedure = -1;
    // A member records the index of its Type or Enum, so the two can be linked.
    if (kind == Kind::TypeMember || kind == Kind::EnumMember) declared.block = m_blockIndex;
    m_scopes.names.push_back(std::move(declared));
  }
  void closeProcedure(int last) {
    if (m_procedure < 0) return;
    m_scopes.procedures[size_t(m_procedure)].last = last;
    m_procedure = -1;
  }

  const std::vector<QStringView>& m_lines;
  ModuleScopes m_scopes;
  int m_procedure = -1;
  Kind m_block = Kind::Variable;  // Type or Enum while inside one
  int m_blockIndex = -1;          // its index among the names
  bool m_inBlock = false;
  bool m_blockVisible = false;
};

void Reader::statement(int first, int last, QStringView text) {
  // After a line number or label, only the colon and blank forms go on to read the rest as a
  // statement; any other form is dropped.
  if (const NumberPrefix prefix = numberPrefix(text)) {
    if (prefix.form != NumberPrefix::Form::Colon && prefix.form != NumberPrefix::Form::Blank) return;
    text = trimmedView(prefix.rest);
  }
  const Statement statement = classify(text);
  // Inside a block, each statement other than a blank line, a comment or a directive declares a
  // member named by its first word. Either End Type or End Enum ends the block.
  if (m_inBlock) {
    if (statement.kind == LineKind::TypeEnd || statement.kind == LineKind::EnumEnd) {
      m_inBlock = false;
    } else if (!isBlankOrComment(statement.kind) && !isDirective(statement.kind)) {
      add(wordAfter(text, 0), m_block == Kind::Type ? Kind::TypeMember : Kind::EnumMember, first, last,
          m_blockVisible);
    }
    return;
  }
  switch (statement.kind) {
    case LineKind::ProcHeader: {
      const auto header = parseProcHeader(text);
      if (!header) return;
      // Another header before the End: the one above had none, or this is its alternative under #If.
      const bool alternative =
          m_procedure >= 0 && m_scopes.procedures[size_t(m_procedure)].kind == header->kind &&
          m_scopes.procedures[size_t(m_procedure)].name.compare(header->name, Qt::CaseInsensitive) == 0;
      if (!alternative) {
        // A previous header that has no End ends on the line above this one.
        closeProcedure(first - 1);
        add(header->name, Kind::Procedure, first, last, header->scope != ide::Scope::Private, header->kind);
        m_scopes.procedures.push_back({header->name, header->kind, first, last});
        m_procedure = int(m_scopes.procedures.size()) - 1;
      }
      for (const QString& parameter : parameterNames(text))
        add(parameter, Kind::Parameter, first, last, false, {}, typeAfter(text, parameter));
      // A one-line procedure such as "Sub f(): End Sub" closes on its own last line.
      if (endsProcedureAfterColon(text)) closeProcedure(last);
      return;
    }
    case LineKind::ProcEnd:
      closeProcedure(last);
      return;
    case LineKind::TypeBegin:
    case LineKind::EnumBegin:
      if (m_procedure >= 0) return;
      m_block = statement.kind == LineKind::TypeBegin ? Kind::Type : Kind::Enum;
      m_blockVisible = !isKeyword(wordAfter(text, 0), u"Private");
      // With a scope keyword the name is the third word ("Public Type T"), otherwise it is the
      // second ("Type T").
      add(wordAfter(text, statement.scoped ? 2 : 1), m_block, first, last, m_blockVisible);
      m_blockIndex = int(m_scopes.names.size()) - 1;
      m_inBlock = true;
      return;
    case LineKind::Variable:
    case LineKind::Const:
    case LineKind::Event:
    case LineKind::Declare: {
      const auto declaration = parseDeclaration(text);
      if (!declaration) return;
      // Inside a procedure every declaration, Const included, is a Local, is never visible to the
      // project and is tied to that procedure.
      const bool local = m_procedure >= 0;
      const Kind kind = local                                 ? Kind::Local
                        : statement.kind == LineKind::Const   ? Kind::Const
                        : statement.kind == LineKind::Event   ? Kind::Event
                        : statement.kind == LineKind::Declare ? Kind::Declare
                                                              : Kind::Variable;
      const bool visible = !local && declaration->scope != ide::Scope::Private;
      // One finder serves all the names, so each name's place is searched for after the previous
      // one's.
      StatementLines where(m_lines, first, last);
      for (const QString& name : declaration->names) {
        DeclaredName declared{
            name, kind, first, 0, local ? m_procedure : -1, visible, {}, -1, typeAfter(text, name)};
        where.find(name, declared.line, declared.column);
        m_scopes.names.push_back(std::move(declared));
      }
      return;
    }
    default:
      // Labels are collected only inside procedures.
      if (m_procedure >= 0 && beginsWithLabel(text)) add(wordAfter(text, 0), Kind::Label, first, last, false);
      return;
  }
}

}  // namespace

int ModuleScopes::procedureAt(int line) const {
  const auto after = std::upper_bound(procedures.begin(), procedures.end(), line,
                                      [](int value, const Procedure& p) { return value < p.first; });
  if (after == procedures.begin()) return -1;
  const auto holder = std::prev(after);
  return line <= holder->last ? int(holder - procedures.begin()) : -1;
}

ModuleScopes readScopes(const std::vector<QStringView>& lines) {
  Reader reader(lines);
  Carry carry;
  std::vector<QStringView> statement;
  int first = 0;
  // A single line is passed as a view without copying. The joined text lives only during the call,
  // which is why `add` copies names into QStrings.
  const auto read = [&](int last) {
    if (statement.empty()) return;
    if (statement.size() == 1) {
      reader.statement(first, last, trimmedView(statement.front()));
    } else {
      const QString joined = joinContinuedLines(statement);
      reader.statement(first, last, trimmedView(joined));
    }
  };
  for (int i = 0; i < int(lines.size()); ++i) {
    const QStringView line = lines[size_t(i)];
    if (!carry.continued) {
      first = i;
      statement.clear();
    }
    // A continued comment's later lines are left out of the statement's text, while the line where
    // the comment begins is kept.
    const bool inComment = carry.inComment;
    carry = carryAfter(line, carry);
    if (!inComment) statement.push_back(line);
    if (!carry.continued) read(i);
  }
  // A file that ends on a continued line still has its pending statement read.
  if (carry.continued) read(int(lines.size()) - 1);
  return reader.finish();
}

}  // namespace syntax
