// SPDX-License-Identifier: MIT
#include "lsp/diagnostics.h"

#include "host/files/groupfile.h"

#include <QFileInfo>

namespace lsp {

namespace {

constexpr int kLongestLine = 1023;

}  // namespace

QString utf8Warning() {
  return QStringLiteral(
      "this module is UTF-8, but VB6 modules are in the ANSI code page (Windows-1252), in which "
      "each of its accented letters reads as two characters");
}

std::vector<Diagnostic> moduleDiagnostics(const Document& document, const Reading& reading) {
  std::vector<Diagnostic> found;
  // A line's length as the command-line tool counts it: the bytes of the file, each a character of the
  // ANSI code page.
  const bool utf8 = document.encoding() == TextEncoding::Utf8;
  int firstWide = -1;
  for (size_t i = 0; i < reading.lines.size(); ++i) {
    const QStringView line = reading.lines[i];
    qsizetype length = line.size();
    qsizetype over = kLongestLine;  // the character that passes the limit
    if (utf8) {
      length = 0;
      for (qsizetype k = 0; k < line.size(); ++k) {
        const char16_t c = line[k].unicode();
        const bool within = length <= kLongestLine;
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3;
        if (within && length > kLongestLine) over = k;
        if (c >= 0x80 && firstWide < 0) firstWide = int(i);
      }
    }
    if (length > kLongestLine)
      found.push_back(
          {{{int(i), int(over)}, {int(i), int(line.size())}},
           Severity::Error,
           QStringLiteral("line of %1 characters: the IDE refuses lines longer than 1023").arg(length)});
  }
  if (firstWide >= 0)
    found.push_back({{{firstWide, 0}, {firstWide, int(reading.lines[size_t(firstWide)].size())}},
                     Severity::Warning,
                     utf8Warning()});
  if (const auto* failure = std::get_if<Failure>(&reading.layout))
    found.push_back({{{0, 0}, {0, 0}}, Severity::Error, failure->message});
  for (const Imbalance& imbalance : reading.outline.imbalances)
    found.push_back(
        {{{imbalance.line, imbalance.column}, {imbalance.line, imbalance.column + imbalance.length}},
         Severity::Warning,
         imbalance.message});
  return found;
}

std::vector<Diagnostic> listingDiagnostics(const QString& path,
                                           const std::variant<ProjectListing, Failure>& listing) {
  std::vector<Diagnostic> found;
  const auto add = [&](int line, Severity severity, const QString& message) {
    found.push_back({{{line, 0}, {line + 1, 0}}, severity, message});
  };
  // As the command-line tool names them: a missing file with code is an error, one without (a related
  // document, a resource file) a warning; a group that lists itself is an error, its entry left out.
  if (const auto* failure = std::get_if<Failure>(&listing)) {
    add(0, Severity::Error, failure->message);
    return found;
  }
  const ProjectListing& read = std::get<ProjectListing>(listing);
  if (read.listsItselfAt >= 0)
    add(read.listsItselfAt, Severity::Error,
        host::groupListsItself(QFileInfo(path).fileName(), read.listsItselfAt + 1));
  for (const MissingEntry& missing : read.missing)
    add(missing.line, missing.code ? Severity::Error : Severity::Warning,
        QStringLiteral("file not found: %1%2")
            .arg(missing.entry, missing.code ? QString() : QStringLiteral(" (it holds no code)")));
  return found;
}

}  // namespace lsp
