// SPDX-License-Identifier: MIT
#include "transform/typedline.h"

#include "syntax/declarations.h"
#include "syntax/line.h"
#include "transform/lettercase.h"

#include <algorithm>

namespace transform {
namespace {

bool isWord(QStringView line, const syntax::Token& token, QStringView word) {
  return token.type == syntax::Token::Type::Word &&
         line.sliced(token.start, token.length).compare(word, Qt::CaseInsensitive) == 0;
}

QString endOf(const syntax::ProcHeader& header) {
  if (header.kind != ide::ProcKind::Proc) return QStringLiteral("End Property");
  return header.isFunction ? QStringLiteral("End Function") : QStringLiteral("End Sub");
}

/// Lines `first` to `last` in the IDE's letter case, with the names the module's project declares.
void correctLetterCase(ide::CodeModule& module, ide::VBProject* project, const QStringList& controls,
                       int first, int last) {
  const syntax::Spellings names = project ? ProjectSpellings(*project, &module) : syntax::Spellings();
  CorrectLetterCase(module, project ? &names : nullptr, controls, first, last);
}

}  // namespace

QString WithParameterList(const QString& header) {
  syntax::Tokenizer tokens(header);
  syntax::Token token;
  bool property = false;
  while (tokens.next(token)) {
    // The name is the word after Sub or Function, or after Property's Get, Let or Set.
    const bool before = isWord(header, token, u"Sub") || isWord(header, token, u"Function") ||
                        (property && (isWord(header, token, u"Get") || isWord(header, token, u"Let") ||
                                      isWord(header, token, u"Set")));
    property = isWord(header, token, u"Property");
    if (!before) continue;
    if (!tokens.next(token) || token.type != syntax::Token::Type::Word) return header;
    qsizetype end = token.start + token.length;
    // A type character belongs to the name ("Function Nome$").
    if (end < header.size() && QStringView(u"$%&!#@").contains(header[end])) ++end;
    qsizetype next = end;
    while (next < header.size() && header[next].isSpace())
      ++next;
    if (next < header.size() && header[next] == u'(') return header;
    return header.first(end) + QStringLiteral("()") + header.sliced(end);
  }
  return header;
}

void FinishTypedLine(ide::CodeModule& module, ide::VBProject* project, const QStringList& controls,
                     int line) {
  if (line < 1 || line > module.CountOfLines()) return;
  const QString text = module.Lines(line, 1);
  if (text.trimmed().isEmpty()) return;
  // A statement that goes on below, or that began above, is finished where it ends.
  const bool whole = !syntax::continues(text) && (line == 1 || !syntax::continues(module.Lines(line - 1, 1)));
  const bool header = whole && syntax::classify(text).kind == syntax::Kind::ProcHeader;
  if (header) {
    const QString completed = WithParameterList(text);
    if (completed != text) module.ReplaceLine(line, completed);
  }
  correctLetterCase(module, project, controls, line, line);
  if (!header || syntax::endsProcedureAfterColon(text)) return;

  // A header whose procedure runs on to the next header, or to the module's end, without an End line.
  const std::vector<ide::ProcExtent> procedures = module.Procedures();
  const auto extent = std::find_if(procedures.begin(), procedures.end(),
                                   [&](const ide::ProcExtent& p) { return p.bodyLine == line; });
  if (extent == procedures.end()) return;
  for (int n = line + 1; n < extent->startLine + extent->countLines; ++n)
    if (syntax::isProcedureEnd(module.Lines(n, 1))) return;
  const auto parsed = syntax::parseProcHeader(module.Lines(line, 1));
  if (!parsed) return;
  // The empty line the Enter that left the header made is the body; otherwise one is made.
  const bool bodyBelow = line < module.CountOfLines() && module.Lines(line + 1, 1).trimmed().isEmpty();
  module.InsertLines(line + (bodyBelow ? 2 : 1),
                     (bodyBelow ? QString() : QStringLiteral("\n")) + endOf(*parsed));
}

void FinishPastedLines(ide::CodeModule& module, ide::VBProject* project, const QStringList& controls,
                       int first, int last) {
  if (first <= last) correctLetterCase(module, project, controls, first, last);
}

}  // namespace transform
