// SPDX-License-Identifier: MIT
// Which statements open, continue and close blocks, and which block each belongs to: the indenter and the
// language server's outline and diagnostics both read a line's blocks here, so that they cannot disagree
// about where a block ends. A line may hold several statements ("Do: x = 1", "Next: End If"); each one
// after a colon counts, up to the Then of a single-line If, whose statements are its own.
#pragma once

#include "syntax/line.h"

#include <QStringView>
#include <QVarLengthArray>

namespace syntax {

/// What a statement does to the blocks around it.
enum class BlockRole : quint8 {
  None,
  Open,    // If (block form), Select Case, With, For, Do, While, #If, Type, Enum
  Middle,  // ElseIf, Else, Case, #ElseIf, #Else: ends the part above and opens the next one
  Close,   // End If, End Select, End With, Next, Loop, Wend, #End If, End Type, End Enum
};

struct BlockRule {
  BlockRole role = BlockRole::None;
  /// The statement that opens the block: If for ElseIf, Else and End If; For for Next.
  Kind block = Kind::Blank;
};

/// The rule of a statement kind. An If opens a block only in its block form (isBlockIf); procedures are
/// no blocks here, since only their header and End lines say where they are.
constexpr BlockRule blockRule(Kind kind) noexcept {
  using R = BlockRole;
  switch (kind) {
    case Kind::If:
    case Kind::SelectCase:
    case Kind::With:
    case Kind::For:
    case Kind::Do:
    case Kind::While:
    case Kind::DirectiveIf:
    case Kind::TypeBegin:
    case Kind::EnumBegin:
      return {R::Open, kind};
    case Kind::ElseIf:
    case Kind::Else:
      return {R::Middle, Kind::If};
    case Kind::Case:
      return {R::Middle, Kind::SelectCase};
    case Kind::DirectiveElseIf:
    case Kind::DirectiveElse:
      return {R::Middle, Kind::DirectiveIf};
    case Kind::EndIf:
      return {R::Close, Kind::If};
    case Kind::EndSelect:
      return {R::Close, Kind::SelectCase};
    case Kind::EndWith:
      return {R::Close, Kind::With};
    case Kind::Next:
      return {R::Close, Kind::For};
    case Kind::Loop:
      return {R::Close, Kind::Do};
    case Kind::Wend:
      return {R::Close, Kind::While};
    case Kind::DirectiveEndIf:
      return {R::Close, Kind::DirectiveIf};
    case Kind::TypeEnd:
      return {R::Close, Kind::TypeBegin};
    case Kind::EnumEnd:
      return {R::Close, Kind::EnumBegin};
    default:
      return {};
  }
}

/// Whether an If or ElseIf statement (trimmed, without a line number) opens a block: its code, before any
/// comment, ends with the word Then, or it goes on on the next line, where ifEndsSingleLine decides. A "'"
/// or ":" inside a string literal is text, so `If s = "'" Then` is judged on its code.
bool isBlockIf(QStringView statement);

/// Called on each line that continues an If header: true when the line ends the header (it does not go on)
/// and the If turned out to be single-line, with code after its Then or with no Then at all.
bool ifEndsSingleLine(QStringView line);

/// One statement of a line that has a block role.
struct BlockStatement {
  Kind kind = Kind::Blank;
  BlockRule rule;
  /// The blocks it closes: "Next j, i" ends two loops.
  int closes = 1;
  /// Where it starts in the text it was read from.
  qsizetype start = 0;
};
using BlockStatements = QVarLengthArray<BlockStatement, 2>;

/// The statements of `code` that open, continue or close blocks, in order: `code` is one statement's text
/// without its line number or leading blanks (a physical line, or a statement joined from its continued
/// lines). The one at its start counts, and each after a colon that separates statements; a comment ends
/// the text, and so does the Then of a single-line If. A directive counts only at the start.
BlockStatements blockStatements(QStringView code);

}  // namespace syntax
