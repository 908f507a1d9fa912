// SPDX-License-Identifier: MIT
#include "lsp/outline.h"

#include "syntax/blocks.h"
#include "syntax/declarations.h"
#include "syntax/line.h"

#include <optional>

namespace lsp {

namespace {

using syntax::Kind;

// Private and Friend are named as such, and every other scope is shown as Public; Get, Let and Set
// make a Property and any other kind a Function or Sub: "Private Property Get".
QString procDetail(const syntax::ProcHeader& header) {
  QString scope;
  switch (header.scope) {
    case ide::Scope::Private:
      scope = QStringLiteral("Private ");
      break;
    case ide::Scope::Friend:
      scope = QStringLiteral("Friend ");
      break;
    default:
      scope = QStringLiteral("Public ");
  }
  switch (header.kind) {
    case ide::ProcKind::Get:
      return scope + QStringLiteral("Property Get");
    case ide::ProcKind::Let:
      return scope + QStringLiteral("Property Let");
    case ide::ProcKind::Set:
      return scope + QStringLiteral("Property Set");
    default:
      return scope + (header.isFunction ? QStringLiteral("Function") : QStringLiteral("Sub"));
  }
}

/// The words a block opens and closes with, for messages.
QString blockName(Kind kind) {
  // Kinds that neither open nor close a block give an empty string.
  switch (kind) {
    case Kind::If:
      return QStringLiteral("If");
    case Kind::SelectCase:
      return QStringLiteral("Select Case");
    case Kind::With:
      return QStringLiteral("With");
    case Kind::For:
      return QStringLiteral("For");
    case Kind::Do:
      return QStringLiteral("Do");
    case Kind::While:
      return QStringLiteral("While");
    case Kind::TypeBegin:
      return QStringLiteral("Type");
    case Kind::EnumBegin:
      return QStringLiteral("Enum");
    case Kind::DirectiveIf:
      return QStringLiteral("#If");
    case Kind::EndIf:
      return QStringLiteral("End If");
    case Kind::EndSelect:
      return QStringLiteral("End Select");
    case Kind::EndWith:
      return QStringLiteral("End With");
    case Kind::Next:
      return QStringLiteral("Next");
    case Kind::Loop:
      return QStringLiteral("Loop");
    case Kind::Wend:
      return QStringLiteral("Wend");
    case Kind::TypeEnd:
      return QStringLiteral("End Type");
    case Kind::EnumEnd:
      return QStringLiteral("End Enum");
    case Kind::DirectiveEndIf:
      return QStringLiteral("#End If");
    case Kind::ProcEnd:
      return QStringLiteral("End");
    default:
      return {};
  }
}

/// The first word of a statement (a Type or Enum member's name), or the word after the keywords.
std::optional<syntax::Token> wordAfter(QStringView text, int skipWords) {
  // `skipWords` counts the words passed over: "Public Type Point" with 2 gives Point. A non-word
  // token before the wanted word gives nothing.
  syntax::Tokenizer tokens(text);
  syntax::Token token;
  while (tokens.next(token)) {
    if (token.type != syntax::Token::Type::Word) return std::nullopt;
    if (skipWords-- == 0) return token;
  }
  return std::nullopt;
}

/// Where `name` stands on `line` as a word of its own (not inside "Public" for a name "Pub"); -1 if not.
qsizetype wordColumn(QStringView line, QStringView name) {
  // The match is case-insensitive and on whole tokens only, and the first one on the line wins.
  syntax::Tokenizer tokens(line);
  syntax::Token token;
  while (tokens.next(token))
    if (token.type == syntax::Token::Type::Word &&
        line.mid(token.start, token.length).compare(name, Qt::CaseInsensitive) == 0)
      return token.start;
  return -1;
}

// An opened block, or a statement that a problem marks: its kind, its line, and the column and
// length marked on that line.
struct Open {
  Kind kind;
  int line;
  int column;
  int length;
};

// Takes the module's statements in order, then finish() once. At most one procedure and one Type
// or Enum is open at a time; m_blocks holds the blocks opened inside the current procedure, and
// m_directives the #If blocks, which span procedure boundaries.
class Reader {
 public:
  explicit Reader(const std::vector<QStringView>& lines) : m_lines(lines) {}

  void statement(int first, int last, QStringView firstLine, QStringView joined);
  Outline finish();

 private:
  void problem(const Open& at, const QString& message) {
    m_outline.imbalances.push_back({at.line, at.column, at.length, message});
  }
  void unclosed(const Open& open) {
    problem(open, QStringLiteral("%1 is never closed: indentation cannot tell where its block ends")
                      .arg(blockName(open.kind)));
  }
  // Each entry still open is reported as unclosed, and the stack is emptied.
  void closeBlocks(std::vector<Open>& stack) {
    for (const Open& open : stack)
      unclosed(open);
    stack.clear();
  }
  void close(std::vector<Open>& stack, Kind opener, const Open& closer);
  void endProcedure(int line);

  const std::vector<QStringView>& m_lines;
  Outline m_outline;
  std::optional<Symbol> m_procedure;
  std::optional<Open> m_procedureOpen;
  bool m_bodyStarted = false;  // a statement of the open procedure's body came
  std::optional<Symbol> m_typeOrEnum;
  std::vector<Open> m_blocks;
  std::vector<Open> m_directives;
};

void Reader::close(std::vector<Open>& stack, Kind opener, const Open& closer) {
  for (size_t i = stack.size(); i-- > 0;) {
    if (stack[i].kind != opener) continue;
    for (size_t j = i + 1; j < stack.size(); ++j)
      unclosed(stack[j]);
    // A closer on the opener's own line makes no fold.
    if (closer.line > stack[i].line) m_outline.folds.push_back({stack[i].line, closer.line - 1});
    stack.resize(i);
    return;
  }
  // With no matching opener, the closer is reported and the stack is left unchanged.
  problem(closer, QStringLiteral("%1 closes no block: indentation cannot tell which level ends here")
                      .arg(blockName(closer.kind)));
}

void Reader::endProcedure(int line) {
  closeBlocks(m_blocks);
  m_procedure->endLine = line;
  if (line > m_procedure->line) m_outline.folds.push_back({m_procedure->line, line - 1});
  m_outline.symbols.push_back(std::move(*m_procedure));
  m_procedure.reset();
}

void Reader::statement(int first, int last, QStringView firstLine, QStringView joined) {
  // The indentation is counted on the statement's first physical line, where the marks are placed.
  qsizetype indent = 0;
  while (indent < firstLine.size() && firstLine[indent].isSpace())
    ++indent;
  QStringView text = joined.trimmed();
  // A line number in front of a statement is no part of it.
  if (const syntax::NumberPrefix prefix = syntax::numberPrefix(text)) {
    // Only a line number followed by a colon or a blank is stripped; any other form drops the
    // whole statement from the outline.
    if (prefix.form != syntax::NumberPrefix::Form::Colon && prefix.form != syntax::NumberPrefix::Form::Blank)
      return;
    text = prefix.rest.trimmed();
  }
  const Kind kind = syntax::classify(text).kind;
  if (kind == Kind::Blank || kind == Kind::Comment || kind == Kind::Attribute || kind == Kind::ConflictMarker)
    return;
  const QStringView shown = firstLine.trimmed();
  // By default a problem marks the first line's text, from its indentation to its last non-blank
  // character.
  const Open here{kind, first, int(indent), int(shown.size())};

  switch (kind) {
    // Directives are tracked in their own stack, inside procedures and outside them.
    case Kind::DirectiveIf:
      m_directives.push_back(here);
      return;
    case Kind::DirectiveEndIf:
      // The closer's rule names the kind of opener it closes.
      close(m_directives, syntax::blockRule(kind).block, here);
      return;
    case Kind::ProcHeader: {
      const auto header = syntax::parseProcHeader(text);
      if (!header) return;
      // Another header before the body (#If ... #Else around the header): the same procedure.
      if (m_procedure && !m_bodyStarted) return;
      // A header after the body has begun closes the previous procedure on the line before,
      // reporting its missing End.
      if (m_procedure) {
        problem(*m_procedureOpen,
                QStringLiteral("%1 has no End before the next procedure: indentation cannot "
                               "tell where it ends")
                    .arg(m_procedure->name));
        endProcedure(first - 1);
      }
      // A Type or Enum still open is reported and dropped without a symbol.
      if (m_typeOrEnum) {
        unclosed({m_typeOrEnum->kind == SymbolKind::Struct ? Kind::TypeBegin : Kind::EnumBegin,
                  m_typeOrEnum->line, 0, 0});
        m_typeOrEnum.reset();
      }
      Symbol symbol;
      symbol.name = header->name;
      symbol.detail = procDetail(*header);
      // Sub and Function are both outlined as Function, and the three Property kinds as Property.
      symbol.kind = header->kind == ide::ProcKind::Proc ? SymbolKind::Function : SymbolKind::Property;
      symbol.line = first;
      const qsizetype at = wordColumn(firstLine, header->name);
      // A name not found as a word on the first line is marked at column 0 with length 0.
      symbol.nameColumn = int(at < 0 ? 0 : at);
      symbol.nameLength = int(at < 0 ? 0 : header->name.size());
      m_procedure = std::move(symbol);
      m_procedureOpen = here;
      m_bodyStarted = false;
      // "Sub A(): End Sub" ends on its own line.
      if (syntax::endsProcedureAfterColon(text)) endProcedure(last);
      return;
    }
    case Kind::ProcEnd:
      // An End with no procedure open is reported and changes nothing else.
      if (!m_procedure) {
        problem(here, QStringLiteral("%1 ends no procedure").arg(shown.toString()));
        return;
      }
      endProcedure(last);
      return;
    default:
      break;
  }

  // Inside a procedure only the block structure is followed; declarations there make no symbols.
  if (m_procedure) {
    // Directives do not start the body, so an #If around alternative headers still counts as one
    // procedure.
    if (!syntax::isDirective(kind)) m_bodyStarted = true;
    // A statement on the first line is marked where it stands there ("Do" of "x = 1: Do").
    const bool onFirstLine =
        text.data() >= firstLine.data() && text.data() < firstLine.data() + firstLine.size();
    for (const syntax::BlockStatement& block : syntax::blockStatements(text)) {
      Open at = here;
      at.kind = block.kind;
      if (onFirstLine && block.start > 0) {
        // For "    x = 1: Do", text starts at column 4 and Do at 7 within it, so the mark starts
        // at column 11 with length 13 - 11 = 2.
        at.column = int(text.data() - firstLine.data() + block.start);
        at.length = int(syntax::rightTrimmedView(firstLine).size()) - at.column;
      }
      if (block.rule.role == syntax::BlockRole::Open) {
        m_blocks.push_back(at);
      } else if (block.rule.role == syntax::BlockRole::Close) {
        // One statement may close several blocks; each close() call pops one.
        for (int n = 0; n < block.closes; ++n)
          close(m_blocks, block.rule.block, at);
      }
    }
    return;
  }

  // The declarations.
  if (m_typeOrEnum) {
    // Either end closes whichever of the two is open.
    if (kind == Kind::TypeEnd || kind == Kind::EnumEnd) {
      m_typeOrEnum->endLine = last;
      if (last > m_typeOrEnum->line) m_outline.folds.push_back({m_typeOrEnum->line, last - 1});
      m_outline.symbols.push_back(std::move(*m_typeOrEnum));
      m_typeOrEnum.reset();
      return;
    }
    if (syntax::isDirective(kind)) return;
    // Each member statement's first word becomes a child; a statement that does not begin with a
    // word adds none.
    if (const auto word = wordAfter(text, 0)) {
      const qsizetype at = wordColumn(firstLine, text.mid(word->start, word->length));
      m_typeOrEnum->children.push_back(
          {text.mid(word->start, word->length).toString(),
           m_typeOrEnum->kind == SymbolKind::Enum ? SymbolKind::EnumMember : SymbolKind::Field,
           QString(),
           first,
           last,
           int(std::max<qsizetype>(at, 0)),
           int(word->length),
           {}});
    }
    return;
  }
  switch (kind) {
    case Kind::TypeBegin:
    case Kind::EnumBegin: {
      // A scoped declaration has two words before the name ("Public Type Point"), an unscoped one
      // has one.
      const auto name = wordAfter(text, syntax::classify(text).scoped ? 2 : 1);
      if (!name) return;
      Symbol symbol;
      symbol.name = text.mid(name->start, name->length).toString();
      symbol.kind = kind == Kind::TypeBegin ? SymbolKind::Struct : SymbolKind::Enum;
      symbol.detail = kind == Kind::TypeBegin ? QStringLiteral("Type") : QStringLiteral("Enum");
      symbol.line = first;
      const qsizetype at = wordColumn(firstLine, symbol.name);
      symbol.nameColumn = int(std::max<qsizetype>(at, 0));
      symbol.nameLength = int(symbol.name.size());
      m_typeOrEnum = std::move(symbol);
      return;
    }
    case Kind::TypeEnd:
    case Kind::EnumEnd:
      // End Type or End Enum with neither open.
      problem(here, QStringLiteral("%1 closes no block: indentation cannot tell which level ends here")
                        .arg(blockName(kind)));
      return;
    case Kind::Variable:
    case Kind::Const:
    case Kind::Event:
    case Kind::Declare: {
      const auto declaration = syntax::parseDeclaration(text);
      if (!declaration) return;
      // Each name declared makes its own symbol: "Dim a, b" gives two. A Declare is outlined as a
      // Function.
      for (const QString& name : declaration->names) {
        Symbol symbol;
        symbol.name = name;
        symbol.kind = kind == Kind::Const     ? SymbolKind::Constant
                      : kind == Kind::Event   ? SymbolKind::Event
                      : kind == Kind::Declare ? SymbolKind::Function
                                              : SymbolKind::Variable;
        symbol.detail = kind == Kind::Const     ? QStringLiteral("Const")
                        : kind == Kind::Event   ? QStringLiteral("Event")
                        : kind == Kind::Declare ? QStringLiteral("Declare")
                                                : QStringLiteral("Dim");
        symbol.line = first;
        symbol.endLine = last;
        // The name on the statement's line where it stands there (a continued list may carry it below).
        for (int line = first; line <= last; ++line) {
          const qsizetype at = wordColumn(m_lines[size_t(line)], name);
          if (at < 0) continue;
          symbol.line = line;
          symbol.nameColumn = int(at);
          symbol.nameLength = int(name.size());
          break;
        }
        m_outline.symbols.push_back(std::move(symbol));
      }
      return;
    }
    default:
      return;
  }
}

Outline Reader::finish() {
  // A procedure without an End runs to the module's last line; its blocks are reported by
  // endProcedure.
  if (m_procedure) {
    problem(*m_procedureOpen,
            QStringLiteral("%1 has no End: indentation cannot tell where it ends").arg(m_procedure->name));
    endProcedure(int(m_lines.size()) - 1);
  }
  // An unclosed Type or Enum is reported at its name, and no symbol is made for it.
  if (m_typeOrEnum)
    unclosed({m_typeOrEnum->kind == SymbolKind::Struct ? Kind::TypeBegin : Kind::EnumBegin,
              m_typeOrEnum->line, m_typeOrEnum->nameColumn, m_typeOrEnum->nameLength});
  closeBlocks(m_directives);
  return std::move(m_outline);
}

}  // namespace

Outline readOutline(const std::vector<QStringView>& lines, int firstCodeLine) {
  Reader reader(lines);
  syntax::Carry carry;
  // The physical lines of the statement being gathered, and the buffer a continued statement is
  // joined into.
  std::vector<QStringView> statement;
  QString joined;
  // A statement on one line is read where it stands; only continued ones are joined.
  const auto read = [&](int first, int last) {
    // A single line is passed as a view into `lines`, which lets the Reader find where its block
    // statements stand on that line.
    if (statement.size() == 1 && !syntax::continues(statement.front())) {
      reader.statement(first, last, lines[size_t(first)], statement.front());
    } else {
      // The joined buffer is reused, so it holds the statement only until the next call.
      joined = syntax::joinContinuedLines(statement);
      reader.statement(first, last, lines[size_t(first)], joined);
    }
  };
  int first = firstCodeLine;
  for (int i = firstCodeLine; i < int(lines.size()); ++i) {
    const QStringView line = lines[size_t(i)];
    // Attributes are skipped only where a statement would start, never in the middle of a
    // continued one.
    if (!carry.continued) {
      first = i;
      statement.clear();
      // Hidden member attributes sit between code lines; they are no part of the code.
      if (syntax::isModuleAttribute(line) || syntax::parseAttribute(line)) continue;
    }
    // A line that continues a comment advances the carry but is not added to the statement.
    const bool inComment = carry.inComment;
    carry = syntax::carryAfter(line, carry);
    if (!inComment) statement.push_back(line);
    if (!carry.continued && !statement.empty()) read(first, i);
  }
  // A file that ends on a continued statement still has it read, up to the last line.
  if (carry.continued && !statement.empty()) read(first, int(lines.size()) - 1);
  return reader.finish();
}

}  // namespace lsp
