// SPDX-License-Identifier: MIT
#include "lsp/rewrite.h"

#include "host/files/ansi.h"
#include "host/model/vbe.h"
#include "ide/error.h"
#include "transform/indentwalk.h"
#include "transform/lettercase.h"
#include "transform/numberwalk.h"
#include "transform/numindent.h"

#include <QFileInfo>

#include <algorithm>

namespace lsp {

namespace {

// Wraps a message as a failure with kRequestFailed, the code every failure that rewrite() returns
// carries.
Failure failure(const QString& message) {
  return Failure{kRequestFailed, message};
}

/// Runs the walk the job asks for on `module` (or on its member).
void walkModule(walk::WalkContext& context, const ide::Ref<ide::CodeModule>& module,
                const ide::Ref<ide::Member>& member, const RewriteJob& job) {
  // Both option sets are read once from the style. `add` is false only for Unnumber, and the walks
  // below use it to choose between adding and removing line numbers.
  const transform::NumberingOptions numbering = job.style.numbering();
  const transform::IndentationOptions indentation = job.style.indentation();
  const bool add = job.what != Rewrite::Unnumber;
  // Letter case is corrected before any walk, and only for Indent and NumIndent when the style
  // sets it. The control names come from the module's component when it has one, otherwise an
  // empty list is passed.
  if (job.style.letterCase.value && (job.what == Rewrite::Indent || job.what == Rewrite::NumIndent)) {
    const auto component = std::dynamic_pointer_cast<host::CodeModuleImpl>(module)->component();
    transform::CorrectLetterCase(*module, job.projectNames,
                                 component ? component->controlNames() : QStringList());
  }
  // Indent always takes the indentation walk, even when the style joins numbering to it. Number
  // and Unnumber take the combined walk when the style sets numIndent. For example, Unnumber with
  // numIndent set builds a NumIndentWalk with add false. Without numIndent they take the plain
  // numbering walk. In every branch, a non-null member limits the walk to that member.
  if (job.what == Rewrite::Indent) {
    transform::IndentationWalk walk(context, indentation.mode, indentation.spaces);
    member ? walk.IndentMember(module, member) : walk.IndentModule(module);
  } else if (job.what == Rewrite::NumIndent || job.style.numIndent.value) {
    transform::NumIndentWalk walk(context, numbering.startNumber, numbering.interval, indentation.mode,
                                  indentation.spaces, add);
    member ? walk.NumIndentMember(module, member) : walk.NumIndentModule(module);
  } else {
    transform::NumberingWalk walk(context, numbering.startNumber, numbering.interval);
    member ? walk.NumberMember(module, member, add) : walk.NumberModule(module, add);
  }
}

}  // namespace

// Holds the VBE instance, which keeps the module tree it opened alive until release() or the next
// rewrite().
struct ModuleRewriter::Model {
  std::shared_ptr<host::VbeImpl> vbe;
};

ModuleRewriter::ModuleRewriter() = default;
ModuleRewriter::~ModuleRewriter() = default;

// Resetting m_last destroys the VBE and everything opened through it.
void ModuleRewriter::release() {
  m_last.reset();
}

std::variant<std::vector<TextEdit>, Failure> ModuleRewriter::rewrite(const RewriteJob& job) {
  // The previous model is dropped first, so at most one model is alive at a time.
  release();
  const QString fileName = QFileInfo(job.path).fileName();
  qsizetype bad = -1;
  // On failure, encodeModule gives no bytes and sets `bad` to the index of the character that
  // could not be encoded.
  const auto bytes = encodeModule(job.text, job.encoding, &bad);
  if (!bytes) {
    const int line = int(QStringView(job.text).left(bad).count(u'\n')) + 1;
    return failure(QStringLiteral("%1, line %2: U+%3 cannot be written in the ANSI code page (Windows-1252)")
                       .arg(fileName)
                       .arg(line)
                       .arg(job.text[bad].unicode(), 4, 16, QLatin1Char('0')));
  }
  // The model takes the editor's text as the module's file, which is neither read nor written.
  m_last = std::make_unique<Model>();
  // The absolute path opens the module, and it is replaced by the bare file name in error
  // messages.
  const QString path = QFileInfo(job.path).absoluteFilePath();
  try {
    m_last->vbe = host::VbeImpl::create();
    const auto project = m_last->vbe->openModuleFile(path, &*bytes);
    // The first component of the opened project is taken as the module.
    const auto component = project->components().front();
    const ide::Ref<ide::CodeModule> module = component->codeModule();
    // A component without a code module yields no edits rather than a failure.
    if (!module) return std::vector<TextEdit>{};
    ide::Ref<ide::Member> member;
    // Members are numbered from 1. The loop stops at the first name matching without regard to
    // case, and only a method or property is accepted.
    if (!job.procedure.isEmpty()) {
      const ide::Ref<ide::Members> members = module->Members();
      for (int i = 1; i <= members->Count() && !member; ++i)
        if (members->Item(i)->Name().compare(job.procedure, Qt::CaseInsensitive) == 0)
          member = members->Item(i);
      // The text changed since the action was offered.
      if (!member ||
          (member->Type() != ide::MemberType::Method && member->Type() != ide::MemberType::Property))
        return failure(QStringLiteral("%1 holds no procedure %2 any more; ask for the code actions again")
                           .arg(fileName, job.procedure));
    }
    walk::WalkContext context(QStringLiteral("quimbel"), nullptr, nullptr);
    std::optional<walk::WalkFailure> failed;
    // Only the first failure or skipped line is kept, so the message names the earliest problem.
    // Any of them means no edits at all.
    const auto note = [&](const walk::WalkFailure& what) {
      if (!failed) failed = what;
    };
    context.onFailure = note;
    context.onLineSkipped = note;
    walkModule(context, module, member, job);
    if (failed) {
      // stopsRun marks a run stopped because numbering would overflow an int. Other failures use
      // the error's own description.
      const QString what = failed->stopsRun ? QStringLiteral("line numbers would pass 2147483647")
                                            : failed->error.description();
      // The code line is named only when the failure has a positive line.
      return failure(failed->line > 0
                         ? QStringLiteral("%1, code line %2: %3").arg(fileName).arg(failed->line).arg(what)
                         : QStringLiteral("%1: %2").arg(fileName, what));
    }
    // A component the walk left unchanged gives an empty edit list.
    if (!component->IsDirty()) return std::vector<TextEdit>{};
    const auto after = component->fileContents(true);
    if (!after) return std::vector<TextEdit>{};
    // The walks change only lines' numbers and blanks, which are ASCII: the bytes read back in the text's
    // own encoding.
    return lineEdits(
        job.text, job.encoding == TextEncoding::Utf8 ? QString::fromUtf8(*after) : host::decodeAnsi(*after),
        fileName, job.style.letterCase.value);
  } catch (const ide::Error& error) {
    // Core errors become request failures, with the absolute path shown as the file name.
    return failure(QString(error.description()).replace(path, fileName));
  }
}

}  // namespace lsp
