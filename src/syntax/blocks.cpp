// SPDX-License-Identifier: MIT
#include "syntax/blocks.h"

namespace syntax {
namespace {

bool endsWithThen(QStringView code) {
  if (code.size() < 4 || !isKeyword(code.last(4), u"Then")) return false;
  return code.size() == 4 || isBlank(code[code.size() - 5]);
}

bool takesIfForm(Kind kind) {
  return kind == Kind::If || kind == Kind::ElseIf || kind == Kind::DirectiveIf ||
         kind == Kind::DirectiveElseIf;
}

/// The statement that starts at `start` of `code`; false when it ends the reading (a single-line If).
bool read(QStringView code, qsizetype start, bool first, BlockStatements& out) {
  const QStringView text = code.sliced(start);
  const Kind kind = classify(text).kind;
  if (!first && isDirective(kind)) return true;  // "#" after a colon is no directive
  BlockRule rule = blockRule(kind);
  if (rule.role == BlockRole::None) return true;
  if (takesIfForm(kind) && !isBlockIf(text)) {
    // A single-line If owns the rest of the line; an ElseIf with code after its Then still goes on to
    // the next part of its block.
    if (kind == Kind::If) return false;
    if (kind == Kind::DirectiveIf) return true;
  }
  BlockStatement statement{kind, rule, 1, start};
  if (kind == Kind::Next) {
    // Only the statement's own commas: the one after a colon may hold more.
    Tokenizer tokens(text);
    Token token;
    while (tokens.next(token) && token.type != Token::Type::Colon && token.type != Token::Type::Comment)
      statement.closes += token.type == Token::Type::Comma ? 1 : 0;
  }
  out.push_back(statement);
  return true;
}

}  // namespace

bool isBlockIf(QStringView statement) {
  return continues(statement) || endsWithThen(codePart(statement));
}

bool ifEndsSingleLine(QStringView line) {
  // A line that is itself continued does not end the header yet.
  if (continues(line)) return false;
  return !endsWithThen(codePart(line));
}

BlockStatements blockStatements(QStringView code) {
  BlockStatements out;
  // Most lines hold one statement: a line without a colon needs no tokens.
  if (!code.contains(u':')) {
    read(code, 0, true, out);
    return out;
  }
  Tokenizer tokens(code);
  Token token;
  bool first = true;
  while (tokens.next(token)) {
    if (token.type == Token::Type::Comment) break;
    if (!token.statementStart || token.type == Token::Type::Colon) continue;
    if (!read(code, token.start, first, out)) break;
    first = false;
  }
  return out;
}

}  // namespace syntax
