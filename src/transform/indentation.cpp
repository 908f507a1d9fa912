// SPDX-License-Identifier: MIT
// Indentation rules. Lines are classified by their first word and rewritten only when the layout differs,
// without building a new text for a line that is already indented.
#include "transform/indentation.h"

#include "ide/error.h"
#include "syntax/line.h"

#include <cstring>
#include <limits>

namespace transform {

namespace {

using syntax::Kind;
using syntax::NumberPrefix;

// The number prefix of a trimmed line: `head` is written back as found, followed by one space when
// `space` is set; `code` is the trimmed rest.
struct SplitPrefix {
  QStringView head;
  bool space = false;
  QStringView code;

  qsizetype length() const { return head.size() + (space ? 1 : 0); }
};

SplitPrefix splitNumberPrefix(QStringView t) {
  const NumberPrefix prefix = syntax::numberPrefix(t);
  switch (prefix.form) {
    case NumberPrefix::Form::Colon:
      return {t.first(prefix.number.size() + 1), false, syntax::trimmedView(prefix.rest)};
    case NumberPrefix::Form::Blank:
    case NumberPrefix::Form::Comment:
      // The blanks between a number and its code or comment are indentation: keeping them in the prefix
      // would widen the number column on every run.
      return {prefix.number, true, syntax::trimmedView(prefix.rest)};
    default:
      return {{}, false, t};
  }
}

/// The blocks of a declarations line: only Type and Enum blocks and directives have them. Inside a Type or
/// Enum block every line up to its End is a member, whatever its name ("Type As Byte").
syntax::BlockStatements declarationBlocks(QStringView t, bool& inTypeBlock) {
  const Kind kind = syntax::classify(t).kind;
  if (syntax::isDirective(kind)) return syntax::blockStatements(t);
  const syntax::BlockStatement block{kind, syntax::blockRule(kind), 1, 0};
  if (kind == Kind::TypeEnd || kind == Kind::EnumEnd) {
    inTypeBlock = false;
    return {block};
  }
  if (inTypeBlock) return {};
  if (kind == Kind::TypeBegin || kind == Kind::EnumBegin) {
    inTypeBlock = true;
    return {block};
  }
  return {};
}

}  // namespace

bool IsBlockIf(QStringView trimmed) {
  return syntax::isBlockIf(trimmed);
}

bool IfEndsSingleLine(QStringView trimmed) {
  return syntax::ifEndsSingleLine(trimmed);
}

qsizetype numberPrefixLength(QStringView line) {
  // As splitNumberPrefix(...).length() measures it, without trimming the code after the number.
  const NumberPrefix prefix = syntax::numberPrefix(syntax::trimmedView(line));
  switch (prefix.form) {
    case NumberPrefix::Form::Colon:
    case NumberPrefix::Form::Blank:
    case NumberPrefix::Form::Comment:
      return prefix.number.size() + 1;
    default:
      return 0;
  }
}

Indenter::Indenter(IndentMode mode, qint32 spaces)
    : m_mode(mode), m_unit(mode == IndentMode::Spaces ? spaces : 1) {
  if (m_unit < 1) ide::raise(ide::err::InvalidProcedureCall);
  beginProcedure();
}

void Indenter::beginProcedure(const QString& numberColumn) {
  m_current = CIndenter{0, m_unit};
  m_stack.clear();
  // A header left open by broken code must not leak into the next procedure.
  m_ifContinued = false;
  m_caseContinued = false;
  m_lineContinues = false;
  m_numberColumn = numberColumn;
}

void Indenter::beginDeclarations() {
  m_current = CIndenter{0, 0};
  m_stack.clear();
  m_ifContinued = false;
  m_caseContinued = false;
  m_lineContinues = false;
  m_inTypeBlock = false;
  m_numberColumn.clear();
}

bool Indenter::IndentLine(QString& line, bool& statementContinued) {
  return indent(line, statementContinued, false);
}

bool Indenter::IndentDeclarationLine(QString& line, bool& statementContinued) {
  return indent(line, statementContinued, true);
}

void Indenter::PopBlock(qint32 mask) {
  while (!m_stack.empty()) {
    const bool matches = (m_stack.back().iType & mask) != 0;
    m_stack.pop_back();
    m_current.Indentation = std::max(0, m_current.Indentation - m_unit);
    if (matches) break;
  }
}

bool Indenter::indent(QString& line, bool& statementContinued, bool declaration) {
  const QStringView t = syntax::trimmedView(line);
  if (t.isEmpty()) {
    // A blank line is the last line of a statement continued onto it: the next line starts a new one (and
    // may carry a line number), as numbering and the code index read it.
    if (statementContinued || m_lineContinues) {
      m_lineContinues = false;
      if (m_ifContinued) {
        m_ifContinued = false;  // "If x Then _" and nothing more: a block If, whose level stays
      } else if (m_caseContinued) {
        m_caseContinued = false;
      } else if (statementContinued) {
        statementContinued = false;
        PopBlock(IT_RELATIVE);
      }
    }
    return false;
  }

  // A conflict marker git left in the file stays where git put it, at the margin, and changes no level.
  if (syntax::isConflictMarker(t)) return false;

  Layout layout;
  // The blanks after the code are the line's own: indenting changes only those before it.
  layout.tail = QStringView(line).sliced(t.data() - line.constData() + t.size());
  syntax::BlockStatements blocks;
  if (declaration) {
    layout.code = t;
    blocks = declarationBlocks(t, m_inTypeBlock);
  } else {
    const bool continuationLine = statementContinued || m_lineContinues;
    const SplitPrefix prefix = continuationLine ? SplitPrefix{{}, false, t} : splitNumberPrefix(t);
    const qsizetype column = m_numberColumn.size();
    layout.head = prefix.head;
    layout.code = prefix.code;
    layout.spaces = prefix.head.isEmpty()
                        ? column
                        : (prefix.space ? 1 : 0) + std::max<qsizetype>(0, column - prefix.length());
    if (!continuationLine) {
      if (syntax::isProcedureEnd(layout.code)) {
        m_stack.clear();
        m_current = CIndenter{0, m_unit};
        m_lineContinues = syntax::continues(t);
        return false;
      }
      blocks = syntax::blockStatements(layout.code);
    }
  }
  const bool continues = syntax::continues(t);
  m_lineContinues = continues;
  const bool changed = blocks.empty() ? ordinary(line, layout, statementContinued)
                                      : blockLine(line, layout, blocks, continues, statementContinued);
  // The type only labels the level pushed while handling a line; it never carries over to the next one.
  m_current.iType = 0;
  return changed;
}

void Indenter::open(qint32 units) {
  m_current.iType = IT_ABSOLUTE;
  m_current.Indentation += units * m_unit;
  m_stack.push_back(m_current.Copy());
}

bool Indenter::blockLine(QString& line, const Layout& layout, const syntax::BlockStatements& blocks,
                         bool continues, bool& statementContinued) {
  using syntax::BlockRole;
  // The line stands at the lowest level its statements reach: "Loop: x = 1" at the Do's, "Next: End If"
  // at the If's, "For j = 1 To 2: i = i + 1" at the For's.
  qint32 depth = std::numeric_limits<qint32>::max();
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const syntax::BlockStatement& block = blocks[i];
    // Only the line's last block statement can be the one a continuation mark goes on with.
    const bool continued = continues && i + 1 == blocks.size();
    switch (block.rule.role) {
      case BlockRole::Open:
        if (continued && (block.kind == Kind::If || block.kind == Kind::DirectiveIf)) {
          m_ifContinued = true;
          m_continuedIfOpens = true;
        }
        depth = std::min(depth, m_current.Indentation);
        // Case lines sit one unit inside the Select, their bodies two.
        open(block.kind == Kind::SelectCase ? 2 : 1);
        break;
      case BlockRole::Middle:
        PopBlock(IT_ABSOLUTE);
        if (continued && block.kind == Kind::Case) {
          m_caseContinued = true;
        } else if (continued && (block.kind == Kind::ElseIf || block.kind == Kind::DirectiveElseIf)) {
          // An ElseIf header goes on: its part of the block stays open however the header ends.
          m_ifContinued = true;
          m_continuedIfOpens = false;
        }
        depth = std::min(depth, m_current.Indentation);
        open(1);
        break;
      case BlockRole::Close:
        for (int n = 0; n < block.closes; ++n)
          PopBlock(IT_ABSOLUTE);
        // The Select's second unit has no level of its own.
        if (block.kind == Kind::EndSelect && m_current.Indentation > m_unit) m_current.Indentation -= m_unit;
        depth = std::min(depth, m_current.Indentation);
        break;
      case BlockRole::None:
        break;
    }
  }
  statementContinued = false;
  return write(line, layout, depth);
}

bool Indenter::ordinary(QString& line, const Layout& layout, bool& statementContinued) {
  const bool continues = syntax::continues(layout.code);
  bool previous = false;
  if (!m_ifContinued && !m_caseContinued) {
    previous = statementContinued;
    statementContinued = continues;
  }
  const bool changed = write(line, layout, m_current.Indentation);
  if (m_ifContinued) {
    if (!continues) {
      m_ifContinued = false;
      // The If turned out to be single-line: close the level opened for it.
      if (m_continuedIfOpens && IfEndsSingleLine(layout.code)) PopBlock(IT_ABSOLUTE);
    }
  } else if (m_caseContinued) {
    if (!continues) m_caseContinued = false;
  } else if (statementContinued && !previous) {
    // First line of a continued statement: its continuation lines go one unit deeper.
    m_current.iType = IT_RELATIVE;
    m_current.Indentation += m_unit;
    m_stack.push_back(m_current.Copy());
  } else if (previous && !statementContinued) {
    PopBlock(IT_RELATIVE);
  }
  return changed;
}

bool Indenter::write(QString& line, const Layout& layout, qint32 level) const {
  const QChar fill = m_mode == IndentMode::Spaces ? u' ' : u'\t';
  // A line number alone has no code to line up: its blanks after it are trailing blanks, kept as they are.
  const bool alone = layout.code.isEmpty();
  const qsizetype spaces = alone ? 0 : layout.spaces;
  const qsizetype depth = alone ? 0 : std::max(0, level);
  // The code and the blanks after it, which follow each other in the line.
  const QStringView code =
      alone ? layout.tail : QStringView(layout.code.data(), layout.code.size() + layout.tail.size());
  const qsizetype codeAt = layout.head.size() + spaces + depth;
  const qsizetype total = codeAt + code.size();

  const QStringView old(line);
  if (old.size() == total && old.startsWith(layout.head) && old.sliced(codeAt) == code) {
    const auto isSpace = [](QChar c) { return c == u' '; };
    const auto isFill = [fill](QChar c) { return c == fill; };
    const QStringView pad = old.sliced(layout.head.size(), spaces);
    const QStringView indentation = old.sliced(layout.head.size() + spaces, depth);
    if (std::all_of(pad.begin(), pad.end(), isSpace) &&
        std::all_of(indentation.begin(), indentation.end(), isFill)) {
      return false;
    }
  }

  const qsizetype headSize = layout.head.size();
  const qsizetype codeSize = code.size();
  const bool inPlace = line.isDetached() && line.capacity() >= total;
  QString fresh;
  char16_t* data;
  if (inPlace) {
    // A line numbering has just built is laid out again in its own buffer rather than built a second
    // time. The head and the code are views into `line`: the head goes to the front, the code to its new
    // column, whichever moves towards the end first, so that neither overwrites what the other needs.
    const qsizetype headFrom = headSize ? layout.head.data() - old.data() : 0;
    const qsizetype codeFrom = codeSize ? code.data() - old.data() : codeAt;
    if (total > line.size()) line.resize(total);
    data = reinterpret_cast<char16_t*>(line.data());
    const auto moveHead = [&] { std::memmove(data, data + headFrom, size_t(headSize) * sizeof(char16_t)); };
    const auto moveCode = [&] {
      std::memmove(data + codeAt, data + codeFrom, size_t(codeSize) * sizeof(char16_t));
    };
    if (codeAt > codeFrom) {
      moveCode();
      moveHead();
    } else {
      moveHead();
      moveCode();
    }
  } else {
    fresh = QString(total, Qt::Uninitialized);
    data = reinterpret_cast<char16_t*>(fresh.data());
    std::copy(layout.head.utf16(), layout.head.utf16() + headSize, data);
    std::copy(code.utf16(), code.utf16() + codeSize, data + codeAt);
  }
  std::fill(data + headSize, data + headSize + spaces, u' ');
  std::fill(data + headSize + spaces, data + codeAt, fill.unicode());
  if (inPlace)
    line.resize(total);
  else
    line = std::move(fresh);
  return true;
}

}  // namespace transform
